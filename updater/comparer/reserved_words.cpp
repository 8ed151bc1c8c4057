/*
 * Decides whether a name is an InterBase or Firebird keyword under a given server version, and
 * whether it must be quoted. NeedsQuotedIdentifier tests the spelling first, then asks
 * ReservedWordToken, and last looks in the version's list of further words. ReservedWordToken
 * finds the word's code in a map numbered from the keyword table, then a row of per-version marks
 * may turn the word back into a plain identifier. The code map, the version rows and the public
 * table are built on first use and not changed afterwards.
 */
#include "updater/comparer/reserved_words.h"

#include <array>
#include <map>
#include <set>

namespace updater::comparer {

namespace {

// The order is part of the data: CodeByWord numbers the words as they stand, so a word put in the
// middle shifts the codes of those after it. The array size must be raised with each addition, and
// a size too large would leave empty entries that get codes as well.
constexpr std::array<std::string_view, 196> kWords = {
    "AT", "NATIONAL", "NCHAR", "PAGE_SIZE", "CHECK_POINT_LENGTH", "COLUMN", "CONDITIONAL", "CACHE", "CURSOR",
    "VARYING", "RELEASE", "FILTER", "AUTO", "DATABASE", "PAGE_SIZE", "USER", "PASSWORD", "CREATE", "ALTER",
    "PRIMARY", "FOREIGN", "KEY", "TABLE", "NOT", "NULL", "DEFAULT", "INTEGER", "INT", "FLOAT", "DOUBLE",
    "PRECISION", "SMALLINT", "CHAR", "CHARACTER", "CSTRING", "VARCHAR", "DATE", "REAL", "TIME", "TIMESTAMP",
    "DECIMAL", "DEC", "NUMERIC", "BLOB", "SUB_TYPE", "SEGMENT", "SET", "NAMES", "SIZE", "COLLATE", "UNIQUE",
    "ADD", "DROP", "CONSTRAINT", "DECLARE", "EXTERNAL", "FUNCTION", "RETURNS", "ENTRY_POINT", "MODULE_NAME",
    "INDEX", "ASC", "ASCENDING", "DESC", "DESCENDING", "ON", "GENERATOR", "TO", "EXCEPTION", "COMMIT", "WORK",
    "GLOBAL", "PROCEDURE", "TRIGGER", "REFERENCES", "DOMAIN", "AS", "BY", "VALUE", "FREE_IT", "INSERT",
    "UPDATE", "DELETE", "NO", "ACTION", "CASCADE", "VIEW", "CHECK", "GRANT", "FOR", "BEFORE", "AFTER",
    "POSITION", "ACTIVE", "INACTIVE", "ROLE", "COMPUTED", "DESCRIBE", "PARAMETER", "DESCRIPTOR", "OR", "AND",
    "SELECT", "ALL", "PRIVILEGES", "WITH", "ADMIN", "OPTION", "REVOKE", "EXECUTE", "FILE", "BIGINT", "BOOLEAN",
    "PERCENT", "USING", "VARIABLE", "BEGIN", "END", "IF", "WHILE", "WHEN", "EXIT", "POST_EVENT", "SUSPEND",
    "GEN_ID", "AVG", "CAST", "COUNT", "MAX", "MIN", "SUM", "UPPER", "THEN", "ELSE", "IS", "IN", "CURRENT_TIME",
    "CURRENT_DATE", "CURRENT_TIMESTAMP", "GDSCODE", "SQLCODE", "GROUP", "ORDER", "ANY", "DO", "INTO", "FROM",
    "DISTINCT", "INNER", "OUTER", "LEFT", "RIGHT", "FULL", "JOIN", "WHERE", "HAVING", "UNION", "LIKE", "PLAN",
    "OF", "RDB$DB_KEY", "EXISTS", "BETWEEN", "CURSOR", "EXTRACT", "STARTING", "STARTS", "VALUES",
    "RETURNING_VALUES", "SORT", "MERGE", "NATURAL", "CASE", "GLOBAL", "TEMPORARY", "TIES", "ROWS", "SOME",
    "PRESERVE", "RECREATE", "SINGULAR", "SAVEPOINT", "TYPE", "CURRENT", "CONTAINING", "ESCAPE", "STATISTICS",
    "RELEASE", "OPEN", "CLOSE", "CROSS", "YEAR", "YEARDAY", "FETCH", "_<charset>", "SIMILAR"};

// Words that share the code of an earlier word.
const std::map<std::string_view, std::string_view> kSharedCode = {
    {"INT", "INTEGER"}, {"CHARACTER", "CHAR"}, {"DEC", "DECIMAL"}, {"ASCENDING", "ASC"}, {"DESCENDING", "DESC"}};

// Columns of the version table: IB4, IB5, IB6, IB7, FB1, Yaffil, FB1.5, FB2.0, FB2.1, FB2.5.
int VersionColumn(TIBSQLServerVersionType version) {
  // The result is a position in the ten-character rows of VersionDependent, so a new column here
  // needs a new character in each row there.
  switch (version) {
    case st_InterBase_4x: return 0;
    case st_InterBase_5x: return 1;
    case st_InterBase_6x: return 2;
    case st_InterBase_7x: return 3;
    case st_FireBird_1x: return 4;
    case st_Yaffil_1x: return 5;
    case st_FireBird_15: return 6;
    case st_Firebird_20: return 7;
    case st_Firebird_21: return 8;
    case st_Firebird_25: return 9;
    default: return -1;  // Firebird 3.0, InterBase 7.5: everything reserved
  }
}

// Words whose reservation depends on the version: one character per column.
const std::map<std::string_view, std::string_view>& VersionDependent() {
  static const std::map<std::string_view, std::string_view> table = [] {
    std::map<std::string_view, std::string_view> t;
    // Each row must have ten characters, because ReservedWordToken indexes it without a length
    // check. An x means reserved; a word given twice would keep its last row.
    auto add = [&t](std::initializer_list<std::string_view> words, std::string_view columns) {
      for (auto w : words) t[w] = columns;
    };
    // Read by column: reserved in columns 1 to 6, InterBase 5 to Firebird 1.5, but free in
    // InterBase 4 and again from Firebird 2.0 to 2.5.
    add({"ACTION", "CASCADE", "FREE_IT", "ROLE"}, ".xxxxxx...");
    add({"ADMIN"}, ".xxxxxxxxx");
    add({"BIGINT"}, "......xxxx");
    add({"BOOLEAN", "GLOBAL", "PERCENT", "TEMPORARY", "TIES"}, "...x......");
    add({"CACHE", "CHECK_POINT_LENGTH"}, "xxxxxxx...");
    add({"CASE"}, "...x.xxxxx");
    add({"CLOSE", "CROSS", "FETCH", "OPEN", "USING"}, ".......xxx");
    add({"COLUMN", "CURRENT_DATE", "CURRENT_TIME", "CURRENT_TIMESTAMP", "EXTRACT", "TYPE"}, "..xxx.xxxx");
    // A row of dots differs from having no row: these two words are reserved just where
    // VersionColumn gives -1, while a keyword without a row is reserved under every version.
    add({"DESCRIBE", "DESCRIPTOR"}, "..........");
    add({"PRESERVE"}, "...x...xxx");
    add({"RECREATE"}, "....x.xxxx");
    add({"RELEASE", "SAVEPOINT"}, "...x..xxxx");
    add({"ROWS"}, "..xx...xxx");
    add({"TIME", "TIMESTAMP", "YEAR", "YEARDAY"}, "..xxxxxxxx");
    return t;
  }();
  return table;
}

// The common base of the lists from InterBase 4 to Firebird 1.5, Yaffil apart; QuoteList adds each
// version's further words to it.
const std::vector<std::string_view> kIb4Quote = {
    "BASE_NAME", "DEBUG", "INPUT_TYPE", "ISOLATION", "LENGTH", "LEVEL", "LOG_BUFFER_SIZE", "LOGFILE", "LONG",
    "MANUAL", "MAXIMUM_SEGMENT", "MESSAGE", "NUM_LOG_BUFFERS", "ONLY", "OUTPUT_TYPE", "OVERFLOW", "PAGE", "PAGES",
    "PROTECTED", "RAW_PARTITIONS", "READ", "RECORD_VERSION", "RESERV", "RESERVING", "RETAIN", "ROLLBACK",
    "SCHEMA", "SHADOW", "SHARED", "SNAPSHOT", "STABILITY", "STARTS", "TRANSACTION", "WAIT", "WRITE"};
const std::vector<std::string_view> kIb6Extra = {"DAY", "HOUR", "MINUTE", "MONTH", "SECOND", "WEEKDAY", "YEAR", "YEARDAY"};
// Stands alone for Firebird 2.0 to 2.5 and is not added to kIb4Quote, so the words of that list
// that still count are repeated here, while others, such as BASE_NAME and LOGFILE, are absent.
const std::vector<std::string_view> kFb2Quote = {
    "BIGINT", "BIT_LENGTH", "BOTH", "CASE", "CHAR_LENGTH", "CHARACTER_LENGTH", "CLOSE", "CROSS",
    "CURRENT_CONNECTION", "CURRENT_ROLE", "CURRENT_TRANSACTION", "CURRENT_USER", "DAY", "DEBUG", "FETCH", "HOUR",
    "INPUT_TYPE", "ISOLATION", "LEADING", "LENGTH", "LEVEL", "LONG", "LOWER", "MANUAL", "MESSAGE", "MINUTE",
    "MONTH", "OCTET_LENGTH", "ONLY", "OPEN", "OUTPUT_TYPE", "OVERFLOW", "PAGE", "PAGES", "PROTECTED", "READ",
    "RECORD_VERSION", "RECREATE", "RELEASE", "RESERV", "RESERVING", "RETAIN", "ROLLBACK", "SCHEMA", "SECOND",
    "SHADOW", "SHARED", "SNAPSHOT", "STABILITY", "STARTS", "TRANSACTION", "WAIT", "WRITE", "YEAR", "ROW_COUNT",
    "ROWS", "SAVEPOINT", "TRAILING", "TRIM", "USING"};

// Firebird 3's reserved words that the keyword table lacks: in dialect 3 a
// name such as START or ROW written bare stops the statement ("Token
// unknown"), so it goes between quotes. Taken from the engine itself: each
// is refused as a bare column name (LOCALTIME and LOCALTIMESTAMP since 3.0.4).
const std::vector<std::string_view> kFb3Quote = {
    "BIT_LENGTH", "BOTH", "CHARACTER_LENGTH", "CHAR_LENGTH", "CONNECT", "CORR", "COVAR_POP", "COVAR_SAMP",
    "CURRENT_CONNECTION", "CURRENT_ROLE", "CURRENT_TRANSACTION", "CURRENT_USER", "DAY", "DELETING",
    "DETERMINISTIC", "DISCONNECT", "FALSE", "HOUR", "INSENSITIVE", "INSERTING", "LEADING", "LOCALTIME",
    "LOCALTIMESTAMP", "LONG", "LOWER", "MINUTE", "MONTH", "OCTET_LENGTH", "OFFSET", "ONLY", "OVER",
    "RDB$RECORD_VERSION", "RECORD_VERSION",
    "RECURSIVE", "REGR_AVGX", "REGR_AVGY", "REGR_COUNT", "REGR_INTERCEPT", "REGR_R2", "REGR_SLOPE", "REGR_SXX",
    "REGR_SXY", "REGR_SYY", "RETURN", "ROLLBACK", "ROW", "ROW_COUNT", "SCROLL", "SECOND", "SENSITIVE", "SQLSTATE",
    "START", "STDDEV_POP", "STDDEV_SAMP", "TRAILING", "TRIM", "TRUE", "UNKNOWN", "UPDATING", "VAR_POP", "VAR_SAMP"};

// Builds a new set on each call. Words that occur in two of the joined lists, such as YEAR beside
// the keyword rows, do no harm, and the views stay valid because they point to string literals.
std::set<std::string_view> QuoteList(TIBSQLServerVersionType version) {
  std::set<std::string_view> list;
  auto add = [&list](const std::vector<std::string_view>& words) { list.insert(words.begin(), words.end()); };
  switch (version) {
    case st_InterBase_4x: add(kIb4Quote); break;
    case st_InterBase_5x: add(kIb4Quote); list.insert("RESTRICT"); break;
    case st_InterBase_6x:
      add(kIb4Quote); list.insert("RESTRICT"); add(kIb6Extra);
      break;
    case st_InterBase_7x:
      add(kIb4Quote); list.insert("RESTRICT"); add(kIb6Extra);
      add({"COALESCE", "FALSE", "NULLIF", "TRUE", "UNKNOWN"});
      break;
    case st_FireBird_1x:
      add(kIb4Quote); list.insert("RESTRICT"); add(kIb6Extra);
      add({"BREAK", "CURRENT_ROLE", "CURRENT_USER", "DESCRIPTOR", "FIRST", "RECREATE", "SKIP", "SUBSTRING"});
      break;
    case st_FireBird_15:
      add(kIb4Quote); list.insert("RESTRICT"); add(kIb6Extra);
      add({"BIGINT", "CASE", "CURRENT_CONNECTION", "CURRENT_ROLE", "CURRENT_TRANSACTION", "CURRENT_USER",
           "RECREATE", "RELEASE", "ROW_COUNT", "SAVEPOINT"});
      break;
    case st_Firebird_20:
    case st_Firebird_21:
    case st_Firebird_25: add(kFb2Quote); break;
    case st_Firebird_30: add(kFb3Quote); break;
    // An empty list does not mean that nothing is quoted: the spelling and keyword tests in
    // NeedsQuotedIdentifier still apply.
    default: break;  // Yaffil, InterBase 7.5: no list
  }
  return list;
}

const std::map<std::string_view, int>& CodeByWord() {
  static const std::map<std::string_view, int> codes = [] {
    // Two codes are fixed: 40 for ASC and ASCENDING, 44 for the character-set
    // introducer; the other words are numbered in table order around them.
    std::map<std::string_view, int> m = {{"ASC", 40}, {"_<charset>", 44}};
    // AT gets 30 and the count runs on to VARYING with 39. Then 40 is stepped over, so RELEASE,
    // FILTER and AUTO get 41 to 43, and DATABASE gets 45 because 44 is taken as well.
    int next = 30;
    for (auto word : kWords) {
      if (m.contains(word)) continue;  // a word standing twice keeps its first code
      auto shared = kSharedCode.find(word);
      if (shared != kSharedCode.end()) {
        // The earlier word must already have its code, or at() throws: INTEGER has to stand before
        // INT in kWords, and likewise for the other pairs. ASCENDING finds its 40 through the
        // fixed entry for ASC.
        m[word] = m.at(shared->second);
        continue;
      }
      while (next == 40 || next == 44) ++next;
      // A word with a shared code takes no number, so the count moves on just for words that get a
      // code of their own.
      m[word] = next++;
    }
    return m;
  }();
  return codes;
}

}  // namespace

// Keeps the repeated words, each with the same code as its first occurrence. The reference stays
// valid for the life of the program.
const std::vector<ReservedWord>& KeywordTable() {
  static const std::vector<ReservedWord> table = [] {
    std::vector<ReservedWord> t;
    for (auto word : kWords) t.push_back({word, CodeByWord().at(word)});
    return t;
  }();
  return table;
}

int ReservedWordToken(std::string_view word, TIBSQLServerVersionType version) {
  const auto& codes = CodeByWord();
  // The search is by exact case, so a lower-case word comes back as an identifier.
  auto found = codes.find(word);
  if (found == codes.end()) return kIdentifierToken;
  int column = VersionColumn(version);
  // This has to come before the column is used as an index: -1 cast to size_t would point far
  // outside the row.
  if (column < 0) return found->second;
  const auto& dependent = VersionDependent();
  auto row = dependent.find(word);
  if (row == dependent.end()) return found->second;
  // BIGINT has the row "......xxxx": under Firebird 1 (column 4) it is an identifier, under
  // Firebird 1.5 (column 6) it keeps its keyword code.
  return row->second[static_cast<size_t>(column)] == 'x' ? found->second : kIdentifierToken;
}

bool NeedsQuotedIdentifier(std::string_view name, TIBSQLServerVersionType version) {
  if (name.empty()) return false;
  // An unquoted name is folded to upper case by the server, so a lower-case letter would be lost
  // without quotes; a leading digit, "$" or "_" needs them too.
  if (name[0] < 'A' || name[0] > 'Z') return true;
  for (char c : name.substr(1)) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '$' || c == '_';
    if (!plain) return true;
  }
  if (ReservedWordToken(name, version) != kIdentifierToken) return true;
  // Catches words that the keyword table lacks or the version's row leaves free. START under
  // Firebird 3.0 passes the spelling test and has no keyword code, but stands in kFb3Quote, so it
  // is quoted.
  return QuoteList(version).contains(name);
}

}  // namespace updater::comparer
