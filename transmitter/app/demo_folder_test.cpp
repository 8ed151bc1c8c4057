#include "transmitter/app/demo_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "platform/db/connection_settings.h"
#include "platform/db/statement.h"
#include "platform/db/testing/test_database.h"
#include "platform/db/transaction.h"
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
  EXPECT_TRUE(std::filesystem::exists(folder_ / "Certificados" / "CurrentUser" / "My" / "demo-11222333000181.pfx"));

  platform::db::Connection conexao;
  std::string erro;
  ASSERT_TRUE(platform::db::Conectar(folder_, conexao, erro)) << erro;

  shared::TFuncoes funcoes;
  funcoes.SetConexao(&conexao);
  std::string resumo;
  ASSERT_TRUE(ResumoBanco(funcoes, resumo, erro)) << erro;
  // The demo data: seven notes of the first company (the NF-e typed in and
  // waiting to be sent, four NFC-e signed by the till but not yet stored
  // with their XML here, one authorised whose sale was cancelled afterwards,
  // one rejected) and one waiting NFC-e of the second; by model, in the
  // words of the windows, each count with the notes behind it.
  EXPECT_EQ(resumo,
            "Empresas: 2\n"
            "  [1] Mercearia Modelo Ltda\n"
            "      NFC-e assinadas sem o XML (fora da fila de envio): 4 (nº 121, 122, 123, 126)\n"
            "      NFC-e autorizadas com a venda cancelada (o cancelamento na SEFAZ ainda falta): 1 (nº 124)\n"
            "      NFC-e rejeitadas: 1 (nº 125)\n"
            "      NF-e aguardando: 1 (sem número: registro 7)\n"
            "  [2] Ferragens do Porto ME\n"
            "      NFC-e aguardando: 1 (nº 41)\n");

  // A signed NFC-e stored with its XML is in the send queue: "aguardando
  // envio", as uplinker's window counts it.
  platform::db::ExecuteAutoCommit(conexao, "UPDATE NOTAS_FISCAIS SET NTFI_XML = 'x' WHERE NTFI_EMPR_ID = 1 AND "
                                           "NTFI_NUMERO_NOTA = 126");
  ASSERT_TRUE(ResumoBanco(funcoes, resumo, erro)) << erro;
  EXPECT_NE(resumo.find("      NFC-e assinadas, aguardando envio: 1 (nº 126)\n"
                        "      NFC-e assinadas sem o XML (fora da fila de envio): 3 (nº 121, 122, 123)\n"),
            std::string::npos)
      << resumo;
}

// An NFC-e the authority authorised whose row the run could not store still
// reads as signed in the database: the account names it apart, as kept for
// its store, never as waiting to be sent.
class ResumoAutorizadaGuardadaTest : public DemoFolderTest {};

TEST_F(ResumoAutorizadaGuardadaTest, AnAuthorisationKeptUnstoredIsNotCountedAsWaitingToBeSent) {
  PrepararPastaDemo(folder_);
  platform::db::Connection conexao;
  std::string erro;
  ASSERT_TRUE(platform::db::Conectar(folder_, conexao, erro)) << erro;
  platform::db::ExecuteAutoCommit(conexao, "UPDATE NOTAS_FISCAIS SET NTFI_XML = 'x' WHERE NTFI_EMPR_ID = 1 AND "
                                           "NTFI_NUMERO_NOTA IN (121, 126)");
  int32_t id126 = 0;
  {
    platform::db::Transaction t(conexao);
    platform::db::Statement s(t, "SELECT NTFI_ID FROM NOTAS_FISCAIS WHERE NTFI_EMPR_ID = 1 AND NTFI_NUMERO_NOTA = 126");
    s.Execute();
    ASSERT_TRUE(s.Fetch());
    id126 = s.GetInt(0).value_or(0);
    s.CloseCursor();
    t.Commit();
  }
  shared::TFuncoes funcoes;
  funcoes.SetConexao(&conexao);
  std::string resumo;
  ASSERT_TRUE(ResumoBanco(funcoes, resumo, erro, {{1, id126}})) << erro;
  EXPECT_NE(resumo.find("      NFC-e assinadas, aguardando envio: 1 (nº 121)\n"), std::string::npos) << resumo;
  EXPECT_NE(resumo.find("      NFC-e autorizadas pela SEFAZ, guardadas para gravar no banco de dados: 1 (nº 126)\n"),
            std::string::npos)
      << resumo;
  EXPECT_EQ(resumo.find("126)\n      NFC-e assinadas"), std::string::npos) << resumo;
}

// Company names are shown whole, whatever characters they hold.
TEST(ResumoBancoTest, CompanyNamesWithSeparatorsAreShownWhole) {
  platform::db::testing::TestDatabase banco(platform::db::testing::TestDatabase::Content::kSchema);
  platform::db::Connection conexao = banco.Connect();
  platform::db::ExecuteAutoCommit(conexao, "INSERT INTO EMPRESA (EMPR_ID, EMPR_RAZAO_SOCIAL) VALUES (7, :NOME)",
                                  {{"NOME", "Ferragens; Filial \"Centro\"; São João"}});
  shared::TFuncoes funcoes;
  funcoes.SetConexao(&conexao);
  std::string resumo;
  std::string erro;
  ASSERT_TRUE(ResumoBanco(funcoes, resumo, erro)) << erro;
  EXPECT_EQ(resumo,
            "Empresas: 1\n"
            "  [7] Ferragens; Filial \"Centro\"; São João\n"
            "      nenhuma nota fiscal\n");

  shared::TFuncoes semConexao;
  EXPECT_FALSE(ResumoBanco(semConexao, resumo, erro));
  EXPECT_EQ(erro, "Sem conexão com o banco de dados.");
}

}  // namespace
}  // namespace transmitter
