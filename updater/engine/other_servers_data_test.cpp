// The other servers' texts of the table-data comparer: its header lines per
// server, the catalog statements
// that list a table's columns, and the reading of their rows (through a
// query that answers from a table of canned results, as no such server is
// at hand).
#include <gtest/gtest.h>

#include <map>

#include "updater/comparer/db_structure.h"
#include "updater/comparer/ctr_data.h"
#include "updater/comparer/dmn_data.h"
#include "updater/comparer/idx_data.h"
#include "updater/comparer/tbl_data.h"
#include "updater/comparer/custom_extract.h"
#include "updater/comparer/custom_sql_exec.h"
#include "updater/engine/db_comparer.h"
#include "updater/engine/master_conversion.h"
#include "updater/engine/server_post_extract.h"
#include "updater/engine/server_script_headers.h"
#include "updater/engine/table_columns_servers.h"
#include "updater/testing/canned_binding.h"

namespace updater::engine {
namespace {

using namespace updater::comparer;

// Builds one expected header line. The fourth member is always false here, and the operation and
// object kind default to unknown, so a row need only state a text and its type.
THeaderLine Stmt(std::string text, TStatType type, std::string obj = {}, TDbOperation op = odbUnknown,
                 TDbObject kind = dboUnknown) {
  return THeaderLine{std::move(text), type, std::move(obj), false, op, kind};
}

// Holds DataScriptHeader to the header each server gets. MySQL's lines keep a fixed order,
// character set, names and then USE: switching DBCharSet off removes the first two and switching
// Connect off removes the last. MS SQL has only the USE line, and the other three types have none.
TEST(OtherServerHeaders, DataScriptHeaderPerServer) {
  TMySQLServerOptions mysql;
  mysql.CharSet = "latin1";
  mysql.Names = "utf8";
  TConnectionOptions connection;
  connection.DatabaseName = "loja";
  // Left at its defaults, which the first row needs to have both DBCharSet and Connect switched
  // on. The two variants below each switch off one of them.
  TScriptOptions all;
  TScriptOptions noCharSet;
  noCharSet.DBCharSet = false;
  TScriptOptions noConnect;
  noConnect.Connect = false;
  struct Case {
    TDatabaseType type;
    TScriptOptions script;
    std::vector<THeaderLine> expected;
  } cases[] = {
      {dbMySQL, all,
       {Stmt("SET CHARACTER SET latin1", stCharSet), Stmt("SET NAMES utf8", stSetNames), Stmt("USE loja", stConnect)}},
      {dbMySQL, noCharSet, {Stmt("USE loja", stConnect)}},
      {dbMySQL, noConnect, {Stmt("SET CHARACTER SET latin1", stCharSet), Stmt("SET NAMES utf8", stSetNames)}},
      {dbMSSQL, all, {Stmt("USE loja", stConnect)}},
      {dbMSSQL, noConnect, {}},
      {dbOracle, all, {}},
      {dbPostgreSQL, all, {}},
      {dbSybaseASE, all, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type));
    EXPECT_EQ(DataScriptHeader(c.type, c.script, mysql, connection), c.expected);
  }
  // With no database name there is nothing to USE, so the MS SQL header is empty even though
  // Connect is on.
  TConnectionOptions noDatabase;
  EXPECT_EQ(DataScriptHeader(dbMSSQL, all, mysql, noDatabase), std::vector<THeaderLine>{});
}

// Asks for the columns of "Itens" and compares whole statements. The spelling inside them shows
// how each server's name is folded: lower case for PostgreSQL, unchanged for MySQL, upper case for
// the other servers that have a statement. MySQL takes two steps, first listing the tables and
// then selecting from the one wanted. Access and custom OLE DB have no statement at all.
TEST(OtherServerColumns, CatalogStatementsPerServer) {
  struct Case {
    TDatabaseType type;
    std::vector<std::string> expected;
  } cases[] = {
      {dbSybaseASA,
       {"select c.column_name from SYS.SYSCOLUMN c join SYS.SYSTABLE t on t.table_id = c.table_id"
        " where t.table_name = 'ITENS' order by c.column_id"}},
      {dbMySQL, {"SHOW TABLES", "Select * from Itens"}},
      {dbMSSQL,
       {"select c.name from sysobjects o join syscolumns c on c.id = o.id where o.name = 'ITENS'"
        " and o.xtype = 'U' and OBJECTPROPERTY(o.id, 'IsMSShipped') = 0 order by c.colorder"}},
      {dbSybaseASE,
       {"select c.name from sysobjects o join syscolumns c on c.id = o.id where o.name = 'ITENS'"
        " and o.type = 'U' order by c.colid"}},
      {dbOracle,
       {"select c.column_name from user_tables t join user_tab_columns c on c.table_name = t.table_name"
        " where t.table_name = 'ITENS' order by c.column_id"}},
      {dbPostgreSQL,
       {"select a.attname from pg_class c join pg_namespace n on n.oid = c.relnamespace"
        " join pg_attribute a on a.attrelid = c.oid where c.relkind = 'r'"
        " and n.nspname not in ('pg_catalog', 'information_schema') and c.relname = 'itens'"
        " and a.attnum > 0 and not a.attisdropped order by a.attnum"}},
      {dbPervasiveSQL, {"call psp_columns (null, 'ITENS', null)"}},
      {dbParadox, {"Select * from ITENS"}},
      {dbDBASE, {"Select * from ITENS"}},
      {dbMSAccess, {}},
      {dbCustomOLEDB, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type));
    EXPECT_EQ(ColumnListSQL(c.type, "Itens"), c.expected);
  }
}

// The folding on its own, for a mixed-case name with an underscore. PostgreSQL lowers it, MySQL
// leaves it alone and the six others raise it; DB2 is covered here though it has no row among the
// statements above.
TEST(OtherServerColumns, CatalogSpellingOfTheTableName) {
  struct Case {
    TDatabaseType type;
    const char* expected;
  } cases[] = {{dbMySQL, "Itens_Nota"},     {dbPostgreSQL, "itens_nota"}, {dbOracle, "ITENS_NOTA"},
               {dbMSSQL, "ITENS_NOTA"},     {dbSybaseASA, "ITENS_NOTA"},  {dbSybaseASE, "ITENS_NOTA"},
               {dbPervasiveSQL, "ITENS_NOTA"}, {dbDB2, "ITENS_NOTA"}};
  for (const auto& c : cases) EXPECT_EQ(CatalogTableName(c.type, "Itens_Nota"), c.expected) << c.type;
}

using updater::testing::CannedQuery;

// Feeds ReadTableColumns canned answers and checks what it makes of them. The names must come back
// in the order of the rows, or of the result's fields where the statement is a plain select.
TEST(OtherServerColumns, ReadsTheColumnsInTheServersOrder) {
  struct Case {
    TDatabaseType type;
    // Statement text to its answer, which holds the field names, then the rows, then a blob flag
    // for each field. An empty flag list marks no blobs.
    std::map<std::string, CannedQuery::Result> results;
    bool found;
    std::vector<std::string> names;
    std::set<std::string> blobs;
    // True for the Paradox row alone, where the names are taken from the fields of a select and
    // come back in upper case.
    bool keysFromFields;
  };
  // The canned answers are filed under the statements that ColumnListSQL itself gives, so a reader
  // that ran some other text would find no answer.
  const std::string ora = ColumnListSQL(dbOracle, "Itens")[0];
  const std::string pg = ColumnListSQL(dbPostgreSQL, "Itens")[0];
  const std::string pervasive = ColumnListSQL(dbPervasiveSQL, "Itens")[0];
  const std::string ms = ColumnListSQL(dbMSSQL, "Itens")[0];
  // Some rows carry a detail of their own. Oracle's "ID " must lose its trailing blank,
  // Pervasive's name sits in the fourth field, and MySQL must match "Itens" to the listed "itens"
  // and then select with the listed spelling. The flag on the third field alone is what puts foto
  // among the blobs.
  std::vector<Case> cases = {
      {dbOracle, {{ora, {{"COLUMN_NAME"}, {{"ID "}, {"NOME"}, {"FOTO"}}, {}}}}, true, {"ID", "NOME", "FOTO"}, {}, false},
      {dbOracle, {{ora, {{"COLUMN_NAME"}, {}, {}}}}, false, {}, {}, false},
      {dbPostgreSQL, {{pg, {{"attname"}, {{"id"}, {"nome"}}, {}}}}, true, {"id", "nome"}, {}, false},
      {dbMSSQL, {{ms, {{"name"}, {{"Id"}, {"Nome"}}, {}}}}, true, {"Id", "Nome"}, {}, false},
      {dbPervasiveSQL,
       {{pervasive, {{"TABLE_QUALIFIER", "TABLE_OWNER", "TABLE_NAME", "COLUMN_NAME"},
                     {{"", "", "ITENS", "ID"}, {"", "", "ITENS", "NOME"}}, {}}}},
       true, {"ID", "NOME"}, {}, false},
      {dbMySQL,
       {{"SHOW TABLES", {{"Tables_in_loja"}, {{"clientes"}, {"itens"}}, {}}},
        {"Select * from itens", {{"id", "nome", "foto"}, {}, {false, false, true}}}},
       true, {"id", "nome", "foto"}, {"foto"}, false},
      {dbMySQL, {{"SHOW TABLES", {{"Tables_in_loja"}, {{"clientes"}}, {}}}}, false, {}, {}, false},
      {dbParadox, {{"Select * from ITENS", {{"Id", "Nome", "Foto"}, {}, {false, false, true}}}}, true,
       {"ID", "NOME", "FOTO"}, {"FOTO"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type));
    CannedQuery query;
    query.results = c.results;
    TTableColumns columns = ReadTableColumns(query, c.type, "Itens");
    // Holds for the rows with no such table as well: Readable says that the server can be asked
    // through a query, Found that the table was there.
    EXPECT_TRUE(columns.Readable);
    EXPECT_EQ(columns.Found, c.found);
    EXPECT_EQ(columns.Names, c.names);
    EXPECT_EQ(columns.Blobs, c.blobs);
    EXPECT_EQ(columns.KeysFromFields, c.keysFromFields);
  }
}

// For these two types the reader must give up before it asks anything, so the canned query's
// record of statements stays empty and the answer says unreadable rather than not found.
TEST(OtherServerColumns, AdoTypesAreNotReadThroughAQuery) {
  for (TDatabaseType type : {dbMSAccess, dbCustomOLEDB}) {
    CannedQuery query;
    TTableColumns columns = ReadTableColumns(query, type, "Itens");
    EXPECT_FALSE(columns.Readable);
    EXPECT_TRUE(query.ran.empty());
  }
}

// The query has no canned answer, so the select itself throws. ReadTableColumns has to let that
// through: for a reader that selects from the table directly, a missing table is an error and not
// a Found of false.
TEST(OtherServerColumns, AMissingTableOfASelectReaderIsTheQuerysError) {
  CannedQuery query;
  EXPECT_THROW(ReadTableColumns(query, dbDBASE, "Itens"), std::runtime_error);
}

// What a column is before and after a conversion.
struct Typed {
  // Not explicit and with defaults after the type, so a row can be as short as {50}. Whatever a
  // row leaves out is expected to be zero or empty, not ignored.
  Typed(int t, int l = 0, int sub = 0, std::string set = {}, std::string def = {}, int p = 0, int s = 0)
      : type(t), length(l), subType(sub), charSet(std::move(set)), defaultValue(std::move(def)), precision(p),
        scale(s) {}
  // An int although the column holds a uint8_t, which a stream would print as a character in a
  // failure message.
  int type;
  int length;
  int subType;
  std::string charSet;
  std::string defaultValue;
  int precision;
  int scale;
  // Compares all seven members, so a conversion that leaves a stray length, subtype or character
  // set behind fails its row.
  bool operator==(const Typed&) const = default;
};

// GoogleTest prints both sides of a failed comparison through this; without it the message would
// show raw bytes.
std::ostream& operator<<(std::ostream& os, const Typed& t) {
  return os << "type " << t.type << " length " << t.length << " sub " << t.subType << " set '" << t.charSet
            << "' default '" << t.defaultValue << "' precision " << t.precision << " scale " << t.scale;
}

// Leaves CurrentTimestampTaken at false, the state in which a MySQL table starts.
TColumnConversion Conversion(TDatabaseType master, TDatabaseType target, TIBSQLServerVersionType version) {
  TColumnConversion conversion;
  conversion.Master = master;
  conversion.Target = target;
  conversion.TargetVersion = version;
  return conversion;
}

// Each row is one column before and after ConvertColumn, with types written as their codes. In one
// row an MS SQL money column, 70, becomes a numeric, 42, with precision 18 and scale 4. In another
// a double with precision 15 goes to MS SQL as type 3 without it, while a numeric (15, 2) keeps
// both numbers.
TEST(MasterConversion, ColumnTypesPerTargetServer) {
  struct Case {
    TDatabaseType master, target;
    // Matters only to the InterBase rows. It chooses between UTF8 and UNICODE_FSS for national
    // text, and between CURRENT_DATE and 'TODAY' for "(getdate())"; the other conversions never
    // read it.
    TIBSQLServerVersionType version;
    Typed before, after;
  } cases[] = {
      // To InterBase/Firebird.
      {dbMySQL, dbInterBase, st_Firebird_21, {7}, {50}},
      {dbMSSQL, dbInterBase, st_Firebird_21, {68, 0, 0, "", "((1))"}, {50, 0, 0, "", "1"}},
      {dbMSSQL, dbInterBase, st_Firebird_21, {68, 0, 0, "", "'sim'"}, {50}},
      {dbPostgreSQL, dbInterBase, st_Firebird_21, {93}, {50}},
      {dbMySQL, dbInterBase, st_Firebird_21, {8}, {3}},
      {dbMySQL, dbInterBase, st_Firebird_21, {9}, {4}},
      {dbMSSQL, dbInterBase, st_Firebird_21, {59, 0, 0, "", "(getdate())"}, {19, 0, 0, "", "CURRENT_DATE"}},
      {dbMSSQL, dbInterBase, st_InterBase_5x, {59, 0, 0, "", "(getdate())"}, {19, 0, 0, "", "'TODAY'"}},
      {dbMSSQL, dbInterBase, st_Firebird_21, {70}, {42, 0, 0, "", "", 18, 4}},
      {dbMSSQL, dbInterBase, st_Firebird_21, {71}, {42, 0, 0, "", "", 9, 4}},
      {dbMSSQL, dbInterBase, st_Firebird_21, {76, 0, 0, "", "(newid())"}, {13, 38}},
      {dbMSSQL, dbInterBase, st_Firebird_21, {44}, {37, 0, 1}},
      {dbMSSQL, dbInterBase, st_Firebird_21, {48}, {37, 0, 1, "UTF8"}},
      {dbMSSQL, dbInterBase, st_FireBird_15, {82}, {37, 0, 1, "UNICODE_FSS"}},
      {dbMSSQL, dbInterBase, st_Firebird_25, {45, 10}, {14, 10, 0, "UTF8"}},
      {dbMSSQL, dbInterBase, st_Firebird_21, {46, 60}, {13, 60, 0, "UTF8"}},
      {dbMSSQL, dbInterBase, st_Firebird_21, {46, -1}, {37, 0, 1}},
      {dbMSSQL, dbInterBase, st_Firebird_21, {13, -1}, {37, 0, 1}},
      {dbMSSQL, dbInterBase, st_Firebird_21, {77}, {13, 256, 0, "UTF8"}},
      {dbMSSQL, dbInterBase, st_Firebird_21, {73, 16}, {37}},
      {dbMSSQL, dbInterBase, st_Firebird_21, {74}, {37}},
      // To MySQL.
      {dbInterBase, dbMySQL, st_Firebird_21, {4}, {9}},
      {dbMSSQL, dbMySQL, st_Firebird_21, {70}, {9}},
      {dbInterBase, dbMySQL, st_Firebird_21, {42, 0, 0, "", "", 15, 2}, {43, 0, 0, "", "", 15, 2}},
      {dbMSSQL, dbMySQL, st_Firebird_21, {68}, {7}},
      {dbMSSQL, dbMySQL, st_Firebird_21, {74}, {62}},
      {dbMSSQL, dbMySQL, st_Firebird_21, {45, 5}, {14, 5, 0, "UTF8"}},
      {dbMSSQL, dbMySQL, st_Firebird_21, {46, 5}, {13, 5, 0, "UTF8"}},
      {dbMSSQL, dbMySQL, st_Firebird_21, {48}, {44, 0, 0, "UTF8"}},
      {dbInterBase, dbMySQL, st_Firebird_21, {37, 0, 1}, {65, 0, 1}},
      {dbInterBase, dbMySQL, st_Firebird_21, {37, 0, 0}, {62}},
      {dbInterBase, dbMySQL, st_Firebird_21, {19, 0, 0, "", "'NOW'"}, {19, 0, 0, "", "CURRENT_TIMESTAMP"}},
      {dbInterBase, dbMySQL, st_Firebird_21, {19}, {59}},
      {dbInterBase, dbMySQL, st_Firebird_21, {17, 0, 0, "", "CURRENT_DATE"}, {17}},
      {dbInterBase, dbMySQL, st_Firebird_21, {1, 0, 0, "", "007"}, {1, 0, 0, "", "'7'"}},
      {dbInterBase, dbMySQL, st_Firebird_21, {4, 0, 0, "", "1.50"}, {9, 0, 0, "", "'1.5'"}},
      {dbInterBase, dbMySQL, st_Firebird_21, {13, 2, 0, "", "'SP'"}, {13, 2, 0, "", "'SP'"}},
      // To MS SQL.
      {dbInterBase, dbMSSQL, st_Firebird_21, {4, 0, 0, "", "", 15}, {3}},
      {dbMySQL, dbMSSQL, st_Firebird_21, {9}, {3}},
      {dbInterBase, dbMSSQL, st_Firebird_21, {17}, {59}},
      {dbInterBase, dbMSSQL, st_Firebird_21, {18}, {59}},
      {dbInterBase, dbMSSQL, st_Firebird_21, {19}, {59}},
      {dbInterBase, dbMSSQL, st_Firebird_21, {13, 40, 0, "UTF8"}, {46, 40}},
      {dbInterBase, dbMSSQL, st_Firebird_21, {13, 40, 0, "WIN1252"}, {13, 40}},
      {dbInterBase, dbMSSQL, st_Firebird_21, {37, 0, 1, "UNICODE_FSS"}, {48}},
      {dbInterBase, dbMSSQL, st_Firebird_21, {37, 0, 1, "NONE"}, {44}},
      {dbInterBase, dbMSSQL, st_Firebird_21, {37}, {74}},
      {dbInterBase, dbMSSQL, st_Firebird_21, {42, 0, 0, "", "", 15, 2}, {42, 0, 0, "", "", 15, 2}},
      // To Sybase ASA.
      {dbInterBase, dbSybaseASA, st_Firebird_21, {4}, {9}},
      {dbInterBase, dbSybaseASA, st_Firebird_21, {37, 0, 1, "WIN1252"}, {15}},
      {dbInterBase, dbSybaseASA, st_Firebird_21, {37, 0, 1, "UNICODE_FSS"}, {48}},
      {dbInterBase, dbSybaseASA, st_Firebird_21, {37}, {41}},
      {dbInterBase, dbSybaseASA, st_Firebird_21, {43, 0, 0, "", "", 9, 2}, {43, 0, 0, "", "", 9, 2}},
      // To PostgreSQL.
      {dbOracle, dbPostgreSQL, st_Firebird_21, {16, 30}, {13, 30}},
      {dbMySQL, dbPostgreSQL, st_Firebird_21, {65}, {44}},
      {dbInterBase, dbPostgreSQL, st_Firebird_21, {37, 0, 1, "WIN1252"}, {44}},
      {dbInterBase, dbPostgreSQL, st_Firebird_21, {37}, {87}},
      {dbOracle, dbPostgreSQL, st_Firebird_21, {10, 0, 0, "", "", 12, 2}, {42, 0, 0, "", "", 12, 2}},
      {dbOracle, dbPostgreSQL, st_Firebird_21, {10, 0, 0, "", "", 10}, {1}},
      {dbInterBase, dbPostgreSQL, st_Firebird_21, {19, 0, 0, "", "'NOW'"}, {19, 0, 0, "", "current_timestamp"}},
      {dbInterBase, dbPostgreSQL, st_Firebird_21, {17, 0, 0, "", "'TODAY'"}, {17, 0, 0, "", "current_date"}},
      {dbInterBase, dbPostgreSQL, st_Firebird_21, {17, 0, 0, "", "CURRENT_DATE"}, {17, 0, 0, "", "current_date"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("master " + std::to_string(c.master) + " target " + std::to_string(c.target));
    // Built without a container and never given a domain name, so what comes out depends on the
    // row and the conversion alone.
    TFldData column(nullptr);
    column.DataType = static_cast<uint8_t>(c.before.type);
    column.Length = c.before.length;
    column.SubType = c.before.subType;
    column.CharSet = c.before.charSet;
    column.DefaultValue = c.before.defaultValue;
    column.Precision = c.before.precision;
    column.Scale = c.before.scale;
    // Set on each row so that a conversion which fails to clear the collation, or MySQL's clearing
    // it, shows up in the last check.
    column.Collation = "SOME_COLLATION";
    // New for each row: the timestamp flag set by the MySQL row with 'NOW' must not reach the rows
    // after it.
    TColumnConversion conversion = Conversion(c.master, c.target, c.version);
    ConvertColumn(column, conversion);
    Typed after{column.DataType, column.Length, column.SubType, column.CharSet, column.DefaultValue,
                column.Precision, column.Scale};
    EXPECT_EQ(after, c.after);
    // MySQL keeps its collations; every other target drops them.
    EXPECT_EQ(column.Collation, c.target == dbMySQL ? "SOME_COLLATION" : "");
  }
}

// Both columns share one conversion, as the columns of one table do. The first finds the flag
// false, sets it and keeps type and default. The second finds it true, so it becomes DATETIME,
// type 59, and its default is cleared, since this conversion leaves the current time to TIMESTAMP
// columns.
TEST(MasterConversion, OnlyTheFirstCurrentTimestampOfAMySQLTableKeepsIt) {
  TColumnConversion conversion = Conversion(dbInterBase, dbMySQL, st_Firebird_21);
  TFldData first(nullptr), second(nullptr);
  for (TFldData* c : {&first, &second}) {
    c->DataType = kDtTimestamp;
    c->DefaultValue = "CURRENT_TIMESTAMP";
    ConvertColumn(*c, conversion);
  }
  EXPECT_EQ(first.DataType, kDtTimestamp);
  EXPECT_EQ(first.DefaultValue, "CURRENT_TIMESTAMP");
  EXPECT_EQ(second.DataType, 59);
  EXPECT_EQ(second.DefaultValue, "");
}

// One enclosing pair is taken off or added, so "((0))" and a bare "0" both end as "(0)". "-5" gets
// two pairs, and "(1)+(2)" stays as it is because its first parenthesis does not close at the end.
TEST(MasterConversion, MSSQLDefaultConstraintValues) {
  struct Case {
    const char* value;
    const char* expected;
  } cases[] = {{"CURRENT_TIMESTAMP", "(getdate())"}, {"CURRENT_DATE", "(getdate())"}, {"-5", "((-5))"},
               {"((0))", "(0)"},                     {"0", "(0)"},                   {"'N'", "('N')"},
               {"(1)+(2)", "(1)+(2)"}};
  for (const auto& c : cases) EXPECT_EQ(MSSQLDefaultConstraintValue(c.value), c.expected) << c.value;
}

// Checks each plan, then runs ConvertMaster and holds it to that plan: it returns true exactly
// when there is a log line, excludes the listed kinds and changes the container's type. For
// Oracle, Sybase ASE and DB2 the compare set and the type must both be left alone.
TEST(MasterConversion, LogLineAndKindsLeftOutPerTarget) {
  struct Case {
    TDatabaseType target;
    const char* line;
    std::vector<TCmpObjType> removed;
  } cases[] = {
      {dbInterBase, "Convert master-database to IB/FB-database...",
       {coFunction, coView, coProcedure, coTrigger, coGrant, coDefault, coCtrDefault}},
      {dbMySQL, "Convert master-database to MySQL-database...",
       {coDomain, coFunction, coGenerator, coException, coView, coProcedure, coTrigger, coRole, coGrant}},
      {dbMSSQL, "Convert master-database to MSSQL-database...",
       {coFunction, coGenerator, coException, coProcedure, coTrigger, coGrant, coRoleGrant, coUserGrant, coObjGrant}},
      {dbSybaseASA, "Convert master-database to Sybase-database...",
       {coFunction, coGenerator, coException, coView, coProcedure, coTrigger, coGrant}},
      {dbPostgreSQL, "Convert master-database to PostgreSQL-database...",
       {coFunction, coGenerator, coException, coView, coProcedure, coTrigger, coRole, coGrant, coRoleGrant,
        coUserGrant, coObjGrant}},
      {dbOracle, "", {}},
      {dbSybaseASE, "", {}},
      {dbDB2, "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("target " + std::to_string(c.target));
    TConversionPlan plan = ConversionPlan(c.target);
    EXPECT_EQ(plan.LogLine, c.line);
    EXPECT_EQ(plan.Removed, c.removed);
    // An empty structure is enough, as the set and the type change whatever the lists hold.
    TDBStructure master;
    master.SetDatabaseType(dbMSSQL);
    TCmpObjSetType set = kAllCmpObjects;
    EXPECT_EQ(ConvertMaster(master.Container(), c.target, st_Firebird_21, set), !plan.LogLine.empty());
    // Starts from the full set and takes out only the listed kinds, so one exclusion too many
    // fails just as one too few does.
    TCmpObjSetType expected = kAllCmpObjects;
    for (TCmpObjType kind : c.removed) expected.Exclude(kind);
    EXPECT_EQ(set, expected);
    EXPECT_EQ(master.Container().DatabaseType(), plan.LogLine.empty() ? dbMSSQL : c.target);
  }
}

// One table with one column goes through ConvertMaster for each row. The 35-character name is cut
// to its first 31 for InterBase. MySQL lowers table names but not column names, so ORDER and DESC
// become "order_" and "DESC_". On PostgreSQL "ITENS$X" keeps its capitals, needing quotes anyway,
// while its column ID is still lowered.
TEST(MasterConversion, NamesFollowTheTargetAndTheListsFindThemAgain) {
  struct Case {
    TDatabaseType master, target;
    const char* table;
    const char* column;
    const char* tableAfter;
    const char* columnAfter;
    const char* ownerAfter;
  } cases[] = {
      {dbMSSQL, dbInterBase, "MOVIMENTACOES_DE_ESTOQUE_POR_FILIAL", "ID", "MOVIMENTACOES_DE_ESTOQUE_POR_FI", "ID", ""},
      {dbInterBase, dbMySQL, "Itens Nota", "ID", "itens_nota", "ID", ""},
      {dbInterBase, dbSybaseASA, "ITENS", "ID", "ITENS", "ID", "DBA"},
      {dbInterBase, dbPostgreSQL, "ITENS", "ID", "itens", "id", "public"},
      {dbInterBase, dbPostgreSQL, "ITENS$X", "ID", "ITENS$X", "id", "public"},
      {dbInterBase, dbMySQL, "ORDER", "DESC", "order_", "DESC_", ""},
      {dbInterBase, dbMySQL, "ITENS", "Valor Total", "itens", "Valor_Total", ""},
      {dbInterBase, dbMySQL, "Key", "Key Value", "key_", "Key_Value", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.table) + " to " + std::to_string(c.target));
    TDBStructure master;
    master.SetDatabaseType(c.master);
    auto table = std::make_unique<TTblData>(&master.Container());
    table->SetName(c.table);
    TFldData& column = table->AddField(c.column);
    column.DataType = kDtInteger;
    // The container owns the table once it is added. This pointer is kept to look at the same
    // object after the conversion.
    TTblData* raw = table.get();
    ASSERT_NE(master.Container().AddObject(std::move(table)), nullptr);
    TCmpObjSetType set = kAllCmpObjects;
    ASSERT_TRUE(ConvertMaster(master.Container(), c.target, st_Firebird_21, set));
    EXPECT_EQ(raw->GetName(), c.tableAfter);
    EXPECT_EQ(raw->Owner, c.ownerAfter);
    EXPECT_EQ(raw->Fields()[0]->GetName(), c.columnAfter);
    // GetKey now answers from the new name and owner. Finding the table under that key shows that
    // the list was re-keyed and not just the object renamed.
    EXPECT_EQ(master.Container().Tables.Find(raw->GetKey()), raw);
  }
}

// One table, a unique constraint and a foreign key go to four targets. The expectations cover
// three things: both constraints follow the table's and columns' new names, Sybase ASA alone
// reorders the unique columns and makes them NOT NULL, and RESTRICT turns into the default rule
// for MS SQL and Sybase ASA.
TEST(MasterConversion, ConstraintsFollowTheirTablesAndTheTargetsRules) {
  struct Case {
    TDatabaseType target;
    const char* tableAfter;
    std::vector<std::string> uniqueAfter;
    bool uniqueNotNull;
    uint8_t deleteRuleAfter;
  } cases[] = {
      {dbMySQL, "itens", {"NOME", "ID"}, false, 1},
      {dbPostgreSQL, "itens", {"nome", "id"}, false, 1},
      {dbMSSQL, "ITENS", {"NOME", "ID"}, false, 0},
      {dbSybaseASA, "ITENS", {"ID", "NOME"}, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("target " + std::to_string(c.target));
    TDBStructure master;
    master.SetDatabaseType(dbInterBase);
    TObjs& objs = master.Container();
    auto table = std::make_unique<TTblData>(&objs);
    table->SetName("ITENS");
    for (const char* name : {"ID", "NOME"}) table->AddField(name).DataType = kDtInteger;
    TTblData* rawTable = table.get();
    objs.AddObject(std::move(table));
    auto unique = std::make_unique<TCtrData>(&objs);
    unique->SetName("UNQ_ITENS");
    unique->SetConstraintType(1);
    unique->TableName = "ITENS";
    // Deliberately the reverse of the table's order. Sybase ASA must turn it round to ID, NOME,
    // while the others keep it and at most change the case.
    unique->Fields = {"NOME", "ID"};
    TCtrData* rawUnique = unique.get();
    objs.AddObject(std::move(unique));
    auto foreign = std::make_unique<TCtrData>(&objs);
    foreign->SetName("FK_ITENS");
    foreign->SetConstraintType(2);
    foreign->TableName = "ITENS";
    // The key refers to its own table, so one renaming has to reach both TableName and
    // RefTableName.
    foreign->RefTableName = "ITENS";
    foreign->Fields = {"ID"};
    foreign->DeleteRule = 1;  // RESTRICT
    TCtrData* rawForeign = foreign.get();
    objs.AddObject(std::move(foreign));
    TCmpObjSetType set = kAllCmpObjects;
    ASSERT_TRUE(ConvertMaster(objs, c.target, st_Firebird_21, set));
    EXPECT_EQ(rawUnique->TableName, c.tableAfter);
    EXPECT_EQ(rawForeign->RefTableName, c.tableAfter);
    EXPECT_EQ(rawUnique->Fields, c.uniqueAfter);
    // Counts on a new field being nullable: it must still be so for the three targets that leave
    // the unique columns alone.
    EXPECT_EQ(rawTable->Fields()[0]->Nullable, !c.uniqueNotNull);
    // 1 is RESTRICT, which MySQL and PostgreSQL keep; the other two targets expect 0.
    EXPECT_EQ(rawForeign->DeleteRule, c.deleteRuleAfter);
  }
}

// ORDER is a reserved word, so the table pass renames the column to "ORDER_" and notes that for
// the constraints. The unique constraint, still naming the old column, has to pick the new name
// up; ID was never renamed and stays. The table itself only goes to lower case.
TEST(MasterConversion, ConstraintColumnsFollowMySQLKeywordRenaming) {
  TDBStructure master;
  master.SetDatabaseType(dbInterBase);
  TObjs& objs = master.Container();
  auto table = std::make_unique<TTblData>(&objs);
  table->SetName("PEDIDOS");
  for (const char* name : {"ID", "ORDER"}) table->AddField(name).DataType = kDtInteger;
  objs.AddObject(std::move(table));
  auto unique = std::make_unique<TCtrData>(&objs);
  unique->SetName("UNQ_PEDIDOS");
  unique->SetConstraintType(1);
  unique->TableName = "PEDIDOS";
  unique->Fields = {"ID", "ORDER"};
  TCtrData* raw = unique.get();
  objs.AddObject(std::move(unique));
  TCmpObjSetType set = kAllCmpObjects;
  ASSERT_TRUE(ConvertMaster(objs, dbMySQL, st_Firebird_21, set));
  EXPECT_EQ(raw->TableName, "pedidos");
  EXPECT_EQ(raw->Fields, (std::vector<std::string>{"ID", "ORDER_"}));
}

// A domain's type is converted like a column's. For MS SQL and Sybase ASA the base type text is
// then made anew from the result, so the same double reads FLOAT on one and DOUBLE on the other.
// InterBase keeps the text it was given, save for an XML schema collection, which becomes a blob
// with no base type text.
TEST(MasterConversion, DomainsBecomeTheTargetsTypes) {
  struct Case {
    TDatabaseType master, target;
    const char* baseType;
    int type, length;
    int typeAfter;
    std::string baseTypeAfter;
    std::string createAfter;  // empty: not checked
  } cases[] = {
      {dbInterBase, dbMSSQL, "", kDtVarChar, 60, kDtVarChar, "VARCHAR(60)",
       "EXEC sp_addtype N'D_NOME', N'VARCHAR(60)', N'NULL'"},
      {dbInterBase, dbMSSQL, "", kDtInteger, 0, kDtInteger, "INT", "EXEC sp_addtype N'D_NOME', N'INT', N'NULL'"},
      {dbInterBase, dbMSSQL, "", kDtChar, 1, kDtChar, "CHAR(1)", ""},
      {dbInterBase, dbMSSQL, "", kDtDouble, 0, kDtFloat, "FLOAT", ""},
      {dbInterBase, dbSybaseASA, "", kDtDouble, 0, 9, "DOUBLE", ""},
      {dbInterBase, dbSybaseASA, "", kDtInteger, 0, kDtInteger, "INT", ""},
      {dbMSSQL, dbInterBase, "XML SCHEMA COLLECTION", 82, 0, kDtBlob, "", ""},
      {dbMSSQL, dbInterBase, "VARCHAR(60)", kDtVarChar, 60, kDtVarChar, "VARCHAR(60)", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.baseTypeAfter + " to " + std::to_string(c.target));
    TDBStructure master;
    master.SetDatabaseType(c.master);
    auto domain = std::make_unique<TDmnData>(&master.Container());
    domain->SetName("D_NOME");
    domain->BaseType = c.baseType;
    domain->TypeField().DataType = static_cast<uint8_t>(c.type);
    domain->TypeField().Length = c.length;
    // Nullable on purpose: the last argument of the expected sp_addtype statements, N'NULL',
    // states it.
    domain->TypeField().Nullable = true;
    TDmnData* raw = domain.get();
    ASSERT_NE(master.Container().AddObject(std::move(domain)), nullptr);
    TCmpObjSetType set = kAllCmpObjects;
    ASSERT_TRUE(ConvertMaster(master.Container(), c.target, st_Firebird_21, set));
    EXPECT_EQ(raw->TypeField().DataType, c.typeAfter);
    EXPECT_EQ(raw->BaseType, c.baseTypeAfter);
    if (c.typeAfter == kDtBlob) {
      // Subtype 0 is a binary blob. A column of the XML type gets subtype 1 instead, so the two
      // must not be mixed up.
      EXPECT_EQ(raw->TypeField().SubType, 0);
    }
    if (!c.createAfter.empty()) {
      EXPECT_EQ(raw->GetCreateSQL(), c.createAfter);
    }
  }
}

// Covers both directions. Towards MS SQL the column's default moves into a new constraint of type
// 5 and the column is left with none; from MS SQL the constraint's source is copied to the column
// and then converted there. "('A')" going to MS SQL loses its one pair and is stored as 'A'.
TEST(MasterConversion, ColumnDefaultsAndDefaultConstraintsChangePlaces) {
  struct Case {
    TDatabaseType master, target;
    std::string columnDefault;       // the column's before
    std::string constraintDefault;   // an MS SQL default constraint's before; empty: none
    std::string columnDefaultAfter;
    std::string constraintAfter;     // the default constraint's value after; empty: none expected
  } cases[] = {
      {dbInterBase, dbMSSQL, "0", "", "", "(0)"},
      {dbInterBase, dbMSSQL, "-1", "", "", "((-1))"},
      {dbInterBase, dbMSSQL, "CURRENT_TIMESTAMP", "", "", "(getdate())"},
      {dbInterBase, dbMSSQL, "('A')", "", "", "'A'"},
      {dbInterBase, dbMSSQL, "", "", "", ""},
      {dbMSSQL, dbInterBase, "", "(getdate())", "CURRENT_DATE", "(getdate())"},
      {dbMSSQL, dbInterBase, "", "((0))", "0", "((0))"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.columnDefault + c.constraintDefault + " to " + std::to_string(c.target));
    TDBStructure master;
    master.SetDatabaseType(c.master);
    TObjs& objs = master.Container();
    auto table = std::make_unique<TTblData>(&objs);
    table->SetName("VENDAS");
    TFldData& column = table->AddField("TOTAL");
    // An integer even in the rows with a date default: for these two targets, the default of such
    // a column is converted by its text alone.
    column.DataType = kDtInteger;
    column.DefaultValue = c.columnDefault;
    objs.AddObject(std::move(table));
    auto key = std::make_unique<TCtrData>(&objs);
    key->SetName("PK_VENDAS");
    key->SetConstraintType(0);
    key->SetTableName("VENDAS");
    key->Fields = {"TOTAL"};
    // Set to false so that a true found afterwards can only come from the conversion.
    key->SetExists(false);  // as extracted, before pairing
    TCtrData* rawKey = key.get();
    objs.AddObject(std::move(key));
    if (!c.constraintDefault.empty()) {
      auto ctr = std::make_unique<TCtrData>(&objs);
      ctr->SetName("DF_VENDAS_TOTAL");
      ctr->SetConstraintType(5);
      ctr->SetTableName("VENDAS");
      ctr->Fields = {"TOTAL"};
      ctr->Source = c.constraintDefault;
      objs.AddObject(std::move(ctr));
    }
    TCmpObjSetType set = kAllCmpObjects;
    ASSERT_TRUE(ConvertMaster(objs, c.target, st_Firebird_21, set));
    // From MS SQL the value has passed through ToInterBase by now: "((0))" has become 0 and
    // "(getdate())" has become CURRENT_DATE.
    EXPECT_EQ(column.DefaultValue, c.columnDefaultAfter);
    // Searched for by its kind, as the constraint for MS SQL is made during the conversion and the
    // test holds no pointer to it.
    TCtrData* found = nullptr;
    for (const auto& e : objs.Constraints)
      if (auto* ctr = dynamic_cast<TCtrData*>(e.obj); ctr != nullptr && ctr->ConstraintType() == 5) found = ctr;
    // Works both ways: a row that expects no constraint fails if one was made, as for a column
    // with an empty default.
    ASSERT_EQ(found != nullptr, !c.constraintAfter.empty());
    if (found == nullptr) continue;
    // A constraint from MS SQL keeps its own source unconverted; only the copy in the column is
    // rewritten.
    EXPECT_EQ(found->Source, c.constraintAfter);
    EXPECT_EQ(found->Fields, std::vector<std::string>{"TOTAL"});
    EXPECT_EQ(found->TableName, "VENDAS");
    // A constraint added in the middle of the conversion has to be in the list under its final key
    // like the rest.
    EXPECT_EQ(objs.Constraints.Find(found->GetKey()), found);
    // From MS SQL the constraint is the column's default now, not created.
    if (c.master == dbMSSQL) {
      EXPECT_TRUE(found->GetExists());
    }
    // MS SQL creates a table's primary key with the table.
    EXPECT_EQ(rawKey->GetExists(), c.target == dbMSSQL);
    if (c.target == dbMSSQL) {
      // The names go through QuoteName, so the expectation follows whatever quoting the target
      // uses and checks only how the statement is put together.
      EXPECT_EQ(found->GetCreateSQL(), "ALTER TABLE " + found->QuoteName("VENDAS") + " ADD CONSTRAINT " +
                                           found->QuoteName("DF_VENDAS_TOTAL") + " DEFAULT " + c.constraintAfter +
                                           " FOR " + found->QuoteName("TOTAL"));
    }
  }
}

// A foreign key and a primary key go to Sybase ASA. The foreign key's name must move to its role
// name, its owner and the owner of the table it refers to must become DBA, and the primary key
// must count as existing so that it is not created separately.
TEST(MasterConversion, SybaseASAForeignKeysReferenceDBAUnderTheirRoleName) {
  TDBStructure master;
  master.SetDatabaseType(dbInterBase);
  TObjs& objs = master.Container();
  auto table = std::make_unique<TTblData>(&objs);
  table->SetName("ITENS");
  table->AddField("ID").DataType = kDtInteger;
  objs.AddObject(std::move(table));
  auto foreign = std::make_unique<TCtrData>(&objs);
  foreign->SetName("FK_ITENS_PEDIDO");
  foreign->SetConstraintType(2);
  foreign->TableName = "ITENS";
  // No table of this name is in the container, so the name finds no entry in the renaming map and
  // must pass through unchanged.
  foreign->RefTableName = "PEDIDOS";
  foreign->Fields = {"ID"};
  foreign->RefFields = {"ID"};
  TCtrData* raw = foreign.get();
  objs.AddObject(std::move(foreign));
  auto key = std::make_unique<TCtrData>(&objs);
  key->SetName("PK_ITENS");
  key->SetConstraintType(0);
  key->TableName = "ITENS";
  key->Fields = {"ID"};
  // Starts as not existing, since the check below must see the conversion turn it to true.
  key->SetExists(false);
  TCtrData* rawKey = key.get();
  objs.AddObject(std::move(key));
  TCmpObjSetType set = kAllCmpObjects;
  ASSERT_TRUE(ConvertMaster(objs, dbSybaseASA, st_Firebird_21, set));
  // Emptied only after the name was copied; the next check shows where it went.
  EXPECT_EQ(raw->GetName(), "");
  EXPECT_EQ(raw->FKRoleName, "FK_ITENS_PEDIDO");
  EXPECT_EQ(raw->RefCreator, "DBA");
  EXPECT_EQ(raw->Owner, "DBA");
  EXPECT_TRUE(rawKey->GetExists());
  // The key's name is empty now, yet the list must still find the object under whatever key it
  // gives.
  EXPECT_EQ(objs.Constraints.Find(raw->GetKey()), raw);
  // With the name gone there is no CONSTRAINT clause: the role name stands after FOREIGN KEY
  // instead, and both tables are written with DBA in front.
  EXPECT_EQ(raw->GetCreateSQL(), "ALTER TABLE " + raw->QuoteName("DBA") + "." + raw->QuoteName("ITENS") +
                                     " ADD FOREIGN KEY " + raw->QuoteName("FK_ITENS_PEDIDO") + " (" +
                                     raw->QuoteName("ID") + ") REFERENCES " + raw->QuoteName("DBA") + "." +
                                     raw->QuoteName("PEDIDOS") + " (" + raw->QuoteName("ID") + ")");
}

// What refers to a renamed or retyped object follows it: a column to its
// domain, an index to its table and columns, each in the target's words.
TEST(MasterConversion, IndicesAndDomainTypedColumnsFollowWhatTheyReferTo) {
  struct Case {
    TDatabaseType target;
    const char* domain;           // the master's domain name
    const char* table;            // the master's table name (column ID and one typed by the domain)
    const char* indexColumn;      // the column the index keys
    std::string domainAfter;      // the typed column's domain after; empty: none (typed as its domain)
    std::string columnText;       // the typed column in the table's create text
    std::string indexCreate;      // the index's create text after
  } cases[] = {
      {dbInterBase, "D_NOME_DE_UM_DOMINIO_LONGO_DEMAIS_PARA_O_FIREBIRD", "ITENS", "ID",
       "D_NOME_DE_UM_DOMINIO_LONGO_DEMA", "NOME D_NOME_DE_UM_DOMINIO_LONGO_DEMA", "CREATE INDEX IX_ITENS ON ITENS(ID)"},
      // PostgreSQL lower-cases what needs no quotes then, indices aside.
      {dbPostgreSQL, "D_NOME", "ITENS", "ID", "d_nome", "nome d_nome", "CREATE INDEX \"IX_ITENS\" ON itens(id)"},
      {dbMySQL, "D_NOME", "ITENS", "ORDER", "", "NOME VARCHAR(60)", "CREATE INDEX IX_ITENS ON `itens`(ORDER_)"},
      {dbSybaseASA, "D_NOME", "ITENS NOTA", "DESC", "D_NOME", "NOME D_NOME",
       "CREATE INDEX IX_ITENS ON DBA.\"ITENS NOTA\"(\"DESC\")"},
  };
  // Each row builds a domain, a table with one column typed by it and an index on the other
  // column, then converts them together and reads the result back from the create texts. The long
  // domain name must be cut to 31 characters in the column as well as in the domain.
  for (const auto& c : cases) {
    SCOPED_TRACE("target " + std::to_string(c.target));
    TDBStructure master;
    master.SetDatabaseType(dbInterBase);
    TObjs& objs = master.Container();
    auto domain = std::make_unique<TDmnData>(&objs);
    domain->SetName(c.domain);
    // Length, default and NOT NULL are stated on the domain and nowhere on the column. When the
    // MySQL column shows them afterwards, they can only have come from here.
    domain->TypeField().DataType = kDtVarChar;
    domain->TypeField().Length = 60;
    domain->TypeField().DefaultValue = "'sem nome'";
    domain->TypeField().Nullable = false;
    objs.AddObject(std::move(domain));
    auto table = std::make_unique<TTblData>(&objs);
    table->SetName(c.table);
    table->AddField(c.indexColumn).DataType = kDtInteger;
    TFldData& typed = table->AddField("NOME");
    // Typed by the domain's name alone, so the column depends on following it when the domain is
    // renamed.
    typed.DataType = kDtDomain;
    typed.DomainName = c.domain;
    TTblData* rawTable = table.get();
    objs.AddObject(std::move(table));
    auto index = std::make_unique<TIdxData>(&objs);
    index->SetName("IX_ITENS");
    index->TableName = c.table;
    index->AddField(c.indexColumn);
    TIdxData* rawIndex = index.get();
    objs.AddObject(std::move(index));
    TCmpObjSetType set = kAllCmpObjects;
    ASSERT_TRUE(ConvertMaster(objs, c.target, st_Firebird_21, set));
    // The second field is the typed one, as the index's column was added first.
    TFldData* column = rawTable->Fields()[1].get();
    EXPECT_EQ(column->DomainName, c.domainAfter);
    if (c.domainAfter.empty()) {
      // MySQL has no domains: the column takes the domain's type, default
      // and nullability.
      EXPECT_EQ(column->DataType, kDtVarChar);
      EXPECT_EQ(column->Length, 60);
      EXPECT_EQ(column->DefaultValue, "'sem nome'");
      EXPECT_FALSE(column->Nullable);
    }
    // Looks for the column's part only; the whole text is passed along to be shown if the part is
    // missing.
    EXPECT_NE(rawTable->GetCreateSQL().find(c.columnText), std::string::npos) << rawTable->GetCreateSQL();
    // The index follows the new names of its table and columns but keeps its own. That is why
    // PostgreSQL has to quote "IX_ITENS" and not itens(id), and why MySQL writes ORDER_ without
    // quotes.
    EXPECT_EQ(rawIndex->GetCreateSQL(), c.indexCreate);
    // The index's table may have been renamed or its owner changed, so it too must be found under
    // its present key.
    EXPECT_EQ(objs.Indices.Find(rawIndex->GetKey()), rawIndex);
  }
}

// Each option but one is stated by one side of a pair. After the exchange both sides must have it,
// provided it belongs to the server: the MySQL options for MySQL, the table space and storage ones
// for Oracle. InterBase exchanges nothing, and the function says so by returning false.
TEST(ExtractedStructure, PairedTablesTakeTheOptionsOnlyTheirPairStates) {
  for (TDatabaseType type : {dbMySQL, dbOracle, dbInterBase}) {
    SCOPED_TRACE("type " + std::to_string(type));
    TDBStructure masterStructure, targetStructure;
    masterStructure.SetDatabaseType(type);
    targetStructure.SetDatabaseType(type);
    auto master = std::make_unique<TTblData>(&masterStructure.Container());
    auto target = std::make_unique<TTblData>(&targetStructure.Container());
    master->SetName("ITENS");
    target->SetName("ITENS");
    master->MySQLOptions.Engine = "InnoDB";
    target->MySQLOptions.DefaultCharset = "utf8";
    // Stated differently on the two sides, which is the one case where the exchange must copy
    // nothing.
    master->MySQLOptions.DefaultCollate = "utf8_bin";
    target->MySQLOptions.DefaultCollate = "utf8_general_ci";
    master->TableSpace.PctFree = 10;
    target->TableSpace.IniTrans = 2;
    master->TableSpaceName = "USERS";
    target->Storage = "(INITIAL 64K)";
    // Paired by hand, both ways. Only the master's container is handed to the exchange, so it can
    // reach the target's table through the pair alone.
    master->SetPair(target.get());
    target->SetPair(master.get());
    // Taken before the tables move into their containers, which own them from then on.
    TTblData* m = master.get();
    TTblData* t = target.get();
    masterStructure.Container().AddObject(std::move(master));
    targetStructure.Container().AddObject(std::move(target));
    EXPECT_EQ(ExchangePairedTableOptions(masterStructure.Container()), type != dbInterBase);
    bool mysql = type == dbMySQL, oracle = type == dbOracle;
    for (TTblData* table : {m, t}) {
      // Reads as: the value is there after an exchange, or on the side that stated it. For Engine
      // that side is the master, so without an exchange the target's stays empty. The five checks
      // below follow the same pattern with the side and the server changed.
      EXPECT_EQ(table->MySQLOptions.Engine, mysql || table == m ? "InnoDB" : "");
      EXPECT_EQ(table->MySQLOptions.DefaultCharset, mysql || table == t ? "utf8" : "");
      EXPECT_EQ(table->TableSpace.PctFree, oracle || table == m ? 10 : 0);
      EXPECT_EQ(table->TableSpace.IniTrans, oracle || table == t ? 2 : 0);
      EXPECT_EQ(table->TableSpaceName, oracle || table == m ? "USERS" : "");
      EXPECT_EQ(table->Storage, oracle || table == t ? "(INITIAL 64K)" : "");
    }
    // Both sides state a collation: each keeps its own, a difference still.
    EXPECT_EQ(m->MySQLOptions.DefaultCollate, "utf8_bin");
    EXPECT_EQ(t->MySQLOptions.DefaultCollate, "utf8_general_ci");
  }
}

// In the first row the connection's database name is the table's owner, LOJA, and the key drops
// the owner. In the second the database name equals the host name and the key stays "LOJA.ITENS".
// The InterBase key never had an owner in it, so there is nothing to change and the result is
// false.
TEST(ExtractedStructure, OracleObjectsOfTheConnectionsSchemaAreKeyedByName) {
  struct Case {
    TDatabaseType type;
    const char* database;
    const char* host;
    bool changed;
    const char* key;
  } cases[] = {
      {dbOracle, "LOJA", "srv", true, "ITENS"},
      {dbOracle, "srv", "srv", false, "LOJA.ITENS"},
      {dbInterBase, "LOJA", "srv", false, "ITENS"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.database) + " type " + std::to_string(c.type));
    TDBStructure structure;
    structure.SetDatabaseType(c.type);
    TObjs& objs = structure.Container();
    objs.ConnectionOptions.DatabaseName = c.database;
    objs.ConnectionOptions.HostName = c.host;
    auto table = std::make_unique<TTblData>(&objs);
    table->SetOwner("LOJA");
    table->SetName("ITENS");
    TTblData* raw = table.get();
    objs.AddObject(std::move(table));
    EXPECT_EQ(PostProcessExtracted(objs), c.changed);
    // Reads the key as the list holds it, and the next line looks the table up by it. An object
    // that merely reported a new key would fail here.
    EXPECT_EQ(objs.Tables.Key(0), c.key);
    EXPECT_EQ(objs.Tables.Find(c.key), raw);
  }
}

// The schema comparer itself: a master of another type is converted when it
// is extracted, and the header of the comparer's type opens the script.
class OtherServerCompare : public ::testing::Test {
 protected:
  // Reports success without touching a database. The tests fill the structures by hand beforehand
  // and still go through the steps that Extract takes afterwards, such as the conversion.
  struct NoExtract : TCustomExtract {
    using TCustomExtract::TCustomExtract;
    bool ExtractDatabase() override { return true; }
  };
  void SetUp() override {
    comparer_.SetDBStructureMaster(&master_);
    comparer_.SetDBStructureTarget(&target_);
    comparer_.SetSQLExec(&exec_);
    // Collects the log lines so that a test can tell from them whether the conversion ran.
    comparer_.OnLogNextLine = [this](const void*, const std::string& text) { log_.push_back(text); };
  }
  // Detaches the statement list, which is a member of the fixture, before the members are
  // destroyed.
  void TearDown() override { comparer_.SetSQLExec(nullptr); }
  // Declared before comparer_, which is given pointers to both structures and to exec_: members
  // are destroyed in reverse order, so these outlive it.
  TDBStructure master_, target_;
  TCustomSQLExec exec_;
  TDBComparer comparer_{"CompararDB"};
  std::vector<std::string> log_;
};

// Goes through Extract instead of calling ConvertMaster, to show that differing database types are
// enough to set the conversion off. The log line proves that it ran; the container's type, the
// compare set and the column prove what it did.
TEST_F(OtherServerCompare, AnMSSQLMasterIsConvertedForAFirebirdTarget) {
  master_.SetDatabaseType(dbMSSQL);
  target_.SetDatabaseType(dbInterBase);
  // Decides the character set expected below: the Firebird 2.1 target makes an NVARCHAR into a
  // VARCHAR in UTF8, where a version outside UnicodeSet's list would give UNICODE_FSS.
  target_.Container().IBServerOptions().SetSQLServerVersion(st_Firebird_21);
  auto table = std::make_unique<TTblData>(&master_.Container());
  table->SetName("CLIENTES");
  TFldData& column = table->AddField("NOME");
  column.DataType = 46;  // NVARCHAR
  column.Length = 60;
  TTblData* raw = table.get();
  master_.Container().AddObject(std::move(table));
  NoExtract masterExtract("ExtractMaster"), targetExtract("ExtractLocal");
  masterExtract.DatabaseType = dbMSSQL;
  targetExtract.DatabaseType = dbInterBase;
  comparer_.SetExtractorMaster(&masterExtract);
  comparer_.SetExtractorTarget(&targetExtract);
  EXPECT_TRUE(comparer_.Extract());
  EXPECT_NE(std::find(log_.begin(), log_.end(), "Convert master-database to IB/FB-database..."), log_.end());
  EXPECT_EQ(master_.Container().DatabaseType(), dbInterBase);
  // Triggers are among the kinds an InterBase target leaves out, tables are not. Both are checked
  // so that an emptied set would not pass.
  EXPECT_FALSE(comparer_.CompareObjects.Contains(coTrigger));
  EXPECT_TRUE(comparer_.CompareObjects.Contains(coTable));
  EXPECT_EQ(raw->Fields()[0]->DataType, kDtVarChar);
  EXPECT_EQ(raw->Fields()[0]->CharSet, "UTF8");
  // The extractors are locals while comparer_ lives on in the fixture, so it must let go of them
  // before they are destroyed.
  comparer_.SetExtractorMaster(nullptr);
  comparer_.SetExtractorTarget(nullptr);
}

// Procedures are left out of a master converted for MS SQL, whose column
// defaults became default constraints: those are still created, for a new
// table and for a column added to one the target has.
TEST_F(OtherServerCompare, AMasterConvertedForMSSQLKeepsItsColumnDefaults) {
  master_.SetDatabaseType(dbInterBase);
  target_.SetDatabaseType(dbMSSQL);
  // The master has both tables with an ID and a TOTAL defaulting to 0. VENDAS is unknown to the
  // target, so it is created whole.
  for (const char* name : {"VENDAS", "CAIXAS"}) {
    auto table = std::make_unique<TTblData>(&master_.Container());
    table->SetName(name);
    table->AddField("ID").DataType = kDtInteger;
    TFldData& total = table->AddField("TOTAL");
    total.DataType = kDtInteger;
    total.DefaultValue = "0";
    master_.Container().AddObject(std::move(table));
  }
  auto existing = std::make_unique<TTblData>(&target_.Container());
  // The target has CAIXAS with only its ID, so TOTAL must be added to it. That is the second way
  // in which a default constraint can be lost.
  existing->SetName("CAIXAS");
  existing->AddField("ID").DataType = kDtInteger;
  target_.Container().AddObject(std::move(existing));
  NoExtract masterExtract("ExtractMaster"), targetExtract("ExtractLocal");
  masterExtract.DatabaseType = dbInterBase;
  targetExtract.DatabaseType = dbMSSQL;
  comparer_.SetExtractorMaster(&masterExtract);
  comparer_.SetExtractorTarget(&targetExtract);
  ASSERT_TRUE(comparer_.Extract());
  // Confirms that procedures really are left out, as the point is that the constraints come
  // through without them.
  EXPECT_FALSE(comparer_.CompareObjects.Contains(coProcedure));
  // The comparer has a type of its own beside those of the structures and extractors; it is set
  // before Compare writes the script.
  comparer_.DatabaseType = dbMSSQL;
  comparer_.Compare();
  std::string script;
  // Joined into one text because the search below does not care which statement holds the
  // constraint or how many there are.
  for (int i = 0; i < exec_.GetStatementCount(); ++i) script += exec_.GetStatement(i)->Text() + "\n";
  for (const char* table : {"VENDAS", "CAIXAS"})
    EXPECT_NE(script.find("ADD CONSTRAINT DF_" + std::string(table) + "_TOTAL DEFAULT (0) FOR TOTAL"), std::string::npos)
        << table << "\n" << script;
  comparer_.SetExtractorMaster(nullptr);
  comparer_.SetExtractorTarget(nullptr);
}

// No pair is set by hand here, unlike in the test that exchanges the options directly: Extract has
// to pair the two tables and then share the engine that only the master states.
TEST_F(OtherServerCompare, AfterExtractingPairedMySQLTablesShareTheirEngine) {
  for (TDBStructure* s : {&master_, &target_}) {
    s->SetDatabaseType(dbMySQL);
    auto table = std::make_unique<TTblData>(&s->Container());
    table->SetName("itens");
    // Given to the master alone, so that an engine found on the target afterwards must have come
    // over from it.
    if (s == &master_) table->MySQLOptions.Engine = "InnoDB";
    s->Container().AddObject(std::move(table));
  }
  NoExtract masterExtract("ExtractMaster"), targetExtract("ExtractLocal");
  masterExtract.DatabaseType = dbMySQL;
  targetExtract.DatabaseType = dbMySQL;
  comparer_.SetExtractorMaster(&masterExtract);
  comparer_.SetExtractorTarget(&targetExtract);
  EXPECT_TRUE(comparer_.Extract());
  // Looked up by name in the target's container, then asserted non-null since the next line reads
  // through it.
  auto* target = dynamic_cast<TTblData*>(target_.Container().Tables.Find("itens"));
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->MySQLOptions.Engine, "InnoDB");
  comparer_.SetExtractorMaster(nullptr);
  comparer_.SetExtractorTarget(nullptr);
}

// Both structures are empty, so Compare has no difference to write and the script is the header
// alone. The names and the database are set on the target's container, which shows where the
// header takes its options from. No character set is given, hence no SET CHARACTER SET line.
TEST_F(OtherServerCompare, TheScriptOpensWithTheHeaderOfTheComparersType) {
  for (TDBStructure* s : {&master_, &target_}) s->SetDatabaseType(dbMySQL);
  target_.Container().ConnectionOptions.DatabaseName = "loja";
  target_.Container().ServerOptions.MySQLServerOptions.Names = "utf8";
  comparer_.DatabaseType = dbMySQL;
  comparer_.Compare();
  std::vector<std::string> texts;
  for (int i = 0; i < exec_.GetStatementCount(); ++i) texts.push_back(exec_.GetStatement(i)->Text());
  // Compares the whole list, so the order counts, and so would any statement too many.
  EXPECT_EQ(texts, (std::vector<std::string>{"SET NAMES utf8", "USE loja"}));
}

}  // namespace
}  // namespace updater::engine
