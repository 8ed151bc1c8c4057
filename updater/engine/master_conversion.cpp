/*
 * Rewrites an extracted structure in place into the terms of one of five target servers.
 * ConvertMaster drives it: it takes the kinds named by ConversionPlan out of the compare, gives
 * the container the target's type, then walks domains, tables, constraints and indices in that
 * order, because the later passes look names up in the maps the earlier ones filled. Column and
 * domain types go through ConvertColumn, which hands each to the function of its target. A
 * TColumnConversion carries the server types along, plus one flag that the columns of a MySQL
 * table share. Re-keying comes last, when names and owners are settled.
 */
#include "updater/engine/master_conversion.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <memory>

#include "platform/core/ascii_text.h"
#include "updater/comparer/ctr_data.h"
#include "updater/comparer/dmn_data.h"
#include "updater/comparer/idx_data.h"
#include "updater/comparer/tbl_data.h"

namespace updater::engine {

using namespace updater::comparer;

namespace {

// Codes of the type table that only the conversions name.
enum : uint8_t {
  kDtTinyInt = 7, kDtReal = 8, kDtDoubleMySQL = 9, kDtNumber = 10, kDtLongVarChar = 15, kDtVarChar2 = 16,
  kDtLongBinary = 41, kDtText = 44, kDtNText = 48, kDtDateTime = 59, kDtLongBlob = 62, kDtLongText = 65,
  kDtBit = 68, kDtMoney = 70, kDtSmallMoney = 71, kDtVarBinary = 73, kDtImage = 74, kDtUniqueIdentifier = 76,
  kDtSysName = 77, kDtXml = 82, kDtBytea = 87
};

// Blanks around the text and one sign are allowed, then digits only: " -5 " passes, while "+", an
// empty text and "1.0" do not.
bool IsWholeNumber(std::string_view text) {
  text = platform::TrimSpace(text);
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  if (text.empty()) return false;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// One optional sign, digits and at most one point, with a digit somewhere: "-1.5", "5." and ".5"
// pass, while ".", "1.2.3" and "1e5" do not.
bool IsNumber(std::string_view text) {
  text = platform::TrimSpace(text);
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  bool digits = false, point = false;
  for (char c : text) {
    if (std::isdigit(static_cast<unsigned char>(c))) {
      digits = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digits;
}

// True when one pair of parentheses encloses the whole (trimmed) text:
// "(1)" and "((0))", not "(1)+(2)".
bool EnclosedWhole(std::string_view text) {
  if (text.size() < 2 || text.front() != '(' || text.back() != ')') return false;
  int depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '(') ++depth;
    if (text[i] == ')') --depth;
    // Back at depth zero before the last character, the first parenthesis has closed too early: in
    // "(1)+(2)" that happens at index 2 of 7.
    if (depth == 0 && i + 1 < text.size()) return false;
  }
  return true;
}

// Cuts both ends unchecked, so the text must have passed EnclosedWhole first. What was inside is
// trimmed, which lets the next round look at its first and last characters again.
std::string WithoutOuterPair(std::string_view text) {
  return std::string(platform::TrimSpace(text.substr(1, text.size() - 2)));
}

// The default without the parentheses that enclose it whole, as MS SQL
// stores "((0))".
std::string StripParentheses(std::string text) {
  // Trimmed first because EnclosedWhole looks at the very ends. Each round takes one pair, so
  // "((0))" goes through "(0)" to "0", and "()" ends up empty.
  text = std::string(platform::TrimSpace(text));
  while (EnclosedWhole(text)) text = WithoutOuterPair(text);
  return text;
}

// The size test keeps a lone quote from serving as both the opening and the closing one.
bool IsQuoted(const std::string& text) { return text.size() >= 2 && text.front() == '\'' && text.back() == '\''; }

// Versions outside the three listed fall back to UNICODE_FSS, st_FireBird_15 and the InterBase
// versions among them.
std::string UnicodeSet(TIBSQLServerVersionType version) {
  bool utf8 = version == st_Firebird_20 || version == st_Firebird_21 || version == st_Firebird_25;
  return utf8 ? "UTF8" : "UNICODE_FSS";
}

// The last step for MS SQL, Sybase ASA and PostgreSQL. It has to follow the type switch, which may
// still read CharSet to choose a national type. The precision test likewise looks at the new type:
// a double with precision 15 loses it, a numeric (15, 2) keeps it.
void DropCharacterData(TFldData& c, bool computed) {
  c.CharSet.clear();
  c.CharSetId = 0;
  c.Collation.clear();
  c.CollationId = 0;
  if (computed) c.Source.clear();
  if (c.DataType != kDtNumeric && c.DataType != kDtDecimal) c.Precision = 0;
}

void ToInterBase(TFldData& c, const TColumnConversion& k) {
  std::string unicode = UnicodeSet(k.TargetVersion);
  bool fromMSSQL = k.Master == dbMSSQL;
  auto blobText = [&](bool national) {
    c.DataType = kDtBlob;
    c.SubType = 1;
    c.Length = 0;
    if (national) c.CharSet = unicode;
  };
  // Length -1 marks MS SQL's MAX types. They are caught before the switch, whose NVARCHAR case
  // would keep -1 as the length of a VARCHAR.
  if (fromMSSQL && c.Length == -1 && (c.DataType == kDtVarChar || c.DataType == kDtNVarChar)) {
    blobText(false);
  } else if (fromMSSQL && c.DataType == kDtSysName) {
    c.DataType = kDtVarChar;
    c.Length = 256;
    c.CharSet = unicode;
  } else {
    switch (c.DataType) {
      case kDtBit:
        // The SMALLINT that replaces a bit can take only a whole number: "((1))" passes here and
        // is unwrapped further down, while "'sim'" is dropped and the column is left without a
        // default.
        if (!c.DefaultValue.empty() && !IsWholeNumber(StripParentheses(c.DefaultValue))) c.DefaultValue.clear();
        c.DataType = kDtSmallInt;
        break;
      case kDtTinyInt:
      case kDtBoolean: c.DataType = kDtSmallInt; break;
      case kDtReal: c.DataType = kDtFloat; break;
      case kDtDoubleMySQL: c.DataType = kDtDouble; break;
      case kDtDateTime: c.DataType = kDtTimestamp; break;
      case kDtMoney:
      case kDtSmallMoney:
        // Chosen while DataType still tells the two money types apart: MONEY becomes NUMERIC(18,
        // 4) and SMALLMONEY NUMERIC(9, 4).
        c.Precision = c.DataType == kDtMoney ? 18 : 9;
        c.Scale = 4;
        c.DataType = kDtNumeric;
        break;
      case kDtUniqueIdentifier:
        c.DataType = kDtVarChar;
        c.Length = 38;
        break;
      case kDtText: blobText(false); break;
      case kDtNText:
      case kDtXml: blobText(true); break;
      case kDtNChar:
        c.DataType = kDtChar;
        c.CharSet = unicode;
        break;
      case kDtNVarChar:
        c.DataType = kDtVarChar;
        c.CharSet = unicode;
        break;
      case kDtVarBinary:
      case kDtImage:
        c.DataType = kDtBlob;
        c.SubType = 0;
        c.Length = 0;
        break;
      default: break;
    }
  }
  c.Collation.clear();
  c.CollationId = 0;
  if (!c.DefaultValue.empty()) {
    // Defaults lose their outer parentheses whichever server they come from, then two MS SQL
    // functions are matched in any case. "(getdate())" becomes CURRENT_DATE, or 'TODAY' for the
    // two old InterBase versions, and "(newid())" leaves no default.
    std::string value = StripParentheses(c.DefaultValue);
    std::string upper = platform::ToUpper(value);
    if (upper == "GETDATE()") {
      bool old = k.TargetVersion == st_InterBase_4x || k.TargetVersion == st_InterBase_5x;
      value = old ? "'TODAY'" : "CURRENT_DATE";
    } else if (upper == "NEWID()") {
      value.clear();
    }
    c.DefaultValue = value;
  }
}

// The spellings of the current time that ToMySQL knows. 'NOW' is matched with its quotes, since
// InterBase writes it as a string.
bool IsCurrentTimestamp(const std::string& value) {
  std::string upper = platform::ToUpper(platform::TrimSpace(value));
  return upper == "CURRENT_TIMESTAMP" || upper == "'NOW'" || upper == "NOW()";
}

// ToMySQL drops these defaults. Without the check, 'TODAY' would pass as an ordinary quoted string
// and reach MySQL as text.
bool IsDateOrTimeDefault(const std::string& value) {
  std::string upper = platform::ToUpper(platform::TrimSpace(value));
  return upper == "CURRENT_DATE" || upper == "CURRENT_TIME" || upper == "'TODAY'" || upper == "'NOW'" ||
         upper == "'YESTERDAY'" || upper == "'TOMORROW'";
}

// A number as MySQL reads it back: no leading plus, no leading zeros, no
// trailing zeros after the point.
std::string NormalisedNumber(std::string text) {
  text = std::string(platform::TrimSpace(text));
  std::string sign;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    if (text.front() == '-') sign = "-";
    text.erase(0, 1);
  }
  size_t point = text.find('.');
  // Zeros at the end go only when there is a point, or 100 would shrink to 1. "1.50" gives "1.5"
  // and "2.00" gives "2".
  if (point != std::string::npos) {
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  while (text.size() > 1 && text.front() == '0' && text[1] != '.') text.erase(0, 1);
  // Zero loses its sign in whatever way it was written: "-0.00" has been cut down to "0" by now,
  // and ".0" to an empty text.
  if (text.empty() || text == "0") return "0";
  return sign + text;
}

void ToMySQL(TFldData& c, TColumnConversion& k) {
  // MySQL has no domains, so the column takes the domain's type over. Its own default wins over
  // the domain's, and it stays nullable only if both are. Under ConvertMaster the domain's type
  // has been converted already, so the steps below must leave converted values alone: LONGTEXT has
  // no case in the switch, and a quoted default is kept.
  if (TFldData* domain = c.GetDomainColumn()) {
    std::string name = c.GetName();
    std::string defaultValue = c.DefaultValue;
    bool nullable = c.Nullable;
    c.DataType = domain->DataType;
    c.Length = domain->Length;
    c.Precision = domain->Precision;
    c.Scale = domain->Scale;
    c.SubType = domain->SubType;
    c.CharSet = domain->CharSet;
    c.DefaultValue = defaultValue.empty() ? domain->DefaultValue : defaultValue;
    c.Nullable = nullable && domain->Nullable;
    c.DomainName.clear();
  }
  c.Source.clear();
  switch (c.DataType) {
    case kDtDouble:
    case kDtMoney: c.DataType = kDtDoubleMySQL; break;
    case kDtNumeric: c.DataType = kDtDecimal; break;
    case kDtBit: c.DataType = kDtTinyInt; break;
    case kDtImage: c.DataType = kDtLongBlob; break;
    case kDtNChar:
      c.DataType = kDtChar;
      c.CharSet = "UTF8";
      break;
    case kDtNVarChar:
      c.DataType = kDtVarChar;
      c.CharSet = "UTF8";
      break;
    case kDtNText:
      c.DataType = kDtText;
      c.CharSet = "UTF8";
      break;
    case kDtBlob:
      // Subtype 1 is text and any other is binary. The subtype is read this way only for an
      // InterBase master; a blob from another server keeps its type.
      if (k.Master == dbInterBase) c.DataType = c.SubType == 1 ? kDtLongText : kDtLongBlob;
      break;
    default: break;
  }
  std::string value = StripParentheses(c.DefaultValue);
  if (c.DataType == kDtTimestamp) {
    // The first column to get here claims the table's one current-time default. It returns at once
    // because the test further down would clear that very default. Other TIMESTAMP columns become
    // DATETIME.
    if (!k.CurrentTimestampTaken && IsCurrentTimestamp(value)) {
      k.CurrentTimestampTaken = true;
      c.DefaultValue = "CURRENT_TIMESTAMP";
      return;
    }
    c.DataType = kDtDateTime;
  }
  // 'NOW' and 'TODAY' are quoted texts too, so they have to be caught before the IsQuoted branch
  // can keep them.
  if (value.empty() || IsCurrentTimestamp(value) || IsDateOrTimeDefault(value)) {
    c.DefaultValue.clear();
  } else if (IsQuoted(value)) {
    c.DefaultValue = value;
  } else {
    // Numbers are normalised before they are quoted: 007 becomes '7' and 1.50 becomes '1.5'. Other
    // unquoted text is quoted as it stands.
    if (IsNumber(value)) value = NormalisedNumber(value);
    c.DefaultValue = QuotedStr(value);
  }
}

void ToMSSQL(TFldData& c) {
  switch (c.DataType) {
    case kDtDouble:
    case kDtDoubleMySQL: c.DataType = kDtFloat; break;
    case kDtDate:
    case kDtTime:
    case kDtTimestamp: c.DataType = kDtDateTime; break;
    case kDtVarChar:
      // Unicode text needs the national type here because the character set itself is dropped at
      // the end. A VARCHAR in WIN1252 stays a VARCHAR.
      if (c.CharSet == "UTF8" || c.CharSet == "UNICODE_FSS") c.DataType = kDtNVarChar;
      break;
    case kDtBlob:
      if (c.SubType == 1)
        c.DataType = c.CharSet == "UNICODE_FSS" ? kDtNText : kDtText;
      else
        c.DataType = kDtImage;
      // The new type already tells text from binary, so the subtype is cleared, but only after it
      // has made the choice above.
      c.SubType = 0;
      break;
    default: break;
  }
  // False keeps a computed column's source, which the Sybase ASA and PostgreSQL conversions drop.
  DropCharacterData(c, false);
}

void ToASA(TFldData& c) {
  switch (c.DataType) {
    case kDtDouble: c.DataType = kDtDoubleMySQL; break;
    case kDtBlob:
      if (c.SubType == 1)
        c.DataType = c.CharSet == "UNICODE_FSS" ? kDtNText : kDtLongVarChar;
      else
        c.DataType = kDtLongBinary;
      c.SubType = 0;
      break;
    default: break;
  }
  DropCharacterData(c, true);
}

void ToPostgreSQL(TFldData& c) {
  switch (c.DataType) {
    case kDtVarChar2: c.DataType = kDtVarChar; break;
    case kDtLongText: c.DataType = kDtText; break;
    case kDtBlob:
      c.DataType = c.SubType == 1 ? kDtText : kDtBytea;
      c.SubType = 0;
      break;
    // Scale alone decides: NUMBER(12, 2) becomes NUMERIC(12, 2), while NUMBER(10) becomes INTEGER
    // and then loses its precision in DropCharacterData.
    case kDtNumber: c.DataType = c.Scale > 0 ? kDtNumeric : kDtInteger; break;
    default: break;
  }
  DropCharacterData(c, true);
  // Matched with outer blanks and case ignored but parentheses left in place. A default outside
  // these four spellings stays as it was written.
  std::string upper = platform::ToUpper(platform::TrimSpace(c.DefaultValue));
  if (upper == "'NOW'" || upper == "CURRENT_TIMESTAMP") c.DefaultValue = "current_timestamp";
  if (upper == "'TODAY'" || upper == "CURRENT_DATE") c.DefaultValue = "current_date";
}

// A name that needs no quoting on PostgreSQL once in lower case.
bool PlainName(std::string_view name) {
  // PostgreSQL folds unquoted names to lower case, so only a name made of letters, digits and "_",
  // with no digit in front, may be lowered. "ITENS$X" fails on the "$" and keeps its capitals.
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name.front()))) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

// MySQL's reserved words that a name of another server may well be (a
// column ORDER, DESC, KEY ...); such a name gets "_" appended so that it
// needs no quoting.
constexpr auto kMySQLReservedWords = std::to_array<std::string_view>({
    "ACCESSIBLE", "ADD", "ALL", "ALTER", "ANALYZE", "AND", "AS", "ASC", "BEFORE", "BETWEEN", "BIGINT", "BINARY",
    "BLOB", "BOTH", "BY", "CALL", "CASCADE", "CASE", "CHANGE", "CHAR", "CHARACTER", "CHECK", "COLLATE", "COLUMN",
    "CONDITION", "CONSTRAINT", "CONTINUE", "CONVERT", "CREATE", "CROSS", "CURRENT_DATE", "CURRENT_TIME",
    "CURRENT_TIMESTAMP", "CURSOR", "DATABASE", "DATABASES", "DEC", "DECIMAL", "DECLARE", "DEFAULT", "DELETE", "DESC",
    "DESCRIBE", "DISTINCT", "DIV", "DOUBLE", "DROP", "DUAL", "EACH", "ELSE", "ELSEIF", "EXISTS", "EXIT", "EXPLAIN",
    "FALSE", "FETCH", "FLOAT", "FOR", "FORCE", "FOREIGN", "FROM", "FULLTEXT", "GRANT", "GROUP", "HAVING", "IF",
    "IGNORE", "IN", "INDEX", "INNER", "INSERT", "INT", "INTEGER", "INTERVAL", "INTO", "IS", "JOIN", "KEY", "KEYS",
    "KILL", "LEADING", "LEFT", "LIKE", "LIMIT", "LINES", "LOAD", "LOCK", "LONG", "MATCH", "MOD", "NATURAL", "NOT",
    "NULL", "NUMERIC", "ON", "OPTION", "OR", "ORDER", "OUTER", "PRIMARY", "PROCEDURE", "RANGE", "READ", "REAL",
    "REFERENCES", "RENAME", "REPLACE", "SELECT", "SET",
    "SHOW", "SMALLINT", "SQL", "TABLE", "THEN", "TO", "TRIGGER", "TRUE", "UNION", "UNIQUE", "UNSIGNED", "UPDATE",
    "USAGE", "USE", "USING", "VALUES", "VARCHAR", "WHEN", "WHERE", "WITH"});

bool IsMySQLReservedWord(const std::string& name) {
  // Upper case matches the spelling of the word table, so Key and KEY are both found.
  std::string upper = platform::ToUpper(name);
  return std::find(kMySQLReservedWords.begin(), kMySQLReservedWords.end(), upper) != kMySQLReservedWords.end();
}

// A table or column name as MySQL takes it: blanks become "_", and a
// reserved word gets "_" appended.
std::string MySQLName(std::string name) {
  // Blanks go before the lookup because the result may itself be reserved: "current date" becomes
  // "current_date" and then "current_date_".
  for (char& ch : name)
    if (ch == ' ') ch = '_';
  if (IsMySQLReservedWord(name)) name += "_";
  return name;
}

// The base type an MS SQL or Sybase ASA user data type is made from.
std::string UserTypeBase(const TFldData& c) {
  // Works from a type that has been converted already, so a double from InterBase gives FLOAT for
  // MS SQL. A length is written for VARCHAR and CHAR alone, as in VARCHAR(60).
  if (c.DataType == kDtInteger) return "INT";
  std::string name = DataTypeName(c.DataType);
  if (c.DataType == kDtVarChar || c.DataType == kDtChar) name += "(" + std::to_string(c.Length) + ")";
  return name;
}

// Tries the list key first, then the bare name, because a key may carry an owner as in
// "LOJA.ITENS" while a constraint states only the table. Null when neither way finds a table.
TTblData* FindTable(TCustomObjs& objs, const std::string& name) {
  if (auto* table = dynamic_cast<TTblData*>(objs.Tables.Find(name))) return table;
  for (const auto& e : objs.Tables)
    if (e.obj->GetName() == name) return dynamic_cast<TTblData*>(e.obj);
  return nullptr;
}

void Rekey(ObjList& list) {
  list.Rekey([](TDbObj* o) { return o->GetKey(); });
}

// The pointers still belong to the table and last only as long as its fields do. A null or an
// object that is no table gives an empty list.
std::vector<TFldData*> TableColumns(TDbObj* table) {
  std::vector<TFldData*> out;
  if (auto* t = dynamic_cast<TTblData*>(table))
    for (const auto& f : t->Fields()) out.push_back(f.get());
  return out;
}

// Sybase ASA: the columns of a unique constraint are NOT NULL and listed in
// the table's column order.
void UniqueColumnsNotNull(TCustomObjs& objs, TCtrData& unique) {
  TDbObj* table = objs.Tables.Find(unique.TableName);
  if (table == nullptr) {
    for (const auto& e : objs.Tables)
      if (e.obj->GetName() == unique.TableName) table = e.obj;
  }
  if (table == nullptr) return;
  std::vector<std::string> ordered;
  // Walking the table's columns instead of the constraint's is what yields the table's order: for
  // ITENS (ID, NOME), a constraint on (NOME, ID) comes out as (ID, NOME).
  for (TFldData* column : TableColumns(table)) {
    if (std::find(unique.Fields.begin(), unique.Fields.end(), column->GetName()) == unique.Fields.end()) continue;
    column->Nullable = false;
    ordered.push_back(column->GetName());
  }
  // Replaced only when the counts agree; otherwise a constraint column that the table does not
  // show would silently vanish from the list.
  if (ordered.size() == unique.Fields.size()) unique.Fields = ordered;
}

}  // namespace

TConversionPlan ConversionPlan(TDatabaseType target) {
  switch (target) {
    case dbInterBase:
      return {"Convert master-database to IB/FB-database...",
              {coFunction, coView, coProcedure, coTrigger, coGrant, coDefault, coCtrDefault}};
    case dbMySQL:
      return {"Convert master-database to MySQL-database...",
              {coDomain, coFunction, coGenerator, coException, coView, coProcedure, coTrigger, coRole, coGrant}};
    case dbMSSQL:
      return {"Convert master-database to MSSQL-database...",
              {coFunction, coGenerator, coException, coProcedure, coTrigger, coGrant, coRoleGrant, coUserGrant,
               coObjGrant}};
    case dbSybaseASA:
      return {"Convert master-database to Sybase-database...",
              {coFunction, coGenerator, coException, coView, coProcedure, coTrigger, coGrant}};
    case dbPostgreSQL:
      return {"Convert master-database to PostgreSQL-database...",
              {coFunction, coGenerator, coException, coView, coProcedure, coTrigger, coRole, coGrant, coRoleGrant,
               coUserGrant, coObjGrant}};
    // The empty log line is what ConvertMaster tests in order to refuse a target.
    default: return {};
  }
}

// Only the MySQL path writes to `conversion`, so the columns of one table must share one object. A
// target outside the five leaves the column as it is.
void ConvertColumn(TFldData& column, TColumnConversion& conversion) {
  switch (conversion.Target) {
    case dbInterBase: ToInterBase(column, conversion); break;
    case dbMySQL: ToMySQL(column, conversion); break;
    case dbMSSQL: ToMSSQL(column); break;
    case dbSybaseASA: ToASA(column); break;
    case dbPostgreSQL: ToPostgreSQL(column); break;
    default: break;
  }
}

std::string MSSQLDefaultConstraintValue(const std::string& defaultValue) {
  std::string value(platform::TrimSpace(defaultValue));
  std::string upper = platform::ToUpper(value);
  if (upper == "CURRENT_TIMESTAMP" || upper == "CURRENT_DATE") return "(getdate())";
  // A negative number gets two pairs, -5 giving "((-5))", where the last line of the function
  // would add only one.
  if (value.size() > 1 && value.front() == '-' && IsNumber(value)) return "((" + value + "))";
  // One enclosing pair goes; a text that only starts with a parenthesis
  // keeps it, or it would lose half of a pair.
  if (!value.empty() && value.front() == '(') {
    if (!EnclosedWhole(value)) return value;
    std::string inner = WithoutOuterPair(value);
    // "((0))" gives "(0)" and "('A')" gives 'A' with no parentheses at all. "()" is kept whole, as
    // nothing would be left of it.
    return inner.empty() ? value : inner;
  }
  return "(" + value + ")";
}

bool ConvertMaster(TCustomObjs& master, TDatabaseType target, TIBSQLServerVersionType targetVersion,
                   TCmpObjSetType& compareObjects) {
  TConversionPlan plan = ConversionPlan(target);
  if (plan.LogLine.empty()) return false;
  for (TCmpObjType kind : plan.Removed) compareObjects.Exclude(kind);
  TColumnConversion conversion;
  // Read before SetDatabaseType overwrites it: the column conversions still ask which server the
  // structure came from.
  conversion.Master = master.DatabaseType();
  conversion.Target = target;
  conversion.TargetVersion = targetVersion;
  // The target's type first: names are set and keys built by its rules.
  master.SetDatabaseType(target);

  // Gives one object the target's naming and owner. `lowerTables` is true for tables alone, and
  // MySQL renames nothing else through here. MS SQL leaves both name and owner untouched.
  auto rename = [&](TDbObj* o, bool lowerTables) {
    std::string name = o->GetName();
    switch (target) {
      case dbInterBase:
        if (name.size() > 31) o->SetName(name.substr(0, 31));
        o->SetOwner("");
        break;
      case dbMySQL:
        if (lowerTables) o->SetName(MySQLName(platform::ToLower(name)));
        break;
      case dbSybaseASA: o->SetOwner("DBA"); break;
      case dbPostgreSQL:
        if (PlainName(name)) o->SetName(platform::ToLower(name));
        if (o->Owner.empty()) o->SetOwner("public");
        break;
      default: break;
    }
  };
  // Old domain name to new: the columns typed by a domain follow it.
  std::map<std::string, std::string> domainNames;
  for (const auto& e : master.Domains) {
    const std::string before = e.obj->GetName();
    // MySQL's columns look their domain up before they take its type over, so the domains must
    // keep the names the columns know.
    if (target != dbMySQL) rename(e.obj, false);
    if (e.obj->GetName() != before) domainNames[before] = e.obj->GetName();
    if (auto* d = dynamic_cast<TDmnData*>(e.obj)) {
      if (target == dbInterBase && d->IsXmlSchemaCollection()) {
        d->BaseType.clear();
        d->TypeField().DataType = kDtBlob;
        d->TypeField().SubType = 0;
        d->TypeField().Length = 0;
      }
      // A copy for each domain, so that a TIMESTAMP domain cannot use up the flag the tables start
      // with.
      TColumnConversion one = conversion;
      ConvertColumn(d->TypeField(), one);
      if (target == dbMSSQL || target == dbSybaseASA) {
        d->AliasType = false;
        // Has to follow ConvertColumn, since the text is made from the target's type.
        d->BaseType = UserTypeBase(d->TypeField());
      }
    }
  }
  // An MS SQL default constraint becomes its column's default (converted
  // with the column below); the constraint itself is not created.
  if (target == dbInterBase && conversion.Master == dbMSSQL) {
    // Done before the tables are renamed, while the constraint still names its table correctly,
    // and before ToInterBase reaches the column and unwraps a source such as "((0))". Type 5 is a
    // default constraint, of which the first field is the column.
    for (const auto& e : master.Constraints) {
      auto* ctr = dynamic_cast<TCtrData*>(e.obj);
      if (ctr == nullptr || ctr->ConstraintType() != 5 || ctr->Fields.empty()) continue;
      if (TTblData* table = FindTable(master, ctr->TableName))
        if (TFldData* column = table->FindField(ctr->Fields.front())) column->DefaultValue = ctr->Source;
      ctr->SetExists(true);
    }
  }
  // Old table name to new, and (PostgreSQL) old column name to new: the
  // constraints and indices follow their tables' renaming.
  std::map<std::string, std::string> tableNames;
  std::map<std::string, std::string> columnNames;
  for (const auto& e : master.Tables) {
    std::string before = e.obj->GetName();
    rename(e.obj, true);
    tableNames[before] = e.obj->GetName();
    // A fresh copy for each table, so CurrentTimestampTaken starts false and then holds for the
    // columns after it.
    TColumnConversion perTable = conversion;
    for (TFldData* column : TableColumns(e.obj)) {
      std::string columnName = column->GetName();
      if (target == dbPostgreSQL && PlainName(columnName)) columnName = platform::ToLower(columnName);
      if (target == dbMySQL) columnName = MySQLName(columnName);
      if (columnName != column->GetName()) {
        // One map serves all tables, although it is keyed by the column name alone: the new name
        // depends only on the old name and the target, so a name changes the same way wherever it
        // stands.
        columnNames[column->GetName()] = columnName;
        column->SetName(columnName);
      }
      if (auto domain = domainNames.find(column->DomainName); domain != domainNames.end())
        column->DomainName = domain->second;
      ConvertColumn(*column, perTable);
    }
  }
  // A table the master does not hold keeps its name, and so does the empty referenced table of a
  // constraint that is no foreign key.
  auto newTable = [&](const std::string& name) {
    auto it = tableNames.find(name);
    return it == tableNames.end() ? name : it->second;
  };
  auto newColumns = [&](std::vector<std::string>& names) {
    for (auto& name : names) {
      auto it = columnNames.find(name);
      if (it != columnNames.end()) name = it->second;
    }
  };
  for (const auto& e : master.Constraints) {
    if (target == dbInterBase || target == dbSybaseASA || target == dbPostgreSQL) rename(e.obj, false);
    auto* ctr = dynamic_cast<TCtrData*>(e.obj);
    if (ctr == nullptr) continue;
    ctr->TableName = newTable(ctr->TableName);
    ctr->RefTableName = newTable(ctr->RefTableName);
    newColumns(ctr->Fields);
    newColumns(ctr->RefFields);
    // RESTRICT is the one rule neither MS SQL nor Sybase ASA knows: the
    // default rule acts the same.
    if (ctr->ConstraintType() == 2 && (target == dbMSSQL || target == dbSybaseASA)) {
      if (ctr->UpdateRule == 1) ctr->UpdateRule = 0;
      if (ctr->DeleteRule == 1) ctr->DeleteRule = 0;
    }
    // Needs the mapping above to be done, as it looks up the table and its columns by the names
    // they have now.
    if (ctr->ConstraintType() == 1 && target == dbSybaseASA) UniqueColumnsNotNull(master, *ctr);
    // Sybase ASA qualifies a table by its creator: the tables are DBA's now.
    if (target == dbSybaseASA) ctr->Creator = "DBA";
    // Type 0 is a primary key; marked as existing, it is not created as a constraint of its own.
    if (ctr->ConstraintType() == 0 && (target == dbMSSQL || target == dbSybaseASA)) ctr->SetExists(true);
    // Sybase ASA names a foreign key by its role name only.
    if (ctr->ConstraintType() == 2 && target == dbSybaseASA) {
      ctr->RefCreator = "DBA";
      ctr->SetRefOwner("DBA");
      // The name moves to the role before it is cleared. A key without a name keeps the role name
      // it had.
      if (!ctr->GetName().empty()) ctr->FKRoleName = ctr->GetName();
      ctr->SetName("");
    }
  }
  // MS SQL keeps a column default as a default constraint of its table.
  if (target == dbMSSQL) {
    // Comes after the tables are converted and the constraints mapped, so the new constraints take
    // final names and converted defaults. AddObject puts them into another list than the one being
    // walked.
    for (const auto& e : master.Tables) {
      for (TFldData* column : TableColumns(e.obj)) {
        if (column->DefaultValue.empty()) continue;
        auto ctr = std::make_unique<TCtrData>(&master);
        ctr->SetConstraintType(5);
        ctr->SetOwner(e.obj->Owner);
        ctr->SetName("DF_" + e.obj->GetName() + "_" + column->GetName());
        ctr->SetTableName(e.obj->GetName());
        ctr->Fields = {column->GetName()};
        ctr->Source = MSSQLDefaultConstraintValue(column->DefaultValue);
        column->DefaultValue.clear();
        master.AddObject(std::move(ctr));
      }
    }
  }
  // An index keeps its own name for all targets; only the table and columns it refers to are
  // mapped.
  for (const auto& e : master.Indices) {
    // Sybase ASA writes an index's table qualified by its creator.
    if (target == dbSybaseASA) {
      e.obj->SetOwner("DBA");
      e.obj->Creator = "DBA";
    }
    if (auto* idx = dynamic_cast<TIdxData*>(e.obj)) {
      idx->TableName = newTable(idx->TableName);
      for (const auto& f : idx->Fields()) {
        auto it = columnNames.find(f->GetName());
        if (it != columnNames.end()) f->SetName(it->second);
      }
    }
  }
  // Keys are built from names and owners, so these four lists are re-keyed only when nothing more
  // will change. A lookup by an object's new key would miss it otherwise.
  for (ObjList* list : {&master.Domains, &master.Tables, &master.Constraints, &master.Indices}) Rekey(*list);
  return true;
}

}  // namespace updater::engine
