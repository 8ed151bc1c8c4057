/*
 * Pins down the comparer's text rules with tables of input and expected output. The ReservedWords
 * tests check which words each InterBase or Firebird version reserves and which it quotes under
 * dialect 3, the facts QuoteObjectName builds on. The ComparerNames and IdentifierQuoting tests
 * then check names, terminators and literals per database type, and the ComparerStatements tests
 * cover captions, message lists and the enum-based tables. The tests share no state and can run in
 * any order.
 */
#include "updater/comparer/dbc_types.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "updater/comparer/reserved_words.h"

namespace updater::comparer {
namespace {

// One word under one server version, and whether dialect 3 must delimit it.
struct QuoteCase {
  const char* name;
  TIBSQLServerVersionType version;
  bool quoted;
};

TEST(ReservedWords, QuotingFollowsTheServerVersion) {
  // Several words appear twice to mark where the answer flips: DAY is free in InterBase 5.x and
  // quoted from 6.x, while RESTRICT is quoted in 5.x and free in Firebird 2.1. The rest cover
  // shape: lower case, a leading digit, a blank, accented letters and the empty name, which is not
  // quoted.
  const QuoteCase cases[] = {
      {"CUSTOMER", st_InterBase_4x, false}, {"CUSTOMER", st_Firebird_21, false}, {"CUSTOMER", st_Firebird_30, false},
      {"Customer", st_Firebird_21, true},   {"1ST", st_Firebird_21, true},       {"MY$TABLE_1", st_Firebird_21, false},
      {"USER", st_InterBase_4x, true},      {"USER", st_Firebird_30, true},      {"COLUMN", st_InterBase_5x, false},
      {"COLUMN", st_Firebird_21, true},     {"DAY", st_InterBase_5x, false},     {"DAY", st_InterBase_6x, true},
      {"DAY", st_Firebird_21, true},        {"RESTRICT", st_InterBase_5x, true}, {"RESTRICT", st_Firebird_21, false},
      {"LENGTH", st_Firebird_30, false},    {"ROLE", st_FireBird_15, true},      {"ROLE", st_Firebird_21, false},
      {"TYPE", st_InterBase_5x, false},     {"DESCRIBE", st_Firebird_25, false}, {"DESCRIBE", st_Firebird_30, true},
      {"", st_Firebird_21, false},          {"A B", st_Firebird_21, true},       {"AÇÃO", st_Firebird_21, true},
      {"START", st_Firebird_30, true},      {"ROW", st_Firebird_30, true},       {"START", st_Firebird_21, false},
      {"LOCALTIME", st_Firebird_30, true},  {"LOCALTIMESTAMP", st_Firebird_30, true},
  };
  for (const auto& c : cases) {
    // Names the failing row, since the expectation itself would show only two booleans.
    SCOPED_TRACE(std::string(c.name) + " under version " + std::to_string(c.version));
    EXPECT_EQ(NeedsQuotedIdentifier(c.name, c.version), c.quoted);
  }
}

TEST(ReservedWords, KeywordsAndSharedCodes) {
  // The inner loop walks the enum by number, so it relies on st_InterBase_4x being the first value
  // and st_InterBase_75 the last. A version added after the last one would not be covered.
  for (const char* word : {"USER", "NULL", "TABLE", "SELECT", "CHECK", "VALUE"})
    for (int v = st_InterBase_4x; v <= st_InterBase_75; ++v)
      EXPECT_NE(ReservedWordToken(word, static_cast<TIBSQLServerVersionType>(v)), kIdentifierToken) << word << v;
  EXPECT_EQ(ReservedWordToken("ROLE", st_Firebird_21), kIdentifierToken);
  EXPECT_NE(ReservedWordToken("ROLE", st_FireBird_15), kIdentifierToken);
  // Synonyms share one token code, so a caller comparing codes treats INT and INTEGER alike.
  EXPECT_EQ(ReservedWordToken("INTEGER", st_Firebird_21), ReservedWordToken("INT", st_Firebird_21));
  EXPECT_EQ(ReservedWordToken("ASC", st_Firebird_21), ReservedWordToken("ASCENDING", st_Firebird_21));
  EXPECT_EQ(ReservedWordToken("integer", st_Firebird_21), kIdentifierToken);  // callers upper-case
  // Fixes the number of keywords, so an entry added or lost by accident fails here; a deliberate
  // change must update the count.
  EXPECT_EQ(KeywordTable().size(), 196u);
}

// Every word whose reservation depends on the server version, row by row,
// and every version's list of further words to quote under dialect 3.
TEST(ReservedWords, EachVersionReservesAndQuotesItsOwnWords) {
  // Columns: InterBase 4.x, 5.x, 6.x, 7.x, Firebird 1.x, Yaffil, Firebird 1.5, 2.0, 2.1, 2.5.
  const TIBSQLServerVersionType columns[] = {st_InterBase_4x, st_InterBase_5x, st_InterBase_6x, st_InterBase_7x,
                                             st_FireBird_1x,  st_Yaffil_1x,    st_FireBird_15,  st_Firebird_20,
                                             st_Firebird_21,  st_Firebird_25};
  // A character's position refers to the columns array above, not to the enum value: InterBase 7.x
  // is the fourth column but has enum value 6. For ROLE, "-xxxxxx---" reads as free in InterBase
  // 4.x, reserved from 5.x through Firebird 1.5, and free again from 2.0 to 2.5.
  const struct {
    std::vector<const char*> words;
    const char* reserved;  // "x" where reserved, one character per column
  } rows[] = {
      {{"ACTION", "CASCADE", "FREE_IT", "ROLE"}, "-xxxxxx---"},
      {{"ADMIN"}, "-xxxxxxxxx"},
      {{"BIGINT"}, "------xxxx"},
      {{"BOOLEAN", "GLOBAL", "PERCENT", "TEMPORARY", "TIES"}, "---x------"},
      {{"CACHE", "CHECK_POINT_LENGTH"}, "xxxxxxx---"},
      {{"CASE"}, "---x-xxxxx"},
      {{"CLOSE", "CROSS", "FETCH", "OPEN", "USING"}, "-------xxx"},
      {{"COLUMN", "CURRENT_DATE", "CURRENT_TIME", "CURRENT_TIMESTAMP", "EXTRACT", "TYPE"}, "--xxx-xxxx"},
      {{"DESCRIBE", "DESCRIPTOR"}, "----------"},
      {{"PRESERVE"}, "---x---xxx"},
      {{"RECREATE"}, "----x-xxxx"},
      {{"RELEASE", "SAVEPOINT"}, "---x--xxxx"},
      {{"ROWS"}, "--xx---xxx"},
      {{"TIME", "TIMESTAMP", "YEAR", "YEARDAY"}, "--xxxxxxxx"},
      {{"SELECT", "AT", "SIMILAR", "VALUE"}, nullptr},  // unlisted words: reserved under every version
  };
  for (const auto& row : rows)
    for (const char* word : row.words) {
      for (size_t c = 0; c < std::size(columns); ++c) {
        SCOPED_TRACE(std::string(word) + " in column " + std::to_string(c));
        // A null pattern stands for reserved in all ten columns and must be tested first, before
        // the pattern is indexed.
        const bool reserved = row.reserved == nullptr || row.reserved[c] == 'x';
        EXPECT_EQ(ReservedWordToken(word, columns[c]) != kIdentifierToken, reserved);
      }
      // These two versions have no column because they reserve every word of the table, including
      // DESCRIBE and DESCRIPTOR, which none of the ten columns reserves.
      for (auto always : {st_Firebird_30, st_InterBase_75})
        EXPECT_NE(ReservedWordToken(word, always), kIdentifierToken) << word;
    }

  // The lists hold words to quote in addition to the reserved ones. The InterBase and Firebird 1.x
  // lists grow from this one, so a change here reaches all of those.
  const std::vector<std::string> ib4 = {
      "BASE_NAME", "DEBUG", "INPUT_TYPE", "ISOLATION", "LENGTH", "LEVEL", "LOG_BUFFER_SIZE", "LOGFILE", "LONG",
      "MANUAL", "MAXIMUM_SEGMENT", "MESSAGE", "NUM_LOG_BUFFERS", "ONLY", "OUTPUT_TYPE", "OVERFLOW", "PAGE", "PAGES",
      "PROTECTED", "RAW_PARTITIONS", "READ", "RECORD_VERSION", "RESERV", "RESERVING", "RETAIN", "ROLLBACK",
      "SCHEMA", "SHADOW", "SHARED", "SNAPSHOT", "STABILITY", "STARTS", "TRANSACTION", "WAIT", "WRITE"};
  // Takes the base list by value, so extending it leaves the original intact for the next version.
  auto plus = [](std::vector<std::string> list, const std::vector<std::string>& more) {
    list.insert(list.end(), more.begin(), more.end());
    return list;
  };
  const auto ib5 = plus(ib4, {"RESTRICT"});
  const auto ib6 = plus(ib5, {"DAY", "HOUR", "MINUTE", "MONTH", "SECOND", "WEEKDAY", "YEAR", "YEARDAY"});
  const auto ib7 = plus(ib6, {"COALESCE", "FALSE", "NULLIF", "TRUE", "UNKNOWN"});
  // Both Firebird 1.x lists branch from InterBase 6.x, not from 7.x, and so lack words such as
  // COALESCE and NULLIF.
  const auto fb1 = plus(ib6, {"BREAK", "CURRENT_ROLE", "CURRENT_USER", "DESCRIPTOR", "FIRST", "RECREATE", "SKIP",
                              "SUBSTRING"});
  const auto fb15 = plus(ib6, {"BIGINT", "CASE", "CURRENT_CONNECTION", "CURRENT_ROLE", "CURRENT_TRANSACTION",
                               "CURRENT_USER", "RECREATE", "RELEASE", "ROW_COUNT", "SAVEPOINT"});
  // Written out in full because Firebird 2 also drops words, among them BASE_NAME, LOGFILE,
  // RESTRICT and WEEKDAY, which extending an earlier list could not express.
  const std::vector<std::string> fb2 = {
      "BIGINT", "BIT_LENGTH", "BOTH", "CASE", "CHAR_LENGTH", "CHARACTER_LENGTH", "CLOSE", "CROSS",
      "CURRENT_CONNECTION", "CURRENT_ROLE", "CURRENT_TRANSACTION", "CURRENT_USER", "DAY", "DEBUG", "FETCH", "HOUR",
      "INPUT_TYPE", "ISOLATION", "LEADING", "LENGTH", "LEVEL", "LONG", "LOWER", "MANUAL", "MESSAGE", "MINUTE",
      "MONTH", "OCTET_LENGTH", "ONLY", "OPEN", "OUTPUT_TYPE", "OVERFLOW", "PAGE", "PAGES", "PROTECTED", "READ",
      "RECORD_VERSION", "RECREATE", "RELEASE", "RESERV", "RESERVING", "RETAIN", "ROLLBACK", "SCHEMA", "SECOND",
      "SHADOW", "SHARED", "SNAPSHOT", "STABILITY", "STARTS", "TRANSACTION", "WAIT", "WRITE", "YEAR", "ROW_COUNT",
      "ROWS", "SAVEPOINT", "TRAILING", "TRIM", "USING"};
  // Firebird 3 refuses these bare in dialect 3 though the keyword table
  // lacks them (START, ROW, RETURN...).
  const std::vector<std::string> fb3 = {
      "BIT_LENGTH", "BOTH", "CHARACTER_LENGTH", "CHAR_LENGTH", "CONNECT", "CORR", "COVAR_POP", "COVAR_SAMP",
      "CURRENT_CONNECTION", "CURRENT_ROLE", "CURRENT_TRANSACTION", "CURRENT_USER", "DAY", "DELETING",
      "DETERMINISTIC", "DISCONNECT", "FALSE", "HOUR", "INSENSITIVE", "INSERTING", "LEADING", "LOCALTIME",
      "LOCALTIMESTAMP", "LONG", "LOWER", "MINUTE", "MONTH", "OCTET_LENGTH", "OFFSET", "ONLY", "OVER", "RDB$RECORD_VERSION", "RECORD_VERSION",
      "RECURSIVE", "REGR_AVGX", "REGR_AVGY", "REGR_COUNT", "REGR_INTERCEPT", "REGR_R2", "REGR_SLOPE", "REGR_SXX",
      "REGR_SXY", "REGR_SYY", "RETURN", "ROLLBACK", "ROW", "ROW_COUNT", "SCROLL", "SECOND", "SENSITIVE",
      "SQLSTATE", "START", "STDDEV_POP", "STDDEV_SAMP", "TRAILING", "TRIM", "TRUE", "UNKNOWN", "UPDATING",
      "VAR_POP", "VAR_SAMP"};
  // The size is stated apart from the list as a check on the lists themselves: InterBase 6.x must
  // come to 35 + 1 + 8 = 44. Yaffil and InterBase 7.5 have no further words, so there only the
  // reserved words are quoted.
  const struct {
    TIBSQLServerVersionType version;
    std::vector<std::string> list;
    size_t size;
  } lists[] = {{st_InterBase_4x, ib4, 35}, {st_InterBase_5x, ib5, 36},  {st_InterBase_6x, ib6, 44},
               {st_InterBase_7x, ib7, 49}, {st_FireBird_1x, fb1, 52},   {st_FireBird_15, fb15, 54},
               {st_Firebird_20, fb2, 60},  {st_Firebird_21, fb2, 60},   {st_Firebird_25, fb2, 60},
               {st_Yaffil_1x, {}, 0},      {st_Firebird_30, fb3, 61},   {st_InterBase_75, {}, 0}};
  // The union of all lists lets each version also be tested with words it does not list, which
  // catches a word quoted where it should stay bare.
  std::set<std::string> every;
  for (const auto& l : lists) every.insert(l.list.begin(), l.list.end());
  for (const auto& l : lists) {
    SCOPED_TRACE("version " + std::to_string(l.version));
    const std::set<std::string> list(l.list.begin(), l.list.end());
    // The set drops duplicates, so a word entered twice makes the size fall short and fails here.
    EXPECT_EQ(list.size(), l.size);
    // A word of some list is quoted under this version exactly when this
    // version lists it or reserves it.
    for (const std::string& word : every)
      EXPECT_EQ(NeedsQuotedIdentifier(word, l.version),
                list.contains(word) || ReservedWordToken(word, l.version) != kIdentifierToken)
          << word;
  }
}

TEST(ComparerNames, QuoteObjectNameByDialect) {
  EXPECT_EQ(QuoteObjectName("CLIENTES", dbInterBase, st_Firebird_21, 1), "CLIENTES");
  // USER is reserved in every version, yet dialect 1 writes it bare because it is made of capitals
  // only.
  EXPECT_EQ(QuoteObjectName("USER", dbInterBase, st_Firebird_21, 1), "USER");
  EXPECT_EQ(QuoteObjectName("Clientes", dbInterBase, st_Firebird_21, 3), "\"Clientes\"");
  EXPECT_EQ(QuoteObjectName("CLIENTES", dbInterBase, st_Firebird_21, 3), "CLIENTES");
  // The same name and dialect give different results because only the older version reserves ROLE.
  EXPECT_EQ(QuoteObjectName("ROLE", dbInterBase, st_FireBird_15, 3), "\"ROLE\"");
  EXPECT_EQ(QuoteObjectName("ROLE", dbInterBase, st_Firebird_21, 3), "ROLE");
  // From here the version and dialect are mere fillers; the other servers' rules do not read them.
  EXPECT_EQ(QuoteObjectName("Clientes", dbMySQL, st_Firebird_21, 3), "`Clientes`");
  EXPECT_EQ(QuoteObjectName("my table", dbMSSQL, st_Firebird_21, 3), "[my table]");
  // The other servers quote their reserved words: Sybase ASA in capitals.
  EXPECT_EQ(QuoteObjectName("select", dbSybaseASA, st_Firebird_21, 3), "\"SELECT\"");
  EXPECT_EQ(QuoteObjectName("ITEM", dbSybaseASA, st_Firebird_21, 3), "ITEM");
  // Quoted for its leading digit, not as a reserved word.
  EXPECT_EQ(QuoteObjectName("1ST", dbSybaseASA, st_Firebird_21, 3), "\"1ST\"");
  // The name is already in capitals, so only the reserved-word test can cause the quoting; ITEM
  // below is the counterpart that stays bare.
  EXPECT_EQ(QuoteObjectName("ORDER", dbMySQL, st_Firebird_21, 3), "`ORDER`");
  EXPECT_EQ(QuoteObjectName("ITEM", dbMySQL, st_Firebird_21, 3), "ITEM");
  EXPECT_EQ(QuoteObjectName("ORDER", dbOracle, st_Firebird_21, 3), "\"ORDER\"");
  EXPECT_EQ(QuoteObjectName("ITEM", dbOracle, st_Firebird_21, 3), "ITEM");
  EXPECT_EQ(QuoteObjectName("SELECT", dbDB2, st_Firebird_21, 3), "\"SELECT\"");
  EXPECT_EQ(QuoteObjectName("ITEM", dbDB2, st_Firebird_21, 3), "ITEM");
}

// Dialect 3 doubles an embedded double quote; dialect 1 writes names bare
// and refuses one it cannot write (it would change the statement's text);
// string literals double their single quotes, whatever builds them.
TEST(IdentifierQuoting, EmbeddedQuotesDoubledAndUnwritableNamesRefused) {
  struct Case {
    const char* name;
    int dialect;
    const char* written;  // nullptr: refused
  };
  // The lone double quote is the smallest case of doubling: one character becomes two, and the
  // delimiters make four. The row with dialect 2 shows that every dialect other than 3 follows the
  // bare-name rule, not just dialect 1.
  const Case cases[] = {
      {"A\"B", 3, "\"A\"\"B\""},
      {"Pedido \"Especial\"", 3, "\"Pedido \"\"Especial\"\"\""},
      {"\"", 3, "\"\"\"\""},
      {"Clientes", 3, "\"Clientes\""},
      {"CLIENTES", 3, "CLIENTES"},
      {"CLIENTES", 1, "CLIENTES"},
      {"MY$TABLE_1", 1, "MY$TABLE_1"},
      {"ACTIVE", 1, "ACTIVE"},  // a keyword the database already holds as a name
      {"Clientes", 1, nullptr},
      {"A\"B", 1, nullptr},
      {"X; DROP TABLE Y", 1, nullptr},
      {"1ST", 1, nullptr},
      {"A B", 2, nullptr},
  };
  for (const Case& c : cases) {
    if (c.written != nullptr) {
      EXPECT_EQ(QuoteObjectName(c.name, dbInterBase, st_Firebird_30, c.dialect), c.written) << c.name;
    } else {
      EXPECT_THROW(QuoteObjectName(c.name, dbInterBase, st_Firebird_30, c.dialect), UnquotableNameError) << c.name;
    }
  }
  // Only the closing bracket is doubled, since it alone could end the name early.
  EXPECT_EQ(QuoteObjectName("my]table", dbMSSQL, st_Firebird_21, 3), "[my]]table]");
  EXPECT_EQ(QuotedStr("D'Avila"), "'D''Avila'");
  EXPECT_EQ(QuotedSQLStr("D'Avila", dbInterBase), QuotedStr("D'Avila"));
}

TEST(ComparerNames, TerminatorsAndLiterals) {
  EXPECT_EQ(GetStatementTerminator(dbInterBase), ";\r\n");
  EXPECT_EQ(GetStatementTerminator(dbMSSQL), "\r\nGO\r\n");
  EXPECT_EQ(GetStatementTerminator(dbSybaseASA), "\r\ngo\r\n");
  EXPECT_EQ(QuotedSQLStr("O'Brien", dbInterBase), "'O''Brien'");
  EXPECT_EQ(QuotedSQLStr("O'Brien\\", dbMySQL), "'O\\'Brien\\\\'");
  EXPECT_EQ(QuotedSQLStr("a'\\", dbPostgreSQL), "'a''\\x5C'");
  EXPECT_EQ(MakeQualifiedName("DBO", "T"), "DBO.T");
  EXPECT_EQ(MakeQualifiedName("", "T"), "T");
  int value = 0;
  // The failed call may already have written to value, so the number is checked only after the
  // successful one.
  EXPECT_FALSE(TryStrToInteger("12a", value));
  EXPECT_TRUE(TryStrToInteger("-12", value));
  EXPECT_EQ(value, -12);
}

// The other servers' names, terminators and literals, row by row: texts no
// program here sends to such a server, kept as each server reads them.
TEST(ComparerNames, OtherServersRowByRow) {
  struct NameCase {
    TDatabaseType type;
    const char* name;
    const char* written;
  };
  // Paradox and dBASE accept letters of either case, so Item stays bare, while a blank or a
  // leading digit needs quotes. The types without a case of their own in QuoteObjectName, such as
  // Sybase ASE and Pervasive, return the name unchanged, even with a blank in it.
  const NameCase names[] = {
      {dbPostgreSQL, "item_1", "item_1"},     {dbPostgreSQL, "Item", "\"Item\""},
      {dbPostgreSQL, "meu item", "\"meu item\""}, {dbParadox, "ITEM_1", "ITEM_1"},
      {dbParadox, "MEU ITEM", "\"MEU ITEM\""}, {dbDBASE, "1ITEM", "\"1ITEM\""},
      {dbDBASE, "Item", "Item"},               {dbSybaseASE, "meu item", "meu item"},
      {dbPervasiveSQL, "meu item", "meu item"}, {dbMSAccess, "meu item", "meu item"},
      {dbCustomOLEDB, "meu item", "meu item"}, {dbAbstract, "meu item", "meu item"},
  };
  for (const auto& c : names)
    EXPECT_EQ(QuoteObjectName(c.name, c.type, st_Firebird_21, 3), c.written) << c.type << " " << c.name;

  EXPECT_EQ(GetStatementTerminator(dbSybaseASE), "\r\ngo\r\n");
  EXPECT_EQ(GetStatementTerminator(dbPostgreSQL), ";\r\n");

  struct LiteralCase {
    TDatabaseType type;
    std::string text;
    std::string literal;
  };
  // Texts with an embedded NUL are built with an explicit length, because a conversion from a
  // plain literal would stop at the NUL and the case would test nothing.
  const LiteralCase literals[] = {
      {dbMySQL, std::string("a\0b", 3), "'a\\0b'"},
      {dbMySQL, "\b\t\n\r", "'\\b\\t\\n\\r'"},
      {dbMySQL, "fim\x1A", "'fim\\z'"},
      {dbMySQL, "diz \"sim\"", "'diz \\\"sim\\\"'"},
      {dbPostgreSQL, "\b\t", "'\\b\\t'"},
      {dbPostgreSQL, std::string("a\0", 2), "'a\\x00'"},
      {dbPostgreSQL, "D'Avila \"x\"", "'D''Avila \"x\"'"},
      {dbOracle, "D'Avila", "'D''Avila'"},
  };
  for (const auto& c : literals) EXPECT_EQ(QuotedSQLStr(c.text, c.type), c.literal) << c.type << " " << c.text;
}

TEST(ComparerStatements, CaptionsAndMessages) {
  TStatement column;
  column.ObjKind = dboField;
  column.FieldName = "ITEM";
  column.ObjName = "QTD";
  // A drop is set on purpose, to show that a column's caption reads alter whatever the operation.
  column.Operation = odbDrop;
  EXPECT_EQ(column.GetCaption(), "ITEM (QTD): alter");

  TStatement procedure;
  procedure.ObjKind = dboProcedure;
  procedure.ObjName = "P_TOTAL";
  procedure.Operation = odbEmptyCreate;
  EXPECT_EQ(procedure.GetCaption(), "P_TOTAL: create empty");

  TStatement unnamed;
  unnamed.Operation = odbCreate;
  unnamed.Lines = {"ALTER TABLE ITEM ADD CHECK (QTD > 0)"};
  // The suffix alone already makes the caption non-empty, so the SQL line is not used even though
  // the statement has no name.
  EXPECT_EQ(unnamed.GetCaption(), ": create");

  TStatement bare;
  EXPECT_EQ(bare.GetCaption(), "");
  // With no name and no suffix the caption falls back to the first line; the second line must not
  // appear.
  bare.Lines = {"COMMIT WORK;", "x"};
  EXPECT_EQ(bare.GetCaption(), "COMMIT WORK;");

  TMsgManager messages;
  messages.AddMessage("info", 0);
  messages.AddParseMessage("warning", "T", 3, 4, 1);
  // An information and a warning are present, and neither counts as an error; only kind 2 does.
  EXPECT_FALSE(messages.HasErrors());
  TMsgManager other;
  other.AddObjMessage("error", nullptr, 1, 2, 2);
  messages.AddMessages(&other);
  // A null list is ignored, so the total below is the two own messages plus the one merged in.
  messages.AddMessages(nullptr);
  EXPECT_TRUE(messages.HasErrors());
  EXPECT_EQ(messages.Items().size(), 3u);
  // Merged messages go to the end, so the parse message keeps index 1.
  EXPECT_EQ(messages.Items()[1].ObjName, "T");
}

TEST(ComparerStatements, CompareSetStartsWithEveryKind) {
  // Twenty-three kinds fill bits 0 to 22, which is 0x7FFFFF. A kind added to TCmpObjType needs a
  // larger EnumSet size and a new mask here.
  EXPECT_EQ(kAllCmpObjects.Mask(), 0x7FFFFFu);
  EXPECT_TRUE(IsExecutableStatType(stDescription));
  EXPECT_FALSE(IsExecutableStatType(stComment));
  // Guards the alignment of the name table with the enum near its start: stReconnect has value 1
  // and must find the second name.
  EXPECT_EQ(StatTypeName(stReconnect), "ReConnect");
}

}  // namespace
}  // namespace updater::comparer
