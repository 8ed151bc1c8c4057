/*
 * Tests the connection layer from plain text handling up to real database files. The parameter and
 * name tests need no server. The per-server tests register a canned binding under cnADO, which
 * answers statements by their text and records what was run. The IbxConnection fixture attaches
 * Firebird files in a temporary folder and uses isql to make or inspect them. Tests that connect
 * first register a binding, then select the database type and the connection type, and only then
 * connect; failures are gathered through OnErrorMessage, because SetConnected does not throw.
 */
#include "updater/comparer/dbc_connection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "platform/db/testing/test_database.h"
#include "updater/comparer/connection_ibx.h"
#include "updater/testing/canned_binding.h"
#include "updater/testing/isql_runner.h"

namespace updater::comparer {
namespace {

namespace fs = std::filesystem;

TEST(DbcParseSQL, ReplacesParametersOutsideLiterals) {
  TDBCParams params;
  // Three cases in one text: :A becomes a mark, the colon inside 'x:y' is quoted and stays, and ::
  // shrinks to one colon without adding a parameter.
  EXPECT_EQ(DbcParseSQL(&params, "select * from t where a = :A and b = 'x:y' and c = ::d", true),
            "select * from t where a = ? and b = 'x:y' and c = :d");
  ASSERT_EQ(params.Count(), 1);
  EXPECT_EQ(params[0].Name, "A");

  // The digit before the colon keeps 10:30 whole. The call still clears params, which held A from
  // the statement above, so the count falls to 0.
  EXPECT_EQ(DbcParseSQL(&params, "where t = 10:30", true), "where t = 10:30");
  EXPECT_EQ(params.Count(), 0);
  // A colon after a digit starts a parameter only when that digit is all the text before it.
  EXPECT_EQ(DbcParseSQL(&params, "1:A", true), "1?");
  ASSERT_EQ(params.Count(), 1);
  EXPECT_EQ(params[0].Name, "A");

  // A quoted name may hold a blank; the quotes mark its ends and are not part of the stored name.
  EXPECT_EQ(DbcParseSQL(&params, "update t set a = :\"My Name\" where id = :ID", true),
            "update t set a = ? where id = ?");
  ASSERT_EQ(params.Count(), 2);
  EXPECT_EQ(params[0].Name, "My Name");
  EXPECT_EQ(params[1].Name, "ID");

  // Repeated names are not merged: the marks are positional, so :A used twice takes two of the
  // three parameters.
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
  // With a port the host is followed by a slash and the number; a port of 0 is left out together
  // with its slash.
  o.Port = 0;
  EXPECT_EQ(connection.GetFullDatabaseName(), "srv:C:\\db\\a.gdb");
  // SPX and named pipes have their own forms, host@path and \\host\path. The port is still 0 here,
  // so these checks say nothing about how a port would be written with them.
  o.Protocol = ptSPX;
  EXPECT_EQ(connection.GetFullDatabaseName(), "srv@C:\\db\\a.gdb");
  o.Protocol = ptNamedPipe;
  EXPECT_EQ(connection.GetFullDatabaseName(), "\\\\srv\\C:\\db\\a.gdb");
  // The local protocol takes the host prefix as TCP does.
  o.Protocol = ptLocal;
  EXPECT_EQ(connection.GetFullDatabaseName(), "srv:C:\\db\\a.gdb");
  o.Port = 3050;
  EXPECT_EQ(connection.GetFullDatabaseName(), "srv/3050:C:\\db\\a.gdb");
  // The prefix hangs on the host: without one, protocol and port are ignored and the plain name
  // comes back.
  o.HostName.clear();
  EXPECT_EQ(connection.GetFullDatabaseName(), "C:\\db\\a.gdb");
  o.HostName = "srv";
  // Only the database type changes here. Host, port and protocol are still set, which shows that
  // the prefix does not apply to MySQL.
  connection.SetDatabaseType(dbMySQL);
  EXPECT_EQ(connection.GetFullDatabaseName(), "C:\\db\\a.gdb");
}

TEST(DbcConnectionNames, RegistryAndTypeSelection) {
  TDBCConnectionRegistry registry;
  EXPECT_TRUE(RegisterConnectionIBX(registry));
  // The refused name equals the one RegisterConnectionIBX used except perhaps in case, so the
  // registry must compare names without regard to case. The second entry is dropped and the first
  // goes on serving cnIBX.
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
  // Selecting the type already in use must keep the database object; a new one would leave
  // pointers taken earlier from Database() dangling.
  connection.SetConnectionType(cnIBX);
  EXPECT_EQ(connection.Database(), first);
  EXPECT_EQ(registry.FindConnectionType(cnIBX)->Connection, &connection);
  // No entry serves cnFIB, so the selection must throw. The catch compares the whole text, line
  // breaks included, and the check after it shows that the refused call left cnIBX selected.
  try {
    connection.SetConnectionType(cnFIB);
    FAIL() << "an unregistered type must be refused";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()),
              "\r\nNot supported connection select.\r\nPlease include the unit dbcConnection_FIBDB in your "
              "project:\r\nUses dbcConnection_FIBDB;");
  }
  EXPECT_EQ(connection.ConnectionType(), cnIBX);
}

TEST(DbcConnectionNames, ModuleNamesOfEveryConnectionType) {
  const std::vector<std::pair<TconnectionType, std::string>> rows = {
      {cnIBX, "dbcConnection_IBXDB"},     {cnFIB, "dbcConnection_FIBDB"},
      {cnIBO, "dbcConnection_IBODB"},     {cnADO, "dbcConnection_ADODB"},
      {cnZEOS, "dbcConnection_ZEOSDB"},   {cnBDE, "dbcConnection_BDEDB"},
      {cnDBX, "dbcConnection_DBXDB"},     {cnAnyDAC, "dbcConnection_AnyDACDB"},
      {cnUIB, "dbcConnection_UIBDB"},     {cnODAC, "dbcConnection_ODACDB"},
      {cnSAVCL, "dbcConnection_SAVCLDB"}, {cnMyDAC, "dbcConnection_MyDACDB"},
      {cnPostgresDAC, "dbcConnection_PGDACDB"}, {cnIBDAC, "dbcConnection_IBDACDB"},
      {cnFireDAC, "dbcConnection_FireDACDB"},   {cnAbstract, "dbcConnection_XXXDB"},
  };
  for (const auto& [type, unit] : rows) EXPECT_EQ(ConnectionTypeUnitName(type), unit) << type;
}

// Another binding selected first, then IBX: the database object is the new
// binding's; creating a database where the binding cannot says so.
TEST(DbcConnectionNames, SwitchingBindingsAndDatabaseCreationRefused) {
  // Locals are destroyed in reverse order, so the connection goes first, then the registry it
  // refers to, and the canned server last.
  updater::testing::CannedServer server;
  TDBCConnectionRegistry registry;
  ASSERT_TRUE(RegisterConnectionIBX(registry));
  ASSERT_TRUE(updater::testing::RegisterCannedBinding(registry, "ADO", cnADO, server));
  TDBCConnection connection(registry);
  std::vector<std::string> errors;
  connection.OnErrorMessage = [&errors](const void*, const std::string& text) { errors.push_back(text); };
  EXPECT_FALSE(connection.CreateDatabase());  // no type selected: nothing to ask
  EXPECT_TRUE(errors.empty());
  connection.SetDatabaseType(dbInterBase);
  connection.SetConnectionType(cnADO);
  // The cast gives null for a database object of another class, so this shows that the IBX binding
  // did not make it; the same cast after the switch shows that the object was replaced.
  EXPECT_EQ(dynamic_cast<TDBCIBXDatabase*>(connection.Database()), nullptr);
  // The canned entry leaves CreateDatabase to the base class, whose refusal names
  // TDBCAbstractConnection in the list checked at the end.
  EXPECT_FALSE(connection.CreateDatabase());
  connection.SetConnectionType(cnIBX);
  EXPECT_NE(dynamic_cast<TDBCIBXDatabase*>(connection.Database()), nullptr);
  EXPECT_EQ(registry.FindConnectionType(cnIBX)->DatabaseType, dbInterBase);

  TDBCCustomConnection bare;
  // The same handler serves both connections, so their texts land in one list in call order.
  // Exactly two are expected: the call made with no type selected adds none.
  bare.OnErrorMessage = connection.OnErrorMessage;
  EXPECT_FALSE(bare.CreateDatabase());
  EXPECT_EQ(errors, (std::vector<std::string>{"CREATE DATABASE not implemented (TDBCAbstractConnection).",
                                              "CREATE DATABASE not implemented (TDBCCustomConnection)."}));
}

// Another server's connection: what it runs after connecting and how it
// reads the server's information, answered by canned results.
struct ServerInfoCase {
  TDatabaseType type;
  std::string user;
  std::string database;
  std::string charSet;  // MySQL
  // Keyed by the complete statement, so a key must equal the text the code sends, character for
  // character.
  std::map<std::string, updater::testing::CannedServer::Result> results;
  // Statements the server refuses; a refused one is still recorded among those that ran.
  std::set<std::string> failing;
  std::vector<std::string> ran;
  std::string info;
  std::string error;
};

TEST(DbcConnectionServers, AfterConnectStatementsAndServerInformationByType) {
  const std::string msVersion =
      "select ServerProperty('Edition') as Edition, ServerProperty('ProductLevel') as ProductLevel, "
      "ServerProperty('ProductVersion') as ProductVersion, ServerProperty('Collation') as Collation";
  const std::string asaVersion =
      "SELECT xp_msver('ProductName') AS PN, xp_msver('ProductVersion') AS PV, xp_msver('CompanyName') AS CN, "
      "xp_msver('FileDescription') AS FD, xp_msver('LegalCopyright') AS LC, xp_msver('LegalTrademarks') AS LT, "
      "xp_msver('Language') AS LG";
  // Several rows differ in one input to show a rule. MySQL gets SET CHARACTER SET only when a
  // character set is given. Oracle gets ALTER SESSION when the user differs from the database
  // name, ignoring case: system with LOJA sends it, loja with LOJA does not. In the SYS row that
  // statement is refused; the error is reported, yet the connection goes on to read v$version. DB2
  // runs nothing and yields no information.
  const std::vector<ServerInfoCase> cases = {
      {dbSybaseASA, "dba", "loja", "",
       {{asaVersion, {{"PN", "PV", "CN", "FD", "LC", "LT", "LG"},
                      {{"SQL Anywhere", "9.0.2", "iAnywhere", "Engine", "(c) 2004", "TM", "English"}}, {}}}},
       {}, {asaVersion}, "SQL Anywhere v.9.0.2\r\niAnywhere\r\nEngine\r\n(c) 2004\r\nTM\r\n", ""},
      {dbMySQL, "root", "loja", "latin1", {{"Select version()", {{"version()"}, {{"5.7.44"}}, {}}}}, {},
       {"SET CHARACTER SET latin1", "Select version()"}, "MySQL 5.7.44\r\n", ""},
      {dbMySQL, "root", "loja", "", {{"Select version()", {{"version()"}, {{"8.0.36"}}, {}}}}, {}, {"Select version()"},
       "MySQL 8.0.36\r\n", ""},
      {dbOracle, "system", "LOJA", "",
       {{"select * from v$version", {{"BANNER"}, {{"Oracle Database 11g"}, {"PL/SQL Release 11.2"}}, {}}}}, {},
       {"ALTER SESSION SET CURRENT_SCHEMA = LOJA", "select * from v$version"},
       "Oracle Database 11g\r\nPL/SQL Release 11.2\r\n", ""},
      {dbOracle, "SYS", "LOJA", "", {{"select * from v$version", {{"BANNER"}, {}, {}}}},
       {"ALTER SESSION SET CURRENT_SCHEMA = LOJA"}, {"ALTER SESSION SET CURRENT_SCHEMA = LOJA", "select * from v$version"},
       "", "ALTER SESSION SET CURRENT_SCHEMA = LOJA\r\nstatement refused"},
      {dbOracle, "loja", "LOJA", "", {{"select * from v$version", {{"BANNER"}, {}, {}}}}, {}, {"select * from v$version"},
       "", ""},
      {dbMSSQL, "sa", "loja",
       "",
       {{"xp_msver 'ProductName'", {{"Index", "Name", "Internal_Value", "CHARACTER_VALUE"},
                                    {{"1", "ProductName", "", "Microsoft SQL Server"}}, {}}},
        {msVersion, {{"Edition", "ProductLevel", "ProductVersion", "Collation"},
                     {{"Express Edition", "SP2", "9.00.3042", "Latin1_General_CI_AS"}}, {}}},
        {"xp_msver 'Language'", {{"Index", "Name", "Internal_Value", "CHARACTER_VALUE"},
                                 {{"2", "Language", "", "Português (Brasil)"}}, {}}},
        {"sp_helpdb loja", {{"name", "db_size", "owner", "dbid", "created", "status"},
                            {{"loja", "   12.50 MB", "sa", "5", "Jan 5 2024", "Status=ONLINE"}}, {}}}},
       {},
       {"Use master", "xp_msver 'ProductName'", msVersion, "xp_msver 'Language'", "sp_helpdb loja", "Use loja"},
       "Microsoft SQL Server [Express Edition]  v.9.00.3042 (SP2)\r\nDefault collation: Latin1_General_CI_AS\r\n"
       "Language: Português (Brasil)\r\nDatabase: loja\r\nOwner   : sa\r\nSize    : 12.50 MB\r\nCreated : Jan 5 2024\r\n"
       "Options : Status=ONLINE\r\n",
       ""},
      {dbPostgreSQL, "postgres", "loja", "", {{"select version()", {{"version"}, {{"PostgreSQL 9.6"}}, {}}}}, {},
       {"select version()"}, "PostgreSQL 9.6\r\n", ""},
      {dbSybaseASE, "sa", "loja", "",
       {{"select @@version", {{""}, {{"Adaptive Server Enterprise/12.5"}}, {}}},
        {"exec sp_helpdb loja", {{"name", "db_size", "owner", "dbid", "created", "status"},
                                 {{"loja", " 100.0 MB", "sa", "4", "Jan 05, 2024", "select into"}}, {}}}},
       {}, {"Use master", "select @@version", "exec sp_helpdb loja", "Use loja"},
       "Adaptive Server Enterprise/12.5\r\n  Database: loja\r\n  Size    :  100.0 MB\r\n  Owner   : sa\r\n"
       "  Created : Jan 05, 2024\r\n  Status  : select into\r\n",
       ""},
      {dbDB2, "db2admin", "loja", "", {}, {}, {}, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type) + " " + c.user);
    // Server, registry and connection are new for each case, so the recorded statements start
    // empty and nothing carries over.
    updater::testing::CannedServer server;
    server.results = c.results;
    server.failing = c.failing;
    TDBCConnectionRegistry registry;
    ASSERT_TRUE(updater::testing::RegisterCannedBinding(registry, "ADO", cnADO, server));
    TDBCConnection connection(registry);
    std::vector<std::string> errors;
    std::vector<std::string> log;
    connection.OnErrorMessage = [&errors](const void*, const std::string& text) { errors.push_back(text); };
    connection.OnLogNextLine = [&log](const void*, const std::string& text) { log.push_back(text); };
    connection.SetDatabaseType(c.type);
    connection.SetConnectionType(cnADO);
    connection.ConnectionOptions.UserName = c.user;
    connection.ConnectionOptions.DatabaseName = c.database;
    connection.ConnectionOptions.HostName = "srv";
    connection.ServerOptions.MySQLServerOptions.CharSet = c.charSet;
    // The statements that follow a connect run inside this call, and GetServerInfo then adds its
    // own. Comparing the recorded list any earlier would miss that second group.
    connection.SetConnected(true);
    EXPECT_EQ(connection.GetServerInfo(), c.info);
    EXPECT_EQ(server.ran, c.ran);
    EXPECT_EQ(errors, c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error});
    if (!c.charSet.empty()) {
      EXPECT_EQ(log, std::vector<std::string>{"SET CHARACTER SET " + c.charSet});
    }
  }
}

// Gives each test its own folder and registry and gathers the events of its connections. The
// handlers capture the fixture, so a connection must not outlive it; the tests hold theirs in a
// local, which is gone before TearDown deletes the folder.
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
    // Dialect 1, st_Firebird_21 and NONE are only starting values. The tests check what connecting
    // makes of them for a given database, so changing them here alters what those tests prove.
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
    // The cast is unchecked and holds only for a connection with cnIBX selected, as MakeConnection
    // leaves it.
    return static_cast<TDBCIBXDatabase*>(connection.Database())->ConnectPasses();
  }

  fs::path folder_;
  TDBCConnectionRegistry registry_;
  std::vector<std::string> errors_;
  std::vector<std::string> log_;
  // Turns a message box into a test failure, so errors have to arrive through OnErrorMessage.
  LoggingNotifier failingNotifier_{[](const std::string& text) { ADD_FAILURE() << "message box: " << text; }};
};

// A Firebird 3 (ODS 12) database of character set NONE is attached as
// WIN1252 once its ODS is known, the connection keeping NONE as the
// database's own set; a later connect takes one pass.
TEST_F(IbxConnection, Dialect1NoneDatabaseAttachesAsWin1252OnFirebird3) {
  fs::path file = folder_ / "d1.fdb";
  updater::testing::CreateDatabaseWithIsql(file, 1, "CREATE TABLE T (A INTEGER);");
  auto connection = MakeConnection(file);
  connection->SetConnected(true);
  ASSERT_TRUE(connection->GetConnected()) << (errors_.empty() ? "" : errors_.front());
  EXPECT_EQ(Passes(*connection), 2);
  // A user without a password: the attach asks for the rest and passes no
  // password line, while the services manager gets an empty one.
  auto* ibx = static_cast<TDBCIBXDatabase*>(connection->Database());
  EXPECT_TRUE(ibx->IBDatabase().LoginPrompt);
  EXPECT_EQ(ibx->IBDatabase().Params, (std::vector<std::string>{"user_name=SYSDBA", "lc_ctype=WIN1252"}));
  EXPECT_EQ(ibx->IBServerProperties().Params, (std::vector<std::string>{"user_name=SYSDBA", "password="}));
  EXPECT_EQ(connection->IBServerOptions().SQLDialect(), 1);
  EXPECT_EQ(connection->IBServerOptions().DBCharSet(), "NONE");
  // A reference into the connection's options, not a copy: the comparisons with isql further down
  // see the values as they stand after the second connect.
  const TIBDatabaseOptions& db = connection->IBServerOptions().DatabaseOptions();
  EXPECT_EQ(db.ODSMajorVersion, 12);
  EXPECT_EQ(db.DBSQLDialect, 1);
  EXPECT_NE(db.ServerVersion.find("Firebird 3.0"), std::string::npos) << db.ServerVersion;
  // The services manager names the implementation; where it cannot answer,
  // an information line says the version came from the attachment.
  bool fellBack = !log_.empty() && log_[0].starts_with("Server version read from the attachment");
  EXPECT_TRUE(!db.ServerImplementation.empty() || fellBack);

  EXPECT_NE(connection->GetServerInfo().find("ODS version   : 12.0\r\n"), std::string::npos);
  // Leaving off the first letter matches both "Error" and "error".
  for (const auto& line : log_) EXPECT_EQ(line.find("rror"), std::string::npos) << line;

  // A query runs in the connection's transaction.
  auto query = connection->NewQuery();
  ASSERT_NE(query, nullptr);
  // The catalogue stores one row per relation, so the count is 1 exactly when the table made by
  // isql is visible through this connection.
  query->SetSQLText("SELECT COUNT(*) AS N FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :NAME");
  query->ParamByName("NAME").SetAsString("T");
  query->Open();
  EXPECT_FALSE(query->Eof());
  EXPECT_EQ(query->FieldByName("N").AsString(), "1");
  query->Close();
  // Unbound from the database object, the query holds neither side.
  query->SetDatabase(nullptr);
  EXPECT_EQ(static_cast<TDBCIBXQuery*>(query.get())->IBQuery().Transaction, nullptr);
  EXPECT_EQ(static_cast<TDBCIBXQuery*>(query.get())->IBQuery().Database, nullptr);
  connection->SetConnected(false);
  EXPECT_FALSE(connection->GetConnected());
  EXPECT_TRUE(errors_.empty());
  connection->SetConnected(true);
  EXPECT_EQ(Passes(*connection), 1);
  connection->SetConnected(false);

  // The summary's values are those isql reports for the same database (the
  // embedded engine locks the file while we are attached: isql comes after).
  updater::testing::IsqlResult show = updater::testing::RunIsql(file, "SHOW DATABASE;\n");
  EXPECT_NE(show.output.find("PAGE_SIZE " + std::to_string(db.PageSize)), std::string::npos) << show.output;
  EXPECT_NE(show.output.find("Sweep interval = " + std::to_string(db.SweepInterval)), std::string::npos);
  EXPECT_NE(show.output.find(std::string("Forced Writes are ") + (db.ForcedWrites ? "ON" : "OFF")), std::string::npos);
  EXPECT_NE(show.output.find("ODS = " + std::to_string(db.ODSMajorVersion) + "." + std::to_string(db.ODSMinorVersion)),
            std::string::npos);
  std::string summary = connection->IBServerOptions().GetDatabaseSummary();
  // The closing dot is part of the search, so 4096 cannot be found as the start of a longer
  // number.
  EXPECT_NE(summary.find("Page size: " + std::to_string(db.PageSize) + "."), std::string::npos) << summary;
  // The label is searched for exactly as the summary spells it; the two strings must change
  // together.
  EXPECT_NE(summary.find("Sweep inteval: " + std::to_string(db.SweepInterval) + "."), std::string::npos);
  
}

TEST_F(IbxConnection, FollowsTheDatabaseDialectAndCharacterSet) {
  fs::path file = folder_ / "d3.fdb";
  // The quoted mixed-case name needs dialect 3, since dialect 1 reads double quotes as a string.
  updater::testing::CreateDatabaseWithIsql(file, 3, "CREATE TABLE \"Mixed\" (A INTEGER);", "WIN1252");
  auto connection = MakeConnection(file);
  connection->SetConnected(true);
  ASSERT_TRUE(connection->GetConnected()) << (errors_.empty() ? "" : errors_.front());
  // MakeConnection asks for dialect 1 and NONE, which do not fit this file. Connecting therefore
  // takes a second pass, and the options end up with the database's own dialect and character set.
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
  // OnAfterDisconnect fires even though the attach never succeeded, so a handler cannot take it as
  // proof that there was a connection.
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
  // Counts over the whole test: the successful creation reported nothing and the refused one
  // reported once.
  EXPECT_EQ(errors_.size(), 1u);
}

}  // namespace
}  // namespace updater::comparer
