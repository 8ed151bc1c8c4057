// dbupgrader's backup copy and its files: the copy named only once verified
// and never over another run's, the backup folder the database group's, a
// full disk said before anything changes, the backup-mode messages' command
// line, and, run as two other users of one group, the difference file the
// backup mode makes.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/core/run_program.h"
#include "platform/db/backup_mode.h"
#include "platform/db/connection.h"
#include "platform/db/testing/consulta.h"
#include "platform/testing/temp_dir.h"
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

// The backup folder dbupgrader makes is the database group's, writable by
// the group and set-group-ID, so that another user of the group takes the
// next copy there.
TEST_F(BackupFiles, TheBackupFolderItMakesIsTheDatabaseGroups) {
  // A group this process may give (any group as root).
  gid_t group = ::getegid();
  if (::geteuid() == 0) {
    group = 61000;
  } else {
    std::vector<gid_t> groups(::getgroups(0, nullptr));
    groups.resize(::getgroups(static_cast<int>(groups.size()), groups.data()));
    for (gid_t g : groups)
      if (g != ::getegid()) group = g;
  }
  // The database folder gives its group, as the shared-group steps make it.
  ASSERT_EQ(::chown(database_.parent_path().c_str(), static_cast<uid_t>(-1), group), 0);
  ASSERT_EQ(::chmod(database_.parent_path().c_str(), 02770), 0);
  ASSERT_EQ(::chown(database_.c_str(), static_cast<uid_t>(-1), group), 0);
  std::string error;
  ASSERT_FALSE(BackupDatabase(Ini(), "20240101120000", verify_, error).empty()) << error;
  struct stat st {};
  ASSERT_EQ(::stat(backup_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 02770u);
  EXPECT_EQ(st.st_gid, group);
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
// folder, and that command line, run by a shell, ends it.
TEST_F(BackupFiles, TheBackupModeMessageGivesTheToolsWholeCommandLine) {
  auto begin = updater::testing::RunIsql(database_, "ALTER DATABASE BEGIN BACKUP;\nCOMMIT;\n");
  ASSERT_EQ(begin.exitCode, 0) << begin.output;
  std::string error;
  EXPECT_EQ(BackupDatabase(Ini(), "20240101120000", verify_, error), "");
  const std::string command = std::string("echo 'ALTER DATABASE END BACKUP;' | FIREBIRD=") + ::getenv("FIREBIRD") +
                              " FIREBIRD_LOCK=" + ::getenv("FIREBIRD_LOCK") + " isql-fb -user SYSDBA " +
                              database_.string();
  ASSERT_TRUE(error.ends_with(command)) << error;
  ASSERT_TRUE(HeldInBackupMode(database_));
  // Run in an environment that names no engine root: the command line's own.
  const platform::ProgramResult ended = platform::RunProgram({"env", "-u", "FIREBIRD", "-u", "FIREBIRD_LOCK", "sh", "-c", command});
  EXPECT_EQ(ended.exitCode, 0) << ended.output;
  EXPECT_FALSE(HeldInBackupMode(database_));
}

// Two OS users of one group, sharing it as a supplementary group (as
// "usermod -aG" makes them): A takes dbupgrader's backup while B's program
// writes the database. Each run by the backup runner as the user, with an
// engine root of the test's own whose lock folder is the group's.
class BackupAcrossUsers : public ::testing::Test {
 protected:
  static constexpr gid_t kGroup = 61000;
  static constexpr uid_t kUserA = 61001;  // primary group 61001
  static constexpr uid_t kUserB = 61002;  // primary group 61002

  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "switching to two other users needs root";
    fs::permissions(dir_.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
    const platform::ProgramResult root = platform::RunProgram(
        {"bash", platform::testing::SourceDir() + "/platform/db/firebird/criar_raiz.sh", (programs_ / "firebird").string()});
    ASSERT_EQ(root.exitCode, 0) << root.output;
    ASSERT_EQ(::chown((programs_ / "firebird" / "travas").c_str(), 0, kGroup), 0);
    ASSERT_EQ(::chmod((programs_ / "firebird" / "travas").c_str(), 02770), 0);
    fs::create_directories(exchange_);
    ASSERT_EQ(::chmod(exchange_.c_str(), 0777), 0);
  }

  // Starts the backup runner as `user` (primary group = its uid, and the
  // shared group), its standard output into `output`.
  pid_t Start(uid_t user, const std::vector<std::string>& arguments, const fs::path& output) {
    std::vector<std::string> words = {BACKUP_RUNNER_EXE};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const std::string out = output.string();
    const gid_t groups[] = {kGroup};
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
      if (fd < 0 || ::dup2(fd, 1) < 0 || ::dup2(fd, 2) < 0) ::_exit(126);
      if (::setgroups(1, groups) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0) ::_exit(125);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    return pid;
  }

  // The last round the writer committed, as it wrote it.
  int64_t Progress() const {
    std::ifstream in(exchange_ / "progresso.txt");
    int64_t round = 0;
    in >> round;
    return round;
  }

  platform::testing::TempDir dir_{"dbupgrader-backup-users"};
  fs::path programs_ = dir_ / "programas";
  fs::path exchange_ = dir_ / "trocas";
};

// The writer keeps committing every round whatever the case; the copy is
// taken when the database folder gives the difference file the database's
// group, and refused, with the command that fixes the folder or the file,
// when it would give another. A database named through a link is judged by
// the folder the link leads to, where the engine makes the difference file.
TEST_F(BackupAcrossUsers, TheWriterKeepsCommittingAndTheCopyIsTakenOnlyWhenTheGroupServesBoth) {
  const struct {
    const char* name;
    mode_t folderMode;
    gid_t folderGroup;
    bool copied;
    mode_t linkedFolderMode;  // the database is a link into a folder of this mode; 0: no link
  } cases[] = {
      {"folder set-group-ID to the database's group", 02770, kGroup, true, 0},
      {"folder of the group, not set-group-ID", 0770, kGroup, false, 0},
      // Open to pass through, so that the writer reaches the file.
      {"folder set-group-ID to another group", 02775, kUserA, false, 0},
      {"a link from a set-group-ID folder into one that is not", 02770, kGroup, false, 0770},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = dir_ / ("dados" + std::to_string(++n));
    const fs::path database = folder / "varejon.gdb";
    fs::create_directories(folder);
    // Where the file really is: its folder gets the difference file.
    fs::path realFolder = folder;
    if (c.linkedFolderMode != 0) {
      realFolder = dir_ / ("real" + std::to_string(n));
      fs::create_directories(realFolder);
      ASSERT_EQ(::chown(realFolder.c_str(), 0, kGroup), 0);
      ASSERT_EQ(::chmod(realFolder.c_str(), c.linkedFolderMode), 0);
      fs::create_symlink(fs::path("..") / realFolder.filename() / "varejon.gdb", database);
    }
    updater::testing::CreateDatabaseWithIsql(database, 3, "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY);");
    ASSERT_EQ(::chown(database.c_str(), 0, kGroup), 0);
    ASSERT_EQ(::chmod(database.c_str(), 0660), 0);
    ASSERT_EQ(::chown(folder.c_str(), 0, c.folderGroup), 0);
    ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
    fs::remove(exchange_ / "progresso.txt");
    fs::remove(exchange_ / "progresso.txt.parar");

    const fs::path writerOutput = exchange_ / ("escritor" + std::to_string(n) + ".txt");
    pid_t writer = Start(kUserB, {"escritor", programs_.string(), database.string(), (exchange_ / "progresso.txt").string()},
                         writerOutput);
    ASSERT_GT(writer, 0);
    int status = 0;
    const auto writerEnded = [&] { return ::waitpid(writer, &status, WNOHANG) == writer; };
    bool ended = false;
    while (Progress() < 1 && !(ended = writerEnded())) ::usleep(10000);
    ASSERT_FALSE(ended) << "the writer ended before its first round: " << ReadText(writerOutput);

    const fs::path copyOutput = exchange_ / ("copia" + std::to_string(n) + ".txt");
    const pid_t copier = Start(kUserA, {"copia", programs_.string(), database.string(), "20240101120000"}, copyOutput);
    // A writer that dies meanwhile may leave the copy waiting on its locks.
    int copierStatus = 0;
    while (::waitpid(copier, &copierStatus, WNOHANG) != copier) {
      if (!ended && writerEnded()) {
        ended = true;
        ::kill(copier, SIGKILL);
      }
      ::usleep(10000);
    }
    ASSERT_FALSE(ended) << "the writer stopped during the copy: " << ReadText(writerOutput);
    const std::string copied = ReadText(copyOutput);

    // The writer goes on committing after the copy.
    const int64_t afterCopy = Progress();
    while (Progress() < afterCopy + 3 && !(ended = writerEnded())) ::usleep(10000);
    if (!ended) {
      std::ofstream(exchange_ / "progresso.txt.parar") << "";
      ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    }
    EXPECT_FALSE(ended) << "the writer stopped: " << ReadText(writerOutput);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the writer " << (WIFSIGNALED(status) ? "was killed by signal " + std::to_string(WTERMSIG(status)) : "failed")
        << ": " << ReadText(writerOutput);

    EXPECT_FALSE(fs::exists(database.string() + ".delta"));
    EXPECT_FALSE(fs::exists(realFolder / "varejon.gdb.delta"));
    EXPECT_FALSE(HeldInBackupMode(database));
    {
      // Every committed round is in the database, none lost.
      platform::db::ConnectionParams params;
      params.database = database.string();
      platform::db::Connection connection = platform::db::Connection::Open(params);
      EXPECT_GE(platform::db::testing::Conta(connection, "SELECT COUNT(*) FROM T"), Progress());
      EXPECT_EQ(platform::db::testing::Conta(connection, "SELECT COUNT(*) FROM T"),
                platform::db::testing::Conta(connection, "SELECT MAX(ID) FROM T"));
    }
    if (c.copied) {
      const fs::path copy = folder / "backup" / "varejon_20240101120000.gdb";
      EXPECT_EQ(copied, "ok " + copy.string() + "\n");
      EXPECT_EQ(WEXITSTATUS(copierStatus), 0);
      struct stat st {};
      ASSERT_EQ(::stat(copy.c_str(), &st), 0);
      EXPECT_EQ(st.st_gid, kGroup);
      platform::db::ConnectionParams params;
      params.database = copy.string();
      platform::db::Connection opened = platform::db::Connection::Open(params);
      EXPECT_GT(platform::db::testing::Conta(opened, "SELECT COUNT(*) FROM T"), 0);
    } else {
      EXPECT_TRUE(copied.starts_with("erro: A cópia de segurança não foi feita e nada foi alterado")) << copied;
      const bool sharedFolder = (c.linkedFolderMode != 0 ? c.linkedFolderMode : c.folderMode) & S_ISGID;
      EXPECT_NE(copied.find("com o grupo " + std::to_string(sharedFolder ? c.folderGroup : kUserA) +
                            ", e não com o grupo 61000 do banco de dados"),
                std::string::npos)
          << copied;
      // The folder set up for a group keeps it: then the file is given the folder's group.
      const fs::path file = realFolder / "varejon.gdb";
      const std::string fix = sharedFolder ? "chgrp " + std::to_string(c.folderGroup) + " " + file.string() +
                                                 " && chmod g+rw " + file.string()
                                           : "chgrp 61000 " + realFolder.string() + " && chmod 2770 " +
                                                 realFolder.string();
      EXPECT_NE(copied.find(fix), std::string::npos) << copied;
      EXPECT_NE(copied.find("no arquivo " + file.string() + ".delta"), std::string::npos) << copied;
      EXPECT_FALSE(fs::exists(folder / "backup"));
      EXPECT_FALSE(fs::exists(realFolder / "backup"));
    }
  }
}

}  // namespace
}  // namespace updater::app
