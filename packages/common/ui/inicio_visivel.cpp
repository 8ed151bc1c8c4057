#include "packages/common/ui/inicio_visivel.h"

#include <QAbstractSpinBox>
#include <QEvent>
#include <QLineEdit>
#include <QVariant>
#include <QWidget>

namespace packages::ui {

namespace {

constexpr char kServido[] = "varejonInicioVisivel";

// Leaving the edit puts its cursor at the start, so the start shows.
class FiltroSaida : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override {
    if (evento->type() == QEvent::FocusOut) {
      if (auto* campo = qobject_cast<QLineEdit*>(objeto)) campo->setCursorPosition(0);
    }
    return false;
  }
};

// The field the user is in (the window's focus, even while the window is
// not the active one) keeps its cursor where the typing put it.
bool EmUso(const QLineEdit* campo) { return campo->hasFocus() || campo->window()->focusWidget() == campo; }

}  // namespace

void MostraInicioDoTexto(QLineEdit* campo) {
  if (campo == nullptr || campo->property(kServido).toBool()) return;
  campo->setProperty(kServido, true);
  campo->installEventFilter(new FiltroSaida(campo));
  // A text the program sets shows from its start; one being typed keeps its cursor.
  QObject::connect(campo, &QLineEdit::textChanged, campo, [campo] {
    if (!EmUso(campo)) campo->setCursorPosition(0);
  });
  if (!EmUso(campo)) campo->setCursorPosition(0);
}

void MostraInicioDosTextos(QWidget* janela) {
  for (QLineEdit* campo : janela->findChildren<QLineEdit*>()) {
    // A spin box's number is its own: right-aligned, always whole.
    if (qobject_cast<QAbstractSpinBox*>(campo->parentWidget()) != nullptr) continue;
    MostraInicioDoTexto(campo);
  }
}

}  // namespace packages::ui
