/*
 * Finds a table's column names in column order for the server types that give them through SQL.
 * The reader takes its statements from the list builder, which spells the name as that server's
 * catalog does, and runs them through the caller's query. Rows of a catalog statement carry names
 * alone; an opened select on the table gives names and BLOB marks from its fields. An empty
 * statement list means the columns cannot be read this way.
 */
#include "updater/engine/table_columns_servers.h"

#include "platform/core/ascii_text.h"

namespace updater::engine {

using namespace updater::comparer;

std::string CatalogTableName(TDatabaseType type, const std::string& table) {
  if (type == dbMySQL) return table;
  if (type == dbPostgreSQL) return platform::ToLower(table);
  return platform::ToUpper(table);
}

// The quoted literal serves the catalog lookups, the bare name the selects on the table itself:
// Orders is looked up as 'ORDERS' on Oracle and selected as Orders on MySQL.
std::vector<std::string> ColumnListSQL(TDatabaseType type, const std::string& table) {
  std::string name = CatalogTableName(type, table);
  std::string literal = QuotedSQLStr(name, type);
  switch (type) {
    case dbSybaseASA:
      return {"select c.column_name from SYS.SYSCOLUMN c join SYS.SYSTABLE t on t.table_id = c.table_id"
              " where t.table_name = " + literal + " order by c.column_id"};
    case dbMySQL: return {"SHOW TABLES", "Select * from " + name};
    case dbMSSQL:
      return {"select c.name from sysobjects o join syscolumns c on c.id = o.id where o.name = " + literal +
              " and o.xtype = 'U' and OBJECTPROPERTY(o.id, 'IsMSShipped') = 0 order by c.colorder"};
    case dbSybaseASE:
      return {"select c.name from sysobjects o join syscolumns c on c.id = o.id where o.name = " + literal +
              " and o.type = 'U' order by c.colid"};
    case dbOracle:
      return {"select c.column_name from user_tables t join user_tab_columns c on c.table_name = t.table_name"
              " where t.table_name = " + literal + " order by c.column_id"};
    case dbPostgreSQL:
      return {"select a.attname from pg_class c join pg_namespace n on n.oid = c.relnamespace"
              " join pg_attribute a on a.attrelid = c.oid where c.relkind = 'r'"
              " and n.nspname not in ('pg_catalog', 'information_schema') and c.relname = " + literal +
              " and a.attnum > 0 and not a.attisdropped order by a.attnum"};
    case dbPervasiveSQL: return {"call psp_columns (null, " + literal + ", null)"};
    case dbParadox:
    case dbDBASE: return {"Select * from " + name};
    default: return {};
  }
}

namespace {

// The names (and BLOB columns) of an opened select's fields.
void ReadSelectFields(TDBCQuery& query, TTableColumns& out, bool upperCase) {
  const auto& defs = query.FieldDefs();
  auto& fields = query.Fields();
  for (int i = 0; i < fields.Count(); ++i) {
    std::string name = upperCase ? platform::ToUpper(fields[i].Name) : fields[i].Name;
    out.Names.push_back(name);
    // Definitions are matched by position; a field beyond their end counts as no BLOB.
    if (static_cast<size_t>(i) < defs.size() && defs[static_cast<size_t>(i)].Blob) out.Blobs.insert(name);
  }
}

}  // namespace

TTableColumns ReadTableColumns(TDBCQuery& query, TDatabaseType type, const std::string& table) {
  TTableColumns out;
  std::vector<std::string> sql = ColumnListSQL(type, table);
  if (sql.empty()) {
    out.Readable = false;
    return out;
  }
  if (type == dbMySQL) {
    query.SetSQL({sql[0]});
    query.Open();
    std::string found;
    for (; !query.Eof() && found.empty(); query.Next())
      if (platform::EqualsIgnoreCase(platform::TrimSpace(query.Fields()[0].AsString()), table))
        found = std::string(platform::TrimSpace(query.Fields()[0].AsString()));
    query.Close();
    if (found.empty()) return out;
    out.Found = true;
    // The spelling the server listed goes into the select, so a request for orders reads a table
    // listed as Orders.
    query.SetSQL({"Select * from " + found});
    query.Open();
    ReadSelectFields(query, out, false);
    query.Close();
    query.ClearSQL();
    return out;
  }
  query.SetSQL({sql[0]});
  query.Open();
  if (type == dbParadox || type == dbDBASE) {
    // The select on the table has opened by now, so the table exists.
    out.Found = true;
    out.KeysFromFields = true;
    ReadSelectFields(query, out, true);
  } else {
    for (; !query.Eof(); query.Next()) {
      // The procedure's rows hold more than the name, so it is fetched by its heading; the other
      // statements select the name alone.
      const auto& value = type == dbPervasiveSQL ? query.FieldByName("COLUMN_NAME") : query.Fields()[0];
      out.Names.emplace_back(platform::TrimSpace(value.AsString()));
    }
    // A catalog statement gives no row for an unknown table, so an empty list stands for a missing
    // one.
    out.Found = !out.Names.empty();
  }
  query.Close();
  query.ClearSQL();
  return out;
}

}  // namespace updater::engine
