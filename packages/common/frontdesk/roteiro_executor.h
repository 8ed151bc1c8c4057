// Runs a script of steps (roteiro.h) through the real windows of a running
// frontdesk, with Qt's test events (clicks, keys, typed text), as a user
// would. The forms open modal, so the steps are driven by a timer, which
// keeps firing inside every form's and box's event loop; an action that may
// open a form is posted, so the step that comes next runs inside that form's
// loop. Each step prints a line; the first that fails (or outlasts its wait)
// is named on standard output with a picture of the screen, and the run ends
// with 1; 0 when all passed. UI thread only.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "packages/common/frontdesk/roteiro.h"

class QWidget;

namespace packages::frontdesk {

class ExecutorRoteiro : public QObject {
 public:
  // `fim` receives the exit code once the script ended (passed or failed).
  ExecutorRoteiro(QWidget& janelaPrincipal, std::vector<PassoRoteiro> passos, std::filesystem::path fotos,
                  std::function<void(int)> fim);

  void Inicia();

 private:
  enum class Resultado { Feito, Aguarda, Falhou };

  void Avanca();
  Resultado Executa(const PassoRoteiro& passo, std::string& motivo);
  // Whether a person could act on `alvo` (named `nome` in the script) now:
  // when not, `motivo` names the modal window in the way and `resultado` is
  // what the step returns.
  static bool PodeAgir(const QWidget* alvo, const std::string& nome, std::string& motivo, Resultado& resultado);
  // Runs `acao` from the event loop, after this step returned: it may open a
  // modal form, whose loop then carries the next steps. A window opened over
  // `alvo` in between fails the step instead.
  void Posta(QWidget* alvo, const std::string& nome, std::function<void(QWidget*)> acao);
  void Falha(const PassoRoteiro& passo, const std::string& motivo);
  void Termina(int codigo);
  std::filesystem::path Foto(const std::string& nome) const;

  // Whether an earlier step's action is still at work: its call has not
  // returned (it lets the window's events run, under the AGUARDE box or a
  // long call) and has no modal window or pop-up of its own open over the
  // window it started from. A person waits for it before acting again.
  bool AcaoEmCurso() const;

  // The modal window and pop-up on top when each running action started,
  // the innermost last.
  struct AcaoIniciada {
    QPointer<QWidget> modal;
    QPointer<QWidget> popup;
  };
  std::vector<AcaoIniciada> emCurso_;
  QWidget& janelaPrincipal_;
  std::vector<PassoRoteiro> passos_;
  std::filesystem::path fotos_;
  std::function<void(int)> fim_;
  QTimer relogio_;
  QElapsedTimer noPasso_;
  size_t atual_ = 0;
  bool acaoPendente_ = false;
  bool dentro_ = false;
  bool terminado_ = false;
};

}  // namespace packages::frontdesk
