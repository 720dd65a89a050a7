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
  // Never destroyed: Qt's input devices must not die in static destructors.
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

}  // namespace fwtest
