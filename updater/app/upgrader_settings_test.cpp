// dbupgrader's settings: delimited lists, the reference tables of
// dbupgrader.ini, database values of varejon.ini, the verified backup copy
// and the generator values on embedded databases.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "platform/core/run_program.h"
#include "platform/db/backup_mode.h"
#include "platform/db/connection.h"
#include "platform/db/testing/consulta.h"
#include "platform/testing/temp_dir.h"
#include "updater/app/upgrader_settings.h"
#include "updater/testing/isql_runner.h"

namespace updater::app {
namespace {

namespace fs = std::filesystem;

TEST(UpgraderSettings, SplitListKeepsBlanksAndHonoursQuotes) {
  struct Case {
    const char* text;
    std::vector<std::string> items;
  };
  const Case cases[] = {
      {"ID, EMPR", {"ID", " EMPR"}},
      {"", {}},
      {"A", {"A"}},
      {"x,,", {"x", "", ""}},
      {"a,\"b,c\",d", {"a", "b,c", "d"}},
      {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitList(',', c.text), c.items) << c.text;
}

TEST(UpgraderSettings, ConfiguredTablesAndTheirFlags) {
  platform::IniFile ini = platform::IniFile::FromText(
      "[varejon_tables]\r\nt1=CLIENTES\r\nqualquer=PRODUTOS\r\nz=CORES\r\n"
      "[CLIENTES]\r\nKEY=ID, EMPR\r\nWHERE=ativo = 0,x\r\nINSERT=0\r\nUPDATE=0\r\nDELETE=0\r\n"
      "[produtos]\r\nUPDATE=True\r\nINSERT=True\r\nDELETE=True\r\n"
      "[CORES]\r\nDELETE=0x10\r\nUPDATE=0\r\nWHERE=descrição = 'ação',é\r\n");
  std::vector<TSystemTable> tables = ReadConfiguredTables(ini);
  ASSERT_EQ(tables.size(), 3u);
  EXPECT_EQ(tables[0].TableName, "CLIENTES");
  EXPECT_EQ(tables[0].KeyFields, "ID, EMPR");
  EXPECT_EQ(tables[0].WhereFilter, "ATIVO = 0,X");
  EXPECT_FALSE(tables[0].AllowInsert || tables[0].AllowUpdate || tables[0].AllowDelete);
  // A word is no number: the defaults stand.
  EXPECT_TRUE(tables[1].AllowInsert && tables[1].AllowUpdate);
  EXPECT_FALSE(tables[1].AllowDelete);
  EXPECT_TRUE(tables[2].AllowDelete);
  EXPECT_FALSE(tables[2].AllowUpdate);
  EXPECT_EQ(tables[2].WhereFilter, "DESCRIÇÃO = 'AÇÃO',É");
  EXPECT_TRUE(ReadConfiguredTables(platform::IniFile()).empty());
}

TEST(UpgraderSettings, DatabaseValues) {
  struct Case {
    const char* value;
    const char* host;
    const char* path;
    comparer::TDBCProtocol protocol;
  };
  const Case cases[] = {
      {"localhost:C:\\Varejon\\varejon.gdb", "localhost", "C:/Varejon/varejon.gdb", comparer::ptTCP},
      {"C:\\Varejon\\varejon.gdb", "", "C:/Varejon/varejon.gdb", comparer::ptLocal},
      {"servidor:/dados/varejon.gdb", "servidor", "/dados/varejon.gdb", comparer::ptTCP},
      {"127.0.0.1:/dados/varejon.gdb", "127.0.0.1", "/dados/varejon.gdb", comparer::ptTCP},
      {"/dados/varejon.gdb", "", "/dados/varejon.gdb", comparer::ptLocal},
  };
  for (const Case& c : cases) {
    DatabaseLocation location = SplitDatabaseValue(c.value);
    EXPECT_EQ(location.host, c.host) << c.value;
    EXPECT_EQ(location.path, c.path) << c.value;
    EXPECT_EQ(ProtocolFor(location.host), c.protocol) << c.value;
  }
  EXPECT_EQ(GetDatabaseHost(" servidor:/x.gdb "), "servidor");
  EXPECT_EQ(GetDatabaseHost("C:\\x.gdb"), "");
  EXPECT_EQ(AttachName(SplitDatabaseValue("localhost:/dados/x.gdb")), "localhost:/dados/x.gdb");
  EXPECT_EQ(AttachName(SplitDatabaseValue("servidor:/dados/x.gdb")), "servidor:/dados/x.gdb");
  EXPECT_EQ(DefaultUpdateDatabase("/opt/varejon/bin/"), fs::path("/opt/varejon/dbupdate/varejon.gdb"));
  EXPECT_EQ(DefaultUpdateDatabase("/opt/varejon/bin"), fs::path("/opt/varejon/dbupdate/varejon.gdb"));
}

TEST(UpgraderSettings, BackupIsACopyThatOpens) {
  platform::testing::TempDir dir("dbupgrader-backup");
  fs::path database = dir / "dados" / "varejon.gdb";
  fs::create_directories(database.parent_path());
  updater::testing::CreateDatabaseWithIsql(database, 1, "CREATE TABLE T (A INTEGER);");
  platform::db::ConnectionParams verify;
  std::string error;

  // A file of this machine (one user's road; a server's database is backed
  // up by the server, see ServerBackup).
  platform::IniFile missing = platform::IniFile::FromText("[DBConfig]\r\nDataBase=" +
                                                          (dir / "nada.gdb").string() + "\r\n");
  EXPECT_EQ(BackupDatabase(missing, "20240101120000", verify, error), "");
  EXPECT_EQ(error, "Não foi possivel encontrar o banco de dados que para fazer o backup.\r" + (dir / "nada.gdb").string());

  platform::IniFile ini = platform::IniFile::FromText("[DBConfig]\r\nDataBase=" + database.string() + "\r\n");
  std::string backup = BackupDatabase(ini, "20240101120000", verify, error);
  EXPECT_EQ(backup, (dir / "dados" / "backup" / "varejon_20240101120000.gdb").string());
  EXPECT_NE(updater::testing::ExtractDdl(backup).find("CREATE TABLE T"), std::string::npos);
  // The same second again: another name, the first copy kept.
  EXPECT_EQ(BackupDatabase(ini, "20240101120000", verify, error),
            (dir / "dados" / "backup" / "varejon_20240101120000_2.gdb").string());
  EXPECT_TRUE(fs::exists(backup));

  // A file that is no database gives a copy that does not open: no backup.
  std::ofstream(dir / "dados" / "lixo.gdb") << "not a database";
  platform::IniFile junk =
      platform::IniFile::FromText("[DBConfig]\r\nDataBase=" + (dir / "dados" / "lixo.gdb").string() + "\r\n");
  error.clear();
  EXPECT_EQ(BackupDatabase(junk, "20240101120001", verify, error), "");
  EXPECT_FALSE(error.empty());
}

// Another program writing the database: isql-fb running a bounded loop
// that updates, deletes and inserts rows of an indexed table, each round
// committed on its own, and counts its rounds in PROGRESSO. Killed (if
// still running) when the object goes.
class Writer {
 public:
  Writer(const fs::path& database, int rounds) {
    script_ = database.parent_path() / "escritor.sql";
    std::ofstream(script_) << "SET TERM ^ ;\n"
                              "EXECUTE BLOCK AS DECLARE K INTEGER = 1; DECLARE A INTEGER; BEGIN\n"
                              "  WHILE (K <= " << rounds << ") DO BEGIN\n"
                              "    A = MOD(K * 37, 20000);\n"
                              "    IN AUTONOMOUS TRANSACTION DO BEGIN\n"
                              "      UPDATE T SET V = 'u' || :K || '-' || ID, N = N + 7\n"
                              "        WHERE ID BETWEEN :A AND :A + 40;\n"
                              "      DELETE FROM T WHERE ID BETWEEN :A + 41 AND :A + 45;\n"
                              "      UPDATE OR INSERT INTO T VALUES (:A + 41, 'n' || :K, :K);\n"
                              "      UPDATE PROGRESSO SET K = :K;\n"
                              "    END\n"
                              "    K = K + 1;\n"
                              "  END\n"
                              "END^\nSET TERM ; ^\n";
    std::string program = "isql-fb", q = "-q", user = "-user", sysdba = "SYSDBA", input = "-i",
                script = script_.string(), file = database.string();
    char* argv[] = {program.data(), q.data(), user.data(), sysdba.data(), input.data(), script.data(), file.data(),
                    nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (posix_spawnp(&pid_, "isql-fb", &actions, nullptr, argv, environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Writer() {
    // isql takes SIGTERM as a request to cancel the statement, which a busy
    // loop may not heed: the writer is killed, as a crash would end it.
    if (Running()) ::kill(pid_, SIGKILL);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }
  bool Running() {
    if (pid_ <= 0) return false;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == 0) return true;
    pid_ = -1;
    return false;
  }

 private:
  fs::path script_;
  pid_t pid_ = -1;
};

// The rounds the writer committed so far.
int64_t Rounds(const fs::path& database) {
  platform::db::ConnectionParams params;
  params.database = database.string();
  platform::db::Connection connection = platform::db::Connection::Open(params);
  return platform::db::testing::Conta(connection, "SELECT K FROM PROGRESSO");
}

// The errors the engine's own validation finds in a database file; empty
// when whole. Its warnings are left aside: a file copied at one instant is
// the file a power cut at that instant leaves, and the engine's ordered
// writes leave such a file at most with warnings (an index page not yet
// linked), never errors.
std::string ValidationErrors(const fs::path& database) {
  platform::ProgramResult result = platform::RunProgram({"gfix", "-user", "SYSDBA", "-v", "-full", database.string()});
  if (result.exitCode != 0) return "gfix: " + std::to_string(result.exitCode) + "\n" + result.output;
  std::istringstream lines(result.output);
  std::string errors;
  for (std::string line; std::getline(lines, line);)
    if ((line.find("error") != std::string::npos || line.find("Error") != std::string::npos) &&
        line.find("Summary of validation errors") == std::string::npos)
      errors += line + "\n";
  return errors;
}

bool InBackupMode(const fs::path& database) {
  platform::db::ConnectionParams params;
  params.database = database.string();
  return platform::db::InBackupMode(platform::db::Connection::Open(params));
}

class ConsistentBackup : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(database_.parent_path());
    // Writes need not reach the disk for a copy to see them: faster rounds.
    platform::db::ConnectionParams params;
    params.database = database_.string();
    platform::db::Connection::Create(params, {.pageSize = 4096, .forcedWrites = false}).Close();
    auto result = updater::testing::RunIsql(
        database_,
        "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, V VARCHAR(60), N INTEGER);\n"
        "CREATE INDEX IX_T_V ON T (V);\nCREATE INDEX IX_T_N ON T (N);\n"
        "CREATE TABLE PROGRESSO (K INTEGER);\nCOMMIT;\nINSERT INTO PROGRESSO VALUES (0);\n"
        "SET TERM ^ ;\nEXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 20000) DO BEGIN "
        "INSERT INTO T VALUES (:I, 'v' || :I, :I); I = I + 1; END END^\nSET TERM ; ^\nCOMMIT;\n");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    ASSERT_EQ(result.output.find("Statement failed"), std::string::npos) << result.output;
  }
  platform::IniFile Ini() const {
    return platform::IniFile::FromText("[DBConfig]\r\nDataBase=" + database_.string() + "\r\n");
  }

  platform::testing::TempDir dir_{"dbupgrader-consistent-backup"};
  fs::path database_ = dir_ / "dados" / "varejon.gdb";
  platform::db::ConnectionParams verify_;
};

TEST_F(ConsistentBackup, CopiesTakenWhileAnotherProgramWritesAreWholeAndOpen) {
  // More rounds than the copies below take: it is stopped once they are done.
  Writer writer(database_, 2000000);
  while (Rounds(database_) == 0) {
    ASSERT_TRUE(writer.Running()) << "the writer ended before its first round";
    ::usleep(10000);
  }
  std::vector<std::string> backups;
  // Several copies: one taken between two of the writer's page writes is
  // whole by luck.
  for (int i = 0; i < 6; ++i) {
    // Each copy starts while the writer is at work: it committed a round
    // since the last copy ended, so no copy left it stopped. (A copy may take
    // less time than one of its rounds on a busy machine: how many rounds a
    // copy overlaps is no measure.)
    const int64_t before = Rounds(database_);
    while (Rounds(database_) == before) {
      ASSERT_TRUE(writer.Running()) << "the writer ended before copy " << i;
      ::usleep(10000);
    }
    std::string error;
    std::string backup = BackupDatabase(Ini(), "2024010112000" + std::to_string(i), verify_, error);
    ASSERT_FALSE(backup.empty()) << error;
    ASSERT_TRUE(writer.Running()) << "the writer ended during copy " << i;
    backups.push_back(backup);
  }
  // And it goes on after the last one.
  const int64_t last = Rounds(database_);
  while (Rounds(database_) == last) {
    ASSERT_TRUE(writer.Running()) << "the writer ended after the copies";
    ::usleep(10000);
  }
  EXPECT_FALSE(InBackupMode(database_));
  for (const std::string& backup : backups) {
    EXPECT_EQ(ValidationErrors(backup), "") << backup;
    platform::db::ConnectionParams params;
    params.database = backup;
    platform::db::Connection copy = platform::db::Connection::Open(params);
    // It holds rounds of the writer, read through the table's indexes too.
    EXPECT_GT(platform::db::testing::Conta(copy, "SELECT K FROM PROGRESSO"), 0) << backup;
    EXPECT_EQ(platform::db::testing::Conta(copy, "SELECT COUNT(*) FROM T WHERE V > '' AND N >= 0"),
              platform::db::testing::Conta(copy, "SELECT COUNT(*) FROM T"))
        << backup;
  }
  EXPECT_FALSE(fs::exists(database_.string() + ".delta"));
}

TEST_F(ConsistentBackup, EveryWayOutLeavesTheDatabaseOutOfBackupModeButAnotherProgramsMode) {
  // The copy itself fails: the backup folder's name is taken by a file.
  std::ofstream(database_.parent_path() / "backup") << "not a folder";
  std::string error;
  EXPECT_EQ(BackupDatabase(Ini(), "20240101120000", verify_, error), "");
  EXPECT_TRUE(error.starts_with("Não foi possível copiar o banco de dados: ")) << error;
  EXPECT_FALSE(InBackupMode(database_));
  EXPECT_FALSE(fs::exists(database_.string() + ".delta"));
  fs::remove(database_.parent_path() / "backup");

  // Another program's copy under way: its mode is not ours to end.
  auto begin = updater::testing::RunIsql(database_, "ALTER DATABASE BEGIN BACKUP;\nCOMMIT;\n");
  ASSERT_EQ(begin.exitCode, 0) << begin.output;
  error.clear();
  EXPECT_EQ(BackupDatabase(Ini(), "20240101120001", verify_, error), "");
  EXPECT_NE(error.find("já está em modo de cópia (ALTER DATABASE BEGIN BACKUP)"), std::string::npos) << error;
  EXPECT_TRUE(InBackupMode(database_));
  EXPECT_FALSE(fs::exists(database_.parent_path() / "backup" / "varejon_20240101120001.gdb"));
  auto end = updater::testing::RunIsql(database_, "ALTER DATABASE END BACKUP;\nCOMMIT;\n");
  ASSERT_EQ(end.exitCode, 0) << end.output;
}

TEST(UpgraderSettings, GeneratorValuesAre64BitAndNeverLowered) {
  platform::testing::TempDir dir("dbupgrader-generators");
  updater::testing::CreateDatabaseWithIsql(dir / "local.fdb", 1,
                                           "CREATE GENERATOR GEN_A_0;\nCREATE GENERATOR GEN_B_0;\n"
                                           "SET GENERATOR GEN_B_0 TO 900;");
  platform::db::ConnectionParams params;
  params.database = (dir / "local.fdb").string();
  platform::db::Connection local = platform::db::Connection::Open(params);
  std::string error;
  const int64_t big = (int64_t{1} << 31) + 5;
  EXPECT_EQ(SetGenerator(local, "GEN_A_0", big, error), SetGeneratorResult::kSet) << error;
  EXPECT_EQ(ReadGenerator(local, "GEN_A_0"), big);
  EXPECT_EQ(SetGenerator(local, "GEN_B_0", 10, error), SetGeneratorResult::kKeptHigher);
  EXPECT_EQ(ReadGenerator(local, "GEN_B_0"), 900);
  EXPECT_EQ(SetGenerator(local, "GEN_NOVO_0", 7, error), SetGeneratorResult::kSet) << error;
  EXPECT_EQ(ReadGenerator(local, "GEN_NOVO_0"), 7);
  EXPECT_EQ(ReadGenerator(local, "GEN_NENHUM_0"), std::nullopt);
  EXPECT_EQ(SetGenerator(local, "GEN_X;DROP", 1, error), SetGeneratorResult::kFailed);
  EXPECT_EQ(ReadGenerator(local, "GEN_X;DROP"), std::nullopt);
}

}  // namespace
}  // namespace updater::app
