// For tests of printing through Qt's print preview (offscreen): acts on the
// preview once it shows, either printing from it (and accepting the printer
// dialog that follows) or closing it. A preview that never shows, or one
// without a print action, fails the running test.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QTimer>

namespace platform::testing {

inline void AoAbrirPrevia(bool imprimir) {
  QTimer::singleShot(50, [imprimir] {
    QPrintPreviewDialog* previa = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* p = qobject_cast<QPrintPreviewDialog*>(w); p && p->isVisible()) previa = p;
    }
    if (previa == nullptr) {
      ADD_FAILURE() << "no preview shown";
      return;
    }
    if (imprimir) {
      // Printing from the preview asks for the printer first.
      QTimer::singleShot(50, [] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
          if (auto* d = qobject_cast<QPrintDialog*>(w); d && d->isVisible()) d->accept();
        }
      });
      // Its caption in the language the application shows (Qt's Portuguese: "Imprimir").
      const QString imprimirTexto = QPrintPreviewDialog::tr("Print").remove(QLatin1Char('&'));
      for (QAction* acao : previa->findChildren<QAction*>()) {
        if (acao->text().remove(QLatin1Char('&')) == imprimirTexto) {
          acao->trigger();
          return;
        }
      }
      ADD_FAILURE() << "no print action in the preview";
    }
    previa->reject();
  });
}

}  // namespace platform::testing
