/*
 * Checks how ini text becomes settings and connection parameters, and what Conectar does when the
 * open succeeds, when it fails and when DataBase is missing. The parsing test works on text in
 * memory, while the others use a real folder tree and ini, and one of them opens a real test
 * database.
 */
#include "platform/db/connection_settings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/db/testing/test_database.h"
#include "platform/db/transaction.h"

namespace platform::db {
namespace {

// Each test gets a tree of its own: bin_ plays the program's folder, and its parent root_ is where
// Conectar looks for "db/varejon.gdb".
class ConectarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = testing::MakeTempFolder("varejon-conectar-");
    bin_ = root_ / "bin";
    std::filesystem::create_directories(bin_);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  void WriteIni(const std::string& text) {
    // Binary mode keeps "\r\n" as written; text mode on Windows would turn it into "\r\r\n".
    std::ofstream(bin_ / "varejon.ini", std::ios::binary) << text;
  }

  std::filesystem::path root_;
  std::filesystem::path bin_;
};

TEST_F(ConectarTest, ReadsDBConfigInFileOrderAndDriverDefaults) {
  platform::IniFile ini = platform::IniFile::FromText(
      "[DBConfig]\r\nDataBase=/dados/loja.fdb\r\nUser_Name=SYSDBA\r\nPassword=masterkey\r\nServerCharSet=\r\n"
      "[DBParam]\r\nDriverName= Outro \r\nKeepConnection=true\r\nConnected=False\r\n");
  ConnectionSettings s = ReadConnectionSettings(ini);
  // "ServerCharSet=" counts as the fourth parameter: a line needs an '=', not a value.
  ASSERT_EQ(s.parameters.size(), 4u);
  EXPECT_EQ(s.parameters[0].first, "DataBase");
  EXPECT_EQ(s.parameters[2], (std::pair<std::string, std::string>{"Password", "masterkey"}));
  EXPECT_EQ(s.driver.driverName, "Outro");
  // ConnectionName and VendorLib are absent from the text, so the defaults of the struct come
  // through.
  EXPECT_EQ(s.driver.connectionName, "Varejon");
  EXPECT_EQ(s.driver.vendorLib, "gds32.dll");
  EXPECT_FALSE(s.driver.keepConnection);  // only exactly "True" counts
  EXPECT_FALSE(s.driver.connected);
  EXPECT_FALSE(s.driver.loginPrompt);

  // Every driver setting: its default when absent, trimmed text, exact "True".
  const DriverSettings padrao = ReadConnectionSettings(platform::IniFile::FromText("[DBConfig]\r\n")).driver;
  EXPECT_EQ(padrao.connectionName, "Varejon");
  EXPECT_EQ(padrao.driverName, "InterBase (Core Lab)");
  EXPECT_EQ(padrao.getDriverFunc, "getSQLDriverInterBase");
  EXPECT_TRUE(padrao.keepConnection);
  EXPECT_EQ(padrao.libraryName, "dbexpida40.dll");
  EXPECT_FALSE(padrao.loadParamsOnConnect);
  EXPECT_FALSE(padrao.loginPrompt);
  EXPECT_EQ(padrao.vendorLib, "gds32.dll");
  EXPECT_TRUE(padrao.connected);
  // Each switch here ends up opposite to its default, so a key that was never read would fail the
  // checks below.
  const DriverSettings escrito =
      ReadConnectionSettings(platform::IniFile::FromText("[DBParam]\r\nConnectionName= Loja \r\nGetDriverFunc= f "
                                                         "\r\nLibraryName= lib.so \r\nVendorLib= fbclient \r\n"
                                                         "LoadParamsOnConnect=True\r\nLoginPrompt=True\r\n"
                                                         "KeepConnection=False\r\nConnected=TRUE\r\n"))
          .driver;
  EXPECT_EQ(escrito.connectionName, "Loja");
  EXPECT_EQ(escrito.getDriverFunc, "f");
  EXPECT_EQ(escrito.libraryName, "lib.so");
  EXPECT_EQ(escrito.vendorLib, "fbclient");
  EXPECT_TRUE(escrito.loadParamsOnConnect);
  EXPECT_TRUE(escrito.loginPrompt);
  EXPECT_FALSE(escrito.keepConnection);
  EXPECT_FALSE(escrito.connected);  // only exactly "True", case included

  ConnectionParams p = ToConnectionParams(s);
  EXPECT_EQ(p.database, "/dados/loja.fdb");
  EXPECT_EQ(p.user, "SYSDBA");
  EXPECT_EQ(p.password, "masterkey");
  // The empty ServerCharSet and the absent SQLDialect must leave the defaults alone.
  EXPECT_EQ(p.charset, "NONE");
  EXPECT_EQ(p.dialect, 1);
}

TEST_F(ConectarTest, OpensTheDatabaseNamedInTheIni) {
  testing::TestDatabase db(testing::TestDatabase::Content::kEmpty);
  WriteIni("[DBConfig]\r\nDataBase=" + db.File().string() + "\r\nUser_Name=SYSDBA\r\nPassword=x\r\n");
  Connection c;
  std::string erro;
  // The added "/" checks that Conectar copes with a folder given with a trailing separator.
  ASSERT_TRUE(Conectar(bin_.string() + "/", c, erro)) << erro;
  EXPECT_TRUE(erro.empty());
  EXPECT_EQ(c.DatabaseDialect(), 1);
}

TEST_F(ConectarTest, FailsWithTheEngineMessageButNeverThePassword) {
  // DataBase is filled here, so the fallback is not tried and the failure comes from the open
  // itself.
  WriteIni("[DBConfig]\r\nDataBase=" + (root_ / "nao-existe.fdb").string() +
           "\r\nUser_Name=SYSDBA\r\nPassword=segredo-da-loja\r\n");
  Connection c;
  std::string erro;
  EXPECT_FALSE(Conectar(bin_, c, erro));
  EXPECT_FALSE(erro.empty());
  EXPECT_EQ(erro.find("segredo-da-loja"), std::string::npos);
  EXPECT_FALSE(c.IsOpen());
}

TEST_F(ConectarTest, WithoutDataBaseFallsBackOnTheDbFolderAboveTheProgram) {
  Connection c;
  std::string erro;
  // No ini and no fallback file: false without an error text.
  EXPECT_FALSE(Conectar(bin_, c, erro));
  EXPECT_TRUE(erro.empty());

  std::filesystem::create_directories(root_ / "db");
  // Its content does not matter: Conectar asks whether the file exists, and the open is expected
  // to fail.
  std::ofstream(root_ / "db" / "varejon.gdb") << "x";
  WriteIni("[DBConfig]\r\nUser_Name=SYSDBA\r\n");
  EXPECT_FALSE(Conectar(bin_, c, erro));  // "localhost:" needs a server, none here
  platform::IniFile ini = platform::IniFile::Load(bin_ / "varejon.ini");
  // The fallback path was saved before the open failed, so it must be in the ini now.
  EXPECT_EQ(ini.ReadString("DBConfig", "DataBase"), "localhost:" + (root_ / "db" / "varejon.gdb").string());
}

}  // namespace
}  // namespace platform::db
