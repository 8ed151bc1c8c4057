// frontdesk: the stand-in host menu program. Connects to the shop database
// named in "varejon.ini" in the installation folder (VAREJONDIR, else the
// program's folder), lists the active menu entries and opens the chosen
// package from "bpl/" there. Arguments: [company id [user id]].
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

#include "packages/common/frontdesk/servicos_frontdesk.h"
#include "packages/common/funcoes.h"
#include "packages/common/ui/frontdesk_window.h"
#include "packages/common/ui/qt_prompts.h"
#include "platform/core/log_writer.h"
#include "platform/core/paths.h"
#include "platform/core/registry.h"
#include "platform/db/connection.h"
#include "platform/db/connection_settings.h"
#include "platform/ui/qt_dialogs.h"

namespace {

int Run(int argc, char** argv) {
  QApplication app(argc, argv);
  const std::filesystem::path pasta = platform::GetInstallDIR();
  const platform::LogWriter log(pasta / "log_frontdesk.txt");

  platform::db::Connection conexao;
  std::string erro;
  if (!platform::db::Conectar(pasta, conexao, erro)) {
    std::fprintf(stderr, "Não foi possível conectar no Varejon.\n%s\n", erro.c_str());
    return 1;
  }

  platform::QtDialogs dialogs;
  packages::TFuncoes funcoes(&dialogs, &log);
  funcoes.SetConexao(&conexao);
  funcoes.SetEmp_ID(argc > 1 ? std::stoi(argv[1]) : 1);
  funcoes.SetUsr_ID(argc > 2 ? std::stoi(argv[2]) : 1);
  // The running product selects the menu entries (MENU_PROD); all when unset.
  if (const char* produto = std::getenv("VAREJON_PRODUTO")) funcoes.SetIdProdutoVarejon(std::atoi(produto));
  funcoes.TrabalhaCaixaEmpresarial();

  packages::ui::QtPrompts prompts;
  funcoes.SetPerguntas(&prompts);
  // The registry of this user and machine, beside the user's settings.
  const char* home = std::getenv("HOME");
  platform::Registry registro(std::filesystem::path(home != nullptr ? home : pasta.string()) / ".varejon" / "registro");
  funcoes.SetRegistro(&registro);
  const auto registraLog = [&log](const std::string& texto) { (void)log.Write(texto); };
  // The Omie and SaibWeb clients the cash packages find on the main form;
  // they outlive the window and every package it opens.
  packages::frontdesk::ServicosFrontdesk servicos(funcoes, pasta, registraLog);
  packages::ui::FrontdeskWindow janela(funcoes, pasta, registraLog);
  servicos.Publica(&janela);
  janela.show();
  return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "frontdesk: %s\n", e.what());
    return 1;
  }
}
