#include "platform/db/connection_failure.h"

#include <gtest/gtest.h>
#include <ibase.h>

#include <stdlib.h>

#include <fstream>
#include <optional>

#include "platform/db/testing/isql.h"
#include "platform/db/testing/test_database.h"

namespace platform::db {
namespace {

class ConnectionFailure : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = testing::MakeTempFolder("varejon-falha-");
    bin_ = root_ / "Programa Loja";
    std::filesystem::create_directories(bin_);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  void WriteIni(const std::string& dataBase) {
    std::ofstream(bin_ / "varejon.ini", std::ios::binary)
        << "[DBConfig]\r\nDataBase=" << dataBase << "\r\nUser_Name=SYSDBA\r\nPassword=segredo-da-loja\r\n";
  }

  FalhaConexao Falha() {
    Connection c;
    FalhaConexao falha;
    EXPECT_FALSE(ConectarOuExplicar(bin_, c, falha));
    EXPECT_FALSE(c.IsOpen());
    return falha;
  }

  std::filesystem::path root_;
  std::filesystem::path bin_;
};

// Each failure a shop meets, through the real engine: the cause, the ini's
// full path and the DataBase value exactly as written (case kept).
TEST_F(ConnectionFailure, NamesTheIniTheValueAsWrittenAndTheCause) {
  std::ofstream(root_ / "Notas.TXT") << "isto não é um banco\n";
  std::ofstream(root_ / "planilha.fdb") << std::string(64 * 1024, 'x');
  const struct {
    const char* nome;
    std::string dataBase;  // "-" writes no ini
    CausaFalhaConexao causa;
    const char* causaTexto;
  } casos[] = {
      {"sem ini", "-", CausaFalhaConexao::kIniAusente, "o arquivo de configuração não existe."},
      {"DataBase vazio", "", CausaFalhaConexao::kDataBaseVazio, "a chave DataBase da seção [DBConfig] está vazia."},
      {"arquivo ausente", (root_ / "Dados" / "VareJon.FDB").string(), CausaFalhaConexao::kArquivoAusente,
       "o arquivo do banco de dados não existe."},
      {"não é banco", (root_ / "Notas.TXT").string(), CausaFalhaConexao::kNaoEBanco,
       "o arquivo não é um banco de dados do Firebird."},
      {"não é banco, do tamanho de um", (root_ / "planilha.fdb").string(), CausaFalhaConexao::kNaoEBanco,
       "o arquivo não é um banco de dados do Firebird."},
      {"servidor calado", "127.0.0.1/1:/srv/Loja/VAREJON.fdb", CausaFalhaConexao::kServidorNaoResponde,
       "o servidor do banco de dados não responde."},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    std::filesystem::remove(bin_ / "varejon.ini");
    if (caso.dataBase != "-") WriteIni(caso.dataBase);
    const FalhaConexao falha = Falha();
    EXPECT_EQ(falha.causa, caso.causa);
    const std::string texto = falha.Texto();
    EXPECT_NE(texto.find("Arquivo de configuração: " + (bin_ / "varejon.ini").string() + "\n"), std::string::npos)
        << texto;
    if (caso.dataBase != "-" && !caso.dataBase.empty()) {
      EXPECT_NE(texto.find("DataBase: " + caso.dataBase + "\n"), std::string::npos) << texto;
    }
    EXPECT_NE(texto.find(std::string("Causa: ") + caso.causaTexto + "\n"), std::string::npos) << texto;
    EXPECT_EQ(texto.find("segredo-da-loja"), std::string::npos);
    // The look without connecting finds the same, and the ini stays as it was.
    const std::optional<FalhaConexao> diagnostico = DiagnosticarConexao(bin_);
    ASSERT_TRUE(diagnostico.has_value());
    EXPECT_EQ(diagnostico->causa, caso.causa);
    EXPECT_EQ(diagnostico->Texto('\r'), falha.Texto('\r'));
  }
}

TEST_F(ConnectionFailure, ClassifiesTheEngineCodes) {
  const std::string existente = (root_ / "existe.fdb").string();
  std::ofstream(existente) << "x";
  const struct {
    std::string dataBase;
    std::vector<intptr_t> codigos;
    CausaFalhaConexao causa;
  } casos[] = {
      {"servidor:/srv/varejon.fdb", {isc_login}, CausaFalhaConexao::kSenhaRecusada},
      {"servidor/3051:/srv/varejon.fdb", {isc_network_error, isc_net_connect_err}, CausaFalhaConexao::kServidorNaoResponde},
      {"servidor:/srv/varejon.fdb", {isc_network_error, isc_net_lookup_err}, CausaFalhaConexao::kServidorNaoResponde},
      // A local file that is missing is said so, whatever the engine adds.
      {"localhost:" + (root_ / "falta.fdb").string(), {isc_io_error, isc_io_open_err}, CausaFalhaConexao::kArquivoAusente},
      {existente, {isc_io_error, isc_io_open_err}, CausaFalhaConexao::kSemAcesso},
      {existente, {isc_bad_db_format}, CausaFalhaConexao::kNaoEBanco},
      {existente, {isc_io_error, isc_random}, CausaFalhaConexao::kNaoEBanco},
      // A file another process holds in an engine mode that does not share is no broken file.
      {existente, {isc_io_error, isc_random, isc_already_opened}, CausaFalhaConexao::kAbertoPorOutroPrograma},
      {"localhost:" + existente, {isc_io_error, isc_already_opened}, CausaFalhaConexao::kAbertoPorOutroPrograma},
      // ... but not of another machine's file: that is its server's matter.
      {"servidor:/srv/varejon.fdb", {isc_io_error, isc_already_opened}, CausaFalhaConexao::kSemAcesso},
      // The engine's lock folder is usable here: a failed system call is no lock-folder matter.
      {existente, {isc_sys_request, isc_random}, CausaFalhaConexao::kOutra},
      {existente, {}, CausaFalhaConexao::kOutra},
  };
  for (const auto& caso : casos) {
    EXPECT_EQ(ClassificarFalhaConexao(caso.dataBase, caso.codigos), caso.causa) << caso.dataBase;
  }
}

// A lock folder this user cannot use (here a path under a plain file, which
// no user can create) is named, with the folder.
TEST_F(ConnectionFailure, NamesTheLockFolderThisUserCannotUse) {
  const std::optional<std::string> anterior =
      ::getenv("FIREBIRD_LOCK") ? std::optional<std::string>(::getenv("FIREBIRD_LOCK")) : std::nullopt;
  const std::string existente = (root_ / "existe.fdb").string();
  std::ofstream(existente) << "x";
  const std::string travas = existente + "/travas";
  ::setenv("FIREBIRD_LOCK", travas.c_str(), 1);
  const CausaFalhaConexao causa = ClassificarFalhaConexao(existente, {isc_sys_request, isc_random});
  FalhaConexao falha;
  falha.causa = causa;
  const std::string texto = falha.Texto();
  if (anterior) {
    ::setenv("FIREBIRD_LOCK", anterior->c_str(), 1);
  } else {
    ::unsetenv("FIREBIRD_LOCK");
  }
  EXPECT_EQ(causa, CausaFalhaConexao::kPastaTravas);
  EXPECT_NE(texto.find("Causa: a pasta de travas do Firebird (" + travas + ") não pode ser usada por este usuário.\n"),
            std::string::npos)
      << texto;
}

// Another program of this machine holds the file through the engine's default
// mode, which shares nothing: the file is fine, and the account says who
// holds it and how to fix it, never that the file is no database.
TEST_F(ConnectionFailure, AFileHeldInAnotherEngineModeIsNamedAsHeldWithItsFix) {
  testing::TestDatabase banco(testing::TestDatabase::Content::kSchema);
  WriteIni(banco.File().string());
  testing::IsqlSession outroPrograma(banco.File(), testing::IsqlSession::Engine::kLibraryDefault);
  ASSERT_TRUE(outroPrograma.Open()) << outroPrograma.Output();

  const FalhaConexao falha = Falha();
  EXPECT_EQ(falha.causa, CausaFalhaConexao::kAbertoPorOutroPrograma);
  EXPECT_NE(falha.mensagemMotor.find("Database already opened with engine instance, incompatible with current"),
            std::string::npos)
      << falha.mensagemMotor;
  const std::string texto = falha.Texto();
  EXPECT_NE(texto.find("Causa: o banco está aberto por outro programa neste computador"), std::string::npos) << texto;
  EXPECT_NE(texto.find("FIREBIRD apontando para a pasta firebird ao lado dos programas"), std::string::npos) << texto;
  EXPECT_EQ(texto.find("não é um banco de dados"), std::string::npos) << texto;
  const std::optional<FalhaConexao> diagnostico = DiagnosticarConexao(bin_);
  ASSERT_TRUE(diagnostico.has_value());
  EXPECT_EQ(diagnostico->causa, CausaFalhaConexao::kAbertoPorOutroPrograma);
}

TEST_F(ConnectionFailure, OpensWhenTheIniIsRight) {
  testing::TestDatabase banco(testing::TestDatabase::Content::kSchema);
  WriteIni(banco.File().string());
  Connection c;
  FalhaConexao falha;
  EXPECT_TRUE(ConectarOuExplicar(bin_, c, falha));
  EXPECT_TRUE(c.IsOpen());
  EXPECT_FALSE(DiagnosticarConexao(bin_).has_value());
}

}  // namespace
}  // namespace platform::db
