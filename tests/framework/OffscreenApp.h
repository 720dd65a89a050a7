#pragma once
// One application for the window tests, on the offscreen platform: the
// program's own, which puts errors of event handlers on the status line.
#include <QApplication>

#include <cstdlib>
#include "app/QorExtApplication.h"

namespace fwtest {

inline office::QorExtApplication& offscreenApp() {
  static int argc = 1;
  static char name[] = "framework_tests";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Never destroyed: Qt's input devices must not die in static destructors.
  static auto* app = new office::QorExtApplication(argc, argv);
  return *app;
}

}  // namespace fwtest
