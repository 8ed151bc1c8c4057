#include "transmitter/workers/posse_fila.h"

#include <pwd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <utility>

#include "platform/core/date_time.h"
#include "platform/db/error.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace transmitter {
namespace {

using platform::db::DbError;
using platform::db::ErrorKind;
using platform::db::Transaction;
using platform::db::TransactionOptions;

// No statement of the lease waits on another's lock: a conflict is an answer
// (someone else is taking or renewing the row), never a reason to stall.
TransactionOptions SemEspera() {
  TransactionOptions opcoes;
  opcoes.wait = false;
  return opcoes;
}

std::string Cortado(std::string texto, size_t limite) {
  if (texto.size() > limite) texto.resize(limite);
  return texto;
}

// True when the database has no senders' table: a shop database dbupgrader
// has not brought to this version yet, which the user mends by running it.
bool SemTabelaDosServicos(const platform::db::Connection& conexao) {
  try {
    Transaction t(conexao, SemEspera());
    platform::db::Statement s(t, "SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'UPLINKER_POSSE_SERVICO'");
    s.Execute();
    const bool existe = s.Fetch();
    s.CloseCursor();
    t.Commit();
    return !existe;
  } catch (const std::exception&) {
    return false;  // the engine's own words say what else is wrong
  }
}

}  // namespace

IdentidadePosse IdentidadeDesteProcesso() {
  IdentidadePosse id;
  char maquina[256] = {};
  if (::gethostname(maquina, sizeof maquina - 1) == 0) id.maquina = maquina;
  const uid_t uid = ::geteuid();
  struct passwd registro {};
  struct passwd* achado = nullptr;
  char buffer[4096];
  if (::getpwuid_r(uid, &registro, buffer, sizeof buffer, &achado) == 0 && achado != nullptr && achado->pw_name) {
    id.usuarioSo = achado->pw_name;
  } else {
    id.usuarioSo = std::to_string(uid);
  }
  id.pid = static_cast<int32_t>(::getpid());
  std::random_device aleatorio;
  char parte[17];
  std::snprintf(parte, sizeof parte, "%08x%08x", aleatorio(), aleatorio());
  id.maquina = Cortado(id.maquina, 64);
  id.usuarioSo = Cortado(id.usuarioSo, 32);
  id.detentor = Cortado(std::to_string(id.pid) + "-" + parte + "@" + id.maquina, 64);
  return id;
}

RelogioPosse::time_point RelogioPosse::now() noexcept {
  timespec agora {};
  ::clock_gettime(CLOCK_BOOTTIME, &agora);
  return time_point(std::chrono::seconds(agora.tv_sec) + std::chrono::nanoseconds(agora.tv_nsec));
}

std::string DescreverDetentor(const DetentorFila& detentor) {
  std::string texto = "o usuário " + (detentor.usuarioSo.empty() ? std::string("(desconhecido)") : detentor.usuarioSo) +
                      " na máquina " + (detentor.maquina.empty() ? std::string("(desconhecida)") : detentor.maquina);
  if (detentor.pid > 0) texto += " (processo " + std::to_string(detentor.pid) + ")";
  if (!detentor.desde.empty()) texto += ", desde " + detentor.desde;
  if (!detentor.ultimoSinal.empty()) {
    texto += ", sem sinal desde " + detentor.ultimoSinal;
    if (detentor.prazoSegundos > 0) {
      texto += " (a fila fica livre depois de " + std::to_string(detentor.prazoSegundos) + " segundos sem sinal)";
    }
  }
  return texto;
}

PosseFila::PosseFila(platform::db::ConnectionParams parametros, IdentidadePosse identidade, std::string servico,
                     PrazoPosse prazo)
    : parametros_(std::move(parametros)), identidade_(std::move(identidade)), servico_(std::move(servico)),
      prazo_(prazo) {
  if (prazo_.validade < std::chrono::seconds(3)) prazo_.validade = std::chrono::seconds(3);
  if (prazo_.validade > kPrazoPosseFilaMaximo) prazo_.validade = kPrazoPosseFilaMaximo;
}

PosseFila::~PosseFila() {
  {
    std::lock_guard<std::mutex> trava(esperaMutex_);
    parar_ = true;
  }
  espera_.notify_all();
  if (renovador_.joinable()) renovador_.join();
  Liberar();
}

bool PosseFila::Conectar() {
  if (conexao_.IsOpen()) return true;
  try {
    conexao_ = platform::db::Connection::Open(parametros_);
    return true;
  } catch (const std::exception& e) {
    erro_ = e.what();
    return false;
  }
}

bool PosseFila::LerDetentorDe(const std::string& sql) {
  bool achado = false;
  try {
    Transaction t(conexao_, SemEspera());
    platform::db::Statement s(t, sql);
    if (s.HasParam("SERVICO")) s.Set("SERVICO", servico_);
    s.Execute();
    if (s.Fetch()) {
      achado = true;
      detentor_.maquina = s.GetText(0).value_or("");
      detentor_.usuarioSo = s.GetText(1).value_or("");
      detentor_.pid = s.GetInt(2).value_or(0);
      const auto desde = s.GetDateTime(3);
      detentor_.desde = desde ? platform::FormatDateTime("dd/mm/yyyy hh:mm:ss", *desde) : std::string();
      // Its silence is told of another holder only: whoever is refused needs
      // it, this process's own hold has just been signalled.
      detentor_.ultimoSinal.clear();
      detentor_.prazoSegundos = 0;
      if (s.GetText(4).value_or("") != identidade_.detentor) {
        const auto sinal = s.GetDateTime(5);
        if (sinal) detentor_.ultimoSinal = platform::FormatDateTime("dd/mm/yyyy hh:mm:ss", *sinal);
        const int32_t prazo = s.GetInt(6).value_or(static_cast<int32_t>(prazo_.validade.count()));
        detentor_.prazoSegundos = std::min<int32_t>(prazo, static_cast<int32_t>(kPrazoPosseFilaMaximo.count()));
      }
    }
    s.CloseCursor();
    t.Commit();
  } catch (const std::exception& e) {
    // Who holds it is a courtesy of the message; the answer stands without it.
    erro_ = e.what();
  }
  return achado;
}

void PosseFila::LerDetentor() {
  (void)LerDetentorDe(
      "SELECT UPPS_MAQUINA, UPPS_USUARIO_SO, UPPS_PID, UPPS_DESDE, UPPS_DETENTOR, UPPS_ULTIMO_SINAL, UPPS_PRAZO "
      "FROM UPLINKER_POSSE_SERVICO WHERE UPPS_SERVICO = :SERVICO");
}

bool PosseFila::FilaInteiraComVersaoAnterior() {
  // An older uplinker knows only the whole queue's row and runs every sender
  // while it holds it: live there, it holds this sender too. Judged as a
  // sender's row is, by its holder's bound, capped.
  const std::string prazo = std::to_string(prazo_.validade.count());
  const std::string maximo = std::to_string(kPrazoPosseFilaMaximo.count());
  return LerDetentorDe(
      "SELECT UPPF_MAQUINA, UPPF_USUARIO_SO, UPPF_PID, UPPF_DESDE, UPPF_DETENTOR, UPPF_ULTIMO_SINAL, UPPF_PRAZO "
      "FROM UPLINKER_POSSE_FILA WHERE UPPF_ID = 1 AND UPPF_DETENTOR IS NOT NULL AND "
      "UPPF_ULTIMO_SINAL >= DATEADD(SECOND, -MINVALUE(COALESCE(UPPF_PRAZO, " + prazo + "), " + maximo +
      "), CURRENT_TIMESTAMP) AND UPPF_ULTIMO_SINAL <= DATEADD(SECOND, " + maximo + ", CURRENT_TIMESTAMP)");
}

PosseFila::Resultado PosseFila::Tomar() {
  std::lock_guard<std::mutex> trava(mutex_);
  if (!Conectar()) return Resultado::kErro;
  try {
    // A database made before the row existed gets it, free.
    try {
      Transaction semente(conexao_, SemEspera());
      semente.Execute(
          "INSERT INTO UPLINKER_POSSE_SERVICO (UPPS_SERVICO, UPPS_ULTIMO_SINAL) "
          "SELECT CAST(:SERVICO AS VARCHAR(20)), CAST('2000-01-01 00:00:00' AS DATE) FROM RDB$DATABASE "
          "WHERE NOT EXISTS (SELECT 1 FROM UPLINKER_POSSE_SERVICO WHERE UPPS_SERVICO = :SERVICO)",
          {{"SERVICO", servico_}});
      semente.Commit();
    } catch (const DbError& e) {
      // Another start seeded it at the same moment: the row is there.
      if (e.Kind() != ErrorKind::kConstraintViolation && e.Kind() != ErrorKind::kUpdateConflict) throw;
    }
    if (FilaInteiraComVersaoAnterior()) return Resultado::kOcupada;
    const auto antes = RelogioPosse::now();
    Transaction t(conexao_, SemEspera());
    // The server's clock alone decides staleness, by the holder's bound (kept
    // in the row): the holder renews and stops working by its own bound, so a
    // start with a shorter one must not take the queue between two renewals.
    // A row an older version wrote may hold a bound of days: capped here too.
    // A last signal further ahead than any bound was never written by a live
    // holder (the server stamps each renewal itself): stale as well, or one
    // row written by hand would keep the queue from everyone for good.
    const std::string prazo = std::to_string(prazo_.validade.count());
    const std::string maximo = std::to_string(kPrazoPosseFilaMaximo.count());
    const std::string sql =
        "UPDATE UPLINKER_POSSE_SERVICO SET "
        "UPPS_DESDE = CASE WHEN UPPS_DETENTOR = :DETENTOR THEN UPPS_DESDE ELSE CURRENT_TIMESTAMP END, "
        "UPPS_DETENTOR = :DETENTOR, UPPS_MAQUINA = :MAQUINA, UPPS_USUARIO_SO = :USUARIO, UPPS_PID = :PID, "
        "UPPS_ULTIMO_SINAL = CURRENT_TIMESTAMP, UPPS_PRAZO = " + prazo + " "
        "WHERE UPPS_SERVICO = :SERVICO AND (UPPS_DETENTOR IS NULL OR UPPS_DETENTOR = :DETENTOR OR "
        "UPPS_ULTIMO_SINAL < DATEADD(SECOND, -MINVALUE(COALESCE(UPPS_PRAZO, " + prazo + "), " + maximo +
        "), CURRENT_TIMESTAMP) OR UPPS_ULTIMO_SINAL > DATEADD(SECOND, " + maximo + ", CURRENT_TIMESTAMP))";
    int64_t linhas = 0;
    try {
      linhas = t.Execute(sql, {{"SERVICO", servico_},
                               {"DETENTOR", identidade_.detentor},
                               {"MAQUINA", identidade_.maquina},
                               {"USUARIO", identidade_.usuarioSo},
                               {"PID", identidade_.pid}});
    } catch (const DbError& e) {
      if (e.Kind() != ErrorKind::kUpdateConflict) throw;
      linhas = 0;  // another process is taking or renewing it right now
    }
    if (linhas != 1) {
      t.Rollback();
      LerDetentor();
      return Resultado::kOcupada;
    }
    try {
      t.Commit();
    } catch (const DbError& e) {
      if (e.Kind() != ErrorKind::kUpdateConflict) throw;
      t.Rollback();
      LerDetentor();
      return Resultado::kOcupada;
    }
    tomada_ = true;
    perdida_ = false;
    perdidaParaVersaoAnterior_ = false;
    confirmadaEm_ = antes;
    LerDetentor();
    // Taken back after a loss: the renewing that ended with it runs again.
    if (aoPerder_ && !renovando_) IniciarRenovador();
    return Resultado::kTomada;
  } catch (const std::exception& e) {
    erro_ = conexao_.IsOpen() && SemTabelaDosServicos(conexao_) ? kBancoSemTabelaPosse : e.what();
    conexao_.Close();
    return Resultado::kErro;
  }
}

void PosseFila::MarcarPerdida(bool lerDetentor) {
  perdida_ = true;
  confirmadaEm_.reset();
  if (lerDetentor) LerDetentor();
  {
    std::lock_guard<std::mutex> trava(esperaMutex_);
  }
  espera_.notify_all();
}

PosseFila::Renovacao PosseFila::Renovar() {
  if (perdida_ || !tomada_) return Renovacao::kPerdida;
  if (!Conectar()) return Renovacao::kFalhou;
  const auto antes = RelogioPosse::now();
  try {
    // An older uplinker that took the whole queue meanwhile (it knows
    // nothing of the senders' rows) runs this sender too: this process
    // yields it, freeing its row for whoever comes after that one.
    if (FilaInteiraComVersaoAnterior()) {
      Transaction livre(conexao_, SemEspera());
      livre.Execute(
          "UPDATE UPLINKER_POSSE_SERVICO SET UPPS_DETENTOR = NULL, UPPS_MAQUINA = NULL, UPPS_USUARIO_SO = NULL, "
          "UPPS_PID = NULL, UPPS_DESDE = NULL, UPPS_ULTIMO_SINAL = CURRENT_TIMESTAMP "
          "WHERE UPPS_SERVICO = :SERVICO AND UPPS_DETENTOR = :DETENTOR",
          {{"SERVICO", servico_}, {"DETENTOR", identidade_.detentor}});
      livre.Commit();
      perdidaParaVersaoAnterior_ = true;
      MarcarPerdida(false);
      return Renovacao::kPerdida;
    }
    Transaction t(conexao_, SemEspera());
    int64_t linhas = 0;
    try {
      linhas = t.Execute(
          "UPDATE UPLINKER_POSSE_SERVICO SET UPPS_ULTIMO_SINAL = CURRENT_TIMESTAMP "
          "WHERE UPPS_SERVICO = :SERVICO AND UPPS_DETENTOR = :DETENTOR",
          {{"SERVICO", servico_}, {"DETENTOR", identidade_.detentor}});
      if (linhas == 1) t.Commit();
    } catch (const DbError& e) {
      // Only a taker that found the lease stale writes the row meanwhile.
      if (e.Kind() != ErrorKind::kUpdateConflict) throw;
      linhas = 0;
    }
    if (linhas != 1) {
      if (t.IsActive()) t.Rollback();
      MarcarPerdida();
      return Renovacao::kPerdida;
    }
    confirmadaEm_ = antes;
    return Renovacao::kRenovada;
  } catch (const std::exception& e) {
    erro_ = e.what();
    conexao_.Close();
    return Renovacao::kFalhou;
  }
}

bool PosseFila::Confirmar() {
  std::lock_guard<std::mutex> trava(mutex_);
  if (perdida_ || !tomada_) return false;
  if (confirmadaEm_ && RelogioPosse::now() - *confirmadaEm_ < prazo_.validade / 3) return true;
  return Renovar() == Renovacao::kRenovada;
}

bool PosseFila::Perdida() const {
  std::lock_guard<std::mutex> trava(mutex_);
  return perdida_;
}

bool PosseFila::PerdidaParaVersaoAnterior() const {
  std::lock_guard<std::mutex> trava(mutex_);
  return perdida_ && perdidaParaVersaoAnterior_;
}

bool PosseFila::Tomada() const {
  std::lock_guard<std::mutex> trava(mutex_);
  return tomada_ && !perdida_;
}

DetentorFila PosseFila::Detentor() const {
  std::lock_guard<std::mutex> trava(mutex_);
  return detentor_;
}

std::string PosseFila::Erro() const {
  std::lock_guard<std::mutex> trava(mutex_);
  return erro_;
}

void PosseFila::IniciarRenovacao(std::function<void(const std::string& motivo)> aoPerder) {
  std::lock_guard<std::mutex> trava(mutex_);
  aoPerder_ = std::move(aoPerder);
  IniciarRenovador();
}

void PosseFila::IniciarRenovador() {
  // One that ended on a loss no longer takes mutex_: joining it here waits at
  // most for its last words to be handed on.
  if (renovador_.joinable()) renovador_.join();
  renovando_ = true;
  renovador_ = std::thread([this, aoPerder = aoPerder_] {
    const auto periodo = std::chrono::duration_cast<std::chrono::milliseconds>(prazo_.validade) / 4;
    for (;;) {
      {
        std::unique_lock<std::mutex> trava(esperaMutex_);
        espera_.wait_for(trava, periodo, [this] { return parar_; });
        if (parar_) return;
      }
      bool perdeu = false;
      std::string quem;
      {
        std::lock_guard<std::mutex> trava(mutex_);
        if (!perdida_) (void)Renovar();
        perdeu = perdida_;
        quem = DescreverDetentor(detentor_);
        if (perdeu) renovando_ = false;
      }
      if (perdeu) {
        if (aoPerder) aoPerder(quem);
        return;
      }
    }
  });
}

void PosseFila::Liberar() noexcept {
  try {
    std::lock_guard<std::mutex> trava(mutex_);
    if (!tomada_ || perdida_ || !conexao_.IsOpen()) return;
    Transaction t(conexao_, SemEspera());
    t.Execute(
        "UPDATE UPLINKER_POSSE_SERVICO SET UPPS_DETENTOR = NULL, UPPS_MAQUINA = NULL, UPPS_USUARIO_SO = NULL, "
        "UPPS_PID = NULL, UPPS_DESDE = NULL, UPPS_ULTIMO_SINAL = CURRENT_TIMESTAMP "
        "WHERE UPPS_SERVICO = :SERVICO AND UPPS_DETENTOR = :DETENTOR",
        {{"SERVICO", servico_}, {"DETENTOR", identidade_.detentor}});
    t.Commit();
    tomada_ = false;
    confirmadaEm_.reset();
  } catch (...) {
    // Not given up, it goes stale within its bound and the next start takes it.
  }
}

}  // namespace transmitter
