/*
 * Uses an event filter to watch one widget for Alt+Down and turns the key into a click on the
 * paired button.
 */
#include "packages/common/ui/alt_baixo.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace packages::ui {

namespace {

class FiltroAltBaixo : public QObject {
 public:
  FiltroAltBaixo(QWidget* campo, QAbstractButton* botao) : QObject(campo), botao_(botao) {}

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override {
    if (evento->type() == QEvent::KeyPress) {
      const auto* tecla = static_cast<QKeyEvent*>(evento);
      // Only Alt: Alt+Ctrl+Down and the like keep their own meaning.
      const Qt::KeyboardModifiers modificadores = tecla->modifiers() & ~Qt::KeypadModifier;
      if (tecla->key() == Qt::Key_Down && modificadores == Qt::AltModifier) {
        // The key is consumed even when the button is disabled or already destroyed (the QPointer
        // is then null), so it does not reach the field.
        if (botao_ != nullptr && botao_->isEnabled()) botao_->click();
        return true;
      }
    }
    return QObject::eventFilter(objeto, evento);
  }

 private:
  QPointer<QAbstractButton> botao_;
};

}  // namespace

void LigaAltBaixo(QWidget* campo, QAbstractButton* botao) {
  if (campo == nullptr || botao == nullptr) return;
  // The field is the filter's parent, so the filter is deleted with it.
  campo->installEventFilter(new FiltroAltBaixo(campo, botao));
}

}  // namespace packages::ui
