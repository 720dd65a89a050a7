#pragma once
// One application for the window tests, on the offscreen platform.
#include <QApplication>
#include <cstdlib>

namespace fwtest {

inline QApplication& offscreenApp() {
  static int argc = 1;
  static char name[] = "framework_tests";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QApplication app(argc, argv);
  return app;
}

}  // namespace fwtest
