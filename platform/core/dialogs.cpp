/*
 * Packs each public dialog call into a request struct and hands it to a virtual Do method, the one
 * place where implementations differ. The scripted implementation records requests under a mutex
 * and answers from a callback, a queue or a default, while the unattended one prints the message
 * and reports that nothing was shown. The free functions build captions, cut UTF-8 text and
 * compute a window position.
 */
#include "platform/core/dialogs.h"

#include <cstdio>

#include "platform/core/paths.h"

namespace platform {

int Dialogs::Alerta(std::string_view mensagem, int tipo, bool confirmar, std::string_view bplAtiva,
                    BotaoPadrao padrao, int tag) {
  // The views are copied into strings, so a recorded request stays valid after the caller's
  // buffers are gone.
  return DoAlerta(AlertaPedido{std::string(mensagem), tipo, confirmar, padrao, std::string(bplAtiva), tag, {}});
}

int Dialogs::Pergunta(std::string_view mensagem, std::string_view titulo, BotaoPadrao padrao) {
  return DoAlerta(AlertaPedido{std::string(mensagem), kAlertaInformacao, true, padrao, {}, 0, std::string(titulo)});
}

void Dialogs::MSGAguarde(std::string_view texto, bool mostrar, bool fundo) {
  // Only text to be shown is cut; a closing call passes its text on whole.
  DoMSGAguarde(AguardePedido{mostrar ? CortaTexto(texto, kAguardeMaxCaracteres) : std::string(texto),
                             mostrar, fundo});
}

void ScriptedDialogs::QueueAnswer(int answer) {
  std::lock_guard lock(mutex_);
  answers_.push_back(answer);
}

std::vector<AlertaPedido> ScriptedDialogs::Alertas() const {
  // Returns a copy made under the lock, so a caller can walk it while other threads add requests.
  std::lock_guard lock(mutex_);
  return alertas_;
}

std::vector<AguardePedido> ScriptedDialogs::Aguardes() const {
  std::lock_guard lock(mutex_);
  return aguardes_;
}

int ScriptedDialogs::DoAlerta(const AlertaPedido& pedido) {
  std::unique_lock lock(mutex_);
  alertas_.push_back(pedido);
  if (Responde) {
    // The callback is copied and the mutex released before it runs: it may call back into this
    // object, and the mutex is not recursive.
    const auto responde = Responde;
    lock.unlock();
    return responde(pedido);
  }
  if (answers_.empty()) return pedido.confirmar ? kMrYes : kMrOk;
  const int answer = answers_.front();
  answers_.pop_front();
  return answer;
}

void ScriptedDialogs::DoMSGAguarde(const AguardePedido& pedido) {
  std::lock_guard lock(mutex_);
  aguardes_.push_back(pedido);
}

int UnattendedDialogs::DoAlerta(const AlertaPedido& pedido) {
  std::string texto = pedido.mensagem;
  for (char& c : texto) {
    if (c == '\r') c = '\n';
  }
  // One write, so that messages of several threads never interleave.
  std::fprintf(stderr, "%s\n", texto.c_str());
  return kMrNone;
}

std::string AlertaCaption(std::string_view versao) {
  return "Varejon Sistemas Comerciais [" + std::string(versao) + "]";
}

std::string VersaoAlerta(const std::filesystem::path& bplAtiva) {
  // With the error_code overload, a failed lookup counts as no file and falls through to the
  // program's own version instead of throwing.
  std::error_code ec;
  if (!bplAtiva.empty() && std::filesystem::is_regular_file(bplAtiva, ec)) {
    return GetFileVersionStr(bplAtiva);
  }
  return VersaoCompilada();
}

std::string AlertaMessageBoxCaption(int tag) {
  // Cut by position from the tag's digits, as the caption always was, so a
  // short tag gives short pieces rather than an error.
  const std::string digits = std::to_string(tag);
  auto piece = [&digits](size_t from, size_t count) {
    return from < digits.size() ? digits.substr(from, count) : std::string();
  };
  // Digits past the sixth are dropped: 2010345 gives 2, 0, 1 and "034".
  return "Varejon Automação [" + piece(0, 1) + "." + piece(1, 1) + "." + piece(2, 1) + "." +
         piece(3, 3) + "]";
}

std::string CortaTexto(std::string_view text, size_t maxCharacters) {
  size_t characters = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Count lead bytes only; continuation bytes (10xxxxxx) belong to the
    // character before them.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      // The test runs at the lead byte after the last allowed character, so a character is never
      // split: "ççç" cut to 2 stops at byte 4.
      if (characters == maxCharacters) return std::string(text.substr(0, i));
      ++characters;
    }
  }
  return std::string(text);
}

std::pair<int, int> CentralizaForm(int largura, int altura, int larguraCliente, int alturaCliente) {
  // Each size is halved separately, which matters for odd ones: 1000 / 2 - 329 / 2 = 500 - 164 =
  // 336, while (1000 - 329) / 2 would give 335.
  const int left = larguraCliente / 2 - largura / 2;
  const int top = alturaCliente / 2 - altura / 2;
  return {left < 0 ? 0 : left, top < 0 ? 0 : top};
}

}  // namespace platform
