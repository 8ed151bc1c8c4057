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
  EXPECT_EQ(options.GetDatabaseSummary(),
            "/* SQLDialect: 1. ODS: 11.1. Forced writes: On. Sweep inteval: 20000.\r\n"
            "   Page size: 4096. Cache pages: 2048 (8192 Kb). Read-only: False. */");
  db.ServerVersion = "LI-V3.0.11.33703 Firebird 3.0";
  EXPECT_EQ(options.GetDatabaseSummary().substr(0, 50), "/* Server version: LI-V3.0.11.33703 Firebird 3.0 \r");
  EXPECT_EQ(TIBServerOptions().GetDatabaseSummary(), "");
}

TEST(ComparerOptions, ScriptLines) {
  TIBServerOptions options;
  options.SetDBCharSet("none");
  EXPECT_EQ(options.DBCharSet(), "NONE");
  EXPECT_EQ(options.GetSetNamesSQL(), "");
  options.SetDBCharSet("win1252");
  EXPECT_EQ(options.GetSetNamesSQL(), "SET NAMES WIN1252");
  EXPECT_EQ(options.GetSetDialectSQL(), "SET SQL DIALECT 3");
  options.SetSQLDialect(1);
  EXPECT_EQ(options.GetSetDialectSQL(), "");

  TConnectionOptions connection;
  connection.UserName = "SYSDBA";
  EXPECT_EQ(options.GetConnectSQL(connection), "");
  connection.DatabaseName = "/dados/loja.fdb";
  connection.Password = "it's";
  connection.RoleName = "GERENTE";
  EXPECT_EQ(options.GetConnectSQL(connection),
            "CONNECT '/dados/loja.fdb' USER 'SYSDBA' PASSWORD 'it''s' ROLE 'GERENTE'");
  EXPECT_EQ(options.GetConnectSQL(connection, true),
            "CONNECT '/dados/loja.fdb' USER 'SYSDBA' PASSWORD '*****' ROLE 'GERENTE'");
}

TEST(ComparerOptions, ResetAndCopyRules) {
  TIBServerOptions options;
  options.SetSQLServerVersion(st_InterBase_5x);
  EXPECT_FALSE(options.SupportsInt64());
  options.DatabaseOptions().ODSMajorVersion = 9;
  EXPECT_FALSE(options.SupportsInt64());
  options.DatabaseOptions().ODSMajorVersion = 10;
  EXPECT_TRUE(options.SupportsInt64());
  options.SetSQLServerVersion(st_Firebird_21);
  options.DatabaseOptions().ODSMajorVersion = 0;
  EXPECT_TRUE(options.SupportsInt64());

  TConnectionOptions connection;
  EXPECT_EQ(connection.Protocol, ptTCP);
  connection.Clear();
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
  EXPECT_TRUE(dest.GenerateCOMMIT);
  EXPECT_TRUE(dest.AllowDataTypeConversion);

  options.SetSQLDialect(1);
  options.SetDBCharSet("NONE");
  options.Clear();
  EXPECT_EQ(options.SQLDialect(), 3);
  EXPECT_EQ(options.DBCharSet(), "");
  EXPECT_EQ(options.GetSQLServerVersion(), st_Firebird_21);
  EXPECT_EQ(AseDatabaseOptionName(14), "unique auto_identity index");
  EXPECT_EQ(AseDatabaseOptionName(15), "");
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
  EXPECT_EQ(options.GetTableOptionsSQL(),
            "\r\nENGINE=InnoDB\r\nDEFAULT CHARSET=utf8\r\nCOMMENT='it''s'\r\nMAX_ROWS=10");
}

}  // namespace
}  // namespace updater::comparer
