// QtDialogs: Alerta and the "A G U A R D E" wait box on Qt widgets. The wait
// box and its backdrop step aside for every message and question (see
// aguarde_oculto.h) and come back after a question. The object
// lives on the user-interface thread; calls from other threads are handed to
// that thread and wait for it (that thread must keep its event loop running
// until Shutdown), and no widget is touched anywhere else. Also SetaFoco and
// CentralizaForm for widgets, and a poster onto the UI thread.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/core/dialogs.h"
#include "platform/core/worker_thread.h"

class QMessageBox;

namespace platform {

struct QtDialogsOptions {
  // Receives one line for every call that came from another thread.
  std::function<void(const std::string&)> log;
  // The program's main window: the backdrop dims it (its "panelPrincipal"
  // when it has one; without a main window, the active window), and it owns
  // a wait box with no active window. May be null.
  QWidget* mainWindow = nullptr;
  // Show the plain message box instead (warning icon for kinds 0 and 1,
  // nothing shown for kinds other than 0-2), captioned from the asking
  // component's tag, or from `tag` when it gives none.
  bool messageBoxStyle = false;
  int tag = 0;
  // Called with each message box right before it is shown (tests answer it).
  std::function<void(QMessageBox&)> beforeShow;
};

class QtDialogs : public QObject, public Dialogs {
 public:
  // Requires: created on the user-interface thread, with a QApplication.
  explicit QtDialogs(QtDialogsOptions options = {});
  ~QtDialogs() override;

  // Asks a secret (a token's PIN) in a small modal window named "PerguntaSenha"
  // whose typed characters are hidden: `texto` above the field, OK and
  // "Cancelar". Returns what was typed, or nullopt when cancelled, left empty
  // or nothing could be shown. Any thread; the answer is never logged.
  std::optional<std::string> PerguntaSenha(const std::string& titulo, const std::string& texto);

  // Stops serving other threads: calls waiting for the UI thread, and later
  // ones, return at once (Alerta with kMrNone). For the window's closing,
  // before it waits for its workers. Any thread.
  void Shutdown();

  // The main window, when it is made after the dialogs (UI thread only).
  void SetMainWindow(QWidget* janela) { options_.mainWindow = janela; }

  // The wait box while it is shown, else null (UI thread only).
  QWidget* WaitBox() const { return box_; }
  QWidget* Backdrop() const { return backdrop_; }

 protected:
  int DoAlerta(const AlertaPedido& pedido) override;
  void DoMSGAguarde(const AguardePedido& pedido) override;
  void DoProcessaMensagens() override;

 private:
  int ShowAlerta(const AlertaPedido& pedido);
  std::optional<std::string> ShowSenha(const std::string& titulo, const std::string& texto);
  void ShowAguarde(const AguardePedido& pedido);
  void BuildAguarde(const AguardePedido& pedido);
  void SetAguardeText(const std::string& texto);
  // Runs `task` on the UI thread and waits for it; false when there is no
  // application to run it.
  bool OnUiThread(const char* what, const std::string& detail, const std::function<void()>& task);

  // Shared with the calls handed to the UI thread, which may outlive a
  // caller that stopped waiting.
  struct Handover {
    std::mutex mutex;
    std::condition_variable changed;
    bool shutdown = false;
  };

  QtDialogsOptions options_;
  std::shared_ptr<Handover> handover_ = std::make_shared<Handover>();
  QPointer<QWidget> box_;
  QPointer<QWidget> backdrop_;
};

// Brings `janela` to the front, restoring it when minimised; true when it is
// then the active window. UI thread only.
bool SetaFoco(QWidget* janela);

// Places `janela` centred in the client area of `controle` (negative left or
// top become 0). UI thread only.
void CentralizaForm(QWidget* janela, QWidget* controle);

// A poster that runs tasks on the thread of `context` (the application
// object by default) through its event loop.
UiPoster QtUiPoster(QObject* context = nullptr);

}  // namespace platform
