// The PSQL body grammar: declarations, blocks and the statements of
// procedures, functions and triggers.
#include "updater/comparer/db_structure.h"
#include "updater/comparer/trg_data.h"
#include "updater/engine/ib_ex_parser_internal.h"

namespace updater::engine {

using namespace comparer;

// --- body grammar ---------------------------------------------------------------

void TIbExParser::Declarations() {
  // Runs once per DECLARE, so an empty declaration section passes straight through. Each failing
  // path reports, skips ahead and lets the loop look for the next DECLARE, so one bad declaration
  // does not end the whole section.
  while (AtWord("DECLARE")) {
    NextToken();
    if (AtWord("VARIABLE")) NextToken();
    if (AtWord("FUNCTION") || AtWord("PROCEDURE")) {
      Error("Sub-routines are not supported: " + TokenWord());
      SkipRoutine();
      continue;
    }
    if (!IsName()) {
      Expect(tkIdent);
      SkipStatement();
      continue;
    }
    // The name is stored before its type or cursor query is parsed, so it stays known to later
    // code even when the rest of the declaration fails.
    localNames_.insert(Name());
    NextToken();
    if (AtWord("CURSOR")) {
      NextToken();
      MustBeWord("FOR");
      NextToken();
      Accept(tkLParen);
      SelectOrWith();
      Accept(tkRParen);
    } else {
      DataType();
      // Both default forms are taken: n INTEGER = 5 and n INTEGER DEFAULT 5.
      if (At(tkEqual) || AtWord("DEFAULT")) {
        NextToken();
        Expression();
      }
    }
    if (!At(tkSemicolon)) {
      Expect(tkSemicolon);
      SkipStatement();
    } else {
      NextToken();
    }
  }
}

void TIbExParser::SkipRoutine() {
  // Through the routine's header to its body, then the body's matching END.
  while (token_ != tkEOF && !AtWord("BEGIN")) {
    if (AtWord("EXTERNAL") || (At(tkSemicolon))) {  // a forward or external declaration
      SkipStatement();
      return;
    }
    NextToken();
  }
  // The first loop stops on BEGIN without consuming it, so the count becomes 1 here. CASE is
  // counted because it also closes with END: BEGIN 1, CASE 2, END 1, END 0, and the last one ends
  // the routine.
  int depth = 0;
  while (token_ != tkEOF) {
    const std::string word = TokenWord();
    if (word == "BEGIN" || word == "CASE") ++depth;
    if (word == "END" && --depth == 0) {
      NextToken();
      if (At(tkSemicolon)) NextToken();
      return;
    }
    NextToken();
  }
}

// Parses BEGIN, statements, END. The semicolon that may follow END is left to the caller.
void TIbExParser::Block() {
  // Block and Statement call each other, so each takes its own guard. Without it, deeply nested
  // input could exhaust the stack.
  DepthGuard guard(*this);
  if (guard.TooDeep()) {
    SkipStatement();
    return;
  }
  if (!AtWord("BEGIN")) {
    MustBeWord("BEGIN");
    return;
  }
  NextToken();
  while (token_ != tkEOF && !AtWord("END")) Statement();
  // The loop above stops only at END or at end of input, so the else branch means the block was
  // never closed.
  if (AtWord("END")) {
    NextToken();
  } else {
    MustBeWord("END");
  }
}

// Dispatches on the first word. Simple statements fall through to the shared tail, which handles
// error recovery and the closing semicolon. Forms that end in a nested statement return early,
// because the nested call has already run that tail.
void TIbExParser::Statement() {
  DepthGuard guard(*this);
  if (guard.TooDeep()) {
    SkipStatement();
    return;
  }
  // Both values are taken before anything is consumed: the error count shows whether this
  // statement failed, the position whether it moved.
  const int errorsBefore = objectErrors_;
  const int start = TokenStart();
  const std::string word = TokenWord();
  if (At(tkSemicolon)) {
    NextToken();
    return;
  }
  if (word == "BEGIN") {
    Block();
  } else if (word == "IF") {
    NextToken();
    Expression();
    if (AtWord("THEN")) NextToken(); else MustBeWord("THEN");
    // The nested call consumes its own semicolon, so in IF (a) THEN b = 1; ELSE b = 2; the parser
    // stands on ELSE when it returns.
    Statement();
    if (AtWord("ELSE")) {
      NextToken();
      Statement();
    }
    return;
  } else if (word == "WHILE") {
    NextToken();
    Expression();
    if (AtWord("DO")) NextToken(); else MustBeWord("DO");
    Statement();
    return;
  } else if (word == "FOR") {
    NextToken();
    if (AtWord("SELECT") || AtWord("WITH")) {
      SelectOrWith();
    } else if (AtWord("EXECUTE")) {
      NextToken();
      MustBeWord("STATEMENT");
      NextToken();
      ExecuteStatementTail();
    } else {
      Error("Must be: SELECT / EXECUTE / WITH");
    }
    if (AtWord("INTO")) IntoList();
    if (AtWord("DO")) {
      NextToken();
      Statement();
      return;
    }
    // Without DO there is no body to parse, so control drops to the tail, where the reported error
    // triggers the skip.
    MustBeWord("DO");
  } else if (word == "SELECT" || word == "WITH") {
    SelectOrWith();
    if (AtWord("INTO")) IntoList();
  } else if (word == "INSERT") {
    Insert();
  } else if (word == "UPDATE") {
    Update();
  } else if (word == "DELETE") {
    Delete();
  } else if (word == "MERGE") {
    Merge();
  } else if (word == "EXECUTE") {
    NextToken();
    if (AtWord("PROCEDURE")) {
      NextToken();
      if (IsName()) {
        LinkDepend(current_, Name(), {dboProcedure});
        NextToken();
      } else {
        Expect(tkIdent);
      }
      // Arguments may be bracketed, as in p(1, 2), bare, as in p 1, 2, or absent. The bare form is
      // tried only when the next token cannot end the statement or start RETURNING_VALUES.
      if (At(tkLParen)) {
        NextToken();
        if (!At(tkRParen)) ExprList();
        Accept(tkRParen);
      } else if (!At(tkSemicolon) && !AtWord("RETURNING_VALUES") && !At(tkEOF)) {
        ExprList();
      }
      if (AtWord("RETURNING_VALUES")) {
        NextToken();
        const bool bracket = At(tkLParen);
        if (bracket) NextToken();
        ExprList();
        if (bracket) Accept(tkRParen);
      }
    } else if (AtWord("STATEMENT")) {
      NextToken();
      ExecuteStatementTail();
      if (AtWord("INTO")) IntoList();
    } else {
      Error("Must be: PROCEDURE / STATEMENT.");
    }
  } else if (word == "EXCEPTION") {
    NextToken();
    // The name is optional, since a bare EXCEPTION re-raises the current one inside a handler. END
    // is ruled out so that it is not taken for a name and lost to the enclosing block.
    if (IsName() && !AtWord("END")) {
      LinkDepend(current_, Name(), {dboException});
      NextToken();
      if (AtWord("USING")) {
        NextToken();
        Accept(tkLParen);
        ExprList();
        Accept(tkRParen);
      } else if (!At(tkSemicolon) && !At(tkEOF) && !AtWord("END")) {
        Expression();
      }
    }
  } else if (word == "EXIT" || word == "SUSPEND") {
    NextToken();
  } else if (word == "LEAVE" || word == "BREAK" || word == "CONTINUE") {
    NextToken();
    if (IsName() && !AtWord("END")) NextToken();  // the label
  } else if (word == "FETCH") {
    NextToken();
    if (IsName()) NextToken();
    if (AtWord("INTO")) IntoList(); else MustBeWord("INTO");
  } else if (word == "OPEN" || word == "CLOSE") {
    NextToken();
    if (IsName()) NextToken(); else Expect(tkIdent);
  } else if (word == "IN") {
    NextToken();
    if (!AtWord("AUTONOMOUS")) Error("AUTONOMOUS expected, but " + TokenWord() + " found.");
    NextToken();
    if (!AtWord("TRANSACTION")) Error("TRANSACTION expected, but " + TokenWord() + " found.");
    NextToken();
    if (AtWord("DO")) NextToken(); else MustBeWord("DO");
    Statement();
    return;
  } else if (word == "POST_EVENT") {
    NextToken();
    Expression();
  } else if (word == "SET") {
    NextToken();
    if (AtWord("GENERATOR")) {
      NextToken();
      if (IsName()) {
        LinkDepend(current_, Name(), {dboGenerator});
        NextToken();
      }
      if (AtWord("TO")) NextToken(); else MustBeWord("TO");
      Expression();
    } else if (AtWord("STATISTICS")) {
      NextToken();
      MustBeWord("INDEX");
      NextToken();
      if (IsName()) {
        LinkDepend(current_, Name(), {dboIndex});
        NextToken();
      }
    } else {
      Error("Unknown SET-statement");
    }
  } else if (word == "ALTER") {
    NextToken();
    if (AtWord("SEQUENCE") || AtWord("GENERATOR")) {
      NextToken();
      if (IsName()) {
        LinkDepend(current_, Name(), {dboGenerator});
        NextToken();
      }
      while (IsName() && !At(tkSemicolon)) NextToken();  // RESTART WITH
      // The loop above has passed the plain words, so for ALTER SEQUENCE s RESTART WITH 10 only
      // the 10 is left to parse here.
      if (!At(tkSemicolon)) Expression();
    } else {
      Error("Unknown ALTER-statement");
    }
  } else if (word == "WHEN") {
    NextToken();
    if (AtWord("ANY")) {
      NextToken();
    } else {
      // Takes a comma-separated list of conditions, such as EXCEPTION e1, SQLCODE -803, and stops
      // at the first item with no comma after it.
      while (token_ != tkEOF) {
        if (AtWord("EXCEPTION")) {
          NextToken();
          if (IsName()) {
            LinkDepend(current_, Name(), {dboException});
            NextToken();
          }
        } else if (AtWord("GDSCODE") || AtWord("SQLCODE") || AtWord("SQLSTATE")) {
          NextToken();
          // The sign is a separate token, so -803 takes two steps.
          if (At(tkMinus)) NextToken();
          NextToken();
        } else {
          break;
        }
        if (!At(tkComma)) break;
        NextToken();
      }
    }
    if (AtWord("DO")) {
      NextToken();
      Statement();
      return;
    }
    MustBeWord("DO");
  } else if (word == "RETURN") {  // a stored function's result
    NextToken();
    Expression();
  } else if (word == "DECLARE") {
    Error("Declaration inside a block: " + word);
  } else if (IsName() && !IsAnyWord(word, {"END", "ELSE", "THEN", "DO"})) {
    const bool rowRef = (word == "NEW" || word == "OLD");
    // The name is saved before moving on, because only the next token tells a label, a call and an
    // assignment apart.
    const std::string name = Name();
    NextToken();
    if (At(tkColon)) {  // a label
      NextToken();
    } else if (At(tkLParen)) {  // a call used as a statement
      LinkDepend(current_, name, {dboFunction});
      CallArguments();
    } else {
      Assignment(name, rowRef);
    }
  } else {
    Error("Invalid statement (" + (IsName() ? word : GetTokenName(token_)) + ")");
    // END is left in place so that the enclosing Block can still close on it.
    if (TokenStart() == start && token_ != tkEOF && !AtWord("END")) NextToken();
  }
  // Resynchronise once, at the innermost statement that saw the error.
  if (objectErrors_ > std::max(errorsBefore, recoveredErrors_)) {
    recoveredErrors_ = objectErrors_;
    if (!At(tkSemicolon) && !AtWord("END")) SkipStatement();
  }
  if (At(tkSemicolon)) NextToken();
  // Block loops until END or end of input, so a statement that consumed nothing would make it spin
  // forever. END is exempt because Block tests for it.
  if (TokenStart() == start && token_ != tkEOF && !AtWord("END")) NextToken();  // always move on
}

// Expects the target's first name to be consumed already, with the parser on the dot or the equal
// sign after it.
void TIbExParser::Assignment(const std::string& name, bool rowRef) {
  if (At(tkDot)) {
    NextToken();
    const std::string column = IsName() ? Name() : std::string();
    if (column.empty()) Expect(tkIdent);
    if (rowRef) {
      // NEW and OLD have meaning only in a trigger, so any other current object is an error. A
      // trigger without a table object records no dependency and raises no error.
      auto* trigger = dynamic_cast<TTrgData*>(current_);
      if (trigger == nullptr)
        Error("NEW./OLD. context variable is not into trigger body.");
      else if (trigger->TableObject() != nullptr)
        AddDepend(current_, trigger->TableObject(), column);
    } else {
      LinkColumn(current_, name, column);
    }
    if (!column.empty()) NextToken();
  } else if (!contexts_.empty()) {
    // An unqualified target is tried as a column only while contexts_ has an entry. Otherwise it
    // is neither linked nor checked here.
    LinkColumn(current_, "", name);
  }
  if (At(tkEqual)) {
    NextToken();
    Expression();
  } else {
    Error("Invalid statement (? assignment)");
  }
}

// Call only when standing on INTO, as the first token is dropped unchecked.
void TIbExParser::IntoList() {
  NextToken();  // INTO
  ExprList();
  if (AtWord("AS")) {
    NextToken();
    MustBeWord("CURSOR");
    NextToken();
    if (IsName()) NextToken();
  }
}

// Starts just after the word STATEMENT. Options may come in any order, and the loop ends at the
// first word it does not know, leaving INTO or DO for the caller.
void TIbExParser::ExecuteStatementTail() {
  if (At(tkLParen)) {
    NextToken();
    Expression();
    Accept(tkRParen);
    if (At(tkLParen)) SkipBalanced();  // the named parameter group
  } else {
    Expression();
  }
  while (token_ != tkEOF) {
    if (AtWord("WITH")) {
      NextToken();
      while (IsAnyWord(TokenWord(), {"AUTONOMOUS", "COMMON", "CALLER", "TRANSACTION", "PRIVILEGES"})) NextToken();
    } else if (AtWord("AS")) {
      NextToken();
      MustBeWord("USER");
      NextToken();
      ValueExpr();
    } else if (AtWord("PASSWORD") || AtWord("ROLE")) {
      NextToken();
      ValueExpr();
    } else if (AtWord("ON")) {
      NextToken();
      MustBeWord("EXTERNAL");
      NextToken();
      // DATA and SOURCE are optional, so ON EXTERNAL may be followed directly by its value.
      if (AtWord("DATA")) NextToken();
      if (AtWord("SOURCE")) NextToken();
      ValueExpr();
    } else {
      break;
    }
  }
}

}  // namespace updater::engine
