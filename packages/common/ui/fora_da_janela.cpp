/*
 * Turns a blocking call into a wait on a local event loop, carrying the worker's exception back to
 * the caller.
 */
#include "packages/common/ui/fora_da_janela.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>
#include <thread>

namespace packages::ui {

void ForaDaJanela(QWidget* janela, const std::function<void()>& trabalho) {
  QPointer<QWidget> alvo(janela);
  const bool habilitada = janela != nullptr && janela->isEnabled();
  if (habilitada) janela->setEnabled(false);
  QEventLoop espera;
  std::exception_ptr falha;
  std::thread worker([&] {
    try {
      trabalho();
    } catch (...) {
      falha = std::current_exception();
    }
    // Queued so that the loop quits on its own thread, and so that work finishing before exec
    // starts still ends the wait.
    QMetaObject::invokeMethod(&espera, "quit", Qt::QueuedConnection);
  });
  espera.exec(QEventLoop::ExcludeUserInputEvents);
  worker.join();
  if (habilitada && alvo) alvo->setEnabled(true);
  if (falha) std::rethrow_exception(falha);
}

}  // namespace packages::ui
