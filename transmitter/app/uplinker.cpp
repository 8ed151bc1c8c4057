#include "transmitter/app/uplinker.h"

#include <QApplication>
#include <QScreen>
#include <cstdio>
#include <optional>
#include <thread>
#include <string_view>

#include "platform/desktop/installation_claim.h"
#include "shared/rest/mensagens_janela.h"
#include "transmitter/app/demo_folder.h"
#include "transmitter/core/ativacao_dashboard.h"
#include "transmitter/core/dm_zozerirorad.h"
#include "platform/core/runtime_folder.h"
#include "platform/desktop/termination_signals.h"
#include "transmitter/ui/excecao_aplicacao.h"
#include "transmitter/ui/fprincipal.h"

namespace transmitter {

LinhaComando LerLinhaComando(int argc, const char* const* argv, const std::filesystem::path& executavel) {
  LinhaComando linha;
  linha.pasta = executavel.parent_path();
  linha.comando.push_back(executavel.string());
  for (int i = 1; i < argc; ++i) {
    const std::string_view argumento = argv[i];
    if (argumento == "--demo" && i + 1 < argc) {
      linha.demo = true;
      linha.pasta = std::filesystem::absolute(argv[++i]);
      linha.comando.push_back("--demo");
      linha.comando.push_back(linha.pasta.string());
    } else if (argumento == "--resumo") {
      linha.resumo = true;
    } else if (argumento == "--enviar-nfce") {
      linha.passeNfce = true;
    } else {
      linha.argumentos.emplace_back(argumento);
    }
  }
  return linha;
}

bool InstanciaAberta(platform::SingleInstance& instancia) { return !instancia.Adquirir(); }

int RunUplinker(const LinhaComando& linha, ServicosDesktop& servicos) {
  // Released on every way out, exceptions included.
  platform::TSystemCritical critico(*servicos.keepAwake);
  critico.SetCritical(true);
  QApplication::setApplicationName(kTituloAplicacao);
  QApplication::setApplicationDisplayName(kTituloAplicacao);
  QApplication::setQuitOnLastWindowClosed(false);
  // The REST clients' retries made on this thread let the window answer.
  shared::rest::DefinirProcessadorDeMensagens(std::this_thread::get_id(),
                                              [] { QCoreApplication::processEvents(QEventLoop::AllEvents); });
  struct EsquecerProcessador {
    ~EsquecerProcessador() { shared::rest::DefinirProcessadorDeMensagens({}, {}); }
  } esquecerProcessador;
  // From here on the session's end or Ctrl+C ends the run in order, also
  // while a box waits for an answer nobody gives (the claim refused, the
  // database that did not open: that box runs inside the window's making).
  // A signal that came earlier, held since main() began, is delivered here.
  TDmZozerirorad* modulo = nullptr;
  TFPrincipal* pronta = nullptr;
  bool sinalAntes = false;
  platform::TerminationSignals sinais([&](int) {
    if (pronta != nullptr && modulo != nullptr) {
      Protegido(*modulo, [&] { pronta->EncerrarSemPerguntar(); });
    } else {
      // Leaves the box's loop; the window, once made, closes at once.
      sinalAntes = true;
      QCoreApplication::exit(0);
    }
  });
  // A second start ends at once: no window, nothing logged, the running one untouched.
  if (InstanciaAberta(*servicos.instancia)) return 0;
  // The per-user claim does not see another OS user's instance; with a shared
  // run-time folder both would work one queue and write the same counters.
  std::optional<platform::InstallationClaim> instalacao;
  if (platform::PastaExecucaoCompartilhada(linha.pasta)) {
    instalacao.emplace("TFPrincipal", kTituloAplicacao, platform::PastaExecucao(linha.pasta));
    if (!instalacao->Adquirir()) {
      // A start from the desktop menu has no terminal: a display gets the box too.
      const bool naoVerificada = !instalacao->Motivo().empty();
      const std::string texto = naoVerificada ? std::string(kInstanciaNaoVerificada) + instalacao->Motivo()
                                              : std::string(kSegundaInstanciaInstalacao);
      std::fprintf(stderr, "%s\n", texto.c_str());
      if (servicos.temTela) {
        (void)servicos.dialogs->Alerta(texto.substr(std::string_view("uplinker: ").size()),
                                 naoVerificada ? platform::kAlertaErro : platform::kAlertaAviso);
      }
      return naoVerificada ? kSaidaInstanciaNaoVerificada : 0;
    }
  }

  ConfigDmZozerirorad config;
  config.pastaPrograma = linha.pasta;
  config.nomeExecutavel = linha.comando.empty() ? "uplinker" : std::filesystem::path(linha.comando.front()).stem().string();
  config.argumentos = linha.argumentos;
  config.comandoPrograma = linha.comando;
  config.dialogs = servicos.dialogs;
  config.autostart = servicos.autostart;
  config.dashboardAtivo = AtivarDashboard;
  // The data module connects: the process's first database call, at which
  // the engine puts a handler of its own on these signals, one that shuts the
  // engine down (the connect then fails) and keeps the program running. Held
  // meanwhile, a signal waits for ours to be put back.
  std::optional<TDmZozerirorad> criado;
  {
    const platform::TerminationSignals::Suspensos suspensos(sinais);
    criado.emplace(std::move(config));
  }
  TDmZozerirorad& dm = *criado;
  // A box on a screen may have nobody before it: standard error hears it too.
  // Without a screen the dialogs themselves say every message there.
  if (!dm.Conectado() && servicos.temTela) {
    std::fprintf(stderr, "ATENÇÃO\n\n\nNão foi possível conectar no Varejon.\n\n%s",
                 dm.FalhaConexao().Texto().c_str());
  }
  modulo = &dm;

  ServicosPrincipal principal;
  principal.dialogs = servicos.dialogs;
  principal.tray = servicos.tray;
  principal.memoria = servicos.memoria;
  principal.navegador = servicos.navegador;
  if (servicos.fabricas) principal.fabricas = servicos.fabricas(dm);
  principal.aoEncerrar = servicos.aoEncerrar;
  TFPrincipal janela(dm, std::move(principal));
  // Never narrower than its contents: every switch shows its whole caption.
  janela.setMinimumSize(janela.minimumSize().expandedTo(janela.minimumSizeHint()));
  janela.resize(janela.minimumSize());
  if (const QScreen* tela = QGuiApplication::primaryScreen()) {
    janela.move(tela->availableGeometry().center() - janela.rect().center());
  }
  if (sinalAntes) {
    Protegido(dm, [&] { janela.EncerrarSemPerguntar(); });
    return dm.Conectado() ? 0 : kSaidaSemBanco;
  }
  pronta = &janela;
  struct Esquecer {
    TFPrincipal*& janela;
    TDmZozerirorad*& modulo;
    ~Esquecer() { janela = nullptr; modulo = nullptr; }
  } esquecer{pronta, modulo};
  janela.show();
  const int codigo = QApplication::exec();
  return dm.Conectado() ? codigo : kSaidaSemBanco;
}

}  // namespace transmitter
