#include "packages/common/ui/enter_avanca.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QVariant>
#include <QWidget>

namespace packages::ui {

namespace {

constexpr char kEnterProprio[] = "varejonEnterProprio";
constexpr char kInstalado[] = "varejonEnterAvanca";

// Sits on the window: a key press reaches it only when the focused control
// and its parents left the key alone (a line edit, a spin box, a combo, a
// check box do; a text edit and a default button take Enter themselves).
class FiltroEnter : public QObject {
 public:
  explicit FiltroEnter(QWidget* janela) : QObject(janela), janela_(janela) {}

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override {
    if (objeto != janela_ || evento->type() != QEvent::KeyPress) return false;
    const auto* tecla = static_cast<QKeyEvent*>(evento);
    const bool enter = tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter;
    if (!enter || (tecla->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    QWidget* campo = janela_->focusWidget();
    if (campo == nullptr || campo->window() != janela_ || !EnterAvancaEm(campo)) return false;
    // Tab given to the window moves through the window's focus chain, as
    // Tab does, but never between the sections of a date or time edit.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(janela_, &tab);
    return true;
  }

 private:
  QWidget* janela_;
};

}  // namespace

bool EnterAvancaEm(const QWidget* campo) {
  if (campo == nullptr) return false;
  for (const QWidget* w = campo; w != nullptr; w = w->parentWidget()) {
    if (w->property(kEnterProprio).toBool()) return false;
    if (w->isWindow()) break;
  }
  if (qobject_cast<const QPushButton*>(campo) != nullptr || qobject_cast<const QToolButton*>(campo) != nullptr) {
    return false;
  }
  if (qobject_cast<const QTextEdit*>(campo) != nullptr || qobject_cast<const QPlainTextEdit*>(campo) != nullptr) {
    return false;
  }
  // A grid's editor is a child of its viewport: the grid decides there too.
  for (const QWidget* w = campo; w != nullptr && !w->isWindow(); w = w->parentWidget()) {
    if (qobject_cast<const QAbstractItemView*>(w) != nullptr) return false;
  }
  return true;
}

void InstalaEnterAvanca(QWidget* janela) {
  if (janela == nullptr || janela->property(kInstalado).toBool()) return;
  janela->setProperty(kInstalado, true);
  janela->installEventFilter(new FiltroEnter(janela));
}

void MarcaEnterProprio(QWidget* widget) {
  if (widget != nullptr) widget->setProperty(kEnterProprio, true);
}

}  // namespace packages::ui
