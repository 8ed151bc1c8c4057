// The column texts of Sybase ASA, MySQL, Oracle, MS SQL, PostgreSQL, DB2 and
// Sybase ASE: each server's definition after the column name, the table an
// added or dropped column is named by, and the drop texts.
#include "platform/core/ascii_text.h"
#include "updater/comparer/ctr_data.h"
#include "updater/comparer/custom_objs.h"
#include "updater/comparer/fld_data.h"
#include "updater/comparer/gnr_data.h"
#include "updater/comparer/prc_data.h"
#include "updater/comparer/server_family.h"
#include "updater/comparer/tbl_data.h"

namespace updater::comparer {

namespace {

// The lists passed in are the codes of one server's types that take a length or a precision, so
// the same code may be sized on one server and bare on another.
bool IsOneOf(int code, std::initializer_list<int> codes) {
  for (int c : codes)
    if (c == code) return true;
  return false;
}

// Gives the type name and, for the listed codes alone, a length. A Length of 20 adds "(20)" and -1
// adds "(MAX)", while 0 and 1 add nothing, so a one-character type is written by its bare name. A
// code outside the list keeps its bare name whatever Length holds.
std::string Sized(const TFldData& c, std::initializer_list<int> codes) {
  std::string text = DataTypeName(c.DataType);
  if (IsOneOf(c.DataType, codes)) {
    if (c.Length > 1) text += "(" + std::to_string(c.Length) + ")";
    if (c.Length == -1) text += "(MAX)";
  }
  return text;
}

// A Precision of 0 means none was stated and drops the scale with it. Precision 10 with Scale 2
// gives "(10,2)", and with Scale 0 just "(10)".
std::string PrecisionAndScale(const TFldData& c) {
  if (c.Precision == 0) return {};
  std::string text = "(" + std::to_string(c.Precision);
  if (c.Scale != 0) text += "," + std::to_string(c.Scale);
  return text + ")";
}

// An item counts as a parameter by its own kind or by belonging to a procedure. With no owner the
// cast yields null, so such an item is judged by its kind alone. The answer decides between "="
// and DEFAULT, and whether a NULL clause is written.
bool IsParameter(const TFldData& c) {
  return c.GetObjType() == dboParam || dynamic_cast<const TPrcData*>(c.OwnerObject) != nullptr;
}

// A default written in single quotes, re-quoted with MySQL's escapes.
std::string MySQLDefault(const std::string& value) {
  // Numbers, keywords and function calls are not enclosed in single quotes and pass through
  // unchanged. The size test keeps a lone quote from being taken for both ends of a literal.
  if (value.size() < 2 || value.front() != '\'' || value.back() != '\'') return value;
  std::string inner;
  // Undoubles the quotes inside the literal before QuotedSQLStr escapes them afresh; otherwise
  // each inner quote would be escaped twice. The text 'it''s' becomes it's here. The loop stops
  // before the closing quote, so value[i + 1] stays in range.
  for (size_t i = 1; i + 1 < value.size(); ++i) {
    inner += value[i];
    if (value[i] == '\'' && value[i + 1] == '\'') ++i;
  }
  return QuotedSQLStr(inner, dbMySQL);
}

// " = value" for a parameter, " DEFAULT value" for a column.
std::string DefaultClause(const TFldData& c) {
  const std::string value = c.GetDefaultValue();
  if (value.empty()) return {};
  return (IsParameter(c) ? " = " : " DEFAULT ") + value;
}

// Until MakeTableType has been called the bare word TABLE is all there is to write. After that
// each column gives its own name and definition, so the text nests one definition inside another.
std::string TableTypeText(const TFldData& c) {
  if (c.TableType() == nullptr) return "TABLE";
  std::vector<std::string> columns;
  for (const auto& column : c.TableType()->Fields()) columns.push_back(column->GetCreateSQL());
  return "TABLE (" + JoinTexts(columns, ", ") + ")";
}

std::string AsaDefinition(const TFldData& c) {
  std::string text = c.DataType == kDtDomain ? c.QuoteName(c.DomainName)
                                             : Sized(c, {kDtChar, kDtVarChar, 40, kDtNChar, kDtNVarChar, 73});
  // A NUMERIC or DECIMAL keeps its precision and scale (without them the
  // server takes its own, 30 and 6).
  if (c.DataType == kDtNumeric || c.DataType == kDtDecimal) text += PrecisionAndScale(c);
  text += DefaultClause(c);
  // OUTPUT needs both tests: the item must be a parameter and must give a value back.
  if (IsParameter(c) && c.IsOutParameter()) text += " OUTPUT";
  if (!c.Collation.empty()) text += " COLLATE " + c.Collation;
  if (c.Identity) text += " IDENTITY (" + std::to_string(c.IdentitySeed) + ", " + std::to_string(c.IdentityIncrement) + ")";
  if (c.RowGuidCol) text += " ROWGUIDCOL";
  // A column states its nullability both ways instead of leaning on the server's settings. A
  // parameter has no such clause.
  if (!IsParameter(c)) text += c.Nullable ? " NULL" : " NOT NULL";
  return text;
}

std::string MySQLDefinition(const TFldData& c) {
  std::string text;
  if (c.DataType == kDtDomain) {
    text = c.QuoteName(c.DomainName);
  } else if (c.DataType == 66 || c.DataType == 67) {  // ENUM, SET
    std::vector<std::string> members;
    // Each member gets its quotes here, so EnumValues has to hold the plain texts. Members a and b
    // give ('a','b') after the type name.
    for (const auto& member : c.EnumValues) members.push_back(QuotedSQLStr(member, dbMySQL));
    text = DataTypeName(c.DataType) + "(" + JoinTexts(members, ",") + ")";
  } else {
    text = Sized(c, {kDtChar, kDtVarChar, 40, 53, 73});
    if (IsOneOf(c.DataType, {kDtFloat, 9, kDtNumeric, kDtDecimal})) text += PrecisionAndScale(c);
  }
  if (!c.CharSet.empty()) text += " CHARACTER SET " + c.CharSet;
  if (!c.Collation.empty()) text += " COLLATE " + c.Collation;
  // MySQL reads UNSIGNED and ZEROFILL as part of the numeric type, so they must come before NOT
  // NULL and DEFAULT.
  if (c.Unsigned) text += " UNSIGNED";
  if (c.ZeroFill) text += " ZEROFILL";
  if (c.Binary) text += " BINARY";
  if (!c.Nullable) text += " NOT NULL";
  if (const std::string value = c.GetDefaultValue(); !value.empty()) text += " DEFAULT " + MySQLDefault(value);
  if (c.AutoIncrement) text += " AUTO_INCREMENT";
  return text;
}

std::string OracleDefinition(const TFldData& c) {
  std::string text = c.IsRef ? "REF " : "";
  if (c.DataType == kDtDomain) {
    text += c.QuoteName(c.DomainName);
  } else if (c.DataType == 83) {
    text += "INTERVAL YEAR(" + std::to_string(c.Precision) + ") TO MONTH";
  } else if (c.DataType == 84) {
    // Precision holds the digits of the days and Scale those of the fractional seconds. With 2 and
    // 6 the text is "INTERVAL DAY(2) TO SECOND(6)"; a 0 leaves that part to the server's default.
    text += "INTERVAL DAY";
    if (c.Precision != 0) text += "(" + std::to_string(c.Precision) + ")";
    text += " TO SECOND";
    if (c.Scale != 0) text += "(" + std::to_string(c.Scale) + ")";
  } else if (c.DataType == kDtTimestamp || c.DataType == kDtTimestampTz) {
    // The precision belongs between the word TIMESTAMP and the zone words, so the text is put
    // together by hand and not taken from DataTypeName. Precision 6 with WithTimeZone gives
    // "TIMESTAMP(6) WITH TIME ZONE". The zone words come from the two flags, not from the type
    // code.
    text += "TIMESTAMP";
    if (c.Precision != 0) text += "(" + std::to_string(c.Precision) + ")";
    if (c.WithTimeZone) text += " WITH TIME ZONE";
    if (c.WithLocalTimeZone) text += " WITH LOCAL TIME ZONE";
  } else {
    text += Sized(c, {kDtChar, kDtVarChar, 16, kDtNChar, kDtNVarChar, 47, 54});
    if (IsOneOf(c.DataType, {10, kDtFloat, kDtNumeric, kDtDecimal})) text += PrecisionAndScale(c);
  }
  // Oracle expects DEFAULT ahead of the inline NOT NULL, the reverse of the order MySQLDefinition
  // writes.
  if (const std::string value = c.GetDefaultValue(); !value.empty()) text += " DEFAULT " + value;
  if (!c.Nullable) text += " NOT NULL";
  return text;
}

std::string MSSQLDefinition(const TFldData& c) {
  std::string text;
  if (c.DataType == kDtDomain) {
    text = OwnerPrefix(c.DomainOwner.empty() ? std::string() : c.QuoteName(c.DomainOwner)) + c.QuoteName(c.DomainName);
  } else if (c.IsComputed()) {
    // A computed column has an expression in place of a type, and for the same reason gets no NULL
    // clause further down.
    text = "AS " + c.Source;
    if (c.Persisted) text += " PERSISTED";
  } else if (c.DataType == 82) {  // XML
    text = "XML";
    if (!c.XmlSchema.empty()) text += "(" + c.XmlSchema + ")";
  } else if (c.DataType == kDtTable) {
    text = TableTypeText(c);
  } else {
    text = Sized(c, {kDtVarChar, kDtChar, 16, 40, kDtNChar, kDtNVarChar, kDtCString, 73});
    if (IsOneOf(c.DataType, {10, kDtNumeric, kDtDecimal})) text += PrecisionAndScale(c);
  }
  text += DefaultClause(c);
  if (IsParameter(c) && c.IsOutParameter()) text += " OUTPUT";
  // A user type's definition takes no COLLATE in MS SQL, so the collation is left out for a
  // domain's own column. A column without an owner is treated the same way.
  const bool domainsOwn = c.OwnerObject == nullptr || c.OwnerObject->GetObjType() == dboDomain;
  if (!c.Collation.empty() && !domainsOwn) text += " COLLATE " + c.Collation;
  if (c.Identity) {
    text += " IDENTITY";
    // Two zeros mean that nothing was stated, and the server then uses its own seed and increment.
    // As soon as one is set both are written: seed 0 with increment 1 gives " (0, 1)".
    if (c.IdentitySeed != 0 || c.IdentityIncrement != 0)
      text += " (" + std::to_string(c.IdentitySeed) + ", " + std::to_string(c.IdentityIncrement) + ")";
  }
  if (c.RowGuidCol) text += " ROWGUIDCOL";
  // What a missing clause means in MS SQL depends on session and database settings, so an ordinary
  // column spells out NULL as well.
  if (!c.IsComputed() && !IsParameter(c)) text += c.Nullable ? " NULL" : " NOT NULL";
  return text;
}

std::string PostgreSQLDefinition(const TFldData& c) {
  std::string text = c.DataType == kDtDomain ? c.QuoteName(c.DomainName) : c.GetTypeSQL();
  if (!c.CharSet.empty()) text += " character set " + c.CharSet;
  if (!c.Collation.empty()) text += " collate " + c.Collation;
  // One pair of brackets for each dimension, without the bounds, which PostgreSQL accepts but does
  // not enforce.
  for (size_t i = 0; i < c.Dimensions.size(); ++i) text += "[]";
  if (!c.Nullable) text += " not null";
  if (const std::string value = c.GetDefaultValue(); !value.empty()) text += " default " + value;
  // CheckSource follows the word CHECK directly, so it has to bring its own parentheses. A check
  // without a name is written without CONSTRAINT, and the server then names it.
  if (!c.CheckSource.empty()) {
    if (!c.CheckName.empty()) text += " CONSTRAINT " + c.QuoteName(c.CheckName);
    text += " CHECK" + c.CheckSource;
  }
  return text;
}

std::string DB2Definition(const TFldData& c) {
  std::string text = c.DataType == kDtDomain ? c.QuoteName(c.DomainName) : c.GetTypeSQL();
  if (c.ForBitData) text += " FOR BIT DATA";
  if (c.Logged >= 0) text += c.Logged == 0 ? " NOT LOGGED" : " LOGGED";
  if (c.Compact >= 0) text += c.Compact == 0 ? " NOT COMPACT" : " COMPACT";
  if (!c.Nullable) text += " NOT NULL";
  // Any other value of Generated leaves the clause out, even if Identity is set. With 'D' and
  // Identity the text runs " GENERATED BY DEFAULT AS IDENTITY" and then the options of the
  // column's own Generator(); without Identity it ends in the expression in parentheses.
  if (c.Generated == 'A' || c.Generated == 'D') {
    text += std::string(" GENERATED ") + (c.Generated == 'A' ? "ALWAYS " : "BY DEFAULT ");
    if (c.Identity)
      text += "AS IDENTITY" + c.Generator().GetDB2IdentityOptions();
    else
      text += "AS(" + c.GeneratedExpression + ")";
  }
  if (const std::string value = c.GetDefaultValue(); !value.empty()) text += " WITH DEFAULT " + value;
  return text;
}

std::string ASEDefinition(const TFldData& c) {
  std::string text;
  // The first matching case wins, so the order matters: a Java type or a computed column is
  // recognised before its type code is looked at. JavaClass "String" with Precision 30 gives
  // "java.lang.String(30)".
  if (c.IsJava) {
    text = "java.lang." + c.JavaClass;
    if (c.Precision != 0) text += "(" + std::to_string(c.Precision) + ")";
  } else if (c.IsComputed()) {
    text = "AS " + c.Source;
  } else if (c.DataType == kDtTable) {
    text = TableTypeText(c);
  } else if (c.DataType == kDtDomain) {
    text = c.QuoteName(c.DomainName);
  } else {
    text = Sized(c, {kDtVarChar, kDtChar, 16, 40, kDtNChar, kDtNVarChar, kDtCString, 73});
    if (IsOneOf(c.DataType, {10, kDtNumeric, kDtDecimal})) text += PrecisionAndScale(c);
  }
  text += DefaultClause(c);
  if (!c.Collation.empty()) text += " COLLATE " + c.Collation;
  // The seed and increment are not written, as ASE's IDENTITY clause in a column takes none.
  if (c.Identity) text += " IDENTITY";
  // ASE takes a column without this clause as NOT NULL unless a database option says otherwise, so
  // NULL must be written out.
  if (!IsParameter(c)) text += c.Nullable ? " NULL" : " NOT NULL";
  return text;
}

}  // namespace

// Picks the builder by database type. A type without a case here gets the InterBase definition.
std::string TFldData::ServerDefinitionSQL() const {
  switch (GetDatabaseType()) {
    case dbSybaseASA: return AsaDefinition(*this);
    case dbMySQL: return MySQLDefinition(*this);
    case dbOracle: return OracleDefinition(*this);
    case dbMSSQL: return MSSQLDefinition(*this);
    case dbPostgreSQL: return PostgreSQLDefinition(*this);
    case dbDB2: return DB2Definition(*this);
    case dbSybaseASE: return ASEDefinition(*this);
    default: return GetIBDefinitionSQL();
  }
}

// Without an owner object the stored TableName is used unqualified. Oracle, MS SQL and PostgreSQL
// put the owner in front when it is known; ASA puts its creator there and falls back to DBA; the
// others use the bare table name.
std::string TFldData::ServerTableName() const {
  if (OwnerObject == nullptr) return QuoteName(TableName);
  const TDatabaseType type = GetDatabaseType();
  const std::string table = QuoteName(OwnerObject->GetName());
  if ((type == dbOracle || type == dbMSSQL || type == dbPostgreSQL) && !OwnerObject->Owner.empty())
    return QuoteName(OwnerObject->Owner) + "." + table;
  if (type == dbSybaseASA) return QuoteName(OwnerObject->Creator.empty() ? "DBA" : OwnerObject->Creator) + "." + table;
  return table;
}

std::string TFldData::ServerDropSQL() const {
  const std::string head = "ALTER TABLE " + ServerTableName();
  switch (GetDatabaseType()) {
    // In MS SQL the word COLUMN is required, since DROP with a name alone means a constraint.
    case dbMSSQL: return head + " DROP COLUMN " + QuoteName(GetName());
    case dbOracle: return head + " DROP (" + QuoteName(GetName()) + ")";
    default: return head + " DROP " + QuoteName(GetName());
  }
}

// MS SQL can add a NOT NULL column to a table with rows only if the same statement supplies a
// default. The first constraint that fits this column is used; the result is empty when none fits
// or there is no container. The text has no leading blank, so the caller has to add one.
std::string TFldData::MSSQLDefaultConstraint() {
  if (Objs() == nullptr) return {};
  for (const auto& entry : Objs()->Constraints) {
    auto* constraint = dynamic_cast<TCtrData*>(entry.obj);
    if (constraint == nullptr || constraint->ConstraintType() != 5 || constraint->Fields.size() != 1) continue;
    // The table name must match exactly, the column name apart from letter case.
    if (constraint->TableName != TableName) continue;
    if (platform::ToUpper(constraint->Fields.front()) != platform::ToUpper(GetName())) continue;
    // This changes the model: the constraint counts as made from here on. Call the method just
    // when its text goes into the script, or the default would be marked existing without having
    // been written.
    constraint->SetExists(true);
    // Inside the column's own clause the constraint names no column.
    std::string text = constraint->GetName().empty() ? "" : "CONSTRAINT " + QuoteName(constraint->GetName()) + " ";
    return text + "DEFAULT " + constraint->Source;
  }
  return {};
}

}  // namespace updater::comparer
