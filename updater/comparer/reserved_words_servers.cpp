// The reserved words of the other servers: a name that is one of them is
// written between the server's quotes. The lists follow each server's own
// documented reserved words of the versions the comparer knows.
#include <algorithm>
#include <array>

#include "platform/core/ascii_text.h"
#include "updater/comparer/reserved_words.h"

namespace updater::comparer {

namespace {

// Each list sorted, for a binary search.
constexpr std::array kAsaWords = std::to_array<std::string_view>({
    "ADD", "ALL", "ALTER", "AND", "ANY", "AS", "ASC", "BACKUP", "BEGIN", "BETWEEN", "BIGINT", "BINARY", "BIT",
    "BOTTOM", "BREAK", "BY", "CALL", "CAPABILITY", "CASCADE", "CASE", "CAST", "CHAR", "CHARACTER", "CHAR_CONVERT",
    "CHECK", "CHECKPOINT", "CLOSE", "COMMENT", "COMMIT", "CONNECT", "CONSTRAINT", "CONTAINS", "CONTINUE", "CONVERT",
    "CREATE", "CROSS", "CUBE", "CURRENT", "CURRENT_TIMESTAMP", "CURRENT_USER", "CURSOR", "DATE", "DBSPACE",
    "DEALLOCATE", "DEC", "DECIMAL", "DECLARE", "DEFAULT", "DELETE", "DELETING", "DESC", "DISTINCT", "DO", "DOUBLE",
    "DROP", "DYNAMIC", "ELSE", "ELSEIF", "ENCRYPTED", "END", "ENDIF", "ESCAPE", "EXCEPT", "EXCEPTION", "EXEC",
    "EXECUTE", "EXISTING", "EXISTS", "EXTERNLOGIN", "FETCH", "FIRST", "FLOAT", "FOR", "FORCE", "FOREIGN", "FORWARD",
    "FROM", "FULL", "GOTO", "GRANT", "GROUP", "HAVING", "HOLDLOCK", "IDENTIFIED", "IF", "IN", "INDEX", "INNER",
    "INOUT", "INSENSITIVE", "INSERT", "INSERTING", "INSTALL", "INSTEAD", "INT", "INTEGER", "INTEGRATED", "INTERSECT",
    "INTO", "IQ", "IS", "ISOLATION", "JOIN", "KEY", "LATERAL", "LEFT", "LIKE", "LOCK", "LOGIN", "LONG", "MATCH",
    "MEMBERSHIP", "MESSAGE", "MODE", "MODIFY", "NATURAL", "NEW", "NO", "NOHOLDLOCK", "NOT", "NOTIFY", "NULL",
    "NUMERIC", "OF", "OFF", "ON", "OPEN", "OPTION", "OPTIONS", "OR", "ORDER", "OTHERS", "OUT", "OUTER", "OVER",
    "PASSTHROUGH", "PRECISION", "PREPARE", "PRIMARY", "PRINT", "PRIVILEGES", "PROC", "PROCEDURE", "PUBLICATION",
    "RAISERROR", "READTEXT", "REAL", "REFERENCE", "REFERENCES", "RELEASE", "REMOTE", "REMOVE", "RENAME",
    "REORGANIZE", "RESOURCE", "RESTORE", "RESTRICT", "RETURN", "REVOKE", "RIGHT", "ROLLBACK", "ROLLUP", "SAVE",
    "SAVEPOINT", "SCROLL", "SELECT", "SENSITIVE", "SESSION", "SET", "SETUSER", "SHARE", "SMALLINT", "SOME",
    "SQLCODE", "SQLSTATE", "START", "STOP", "SUBTRANS", "SUBTRANSACTION", "SYNCHRONIZE", "TABLE", "TEMPORARY",
    "THEN", "TIME", "TIMESTAMP", "TINYINT", "TO", "TOP", "TRAN", "TRIGGER", "TRUNCATE", "TSEQUAL", "UNBOUNDED",
    "UNION", "UNIQUE", "UNKNOWN", "UNSIGNED", "UPDATE", "UPDATING", "USER", "USING", "VALIDATE", "VALUES",
    "VARBINARY", "VARCHAR", "VARIABLE", "VARYING", "VIEW", "WAIT", "WAITFOR", "WHEN", "WHERE", "WHILE", "WINDOW",
    "WITH", "WITHIN", "WORK", "WRITETEXT"});

// The size is deduced, so a word can be added without changing a count, but it must go in at its
// place by character code. Digits come before letters and the underscore after them: INT8 stands
// before INTEGER, READS before READ_WRITE, and NOT before NO_WRITE_TO_BINLOG, which is not the
// order a dictionary would give.
constexpr std::array kMySQLWords = std::to_array<std::string_view>({
    "ACCESSIBLE", "ADD", "ALL", "ALTER", "ANALYZE", "AND", "AS", "ASC", "ASENSITIVE", "BEFORE", "BETWEEN", "BIGINT",
    "BINARY", "BLOB", "BOTH", "BY", "CALL", "CASCADE", "CASE", "CHANGE", "CHAR", "CHARACTER", "CHECK", "COLLATE",
    "COLUMN", "CONDITION", "CONSTRAINT", "CONTINUE", "CONVERT", "CREATE", "CROSS", "CURRENT_DATE", "CURRENT_TIME",
    "CURRENT_TIMESTAMP", "CURRENT_USER", "CURSOR", "DATABASE", "DATABASES", "DAY_HOUR", "DAY_MICROSECOND",
    "DAY_MINUTE", "DAY_SECOND", "DEC", "DECIMAL", "DECLARE", "DEFAULT", "DELAYED", "DELETE", "DESC", "DESCRIBE",
    "DETERMINISTIC", "DISTINCT", "DISTINCTROW", "DIV", "DOUBLE", "DROP", "DUAL", "EACH", "ELSE", "ELSEIF",
    "ENCLOSED", "ESCAPED", "EXISTS", "EXIT", "EXPLAIN", "FALSE", "FETCH", "FLOAT", "FLOAT4", "FLOAT8", "FOR", "FORCE",
    "FOREIGN", "FROM", "FULLTEXT", "GRANT", "GROUP", "HAVING", "HIGH_PRIORITY", "HOUR_MICROSECOND", "HOUR_MINUTE",
    "HOUR_SECOND", "IF", "IGNORE", "IN", "INDEX", "INFILE", "INNER", "INOUT", "INSENSITIVE", "INSERT", "INT", "INT1",
    "INT2", "INT3", "INT4", "INT8", "INTEGER", "INTERVAL", "INTO", "IS", "ITERATE", "JOIN", "KEY", "KEYS", "KILL",
    "LEADING", "LEAVE", "LEFT", "LIKE", "LIMIT", "LINEAR", "LINES", "LOAD", "LOCALTIME", "LOCALTIMESTAMP", "LOCK",
    "LONG", "LONGBLOB", "LONGTEXT", "LOOP", "LOW_PRIORITY", "MATCH", "MEDIUMBLOB", "MEDIUMINT", "MEDIUMTEXT",
    "MIDDLEINT", "MINUTE_MICROSECOND", "MINUTE_SECOND", "MOD", "MODIFIES", "NATURAL", "NOT", "NO_WRITE_TO_BINLOG",
    "NULL", "NUMERIC", "ON", "OPTIMIZE", "OPTION", "OPTIONALLY", "OR", "ORDER", "OUT", "OUTER", "OUTFILE",
    "PRECISION", "PRIMARY", "PROCEDURE", "PURGE", "RANGE", "READ", "READS", "READ_WRITE", "REAL", "REFERENCES",
    "REGEXP", "RELEASE", "RENAME", "REPEAT", "REPLACE", "REQUIRE", "RESTRICT", "RETURN", "REVOKE", "RIGHT", "RLIKE",
    "SCHEMA", "SCHEMAS", "SECOND_MICROSECOND", "SELECT", "SENSITIVE", "SEPARATOR", "SET", "SHOW", "SMALLINT",
    "SPATIAL", "SPECIFIC", "SQL", "SQLEXCEPTION", "SQLSTATE", "SQLWARNING", "SQL_BIG_RESULT", "SQL_CALC_FOUND_ROWS",
    "SQL_SMALL_RESULT", "SSL", "STARTING", "STRAIGHT_JOIN", "TABLE", "TERMINATED", "THEN", "TINYBLOB", "TINYINT",
    "TINYTEXT", "TO", "TRAILING", "TRIGGER", "TRUE", "UNDO", "UNION", "UNIQUE", "UNLOCK", "UNSIGNED", "UPDATE",
    "USAGE", "USE", "USING", "UTC_DATE", "UTC_TIME", "UTC_TIMESTAMP", "VALUES", "VARBINARY", "VARCHAR",
    "VARCHARACTER", "VARYING", "WHEN", "WHERE", "WHILE", "WITH", "WRITE", "XOR", "YEAR_MONTH", "ZEROFILL"});

// A word that begins another comes first, so VARCHAR stands before VARCHAR2 and ROW before ROWID.
// The lists are kept apart because the servers differ: END is in the Sybase ASA and DB2 lists but
// not in this one, so a column of that name gets a different answer from server to server.
constexpr std::array kOracleWords = std::to_array<std::string_view>({
    "ACCESS", "ADD", "ALL", "ALTER", "AND", "ANY", "AS", "ASC", "AUDIT", "BETWEEN", "BY", "CHAR", "CHECK", "CLUSTER",
    "COLUMN", "COMMENT", "COMPRESS", "CONNECT", "CREATE", "CURRENT", "DATE", "DECIMAL", "DEFAULT", "DELETE", "DESC",
    "DISTINCT", "DROP", "ELSE", "EXCLUSIVE", "EXISTS", "FILE", "FLOAT", "FOR", "FROM", "GRANT", "GROUP", "HAVING",
    "IDENTIFIED", "IMMEDIATE", "IN", "INCREMENT", "INDEX", "INITIAL", "INSERT", "INTEGER", "INTERSECT", "INTO", "IS",
    "LEVEL", "LIKE", "LOCK", "LONG", "MAXEXTENTS", "MINUS", "MLSLABEL", "MODE", "MODIFY", "NOAUDIT", "NOCOMPRESS",
    "NOT", "NOWAIT", "NULL", "NUMBER", "OF", "OFFLINE", "ON", "ONLINE", "OPTION", "OR", "ORDER", "PCTFREE", "PRIOR",
    "PRIVILEGES", "PUBLIC", "RAW", "RENAME", "RESOURCE", "REVOKE", "ROW", "ROWID", "ROWNUM", "ROWS", "SELECT",
    "SESSION", "SET", "SHARE", "SIZE", "SMALLINT", "START", "SUCCESSFUL", "SYNONYM", "SYSDATE", "TABLE", "THEN", "TO",
    "TRIGGER", "UID", "UNION", "UNIQUE", "UPDATE", "USER", "VALIDATE", "VALUES", "VARCHAR", "VARCHAR2", "VIEW",
    "WHENEVER", "WHERE", "WITH"});

// Forms of one word are entries of their own, as with DAY and DAYS or MONTH and MONTHS, because
// the search matches whole words and knows no endings. CASCADED is listed here and CASCADE is not,
// so CASCADE is no reserved word for DB2 although it is one for Sybase ASA and MySQL. END-EXEC is
// the one entry with a hyphen.
constexpr std::array kDB2Words = std::to_array<std::string_view>({
    "ADD", "AFTER", "ALIAS", "ALL", "ALLOCATE", "ALLOW", "ALTER", "AND", "ANY", "AS", "ASENSITIVE", "ASSOCIATE",
    "ASUTIME", "AT", "AUDIT", "AUX", "AUXILIARY", "BEFORE", "BEGIN", "BETWEEN", "BUFFERPOOL", "BY", "CALL",
    "CAPTURE", "CASCADED", "CASE", "CAST", "CCSID", "CHAR", "CHARACTER", "CHECK", "CLOSE", "CLUSTER", "COLLECTION",
    "COLLID", "COLUMN", "COMMENT", "COMMIT", "CONCAT", "CONDITION", "CONNECT", "CONNECTION", "CONSTRAINT",
    "CONTAINS", "CONTINUE", "CREATE", "CURRENT", "CURRENT_DATE", "CURRENT_LC_CTYPE", "CURRENT_PATH",
    "CURRENT_SCHEMA", "CURRENT_TIME", "CURRENT_TIMESTAMP", "CURRENT_USER", "CURSOR", "DATA", "DATABASE", "DAY",
    "DAYS", "DBINFO", "DECLARE", "DEFAULT", "DELETE", "DESCRIPTOR", "DETERMINISTIC", "DISALLOW", "DISTINCT", "DO",
    "DOUBLE", "DROP", "DSSIZE", "DYNAMIC", "EDITPROC", "ELSE", "ELSEIF", "ENCODING", "END", "END-EXEC", "ERASE",
    "ESCAPE", "EXCEPT", "EXCEPTION", "EXECUTE", "EXISTS", "EXIT", "EXTERNAL", "FENCED", "FETCH", "FIELDPROC",
    "FINAL", "FOR", "FREE", "FROM", "FULL", "FUNCTION", "GENERAL", "GENERATED", "GET", "GLOBAL", "GO", "GOTO",
    "GRANT", "GRAPHIC", "GROUP", "HANDLER", "HAVING", "HOLD", "HOUR", "HOURS", "IF", "IMMEDIATE", "IN", "INDEX",
    "INHERIT", "INNER", "INOUT", "INSENSITIVE", "INSERT", "INTO", "IS", "ISOBID", "ITERATE", "JAR", "JOIN", "KEY",
    "LABEL", "LANGUAGE", "LC_CTYPE", "LEAVE", "LEFT", "LIKE", "LOCAL", "LOCALE", "LOCATOR", "LOCATORS", "LOCK",
    "LOCKMAX", "LOCKSIZE", "LONG", "LOOP", "MICROSECOND", "MICROSECONDS", "MINUTE", "MINUTES", "MODIFIES", "MONTH",
    "MONTHS", "NO", "NOT", "NULL", "NULLS", "NUMPARTS", "OBID", "OF", "ON", "OPEN", "OPTIMIZATION", "OPTIMIZE", "OR",
    "ORDER", "OUT", "OUTER", "PACKAGE", "PARAMETER", "PART", "PATH", "PIECESIZE", "PLAN", "PRECISION", "PREPARE",
    "PRIQTY", "PRIVILEGES", "PROCEDURE", "PROGRAM", "PSID", "QUERYNO", "READS", "REFERENCES", "RELEASE", "RENAME",
    "REPEAT", "RESTRICT", "RESULT", "RESULT_SET_LOCATOR", "RETURN", "RETURNS", "REVOKE", "RIGHT", "ROLLBACK", "RUN",
    "SAVEPOINT", "SCHEMA", "SCRATCHPAD", "SECOND", "SECONDS", "SECQTY", "SECURITY", "SELECT", "SENSITIVE", "SET",
    "SIGNAL", "SIMPLE", "SOME", "SOURCE", "SPECIFIC", "STANDARD", "STATIC", "STAY", "STOGROUP", "STORES", "STYLE",
    "SUBPAGES", "SYNONYM", "SYSFUN", "SYSIBM", "SYSPROC", "SYSTEM", "TABLE", "TABLESPACE", "THEN", "TO", "TRIGGER",
    "UNDO", "UNION", "UNIQUE", "UNTIL", "UPDATE", "USER", "USING", "VALIDPROC", "VALUES", "VARIABLE", "VARIANT",
    "VCAT", "VIEW", "VOLUMES", "WHEN", "WHERE", "WHILE", "WITH", "WLM", "YEAR", "YEARS"});

// A binary search over a list out of order can miss a word that is there, and the name would then
// go into the script without quotes. This check turns a misplaced word into a build error. It
// accepts equal neighbours, which do the search no harm, and it does not look at letter case: a
// lower-case entry could pass here and still not be found, as the name is upper-cased before the
// search. A new list has to be added to the condition by hand.
static_assert(std::is_sorted(kAsaWords.begin(), kAsaWords.end()) &&
              std::is_sorted(kMySQLWords.begin(), kMySQLWords.end()) &&
              std::is_sorted(kOracleWords.begin(), kOracleWords.end()) &&
              std::is_sorted(kDB2Words.begin(), kDB2Words.end()));

// A template because each list is an array of its own length and so a type of its own; N is
// deduced from the argument, and the callers just name the list.
template <size_t N>
bool Contains(const std::array<std::string_view, N>& words, std::string_view word) {
  // Compares with the same ordering that the sort check uses, so the two agree on what sorted
  // means. The whole word has to match: READ is not found in the DB2 list, although READS is
  // there.
  return std::binary_search(words.begin(), words.end(), word);
}

}  // namespace

// Answers from the word lists alone. Unlike NeedsQuotedIdentifier it does not look at the
// spelling, so a name with a space or a leading digit gives false here, and the caller has to
// judge such names by other means. An empty name gives false too, as no list has an empty entry.
// There is no version argument: one list serves all versions of a server.
bool IsServerReservedWord(TDatabaseType type, std::string_view name) {
  // The entries are in upper case and the search is by exact character, so the name is brought to
  // the same form first: "Select" is looked up as "SELECT". The string is a local that lives until
  // the return, which keeps the view passed to Contains valid during the search.
  const std::string word = platform::ToUpper(name);
  // The same name can get different answers: "limit" is reserved for MySQL and for none of the
  // other three, while "rownum" is reserved for Oracle alone.
  switch (type) {
    case dbSybaseASA: return Contains(kAsaWords, word);
    case dbMySQL: return Contains(kMySQLWords, word);
    case dbOracle: return Contains(kOracleWords, word);
    case dbDB2: return Contains(kDB2Words, word);
    // False here means that this function holds no list for the type, not that the name is free to
    // use there. InterBase and Firebird names are judged by NeedsQuotedIdentifier. A database type
    // added later also ends up here without a build error until it gets a list and a case of its
    // own.
    default: return false;
  }
}

}  // namespace updater::comparer
