#include "platform/ui/pausa_sem_entrada.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWindow>

namespace platform {
namespace {

bool EntradaDoUsuario(QEvent::Type tipo) {
  switch (tipo) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::ContextMenu:
      return true;
    default:
      return false;
  }
}

// Input from the window system reaches a window no longer on show only when
// it was held during a pause and the work then closed that window.
class DescartaEntradaDeJanelaFechada : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* alvo, QEvent* evento) override {
    if (!alvo->isWindowType() || !EntradaDoUsuario(evento->type())) return false;
    return !static_cast<QWindow*>(alvo)->isVisible();
  }
};

void InstalaDescarteUmaVez() {
  // One per application: a new application (tests make several) gets its own.
  static QPointer<QObject> filtro;
  if (filtro) return;
  QCoreApplication* app = QCoreApplication::instance();
  filtro = new DescartaEntradaDeJanelaFechada(app);
  app->installEventFilter(filtro);
}

}  // namespace

void PausaSemEntradaDoUsuario() {
  if (QCoreApplication::instance() == nullptr) return;
  InstalaDescarteUmaVez();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace platform
