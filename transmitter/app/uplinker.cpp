#include "transmitter/app/uplinker.h"

#include <QApplication>
#include <QScreen>
#include <cstdio>
#include <optional>
#include <thread>
#include <string_view>

#include "platform/core/ini_file.h"
#include "platform/net/http_transfer.h"
#include "platform/ui/qt_dialogs.h"
#include "shared/omie/ports.h"
#include "transmitter/workers/posse_fila.h"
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

PrazoPosse PrazoPosseDaInstalacao(const std::filesystem::path& pasta) {
  PrazoPosse prazo;
  try {
    const std::filesystem::path ini = platform::ArquivoVarejonIni(pasta);
    const int segundos = platform::IniFile::Load(ini, platform::IniEncoding::kWin1252)
                             .ReadInteger(platform::kSecaoInstalacao, kChavePrazoPosseFila, 60);
    prazo.validade = std::chrono::seconds(std::max(3, segundos));
  } catch (const std::exception&) {
    // An unreadable ini was said when the database was opened from it.
  }
  return prazo;
}

namespace {

// Every worker the window starts asks the lease before each pass.
FabricaWorker ComPosse(FabricaWorker fabrica, PosseFila& posse) {
  if (!fabrica) return fabrica;
  return [fabrica = std::move(fabrica), &posse](const InicioWorker& inicio) {
    std::unique_ptr<ServiceWorker> worker = fabrica(inicio);
    if (worker) worker->SetConfirmaPosse([&posse] { return posse.Confirmar(); });
    return worker;
  };
}

// Whether this OS user's saved choices turn any service on at start.
bool AlgumServicoSalvo(const TDmZozerirorad& dm) {
  try {
    for (std::string_view chave : {kStartEnvioNfce, kStartSyncOmie, kStartSyncSaib, kStartSyncDashboard}) {
      if (dm.LerStart(chave)) return true;
    }
    return false;
  } catch (const std::exception&) {
    // Choices that cannot be read may hold any service: the queue is taken
    // as it always was, and the window says what is wrong with the file.
    return true;
  }
}

// A refused or unchecked start: standard error, the log and, with a screen, a box.
int RecusarInicio(const std::string& texto, int codigo, const TDmZozerirorad& dm, ServicosDesktop& servicos) {
  std::fprintf(stderr, "uplinker: %s\n", texto.c_str());
  dm.GravarLog(texto);
  if (servicos.temTela) (void)servicos.dialogs->Alerta(texto, platform::kAlertaAviso);
  return codigo;
}

}  // namespace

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
  // The Omie ports' declarations are read once here, before any worker may
  // call a port.
  (void)shared::omie::AllPorts();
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

  // One uplinker works the queue among every user and workstation of the
  // database: the lease is taken before any worker may start, and every
  // worker and every outbound exchange confirm it before they act.
  std::optional<PosseFila> posse;
  struct SemConfirmacao {
    ~SemConfirmacao() { platform::net::DefinirConfirmacaoAntesDoEnvio({}); }
  } semConfirmacaoAoSair;
  if (dm.Conectado()) {
    posse.emplace(dm.dbVarejon().Params(), IdentidadeDesteProcesso(), PrazoPosseDaInstalacao(linha.pasta));
    // The switches are this OS user's; the queue is the database's. A start
    // whose user turned no service on would hold the queue for nothing and
    // refuse the user who did: it leaves the queue free, and takes it when a
    // service is turned on here.
    if (AlgumServicoSalvo(dm)) {
      switch (posse->Tomar()) {
        case PosseFila::Resultado::kTomada:
          break;
        case PosseFila::Resultado::kOcupada:
          return RecusarInicio(std::string(kFilaOcupada) + DescreverDetentor(posse->Detentor()) + ".",
                               kSaidaFilaOcupada, dm, servicos);
        case PosseFila::Resultado::kErro:
          return RecusarInicio(std::string(kFilaNaoVerificada) + posse->Erro(), kSaidaFilaNaoVerificada, dm, servicos);
      }
      dm.GravarLog(kFilaTomadaPor + DescreverDetentor(posse->Detentor()) + ".");
    } else {
      dm.GravarLog(kFilaNaoTomada);
    }
    platform::net::DefinirConfirmacaoAntesDoEnvio([&posse] { return posse->Confirmar(); });
  }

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
  if (posse) {
    for (FabricaWorker* fabrica : {&principal.fabricas.nfce, &principal.fabricas.omieNfce, &principal.fabricas.syncOmie,
                                   &principal.fabricas.saib, &principal.fabricas.dashboard}) {
      *fabrica = ComPosse(std::move(*fabrica), *posse);
    }
  }
  principal.aoEncerrar = servicos.aoEncerrar;
  if (posse) {
    principal.tomarFila = [&posse, &dm]() -> std::string {
      if (posse->Tomada()) return {};
      switch (posse->Tomar()) {
        case PosseFila::Resultado::kTomada:
          dm.GravarLog(kFilaTomadaPor + DescreverDetentor(posse->Detentor()) + ".");
          return {};
        case PosseFila::Resultado::kOcupada:
          return std::string(kFilaOcupada) + DescreverDetentor(posse->Detentor()) + ".";
        case PosseFila::Resultado::kErro:
          return "não foi possível verificar no banco de dados quem trabalha a fila de transmissão; o serviço não foi "
                 "ligado: " + posse->Erro();
      }
      return {};
    };
    principal.liberarFila = [&posse, &dm] {
      if (!posse->Tomada()) return;
      posse->Liberar();
      if (!posse->Tomada()) dm.GravarLog(kFilaLiberada);
    };
    principal.filaTomada = [&posse] { return posse->Tomada(); };
  }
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
  bool posseperdida = false;
  if (posse) {
    // Lost (this process was stopped or cut off past the bound and another
    // took the queue): the workers already do nothing; the window says who
    // holds the queue now and closes, with its own exit code.
    const platform::UiPoster naJanela = platform::QtUiPoster(&janela);
    posse->IniciarRenovacao([naJanela, &dm, &janela, &posseperdida, &servicos](const std::string& quem) {
      naJanela([&dm, &janela, &posseperdida, &servicos, quem] {
        posseperdida = true;
        const std::string texto = std::string(kFilaPerdida) + quem + ".";
        std::fprintf(stderr, "uplinker: %s\n", texto.c_str());
        dm.GravarLog(texto);
        Protegido(dm, [&] { janela.EncerrarSemPerguntar(); });
      });
    });
  }
  struct Esquecer {
    TFPrincipal*& janela;
    TDmZozerirorad*& modulo;
    ~Esquecer() { janela = nullptr; modulo = nullptr; }
  } esquecer{pronta, modulo};
  janela.show();
  const int codigo = QApplication::exec();
  if (posseperdida) return kSaidaFilaPerdida;
  return dm.Conectado() ? codigo : kSaidaSemBanco;
}

}  // namespace transmitter
