// The index texts of the servers other than InterBase/Firebird: MS SQL
// clustered, XML, filtered and included-column indices, Oracle index types
// and storage, MySQL index types and prefix lengths, DB2 reverse scans.
#include "updater/comparer/idx_data.h"
#include "updater/comparer/server_family.h"
#include "updater/comparer/source_text.h"

namespace updater::comparer {

// Quotes the names one at a time before joining them, so columns A and B stay two identifiers in
// one list. ServerCreateSQL calls it after checking that IncludedFields is not empty, which keeps
// an empty INCLUDE () out of the text.
std::string TIdxData::GetIncludeList() const {
  std::vector<std::string> names;
  for (const auto& name : IncludedFields) names.push_back(QuoteName(name));
  return JoinTexts(names, ", ");
}

// The text grows left to right in one string. Optional clauses after the column list bring their
// own line break, so an absent one leaves nothing behind.
std::string TIdxData::ServerCreateSQL() const {
  const TDatabaseType type = GetDatabaseType();
  const std::string name = QuoteName(GetName());
  const std::string table = QuoteName(TableName);
  const std::string owner = OwnerPrefix(QuoteName(Owner));
  std::string text = "CREATE ";
  if (Unique) text += "UNIQUE ";
  // SQL Server wants PRIMARY before XML, so an index with both flags reads CREATE PRIMARY XML
  // INDEX.
  if (type == dbMSSQL) {
    if (Clustered) text += "CLUSTERED ";
    if (Primary) text += "PRIMARY ";
    if (Xml) text += "XML ";
  }
  if (FullText) text += "FULLTEXT ";
  if (Spatial) text += "SPATIAL ";
  if (Descending) text += "DESC ";
  // SQL Server and PostgreSQL keep an index in its table's schema, so the owner stands before the
  // table alone. An Oracle index is a schema object of its own and takes the prefix too.
  switch (type) {
    case dbMSSQL:
    case dbPostgreSQL: text += "INDEX " + name + " ON " + owner + table; break;
    case dbSybaseASA: text += "INDEX " + name + " ON " + QuoteName(Creator) + "." + table; break;
    case dbMySQL:
      text += "INDEX " + name;
      if (!MySQLOptions.IndexType.empty()) text += " USING " + MySQLOptions.IndexType;
      text += " ON " + table;
      break;
    case dbOracle: text += "INDEX " + owner + name + " ON " + owner + table; break;
    default: text += "INDEX " + name + " ON " + table; break;
  }
  // An expression replaces the column list. For Oracle it is appended as stored, so Source must
  // already hold its parentheses.
  if (Source.empty())
    text += "(" + GetFieldList() + ")";
  else if (type == dbOracle)
    text += Source;
  else
    text += " COMPUTED BY" + EndingItsLine(Source);
  if (!IncludedFields.empty()) text += std::string(kCrLf) + "  INCLUDE (" + GetIncludeList() + ")";
  if (type == dbMSSQL) {
    if (!Filter.empty()) text += std::string(kCrLf) + "WHERE " + Filter;
    if (!WithOptions.empty()) text += std::string(kCrLf) + "   " + WithOptions;
    if (!FileGroup.empty()) text += std::string(kCrLf) + "ON " + FileGroup;
  }
  if (type == dbOracle) {
    if (!IndexType.empty()) text += std::string(kCrLf) + "   INDEXTYPE IS " + IndexType;
    if (!Parameters.empty()) text += std::string(kCrLf) + "   PARAMETERS " + Parameters;
    if (Compress) text += std::string(kCrLf) + "COMPRESS";
    if (NoCompress) text += std::string(kCrLf) + "NOCOMPRESS";
    if (NoLogging) text += std::string(kCrLf) + "NOLOGGING";
    if (!TableSpaceName.empty()) text += std::string(kCrLf) + "TABLESPACE " + TableSpaceName;
  }
  if (type == dbDB2 && AllowReverseScans) text += std::string(kCrLf) + "  ALLOW REVERSE SCANS";
  if (std::string storage = TableSpace.GetStorageClause(); !storage.empty()) text += kCrLf + storage;
  return text;
}

// PostgreSQL index names are unique within a schema, so the table is left out there. MySQL, SQL
// Server and Sybase index names are unique per table, so the table is named. Servers without a
// case, Oracle included, get the base class's text.
std::string TIdxData::ServerDropSQL() const {
  const std::string name = QuoteName(GetName());
  const std::string table = QuoteName(TableName);
  switch (GetDatabaseType()) {
    case dbMSSQL: return "DROP INDEX " + OwnerPrefix(QuoteName(Owner)) + table + "." + name;
    case dbSybaseASA: return "DROP INDEX " + QuoteName(Creator) + "." + table + "." + name;
    case dbMySQL: return "DROP INDEX " + name + " ON " + table;
    case dbPostgreSQL: return "DROP INDEX " + OwnerPrefix(QuoteName(Owner)) + name;
    case dbSybaseASE: return "DROP INDEX " + table + "." + name;
    default: return TDbObj::GetDropSQL();
  }
}

}  // namespace updater::comparer
