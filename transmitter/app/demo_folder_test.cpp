#include "transmitter/app/demo_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "platform/db/connection_settings.h"
#include "shared/funcoes/funcoes.h"
#include "transmitter/app/resumo_banco.h"

namespace transmitter {
namespace {

class DemoFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("uplinker-demo-" + std::to_string(std::random_device{}()));
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::filesystem::path folder_;
};

TEST_F(DemoFolderTest, PreparedFolderConnectsLikeAnInstallationAndListsItsCompanies) {
  PrepararPastaDemo(folder_);
  const auto firstWrite = std::filesystem::last_write_time(folder_ / "varejon.fdb");
  PrepararPastaDemo(folder_);  // an existing installation is left alone
  EXPECT_EQ(std::filesystem::last_write_time(folder_ / "varejon.fdb"), firstWrite);

  platform::db::Connection conexao;
  std::string erro;
  ASSERT_TRUE(platform::db::Conectar(folder_, conexao, erro)) << erro;

  shared::TFuncoes funcoes;
  funcoes.SetConexao(&conexao);
  std::string resumo;
  ASSERT_TRUE(ResumoBanco(funcoes, resumo, erro)) << erro;
  EXPECT_NE(resumo.find("Empresas: 2\n"), std::string::npos) << resumo;
  EXPECT_NE(resumo.find("notas autorizada: "), std::string::npos) << resumo;
  EXPECT_NE(resumo.find("notas assinada: "), std::string::npos) << resumo;
}

}  // namespace
}  // namespace transmitter
