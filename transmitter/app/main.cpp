// uplinker: connects to the shop database named in "varejon.ini" beside the
// program (or, with --demo DIR, in a demo installation it prepares there),
// logs its start in "log_zozerirorad.txt" and prints what the database holds.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/core/log_writer.h"
#include "platform/core/paths.h"
#include "platform/db/connection.h"
#include "platform/db/connection_settings.h"
#include "shared/funcoes/funcoes.h"
#include "transmitter/app/demo_folder.h"
#include "transmitter/app/resumo_banco.h"

namespace {

int Run(int argc, char** argv) {
  std::filesystem::path pasta = platform::CaminhoExecutavel();
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--demo" && i + 1 < argc) {
      pasta = argv[++i];
      transmitter::PrepararPastaDemo(pasta);
    }
  }

  const platform::LogWriter log(pasta / "log_zozerirorad.txt");
  (void)log.Write("#iniciando#");

  platform::db::Connection conexao;
  std::string erro;
  if (!platform::db::Conectar(pasta, conexao, erro)) {
    (void)log.Write("#dberror:" + erro + "#");
    std::fprintf(stderr, "Não foi possível conectar no Varejon.\n%s\n", erro.c_str());
    return 1;
  }
  (void)log.Write("#dbok#");

  shared::TFuncoes funcoes;
  funcoes.SetConexao(&conexao);
  std::string resumo;
  if (!transmitter::ResumoBanco(funcoes, resumo, erro)) {
    std::fprintf(stderr, "%s\n", erro.c_str());
    return 1;
  }
  std::printf("Zozerirorad Varejon - %s\n%s", conexao.Params().database.c_str(), resumo.c_str());
  (void)log.Write("#finalizando#");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "uplinker: %s\n", e.what());
    return 1;
  }
}
