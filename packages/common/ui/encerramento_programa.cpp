#include "packages/common/ui/encerramento_programa.h"

#include <QApplication>
#include <QWidget>

namespace packages::ui {

void EncerraPrograma(int codigo) {
  for (QWidget* widget : QApplication::allWidgets()) {
    // A form's handlers are lambdas whose context is the form (or one of its
    // panels): cutting descendant-to-widget connections silences exactly them.
    for (QObject* descendente : widget->findChildren<QObject*>()) {
      QObject::disconnect(descendente, nullptr, widget, nullptr);
    }
  }
  QApplication::exit(codigo);
}

}  // namespace packages::ui
