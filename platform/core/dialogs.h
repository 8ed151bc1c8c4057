// Dialogs: the messages the programs show the user (`Alerta`) and the wait
// box (`MSGAguarde`), behind an interface so that logic runs without a screen.
// The Qt edition lives in platform/ui; ScriptedDialogs answers in tests.
// Implementations state their own thread rules; ScriptedDialogs is thread-safe.
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// Results of Alerta, as the programs compare them.
inline constexpr int kMrNone = 0;  // nothing could be shown
inline constexpr int kMrOk = 1;
inline constexpr int kMrYes = 6;
inline constexpr int kMrNo = 7;

// Kinds of Alerta.
inline constexpr int kAlertaInformacao = 0;
inline constexpr int kAlertaAviso = 1;
inline constexpr int kAlertaErro = 2;

// The button a confirmation starts on, the one Enter presses. No where Yes
// throws away or deletes what the user entered: a key pressed on the way
// must not lose work.
enum class BotaoPadrao { kSim, kNao };

// The wait box keeps at most this many characters of its text.
inline constexpr size_t kAguardeMaxCaracteres = 170;

struct AlertaPedido {
  std::string mensagem;
  int tipo = kAlertaInformacao;
  bool confirmar = false;
  BotaoPadrao padrao = BotaoPadrao::kSim;  // of a confirmation
  // File of the active module whose version goes into the caption; empty for
  // the running program.
  std::string bplAtiva;
  // Tag of the asking component: the plain message box's caption is built
  // from it; 0 leaves the dialogs' own.
  int tag = 0;
  // A question asked under a caption of its own (Pergunta); empty for the
  // dialogs' caption.
  std::string titulo;
};

struct AguardePedido {
  std::string texto;  // already cut to kAguardeMaxCaracteres
  bool mostrar = false;
  bool fundo = false;
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // Shows `mensagem` (kind 0 information, 1 warning, 2 error) with Yes/No
  // buttons when `confirmar` (`padrao` the one Enter presses), OK otherwise,
  // and waits for the answer. Returns kMrOk, kMrYes or kMrNo, or kMrNone
  // when nothing could be shown.
  int Alerta(std::string_view mensagem, int tipo, bool confirmar = false,
             std::string_view bplAtiva = {}, BotaoPadrao padrao = BotaoPadrao::kSim, int tag = 0);

  // A Yes/No question under the caption `titulo`; returns kMrYes or kMrNo
  // (kMrNone when nothing could be shown).
  int Pergunta(std::string_view mensagem, std::string_view titulo, BotaoPadrao padrao = BotaoPadrao::kSim);

  // Shows (`mostrar`) or closes the wait box with `texto` under its title,
  // over a dark backdrop when `fundo`. A shown box is updated in place and
  // painted at once (as ProcessaMensagens lets events run).
  void MSGAguarde(std::string_view texto, bool mostrar, bool fundo = false);

  // Lets the calling thread's pending window events run (long loops on the
  // user-interface thread call it now and then): painting, timers, queued
  // calls; a click or key the user makes meanwhile waits until the loop is
  // done. No effect elsewhere.
  void ProcessaMensagens() { DoProcessaMensagens(); }

 protected:
  virtual int DoAlerta(const AlertaPedido& pedido) = 0;
  virtual void DoMSGAguarde(const AguardePedido& pedido) = 0;
  virtual void DoProcessaMensagens() {}
};

// Answers dialogs from a queue and records every call. When the queue is
// empty a confirmation gets kMrYes and anything else kMrOk.
class ScriptedDialogs : public Dialogs {
 public:
  void QueueAnswer(int answer);
  // When set, answers every Alerta instead of the queue (the call is still
  // recorded): a test that shows the real boxes hands them on here.
  std::function<int(const AlertaPedido&)> Responde;
  std::vector<AlertaPedido> Alertas() const;
  std::vector<AguardePedido> Aguardes() const;

 protected:
  int DoAlerta(const AlertaPedido& pedido) override;
  void DoMSGAguarde(const AguardePedido& pedido) override;

 private:
  mutable std::mutex mutex_;
  std::deque<int> answers_;
  std::vector<AlertaPedido> alertas_;
  std::vector<AguardePedido> aguardes_;
};

// The dialogs of a run nobody can answer (no display, or Qt's offscreen
// platform): each message goes to standard error as the box would have shown
// it, its line breaks as new lines, and nothing waits for an answer; a
// confirmation is never taken as Yes (kMrNone: nothing was shown). The wait
// box shows nothing. Thread-safe.
class UnattendedDialogs : public Dialogs {
 protected:
  int DoAlerta(const AlertaPedido& pedido) override;
  void DoMSGAguarde(const AguardePedido&) override {}
};

// "Varejon Sistemas Comerciais [" + versao + "]".
std::string AlertaCaption(std::string_view versao);

// The version Alerta shows: that of `bplAtiva` when the file exists, of the
// running program otherwise.
std::string VersaoAlerta(const std::filesystem::path& bplAtiva);

// Caption of the plain message box: "Varejon Automação [" + the first three
// digits of `tag`, each followed by ".", + the fourth to sixth digits + "]";
// 123456 gives "Varejon Automação [1.2.3.456]".
std::string AlertaMessageBoxCaption(int tag);

// The first `maxCharacters` characters (not bytes) of UTF-8 `text`.
std::string CortaTexto(std::string_view text, size_t maxCharacters);

// Position that centres a window of the given size in a client area:
// (client width / 2 - width / 2, likewise for the height), negatives as 0.
std::pair<int, int> CentralizaForm(int largura, int altura, int larguraCliente, int alturaCliente);

}  // namespace platform
