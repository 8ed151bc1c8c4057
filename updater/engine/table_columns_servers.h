// How the table-data comparer reads a table's column names, in column order,
// from the servers other than InterBase/Firebird: the catalog statements of
// each server and the reading of their rows. dbupgrader reaches only the
// Firebird reader (in the comparer itself); these serve callers that name
// another server type.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "updater/comparer/dbc_connection.h"
#include "updater/comparer/dbc_types.h"

namespace updater::engine {

// The table name as the server's catalog spells it: MySQL keeps it as
// written, PostgreSQL lower-cases it, the other servers upper-case it.
std::string CatalogTableName(comparer::TDatabaseType type, const std::string& table);

// The statements the reader runs, one text each, in order. MySQL first
// lists its tables (the name is then found without regard to case);
// Paradox and dBASE read the fields of a select. Empty for MS Access and
// custom OLE DB, whose columns come from the ADO column schema.
std::vector<std::string> ColumnListSQL(comparer::TDatabaseType type, const std::string& table);

struct TTableColumns {
  bool Readable = true;  // false: the server's columns are not read through a query
  bool Found = false;    // the table exists
  std::vector<std::string> Names;
  std::set<std::string> Blobs;  // only known where the reader opens the table itself
  bool KeysFromFields = false;  // Paradox and dBASE: without keys, every non-BLOB field is one
};

// Reads the columns through `query`; errors of the query reach the caller.
// `table` is the name as written; the catalog spelling is taken here.
TTableColumns ReadTableColumns(comparer::TDBCQuery& query, comparer::TDatabaseType type, const std::string& table);

}  // namespace updater::engine
