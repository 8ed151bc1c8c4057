/*
 * Checks the comparer's option records from outside: fields and setters are filled, and the
 * summaries, script lines, copies and reset states that come out are compared exactly. The texts
 * covered are the database summary, the SET NAMES, SET SQL DIALECT and CONNECT lines, and the
 * MySQL table clause. The copy and reset tests first move fields off their defaults, because
 * Assign and Clear each leave some fields alone. Each test builds its own objects, so none relies
 * on another having run.
 */
#include "updater/comparer/options.h"

#include <gtest/gtest.h>

namespace updater::comparer {
namespace {

TEST(ComparerOptions, DatabaseSummaryOfTheExampleValues) {
  TIBServerOptions options;
  TIBDatabaseOptions& db = options.DatabaseOptions();
  db.ODSMajorVersion = 11;
  db.ODSMinorVersion = 1;
  db.DBSQLDialect = 1;
  db.ForcedWrites = true;
  db.SweepInterval = 20000;
  db.PageSize = 4096;
  db.NumBuffers = 2048;
  db.ReadOnly = false;
  // The Kb figure is derived from two fields: 2048 buffers of 4096 bytes are 8388608 bytes, which
  // is 8192 when divided by 1024.
  EXPECT_EQ(options.GetDatabaseSummary(),
            "/* SQLDialect: 1. ODS: 11.1. Forced writes: On. Sweep inteval: 20000.\r\n"
            "   Page size: 4096. Cache pages: 2048 (8192 Kb). Read-only: False. */");
  db.ServerVersion = "LI-V3.0.11.33703 Firebird 3.0";
  // Fifty characters reach just to the first byte of the line break: 19 of lead-in, 16 of version
  // number, 13 for the product name with its space, then one space and the \r.
  EXPECT_EQ(options.GetDatabaseSummary().substr(0, 50), "/* Server version: LI-V3.0.11.33703 Firebird 3.0 \r");
  // Options that no database has filled yield an empty text instead of a comment full of zeros.
  EXPECT_EQ(TIBServerOptions().GetDatabaseSummary(), "");
}

TEST(ComparerOptions, ScriptLines) {
  TIBServerOptions options;
  options.SetDBCharSet("none");
  EXPECT_EQ(options.DBCharSet(), "NONE");
  // NONE counts as having no character set, so no SET NAMES line is written for it.
  EXPECT_EQ(options.GetSetNamesSQL(), "");
  options.SetDBCharSet("win1252");
  EXPECT_EQ(options.GetSetNamesSQL(), "SET NAMES WIN1252");
  EXPECT_EQ(options.GetSetDialectSQL(), "SET SQL DIALECT 3");
  options.SetSQLDialect(1);
  // Dialect 3, the starting value, gets a line of its own; dialect 1 gets none.
  EXPECT_EQ(options.GetSetDialectSQL(), "");

  TConnectionOptions connection;
  connection.UserName = "SYSDBA";
  // A user name alone is not enough: without a database name there is no CONNECT line.
  EXPECT_EQ(options.GetConnectSQL(connection), "");
  connection.DatabaseName = "/dados/loja.fdb";
  connection.Password = "it's";
  connection.RoleName = "GERENTE";
  EXPECT_EQ(options.GetConnectSQL(connection),
            "CONNECT '/dados/loja.fdb' USER 'SYSDBA' PASSWORD 'it''s' ROLE 'GERENTE'");
  // Passing true replaces the password with asterisks and leaves the rest of the line unchanged.
  EXPECT_EQ(options.GetConnectSQL(connection, true),
            "CONNECT '/dados/loja.fdb' USER 'SYSDBA' PASSWORD '*****' ROLE 'GERENTE'");
}

TEST(ComparerOptions, ResetAndCopyRules) {
  TIBServerOptions options;
  options.SetSQLServerVersion(st_InterBase_5x);
  // While no ODS number is known the server version decides. Once one is set it takes over: 9 is
  // too low and 10 is enough, although the version still says InterBase 5.
  EXPECT_FALSE(options.SupportsInt64());
  options.DatabaseOptions().ODSMajorVersion = 9;
  EXPECT_FALSE(options.SupportsInt64());
  options.DatabaseOptions().ODSMajorVersion = 10;
  EXPECT_TRUE(options.SupportsInt64());
  options.SetSQLServerVersion(st_Firebird_21);
  options.DatabaseOptions().ODSMajorVersion = 0;
  // An ODS number of zero means unknown, which hands the decision back to the server version.
  EXPECT_TRUE(options.SupportsInt64());

  TConnectionOptions connection;
  EXPECT_EQ(connection.Protocol, ptTCP);
  connection.Clear();
  // Clear does not restore the constructor's protocol: a new record starts at TCP, a cleared one
  // ends at local.
  EXPECT_EQ(connection.Protocol, ptLocal);

  TIBCompareOptions source;
  source.UseRECONNECT = false;
  source.GenerateCOMMIT = true;
  source.SetUpdateDescriptionMode(udComment);
  TIBCompareOptions dest;
  dest.Assign(source);
  EXPECT_TRUE(dest.UseRECONNECT);
  EXPECT_TRUE(dest.GenerateCOMMIT);
  EXPECT_EQ(dest.UpdateDescriptionMode(), udComment);
  dest.AllowDataTypeConversion = true;
  dest.Clear();
  EXPECT_EQ(dest.UpdateDescriptionMode(), udSysTables);
  // These two survive Clear, unlike the description mode, so code that reuses a cleared object
  // must set them itself.
  EXPECT_TRUE(dest.GenerateCOMMIT);
  EXPECT_TRUE(dest.AllowDataTypeConversion);

  options.SetSQLDialect(1);
  options.SetDBCharSet("NONE");
  options.Clear();
  EXPECT_EQ(options.SQLDialect(), 3);
  EXPECT_EQ(options.DBCharSet(), "");
  // The server version set earlier outlives Clear, while dialect and character set go back to 3
  // and empty.
  EXPECT_EQ(options.GetSQLServerVersion(), st_Firebird_21);
  EXPECT_EQ(AseDatabaseOptionName(14), "unique auto_identity index");
  EXPECT_EQ(AseDatabaseOptionName(15), "");

  // A reset compare set: the four switches on, the two character-set
  // compares off; the three others keep what they were.
  TIBCompareOptions reset;
  // Every switch starts opposite to its reset value, so the checks below can pass only if Clear
  // wrote it. ModifySystemTables is raised to show that Clear leaves it alone.
  reset.UseRECONNECT = reset.UpdateFieldPosition = reset.ExtractOnlyComparedObjects = reset.IgnoreIBEObjects = false;
  reset.DbCharsetCompare = reset.FldCharsetCompare = reset.ModifySystemTables = true;
  reset.Clear();
  EXPECT_TRUE(reset.UseRECONNECT && reset.UpdateFieldPosition && reset.ExtractOnlyComparedObjects &&
              reset.IgnoreIBEObjects);
  EXPECT_FALSE(reset.DbCharsetCompare || reset.FldCharsetCompare);
  EXPECT_TRUE(reset.ModifySystemTables);
}

// What a component takes from a connection: version, dialect, character
// set, what the attachment reported and the compare switches, the
// destination keeping its own reconnect switch.
TEST(ComparerOptions, ServerOptionsCopiedWhole) {
  TIBEngineOptions connection;
  connection.SetSQLServerVersion(st_Firebird_21);
  connection.SetSQLDialect(1);
  connection.SetDBCharSet("win1252");
  connection.DatabaseOptions().ODSMajorVersion = 12;
  connection.DatabaseOptions().PageSize = 4096;
  connection.DatabaseOptions().ServerVersion = "LI-V3.0.11 Firebird 3.0";
  connection.IBCompareOptions().UseRECONNECT = false;
  connection.IBCompareOptions().FldCharsetCompare = true;
  connection.IBCompareOptions().SetUpdateDescriptionMode(udDescribe);

  TIBTableDataComparerOptions copy;
  // The starting values differ from the connection's, which shows that Assign really brought them
  // over.
  EXPECT_EQ(copy.GetSQLServerVersion(), st_FireBird_15);
  EXPECT_EQ(copy.SQLDialect(), 3);
  copy.Assign(connection);
  EXPECT_EQ(copy.GetSQLServerVersion(), st_Firebird_21);
  EXPECT_EQ(copy.SQLDialect(), 1);
  EXPECT_EQ(copy.DBCharSet(), "WIN1252");
  EXPECT_EQ(copy.DatabaseOptions().ODSMajorVersion, 12);
  EXPECT_EQ(copy.DatabaseOptions().PageSize, 4096);
  EXPECT_EQ(copy.DatabaseOptions().ServerVersion, "LI-V3.0.11 Firebird 3.0");
  EXPECT_TRUE(copy.IBCompareOptions().FldCharsetCompare);
  EXPECT_EQ(copy.IBCompareOptions().UpdateDescriptionMode(), udDescribe);
  EXPECT_TRUE(copy.IBCompareOptions().UseRECONNECT);
  EXPECT_EQ(copy.GetSetNamesSQL(), "SET NAMES WIN1252");
}

// The other servers' versions: each starts at its default and a reset
// brings it back (their compare and database switches: OtherServerOptions).
TEST(ComparerOptions, OtherServersVersionsDefaultAndReset) {
  TServerOptionsSet set;
  auto expectDefaults = [](const TServerOptionsSet& s) {
    EXPECT_EQ(s.MSSQLServerOptions.SQLServerVersion, st_MSSQL2000);
    EXPECT_EQ(s.MySQLServerOptions.SQLServerVersion, st_MySQL_5x);
    EXPECT_EQ(s.ASAServerOptions.SQLServerVersion, st_ASA9);
    EXPECT_EQ(s.ASEServerOptions.SQLServerVersion, st_ASE12);
    EXPECT_EQ(s.OracleServerOptions.SQLServerVersion, st_Oracle_10x);
    EXPECT_EQ(s.PGSQLServerOptions.SQLServerVersion, st_PostgreSQL_8x);
    EXPECT_EQ(s.DB2ServerOptions.SQLServerVersion, st_DB2_8x);
    EXPECT_TRUE(s.MySQLServerOptions.CharSet.empty() && s.MySQLServerOptions.Names.empty());
  };
  expectDefaults(set);
  set.MSSQLServerOptions.SQLServerVersion = st_MSSQL2017;
  // The braces fill the members by position, so this line depends on their declaration order.
  set.MySQLServerOptions = {st_MySQL_3x, "latin1", "utf8", {false}};
  set.ASAServerOptions.SQLServerVersion = st_ASA5;
  set.OracleServerOptions.SQLServerVersion = st_Oracle_7x;
  set.PGSQLServerOptions.SQLServerVersion = st_PostgreSQL_9x;
  TServerOptionsSet copy;
  copy.Assign(set);
  EXPECT_EQ(copy.OracleServerOptions.SQLServerVersion, st_Oracle_7x);
  EXPECT_EQ(copy.MySQLServerOptions.Names, "utf8");
  set.Clear();
  expectDefaults(set);
  EXPECT_TRUE(set.MySQLServerOptions.MySQLCompareOptions.CaseSensitiveIdentifiers);
}

}  // namespace
}  // namespace updater::comparer

namespace updater::comparer {
namespace {

TEST(ComparerOptions, MySQLTableOptionClause) {
  TMySQLTableOptions options;
  EXPECT_EQ(options.GetTableOptionsSQL(), "");
  options.Engine = "InnoDB";
  options.SetCharSet("utf8");
  options.Comment = "it's";
  options.MaxRows = 10;
  // The clause starts with a line break because it follows the closing bracket of a CREATE TABLE.
  // Options left unset add no line.
  EXPECT_EQ(options.GetTableOptionsSQL(),
            "\r\nENGINE=InnoDB\r\nDEFAULT CHARSET=utf8\r\nCOMMENT='it''s'\r\nMAX_ROWS=10");
}

}  // namespace
}  // namespace updater::comparer
