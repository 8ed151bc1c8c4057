// dbupgrader's backup copy of an embedded database and its files: the copy
// named only once verified and never over another run's, the copy and its
// folder this user's own, a full disk said before anything changes, the
// backup-mode messages' command line.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <vector>

#include "platform/core/run_program.h"
#include "platform/db/backup_mode.h"
#include "platform/db/connection.h"
#include "platform/db/testing/consulta.h"
#include "platform/testing/firebird_server.h"
#include "platform/testing/temp_dir.h"
#include "platform/db/transaction.h"
#include "updater/app/upgrader_settings.h"
#include "updater/testing/isql_runner.h"
#include "platform/testing/source_tree.h"

namespace updater::app {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The files of a folder, by name; empty when it is missing.
std::vector<std::string> FolderNames(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string ProgramInPath(const std::string& program) {
  std::istringstream path(::getenv("PATH") ? ::getenv("PATH") : "");
  for (std::string folder; std::getline(path, folder, ':');)
    if (!folder.empty() && ::access((fs::path(folder) / program).c_str(), X_OK) == 0)
      return (fs::path(folder) / program).string();
  return {};
}

bool HeldInBackupMode(const fs::path& database) {
  platform::db::ConnectionParams params;
  params.database = database.string();
  return platform::db::InBackupMode(platform::db::Connection::Open(params));
}

// PATH for one test, put back after.
class PathFirst {
 public:
  explicit PathFirst(const fs::path& folder) : before_(::getenv("PATH") ? ::getenv("PATH") : "") {
    ::setenv("PATH", (folder.string() + ":" + before_).c_str(), 1);
  }
  ~PathFirst() { ::setenv("PATH", before_.c_str(), 1); }

 private:
  std::string before_;
};

class BackupFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(database_.parent_path());
    updater::testing::CreateDatabaseWithIsql(database_, 3, "CREATE TABLE T (A INTEGER);\nINSERT INTO T VALUES (7);");
  }
  platform::IniFile Ini() const {
    return platform::IniFile::FromText("[DBConfig]\r\nDataBase=" + database_.string() + "\r\n");
  }

  platform::testing::TempDir dir_{"dbupgrader-backup-files"};
  fs::path database_ = dir_ / "dados" / "varejon.gdb";
  fs::path backup_ = dir_ / "dados" / "backup";
  platform::db::ConnectionParams verify_;
};

// The engine's tool that fixes the copy up sees the copy under a name of its
// own, while the backup folder holds nothing named like a backup; the copy
// takes its backup name only once it opens, a second copy in the same second
// takes another name, and a copy that does not open is removed.
TEST_F(BackupFiles, TheCopyIsNamedOnlyOnceVerifiedAndNeverReplacesAnother) {
  const std::string nbackup = ProgramInPath("nbackup");
  ASSERT_FALSE(nbackup.empty());
  const fs::path tools = dir_ / "ferramentas";
  const fs::path record = dir_ / "nbackup.txt";
  const fs::path fixes = dir_ / "corrige";  // present: the real tool fixes the copy up
  fs::create_directories(tools);
  std::ofstream(tools / "nbackup") << "#!/bin/sh\n"
                                      "{ echo \"$2\"; ls -A \"$(dirname \"$2\")\"; } > '" << record.string() << "'\n"
                                      "[ -e '" << fixes.string() << "' ] || exit 0\n"
                                      "exec '" << nbackup << "' \"$@\"\n";
  fs::permissions(tools / "nbackup", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  PathFirst path(tools);
  const std::string stamp = "20240101120000";
  const std::string first = (backup_ / ("varejon_" + stamp + ".gdb")).string();
  const std::string second = (backup_ / ("varejon_" + stamp + "_2.gdb")).string();
  const struct {
    const char* name;
    bool fixUp;
    std::string copy;  // empty: no copy
    std::vector<std::string> after;
  } cases[] = {
      {"the first copy", true, first, {"varejon_" + stamp + ".gdb"}},
      {"another in the same second", true, second, {"varejon_" + stamp + ".gdb", "varejon_" + stamp + "_2.gdb"}},
      {"a copy that does not open", false, "", {"varejon_" + stamp + ".gdb", "varejon_" + stamp + "_2.gdb"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.fixUp) {
      std::ofstream(fixes) << "";
    } else {
      fs::remove(fixes);
    }
    const std::vector<std::string> before = FolderNames(backup_);
    std::string error;
    EXPECT_EQ(BackupDatabase(Ini(), stamp, verify_, error), c.copy) << error;
    if (c.copy.empty()) {
      EXPECT_TRUE(error.starts_with("A cópia de segurança não abre: ")) << error;
    }
    // What the tool saw: the copy's own name, and the folder as it was before
    // plus that copy alone.
    std::istringstream seen(ReadText(record));
    std::string given;
    std::getline(seen, given);
    EXPECT_EQ(fs::path(given).parent_path(), backup_);
    EXPECT_FALSE(fs::path(given).filename().string().starts_with("varejon_")) << given;
    std::vector<std::string> listed;
    for (std::string line; std::getline(seen, line);) listed.push_back(line);
    std::sort(listed.begin(), listed.end());
    std::vector<std::string> expected = before;
    expected.push_back(fs::path(given).filename().string());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(FolderNames(backup_), c.after);
  }
  // Each copy that took a backup name opens and holds the database's rows.
  for (const std::string& copy : {first, second}) {
    platform::db::ConnectionParams params;
    params.database = copy;
    platform::db::Connection opened = platform::db::Connection::Open(params);
    EXPECT_EQ(platform::db::testing::Conta(opened, "SELECT A FROM T"), 7) << copy;
  }
  EXPECT_FALSE(HeldInBackupMode(database_));
}

// The copy is this user's own whatever the database file says: a folder made
// 0700, a copy 0600 (never the database file's mode, set-user-ID bits and
// all); a backup folder another may write in, or a link in its place, is
// refused before the database is put in backup mode.
TEST_F(BackupFiles, TheCopyIsThisUsersOwnAndAFolderOthersMayChangeIsRefused) {
  ASSERT_EQ(::chmod(database_.c_str(), 04777), 0);
  std::string error;
  const std::string copy = BackupDatabase(Ini(), "20240101120000", verify_, error);
  ASSERT_FALSE(copy.empty()) << error;
  struct stat st {};
  ASSERT_EQ(::stat(backup_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  ASSERT_EQ(::stat(copy.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(st.st_uid, ::geteuid());
  ::chmod(database_.c_str(), 0660);

  const struct {
    const char* caso;
    std::function<void()> prepara;
  } casos[] = {
      {"a folder others may write in", [&] { ::chmod(backup_.c_str(), 0777); }},
      {"a link in the folder's place",
       [&] {
         fs::remove_all(backup_);
         fs::create_directories(dir_ / "outra");
         fs::create_directory_symlink(dir_ / "outra", backup_);
       }},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.caso);
    caso.prepara();
    error.clear();
    EXPECT_EQ(BackupDatabase(Ini(), "20240101120001", verify_, error), "");
    EXPECT_NE(error.find(backup_.string()), std::string::npos) << error;
    EXPECT_FALSE(HeldInBackupMode(database_));
    EXPECT_TRUE(FolderNames(dir_ / "outra").empty());
  }
}

// A backup disk without room for the copy is said, with the folder and the
// space the copy needs, before the database is put in backup mode. The disk
// is a small file system mounted on the backup folder for one process of
// its own (as root).
TEST_F(BackupFiles, AFullDiskIsSaidBeforeAnythingChanges) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system on the backup folder needs root";
  fs::create_directories(backup_);
  const char* root = ::getenv("FIREBIRD");
  ASSERT_NE(root, nullptr);
  const fs::path programs = fs::path(root).parent_path();
  const std::string script = "mount -t tmpfs -o size=256k varejon-teste \"$1\" && exec \"$2\" copia \"$3\" \"$4\" \"$5\"";
  const platform::ProgramResult result = platform::RunProgram(
      {"unshare", "-m", "--propagation", "private", "sh", "-c", script, "sh", backup_.string(), BACKUP_RUNNER_EXE,
       programs.string(), database_.string(), "20240101120000"});
  if (!result.started || result.output.find("mount:") != std::string::npos ||
      result.output.find("unshare:") != std::string::npos)
    GTEST_SKIP() << "no mount namespace here: " << result.output;
  EXPECT_EQ(result.exitCode, 1) << result.output;
  const std::uintmax_t size = fs::file_size(database_);
  char needed[32];
  std::snprintf(needed, sizeof needed, "%.1f MB", static_cast<double>(size) / (1024.0 * 1024.0));
  std::string neededText = needed;
  neededText[neededText.find('.')] = ',';
  EXPECT_TRUE(result.output.starts_with("erro: O disco da pasta " + backup_.string() +
                                        " está cheio: a cópia de segurança do banco de dados precisa de " +
                                        neededText + " livres"))
      << result.output;
  EXPECT_NE(result.output.find("nada foi alterado"), std::string::npos) << result.output;
  EXPECT_FALSE(fs::exists(database_.string() + ".delta"));
  EXPECT_FALSE(HeldInBackupMode(database_));
}

// The database already in backup mode (a run killed midway): the message
// gives the command line that ends it with the programs' engine root and lock
// folder, as the database file's owner (root runs it whole, through runuser;
// the owner, the tool after "--": the engine run as root in that user's lock
// folder would follow the links the user left there), and that command line,
// run by a shell, ends it.
TEST_F(BackupFiles, TheBackupModeMessageGivesTheToolsWholeCommandLine) {
  auto begin = updater::testing::RunIsql(database_, "ALTER DATABASE BEGIN BACKUP;\nCOMMIT;\n");
  ASSERT_EQ(begin.exitCode, 0) << begin.output;
  const auto name = [](uid_t uid) {
    const passwd* entry = ::getpwuid(uid);
    return entry != nullptr ? std::string(entry->pw_name) : std::to_string(uid);
  };
  const std::string owner = name(::geteuid());
  std::string error;
  EXPECT_EQ(BackupDatabase(Ini(), "20240101120000", verify_, error), "");
  const std::string tool = std::string("env FIREBIRD=") + ::getenv("FIREBIRD") +
                           " FIREBIRD_LOCK=" + ::getenv("FIREBIRD_LOCK") + " isql-fb -user SYSDBA " +
                           database_.string();
  const std::string command = "echo 'ALTER DATABASE END BACKUP;' | runuser -u " + owner + " -- " + tool;
  ASSERT_TRUE(error.ends_with(command)) << error;
  EXPECT_NE(error.find("como o usuário " + owner + ", dono do banco, nunca como outro usuário nem como root"),
            std::string::npos)
      << error;
  ASSERT_TRUE(HeldInBackupMode(database_));
  if (::geteuid() == 0) {
    // Root's message for another user's file names that user.
    const passwd* other = ::getpwnam("nobody");
    if (other != nullptr) {
      ASSERT_EQ(::chown(database_.c_str(), other->pw_uid, static_cast<gid_t>(-1)), 0);
      error.clear();
      EXPECT_EQ(BackupDatabase(Ini(), "20240101120001", verify_, error), "");
      // Another user's database gets no command line: the lock folder this
      // process knows is its own, and the engine run as that user there
      // would follow whatever links were left in it.
      EXPECT_EQ(error.find("runuser"), std::string::npos) << error;
      EXPECT_NE(error.find("como o usuário nobody, dono do banco"), std::string::npos) << error;
      EXPECT_NE(error.find("peça ao usuário nobody que rode a atualização (dbupgrader) com o próprio usuário"),
                std::string::npos)
          << error;
      ASSERT_EQ(::chown(database_.c_str(), ::geteuid(), static_cast<gid_t>(-1)), 0);
    }
  }
  // Run in an environment that names no engine root: the command line's own.
  // Root runs the whole line, the owner what follows "--".
  const std::string run = ::geteuid() == 0 ? command : "echo 'ALTER DATABASE END BACKUP;' | " + tool;
  const platform::ProgramResult ended = platform::RunProgram({"env", "-u", "FIREBIRD", "-u", "FIREBIRD_LOCK", "sh", "-c", run});
  EXPECT_EQ(ended.exitCode, 0) << ended.output;
  EXPECT_FALSE(HeldInBackupMode(database_));
}

// A database the server serves is backed up by the server itself, through
// its service manager, into the folder varejon.ini names on the server's
// machine: for SYSDBA and for a shop user connecting with RDB$ADMIN; a user
// without the right, or an ini naming no folder, is refused before anything,
// saying what to do, and no file is made.
TEST(ServerBackup, TheServerBacksItsDatabaseUpIntoItsFolderForAUserWithTheRight) {
  platform::testing::TempDir pasta("dbupgrader-servidor");
  platform::testing::FirebirdServer servidor(pasta / "servidor");
  const std::string banco = servidor.DatabaseAddress("loja.fdb");
  platform::db::ConnectionParams sysdba;
  sysdba.database = banco;
  sysdba.password = servidor.SysdbaPassword();
  {
    platform::db::Connection c = platform::db::Connection::Create(sysdba, {.forcedWrites = false});
    platform::db::Transaction t(c);
    t.ExecuteImmediate("CREATE TABLE T (A INTEGER)");
    t.Commit();
    platform::db::Transaction u(c);
    u.ExecuteImmediate("CREATE USER CAIXA PASSWORD 'caixa-senha' USING PLUGIN Srp");
    u.Commit();
  }
  const auto ini = [&](bool comPasta) {
    return platform::IniFile::FromText("[DBConfig]\r\nDataBase=" + banco + "\r\n" +
                                       (comPasta ? "PastaBackupServidor=" + servidor.BackupFolder().string() + "/\r\n"
                                                 : std::string()));
  };
  platform::db::ConnectionParams caixa = sysdba;
  caixa.user = "CAIXA";
  caixa.password = "caixa-senha";

  std::string error;
  EXPECT_EQ(BackupDatabase(ini(false), "20240101120000", sysdba, error), "");
  EXPECT_NE(error.find("PastaBackupServidor"), std::string::npos) << error;
  error.clear();
  EXPECT_EQ(BackupDatabase(ini(true), "20240101120000", caixa, error), "");
  EXPECT_NE(error.find("GRANT RDB$ADMIN TO CAIXA"), std::string::npos) << error;
  EXPECT_NE(error.find("RoleName=RDB$ADMIN"), std::string::npos) << error;
  EXPECT_TRUE(FolderNames(servidor.BackupFolder()).empty());

  error.clear();
  const std::string copia = BackupDatabase(ini(true), "20240101120000", sysdba, error);
  // The readable name, then the start of the SHA-256 of the whole path on the server.
  const std::string marca = platform::RunProgram({"sh", "-c", "printf '%s' \"$0\" | sha256sum | cut -c1-8",
                                                  (servidor.DataFolder() / "loja.fdb").string()}).output.substr(0, 8);
  ASSERT_EQ(copia.rfind(servidor.Host() + ":" + servidor.BackupFolder().string() + "/varejon_loja_" + marca +
                            "_20240101120000_",
                        0),
            0u)
      << copia << " " << error;
  {
    platform::db::Connection c = platform::db::Connection::Open(sysdba);
    platform::db::Transaction t(c);
    t.ExecuteImmediate("GRANT RDB$ADMIN TO CAIXA");
    t.Commit();
  }
  caixa.role = "RDB$ADMIN";
  error.clear();
  const std::string outra = BackupDatabase(ini(true), "20240101120000", caixa, error);
  ASSERT_FALSE(outra.empty()) << error;
  EXPECT_NE(outra, copia);  // the same second never reuses a name
  // Each a whole backup the server wrote: gbak restores it through the server.
  for (const std::string& feita : {copia, outra}) {
    const std::string arquivo = feita.substr(feita.find(':') + 1);
    struct stat st {};
    ASSERT_EQ(::stat(arquivo.c_str(), &st), 0) << arquivo;
    EXPECT_EQ(st.st_uid, ::geteuid()) << "the server's account wrote it";
    const std::string restaurado = (servidor.DataFolder() / ("r" + std::to_string(st.st_ino) + ".fdb")).string();
    const auto restauro = platform::RunProgram({"env", "ISC_USER=SYSDBA", "ISC_PASSWORD=" + servidor.SysdbaPassword(),
                                                "gbak", "-c", "-se", servidor.ServiceManager(), arquivo, restaurado});
    EXPECT_EQ(restauro.exitCode, 0) << restauro.output;
  }
}

// Databases whose file names read alike on one server ("loja_a" and "loja-a",
// one name in two folders, ".fdb" and ".gdb") each get backups of their own
// name, and the server's clean-up, keeping one per database by the stamp in
// the name (the older copy's file is the newer one on disk), leaves each
// database its own newest copy: none prunes another's.
TEST(ServerBackup, DatabasesThatReadAlikeKeepTheirOwnCopiesThroughTheServersCleanUp) {
  platform::testing::TempDir pasta("dbupgrader-servidor-nomes");
  platform::testing::FirebirdServer servidor(pasta / "servidor");
  std::filesystem::create_directory(servidor.DataFolder() / "outra");
  const std::vector<std::string> nomes = {"loja_a.fdb", "loja-a.fdb", "loja.fdb", "loja.gdb", "outra/loja.fdb"};
  std::set<std::string> copiasNovas;
  for (const std::string& nome : nomes) {
    platform::db::ConnectionParams sysdba;
    sysdba.database = servidor.DatabaseAddress(nome);
    sysdba.password = servidor.SysdbaPassword();
    (void)platform::db::Connection::Create(sysdba, {.forcedWrites = false});
    const platform::IniFile ini = platform::IniFile::FromText("[DBConfig]\r\nDataBase=" + sysdba.database +
                                                              "\r\nPastaBackupServidor=" +
                                                              servidor.BackupFolder().string() + "\r\n");
    std::string error;
    const std::string velha = BackupDatabase(ini, "20240101120000", sysdba, error);
    ASSERT_FALSE(velha.empty()) << nome << ": " << error;
    const std::string nova = BackupDatabase(ini, "20240102120000", sysdba, error);
    ASSERT_FALSE(nova.empty()) << nome << ": " << error;
    copiasNovas.insert(std::filesystem::path(nova.substr(nova.find(':') + 1)).filename().string());
    // The older copy looks newer on disk: the stamp in the name decides.
    const std::string arquivoVelho = velha.substr(velha.find(':') + 1);
    ASSERT_EQ(platform::RunProgram({"touch", "-d", "2030-01-01", arquivoVelho}).exitCode, 0);
  }
  ASSERT_EQ(copiasNovas.size(), nomes.size());
  const platform::ProgramResult poda =
      platform::RunProgram({"bash", platform::testing::SourceDir() + "/scripts/podar-copias-servidor.sh",
                            servidor.BackupFolder().string(), "1"});
  ASSERT_EQ(poda.exitCode, 0) << poda.output;
  const std::vector<std::string> ficaram = FolderNames(servidor.BackupFolder());
  EXPECT_EQ(std::set<std::string>(ficaram.begin(), ficaram.end()), copiasNovas) << poda.output;
}

}  // namespace
}  // namespace updater::app
