// GravadorAutorizacao: writes settled NFC-e notes into NOTAS_FISCAIS on a
// thread and a connection of its own, one note at a time. With forced writes
// a commit waits for several synchronous page writes; storing note N there
// lets the send pass read, sign and send note N+1 meanwhile. Each note is
// still its own transaction, committed before the pass counts or logs it: the
// worker collects the outcome with Aguardar before it hands over the next
// note, and accounts for it once that note is in the store's hands.
// Entregar and Aguardar are called from one thread (the worker's).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/core/date_time.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"

namespace transmitter {

// What a send settled.
struct Autorizacao {
  std::string chave;
  std::string motivo;
  std::string recibo;
  int status = 0;
  std::string protocolo;
  platform::TDateTime dataHora = 0;
  std::string nfeProc;  // the authorised note with its protocol

  bool operator==(const Autorizacao&) const = default;
};

// The SET clause that puts the note-log entry :ENTRADA at the top of
// NTFI_VALIDACAO: the server joins them, so an entry written meanwhile by
// another program is kept too.
inline constexpr char kNovaEntradaLog[] = "NTFI_VALIDACAO = :ENTRADA || COALESCE(NTFI_VALIDACAO, '')";

class GravadorAutorizacao {
 public:
  struct Pedido {
    int32_t id = 0;
    int32_t empresa = 0;
    int32_t numero = 0;
    std::string arquivo;     // the file name the row keeps for the note
    std::string documento;   // the stored document the authorisation answers; empty: not read
    std::string entradaLog;  // the note-log entry, already stamped
    Autorizacao aut;
  };
  struct Resultado {
    int32_t id = 0;
    int32_t empresa = 0;
    int32_t numero = 0;
    std::string erro;  // empty: stored and committed
    // The note handed back when it was not stored, for the caller to keep.
    std::optional<Pedido> pedido;
  };

  explicit GravadorAutorizacao(platform::db::ConnectionParams params);
  // Finishes the note in hand, then ends the thread.
  ~GravadorAutorizacao();
  GravadorAutorizacao(const GravadorAutorizacao&) = delete;
  GravadorAutorizacao& operator=(const GravadorAutorizacao&) = delete;

  // Opens (or opens again, when lost) the store's own connection; throws
  // DbError. Called before a pass sends anything, with no note in hand, so a
  // note is never sent that could not be stored.
  void Conectar();
  // Hands a note over; the one before must have been collected.
  void Entregar(Pedido pedido);
  bool Pendente() const { return pendente_; }
  // Waits for the note in hand and gives its outcome; none in hand: nothing.
  std::optional<Resultado> Aguardar();

 private:
  void Laco();
  // Compresses, updates the row (only while it is still at situation 2),
  // drops the note's being-sent record (NFCE_EM_ENVIO) and commits; throws on
  // any failure, a row that changed nothing included.
  void Gravar(const Pedido& p);

  platform::db::ConnectionParams params_;
  platform::db::Connection conexao_;
  std::optional<platform::db::Statement> update_;

  std::mutex mutex_;
  std::condition_variable cv_;
  std::optional<Pedido> entrada_;
  std::optional<Resultado> saida_;
  bool fim_ = false;
  bool pendente_ = false;  // only the worker's thread reads and writes it
  std::thread thread_;
};

}  // namespace transmitter
