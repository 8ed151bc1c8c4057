// What the servers other than InterBase/Firebird say about themselves: each
// asked with its own statements through the connection's queries.
#include "platform/core/ascii_text.h"
#include "updater/comparer/dbc_connection.h"

namespace updater::comparer {

namespace {

std::string Line(const std::string& text) { return text + kCrLf; }

// The first row of a select, by column name; empty values when there is none.
class FirstRow {
 public:
  // Opening here and closing in the destructor ties the result set to a scope. Callers reuse one
  // query object for several statements, so a block must end before the next text is set on it.
  FirstRow(TDBCQuery& query, const std::string& sql) : query_(query) {
    query_.SetSQLText(sql);
    query_.Open();
  }
  ~FirstRow() { query_.Close(); }
  FirstRow(const FirstRow&) = delete;
  FirstRow& operator=(const FirstRow&) = delete;
  // An empty result and an unknown column both come back as an empty string, so a report line then
  // shows its label without a value instead of failing.
  std::string operator[](const std::string& name) {
    if (query_.Eof()) return {};
    TDBCParam* field = query_.Fields().FindParam(name);
    return field != nullptr ? field->AsString() : std::string();
  }
  // Reads by position, for selects whose column has no dependable name, such as @@version.
  std::string First() {
    if (query_.Eof() || query_.Fields().Count() == 0) return {};
    return query_.Fields()[0].AsString();
  }

 private:
  TDBCQuery& query_;
};

void Execute(TDBCQuery& query, const std::string& sql) {
  query.SetSQLText(sql);
  query.ExecSQL();
}

std::string AsaInfo(TDBCQuery& query) {
  FirstRow row(query,
               "SELECT xp_msver('ProductName') AS PN, xp_msver('ProductVersion') AS PV, xp_msver('CompanyName') AS CN, "
               "xp_msver('FileDescription') AS FD, xp_msver('LegalCopyright') AS LC, xp_msver('LegalTrademarks') AS LT, "
               "xp_msver('Language') AS LG");
  return Line(row["PN"] + " v." + row["PV"]) + Line(row["CN"]) + Line(row["FD"]) + Line(row["LC"]) + Line(row["LT"]);
}

std::string MSSQLInfo(TDBCQuery& query, const std::string& database) {
  // The product queries run in master and the last statement goes back to the connection's
  // database. The order counts, because a Use changes the session for the statements after it.
  Execute(query, "Use master");
  std::string product;
  {
    FirstRow row(query, "xp_msver " + QuotedStr("ProductName"));
    product = row["CHARACTER_VALUE"];
  }
  std::string text;
  std::string collation;
  {
    FirstRow row(query,
                 "select ServerProperty('Edition') as Edition, ServerProperty('ProductLevel') as ProductLevel, "
                 "ServerProperty('ProductVersion') as ProductVersion, ServerProperty('Collation') as Collation");
    // The blank after the bracket and the one before "v." are both kept: "Microsoft SQL Server
    // [Express Edition]  v.9.00.3042 (SP2)".
    text = Line(product + " [" + row["Edition"] + "] " + " v." + row["ProductVersion"] + " (" + row["ProductLevel"] + ")");
    collation = row["Collation"];
  }
  text += Line("Default collation: " + collation);
  {
    FirstRow row(query, "xp_msver " + QuotedStr("Language"));
    text += Line("Language: " + row["CHARACTER_VALUE"]);
  }
  if (database.empty()) return text;
  {
    FirstRow row(query, "sp_helpdb " + database);
    // Padding around the size is trimmed here: "   12.50 MB" becomes "12.50 MB".
    text += Line("Database: " + row["name"]) + Line("Owner   : " + row["owner"]) +
            Line("Size    : " + std::string(platform::TrimSpace(row["db_size"]))) + Line("Created : " + row["created"]) +
            Line("Options : " + row["status"]);
  }
  Execute(query, "Use " + database);
  return text;
}

std::string ASEInfo(TDBCQuery& query, const std::string& database) {
  Execute(query, "Use master");
  std::string text;
  {
    FirstRow row(query, "select @@version");
    text = Line(row.First());
  }
  if (database.empty()) return text;
  {
    FirstRow row(query, "exec sp_helpdb " + database);
    // The size goes in as the server sends it, so " 100.0 MB" leaves two blanks after the colon.
    text += Line("  Database: " + row["name"]) + Line("  Size    : " + row["db_size"]) +
            Line("  Owner   : " + row["owner"]) + Line("  Created : " + row["created"]) +
            Line("  Status  : " + row["status"]);
  }
  Execute(query, "Use " + database);
  return text;
}

}  // namespace

std::string TDBCConnection::ReadServerInfo() {
  const TDatabaseType type = DatabaseType();
  // Other types leave before a query is made, so no statement reaches their servers.
  if (type != dbSybaseASA && type != dbMySQL && type != dbOracle && type != dbMSSQL && type != dbPostgreSQL &&
      type != dbSybaseASE)
    return {};
  std::unique_ptr<TDBCQuery> query = NewQuery();
  if (!query) return {};
  const std::string& database = ConnectionOptions.DatabaseName;
  switch (type) {
    case dbSybaseASA: return AsaInfo(*query);
    case dbMySQL: return Line("MySQL " + FirstRow(*query, "Select version()").First());
    case dbPostgreSQL: return Line(FirstRow(*query, "select version()").First());
    case dbOracle: {
      std::string text;
      query->SetSQLText("select * from v$version");
      query->Open();
      // Oracle spreads its version banner over several rows, so the loop reads them all; an empty
      // view gives an empty text.
      for (; !query->Eof(); query->Next())
        if (query->Fields().Count() > 0) text += Line(query->Fields()[0].AsString());
      query->Close();
      return text;
    }
    case dbMSSQL: return MSSQLInfo(*query, database);
    // Only dbSybaseASE gets here: the check at the top lets six types through and five have their
    // own case. A type added to that check needs a case too.
    default: return ASEInfo(*query, database);
  }
}

}  // namespace updater::comparer
