#include "transmitter/app/uplinker.h"

#include <QApplication>
#include <QScreen>
#include <algorithm>
#include <array>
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

const char* NomeDoServico(Servico servico) {
  switch (servico) {
    case Servico::kNfce:
      return "Envio de NFC-e";
    case Servico::kSyncOmie:
      return "Sincronismo Omie";
    case Servico::kSaib:
      return "Envio SaibWeb";
    case Servico::kDashboard:
      return "Sincronismo Dashboard";
  }
  return "";
}

const char* PosseDoServico(Servico servico) {
  switch (servico) {
    case Servico::kNfce:
      return kPosseNfce;
    case Servico::kSyncOmie:
      return kPosseSyncOmie;
    case Servico::kSaib:
      return kPosseSaib;
    case Servico::kDashboard:
      return kPosseDashboard;
  }
  return "";
}

std::string TextoServicoOcupado(Servico servico, const DetentorFila& detentor) {
  return std::string(NomeDoServico(servico)) + ": " + kFilaOcupada + DescreverDetentor(detentor) + ".";
}

namespace {

constexpr Servico kServicos[] = {Servico::kNfce, Servico::kSyncOmie, Servico::kSaib, Servico::kDashboard};

// This process's hold of each sender, by the switch that runs it.
using PossesServicos = std::array<std::optional<PosseFila>, 4>;

PosseFila& PosseDe(PossesServicos& posses, Servico servico) { return *posses[static_cast<size_t>(servico)]; }

std::string TextoTomada(Servico servico, const PosseFila& posse) {
  return kFilaTomadaPor + DescreverDetentor(posse.Detentor()) + "; serviço: " + NomeDoServico(servico) + ".";
}

// What an exchange made off the senders' threads (the dashboard's probe, the
// windows) asks: this process holds a sender and every hold it still has is
// confirmed. A sender lost to another uplinker has stopped alone (its switch
// went off) and stays marked lost until taken again: it must not refuse the
// exchanges of the senders this process still runs. A sender's own
// exchanges ask for that sender's hold alone.
bool PossesConfirmadas(PossesServicos& posses) {
  bool alguma = false;
  for (std::optional<PosseFila>& posse : posses) {
    if (!posse->Tomada()) continue;
    if (!posse->Confirmar()) return false;
    alguma = true;
  }
  return alguma;
}

// Every worker the window starts asks its sender's hold before each pass
// and each exchange.
FabricaWorker ComPosse(FabricaWorker fabrica, PosseFila& posse) {
  if (!fabrica) return fabrica;
  return [fabrica = std::move(fabrica), &posse](const InicioWorker& inicio) {
    std::unique_ptr<ServiceWorker> worker = fabrica(inicio);
    if (worker) worker->SetConfirmaPosse([&posse] { return posse.Confirmar(); });
    return worker;
  };
}

// Which services this OS user's saved choices turn on at start.
std::array<bool, 4> ServicosSalvos(const TDmZozerirorad& dm) {
  try {
    return {dm.LerStart(kStartEnvioNfce), dm.LerStart(kStartSyncOmie), dm.LerStart(kStartSyncSaib),
            dm.LerStart(kStartSyncDashboard)};
  } catch (const std::exception&) {
    // Choices that cannot be read may hold any service: every sender is
    // taken, and the window says what is wrong with the file.
    return {true, true, true, true};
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

  // One uplinker runs each sender among every user and workstation of the
  // database: the holds of the senders this user switched on are taken
  // before any worker may start, and every worker and every outbound
  // exchange confirm their sender's.
  PossesServicos posses;
  struct SemConfirmacao {
    ~SemConfirmacao() { platform::net::DefinirConfirmacaoAntesDoEnvio({}); }
  } semConfirmacaoAoSair;
  if (dm.Conectado()) {
    const IdentidadePosse identidade = IdentidadeDesteProcesso();
    const PrazoPosse prazo = PrazoPosseDaInstalacao(linha.pasta);
    for (Servico servico : kServicos) {
      posses[static_cast<size_t>(servico)].emplace(dm.dbVarejon().Params(), identidade, PosseDoServico(servico),
                                                   prazo);
    }
    // The switches are this OS user's; the senders' holds the database's. A
    // start whose user turned no service on would hold them for nothing and
    // refuse the user who did: it leaves them free, and takes a sender's
    // when its service is turned on here. A sender another uplinker runs is
    // left to it; the start is refused only when that leaves nothing to run.
    const std::array<bool, 4> salvos = ServicosSalvos(dm);
    if (std::find(salvos.begin(), salvos.end(), true) == salvos.end()) {
      dm.GravarLog(kFilaNaoTomada);
    } else {
      std::vector<std::string> ocupados;
      bool alguma = false;
      for (Servico servico : kServicos) {
        if (!salvos[static_cast<size_t>(servico)]) continue;
        PosseFila& posse = PosseDe(posses, servico);
        switch (posse.Tomar()) {
          case PosseFila::Resultado::kTomada:
            alguma = true;
            dm.GravarLog(TextoTomada(servico, posse));
            break;
          case PosseFila::Resultado::kOcupada:
            ocupados.push_back(TextoServicoOcupado(servico, posse.Detentor()));
            break;
          case PosseFila::Resultado::kErro:
            return RecusarInicio(std::string(kFilaNaoVerificada) + posse.Erro(), kSaidaFilaNaoVerificada, dm,
                                 servicos);
        }
      }
      std::string ocupadosTexto;
      for (const std::string& ocupado : ocupados) ocupadosTexto += (ocupadosTexto.empty() ? "" : "\n") + ocupado;
      if (!alguma) return RecusarInicio(ocupadosTexto, kSaidaFilaOcupada, dm, servicos);
      // The window, turning the saved switches on, is refused these again
      // and says so in the log, on its banner and in a box.
      for (const std::string& ocupado : ocupados) std::fprintf(stderr, "uplinker: %s\n", ocupado.c_str());
    }
    platform::net::DefinirConfirmacaoAntesDoEnvio([&posses] { return PossesConfirmadas(posses); });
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
  if (dm.Conectado()) {
    const auto comPosse = [&posses](FabricaWorker& fabrica, Servico servico) {
      fabrica = ComPosse(std::move(fabrica), PosseDe(posses, servico));
    };
    // The Omie NFC-e sender runs with the NFC-e switch, on its sender's hold.
    comPosse(principal.fabricas.nfce, Servico::kNfce);
    comPosse(principal.fabricas.omieNfce, Servico::kNfce);
    comPosse(principal.fabricas.syncOmie, Servico::kSyncOmie);
    comPosse(principal.fabricas.saib, Servico::kSaib);
    comPosse(principal.fabricas.dashboard, Servico::kDashboard);
  }
  principal.aoEncerrar = servicos.aoEncerrar;
  if (dm.Conectado()) {
    principal.tomarFila = [&posses, &dm](Servico servico) -> std::string {
      PosseFila& posse = PosseDe(posses, servico);
      if (posse.Tomada()) return {};
      switch (posse.Tomar()) {
        case PosseFila::Resultado::kTomada:
          dm.GravarLog(TextoTomada(servico, posse));
          return {};
        case PosseFila::Resultado::kOcupada:
          return TextoServicoOcupado(servico, posse.Detentor());
        case PosseFila::Resultado::kErro:
          return std::string(NomeDoServico(servico)) +
                 ": não foi possível verificar no banco de dados quem trabalha a fila de transmissão; o serviço não "
                 "foi ligado: " + posse.Erro();
      }
      return {};
    };
    principal.liberarFila = [&posses, &dm](Servico servico) {
      PosseFila& posse = PosseDe(posses, servico);
      if (!posse.Tomada()) return;
      posse.Liberar();
      if (!posse.Tomada()) dm.GravarLog(std::string(kFilaLiberada) + NomeDoServico(servico) + ".");
    };
    principal.filaTomada = [&posses](Servico servico) { return PosseDe(posses, servico).Tomada(); };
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
  if (dm.Conectado()) {
    // Lost (this process was stopped or cut off past the bound and another
    // took a sender, or an older uplinker took the whole queue): that
    // sender's workers already do nothing. Its switch goes off saying who
    // holds it now, and the senders this process still holds run on: a
    // user's SaibWeb must not stop because another user took NFC-e. Holding
    // nothing more, the window closes with its own exit code.
    const platform::UiPoster naJanela = platform::QtUiPoster(&janela);
    for (Servico servico : kServicos) {
      PosseDe(posses, servico).IniciarRenovacao([naJanela, servico, &dm, &janela, &posses,
                                                 &posseperdida](const std::string& quem) {
        naJanela([servico, &dm, &janela, &posses, &posseperdida, quem] {
          PosseFila& posse = PosseDe(posses, servico);
          // Closing already, or taken back since (the switch turned on anew).
          if (posseperdida || !posse.Perdida()) return;
          const std::string texto = std::string(NomeDoServico(servico)) + ": " +
                                    (posse.PerdidaParaVersaoAnterior() ? kFilaCedidaVersaoAnterior : kFilaPerdida) +
                                    quem + ".";
          std::fprintf(stderr, "uplinker: %s\n", texto.c_str());
          bool outraTomada = false;
          for (Servico outro : kServicos) outraTomada = outraTomada || PosseDe(posses, outro).Tomada();
          if (outraTomada) {
            Protegido(dm, [&] { janela.Orquestrador().FilaPerdida(servico, texto); });
            return;
          }
          posseperdida = true;
          dm.GravarLog(texto);
          Protegido(dm, [&] { janela.EncerrarSemPerguntar(); });
        });
      });
    }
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
