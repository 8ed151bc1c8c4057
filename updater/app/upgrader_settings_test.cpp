// dbupgrader's settings: delimited lists, the reference tables of
// dbupgrader.ini, database values of varejon.ini, the verified backup copy
// and the generator values on embedded databases.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/db/connection.h"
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
      "[CORES]\r\nDELETE=0x10\r\nUPDATE=0\r\n");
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
      {"localhost:C:\\Varejon\\varejon.gdb", "localhost", "C:/Varejon/varejon.gdb", comparer::ptLocal},
      {"C:\\Varejon\\varejon.gdb", "", "C:/Varejon/varejon.gdb", comparer::ptLocal},
      {"servidor:/dados/varejon.gdb", "servidor", "/dados/varejon.gdb", comparer::ptTCP},
      {"127.0.0.1:/dados/varejon.gdb", "127.0.0.1", "/dados/varejon.gdb", comparer::ptLocal},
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
  EXPECT_EQ(AttachName(SplitDatabaseValue("localhost:/dados/x.gdb")), "/dados/x.gdb");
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

  platform::IniFile missing = platform::IniFile::FromText("[DBConfig]\r\nDataBase=localhost:" +
                                                          (dir / "nada.gdb").string() + "\r\n");
  EXPECT_EQ(BackupDatabase(missing, "20240101120000", verify, error), "");
  EXPECT_EQ(error, "Não foi possivel encontrar o banco de dados que para fazer o backup.\r" + (dir / "nada.gdb").string());

  platform::IniFile ini = platform::IniFile::FromText("[DBConfig]\r\nDataBase=localhost:" + database.string() + "\r\n");
  std::string backup = BackupDatabase(ini, "20240101120000", verify, error);
  EXPECT_EQ(backup, (dir / "dados" / "backup" / "varejon_20240101120000.gdb").string());
  EXPECT_NE(updater::testing::ExtractDdl(backup).find("CREATE TABLE T"), std::string::npos);
  // The same second again overwrites the copy.
  EXPECT_EQ(BackupDatabase(ini, "20240101120000", verify, error), backup);

  // A file that is no database gives a copy that does not open: no backup.
  std::ofstream(dir / "dados" / "lixo.gdb") << "not a database";
  platform::IniFile junk =
      platform::IniFile::FromText("[DBConfig]\r\nDataBase=" + (dir / "dados" / "lixo.gdb").string() + "\r\n");
  error.clear();
  EXPECT_EQ(BackupDatabase(junk, "20240101120001", verify, error), "");
  EXPECT_FALSE(error.empty());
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
