// The other servers' texts of the schema comparer's header and of the
// table-data comparer: the header lines per server, the catalog statements
// that list a table's columns, and the reading of their rows (through a
// query that answers from a table of canned results, as no such server is
// at hand).
#include <gtest/gtest.h>

#include <map>

#include "updater/engine/server_script_headers.h"
#include "updater/engine/table_columns_servers.h"

namespace updater::engine {
namespace {

using namespace updater::comparer;

THeaderLine Stmt(std::string text, TStatType type, std::string obj = {}, TDbOperation op = odbUnknown,
                 TDbObject kind = dboUnknown) {
  return THeaderLine{std::move(text), type, std::move(obj), false, op, kind};
}
THeaderLine Note(std::string text) { return THeaderLine{std::move(text), stComment, {}, true}; }

struct SchemaHeaderCase {
  const char* name;
  TDatabaseType type;
  TSchemaHeaderInput input;
  std::vector<THeaderLine> expected;
};

TSchemaHeaderInput Input(std::string database, std::string user = {}, std::string host = {}) {
  TSchemaHeaderInput in;
  in.Connection.DatabaseName = std::move(database);
  in.Connection.UserName = std::move(user);
  in.Connection.HostName = std::move(host);
  return in;
}

std::vector<SchemaHeaderCase> SchemaHeaderCases() {
  std::vector<SchemaHeaderCase> cases;
  {
    TSchemaHeaderInput in = Input("loja");
    in.MySQL.CharSet = "latin1";
    in.MySQL.Names = "utf8";
    cases.push_back({"MySQLFull", dbMySQL, in,
                     {Stmt("SET CHARACTER SET latin1", stCharSet), Stmt("SET NAMES utf8", stSetNames),
                      Stmt("USE loja", stConnect, "loja")}});
  }
  cases.push_back({"MySQLBare", dbMySQL, Input(""), {}});
  cases.push_back({"OracleSchema", dbOracle, Input("LOJA", "VAREJO", "srv"),
                   {Note("-- CONNECT VAREJO/*****@LOJA;"), Stmt("ALTER SESSION SET CURRENT_SCHEMA = LOJA", stSet, "LOJA")}});
  cases.push_back({"OracleHostIsDatabase", dbOracle, Input("srv", "VAREJO", "srv"),
                   {Note("-- CONNECT VAREJO/*****@srv;")}});
  cases.push_back({"OracleNoUser", dbOracle, Input("LOJA"), {Stmt("ALTER SESSION SET CURRENT_SCHEMA = LOJA", stSet, "LOJA")}});
  {
    TSchemaHeaderInput in = Input("Loja Centro");
    in.MSSQL.DBCharSet = "cp1252";
    in.MSSQL.Collation = "Latin1_General_CI_AS";
    in.MasterRecursiveTriggers = true;
    cases.push_back({"MSSQLFull", dbMSSQL, in,
                     {Stmt("-- Default character set: cp1252\r\n", stComment),
                      Stmt("-- Default collation: Latin1_General_CI_AS\r\n", stComment),
                      Stmt("USE Loja Centro", stConnect, "Loja Centro"),
                      Stmt("ALTER DATABASE [Loja Centro] SET RECURSIVE_TRIGGERS ON", stStatement, "Loja Centro",
                           odbAlter, dboDatabase)}});
  }
  {
    TSchemaHeaderInput in = Input("loja");
    in.MasterRecursiveTriggers = true;
    in.TargetRecursiveTriggers = true;
    cases.push_back({"MSSQLRecursiveOnBothSides", dbMSSQL, in, {Stmt("USE loja", stConnect, "loja")}});
  }
  {
    TSchemaHeaderInput in = Input("loja");
    in.AseInfo.Title = "Banco da loja";
    in.AseInfo.Database = "loja";
    in.AseInfo.Size = "200 MB";
    in.AseInfo.Owner = "sa";
    in.AseInfo.Created = "Jan 2 2024";
    in.AseInfo.MasterStates[5] = true;    // ddl in tran
    in.AseInfo.TargetStates[13] = true;   // trunc log on chkpt
    cases.push_back({"ASEOptionsDiffer", dbSybaseASE, in,
                     {Note("-- Banco da loja"), Note("-- Database: loja"), Note("-- Size    : 200 MB"),
                      Note("-- Owner   : sa"), Note("-- Created : Jan 2 2024"), Note(""),
                      Stmt("use loja", stConnect, "loja"),
                      Stmt("exec master.dbo.sp_dboption loja, 'ddl in tran', True", stStatement, "ddl in tran"),
                      Stmt("exec master.dbo.sp_dboption loja, 'trunc log on chkpt', False", stStatement,
                           "trunc log on chkpt"),
                      Stmt("checkpoint", stStatement)}});
    in.ASE.CompareDBOptions = false;
    in.AseInfo.Title.clear();
    in.AseInfo.Options = "ddl in tran";
    cases.push_back({"ASEOptionsNotCompared", dbSybaseASE, in,
                     {Note("-- Database: loja"), Note("-- Size    : 200 MB"), Note("-- Owner   : sa"),
                      Note("-- Created : Jan 2 2024"), Note("-- Options : ddl in tran"),
                      Stmt("use loja", stConnect, "loja")}});
  }
  for (TDatabaseType type : {dbSybaseASA, dbPostgreSQL, dbDB2, dbParadox}) {
    TSchemaHeaderInput in = Input("loja", "u", "h");
    in.MySQL.CharSet = "latin1";
    cases.push_back({"NoHeader", type, in, {}});
  }
  return cases;
}

TEST(OtherServerHeaders, SchemaScriptHeaderPerServer) {
  for (const auto& c : SchemaHeaderCases()) {
    SCOPED_TRACE(std::string(c.name) + " type " + std::to_string(c.type));
    EXPECT_EQ(SchemaScriptHeader(c.type, c.input), c.expected);
  }
}

TEST(OtherServerHeaders, DataScriptHeaderPerServer) {
  TMySQLServerOptions mysql;
  mysql.CharSet = "latin1";
  mysql.Names = "utf8";
  TConnectionOptions connection;
  connection.DatabaseName = "loja";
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
  TConnectionOptions noDatabase;
  EXPECT_EQ(DataScriptHeader(dbMSSQL, all, mysql, noDatabase), std::vector<THeaderLine>{});
}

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

TEST(OtherServerColumns, CatalogSpellingOfTheTableName) {
  struct Case {
    TDatabaseType type;
    const char* expected;
  } cases[] = {{dbMySQL, "Itens_Nota"},     {dbPostgreSQL, "itens_nota"}, {dbOracle, "ITENS_NOTA"},
               {dbMSSQL, "ITENS_NOTA"},     {dbSybaseASA, "ITENS_NOTA"},  {dbSybaseASE, "ITENS_NOTA"},
               {dbPervasiveSQL, "ITENS_NOTA"}, {dbDB2, "ITENS_NOTA"}};
  for (const auto& c : cases) EXPECT_EQ(CatalogTableName(c.type, "Itens_Nota"), c.expected) << c.type;
}

// A query that answers each statement from a table of results.
class CannedQuery : public TDBCQuery {
 public:
  struct Result {
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;
    std::vector<bool> blobs;
  };
  std::map<std::string, Result> results;
  std::vector<std::string> ran;

  std::vector<std::string> SQL() const override { return sql_; }
  void SetSQL(std::vector<std::string> lines) override { sql_ = std::move(lines); }
  bool Eof() const override { return current_ == nullptr || row_ >= current_->rows.size(); }
  TDBCParams& Fields() override { return fields_; }
  const std::vector<platform::ibx::TFieldDef>& FieldDefs() const override { return defs_; }
  TDBCParam& FieldByName(const std::string& name) override { return fields_.ParamByName(name); }
  void Open() override {
    std::string text;
    for (const auto& line : sql_) text += line;
    ran.push_back(text);
    auto it = results.find(text);
    if (it == results.end()) throw std::runtime_error("no such table");
    current_ = &it->second;
    row_ = 0;
    defs_.clear();
    for (size_t i = 0; i < current_->columns.size(); ++i) {
      platform::ibx::TFieldDef def;
      def.Name = current_->columns[i];
      def.Blob = i < current_->blobs.size() && current_->blobs[i];
      defs_.push_back(def);
    }
    Load();
  }
  void Next() override {
    ++row_;
    Load();
  }
  void Close() override {
    current_ = nullptr;
    fields_.Clear();
  }

 private:
  void Load() {
    fields_.Clear();
    if (current_ == nullptr) return;
    for (size_t i = 0; i < current_->columns.size(); ++i) {
      auto& field = fields_.Add(current_->columns[i]);
      if (row_ < current_->rows.size()) field.SetAsString(current_->rows[row_][i]);
    }
  }
  std::vector<std::string> sql_;
  const Result* current_ = nullptr;
  size_t row_ = 0;
  TDBCParams fields_;
  std::vector<platform::ibx::TFieldDef> defs_;
};

TEST(OtherServerColumns, ReadsTheColumnsInTheServersOrder) {
  struct Case {
    TDatabaseType type;
    std::map<std::string, CannedQuery::Result> results;
    bool found;
    std::vector<std::string> names;
    std::set<std::string> blobs;
    bool keysFromFields;
  };
  const std::string ora = ColumnListSQL(dbOracle, "Itens")[0];
  const std::string pg = ColumnListSQL(dbPostgreSQL, "Itens")[0];
  const std::string pervasive = ColumnListSQL(dbPervasiveSQL, "Itens")[0];
  const std::string ms = ColumnListSQL(dbMSSQL, "Itens")[0];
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
    EXPECT_TRUE(columns.Readable);
    EXPECT_EQ(columns.Found, c.found);
    EXPECT_EQ(columns.Names, c.names);
    EXPECT_EQ(columns.Blobs, c.blobs);
    EXPECT_EQ(columns.KeysFromFields, c.keysFromFields);
  }
}

TEST(OtherServerColumns, AdoTypesAreNotReadThroughAQuery) {
  for (TDatabaseType type : {dbMSAccess, dbCustomOLEDB}) {
    CannedQuery query;
    TTableColumns columns = ReadTableColumns(query, type, "Itens");
    EXPECT_FALSE(columns.Readable);
    EXPECT_TRUE(query.ran.empty());
  }
}

TEST(OtherServerColumns, AMissingTableOfASelectReaderIsTheQuerysError) {
  CannedQuery query;
  EXPECT_THROW(ReadTableColumns(query, dbDBASE, "Itens"), std::runtime_error);
}

}  // namespace
}  // namespace updater::engine
