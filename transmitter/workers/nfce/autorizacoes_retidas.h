// AutorizacoesRetidas: NFC-e notes the authority authorised whose row could
// not be stored (a full disk, another program's lock, a trigger). Sending
// such a note again only earns a duplicate answer and, repeated, gets the
// issuer blocked for improper use; so the authorisation received is kept
// here and only the store is tried again, spaced as refusals are
// (EsperaRecusas::Espera). A kept authorisation belongs to the stored
// document it was received for: a row signed again, rebuilt, or moved out of
// situation 2 drops it. This is the memory of them; the worker also keeps
// each one whose store failed in a file (AutorizacoesGuardadas) and brings
// them back here after a restart. Plain logic over a clock the caller
// passes; one thread (the NFC-e worker's).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/core/date_time.h"
#include "transmitter/workers/nfce/espera_recusas.h"
#include "transmitter/workers/nfce/gravador_autorizacao.h"

namespace transmitter {

class AutorizacoesRetidas {
 public:
  using Relogio = EsperaRecusas::Relogio;
  using Nota = EsperaRecusas::Nota;

  struct Retida {
    Nota nota;
    int32_t numero = 0;
    std::string documento;  // the stored document the authorisation answers
    std::string arquivo;    // the file name the row keeps for the note
    Autorizacao aut;
    // The latest store failure; none yet while the first store is in hand.
    std::string motivo;
    int falhas = 0;  // store failures in a row with this reason
    Relogio::time_point quando;
    Relogio::time_point proxima;
    // Kept in its file too (a restart does not lose it); when it could not
    // be, why.
    bool guardada = false;
    std::string erroGuarda;
  };

  // The note goes to the store with its authorisation: kept until the store
  // says it is written. A retry of the same document keeps its count.
  void Entregue(const Nota& nota, int32_t numero, const std::string& documento, const std::string& arquivo,
                const Autorizacao& aut);
  // The store wrote the row: nothing to keep.
  void Gravada(const Nota& nota) { retidas_.erase(nota); }
  // The store failed with `motivo`: the next try waits as a refusal waits.
  // Returns true when the failure is to be told (the first, or a new reason).
  bool Falhou(const Nota& nota, const std::string& motivo, Relogio::time_point agora);

  // The kept authorisation of the note; null when none.
  const Retida* Achar(const Nota& nota) const;
  bool PodeGravar(const Nota& nota, Relogio::time_point agora) const;
  // True when the store of some kept authorisation may be tried at `agora`.
  bool AlgumaPodeGravar(Relogio::time_point agora) const;
  // An authorisation read back from its file after a restart: its store is
  // tried at once.
  void Restaurar(const Nota& nota, int32_t numero, const std::string& documento, const std::string& arquivo,
                 const Autorizacao& aut);
  // Whether the note's authorisation is in its file (`erro`: why not).
  void Guardada(const Nota& nota, bool guardada, const std::string& erro);
  void Esquecer(const Nota& nota) { retidas_.erase(nota); }
  std::vector<Nota> Notas() const;
  size_t Quantas() const { return retidas_.size(); }

  // What the user is told while a kept authorisation waits for its store
  // (the latest failure, the next try as local time; `horaLocal` is the
  // local time at `agora`); empty when none failed.
  std::string Aviso(Relogio::time_point agora, platform::TDateTime horaLocal) const;

 private:
  std::map<Nota, Retida> retidas_;
};

}  // namespace transmitter
