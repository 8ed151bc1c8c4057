// Root never runs the programs on another user's installation or embedded
// database: the words name what belongs to whom and say to run as that user.
#include "platform/db/root_alheio.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/testing/temp_dir.h"

namespace platform::db {
namespace {

namespace fs = std::filesystem;

// Each row builds its own installation in a temporary folder and gives at most one part of it to
// another user. An empty `recusa` means that root may go on; otherwise it is a fragment the
// refusal must contain.
TEST(RootAlheio, RootIsSentToTheOwnerOfTheProgramsOrOfTheEmbeddedDatabase) {
  // Without root the rule does not apply, and chown to another user would fail too.
  if (::geteuid() != 0) GTEST_SKIP() << "the rule is root's";
  // chown takes a bare number, so no account with this id has to exist; the refusal is then
  // expected to show the number.
  constexpr uid_t kOutro = 46711;
  const struct {
    const char* caso;
    bool binDoOutro;
    const char* banco;  // "" none; "dados" an embedded file; else as written
    bool bancoDoOutro;
    const char* recusa;  // "" when root may run
  } casos[] = {
      {"all root's, embedded", false, "dados", false, ""},
      {"all root's, a server's database", false, "localhost:/var/lib/firebird/3.0/data/loja.fdb", false, ""},
      {"the programs another user's", true, "", false, "a pasta dos programas"},
      {"the embedded database another user's", false, "dados", true, "o banco de dados"},
      {"a server's database, the programs root's", false, "127.0.0.1/3050:/srv/loja.fdb", false, ""},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.caso);
    platform::testing::TempDir pasta;
    const fs::path bin = pasta / "bin";
    fs::create_directories(bin);
    std::string banco = caso.banco;
    // The word "dados" is replaced by the path of a real file in this row's folder. Other texts go
    // into the ini as written, so the server rows need no server.
    if (banco == "dados") {
      banco = (pasta / "dados.gdb").string();
      std::ofstream(banco) << "x";
      if (caso.bancoDoOutro) {
        ASSERT_EQ(::chown(banco.c_str(), kOutro, kOutro), 0);
      }
    }
    // The row with an empty `banco` gets no ini, so its refusal rests on the folder's owner alone.
    if (!banco.empty()) std::ofstream(bin / "varejon.ini") << "[DBConfig]\r\nDataBase=" << banco << "\r\n";
    if (caso.binDoOutro) {
      ASSERT_EQ(::chown(bin.c_str(), kOutro, kOutro), 0);
    }
    const std::string recusa = MotivoRootNaoRoda("uplinker", bin);
    if (std::string(caso.recusa).empty()) {
      EXPECT_EQ(recusa, "");
    } else {
      // Searching backwards from position 0 can match only at the start of the text.
      EXPECT_EQ(recusa.rfind("uplinker: não roda como root nesta instalação: ", 0), 0u) << recusa;
      EXPECT_NE(recusa.find(caso.recusa), std::string::npos) << recusa;
      EXPECT_NE(recusa.find("pertence ao usuário 46711"), std::string::npos) << recusa;
      EXPECT_NE(recusa.find("Rode-o como esse usuário"), std::string::npos) << recusa;
    }
  }
}

}  // namespace
}  // namespace platform::db
