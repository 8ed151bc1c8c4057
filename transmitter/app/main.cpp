// uplinker: the tray program that transmits what the shop records. Connects
// to the shop database named in "varejon.ini" beside the program (or, with
// --demo DIR, in a demo installation it prepares there) and shows its main
// window; with --resumo, or without a screen to show it on, it prints what
// the database holds and ends instead.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "nfe_component/security/pin_token.h"
#include "platform/core/log_writer.h"
#include "platform/core/paths.h"
#include "platform/core/runtime_folder.h"
#include "platform/db/connection.h"
#include "platform/db/connection_failure.h"
#include "platform/db/engine_root.h"
#include "platform/db/root_alheio.h"
#include "platform/desktop/autostart.h"
#include "platform/desktop/keep_awake.h"
#include "platform/desktop/memory_trim.h"
#include "platform/desktop/session_folder.h"
#include "platform/net/http_transfer.h"
#include "platform/desktop/termination_signals.h"
#include "platform/desktop/url_opener.h"
#include "platform/ui/display.h"
#include "platform/ui/qt_dialogs.h"
#include "platform/ui/qt_tray_icon.h"
#include "platform/ui/traducao_qt.h"
#include "shared/funcoes/funcoes.h"
#include "transmitter/app/demo_folder.h"
#include "transmitter/app/fabricas_rest.h"
#include "transmitter/app/resumo_banco.h"
#include "transmitter/app/fabricas_workers.h"
#include "transmitter/app/uplinker.h"
#include "transmitter/core/dm_zozerirorad.h"
#include "transmitter/ui/fprincipal.h"
#include "transmitter/workers/nfce/envia_nfce.h"
#include "transmitter/workers/posse_fila.h"
#include "transmitter/workers/regras_fila.h"

namespace {

// Prints the account of the database and ends: the run without a screen.
int Resumo(const transmitter::LinhaComando& linha,
           const std::set<std::pair<int64_t, int32_t>>& autorizadasGuardadas = {}) {
  platform::ReleaseTerminationSignals();
  const platform::LogWriter log(platform::ArquivoDeExecucao(linha.pasta, "log_zozerirorad.txt"));
  (void)log.Write("#iniciando#");
  platform::db::Connection conexao;
  platform::db::FalhaConexao falha;
  if (!platform::db::ConectarOuExplicar(linha.pasta, conexao, falha)) {
    (void)log.Write("#dberror:" + falha.mensagemMotor + "#");
    std::fprintf(stderr, "ATENÇÃO\n\n\nNão foi possível conectar no Varejon.\n\n%s", falha.Texto().c_str());
    return transmitter::kSaidaSemBanco;
  }
  std::string erro;
  (void)log.Write("#dbok#");
  shared::TFuncoes funcoes;
  funcoes.SetConexao(&conexao);
  std::string resumo;
  if (!transmitter::ResumoBanco(funcoes, resumo, erro, autorizadasGuardadas)) {
    std::fprintf(stderr, "%s\n", erro.c_str());
    return 1;
  }
  std::printf("Zozerirorad Varejon - %s\n%s", conexao.Params().database.c_str(), resumo.c_str());
  (void)log.Write("#finalizando#");
  return 0;
}

// The demo without a display: the NFC-e worker's pass run once, as its
// thread runs it behind the window, then the account of the database.
int PasseNfceDemo(const transmitter::LinhaComando& linha) {
  platform::ReleaseTerminationSignals();
  platform::db::Connection conexao;
  platform::db::FalhaConexao falha;
  if (!platform::db::ConectarOuExplicar(linha.pasta, conexao, falha)) {
    std::fprintf(stderr, "ATENÇÃO\n\n\nNão foi possível conectar no Varejon.\n\n%s", falha.Texto().c_str());
    return transmitter::kSaidaSemBanco;
  }
  // The pass sends NFC-e: only while no other uplinker does.
  transmitter::PosseFila posse(conexao.Params(), transmitter::IdentidadeDesteProcesso(), transmitter::kPosseNfce,
                               transmitter::PrazoPosseDaInstalacao(linha.pasta));
  switch (posse.Tomar()) {
    case transmitter::PosseFila::Resultado::kTomada:
      break;
    case transmitter::PosseFila::Resultado::kOcupada:
      std::fprintf(stderr, "uplinker: %s\n",
                   transmitter::TextoServicoOcupado(transmitter::Servico::kNfce, posse.Detentor()).c_str());
      return transmitter::kSaidaFilaOcupada;
    case transmitter::PosseFila::Resultado::kErro:
      std::fprintf(stderr, "uplinker: %s%s\n", transmitter::kFilaNaoVerificada, posse.Erro().c_str());
      return transmitter::kSaidaFilaNaoVerificada;
  }
  platform::net::DefinirConfirmacaoAntesDoEnvio([&posse] { return posse.Confirmar(); });
  struct SemConfirmacao {
    ~SemConfirmacao() { platform::net::DefinirConfirmacaoAntesDoEnvio({}); }
  } semConfirmacaoAoSair;
  // A token's PIN the settings do not give is asked on the terminal.
  nfe::PerguntarPinNoTerminal();
  std::vector<transmitter::TEnviaNFCE::AutorizacaoNaoGravada> naoGravadas;
  {
    transmitter::TEnviaNFCE worker(conexao.Params(), platform::UiPoster{}, nullptr);
    const std::filesystem::path execucao = platform::PastaExecucao(linha.pasta);
    worker.SetPastaPrograma(linha.pasta);
    worker.SetPastaExecucao(execucao);
    worker.SetArquivoLog(execucao / "log_nfce_zozerirorad.txt");
    worker.SetArquivoContadores(execucao / "status_zozerirorad.txt");
    worker.SetArquivoRegrasFila(transmitter::ArquivoRegrasFila(execucao / platform::ExecutavelAtual().stem()));
    worker.RunOnePass();
    naoGravadas = worker.AutorizacoesNaoGravadas();
  }
  conexao.Close();
  // The database still holds such a note as signed: the account names it
  // apart, and standard error says it is authorised and kept, so the pass is
  // not taken for a clean one.
  std::set<std::pair<int64_t, int32_t>> guardadas;
  for (const auto& n : naoGravadas) guardadas.insert({n.empresa, n.id});
  const int saida = Resumo(linha, guardadas);
  for (const auto& n : naoGravadas) std::fprintf(stderr, "uplinker: %s\n", n.texto.c_str());
  return saida;
}

int Janela(int argc, char** argv, const transmitter::LinhaComando& linha) {
  platform::PrepararPastaDeSessao("uplinker");
  QApplication app(argc, argv);
  (void)platform::ui::TraduzirQtParaPortugues(app);
  // Not in the shell log: a second instance, which must leave no trace there,
  // asks for keep-awake too before it learns that it is the second.
  platform::DbusKeepAwake keepAwake([](const std::string& texto) { std::fprintf(stderr, "uplinker: %s\n", texto.c_str()); });
  platform::XdgAutostart autostart(transmitter::kNomeAutostart);
  platform::MallocTrimmer memoria;
  platform::XdgUrlOpener navegador;
  platform::QtTrayIcon tray;
  platform::QtDialogs dialogs;
  // On the offscreen platforms nobody could answer a box: the messages go to
  // standard error and nothing waits.
  platform::UnattendedDialogs semTela;
  const bool temTela = QGuiApplication::platformName() != QStringLiteral("offscreen") &&
                       QGuiApplication::platformName() != QStringLiteral("minimal");
  if (temTela) {
    // A token's PIN the settings do not give is asked in a window, once; the
    // NFC-e worker asks from its thread and waits for the answer.
    nfe::DefinirPerguntaPinToken([&dialogs](const nfe::PedidoPinToken& pedido) {
      return dialogs.PerguntaSenha(nfe::kTituloPedidoPin, nfe::TextoPedidoPin(pedido));
    });
  } else {
    nfe::PerguntarPinNoTerminal();
  }
  struct SemPergunta {
    ~SemPergunta() { nfe::DefinirPerguntaPinToken({}); }
  } semPerguntaAoSair;

  transmitter::ServicosDesktop servicos;
  servicos.keepAwake = &keepAwake;
  servicos.autostart = &autostart;
  servicos.memoria = &memoria;
  servicos.navegador = &navegador;
  servicos.tray = &tray;
  servicos.dialogs = temTela ? static_cast<platform::Dialogs*>(&dialogs) : &semTela;
  servicos.temTela = temTela;
  servicos.aoEncerrar = [&dialogs] { dialogs.Shutdown(); };
  // Each worker joins here as it is built: servicos.fabricas returns, for the
  // data module, the factories of TEnviaNFCE, TEnviaOMIE, TSyncOmie,
  // TEnviaSAIB and TEnviaAPP (all five are built now).
  servicos.fabricas = [&memoria](transmitter::TDmZozerirorad& dm) {
    transmitter::FabricasWorkers fabricas = transmitter::FabricasDoModulo(dm);
    transmitter::AdicionarFabricasRest(fabricas, dm, [&memoria] { memoria.LiberarMemoria(); });
    return fabricas;
  };
  return transmitter::RunUplinker(linha, servicos);
}

}  // namespace

int main(int argc, char** argv) {
  // The session's end or Ctrl+C ends the window's run in order at any moment
  // of its start-up: until its handler is in place (after the database
  // engine, which takes these signals at its first call, has loaded) they
  // wait. The runs without the window let them through again.
  platform::HoldTerminationSignals();
  // Logs, kept authorisations and the NF-e component's files: this user's alone.
  platform::CriarSoParaOUsuario();
  // Before anything reaches the database or starts a thread: the engine mode
  // that lets frontdesk and the other programs open the database with us.
  (void)platform::db::UsarRaizDoMotor(platform::ExecutavelAtual().parent_path());
  try {
    const transmitter::LinhaComando linha =
        transmitter::LerLinhaComando(argc, argv, platform::ExecutavelAtual());
    if (linha.passeNfce && !linha.demo) {
      // A shop's transmitter sends from its window only; the single pass is the demo's.
      std::fprintf(stderr, "uplinker: --enviar-nfce só vale com --demo PASTA (instalação de demonstração).\n");
      return 2;
    }
    if (const std::string recusa = platform::db::MotivoRootNaoRoda("uplinker", linha.pasta); !recusa.empty()) {
      std::fprintf(stderr, "%s\n", recusa.c_str());
      return 1;
    }
    if (linha.demo) transmitter::PrepararPastaDemo(linha.pasta);
    if (linha.passeNfce) return PasseNfceDemo(linha);
    if (linha.resumo) return Resumo(linha);
    if (!platform::HaTela()) {
      std::fprintf(stderr, "uplinker: sem tela disponível (DISPLAY, WAYLAND_DISPLAY ou QT_QPA_PLATFORM); "
                           "mostrando o resumo do banco.\n");
      return Resumo(linha);
    }
    return Janela(argc, argv, linha);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "uplinker: %s\n", e.what());
    return 1;
  }
}
