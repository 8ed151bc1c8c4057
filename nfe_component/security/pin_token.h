// The PIN of a hardware token when the company's settings give none: the
// program asks it once per token and process, and keeps it in memory only
// (never written, never logged). Programs install who asks: a window in the
// windowed programs, the terminal (or nobody, with a clear error) where there
// is no display. Thread-safe.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace nfe {

struct PedidoPinToken {
  std::string token;         // the token's label and serial, as shown to the user
  std::string certificado;   // the holder's name on the certificate
  std::string numeroSerie;   // the certificate's serial
};

// Title and text of the question, the same in a window and on a terminal.
inline constexpr char kTituloPedidoPin[] = "PIN do certificado digital";
std::string TextoPedidoPin(const PedidoPinToken& pedido);

// Installs the terminal as who asks (programs without a window): without a
// terminal, nobody is asked and loading the certificate says what to set.
void PerguntarPinNoTerminal();

// Returns the PIN typed, or nullopt when the user gave up or nobody can be asked.
using PerguntaPinToken = std::function<std::optional<std::string>(const PedidoPinToken&)>;

// Installs who asks, for the whole process (empty: nobody).
void DefinirPerguntaPinToken(PerguntaPinToken pergunta);

// The PIN kept for `chaveToken` (module and token serial), or asks it. The
// asking happens without the lock held, so a window may take its time; two
// threads asking for the same token at once both ask.
std::optional<std::string> PinDoToken(const std::string& chaveToken, const PedidoPinToken& pedido);
// Keeps a PIN the token accepted.
void GuardarPinDoToken(const std::string& chaveToken, const std::string& pin);
// Forgets the kept PIN (the token refused it).
void EsquecerPinDoToken(const std::string& chaveToken);

// Forgets every kept PIN (a token was swapped, or a test starts afresh).
void EsquecerTodosOsPins();

// A PIN the token refused is never tried again in this process, so a wrong PIN
// in the settings cannot lock the token by repeated attempts. Only a digest of
// token and PIN is kept.
void MarcarPinRecusado(const std::string& chaveToken, const std::string& pin);
bool PinJaRecusado(const std::string& chaveToken, const std::string& pin);

// Reads a PIN from the controlling terminal with echo off, after `prompt` on
// it; nullopt when the process has no terminal or the line is empty.
std::optional<std::string> LerPinDoTerminal(const std::string& prompt);
// The same from the given descriptors (echo is turned off when `entrada` is a terminal).
std::optional<std::string> LerPinDe(int entrada, int saida, const std::string& prompt);

}  // namespace nfe
