// A sender's hold: one uplinker runs each sender (NFC-e, the Omie
// synchronisation, SaibWeb, the dashboard) among every OS user and
// workstation on a database, by a lease kept in the database's row of that
// sender in UPLINKER_POSSE_SERVICO on the server's clock (holder, machine, OS
// user, process, since when, last signal). The switches are each OS user's:
// one user's uplinker may run SaibWeb while another's sends NFC-e, never two
// the same sender. A start takes a sender only when its row is free, its own
// or stale (no signal for the lease's bound) and no older uplinker holds the
// whole queue (UPLINKER_POSSE_FILA, the one row older versions take for every
// sender; one that takes it later ends this hold at its next renewal); the
// holder renews it well inside that bound, and the sender's
// workers confirm it before each pass's work and before each outbound
// exchange, so a process that was paused past the bound and lost it does no
// more work. No transaction stays open between statements (a long one would
// hold back the engine's garbage collection). One object per sender and
// process; Confirmar and Perdida are safe from any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <condition_variable>

#include "platform/db/connection.h"

namespace transmitter {

// What a holder says of itself. The labels name it; they prove nothing.
struct IdentidadePosse {
  std::string detentor;  // unique per process: machine, pid and a random part
  std::string maquina;
  std::string usuarioSo;
  int32_t pid = 0;
};

// This process: the machine's host name, the OS user's login name (its uid
// when it has none) and pid, with 64 random bits in the holder's id.
IdentidadePosse IdentidadeDesteProcesso();

// The senders' rows: the NFC-e sender's (to the authority, and its sales to
// Omie, which run with it; it also owns the NFC-e queue's shared work: kept
// authorisations, the notes that may have reached the authority, the queue
// rules), the Omie synchronisation's, SaibWeb's (with its record of accepted
// coupons) and the dashboard's.
inline constexpr char kPosseNfce[] = "NFCE";
inline constexpr char kPosseSyncOmie[] = "SYNC_OMIE";
inline constexpr char kPosseSaib[] = "SAIBWEB";
inline constexpr char kPosseDashboard[] = "DASHBOARD";

// Why a take failed on a shop database that dbupgrader has not brought to
// this version (no senders' table), in place of the engine's words.
inline constexpr char kBancoSemTabelaPosse[] =
    "o banco de dados não tem a tabela UPLINKER_POSSE_SERVICO desta versão (ainda não foi atualizado): execute o "
    "dbupgrader desta versão nesse banco e abra o uplinker de novo.";

// The row as read: who holds the sender.
struct DetentorFila {
  std::string maquina;
  std::string usuarioSo;
  int32_t pid = 0;
  std::string desde;  // "dd/mm/yyyy hh:mm:ss", the server's local time
  // Another holder's last signal ("dd/mm/yyyy hh:mm:ss", server's time) and
  // bound in seconds, so whoever is refused knows how long it has been silent
  // and when the sender frees; empty and 0 for this process's own hold.
  std::string ultimoSinal;
  int32_t prazoSegundos = 0;
};

// "o usuário <u> na máquina <m> (processo <pid>), desde <since>", then, for
// another holder, ", sem sinal desde <last signal> (a fila fica livre depois
// de <bound> segundos sem sinal)".
std::string DescreverDetentor(const DetentorFila& detentor);

// The clock a confirmation's age is measured on: this machine's time since
// boot, which runs on while the process is stopped and while the machine is
// suspended (CLOCK_BOOTTIME), so a holder that slept past the bound never
// takes an old confirmation for a fresh one.
struct RelogioPosse {
  using duration = std::chrono::nanoseconds;
  using rep = duration::rep;
  using period = duration::period;
  using time_point = std::chrono::time_point<RelogioPosse>;
  static constexpr bool is_steady = true;
  static time_point now() noexcept;
};

// The lease's bound: the holder that sends no signal for this long may be
// replaced. It renews every quarter of it, and takes a confirmation younger
// than a third of it (measured on RelogioPosse) as still good.
struct PrazoPosse {
  std::chrono::seconds validade{60};
};

// The bound varejon.ini sets ([Instalacao] PrazoPosseFila, seconds; 60 when
// absent, never under 3 nor over kPrazoPosseFilaMaximo).
inline constexpr char kChavePrazoPosseFila[] = "PrazoPosseFila";
// A dead holder blocks its sender for its whole bound: never longer than ten
// minutes, whatever a holder's settings (or an older version's row) say.
inline constexpr std::chrono::seconds kPrazoPosseFilaMaximo{600};

class PosseFila {
 public:
  enum class Resultado {
    kTomada,   // this process holds the sender now
    kOcupada,  // another holds it (or an older uplinker the whole queue) and is not stale: Detentor() says who
    kErro,     // the database could not be asked: Erro() says why
  };

  // `servico`: the sender's row (kPosseNfce, ...).
  PosseFila(platform::db::ConnectionParams parametros, IdentidadePosse identidade, std::string servico,
            PrazoPosse prazo = {});
  // Stops renewing and gives the sender up when still held (never throws).
  ~PosseFila();
  PosseFila(const PosseFila&) = delete;
  PosseFila& operator=(const PosseFila&) = delete;

  // Takes the lease (won: one row changed and the commit went through; an
  // update conflict or no row changed is a loss). A lost lease is taken
  // again only here, when its row is free or stale again (the sender's
  // switch turned on anew), never by renewing. Never throws.
  Resultado Tomar();

  // Renews the lease every quarter of its bound on a thread of its own until
  // destruction; `aoPerder` runs once, on that thread, when it is lost (with
  // the words naming who holds it now, when known), and renewing starts
  // again when Tomar takes it back.
  void IniciarRenovacao(std::function<void(const std::string& motivo)> aoPerder);

  // True while this process still holds the sender: at once when the last
  // confirmation is younger than a third of the bound, else after renewing it
  // in the database. Once the lease is lost it stays lost until Tomar takes
  // it again: false meanwhile.
  // A database that cannot be reached gives false without losing it (no work
  // until it answers again). Any thread.
  bool Confirmar();
  bool Perdida() const;
  // True when the lease was lost to an older uplinker that took the whole
  // queue (not to a start that found this one silent past its bound).
  bool PerdidaParaVersaoAnterior() const;
  // True while this process holds the sender: taken, not given up, not lost.
  bool Tomada() const;

  // Who held the sender when Tomar found it taken or the lease was lost.
  DetentorFila Detentor() const;
  std::string Erro() const;
  const IdentidadePosse& Identidade() const { return identidade_; }
  const PrazoPosse& Prazo() const { return prazo_; }
  const std::string& Servico() const { return servico_; }

  // Gives the sender up (the row stays, free). Never throws.
  void Liberar() noexcept;

 private:
  enum class Renovacao { kRenovada, kPerdida, kFalhou };
  Renovacao Renovar();  // requires mutex_
  bool Conectar();      // requires mutex_
  void LerDetentor();   // requires mutex_
  // Fills detentor_ from the first row of `sql` (columns: machine, OS user,
  // pid, since, holder, last signal, bound); false when it gave none.
  bool LerDetentorDe(const std::string& sql);  // requires mutex_
  // True, with detentor_ naming it, while an older uplinker holds the whole
  // queue and is not stale.
  bool FilaInteiraComVersaoAnterior();  // requires mutex_
  // requires mutex_; `lerDetentor`: who holds the sender is read from its
  // row (false: detentor_ already names who took it).
  void MarcarPerdida(bool lerDetentor = true);
  // Starts the renewing thread (after joining one that ended on a loss).
  void IniciarRenovador();  // requires mutex_

  platform::db::ConnectionParams parametros_;
  IdentidadePosse identidade_;
  std::string servico_;
  PrazoPosse prazo_;
  mutable std::mutex mutex_;
  platform::db::Connection conexao_;
  bool tomada_ = false;
  bool perdida_ = false;
  bool perdidaParaVersaoAnterior_ = false;
  std::optional<RelogioPosse::time_point> confirmadaEm_;
  DetentorFila detentor_;
  std::string erro_;

  std::mutex esperaMutex_;
  std::condition_variable espera_;
  bool parar_ = false;
  std::function<void(const std::string& motivo)> aoPerder_;  // requires mutex_
  bool renovando_ = false;                                   // requires mutex_
  std::thread renovador_;
};

}  // namespace transmitter
