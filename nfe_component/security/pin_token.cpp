/*
 * Keeps PINs and digests of refused ones in one process-wide state, with a single mutex over the
 * question callback, the map and the set. PinDoToken gives the kept PIN or else the answer to the
 * question, which it does not store: the caller passes it to GuardarPinDoToken once the token
 * accepts it, or to MarcarPinRecusado and EsquecerPinDoToken on refusal. The terminal functions
 * are one such question, reading a line with echo off and then restoring the settings.
 */
#include "nfe_component/security/pin_token.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <termios.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace nfe {

namespace {

// Wipes the PIN's bytes when it is replaced or forgotten.
struct PinGuardado {
  std::string pin;
  ~PinGuardado() { OPENSSL_cleanse(pin.data(), pin.size()); }
};

struct Estado {
  std::mutex mutex;
  PerguntaPinToken pergunta;
  std::map<std::string, std::unique_ptr<PinGuardado>> pins;
  std::set<std::string> recusados;
};

// Never destroyed: a send thread may still reach it while the program exits.
Estado& Global() {
  static Estado* estado = new Estado;
  return *estado;
}

std::string Resumo(const std::string& chaveToken, const std::string& pin) {
  std::string texto = chaveToken;
  // The zero byte marks where the token ends, so token "ab" with PIN "c" and token "a" with PIN
  // "bc" give different digests.
  texto += '\0';
  texto += pin;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int tamanho = 0;
  EVP_Digest(texto.data(), texto.size(), digest, &tamanho, EVP_sha256(), nullptr);
  OPENSSL_cleanse(texto.data(), texto.size());
  return std::string(reinterpret_cast<char*>(digest), tamanho);
}

}  // namespace

void DefinirPerguntaPinToken(PerguntaPinToken pergunta) {
  std::lock_guard<std::mutex> lock(Global().mutex);
  Global().pergunta = std::move(pergunta);
}

std::optional<std::string> PinDoToken(const std::string& chaveToken, const PedidoPinToken& pedido) {
  // The callback is copied out because the mutex is not recursive: a question that called back
  // into these functions under the lock would hang.
  PerguntaPinToken pergunta;
  {
    std::lock_guard<std::mutex> lock(Global().mutex);
    auto it = Global().pins.find(chaveToken);
    if (it != Global().pins.end()) return it->second->pin;
    pergunta = Global().pergunta;
  }
  if (!pergunta) return std::nullopt;
  return pergunta(pedido);
}

void GuardarPinDoToken(const std::string& chaveToken, const std::string& pin) {
  std::lock_guard<std::mutex> lock(Global().mutex);
  auto guardado = std::make_unique<PinGuardado>();
  guardado->pin = pin;
  Global().pins[chaveToken] = std::move(guardado);
}

void EsquecerPinDoToken(const std::string& chaveToken) {
  std::lock_guard<std::mutex> lock(Global().mutex);
  Global().pins.erase(chaveToken);
}

void EsquecerTodosOsPins() {
  std::lock_guard<std::mutex> lock(Global().mutex);
  Global().pins.clear();
}

void MarcarPinRecusado(const std::string& chaveToken, const std::string& pin) {
  const std::string resumo = Resumo(chaveToken, pin);
  std::lock_guard<std::mutex> lock(Global().mutex);
  Global().recusados.insert(resumo);
}

bool PinJaRecusado(const std::string& chaveToken, const std::string& pin) {
  const std::string resumo = Resumo(chaveToken, pin);
  std::lock_guard<std::mutex> lock(Global().mutex);
  return Global().recusados.count(resumo) > 0;
}

std::optional<std::string> LerPinDe(int entrada, int saida, const std::string& prompt) {
  if (!prompt.empty() && write(saida, prompt.data(), prompt.size()) < 0) return std::nullopt;
  termios antes{};
  // When the settings cannot be read there is nothing to restore, so echo is left alone and the
  // line is read as from a pipe.
  const bool terminal = isatty(entrada) == 1 && tcgetattr(entrada, &antes) == 0;
  if (terminal) {
    termios semEco = antes;
    semEco.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(entrada, TCSAFLUSH, &semEco);
  }
  std::string pin;
  char c = 0;
  // Reading one byte at a time takes nothing past the line end. End of input or a read error also
  // ends the PIN, and "1234\r\n" gives "1234".
  while (read(entrada, &c, 1) == 1 && c != '\n') {
    if (c != '\r') pin += c;
  }
  if (terminal) {
    tcsetattr(entrada, TCSAFLUSH, &antes);
    // The user's Enter was not echoed; a failed write loses only that line break.
    [[maybe_unused]] const ssize_t escrito = write(saida, "\n", 1);
  }
  if (pin.empty()) return std::nullopt;
  return pin;
}

std::string TextoPedidoPin(const PedidoPinToken& pedido) {
  return "Digite o PIN do token " + pedido.token + " para usar o certificado de " + pedido.certificado +
         " (série " + pedido.numeroSerie + "):";
}

void PerguntarPinNoTerminal() {
  DefinirPerguntaPinToken(
      [](const PedidoPinToken& pedido) { return LerPinDoTerminal(TextoPedidoPin(pedido) + " "); });
}

std::optional<std::string> LerPinDoTerminal(const std::string& prompt) {
  // Opening /dev/tty reaches the user even when standard input and output are redirected.
  const int tty = open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (tty < 0) return std::nullopt;
  auto pin = LerPinDe(tty, tty, prompt);
  close(tty);
  return pin;
}

}  // namespace nfe
