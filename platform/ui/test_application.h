// The one QApplication a test program may have, created on first use and kept
// until the process ends (Qt allows a single application object per process),
// with Qt's texts in Portuguese as the programs have them. Test support;
// user-interface thread only.
#pragma once

#include <QApplication>

#include "platform/ui/traducao_qt.h"

namespace platform::ui {

inline QApplication& TestApplication() {
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return *app;
  static int argc = 1;
  static char name[] = "varejon_test";
  static char* argv[] = {name, nullptr};
  auto* app = new QApplication(argc, argv);
  (void)TraduzirQtParaPortugues(*app);
  return *app;
}

}  // namespace platform::ui
