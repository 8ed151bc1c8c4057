#include "platform/db/connection_failure.h"

#include <gtest/gtest.h>
#include <ibase.h>

#include <stdlib.h>

#include <fstream>
#include <optional>

#include "platform/core/file_owner.h"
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

using ConnectionFailureCommandLines = ConnectionFailure;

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

// Sets FIREBIRD_LOCK for one test and puts it back: the processes this test
// program starts later must inherit the build tree's lock folder.
class PastaTravasDoTeste {
 public:
  explicit PastaTravasDoTeste(const std::string& pasta) {
    if (const char* valor = ::getenv("FIREBIRD_LOCK")) anterior_ = valor;
    ::setenv("FIREBIRD_LOCK", pasta.c_str(), 1);
  }
  ~PastaTravasDoTeste() {
    if (anterior_) {
      ::setenv("FIREBIRD_LOCK", anterior_->c_str(), 1);
    } else {
      ::unsetenv("FIREBIRD_LOCK");
    }
  }

 private:
  std::optional<std::string> anterior_;
};

// The lock folder, or a lock file in it, this user cannot use is named with
// the folder, and the fix covers the files in it: a folder open to all (chmod
// 1777) still leaves another user's lock file (0660) closed. A lock folder
// this user cannot create is a path under a plain file; one it can write,
// with a file it cannot open, is told by the engine's message naming the
// file (as Firebird says it).
TEST_F(ConnectionFailure, NamesTheLockFolderThisUserCannotUse) {
  const std::string existente = (root_ / "existe.fdb").string();
  std::ofstream(existente) << "x";
  const std::string usavel = (root_ / "travas").string();
  std::filesystem::create_directories(usavel);
  std::filesystem::create_directory_symlink(usavel, root_ / "atalho-travas");
  const auto abrir = [](const std::string& arquivo) {
    return "I/O error during \"open\" operation for file \"" + arquivo +
           "\"\n-Error while trying to open file\n-Permission denied";
  };
  const struct {
    const char* nome;
    std::string travas;
    std::vector<intptr_t> codigos;
    std::string mensagem;
    CausaFalhaConexao causa;
  } casos[] = {
      {"pasta que não se cria", existente + "/travas", {isc_sys_request, isc_random}, "", CausaFalhaConexao::kPastaTravas},
      {"arquivo de trava de outro usuário", usavel, {isc_io_error, isc_io_open_err}, abrir(usavel + "/fb_init"),
       CausaFalhaConexao::kPastaTravas},
      {"pasta com barra no fim", usavel + "/", {isc_io_error, isc_io_open_err}, abrir(usavel + "/fb_init"),
       CausaFalhaConexao::kPastaTravas},
      {"pasta por um atalho", (root_ / "atalho-travas").string(), {isc_io_error, isc_io_open_err},
       abrir(usavel + "/fb_lock_4c1"), CausaFalhaConexao::kPastaTravas},
      // The database file itself, or a file beside the lock folder, is no lock-folder matter.
      {"o próprio banco", usavel, {isc_io_error, isc_io_open_err}, abrir(existente), CausaFalhaConexao::kSemAcesso},
      {"pasta vizinha", usavel, {isc_io_error, isc_io_open_err}, abrir(usavel + "2/fb_init"),
       CausaFalhaConexao::kSemAcesso},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    PastaTravasDoTeste travas(caso.travas);
    FalhaConexao falha;
    falha.causa = ClassificarFalhaConexao(existente, caso.codigos, caso.mensagem);
    EXPECT_EQ(falha.causa, caso.causa);
    if (caso.causa != CausaFalhaConexao::kPastaTravas) continue;
    const std::string texto = falha.Texto();
    EXPECT_NE(texto.find("Causa: a pasta de travas do Firebird (" + caso.travas +
                         "), ou um arquivo dentro dela, não pode ser usada por este usuário.\n"),
              std::string::npos)
        << texto;
    EXPECT_NE(texto.find("os arquivos que o Firebird cria nela"), std::string::npos) << texto;
    // One user's folder: never opened to a group; the server is the road for several.
    EXPECT_EQ(texto.find("chmod 2770"), std::string::npos) << texto;
    EXPECT_NE(texto.find("apague o que não é deste usuário em " + caso.travas), std::string::npos) << texto;
    EXPECT_NE(texto.find("servidor Firebird"), std::string::npos) << texto;
    EXPECT_EQ(texto.find("arquivo do banco de dados existe"), std::string::npos) << texto;
  }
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

// Another user's update holds the database in backup mode and made its
// difference file with a group this user is not in: the engine names that
// file. The account says the database is in backup mode, what ends it (the
// update's end, or the engine's tool with the programs' engine root and lock
// folder) and how the folder serves every user of the group next time.
TEST_F(ConnectionFailureCommandLines, NamesTheBackupModeWhenItsDifferenceFileCannotBeOpened) {
  const std::filesystem::path root = testing::MakeTempFolder("varejon-delta-");
  const std::filesystem::path banco = root / "Dados da Loja" / "varejon.gdb";
  std::filesystem::create_directories(banco.parent_path());
  std::ofstream(banco) << "x";
  const std::string mensagem = "I/O error during \"open\" operation for file \"" + banco.string() +
                               ".delta\"\n-Error while trying to open file\n-Permission denied";
  const struct {
    std::string dataBase;
    std::vector<intptr_t> codigos;
    std::string mensagem;
    CausaFalhaConexao causa;
  } casos[] = {
      {banco.string(), {isc_io_error, isc_io_open_err}, mensagem, CausaFalhaConexao::kModoDeCopia},
      {"localhost:" + banco.string(), {isc_io_error, isc_io_open_err}, mensagem, CausaFalhaConexao::kModoDeCopia},
      // The database file itself is no backup-mode matter.
      {banco.string(), {isc_io_error, isc_io_open_err},
       "I/O error during \"open\" operation for file \"" + banco.string() + "\"", CausaFalhaConexao::kSemAcesso},
      // Another machine's file is its server's matter.
      {"servidor:" + banco.string(), {isc_io_error, isc_io_open_err}, mensagem, CausaFalhaConexao::kSemAcesso},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.dataBase + " / " + caso.mensagem);
    FalhaConexao falha;
    falha.dataBase = caso.dataBase;
    falha.mensagemMotor = caso.mensagem;
    falha.causa = ClassificarFalhaConexao(caso.dataBase, caso.codigos, caso.mensagem);
    EXPECT_EQ(falha.causa, caso.causa);
    if (caso.causa != CausaFalhaConexao::kModoDeCopia) continue;
    const std::string texto = falha.Texto();
    EXPECT_NE(texto.find("Causa: o banco de dados está em modo de cópia (uma atualização está em andamento, ou uma "
                         "foi interrompida no meio), e este usuário não pode abrir o arquivo " +
                         banco.string() + ".delta"),
              std::string::npos)
        << texto;
    EXPECT_NE(texto.find("Espere a atualização (dbupgrader) terminar"), std::string::npos) << texto;
    // Run as the database's owner: root's engine would follow the owner's links.
    const std::string dono = platform::DonoDoArquivo(banco);
    EXPECT_NE(texto.find("como o usuário " + dono + ", dono do banco, nunca como outro usuário nem como root"),
              std::string::npos)
        << texto;
    EXPECT_NE(texto.find("echo 'ALTER DATABASE END BACKUP;' | runuser -u " + dono + " -- env FIREBIRD=" +
                         std::string(::getenv("FIREBIRD")) +
                         " FIREBIRD_LOCK=" + ::getenv("FIREBIRD_LOCK") + " isql-fb -user SYSDBA '" + banco.string() +
                         "'"),
              std::string::npos)
        << texto;
    EXPECT_EQ(texto.find("chmod 2770"), std::string::npos) << texto;
  }
  std::filesystem::remove_all(root);
}

// The file held by a tool in another engine mode: the account gives the
// tool's command line with the programs' engine root and lock folder.
TEST_F(ConnectionFailureCommandLines, AFileHeldInAnotherModeGivesTheToolsWholeCommandLine) {
  FalhaConexao falha;
  falha.dataBase = "localhost:/srv/Loja/varejon.gdb";
  falha.causa = CausaFalhaConexao::kAbertoPorOutroPrograma;
  const std::string texto = falha.Texto();
  EXPECT_NE(texto.find(std::string(": FIREBIRD=") + ::getenv("FIREBIRD") + " FIREBIRD_LOCK=" +
                       ::getenv("FIREBIRD_LOCK") + " isql-fb -user SYSDBA /srv/Loja/varejon.gdb.\n"),
            std::string::npos)
      << texto;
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
