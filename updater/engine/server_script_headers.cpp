#include "updater/engine/server_script_headers.h"

namespace updater::engine {

using namespace updater::comparer;

namespace {

THeaderLine Statement(std::string text, TStatType type, std::string objName = {}) {
  THeaderLine line;
  line.Text = std::move(text);
  line.Type = type;
  line.ObjName = std::move(objName);
  return line;
}

THeaderLine Comment(std::string text) {
  THeaderLine line;
  line.Text = std::move(text);
  line.Type = stComment;
  line.Comment = true;
  return line;
}

void MySQLHeader(std::vector<THeaderLine>& out, const TSchemaHeaderInput& in) {
  if (!in.MySQL.CharSet.empty()) out.push_back(Statement("SET CHARACTER SET " + in.MySQL.CharSet, stCharSet));
  if (!in.MySQL.Names.empty()) out.push_back(Statement("SET NAMES " + in.MySQL.Names, stSetNames));
  if (!in.Connection.DatabaseName.empty())
    out.push_back(Statement("USE " + in.Connection.DatabaseName, stConnect, in.Connection.DatabaseName));
}

void OracleHeader(std::vector<THeaderLine>& out, const TSchemaHeaderInput& in) {
  const TConnectionOptions& c = in.Connection;
  if (!c.UserName.empty()) out.push_back(Comment("-- CONNECT " + c.UserName + "/*****@" + c.DatabaseName + ";"));
  // A database name that is the host's own names no schema of its own.
  if (!c.DatabaseName.empty() && c.DatabaseName != c.HostName)
    out.push_back(Statement("ALTER SESSION SET CURRENT_SCHEMA = " + c.DatabaseName, stSet, c.DatabaseName));
}

void MSSQLHeader(std::vector<THeaderLine>& out, const TSchemaHeaderInput& in) {
  // Typed statements rather than executor comments: the MS SQL executor
  // keeps them in the script between its GO separators.
  if (!in.MSSQL.DBCharSet.empty())
    out.push_back(Statement("-- Default character set: " + in.MSSQL.DBCharSet + kCrLf, stComment));
  if (!in.MSSQL.Collation.empty())
    out.push_back(Statement("-- Default collation: " + in.MSSQL.Collation + kCrLf, stComment));
  const std::string& database = in.Connection.DatabaseName;
  if (!database.empty()) out.push_back(Statement("USE " + database, stConnect, database));
  if (in.MasterRecursiveTriggers && !in.TargetRecursiveTriggers) {
    THeaderLine line = Statement(
        "ALTER DATABASE " + QuoteObjectName(database, dbMSSQL, st_Firebird_21, 3) + " SET RECURSIVE_TRIGGERS ON",
        stStatement, database);
    line.Operation = odbAlter;
    line.Kind = dboDatabase;
    out.push_back(line);
  }
}

void ASEHeader(std::vector<THeaderLine>& out, const TSchemaHeaderInput& in) {
  const TAseHeaderInfo& a = in.AseInfo;
  if (!a.Title.empty()) out.push_back(Comment("-- " + a.Title));
  const std::pair<const char*, const std::string*> details[] = {{"-- Database: ", &a.Database},
                                                                {"-- Size    : ", &a.Size},
                                                                {"-- Owner   : ", &a.Owner},
                                                                {"-- Created : ", &a.Created},
                                                                {"-- Options : ", &a.Options}};
  for (const auto& [caption, value] : details)
    if (!value->empty()) out.push_back(Comment(caption + *value));
  if (!a.Title.empty()) out.push_back(Comment(""));
  const std::string& database = in.Connection.DatabaseName;
  if (!database.empty()) out.push_back(Statement("use " + database, stConnect, database));
  if (!in.ASE.CompareDBOptions || a.MasterStates == a.TargetStates) return;
  for (size_t i = 0; i < a.MasterStates.size(); ++i) {
    if (a.MasterStates[i] == a.TargetStates[i]) continue;
    std::string name = AseDatabaseOptionName(static_cast<int>(i));
    out.push_back(Statement("exec master.dbo.sp_dboption " + database + ", " + QuotedSQLStr(name, dbSybaseASE) +
                                ", " + (a.MasterStates[i] ? "True" : "False"),
                            stStatement, name));
  }
  out.push_back(Statement("checkpoint", stStatement));
}

}  // namespace

std::vector<THeaderLine> SchemaScriptHeader(TDatabaseType type, const TSchemaHeaderInput& input) {
  std::vector<THeaderLine> out;
  switch (type) {
    case dbMySQL: MySQLHeader(out, input); break;
    case dbOracle: OracleHeader(out, input); break;
    case dbMSSQL: MSSQLHeader(out, input); break;
    case dbSybaseASE: ASEHeader(out, input); break;
    default: break;
  }
  return out;
}

std::vector<THeaderLine> DataScriptHeader(TDatabaseType type, const TScriptOptions& script,
                                          const TMySQLServerOptions& mysql, const TConnectionOptions& connection) {
  std::vector<THeaderLine> out;
  if (type != dbMySQL && type != dbMSSQL) return out;
  if (type == dbMySQL && script.DBCharSet) {
    if (!mysql.CharSet.empty()) out.push_back(Statement("SET CHARACTER SET " + mysql.CharSet, stCharSet));
    if (!mysql.Names.empty()) out.push_back(Statement("SET NAMES " + mysql.Names, stSetNames));
  }
  if (script.Connect && !connection.DatabaseName.empty())
    out.push_back(Statement("USE " + connection.DatabaseName, stConnect));
  return out;
}

}  // namespace updater::engine
