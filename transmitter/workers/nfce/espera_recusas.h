// EsperaRecusas: when a queued NFC-e that failed goes out again. An authority
// that receives the same refused note over and over blocks the issuer for
// improper use (cStat 656), which stops every sale's note: a note the
// authority refused waits 1, 2, 4 ... up to 15 minutes before each new try
// while its stored document and the message stay the same. A changed
// document (signed again after a correction, rebuilt) goes out at once, and
// so does every note after a restart (the state is kept in memory only). A
// failure that never reached the authority (a missing certificate, the
// network) costs it nothing: such a note is tried every cycle. Either way a
// failure is reported (log lines, note log) only when it first arrives or
// its message changes. Plain logic over a clock the caller passes; one
// thread (the NFC-e worker's).
#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/date_time.h"

namespace transmitter {

class EsperaRecusas {
 public:
  using Relogio = std::chrono::steady_clock;

  struct Nota {
    int32_t id = 0;
    int32_t empresa = 0;
    auto operator<=>(const Nota&) const = default;
  };

  // What the latest failure of a note was.
  struct Falha {
    int32_t numero = 0;         // the note's number, for the user
    std::string mensagem;       // as the send step reported it
    bool recusada = false;      // the authority answered (the wait applies)
    int seguidas = 0;           // failures in a row with this message and document
    Relogio::time_point quando;  // of the latest failure
    Relogio::time_point proxima;  // the next try (the latest failure's time when not refused)
    // The user's words for a failure that needs its own (what happened and
    // what can be done); empty: the refusal or send failure is told as such.
    std::string aviso;
  };

  // The wait after `recusas` refusals in a row: 1 minute, doubled for each
  // further refusal, never above 15 minutes; none for 0 or fewer.
  static std::chrono::seconds Espera(int recusas);

  // True when the note may be sent at `agora`: it has not failed, its
  // stored document is no longer the one that failed (`documento`: a
  // fingerprint of the stored XML), the failure did not reach the authority,
  // or the wait is over.
  bool PodeEnviar(const Nota& nota, const std::string& documento, Relogio::time_point agora) const;

  // Records a failure of the note with `documento` (`aviso`: see Falha).
  // Returns true when it is to be reported: the first failure of this
  // document, or another message.
  bool Registrar(const Nota& nota, int32_t numero, const std::string& documento, const std::string& mensagem,
                 bool recusada, Relogio::time_point agora, std::string aviso = {});

  // The note left the failures behind (sent, or taken out of the queue).
  void Esquecer(const Nota& nota);
  // Keeps only the notes still queued (the others were settled elsewhere or
  // left the queue's window).
  void ManterSomente(const std::vector<Nota>& fila);

  // The latest failure of a note still held; none when no note is held.
  std::optional<Falha> UltimaFalha() const;
  size_t NotasRetidas() const { return falhas_.size(); }

  // What the user is told while notes are held: the latest failure, with
  // the next try of a refused note as local time (`horaLocal` is the local
  // time at `agora`) and how many more notes wait; empty when none is held.
  std::string Aviso(Relogio::time_point agora, platform::TDateTime horaLocal) const;
  // For failures recorded with their own words: the latest one's words, when
  // its next try comes (local time) and how many more notes wait for `oQue`
  // ("o cancelamento"); empty when none is held.
  std::string AvisoComTentativa(Relogio::time_point agora, platform::TDateTime horaLocal, std::string_view oQue) const;

 private:
  struct Registro {
    std::string documento;
    Falha falha;
  };
  std::map<Nota, Registro> falhas_;
};

}  // namespace transmitter
