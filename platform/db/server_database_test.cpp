// A shop's database served by a Firebird server, reached the way the
// programs reach it: the test's own server process (platform/testing), a
// database it creates in its data folder, and the remote provider alone for
// every name that carries a host.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iomanip>
#include <memory>
#include <sstream>
#include <string>

#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/testing/consulta.h"
#include "platform/db/transaction.h"
#include "platform/testing/firebird_server.h"
#include "platform/testing/temp_dir.h"

namespace platform::db {
namespace {

class ServerDatabase : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    pasta_ = std::make_unique<platform::testing::TempDir>("varejon-servidor");
    servidor_ = std::make_unique<platform::testing::FirebirdServer>(pasta_->Path() / "servidor");
  }
  static void TearDownTestSuite() {
    servidor_.reset();
    pasta_.reset();
  }

  static ConnectionParams Sysdba(const std::string& database) {
    ConnectionParams p;
    p.database = database;
    p.user = "SYSDBA";
    p.password = servidor_->SysdbaPassword();
    return p;
  }

  static std::unique_ptr<platform::testing::TempDir> pasta_;
  static std::unique_ptr<platform::testing::FirebirdServer> servidor_;
};

std::unique_ptr<platform::testing::TempDir> ServerDatabase::pasta_;
std::unique_ptr<platform::testing::FirebirdServer> ServerDatabase::servidor_;

// Which names the programs send to a server and which to the embedded engine.
TEST(NomeiaServidorTest, TellsServerNamesFromPathsOfThisMachine) {
  const struct {
    const char* nome;
    bool servidor;
  } casos[] = {
      {"localhost:/srv/varejon/dados/varejon.gdb", true},
      {"192.168.0.10/3051:/var/lib/firebird/3.0/data/loja.fdb", true},
      {"servidor:loja", true},
      {"inet://servidor/loja", true},
      {"INET4://127.0.0.1:3050/loja", true},
      {"/srv/varejon/dados/varejon.gdb", false},
      {"dados/varejon.gdb", false},
      {"/srv/a:b/varejon.gdb", false},
      {"./a:b.gdb", false},
      {"C:\\Varejon\\dados\\varejon.gdb", false},
      {":/x.gdb", false},
      {"", false},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    EXPECT_EQ(NomeiaServidor(caso.nome), caso.servidor);
  }
}

TEST_F(ServerDatabase, ServerListensOnItsOwnPortAndCreatesFilesInItsDataFolderOnly) {
  // The listening socket on the port is the server process's own.
  std::ifstream tcp("/proc/net/tcp");
  std::string linha;
  std::getline(tcp, linha);
  std::ostringstream alvo;
  alvo << "0100007F:" << std::uppercase << std::hex << std::setw(4) << std::setfill('0') << servidor_->Port();
  std::string inode;
  while (std::getline(tcp, linha)) {
    std::istringstream campos(linha);
    std::string sl, local, remoto, estado, filas, tempo, retrans, uid, timeout, ino;
    campos >> sl >> local >> remoto >> estado >> filas >> tempo >> retrans >> uid >> timeout >> ino;
    if (local == alvo.str() && estado == "0A") inode = ino;
  }
  ASSERT_FALSE(inode.empty()) << "nada escuta em " << alvo.str();
  bool doServidor = false;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(servidor_->Pid()) + "/fd")) {
    std::error_code ec;
    if (std::filesystem::read_symlink(fd.path(), ec).string() == "socket:[" + inode + "]") doServidor = true;
  }
  EXPECT_TRUE(doServidor);

  {
    Connection c = Connection::Create(Sysdba(servidor_->DatabaseAddress("criado.fdb")), {.forcedWrites = false});
    EXPECT_TRUE(c.Ping());
  }
  struct stat st {};
  ASSERT_EQ(::stat((servidor_->DataFolder() / "criado.fdb").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, ::geteuid()) << "the server's account owns the files it makes";

  // Outside its data folder it makes nothing, and its security database is
  // never reachable over the network.
  const std::filesystem::path fora = pasta_->Path() / "fora.fdb";
  EXPECT_THROW(Connection::Create(Sysdba(servidor_->Host() + ":" + fora.string())), DbError);
  EXPECT_FALSE(std::filesystem::exists(fora));
  EXPECT_THROW(Connection::Open(Sysdba(servidor_->Host() + ":" + (servidor_->Root() / "security3.fdb").string())),
               DbError);
}

TEST_F(ServerDatabase, ServerNameIsReachedThroughTheServerOrNotAtAll) {
  {
    Connection c = Connection::Create(Sysdba(servidor_->DatabaseAddress("remoto.fdb")), {.forcedWrites = false});
    Transaction t(c);
    EXPECT_EQ(platform::db::testing::Conta(c, "SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = "
                                              "CURRENT_CONNECTION AND MON$REMOTE_PROTOCOL IS NOT NULL"),
              1);
  }
  // The same file by a name that lost its server: this process may read the
  // file, yet a name with a host that does not answer never opens it here.
  const std::string semServidor =
      "127.0.0.1/1:" + (servidor_->DataFolder() / "remoto.fdb").string();
  try {
    Connection::Open(Sysdba(semServidor));
    FAIL() << "abriu sem servidor";
  } catch (const DbError& e) {
    EXPECT_NE(std::string(e.what()).find("connection"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace platform::db
