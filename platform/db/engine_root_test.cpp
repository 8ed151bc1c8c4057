#include "platform/db/engine_root.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/core/paths.h"
#include "platform/db/testing/consulta.h"
#include "platform/db/testing/isql.h"
#include "platform/db/testing/test_database.h"
#include "platform/db/transaction.h"
#include "platform/testing/run_tool.h"
#include "platform/testing/source_tree.h"

namespace platform::db {
namespace {

// Puts FIREBIRD and FIREBIRD_LOCK back as they were: processes this test
// program starts later must inherit the engine root and lock folder the whole
// program uses.
class RaizGuardada {
 public:
  RaizGuardada() {
    for (size_t i = 0; i < std::size(kVariaveis); ++i) {
      if (const char* valor = ::getenv(kVariaveis[i])) anteriores_[i] = valor;
    }
  }
  ~RaizGuardada() {
    for (size_t i = 0; i < std::size(kVariaveis); ++i) {
      if (anteriores_[i]) {
        ::setenv(kVariaveis[i], anteriores_[i]->c_str(), 1);
      } else {
        ::unsetenv(kVariaveis[i]);
      }
    }
  }

 private:
  static constexpr const char* kVariaveis[] = {"FIREBIRD", "FIREBIRD_LOCK"};
  std::optional<std::string> anteriores_[std::size(kVariaveis)];
};

// The root beside the programs and its lock folder replace what the
// environment named; without a root there, nothing changes.
TEST(EngineRoot, PointsTheLibraryAtTheFolderBesideTheProgramsWhenItHoldsTheSettings) {
  RaizGuardada guarda;
  const std::filesystem::path pasta = testing::MakeTempFolder("varejon-raiz-");
  ::setenv("FIREBIRD", "/outra/raiz", 1);
  ::setenv("FIREBIRD_LOCK", "/outra/travas", 1);
  EXPECT_FALSE(UsarRaizDoMotor(pasta));
  EXPECT_EQ(LeVariavelAmbiente("FIREBIRD"), "/outra/raiz");
  EXPECT_EQ(LeVariavelAmbiente("FIREBIRD_LOCK"), "/outra/travas");

  std::filesystem::create_directories(pasta / kPastaMotor);
  std::ofstream(pasta / kPastaMotor / kConfiguracaoMotor) << "ServerMode = SuperClassic\n";
  EXPECT_TRUE(UsarRaizDoMotor(pasta));
  EXPECT_EQ(LeVariavelAmbiente("FIREBIRD"), (pasta / kPastaMotor).string());
  EXPECT_EQ(LeVariavelAmbiente("FIREBIRD_LOCK"), (pasta / kPastaMotor / kPastaTravasMotor).string());
  std::filesystem::remove_all(pasta);
}

// The installed settings run the engine in the mode that shares a file
// between processes.
TEST(EngineRoot, TheShippedSettingsShareTheFileBetweenProcesses) {
  const std::string conf = platform::testing::SourceDir() + "/platform/db/firebird/firebird.conf";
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

// A program started from a shell, service or sandbox whose FIREBIRD_LOCK names
// another folder takes the lock folder of its engine root all the same: it
// meets the lock this process holds on a row (with two lock folders the
// engine refuses nothing, and both writes of the row would be taken) and
// writes nothing in the folder the environment named. The program is a
// process of its own beside a "firebird" root: the build tree's, which this
// test program uses.
TEST(EngineRoot, AProgramStartedWithAnotherLockFolderMeetsTheLocksOfTheOthers) {
  testing::TestDatabase banco(testing::TestDatabase::Content::kEmpty);
  Connection conexao = banco.Connect();
  ExecuteAutoCommit(conexao, "CREATE TABLE SALDO (ID INTEGER NOT NULL PRIMARY KEY, VALOR INTEGER)");
  ExecuteAutoCommit(conexao, "INSERT INTO SALDO VALUES (1, 10)");
  const std::filesystem::path programas = banco.Folder() / "programas";
  std::filesystem::create_directories(programas);
  std::filesystem::create_directory_symlink(LeVariavelAmbiente("FIREBIRD"), programas / kPastaMotor);
  const std::filesystem::path outraPasta = banco.Folder() / "travas-do-ambiente";
  std::filesystem::create_directories(outraPasta);
  const auto outroPrograma = [&](const std::string& sql) {
    return platform::testing::RunTool({"env", "-u", "FIREBIRD", "FIREBIRD_LOCK=" + outraPasta.string(),
                                       VAREJON_STATEMENT_RUNNER, programas.string(), banco.File().string(), sql});
  };

  Transaction minha(conexao);
  minha.Execute("UPDATE SALDO SET VALOR = 11 WHERE ID = 1");
  const platform::testing::ToolResult recusado = outroPrograma("UPDATE SALDO SET VALOR = 20 WHERE ID = 1");
  EXPECT_EQ(recusado.exitCode, 1) << recusado.output;
  EXPECT_NE(recusado.output.find("update conflicts with concurrent update"), std::string::npos) << recusado.output;
  minha.Commit();
  EXPECT_EQ(testing::Conta(conexao, "SELECT VALOR FROM SALDO WHERE ID = 1"), 11);

  // With the row free, the same program writes it, and this process reads it.
  const platform::testing::ToolResult gravado = outroPrograma("UPDATE SALDO SET VALOR = 30 WHERE ID = 1");
  EXPECT_EQ(gravado.output, "ok 1\n");
  EXPECT_EQ(testing::Conta(conexao, "SELECT VALOR FROM SALDO WHERE ID = 1"), 30);
  EXPECT_TRUE(std::filesystem::is_empty(outraPasta));
}

}  // namespace
}  // namespace platform::db
