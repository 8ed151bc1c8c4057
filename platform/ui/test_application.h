// The one QApplication a test program may have, created on first use and kept
// until the process ends (Qt allows a single application object per process).
// Test support; user-interface thread only.
#pragma once

#include <QApplication>

namespace platform::ui {

inline QApplication& TestApplication() {
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return *app;
  static int argc = 1;
  static char name[] = "varejon_test";
  static char* argv[] = {name, nullptr};
  return *new QApplication(argc, argv);
}

}  // namespace platform::ui
