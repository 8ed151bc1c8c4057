#include "packages/common/ui/encerramento_programa.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <vector>

namespace packages::ui {

namespace {

// Holds back, for the widgets of the dialogs being taken off the screen, the
// events through which a form or its helpers learn that the user left a
// field or the window: a handler would act (look a code up, write a field)
// for a user who is not there.
class SilenciaJanelas : public QObject {
 public:
  explicit SilenciaJanelas(std::vector<QPointer<QWidget>> janelas) : janelas_(std::move(janelas)) {
    QCoreApplication::instance()->installEventFilter(this);
  }
  ~SilenciaJanelas() override { QCoreApplication::instance()->removeEventFilter(this); }
  SilenciaJanelas(const SilenciaJanelas&) = delete;
  SilenciaJanelas& operator=(const SilenciaJanelas&) = delete;

  bool eventFilter(QObject* objeto, QEvent* evento) override {
    if (!Retido(evento->type()) || !objeto->isWidgetType()) return false;
    const QWidget* janela = static_cast<QWidget*>(objeto)->window();
    for (const QPointer<QWidget>& saindo : janelas_) {
      if (saindo == janela) return true;
    }
    return false;
  }

 private:
  static bool Retido(QEvent::Type tipo) {
    switch (tipo) {
      case QEvent::FocusIn:
      case QEvent::FocusOut:
      case QEvent::FocusAboutToChange:
      case QEvent::Enter:
      case QEvent::Leave:
      case QEvent::HoverEnter:
      case QEvent::HoverLeave:
      case QEvent::HoverMove:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::WindowActivate:
      case QEvent::WindowDeactivate:
      case QEvent::ActivationChange:
        return true;
      default:
        return false;
    }
  }

  std::vector<QPointer<QWidget>> janelas_;
};

// The open dialogs, the topmost modal ones first (a form's box before the
// form, a register before its list).
std::vector<QPointer<QWidget>> DialogosAbertos() {
  std::vector<QPointer<QWidget>> janelas;
  QWidget* modal = QApplication::activeModalWidget();
  if (modal != nullptr && qobject_cast<QDialog*>(modal) != nullptr) janelas.emplace_back(modal);
  for (QWidget* janela : QApplication::topLevelWidgets()) {
    if (janela != modal && janela->isVisible() && qobject_cast<QDialog*>(janela) != nullptr) {
      janelas.emplace_back(janela);
    }
  }
  return janelas;
}

}  // namespace

void EncerraPrograma(int codigo) {
  {
    std::vector<QPointer<QWidget>> janelas = DialogosAbertos();
    SilenciaJanelas silencio(janelas);
    // Each hidden dialog hands the active window to the one below it, which
    // becomes the next topmost: one at a time, in that order.
    for (size_t feitas = 0; feitas < janelas.size(); ++feitas) {
      std::vector<QPointer<QWidget>> restantes = DialogosAbertos();
      if (restantes.empty()) break;
      restantes.front()->hide();
    }
    for (const QPointer<QWidget>& janela : janelas) {
      if (janela != nullptr) janela->hide();
    }
  }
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
