// Expressions, predicates, calls and data types.
#include "platform/core/ascii_text.h"
#include "updater/comparer/ctr_data.h"
#include "updater/comparer/db_structure.h"
#include "updater/comparer/dmn_data.h"
#include "updater/comparer/fld_data.h"
#include "updater/comparer/trg_data.h"
#include "updater/engine/ib_ex_parser_internal.h"

namespace updater::engine {

using namespace comparer;

// --- expressions ----------------------------------------------------------------

void TIbExParser::Expression() {
  // The guard limits how far nested expressions may recurse. Past the limit the rest of the
  // statement is skipped, because descending further could exhaust the stack.
  DepthGuard guard(*this);
  if (guard.TooDeep()) {
    SkipStatement();
    return;
  }
  if (AtWord("NOT")) NextToken();
  Comparison();
  // AND and OR share one loop without precedence. No tree is built here; the parser checks the
  // syntax and records which objects are named, so grouping makes no difference.
  while (AtWord("AND") || AtWord("OR")) {
    NextToken();
    if (AtWord("NOT")) NextToken();
    Comparison();
  }
}

// Reads one operand, then keeps taking comparison tails until a token fits none of them. In A NOT
// LIKE B, Predicate reads A, the loop takes NOT and PredicateTail starts on LIKE. A NOT in front
// of A has already been taken by Expression.
void TIbExParser::Comparison() {
  Predicate();
  for (;;) {
    if (At(tkEqual) || At(tkLess) || At(tkGreater) || At(tkLessEqual) || At(tkGreaterEqual) || At(tkNotEqual) ||
        At(tkDoubleEqual)) {
      NextToken();
      Predicate();
    } else if (IsAnyWord(TokenWord(), {"BETWEEN", "CONTAINING", "IN", "IS", "LIKE", "SIMILAR", "STARTING", "STARTS"})) {
      PredicateTail();
    } else if (AtWord("NOT")) {
      NextToken();
      if (IsAnyWord(TokenWord(), {"BETWEEN", "CONTAINING", "IN", "IS", "LIKE", "SIMILAR", "STARTING", "STARTS"}))
        PredicateTail();
      else
        Predicate();
    } else {
      return;
    }
  }
}

void TIbExParser::Predicate() {
  const std::string word = TokenWord();
  if (word == "INSERTING" || word == "UPDATING" || word == "DELETING") {
    NextToken();
  } else if (word == "NOT") {
    NextToken();
    // A NOT met here, as in A = NOT B, hands over to Expression, so any AND or OR that follows is
    // read inside that call.
    Expression();
  } else if (IsAnyWord(word, {"ALL", "ANY", "EXISTS", "IN", "SINGULAR", "SOME"})) {
    // In A = ANY (SELECT ...) the quantifier arrives here as the right side of the comparison. The
    // first word inside the parentheses tells a query from a plain list.
    NextToken();
    if (!At(tkLParen)) {
      Expect(tkLParen);
      return;
    }
    NextToken();
    if (AtWord("SELECT") || AtWord("WITH")) SelectOrWith();
    else ExprList();
    Accept(tkRParen);
  } else {
    ValueExpr();
  }
}

void TIbExParser::PredicateTail() {
  // The word is kept because NextToken replaces the current token; the branches below start on the
  // token after it.
  const std::string word = TokenWord();
  NextToken();
  if (word == "IS") {
    if (AtWord("NOT")) NextToken();
    if (AtWord("NULL") || AtWord("TRUE") || AtWord("FALSE") || AtWord("UNKNOWN")) {
      NextToken();
    } else if (AtWord("DISTINCT")) {
      NextToken();
      MustBeWord("FROM");
      NextToken();
      ValueExpr();
    } else {
      Error("Must be: NULL/DISTINCT FROM.");
    }
  } else if (word == "IN") {
    if (!At(tkLParen)) {
      Expect(tkLParen);
      return;
    }
    NextToken();
    if (AtWord("SELECT") || AtWord("WITH")) SelectOrWith();
    else ExprList();
    Accept(tkRParen);
  } else if (word == "LIKE" || word == "SIMILAR") {
    if (word == "SIMILAR") {
      MustBeWord("TO");
      NextToken();
    }
    ValueExpr();
    if (AtWord("ESCAPE")) {
      NextToken();
      ValueExpr();
    }
  } else if (word == "BETWEEN") {
    // The bounds are read by ValueExpr because Expression would take the AND between them as a
    // connective. In X BETWEEN 1 AND 5 AND Y = 2 the first AND is consumed here, and the second is
    // left for the loop in Expression.
    ValueExpr();
    MustBeWord("AND");
    NextToken();
    ValueExpr();
  } else if (word == "STARTING" || word == "STARTS") {
    if (AtWord("WITH")) NextToken();
    ValueExpr();
  } else if (word == "CONTAINING") {
    ValueExpr();
  } else {
    Error("Must be: IS/IN/EXISTS/SINGULAR/LIKE/BETWEEN/STARTING/CONTAINING.");
  }
}

void TIbExParser::ValueExpr() {
  // Only a sign in front of the whole sum is taken here. A sign after an operator, as in A * -B,
  // is read by Operand.
  if (At(tkMinus) || At(tkPlus)) NextToken();
  Term();
  while (At(tkPlus) || At(tkMinus) || At(tkConcat)) {
    NextToken();
    Term();
  }
}

void TIbExParser::Term() {
  Operand();
  while (At(tkStar) || At(tkSlash)) {
    NextToken();
    Operand();
  }
}

void TIbExParser::Operand() {
  // Operand calls itself for signs and reaches itself again through character-set introducers
  // without passing through Expression, so it needs a guard of its own. One token is skipped when
  // giving up, so that callers still advance.
  DepthGuard guard(*this);
  if (guard.TooDeep()) {
    if (token_ != tkEOF) NextToken();
    return;
  }
  const std::string word = TokenWord();
  if (At(tkColon)) {  // a parameter or variable
    // Parameters and variables are no database objects, so nothing is linked for the name or for a
    // part after the dot.
    NextToken();
    if (IsName()) NextToken(); else Expect(tkIdent);
    if (At(tkDot)) {
      NextToken();
      if (IsName()) NextToken();
    }
  } else if (At(tkLParen)) {
    NextToken();
    if (AtWord("SELECT") || AtWord("WITH")) {
      SelectOrWith();
    } else {
      Expression();
      // Commas are accepted so that a parenthesised list of values passes as one operand.
      while (At(tkComma)) {
        NextToken();
        Expression();
      }
    }
    Accept(tkRParen);
  } else if (At(tkMinus) || At(tkPlus)) {
    NextToken();
    Operand();
  } else if (At(tkInteger) || At(tkFloat) || At(tkString)) {
    NextToken();
  } else if (At(tkStar)) {
    // Links the sources of the innermost query. The star of COUNT(*) does not come here, because
    // the aggregate branch consumes it and records no link for it.
    LinkColumn(current_, "", "*");
    NextToken();
  } else if (word == "VALUE" && dynamic_cast<TDmnData*>(current_) != nullptr) {
    // VALUE means the value under test only while a domain is parsed. In other objects the word
    // goes on to the later branches, where it can be an ordinary name.
    NextToken();
  } else if (word == "CAST" && CurrentChar() != '.') {
    NextToken();
    Accept(tkLParen);
    Expression();
    if (AtWord("AS")) NextToken(); else MustBeWord("AS");
    DataType();
    Accept(tkRParen);
  } else if (word == "GEN_ID") {
    NextToken();
    Accept(tkLParen);
    // The first argument is a generator's name, so it is linked directly. Passing it to Expression
    // would treat it as a column.
    if (IsName()) {
      LinkDepend(current_, Name(), {dboGenerator});
      NextToken();
    }
    if (At(tkComma)) {
      NextToken();
      Expression();
    }
    Accept(tkRParen);
  } else if (word == "CASE") {
    NextToken();
    // The simple form, CASE X WHEN 1 THEN ..., has an operand before the first WHEN; the searched
    // form starts with WHEN at once.
    if (!AtWord("WHEN")) ValueExpr();
    while (AtWord("WHEN")) {
      NextToken();
      Expression();
      MustBeWord("THEN");
      NextToken();
      Expression();
    }
    if (AtWord("ELSE")) {
      NextToken();
      Expression();
    }
    if (AtWord("END")) NextToken(); else MustBeWord("END");
  } else if (IsAnyWord(word, {"AVG", "COUNT", "MAX", "MIN", "SUM", "LIST"}) && !At(tkIdent)) {
    NextToken();
    if (!At(tkLParen)) {
      Expect(tkLParen);
      return;
    }
    NextToken();
    if (AtWord("ALL") || AtWord("DISTINCT")) NextToken();
    if (At(tkStar)) NextToken();
    else Expression();
    while (At(tkComma)) {
      NextToken();
      Expression();
    }
    Accept(tkRParen);
    AfterCall();
  } else if (word == "SELECT") {
    Select();
  } else if (word == "EXTRACT") {
    NextToken();
    Accept(tkLParen);
    // WEEK and MILLISECOND came with Firebird 2.1 and stayed.
    const TIBSQLServerVersionType version = IBServerOptions().GetSQLServerVersion();
    const bool newParts = version == st_Firebird_21 || version == st_Firebird_25 || version == st_Firebird_30;
    // A token that is no name leaves the part empty, which matches neither list and is reported.
    // WEEK passes with st_Firebird_25 but is an error with st_Firebird_20. Parsing goes on after
    // the error, so the value is still linked.
    const std::string part = IsName() ? TokenWord() : std::string();
    if (!IsAnyWord(part, {"SECOND", "MINUTE", "HOUR", "DAY", "MONTH", "YEAR", "WEEKDAY", "YEARDAY"}) &&
        !(newParts && IsAnyWord(part, {"WEEK", "MILLISECOND"})))
      Error("Invalid <part> in EXTRACT(part FROM value) function.");
    if (IsName()) NextToken();
    MustBeWord("FROM");
    NextToken();
    ValueExpr();
    Accept(tkRParen);
  } else if (word == "NEXT" && NextValueFor()) {
  } else if (IsAnyWord(word, {"CURRENT_TIME", "CURRENT_TIMESTAMP", "LOCALTIME", "LOCALTIMESTAMP"})) {
    NextToken();
    if (At(tkLParen)) SkipBalanced();
  } else if (IsAnyWord(word, {"NULL", "USER", "CURRENT_DATE", "GDSCODE", "SQLCODE", "SQLSTATE", "RDB$DB_KEY",
                          "CURRENT_USER", "CURRENT_ROLE", "CURRENT_CONNECTION", "CURRENT_TRANSACTION",
                          "ROW_COUNT", "TRUE", "FALSE", "UNKNOWN"}) &&
             token_ != tkIdent) {
    NextToken();
  } else if ((word == "DATE" || word == "TIME" || word == "TIMESTAMP") && token_ != tkIdent) {
    NextToken();
    if (At(tkString)) NextToken();
  } else if (word == "DISTINCT") {
    NextToken();
    Expression();
  } else if (IsName()) {
    IdentifierOperand();
  } else {
    Error("Invalid factor in expression (" + GetTokenName(token_) + ")");
    // A statement's end stays for the statement to see.
    if (token_ != tkEOF && token_ != tkSemicolon && token_ != tkRParen && !AtWord("END")) NextToken();
    return;
  }
  if (AtWord("COLLATE")) {
    NextToken();
    if (IsName()) NextToken();
  }
}

bool TIbExParser::DateDiffIsBuiltIn() const {
  switch (IBServerOptions().GetSQLServerVersion()) {
    case st_Yaffil_1x:
    case st_Firebird_20:
    case st_Firebird_21:
    case st_Firebird_25: return true;
    default: return false;
  }
}

// Tries NEXT VALUE FOR with one word of lookahead. Without VALUE the scanner goes back to NEXT and
// false lets Operand treat the word as something else. Once VALUE is seen the form is settled, and
// true is returned even if no name follows.
bool TIbExParser::NextValueFor() {
  const ScannerState before = SaveState();
  NextToken();
  if (!AtWord("VALUE")) {
    RestoreState(before);
    return false;
  }
  NextToken();
  MustBeWord("FOR");
  NextToken();
  if (IsName()) {
    LinkDepend(current_, Name(), {dboGenerator});
    NextToken();
  }
  return true;
}

void TIbExParser::IdentifierOperand() {
  const std::string word = TokenWord();
  const std::string name = Name();
  // In _UTF8 'abc' the introducer only qualifies the literal behind it, so it is stepped over and
  // the literal is read as the operand. A lone underscore is not an introducer.
  if (name.size() > 1 && name[0] == '_') {  // a character-set introducer
    NextToken();
    Operand();
    return;
  }
  NextToken();
  if (At(tkLParen) && word == "DATEDIFF" && DateDiffIsBuiltIn()) {
    // DATEDIFF(part FROM a TO b) or DATEDIFF(part, a, b).
    const ScannerState open = SaveState();
    NextToken();
    if (!IsAnyWord(TokenWord(), {"MILLISECOND", "SECOND", "MINUTE", "HOUR", "DAY", "MONTH", "YEAR", "WEEKDAY"}))
      Error("Invalid timestamp part in DATEDIFF function.");
    RestoreState(open);
    CallArguments();
    return;
  }
  if (At(tkLParen)) {  // a function call
    if (TDbObj* udf = objs_ != nullptr ? FindUDF(objs_, name) : nullptr) {
      AddDepend(current_, udf, "");
      // For a computed column the table also gets a dependency on the UDF, carrying the column's
      // name, next to the one of the column itself. The owner is used if it is a table; otherwise
      // the table is looked up by name.
      if (auto* column = dynamic_cast<TFldData*>(current_); column != nullptr && column->IsComputed()) {
        TDbObj* table = column->OwnerObject;
        if (table == nullptr || table->GetObjType() != dboTable) table = FindTable(objs_, column->TableName);
        if (table != nullptr) TDbObj::AddDependency(objs_, table, udf, column->GetName(), Column() - 1, Line());
      }
    }
    if (TDbObj* function = objs_ != nullptr ? FindStoredFunction(objs_, name) : nullptr;
        function != nullptr && function != current_)
      AddDepend(current_, function, "");
    CallArguments(word == "POSITION");
    AfterCall();
    return;
  }
  if ((word == "NEW" || word == "OLD") && At(tkDot) &&
      (dynamic_cast<TTrgData*>(current_) != nullptr ||
       (dynamic_cast<TCtrData*>(current_) != nullptr))) {
    // NEW and OLD are row names, not sources of a query, so the column is linked straight to the
    // table of the trigger or constraint, past the select contexts. In other objects they count as
    // ordinary qualifiers.
    NextToken();
    if (!IsName()) {
      Expect(tkIdent);
      return;
    }
    const std::string column = Name();
    NextToken();
    if (column == "RDB$DB_KEY") return;
    if (auto* trigger = dynamic_cast<TTrgData*>(current_)) {
      if (trigger->TableObject() != nullptr) AddDepend(current_, trigger->TableObject(), column);
    } else if (auto* constraint = dynamic_cast<TCtrData*>(current_); constraint != nullptr && objs_ != nullptr) {
      AddDepend(current_, FindTable(objs_, constraint->TableName), column);
    }
    return;
  }
  if (At(tkDot)) {
    NextToken();
    if (At(tkStar)) {
      LinkColumn(current_, name, "*");
      NextToken();
    } else if (IsName()) {
      const std::string column = Name();
      NextToken();
      // RDB$DB_KEY is a pseudo-column that no table declares, so there is no column to link.
      if (column != "RDB$DB_KEY") LinkColumn(current_, name, column);
    } else {
      Expect(tkIdent);
    }
  } else {
    // A bare name may be a column, a local variable or a generator; LinkColumn decides from the
    // open selects and localNames_.
    LinkColumn(current_, "", name);
  }
  if (At(tkLBracket)) {
    NextToken();
    ExprList();
    Accept(tkRBracket);
  }
}

// Must be entered on the opening parenthesis. Separators and keywords are simply stepped over, so
// one loop serves many call forms: in SUBSTRING(NAME FROM 1 FOR 3) it reads NAME, skips FROM,
// reads 1, skips FOR and reads 3. The number and order of arguments are not checked.
void TIbExParser::CallArguments(bool valueArguments) {
  NextToken();  // "("
  while (token_ != tkEOF && !At(tkRParen)) {
    const int start = TokenStart();
    if (At(tkComma) || IsAnyWord(TokenWord(), {"FROM", "FOR", "TO", "PLACING", "LEADING", "TRAILING", "BOTH", "IN",
                                           "DISTINCT", "ALL"})) {
      NextToken();
      continue;
    }
    if (AtWord("AS")) {  // a type inside a call (CAST-like forms)
      NextToken();
      DataType();
      continue;
    }
    // POSITION(x IN y): an IN there separates arguments, no predicate.
    if (valueArguments)
      ValueExpr();
    else
      Expression();
    // After an error Operand leaves a semicolon or END unread. Without this forced step the loop
    // would meet the same token for ever.
    if (TokenStart() == start && token_ != tkEOF) NextToken();
  }
  Accept(tkRParen);
}

void TIbExParser::AfterCall() {
  // A window: OVER name, or OVER ([PARTITION BY ...] [ORDER BY ...] [frame]).
  if (!AtWord("OVER") && !(token_ == tkIdent && platform::EqualsIgnoreCase(TokenText(), "OVER"))) return;
  NextToken();
  if (!At(tkLParen)) {
    if (IsName()) NextToken();
    return;
  }
  NextToken();
  // A window may build on a named one, as in OVER (W ORDER BY X). The four excluded words open a
  // clause and must not be taken for that name.
  if (IsName() && !AtWord("PARTITION") && !AtWord("ORDER") && !AtWord("ROWS") && !AtWord("RANGE")) NextToken();
  if (AtWord("PARTITION")) {
    NextToken();
    MustBeWord("BY");
    NextToken();
    ExprList();
  }
  if (AtWord("ORDER")) {
    NextToken();
    MustBeWord("BY");
    NextToken();
    SelectList(true);
  }
  // The frame (ROWS/RANGE BETWEEN ... AND ...) names nothing.
  while (token_ != tkEOF && !At(tkRParen)) {
    // A nested group is skipped whole, so that its closing parenthesis does not end the loop
    // early.
    if (At(tkLParen))
      SkipBalanced();
    else
      NextToken();
  }
  Accept(tkRParen);
}

void TIbExParser::ExprList() {
  while (token_ != tkEOF) {
    const int start = TokenStart();
    Expression();
    // When Expression could read nothing, the token is dropped and the list ends.
    if (TokenStart() == start && token_ != tkEOF) {
      NextToken();
      break;
    }
    if (!At(tkComma)) break;
    NextToken();
  }
}

void TIbExParser::DataType() {
  if (AtWord("TYPE")) {  // TYPE OF domain / TYPE OF COLUMN table.column
    NextToken();
    MustBeWord("OF");
    NextToken();
    if (AtWord("COLUMN")) {
      NextToken();
      const std::string table = IsName() ? Name() : std::string();
      NextToken();
      if (At(tkDot)) {
        NextToken();
        // The link goes to the column, so the declaration follows the table's definition. An
        // unknown table adds nothing, as AddDepend ignores null.
        if (IsName() && objs_ != nullptr) AddDepend(current_, FindTable(objs_, table), Name());
        NextToken();
      }
      return;
    }
    if (IsName()) {
      LinkDepend(current_, Name(), {dboDomain});
      NextToken();
    }
    return;
  }
  if (!IsName()) {
    Error("Data type expected.");
    return;
  }
  // A name outside this list is taken for a domain. A built-in type missing here would be looked
  // up as one, and its length in parentheses would be left unread.
  static const std::initializer_list<std::string_view> kTypeWords = {
      "SMALLINT", "INTEGER", "INT", "BIGINT", "FLOAT", "REAL", "DOUBLE", "NUMERIC", "DECIMAL", "DEC", "CHAR",
      "CHARACTER", "VARCHAR", "NCHAR", "NATIONAL", "DATE", "TIME", "TIMESTAMP", "BLOB", "CSTRING", "BOOLEAN",
      "INT128", "DECFLOAT", "BINARY", "VARBINARY"};
  const std::string word = TokenWord();
  if (!IsAnyWord(word, kTypeWords)) {
    LinkDepend(current_, Name(), {dboDomain});  // a domain as the type
    NextToken();
  } else {
    NextToken();
    // Takes type suffixes in whatever order they come. CHARACTER VARYING(20) CHARACTER SET UTF8 is
    // read as VARYING, the group (20), CHARACTER, then SET together with its value UTF8.
    while (token_ != tkEOF) {
      if (At(tkLParen)) {
        SkipBalanced();
      } else if (IsAnyWord(TokenWord(), {"VARYING", "PRECISION", "CHARACTER", "CHAR"})) {
        NextToken();
      } else if (IsAnyWord(TokenWord(), {"SUB_TYPE", "SIZE", "SET"})) {
        NextToken();
        // User-defined blob subtypes are negative, as in SUB_TYPE -1, and the sign is a token of
        // its own.
        if (At(tkMinus)) NextToken();
        NextToken();
      } else if (AtWord("SEGMENT")) {
        NextToken();
      } else if (AtWord("WITH") || AtWord("WITHOUT")) {
        // WITH or WITHOUT belongs to the type only when TIME follows. Otherwise the word is given
        // back, since it may start what comes after the type.
        const ScannerState before = SaveState();
        NextToken();
        if (AtWord("TIME")) {
          NextToken();
          if (AtWord("ZONE")) NextToken();
        } else {
          RestoreState(before);
          break;
        }
      } else {
        break;
      }
    }
  }
  if (At(tkLBracket)) {  // array bounds
    while (token_ != tkEOF && !At(tkRBracket)) NextToken();
    if (At(tkRBracket)) NextToken();
  }
  if (AtWord("NOT")) {
    NextToken();
    if (AtWord("NULL")) NextToken();
  }
  if (AtWord("COLLATE")) {
    NextToken();
    if (IsName()) NextToken();
  }
}

}  // namespace updater::engine
