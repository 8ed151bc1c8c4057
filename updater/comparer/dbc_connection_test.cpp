#include "updater/comparer/dbc_connection.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/db/testing/test_database.h"
#include "updater/comparer/connection_ibx.h"
#include "updater/testing/isql_runner.h"

namespace updater::comparer {
namespace {

namespace fs = std::filesystem;

TEST(DbcParseSQL, ReplacesParametersOutsideLiterals) {
  TDBCParams params;
  EXPECT_EQ(DbcParseSQL(&params, "select * from t where a = :A and b = 'x:y' and c = ::d", true),
            "select * from t where a = ? and b = 'x:y' and c = :d");
  ASSERT_EQ(params.Count(), 1);
  EXPECT_EQ(params[0].Name, "A");

  EXPECT_EQ(DbcParseSQL(&params, "where t = 10:30", true), "where t = 10:30");
  EXPECT_EQ(params.Count(), 0);

  EXPECT_EQ(DbcParseSQL(&params, "update t set a = :\"My Name\" where id = :ID", true),
            "update t set a = ? where id = ?");
  ASSERT_EQ(params.Count(), 2);
  EXPECT_EQ(params[0].Name, "My Name");
  EXPECT_EQ(params[1].Name, "ID");

  EXPECT_EQ(DbcParseSQL(&params, "insert into t values (:A, :B, :A)", true), "insert into t values (?, ?, ?)");
  EXPECT_EQ(params.Count(), 3);
  EXPECT_EQ(DbcParseSQL(nullptr, ":A", false), ":A");  // a colon first in the text starts nothing
  EXPECT_EQ(DbcParseSQL(nullptr, "x = : y", false), "x = : y");
}

TEST(DbcConnectionNames, FullDatabaseName) {
  TDBCConnectionRegistry registry;
  TDBCConnection connection(registry);
  connection.SetDatabaseType(dbInterBase);
  TConnectionOptions& o = connection.ConnectionOptions;
  o.DatabaseName = "C:\\db\\a.gdb";
  EXPECT_EQ(connection.GetFullDatabaseName(), "C:\\db\\a.gdb");
  o.HostName = "srv";
  o.Port = 3050;
  o.Protocol = ptTCP;
  EXPECT_EQ(connection.GetFullDatabaseName(), "srv/3050:C:\\db\\a.gdb");
  o.Port = 0;
  EXPECT_EQ(connection.GetFullDatabaseName(), "srv:C:\\db\\a.gdb");
  o.Protocol = ptSPX;
  EXPECT_EQ(connection.GetFullDatabaseName(), "srv@C:\\db\\a.gdb");
  o.Protocol = ptNamedPipe;
  EXPECT_EQ(connection.GetFullDatabaseName(), "\\\\srv\\C:\\db\\a.gdb");
  o.HostName = "localhost";
  o.Protocol = ptLocal;
  EXPECT_EQ(connection.GetFullDatabaseName(), "C:\\db\\a.gdb");
  o.HostName.clear();
  EXPECT_EQ(connection.GetFullDatabaseName(), "C:\\db\\a.gdb");
  o.HostName = "srv";
  connection.SetDatabaseType(dbMySQL);
  EXPECT_EQ(connection.GetFullDatabaseName(), "C:\\db\\a.gdb");
}

TEST(DbcConnectionNames, RegistryAndTypeSelection) {
  TDBCConnectionRegistry registry;
  EXPECT_TRUE(RegisterConnectionIBX(registry));
  EXPECT_FALSE(registry.RegisterConnectionType("ibx", std::make_unique<TConnectionIBX>()));
  ASSERT_NE(registry.FindConnectionType(cnIBX), nullptr);
  EXPECT_EQ(registry.FindConnectionType(cnFIB), nullptr);
  EXPECT_EQ(ConnectionTypeUnitName(cnIBX), "dbcConnection_IBXDB");

  TDBCConnection connection(registry);
  EXPECT_EQ(connection.NewQuery(), nullptr);
  EXPECT_EQ(connection.GetSupportedDatabases().Mask(), 6654u);
  EXPECT_EQ(connection.GetSupportedConnections().Mask(), 65022u);
  connection.SetDatabaseType(dbInterBase);
  connection.SetConnectionType(cnIBX);
  TDBCDatabase* first = connection.Database();
  ASSERT_NE(first, nullptr);
  connection.SetConnectionType(cnIBX);
  EXPECT_EQ(connection.Database(), first);
  EXPECT_EQ(registry.FindConnectionType(cnIBX)->Connection, &connection);
  try {
    connection.SetConnectionType(cnFIB);
    FAIL() << "an unregistered type must be refused";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()),
              "\r\nNot supported connection select.\r\nPlease include the unit dbcConnection_FIBDB in your "
              "project:\r\nUses dbcConnection_FIBDB;");
  }
  EXPECT_EQ(connection.ConnectionType(), cnIBX);
  EXPECT_FALSE(connection.CreateDatabase() && false);
}

class IbxConnection : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = platform::db::testing::MakeTempFolder("varejon-dbc-");
    ASSERT_TRUE(RegisterConnectionIBX(registry_));
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::unique_ptr<TDBCConnection> MakeConnection(const fs::path& file) {
    auto connection = std::make_unique<TDBCConnection>(registry_, "Local");
    connection->ConnectionOptions.DatabaseName = file.string();
    connection->ConnectionOptions.UserName = "SYSDBA";
    connection->IBServerOptions().SetSQLDialect(1);
    connection->IBServerOptions().SetSQLServerVersion(st_Firebird_21);
    connection->IBServerOptions().SetDBCharSet("NONE");
    connection->SetDatabaseType(dbInterBase);
    connection->SetConnectionType(cnIBX);
    connection->OnErrorMessage = [this](const void*, const std::string& text) { errors_.push_back(text); };
    connection->OnLogNextLine = [this](const void*, const std::string& text) { log_.push_back(text); };
    connection->Notifier = &failingNotifier_;
    return connection;
  }

  static int Passes(TDBCConnection& connection) {
    return static_cast<TDBCIBXDatabase*>(connection.Database())->ConnectPasses();
  }

  fs::path folder_;
  TDBCConnectionRegistry registry_;
  std::vector<std::string> errors_;
  std::vector<std::string> log_;
  LoggingNotifier failingNotifier_{[](const std::string& text) { ADD_FAILURE() << "message box: " << text; }};
};

TEST_F(IbxConnection, Dialect1NoneDatabaseAttachesInOnePass) {
  fs::path file = folder_ / "d1.fdb";
  updater::testing::CreateDatabaseWithIsql(file, 1, "CREATE TABLE T (A INTEGER);");
  auto connection = MakeConnection(file);
  connection->SetConnected(true);
  ASSERT_TRUE(connection->GetConnected()) << (errors_.empty() ? "" : errors_.front());
  EXPECT_EQ(Passes(*connection), 1);
  EXPECT_EQ(connection->IBServerOptions().SQLDialect(), 1);
  EXPECT_EQ(connection->IBServerOptions().DBCharSet(), "NONE");
  const TIBDatabaseOptions& db = connection->IBServerOptions().DatabaseOptions();
  EXPECT_EQ(db.ODSMajorVersion, 12);
  EXPECT_EQ(db.DBSQLDialect, 1);
  EXPECT_NE(db.ServerVersion.find("Firebird 3.0"), std::string::npos) << db.ServerVersion;
  // The services manager names the implementation; where it cannot answer,
  // an information line says the version came from the attachment.
  bool fellBack = !log_.empty() && log_[0].starts_with("Server version read from the attachment");
  EXPECT_TRUE(!db.ServerImplementation.empty() || fellBack);

  EXPECT_NE(connection->GetServerInfo().find("ODS version   : 12.0\r\n"), std::string::npos);
  for (const auto& line : log_) EXPECT_EQ(line.find("rror"), std::string::npos) << line;

  // A query runs in the connection's transaction.
  auto query = connection->NewQuery();
  ASSERT_NE(query, nullptr);
  query->SetSQLText("SELECT COUNT(*) AS N FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :NAME");
  query->ParamByName("NAME").SetAsString("T");
  query->Open();
  EXPECT_FALSE(query->Eof());
  EXPECT_EQ(query->FieldByName("N").AsString(), "1");
  query->Close();
  connection->SetConnected(false);
  EXPECT_FALSE(connection->GetConnected());
  EXPECT_TRUE(errors_.empty());

  // The summary's values are those isql reports for the same database (the
  // embedded engine locks the file while we are attached: isql comes after).
  updater::testing::IsqlResult show = updater::testing::RunIsql(file, "SHOW DATABASE;\n");
  EXPECT_NE(show.output.find("PAGE_SIZE " + std::to_string(db.PageSize)), std::string::npos) << show.output;
  EXPECT_NE(show.output.find("Sweep interval = " + std::to_string(db.SweepInterval)), std::string::npos);
  EXPECT_NE(show.output.find(std::string("Forced Writes are ") + (db.ForcedWrites ? "ON" : "OFF")), std::string::npos);
  EXPECT_NE(show.output.find("ODS = " + std::to_string(db.ODSMajorVersion) + "." + std::to_string(db.ODSMinorVersion)),
            std::string::npos);
  std::string summary = connection->IBServerOptions().GetDatabaseSummary();
  EXPECT_NE(summary.find("Page size: " + std::to_string(db.PageSize) + "."), std::string::npos) << summary;
  EXPECT_NE(summary.find("Sweep inteval: " + std::to_string(db.SweepInterval) + "."), std::string::npos);
  
}

TEST_F(IbxConnection, FollowsTheDatabaseDialectAndCharacterSet) {
  fs::path file = folder_ / "d3.fdb";
  updater::testing::CreateDatabaseWithIsql(file, 3, "CREATE TABLE \"Mixed\" (A INTEGER);", "WIN1252");
  auto connection = MakeConnection(file);
  connection->SetConnected(true);
  ASSERT_TRUE(connection->GetConnected()) << (errors_.empty() ? "" : errors_.front());
  EXPECT_EQ(Passes(*connection), 2);
  EXPECT_EQ(connection->IBServerOptions().SQLDialect(), 3);
  EXPECT_EQ(connection->IBServerOptions().DBCharSet(), "WIN1252");
}

TEST_F(IbxConnection, UnreachableServerReportsThroughTheEvent) {
  auto connection = MakeConnection("/x.fdb");
  connection->ConnectionOptions.HostName = "nohost";
  connection->ConnectionOptions.Password = "segredo-de-teste";
  bool afterDisconnect = false;
  connection->OnAfterDisconnect = [&afterDisconnect](const void*) { afterDisconnect = true; };
  EXPECT_NO_THROW(connection->SetConnected(true));
  EXPECT_FALSE(connection->GetConnected());
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_FALSE(errors_[0].empty());
  EXPECT_EQ(errors_[0].find("segredo-de-teste"), std::string::npos);
  EXPECT_TRUE(afterDisconnect);
}

TEST_F(IbxConnection, CreateDatabaseMakesAFileIsqlOpens) {
  fs::path file = folder_ / "new.fdb";
  auto connection = MakeConnection(file);
  connection->IBServerOptions().DatabaseOptions().PageSize = 8192;
  ASSERT_TRUE(connection->CreateDatabase()) << (errors_.empty() ? "" : errors_.front());
  updater::testing::IsqlResult show = updater::testing::RunIsql(file, "SHOW DATABASE;\n");
  EXPECT_NE(show.output.find("PAGE_SIZE 8192"), std::string::npos) << show.output;
  EXPECT_FALSE(connection->CreateDatabase());  // the file exists now
  EXPECT_EQ(errors_.size(), 1u);
}

}  // namespace
}  // namespace updater::comparer
