// The transmitter's hold on the queue, on a real Firebird server started by
// the test (the database every workstation reaches): one holder at a time,
// the others told who holds it; a holder silent past the bound (a stopped
// process) loses it to the next start and, resumed, does no more work: its
// workers run no pass and no request of it leaves the machine.
#include "transmitter/workers/posse_fila.h"

#include <gtest/gtest.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/core/date_time.h"
#include "platform/db/script.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/db/testing/consulta.h"
#include "platform/db/testing/test_database.h"
#include "platform/net/http_transfer.h"
#include "platform/testing/fake_server.h"
#include "platform/testing/firebird_server.h"
#include "platform/testing/temp_dir.h"
#include "transmitter/workers/service_worker.h"
#include "transmitter/workers/testing/passagem_imediata.h"

namespace transmitter {
namespace {

using namespace std::chrono_literals;

class PosseFilaTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    pasta_ = std::make_unique<platform::testing::TempDir>("varejon-posse");
    servidor_ = std::make_unique<platform::testing::FirebirdServer>(pasta_->Path() / "servidor");
    platform::db::ConnectionParams p = Params();
    platform::db::Connection c = platform::db::Connection::Create(p, {.forcedWrites = false});
    platform::db::RunScriptFile(c, platform::db::testing::ScriptsDir() / "schema.sql");
  }
  static void TearDownTestSuite() {
    servidor_.reset();
    pasta_.reset();
  }
  void SetUp() override {
    // Every test starts from a free queue.
    platform::db::Connection c = platform::db::Connection::Open(Params());
    platform::db::Transaction t(c);
    t.Execute("UPDATE UPLINKER_POSSE_SERVICO SET UPPS_DETENTOR = NULL, UPPS_ULTIMO_SINAL = CAST('2000-01-01' AS DATE)");
    t.Execute("UPDATE UPLINKER_POSSE_FILA SET UPPF_DETENTOR = NULL, UPPF_ULTIMO_SINAL = CAST('2000-01-01' AS DATE)");
    t.Commit();
  }

  static platform::db::ConnectionParams Params() {
    platform::db::ConnectionParams p;
    p.database = servidor_->DatabaseAddress("fila.fdb");
    p.password = servidor_->SysdbaPassword();
    return p;
  }
  static IdentidadePosse Quem(const std::string& usuario, const std::string& maquina, int32_t pid) {
    return IdentidadePosse{usuario + "-" + maquina + "-" + std::to_string(pid), maquina, usuario, pid};
  }
  static std::string UltimoSinal() {
    platform::db::Connection c = platform::db::Connection::Open(Params());
    return platform::db::testing::PrimeiroValor(c, "SELECT CAST(UPPS_ULTIMO_SINAL AS VARCHAR(30)) FROM UPLINKER_POSSE_SERVICO "
                                               "WHERE UPPS_SERVICO = 'NFCE'")
        .AsText();
  }

  // The row's last signal as the holder's description writes it.
  static std::string UltimoSinalComoTexto() {
    platform::db::Connection c = platform::db::Connection::Open(Params());
    platform::db::Transaction t(c);
    platform::db::Statement s(t, "SELECT UPPS_ULTIMO_SINAL FROM UPLINKER_POSSE_SERVICO WHERE UPPS_SERVICO = 'NFCE'");
    s.Execute();
    std::string texto;
    if (s.Fetch()) texto = platform::FormatDateTime("dd/mm/yyyy hh:mm:ss", *s.GetDateTime(0));
    s.CloseCursor();
    t.Commit();
    return texto;
  }

  static std::unique_ptr<platform::testing::TempDir> pasta_;
  static std::unique_ptr<platform::testing::FirebirdServer> servidor_;
};

std::unique_ptr<platform::testing::TempDir> PosseFilaTest::pasta_;
std::unique_ptr<platform::testing::FirebirdServer> PosseFilaTest::servidor_;

TEST_F(PosseFilaTest, OneHolderAtATimeAndTheOthersAreToldWhoAndWhere) {
  PosseFila a(Params(), Quem("maria", "caixa-1", 101), kPosseNfce);
  PosseFila b(Params(), Quem("joao", "caixa-2", 202), kPosseNfce);
  ASSERT_EQ(a.Tomar(), PosseFila::Resultado::kTomada) << a.Erro();
  EXPECT_EQ(b.Tomar(), PosseFila::Resultado::kOcupada) << b.Erro();
  const DetentorFila quem = b.Detentor();
  EXPECT_EQ(quem.usuarioSo, "maria");
  EXPECT_EQ(quem.maquina, "caixa-1");
  EXPECT_EQ(quem.pid, 101);
  EXPECT_EQ(quem.desde.size(), 19u) << quem.desde;  // dd/mm/yyyy hh:mm:ss
  EXPECT_EQ(DescreverDetentor(quem).rfind("o usuário maria na máquina caixa-1 (processo 101), desde ", 0), 0u);
  // Its own again: kept, with its first "since".
  EXPECT_EQ(a.Tomar(), PosseFila::Resultado::kTomada);
  EXPECT_TRUE(a.Confirmar());
  EXPECT_FALSE(b.Confirmar());

  a.Liberar();
  EXPECT_EQ(b.Tomar(), PosseFila::Resultado::kTomada) << b.Erro();
  EXPECT_FALSE(a.Confirmar());
}

// The renewing holder keeps the queue past its bound: its last signal moves
// on the server's clock and every other start is still refused.
TEST_F(PosseFilaTest, ARenewingHolderKeepsTheQueuePastItsBound) {
  // A bound wide enough that a busy machine's late renewal still falls inside it.
  PosseFila a(Params(), Quem("maria", "caixa-1", 101), kPosseNfce, PrazoPosse{std::chrono::seconds(6)});
  ASSERT_EQ(a.Tomar(), PosseFila::Resultado::kTomada) << a.Erro();
  a.IniciarRenovacao({});
  const std::string primeiro = UltimoSinal();
  // Two renewals later (not a clock of ours: the row's own value), more than
  // the bound has passed since the take.
  std::string visto = primeiro;
  int renovacoes = 0;
  while (renovacoes < 5) {
    std::this_thread::sleep_for(100ms);
    const std::string agora = UltimoSinal();
    if (agora != visto) {
      ++renovacoes;
      visto = agora;
    }
  }
  PosseFila b(Params(), Quem("joao", "caixa-2", 202), kPosseNfce, PrazoPosse{std::chrono::seconds(6)});
  EXPECT_EQ(b.Tomar(), PosseFila::Resultado::kOcupada);
  EXPECT_TRUE(a.Confirmar());
  EXPECT_FALSE(a.Perdida());
}

// Staleness is judged by the holder's own bound, whatever the starter's: a
// start with a shorter bound waits as long as the holder promised to renew
// (it would otherwise take a live holder's queue between two renewals), and
// one with a longer bound waits no longer than the holder's. The sleeps only
// make sure a bound has passed; a busy machine makes them longer, never wrong.
TEST_F(PosseFilaTest, StalenessIsJudgedByTheHoldersOwnBound) {
  PosseFila longo(Params(), Quem("maria", "caixa-1", 101), kPosseNfce, PrazoPosse{std::chrono::seconds(60)});
  ASSERT_EQ(longo.Tomar(), PosseFila::Resultado::kTomada) << longo.Erro();
  std::this_thread::sleep_for(3500ms);
  PosseFila curto(Params(), Quem("joao", "caixa-2", 202), kPosseNfce, PrazoPosse{std::chrono::seconds(3)});
  EXPECT_EQ(curto.Tomar(), PosseFila::Resultado::kOcupada) << "a live holder's queue was taken by a shorter bound";
  EXPECT_TRUE(longo.Confirmar());
  longo.Liberar();

  PosseFila breve(Params(), Quem("maria", "caixa-1", 103), kPosseNfce, PrazoPosse{std::chrono::seconds(3)});
  ASSERT_EQ(breve.Tomar(), PosseFila::Resultado::kTomada) << breve.Erro();
  std::this_thread::sleep_for(3500ms);
  PosseFila paciente(Params(), Quem("joao", "caixa-2", 204), kPosseNfce, PrazoPosse{std::chrono::seconds(60)});
  EXPECT_EQ(paciente.Tomar(), PosseFila::Resultado::kTomada) << paciente.Erro();
  EXPECT_FALSE(breve.Confirmar());
}

class WorkerContado : public ServiceWorker {
 public:
  WorkerContado() : ServiceWorker("TWorkerContado", {}) {}
  ~WorkerContado() override { StopAndJoin(); }
  void RunOnePass() override { ++passes; }
  std::atomic<int> passes{0};

 protected:
  void AguardarTrabalho() override { (void)Esperar(10ms); }
};

// A holder that sends no signal (a stopped process) loses the queue once the
// bound passes; resumed, it learns so at its next confirmation, for good: its
// workers skip their passes and no request of it leaves.
TEST_F(PosseFilaTest, AHolderSilentPastTheBoundLosesTheQueueAndDoesNoMoreWork) {
  PosseFila parado(Params(), Quem("maria", "caixa-1", 101), kPosseNfce, PrazoPosse{std::chrono::seconds(3)});
  ASSERT_EQ(parado.Tomar(), PosseFila::Resultado::kTomada) << parado.Erro();
  PosseFila novo(Params(), Quem("joao", "caixa-2", 202), kPosseNfce, PrazoPosse{std::chrono::seconds(3)});
  // Refused while the holder is fresh; taken once its silence passes the bound.
  ASSERT_EQ(novo.Tomar(), PosseFila::Resultado::kOcupada);
  PosseFila::Resultado resultado = PosseFila::Resultado::kOcupada;
  for (int tentativa = 0; tentativa < 6000 && resultado != PosseFila::Resultado::kTomada; ++tentativa) {
    std::this_thread::sleep_for(50ms);
    resultado = novo.Tomar();
  }
  ASSERT_EQ(resultado, PosseFila::Resultado::kTomada) << novo.Erro();

  // Resumed: its confirmation is older than a third of the bound by now.
  EXPECT_FALSE(parado.Confirmar());
  EXPECT_TRUE(parado.Perdida());
  EXPECT_EQ(parado.Detentor().usuarioSo, "joao");
  EXPECT_FALSE(parado.Confirmar());
  // It does not take the queue back by renewing, nor by a new take.
  EXPECT_EQ(parado.Tomar(), PosseFila::Resultado::kOcupada);
  EXPECT_TRUE(novo.Confirmar());

  // Its worker asks before each pass and runs none.
  std::atomic<int> perguntas{0};
  {
    WorkerContado worker;
    worker.SetConfirmaPosse([&] {
      ++perguntas;
      return parado.Confirmar();
    });
    worker.Start();
    while (perguntas < 2) std::this_thread::sleep_for(10ms);
    worker.Terminate();
    EXPECT_EQ(worker.passes, 0);
  }
  // And nothing it would send leaves the machine.
  platform::testing::FakeServer peer;
  peer.SetDefaultReply({});
  platform::net::DefinirConfirmacaoAntesDoEnvio([&] { return parado.Confirmar(); });
  platform::net::HttpTransfer transfer;
  platform::net::HttpRequest pedido;
  pedido.method = "POST";
  pedido.url = peer.BaseUrl() + "/nfce";
  pedido.body = "<nota/>";
  pedido.timeoutMs = 60000;
  platform::net::HttpResponse resposta;
  transfer.Execute(pedido, resposta);
  EXPECT_EQ(resposta.failure, platform::net::HttpFailure::kNotSent) << resposta.error;
  EXPECT_FALSE(resposta.requestSent);
  // The new holder's requests go.
  platform::net::DefinirConfirmacaoAntesDoEnvio([&] { return novo.Confirmar(); });
  transfer.Execute(pedido, resposta);
  platform::net::DefinirConfirmacaoAntesDoEnvio({});
  EXPECT_EQ(resposta.failure, platform::net::HttpFailure::kNone) << resposta.error;
  ASSERT_EQ(peer.Requests().size(), 1u);
}

// A bound of days (a mistyped PrazoPosseFila, or a row an older version
// wrote) never blocks the queue past the maximum: the holder's own bound is
// capped, and a start judges a row's bound capped too. A start refused by a
// live holder is told since when it has been silent and when the queue frees.
TEST_F(PosseFilaTest, ABoundOfDaysIsCappedAndTheRefusedAreToldSinceWhenTheHolderIsSilent) {
  PosseFila semana(Params(), Quem("maria", "caixa-1", 101), kPosseNfce, PrazoPosse{std::chrono::hours(24 * 7)});
  EXPECT_EQ(semana.Prazo().validade, kPrazoPosseFilaMaximo);
  ASSERT_EQ(semana.Tomar(), PosseFila::Resultado::kTomada) << semana.Erro();
  EXPECT_TRUE(semana.Detentor().ultimoSinal.empty()) << "its own hold is no silence";

  PosseFila outro(Params(), Quem("joao", "caixa-2", 202), kPosseNfce);
  ASSERT_EQ(outro.Tomar(), PosseFila::Resultado::kOcupada);
  const DetentorFila quem = outro.Detentor();
  EXPECT_EQ(quem.ultimoSinal, UltimoSinalComoTexto());
  EXPECT_EQ(quem.prazoSegundos, kPrazoPosseFilaMaximo.count());
  EXPECT_NE(DescreverDetentor(quem).find(", sem sinal desde " + quem.ultimoSinal +
                                         " (a fila fica livre depois de 600 segundos sem sinal)"),
            std::string::npos)
      << DescreverDetentor(quem);

  // A dead holder whose row says seven days, silent for eleven minutes.
  {
    platform::db::Connection c = platform::db::Connection::Open(Params());
    platform::db::Transaction t(c);
    t.Execute("UPDATE UPLINKER_POSSE_SERVICO SET UPPS_PRAZO = 604800, "
              "UPPS_ULTIMO_SINAL = DATEADD(MINUTE, -11, CURRENT_TIMESTAMP) WHERE UPPS_SERVICO = 'NFCE'");
    t.Commit();
  }
  EXPECT_EQ(outro.Tomar(), PosseFila::Resultado::kTomada) << outro.Erro();

  // A last signal decades ahead, written by hand: no live holder stamps one,
  // so it keeps the queue from nobody.
  {
    platform::db::Connection c = platform::db::Connection::Open(Params());
    platform::db::Transaction t(c);
    t.Execute("UPDATE UPLINKER_POSSE_SERVICO SET UPPS_DETENTOR = 'plantado', UPPS_PRAZO = 60, "
              "UPPS_ULTIMO_SINAL = DATEADD(YEAR, 50, CURRENT_TIMESTAMP) WHERE UPPS_SERVICO = 'NFCE'");
    t.Commit();
  }
  EXPECT_EQ(semana.Tomar(), PosseFila::Resultado::kTomada) << semana.Erro();
}

// Each sender has a hold of its own: one user's uplinker runs SaibWeb while
// another's sends NFC-e, and never two the same sender. An older uplinker,
// which knows only the whole queue's row, runs every sender while it is live
// there: it holds them all until its bound passes.
TEST_F(PosseFilaTest, EachSenderIsHeldApartAndAnOlderUplinkersWholeQueueHoldsThemAll) {
  PosseFila saib(Params(), Quem("maria", "caixa-1", 101), kPosseSaib);
  PosseFila nfce(Params(), Quem("joao", "caixa-2", 202), kPosseNfce);
  ASSERT_EQ(saib.Tomar(), PosseFila::Resultado::kTomada) << saib.Erro();
  ASSERT_EQ(nfce.Tomar(), PosseFila::Resultado::kTomada) << "kept from NFC-e by another's SaibWeb: " << nfce.Erro();
  PosseFila outraNfce(Params(), Quem("ana", "caixa-3", 303), kPosseNfce);
  EXPECT_EQ(outraNfce.Tomar(), PosseFila::Resultado::kOcupada);
  EXPECT_EQ(outraNfce.Detentor().usuarioSo, "joao");
  EXPECT_EQ(outraNfce.Detentor().pid, 202);
  EXPECT_TRUE(saib.Confirmar());
  EXPECT_TRUE(nfce.Confirmar());
  nfce.Liberar();
  saib.Liberar();

  const auto filaInteira = [](const char* sinal) {
    platform::db::Connection c = platform::db::Connection::Open(Params());
    platform::db::Transaction t(c);
    t.Execute(std::string("UPDATE UPLINKER_POSSE_FILA SET UPPF_DETENTOR = 'versao-anterior', UPPF_MAQUINA = 'caixa-9', "
                          "UPPF_USUARIO_SO = 'pedro', UPPF_PID = 909, UPPF_DESDE = CURRENT_TIMESTAMP, UPPF_PRAZO = 60, "
                          "UPPF_ULTIMO_SINAL = ") + sinal);
    t.Commit();
  };
  filaInteira("CURRENT_TIMESTAMP");
  for (const char* servico : {kPosseNfce, kPosseSyncOmie, kPosseSaib, kPosseDashboard}) {
    PosseFila posse(Params(), Quem("ana", "caixa-3", 303), servico);
    EXPECT_EQ(posse.Tomar(), PosseFila::Resultado::kOcupada) << servico;
    EXPECT_EQ(posse.Detentor().usuarioSo, "pedro") << servico;
    EXPECT_EQ(posse.Detentor().pid, 909) << servico;
  }
  // Silent past its bound, it holds nothing.
  filaInteira("DATEADD(MINUTE, -2, CURRENT_TIMESTAMP)");
  PosseFila dashboard(Params(), Quem("ana", "caixa-3", 303), kPosseDashboard);
  EXPECT_EQ(dashboard.Tomar(), PosseFila::Resultado::kTomada) << dashboard.Erro();
}

// An older uplinker that takes the whole queue while this one holds a sender
// (it knows nothing of the senders' rows) runs every sender: the holder
// learns it at its next renewal, stops for good naming it, and frees its row
// for whoever comes once that one is gone.
TEST_F(PosseFilaTest, AnOlderUplinkerTakingTheWholeQueueEndsASendersHold) {
  PosseFila nfce(Params(), Quem("joao", "caixa-2", 202), kPosseNfce, PrazoPosse{std::chrono::seconds(3)});
  ASSERT_EQ(nfce.Tomar(), PosseFila::Resultado::kTomada) << nfce.Erro();
  {
    platform::db::Connection c = platform::db::Connection::Open(Params());
    platform::db::Transaction t(c);
    t.Execute("UPDATE UPLINKER_POSSE_FILA SET UPPF_DETENTOR = 'versao-anterior', UPPF_MAQUINA = 'caixa-9', "
              "UPPF_USUARIO_SO = 'pedro', UPPF_PID = 909, UPPF_DESDE = CURRENT_TIMESTAMP, UPPF_PRAZO = 60, "
              "UPPF_ULTIMO_SINAL = CURRENT_TIMESTAMP");
    t.Commit();
  }
  // A confirmation lasts a third of the bound: the next one renews, and learns.
  bool confirmada = true;
  for (int tentativa = 0; tentativa < 6000 && confirmada; ++tentativa) {
    std::this_thread::sleep_for(50ms);
    confirmada = nfce.Confirmar();
  }
  EXPECT_FALSE(confirmada);
  EXPECT_TRUE(nfce.Perdida());
  EXPECT_EQ(nfce.Detentor().usuarioSo, "pedro");
  EXPECT_EQ(nfce.Detentor().pid, 909);
  {
    platform::db::Connection c = platform::db::Connection::Open(Params());
    platform::db::Transaction t(c);
    t.Execute("UPDATE UPLINKER_POSSE_FILA SET UPPF_DETENTOR = NULL");
    t.Commit();
  }
  PosseFila depois(Params(), Quem("ana", "caixa-3", 303), kPosseNfce, PrazoPosse{std::chrono::seconds(3)});
  EXPECT_EQ(depois.Tomar(), PosseFila::Resultado::kTomada) << "the yielded row was left held";
  EXPECT_FALSE(nfce.Confirmar());
}

// A sender lost to another uplinker is taken back when its switch is turned
// on again once that one gave it up, and from then on it is renewed, and a
// later loss told, as before.
TEST_F(PosseFilaTest, ALostSenderIsTakenBackOnceItsNewHolderLeftAndIsRenewedAgain) {
  PosseFila nfce(Params(), Quem("maria", "caixa-1", 101), kPosseNfce, PrazoPosse{std::chrono::seconds(3)});
  ASSERT_EQ(nfce.Tomar(), PosseFila::Resultado::kTomada) << nfce.Erro();
  std::atomic<int> perdas{0};
  nfce.IniciarRenovacao([&perdas](const std::string&) { ++perdas; });
  // Another takes the row, as a start that found it silent past its bound does.
  const auto outroToma = [] {
    platform::db::Connection c = platform::db::Connection::Open(Params());
    platform::db::Transaction t(c);
    t.Execute("UPDATE UPLINKER_POSSE_SERVICO SET UPPS_DETENTOR = 'joao-caixa-2-202', UPPS_MAQUINA = 'caixa-2', "
              "UPPS_USUARIO_SO = 'joao', UPPS_PID = 202, UPPS_DESDE = CURRENT_TIMESTAMP, "
              "UPPS_ULTIMO_SINAL = CURRENT_TIMESTAMP, UPPS_PRAZO = 60 WHERE UPPS_SERVICO = 'NFCE'");
    t.Commit();
  };
  const auto esperarPerdas = [&perdas](int n) {
    for (int tentativa = 0; tentativa < 6000 && perdas < n; ++tentativa) std::this_thread::sleep_for(50ms);
    return perdas.load();
  };
  outroToma();
  ASSERT_EQ(esperarPerdas(1), 1);
  EXPECT_TRUE(nfce.Perdida());
  // Refused while the other holds it, naming it; still lost.
  EXPECT_EQ(nfce.Tomar(), PosseFila::Resultado::kOcupada);
  EXPECT_EQ(nfce.Detentor().usuarioSo, "joao");
  EXPECT_TRUE(nfce.Perdida());
  EXPECT_FALSE(nfce.Confirmar());
  {
    platform::db::Connection c = platform::db::Connection::Open(Params());
    platform::db::Transaction t(c);
    t.Execute("UPDATE UPLINKER_POSSE_SERVICO SET UPPS_DETENTOR = NULL WHERE UPPS_SERVICO = 'NFCE'");
    t.Commit();
  }
  ASSERT_EQ(nfce.Tomar(), PosseFila::Resultado::kTomada) << "a lost sender could never be taken back: " << nfce.Erro();
  EXPECT_FALSE(nfce.Perdida());
  EXPECT_TRUE(nfce.Tomada());
  EXPECT_TRUE(nfce.Confirmar());
  EXPECT_EQ(nfce.Detentor().usuarioSo, "maria");
  outroToma();
  EXPECT_EQ(esperarPerdas(2), 2) << "taken back, it was no longer renewed";
}

// A worker whose exchange leaves.
class WorkerQueEnvia : public transmitter::testing::WorkerDePassagemImediata {
 public:
  WorkerQueEnvia(std::string url, std::function<void()> antes)
      : WorkerDePassagemImediata("TWorkerQueEnvia", {}), url_(std::move(url)), antes_(std::move(antes)) {}
  ~WorkerQueEnvia() override { StopAndJoin(); }
  void RunOnePass() override {
    if (antes_) antes_();
    platform::net::HttpTransfer transfer;
    platform::net::HttpRequest pedido;
    pedido.method = "POST";
    pedido.url = url_;
    pedido.body = "<cupom/>";
    pedido.timeoutMs = 60000;
    platform::net::HttpResponse resposta;
    transfer.Execute(pedido, resposta);
    std::lock_guard<std::mutex> trava(mutex_);
    falha_ = resposta.failure;
    feito_ = true;
  }
  std::optional<platform::net::HttpFailure> Falha() {
    std::lock_guard<std::mutex> trava(mutex_);
    if (!feito_) return std::nullopt;
    return falha_;
  }

 private:
  std::string url_;
  std::function<void()> antes_;
  std::mutex mutex_;
  bool feito_ = false;
  platform::net::HttpFailure falha_ = platform::net::HttpFailure::kNone;
};

// A sender's exchanges ask for its own sender's hold, whatever the process
// holds besides: one that lost its sender between the pass's check and the
// exchange sends nothing, although the process still holds another sender.
TEST_F(PosseFilaTest, ASendersExchangeAsksForItsOwnHoldNotTheProcesss) {
  platform::testing::FakeServer peer;
  peer.SetDefaultReply({});
  platform::net::DefinirConfirmacaoAntesDoEnvio([] { return true; });
  std::atomic<bool> perdida{false};
  std::optional<platform::net::HttpFailure> falha;
  {
    WorkerQueEnvia worker(peer.BaseUrl() + "/cupom", [&] { perdida = true; });
    worker.SetConfirmaPosse([&] { return !perdida; });
    worker.Start();
    while (!(falha = worker.Falha())) std::this_thread::sleep_for(10ms);
    worker.Terminate();
  }
  platform::net::DefinirConfirmacaoAntesDoEnvio({});
  EXPECT_EQ(*falha, platform::net::HttpFailure::kNotSent);
  EXPECT_TRUE(peer.Requests().empty());
}

// A confirmation's age is counted on the time since boot, which goes on while
// the machine is suspended: the clock reads what the kernel's boot-time clock
// reads around it.
TEST(RelogioPosse, CountsTheTimeSinceBootAsTheKernelKeepsItThroughASuspension) {
  const auto lido = [](clockid_t relogio) {
    timespec t {};
    ::clock_gettime(relogio, &t);
    return std::chrono::nanoseconds(std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec));
  };
  const auto antes = lido(CLOCK_BOOTTIME);
  const auto agora = RelogioPosse::now().time_since_epoch();
  const auto depois = lido(CLOCK_BOOTTIME);
  EXPECT_LE(antes, agora);
  EXPECT_LE(agora, depois);
}

}  // namespace
}  // namespace transmitter
