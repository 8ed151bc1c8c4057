// frontdesk: the stand-in host menu program. Connects to the shop database
// named in "varejon.ini" in the installation folder (VAREJONDIR, else the
// program's folder), lists the active menu entries and opens the chosen
// package from "bpl/" there. Arguments: [company id [user id]].
// Test and measuring switch: --percorrer-menu [N] [--fotos DIR] opens every
// menu entry in turn (N rounds, 1 by default), closes each form once shown,
// prints a line per opening and the time to the window on standard output
// and ends; no box waits for an answer. Exit code 0 when every form showed
// with no error box.
// Test switch: --roteiro FILE [--fotos DIR] runs the script of steps in FILE
// through the windows (see roteiro.h), as a user would, with the program's
// own boxes and questions; it prints each step and ends with 0 when all
// passed, 1 naming the first that failed (a picture of the screen in DIR),
// 2 when the script cannot be read.
// Switch for a workstation without a printer: --danfe-pdf DIR sends the
// DANFE printouts of the NF-e module to DIR as "<key>-nfe.pdf" files.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cctype>
#include <memory>
#include <vector>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "packages/common/frontdesk/percurso_menu.h"
#include "packages/common/frontdesk/roteiro.h"
#include "packages/common/frontdesk/roteiro_executor.h"
#include "packages/common/frontdesk/servicos_frontdesk.h"
#include "packages/common/funcoes.h"
#include "packages/common/ui/encerramento_programa.h"
#include "packages/common/ui/frontdesk_window.h"
#include "packages/common/ui/host_objects.h"
#include "packages/common/ui/qt_prompts.h"
#include "platform/core/log_writer.h"
#include "platform/core/paths.h"
#include "platform/core/prompts.h"
#include "platform/core/registry.h"
#include "platform/core/runtime_folder.h"
#include "platform/db/connection.h"
#include "platform/db/connection_failure.h"
#include "platform/db/engine_root.h"
#include "platform/desktop/session_folder.h"
#include "platform/db/root_alheio.h"
#include "platform/desktop/termination_signals.h"
#include "platform/ui/display.h"
#include "platform/ui/qt_dialogs.h"
#include "platform/ui/traducao_qt.h"
#include "shared/rest/mensagens_janela.h"

namespace {

// Exit code of a run that could not open its database.
constexpr int kSaidaSemBanco = 2;

// Says why the database did not open: on standard error always, in a box
// when there is a screen to show it on.
int SemBanco(int argc, char** argv, const platform::db::FalhaConexao& falha) {
  const std::string titulo = "Não foi possível conectar no Varejon.";
  std::fprintf(stderr, "%s\n\n%s", titulo.c_str(), falha.Texto().c_str());
  if (platform::HaTela()) {
    QApplication app(argc, argv);
    (void)platform::ui::TraduzirQtParaPortugues(app);
    // On the offscreen platforms no one could close the box.
    const QString plataforma = QGuiApplication::platformName();
    if (plataforma != "offscreen" && plataforma != "minimal") {
      platform::QtDialogs dialogs;
      (void)dialogs.Alerta(titulo + "\r\r" + falha.Texto('\r'), platform::kAlertaErro);
    }
  }
  return kSaidaSemBanco;
}

struct Argumentos {
  int32_t empresa = 1;
  int32_t usuario = 1;
  int voltas = 0;  // --percorrer-menu
  std::filesystem::path fotos;
  std::filesystem::path roteiro;  // --roteiro
  std::filesystem::path danfePdf;  // --danfe-pdf
};

Argumentos LerArgumentos(int argc, char** argv) {
  Argumentos args;
  std::vector<std::string> posicionais;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--percorrer-menu") {
      args.voltas = 1;
      if (i + 1 < argc && std::isdigit(static_cast<unsigned char>(argv[i + 1][0]))) args.voltas = std::atoi(argv[++i]);
    } else if (arg == "--roteiro" && i + 1 < argc) {
      args.roteiro = argv[++i];
    } else if (arg == "--danfe-pdf" && i + 1 < argc) {
      args.danfePdf = argv[++i];
    } else if (arg == "--fotos" && i + 1 < argc) {
      args.fotos = argv[++i];
    } else {
      posicionais.push_back(arg);
    }
  }
  if (!posicionais.empty()) args.empresa = std::stoi(posicionais[0]);
  if (posicionais.size() > 1) args.usuario = std::stoi(posicionais[1]);
  return args;
}

int Run(int argc, char** argv) {
  QElapsedTimer inicio;
  inicio.start();
  const std::filesystem::path pasta = platform::GetInstallDIR();
  const platform::LogWriter log(platform::ArquivoDeExecucao(pasta, "log_frontdesk.txt"));

  platform::db::Connection conexao;
  platform::db::FalhaConexao falha;
  if (!platform::db::ConectarOuExplicar(pasta, conexao, falha)) {
    (void)log.Write("Não foi possível conectar no Varejon. " + falha.mensagemMotor);
    return SemBanco(argc, argv, falha);
  }
  if (!platform::HaTela()) {
    std::fprintf(stderr, "frontdesk: sem tela disponível (DISPLAY, WAYLAND_DISPLAY ou QT_QPA_PLATFORM).\n");
    return 1;
  }

  const Argumentos args = LerArgumentos(argc, argv);
  std::vector<packages::frontdesk::PassoRoteiro> passos;
  if (!args.roteiro.empty()) {
    std::ifstream arquivo(args.roteiro, std::ios::binary);
    std::stringstream conteudo;
    conteudo << arquivo.rdbuf();
    std::string erro;
    if (!arquivo || !packages::frontdesk::LerRoteiro(conteudo.str(), passos, erro)) {
      std::fprintf(stderr, "frontdesk: roteiro %s: %s\n", args.roteiro.c_str(),
                   arquivo ? erro.c_str() : "não foi possível ler o arquivo");
      return 2;
    }
  }
  QApplication app(argc, argv);
  // The SaibWeb client's retries on this thread let the windows answer.
  shared::rest::DefinirProcessadorDeMensagens(std::this_thread::get_id(),
                                              [] { QCoreApplication::processEvents(QEventLoop::AllEvents); });
  struct EsquecerProcessador {
    ~EsquecerProcessador() { shared::rest::DefinirProcessadorDeMensagens({}, {}); }
  } esquecerProcessador;
  (void)platform::ui::TraduzirQtParaPortugues(app);
  // The walk answers every box and question by itself, recording them.
  std::unique_ptr<platform::Dialogs> dialogs;
  platform::ScriptedDialogs* gravados = nullptr;
  platform::QtDialogs* naTela = nullptr;
  if (args.voltas > 0) {
    auto scripted = std::make_unique<platform::ScriptedDialogs>();
    gravados = scripted.get();
    dialogs = std::move(scripted);
  } else {
    auto qt = std::make_unique<platform::QtDialogs>();
    naTela = qt.get();
    dialogs = std::move(qt);
  }
  packages::TFuncoes funcoes(dialogs.get(), &log);
  funcoes.SetConexao(&conexao);
  funcoes.SetEmp_ID(args.empresa);
  funcoes.SetUsr_ID(args.usuario);
  // The running product selects the menu entries (MENU_PROD); all when unset.
  if (const char* produto = std::getenv("VAREJON_PRODUTO")) funcoes.SetIdProdutoVarejon(std::atoi(produto));
  funcoes.TrabalhaCaixaEmpresarial();

  packages::ui::QtPrompts prompts;
  platform::ScriptedPrompts semResposta;
  funcoes.SetPerguntas(args.voltas > 0 ? static_cast<platform::Prompts*>(&semResposta) : &prompts);
  // The registry of this user and machine, beside the user's settings.
  const char* home = std::getenv("HOME");
  platform::Registry registro(std::filesystem::path(home != nullptr ? home : pasta.string()) / ".varejon" / "registro");
  funcoes.SetRegistro(&registro);
  const auto registraLog = [&log](const std::string& texto) { (void)log.Write(texto); };
  // The Omie and SaibWeb clients the cash packages find on the main form;
  // they outlive the window and every package it opens.
  packages::frontdesk::ServicosFrontdesk servicos(funcoes, pasta, registraLog);
  packages::ui::FrontdeskWindow janela(funcoes, pasta, registraLog);
  // The wait box's backdrop dims this window, never the whole screen.
  if (naTela != nullptr) naTela->SetMainWindow(&janela);
  servicos.Publica(&janela);
  if (!args.danfePdf.empty()) {
    std::filesystem::create_directories(args.danfePdf);
    (new packages::ui::HostSlot(packages::ui::kPastaDanfePdf, &janela))
        ->SetValor(std::filesystem::absolute(args.danfePdf).string() + "/");
  }
  // After the connect: the database engine puts handlers of its own on these
  // signals. A session ending (or Ctrl+C) leaves every event loop, a modal
  // form's included, so the form is freed and its package unloaded in order;
  // no question is asked of a user who is not there.
  platform::TerminationSignals sinais([&log](int sinal) {
    (void)log.Write("frontdesk encerrado pelo sinal " + std::to_string(sinal));
    packages::ui::EncerraPrograma(0);
  });
  janela.show();
  (void)log.Write("frontdesk aberto: empresa " + std::to_string(args.empresa) + ", usuário " +
                  std::to_string(args.usuario));
  std::unique_ptr<packages::frontdesk::ExecutorRoteiro> executor;
  if (!args.roteiro.empty()) {
    executor = std::make_unique<packages::frontdesk::ExecutorRoteiro>(janela, std::move(passos), args.fotos,
                                                                      [](int codigo) { packages::ui::EncerraPrograma(codigo); });
    executor->Inicia();
  }
  if (args.voltas > 0) {
    QTimer::singleShot(0, &janela, [&] {
      std::printf("janela\t%.1f\n", static_cast<double>(inicio.nsecsElapsed()) / 1e6);
      bool tudoCerto = true;
      for (const auto& medida : packages::frontdesk::PercorrerMenu(janela, *gravados, args.voltas, args.fotos)) {
        std::printf("%s\n", packages::frontdesk::LinhaMedida(medida).c_str());
        tudoCerto = tudoCerto && medida.mostrado && medida.erro.empty() && medida.caixas.empty();
      }
      std::fflush(stdout);
      QApplication::exit(tudoCerto ? 0 : 1);
    });
  }
  return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
  // Logs, kept authorisations and the NF-e component's files: this user's alone.
  platform::CriarSoParaOUsuario();
  // Before anything reaches the database or starts a thread: the engine mode
  // that lets uplinker and the other programs open the database with us.
  (void)platform::db::UsarRaizDoMotor(platform::ExecutavelAtual().parent_path());
  {
    const char* instalacao = std::getenv("VAREJONDIR");
    const std::string recusa = platform::db::MotivoRootNaoRoda(
        "frontdesk", instalacao != nullptr && *instalacao != '\0' ? std::filesystem::path(instalacao)
                                                                  : platform::ExecutavelAtual().parent_path());
    if (!recusa.empty()) {
      std::fprintf(stderr, "%s\n", recusa.c_str());
      return 1;
    }
  }
  platform::PrepararPastaDeSessao("frontdesk");
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "frontdesk: %s\n", e.what());
    return 1;
  }
}
