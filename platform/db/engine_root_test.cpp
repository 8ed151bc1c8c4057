#include "platform/db/engine_root.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <optional>
#include <string>

#include "platform/core/paths.h"
#include "platform/db/testing/consulta.h"
#include "platform/db/testing/isql.h"
#include "platform/db/testing/test_database.h"
#include "platform/db/transaction.h"

namespace platform::db {
namespace {

// Puts FIREBIRD back as it was: processes this test program starts later
// must inherit the engine root the whole program uses.
class RaizGuardada {
 public:
  RaizGuardada() {
    if (const char* valor = ::getenv("FIREBIRD")) anterior_ = valor;
  }
  ~RaizGuardada() {
    if (anterior_) {
      ::setenv("FIREBIRD", anterior_->c_str(), 1);
    } else {
      ::unsetenv("FIREBIRD");
    }
  }

 private:
  std::optional<std::string> anterior_;
};

TEST(EngineRoot, PointsTheLibraryAtTheFolderBesideTheProgramsWhenItHoldsTheSettings) {
  RaizGuardada guarda;
  const std::filesystem::path pasta = testing::MakeTempFolder("varejon-raiz-");
  ::setenv("FIREBIRD", "/outra/raiz", 1);
  EXPECT_FALSE(UsarRaizDoMotor(pasta));
  EXPECT_EQ(LeVariavelAmbiente("FIREBIRD"), "/outra/raiz");

  std::filesystem::create_directories(pasta / kPastaMotor);
  std::ofstream(pasta / kPastaMotor / kConfiguracaoMotor) << "ServerMode = SuperClassic\n";
  EXPECT_TRUE(UsarRaizDoMotor(pasta));
  EXPECT_EQ(LeVariavelAmbiente("FIREBIRD"), (pasta / kPastaMotor).string());
  std::filesystem::remove_all(pasta);
}

// The installed settings run the engine in the mode that shares a file
// between processes.
TEST(EngineRoot, TheShippedSettingsShareTheFileBetweenProcesses) {
  const std::string conf = std::string(VAREJON_SOURCE_DIR) + "/platform/db/firebird/firebird.conf";
  std::ifstream arquivo(conf);
  std::string linha;
  bool superClassic = false;
  while (std::getline(arquivo, linha)) superClassic = superClassic || linha == "ServerMode = SuperClassic";
  EXPECT_TRUE(superClassic) << conf;
}

// While this process holds the database, another process (isql-fb, in the
// same engine mode and lock folder) opens it, reads what this one wrote and
// writes what this one reads; both reach the engine's character sets through
// the root (a shop's WIN1252 column).
TEST(EngineRoot, AnotherProcessWorksOnTheFileThisProcessHolds) {
  testing::TestDatabase banco(testing::TestDatabase::Content::kEmpty);
  Connection conexao = banco.Connect();
  ExecuteAutoCommit(conexao, "CREATE TABLE VENDA (ID INTEGER NOT NULL, ORIGEM VARCHAR(20) CHARACTER SET WIN1252)");
  ExecuteAutoCommit(conexao, "INSERT INTO VENDA VALUES (1, 'este processo')");

  const std::string saida =
      testing::RunIsql(banco.File(), "SET HEADING OFF;\nSELECT ORIGEM FROM VENDA WHERE ID = 1;\n"
                                     "INSERT INTO VENDA VALUES (2, 'isql-fb');\nCOMMIT;\n");
  EXPECT_NE(saida.find("este processo"), std::string::npos) << saida;
  EXPECT_EQ(saida.find("Statement failed"), std::string::npos) << saida;
  EXPECT_EQ(testing::Conta(conexao, "SELECT COUNT(*) FROM VENDA WHERE ID = 2 AND ORIGEM = 'isql-fb'"), 1);

  testing::IsqlSession aberta(banco.File(), testing::IsqlSession::Engine::kSameAsThisProcess);
  ASSERT_TRUE(aberta.Open()) << aberta.Output();
  ExecuteAutoCommit(conexao, "INSERT INTO VENDA VALUES (3, 'com isql aberto')");
  Connection outra = banco.Connect();
  EXPECT_EQ(testing::Conta(outra, "SELECT COUNT(*) FROM VENDA"), 3);
}

}  // namespace
}  // namespace platform::db
