/*
 * Feeds short SQL texts to TCustomParser and TIbParser and checks the tokens, values, positions
 * and messages that come back. Most token checks go through Tokens, which installs an error
 * handler, sets the source and reads until tkEOF; the others call NextToken themselves to look at
 * the parser between steps. Each test builds its own parsers, so nothing carries over from one
 * test to the next. Settings such as the terminator, database type or dialect are made before the
 * source they are meant to affect is set.
 */
#include "updater/engine/custom_parser.h"

#include <gtest/gtest.h>

#include <random>

#include "updater/comparer/reserved_words.h"
#include "updater/engine/ib_parser.h"

namespace updater::engine {
namespace {

using comparer::TIBSQLServerVersionType;

struct Tok {
  int code;
  std::string text;  // identifier text, or the value of a string
};

// The tokens of `source` up to the end, with the errors reported meanwhile.
std::vector<Tok> Tokens(TCustomParser& parser, const std::string& source, std::vector<std::string>* events = nullptr) {
  // The handler stays in the parser after Tokens returns and holds the bare `events` pointer, so
  // that vector must outlive any later reading that may report an error. It also replaces a
  // handler the caller set before.
  parser.OnErrorMessage = [events](const void*, const std::string& t) {
    if (events != nullptr) events->push_back(t);
  };
  parser.SetSource(source);
  std::vector<Tok> out;
  // The end token is not stored, so token counts in the tests leave it out, and the parser still
  // stands on tkEOF when the list is returned.
  for (parser.NextToken(); parser.Token() != tkEOF; parser.NextToken()) {
    std::string text = parser.Token() == tkString ? parser.StrValue() : parser.TokenText();
    // An integer is recorded by its value and not by its spelling: 0x1F comes out as "31".
    if (parser.Token() == tkInteger) text = std::to_string(parser.IntValue());
    out.push_back({parser.Token(), text});
  }
  return out;
}

std::vector<int> Codes(const std::vector<Tok>& tokens) {
  std::vector<int> codes;
  for (const auto& t : tokens) codes.push_back(t.code);
  return codes;
}

TEST(SqlTokenizer, ReadsTheScannerKinds) {
  struct Case {
    const char* source;
    const char* terminator;
    std::vector<int> codes;
    // Only the cases about operators with blanks inside name a database type; the others run with
    // dbAbstract.
    comparer::TDatabaseType type = comparer::dbAbstract;
  };
  // The terminator decides what a character means: ";" is tkTerminator while it is the terminator
  // and tkSemicolon once "^" is. A terminator may also hold a blank, as "SET TERM" does, and then
  // wins over the words in it. Terminators inside comments and strings do not count.
  const std::vector<Case> cases = {
      {"", ";", {}},
      {"A;B", ";", {tkIdent, tkTerminator, tkIdent}},
      {"A;B", "^", {tkIdent, tkSemicolon, tkIdent}},
      {"A^B", "^", {tkIdent, tkTerminator, tkIdent}},
      {"1..5", ";", {tkInteger, tkDot, tkDot, tkInteger}},
      {".5 12 1.25E3 1e-2", ";", {tkFloat, tkInteger, tkFloat, tkInteger}},  // no point: an integer
      {"a||b", ";", {tkIdent, tkConcat, tkIdent}},
      {"< > <= >= <> != = == ( ) , - + * / : . [ ] @ \\ % &", ";",
       {tkLess, tkGreater, tkLessEqual, tkGreaterEqual, tkNotEqual, tkNotEqual, tkEqual, tkDoubleEqual, tkLParen,
        tkRParen, tkComma, tkMinus, tkPlus, tkStar, tkSlash, tkColon, tkDot, tkLBracket, tkRBracket, tkAt,
        tkBackslash, tkPercent, tkAmpersand}},
      {"-- line ; comment\r\n/* block ; */ z", ";", {tkIdent}},
      {"/* unterminated ; ", ";", {}},
      {"'open string ; ", ";", {tkString}},
      {"SET TERM", "SET TERM", {tkTerminator}},
      // MS SQL and Sybase ASE read an operator with blanks inside as one.
      {"A < = B", ";", {tkIdent, tkLess, tkEqual, tkIdent}},
      {"A < = B <  > C ! = D > = E = = F <", ";",
       {tkIdent, tkLessEqual, tkIdent, tkNotEqual, tkIdent, tkNotEqual, tkIdent, tkGreaterEqual, tkIdent,
        tkDoubleEqual, tkIdent, tkLess},
       comparer::dbMSSQL},
      {"A >\r\n= B", ";", {tkIdent, tkGreaterEqual, tkIdent}, comparer::dbSybaseASE},
      {"A < B", ";", {tkIdent, tkLess, tkIdent}, comparer::dbSybaseASE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    TCustomParser parser;
    parser.SetDatabaseType(c.type);
    parser.SetTerminator(c.terminator);
    EXPECT_EQ(Codes(Tokens(parser, c.source)), c.codes);
    // This holds for the unterminated comment and the open string too: both run to the end of the
    // text without an error.
    EXPECT_FALSE(parser.Messages().HasErrors());
  }
}

TEST(SqlTokenizer, ValuesOfNumbersStringsAndNames) {
  TCustomParser parser;
  auto tokens = Tokens(parser, "12 'it''s' \"dq\" `bq` nome_1$ Select 99999999999");
  ASSERT_EQ(tokens.size(), 7u);
  EXPECT_EQ(tokens[0].text, "12");
  EXPECT_EQ(tokens[1].text, "it's");
  EXPECT_EQ(tokens[2].text, "dq");
  EXPECT_EQ(tokens[3].text, "bq");
  EXPECT_EQ(tokens[4].code, tkIdent);
  EXPECT_EQ(tokens[4].text, "NOME_1$");  // identifiers are upper-cased
  // Keyword codes start no lower than 30, which tells them from tkIdent; the exact number is left
  // open here.
  EXPECT_GE(tokens[5].code, 30);
  EXPECT_EQ(tokens[5].text, "Select");  // keywords keep their text
  EXPECT_EQ(tokens[6].text, "2147483647");  // beyond 32 bits saturates...
  // Tokens has read up to the end, where the token text is empty.
  EXPECT_EQ(parser.TokenText(), "");
  // Read without Tokens, which would put the saturated value in place of the text.
  parser.SetSource("99999999999");
  parser.NextToken();
  EXPECT_EQ(parser.TokenText(), "99999999999");  // ...and keeps its text

  parser.SetSource(".5");
  parser.NextToken();
  EXPECT_DOUBLE_EQ(parser.FloatValue(), 0.5);
  parser.SetSource("1.25E3");
  parser.NextToken();
  EXPECT_DOUBLE_EQ(parser.FloatValue(), 1250.0);

  parser.SetSource("'a\\'");  // a backslash escapes nothing outside MySQL
  parser.NextToken();
  EXPECT_EQ(parser.StrValue(), "a\\");
  parser.SetDatabaseType(comparer::dbMySQL);
  // The SQL text is 'a\'b\n' with real backslashes. Under MySQL the escaped quote does not close
  // the string and \n becomes a line break; the same parser must follow the type changed one line
  // above.
  parser.SetSource("'a\\'b\\n'");
  parser.NextToken();
  EXPECT_EQ(parser.StrValue(), "a'b\n");
}

TEST(SqlTokenizer, TracksLinesAndColumnsOverCommentsAndLineBreaks) {
  TCustomParser parser;
  parser.SetSource("-- first\r\n/* x */ z");
  parser.NextToken();
  EXPECT_EQ(parser.Token(), tkIdent);
  EXPECT_EQ(parser.TokenText(), "Z");
  EXPECT_EQ(parser.Line(), 2);
  // The text of the block comment comes without its delimiters but with its inner blanks, and it
  // replaces that of the earlier "--" comment.
  EXPECT_EQ(parser.CommentText(), " x ");
}

TEST(SqlTokenizer, InvalidCharactersAreReportedAndSkipped) {
  // The last source has two bad characters in a row, and still one token and one event are
  // expected.
  for (const char* source : {"# 1", "! 1", "#!1"}) {
    SCOPED_TRACE(source);
    TCustomParser parser;
    std::vector<std::string> events;
    auto tokens = Tokens(parser, source, &events);
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(tokens[0].code, tkInteger);
    EXPECT_EQ(tokens[0].text, "1");
    ASSERT_FALSE(parser.Messages().Items().empty());
    // rfind with position 0 is a prefix test, so the part of the message after the opening quote
    // is left open.
    EXPECT_EQ(parser.Messages().Items()[0].Text.rfind("Invalid char in source text: \"", 0), 0u);
    EXPECT_EQ(events.size(), 1u);  // only the first error reaches the event
  }
}

TEST(SqlTokenizer, ErrorsCarryPositionsAndOnlyTheFirstReachesTheEvent) {
  TCustomParser parser;
  parser.ScriptName = "s.sql";
  std::vector<std::string> events;
  parser.OnErrorMessage = [&events](const void*, const std::string& t) { events.push_back(t); };
  parser.SetSource("FOO\r\n  )");
  parser.NextToken();
  parser.Expect(tkRParen);
  parser.NextToken();
  parser.Expect(tkTerminator);
  const auto& items = parser.Messages().Items();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].Text, "Missing: <)> (<Ident>: FOO)");
  EXPECT_EQ(items[0].Kind, 2);
  EXPECT_EQ(items[0].Line, 1);
  EXPECT_EQ(items[0].Col, 4);
  EXPECT_EQ(items[1].Text, "Missing: <TERM> (<)>)");
  EXPECT_EQ(items[1].Line, 2);
  EXPECT_EQ(items[1].ObjName, "s.sql");
  ASSERT_EQ(events.size(), 1u);
  // The event text gives the position as 5 where the stored Col is 4; the two count from different
  // starts, so a change to one must keep the other.
  EXPECT_EQ(events[0], "Missing: <)> (<Ident>: FOO)\r\nScript: s.sql Line:1 Pos:5\r\n");
}

TEST(SqlTokenizer, TokenNames) {
  TCustomParser parser;
  EXPECT_EQ(parser.GetTokenName(tkIdent), "<Ident>");
  EXPECT_EQ(parser.GetTokenName(tkNotEqual), "[<>]");
  const int asc = comparer::ReservedWordToken("ASC", comparer::st_Firebird_30);
  EXPECT_EQ(parser.GetTokenName(asc), "ASCENDING");  // the later of two words sharing a code
  // Each short word shares its code with a longer one, and the name returned is the longer one.
  for (const char* word : {"INT", "CHAR", "DEC", "DESC"})
    EXPECT_EQ(parser.GetTokenName(comparer::ReservedWordToken(word, comparer::st_Firebird_30)),
              std::string(word) == "INT" ? "INTEGER" : std::string(word) == "CHAR" ? "CHARACTER"
                                         : std::string(word) == "DEC"  ? "DECIMAL" : "DESCENDING");
  EXPECT_EQ(parser.GetTokenName(40), "ASCENDING");
  EXPECT_EQ(comparer::ReservedWordToken("_<charset>", comparer::st_Firebird_30), 44);
  EXPECT_EQ(parser.GetTokenName(250), "<??" "?>");
}

TEST(SqlTokenizer, ReadParenthesizedRespectsQuotesAndComments) {
  struct Case {
    const char* source;
    const char* expected;
    const char* after;  // the next token's text
  };
  // Parentheses inside strings and comments must not change the nesting depth, and a doubled quote
  // must not end a string. Without an opening parenthesis one word is taken, and an unclosed one
  // gives the rest of the text.
  const std::vector<Case> cases = {
      {"  (A > 0) NEXT", "(A > 0)", "NEXT"},
      {"(X IN ('(', ')')) NEXT", "(X IN ('(', ')'))", "NEXT"},
      {"(A = ')''') NEXT", "(A = ')''')", "NEXT"},
      {"(A /* ) */ + 1) NEXT", "(A /* ) */ + 1)", "NEXT"},
      {"(A -- )\r\n + 1) NEXT", "(A -- )\r\n + 1)", "NEXT"},
      {"X NEXT", "X", "NEXT"},
      {"(unclosed ')", "(unclosed ')", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    TCustomParser parser;
    parser.SetSource(c.source);
    EXPECT_EQ(parser.ReadParenthesized(), c.expected);
    // The token that follows shows where the scan stopped: right behind the closing parenthesis,
    // with nothing swallowed.
    parser.NextToken();
    EXPECT_EQ(parser.TokenText(), c.after);
  }
}

TEST(SqlTokenizer, FirebirdLiteralsAndDialectThreeNames) {
  TIbParser parser;
  parser.IBServerOptions().SetSQLServerVersion(comparer::st_Firebird_25);
  auto tokens = Tokens(parser, "X'414243' 0x1F 0xFFFFFFFFFF _WIN1252 'a' \"Mixed\"");
  ASSERT_EQ(tokens.size(), 6u);
  EXPECT_EQ(tokens[0].code, tkString);
  // The hexadecimal pairs 41, 42 and 43 are the bytes of "ABC".
  EXPECT_EQ(tokens[0].text, "ABC");
  EXPECT_EQ(tokens[1].code, tkInteger);
  EXPECT_EQ(tokens[1].text, "31");
  EXPECT_EQ(tokens[2].text, "0");  // does not fit 32 bits
  EXPECT_EQ(tokens[3].text, "_WIN1252");
  EXPECT_EQ(tokens[5].code, tkString);  // dialect 1: double quotes make a string

  parser.IBServerOptions().SetSQLDialect(3);
  tokens = Tokens(parser, "\"Mixed\" \"\"");
  ASSERT_EQ(tokens.size(), 2u);
  EXPECT_EQ(tokens[0].code, tkIdent);
  EXPECT_EQ(tokens[0].text, "Mixed");
  // An empty pair of double quotes is no name, so it stays a string even in dialect 3.
  EXPECT_EQ(tokens[1].code, tkString);

  parser.IBServerOptions().SetSQLServerVersion(comparer::st_Firebird_21);
  tokens = Tokens(parser, "0x1F");  // before 2.5 the x is a name
  // The text splits into the integer 0 and the name x1F.
  EXPECT_EQ(Codes(tokens), (std::vector<int>{tkInteger, tkIdent}));
}

// Random cuts and splices of SQL text: every token read moves forward, the
// scanner ends, and nothing is read outside the text (the sanitizers watch).
TEST(SqlTokenizer, AlwaysEndsOnMangledInput) {
  const std::string seed =
      "SET TERM ^ ;\r\nCREATE PROCEDURE P (A INTEGER) RETURNS (B VARCHAR(10)) AS\r\n"
      "DECLARE VARIABLE V INTEGER; BEGIN /* c; */ B = 'x;''y' || \"q\"; -- c\r\n SUSPEND; END^\r\n"
      "SET TERM ; ^\r\nSELECT 1..5, .5, 0x1F, X'4142', _WIN1252 'a', a!=b FROM T WHERE C <> 'open";
  // The fixed seed repeats the same texts on each run, so a failing round can be reproduced.
  std::mt19937 random(20261214);
  for (int round = 0; round < 2000; ++round) {
    std::string text = seed;
    const int edits = static_cast<int>(random() % 6);
    for (int e = 0; e < edits && !text.empty(); ++e) {
      // `at` is a valid index, and erase and substr cut a length that runs past the end, so `len`
      // (0 to 11) needs no check.
      const size_t at = random() % text.size();
      const size_t len = random() % 12;
      if (random() % 2)
        text.erase(at, len);
      else
        text.insert(at, text.substr(random() % text.size(), len));
      if (random() % 4 == 0) text[random() % text.size()] = static_cast<char>(random() % 256);
    }
    TIbParser parser;
    parser.OnErrorMessage = [](const void*, const std::string&) {};
    parser.IBServerOptions().SetSQLServerVersion(comparer::st_Firebird_25);
    parser.SetSource(text);
    size_t steps = 0;
    for (parser.NextToken(); parser.Token() != tkEOF; parser.NextToken()) {
      // Each token has to use up at least one character. A scanner that stands still fails here
      // instead of looping forever.
      ASSERT_LE(++steps, text.size()) << text;
      (void)parser.TokenSourceText();
    }
  }
}

// The spare notification, the line skip and a statement of a given text, for
// the parser's users.
TEST(SqlTokenizer, NotifySkipLineAndAStatementOfItsOwnText) {
  TCustomParser parser;
  std::vector<std::string> notes;
  // Without a listener the call must do nothing; the later check finds only "aviso" in the list.
  parser.DoNotify("sem ouvinte");
  parser.OnNotify = [&notes](const void*, const std::string& text) { notes.push_back(text); };
  parser.DoNotify("aviso");
  EXPECT_EQ(notes, std::vector<std::string>{"aviso"});

  parser.SetSource("A B\r\nC");
  parser.NextToken();
  parser.SkipLine();  // onto the CR
  parser.NextToken();
  EXPECT_EQ(parser.TokenText(), "C");
  parser.SetSource("sem fim de linha");
  // With no line break left, the skip goes to the end of the text.
  parser.SkipLine();
  parser.NextToken();
  EXPECT_EQ(parser.Token(), tkEOF);

  TIbParser ib;
  std::vector<ParsedStatement> seen;
  ib.OnStatement = [&seen](const void*, const ParsedStatement& st) -> comparer::TStatement* {
    seen.push_back(st);
    return nullptr;
  };
  // The statement reaches OnStatement with the text and kinds given here, although no source was
  // set on this parser.
  ib.DoStatementText("UPDATE T SET A = 1", comparer::stUpdate, "T", comparer::dboTable, comparer::odbUpdate);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].Text, "UPDATE T SET A = 1");
  EXPECT_EQ(seen[0].StatType, comparer::stUpdate);
  EXPECT_EQ(seen[0].ObjName, "T");
}

}  // namespace
}  // namespace updater::engine
