// The data-manipulation grammar: SELECT and WITH with their sources,
// INSERT, UPDATE, DELETE and MERGE.
#include "updater/comparer/db_structure.h"
#include "updater/engine/ib_ex_parser_internal.h"

namespace updater::engine {

using namespace comparer;

// --- data-manipulation grammar ----------------------------------------------------

void TIbExParser::SelectOrWith() {
  // Each level reads one operand and recurses for what follows UNION, so unions nest to the right.
  // In (SELECT a ...) UNION (SELECT b ...) ORDER BY 1, the inner call for the second operand takes
  // the ORDER BY, and the outer call then finds none left to read.
  if (At(tkLParen)) {
    // A query in parentheses, as views write unions: (SELECT ...) UNION (...).
    NextToken();
    SelectOrWith();
    Accept(tkRParen);
    if (AtWord("UNION")) {
      NextToken();
      if (AtWord("DISTINCT") || AtWord("ALL")) NextToken();
      SelectOrWith();
    }
    if (AtWord("ORDER")) {
      NextToken();
      MustBeWord("BY");
      NextToken();
      SelectList(true);
    }
    if (AtWord("ROWS")) RowsClause();
    return;
  }
  if (AtWord("WITH")) WithSelect();
  else Select();
}

// Expects the current token to be WITH. Each round of the loop reads one named expression: its
// name, an optional column list that is skipped as a balanced group, and the body in parentheses.
// A comma leads to the next one, and anything else leads to the main query.
void TIbExParser::WithSelect() {
  NextToken();  // WITH
  if (AtWord("RECURSIVE")) NextToken();
  while (IsName()) {
    NextToken();  // the expression's name: no source of any context
    if (At(tkLParen)) SkipBalanced();
    if (AtWord("AS")) NextToken(); else MustBeWord("AS");
    Accept(tkLParen);
    SelectOrWith();
    Accept(tkRParen);
    if (!At(tkComma)) break;
    NextToken();
  }
  Select();
}

// The select list stands before the FROM that gives it meaning, so both are read twice: once to
// collect the sources in a new context, then again from the saved position with that context
// active. The clauses after FROM need one reading, since the sources are known by then. The two
// early returns come before the context is pushed, so pushes and pops stay balanced.
void TIbExParser::Select() {
  DepthGuard guard(*this);
  if (guard.TooDeep()) {
    SkipStatement();
    return;
  }
  if (!AtWord("SELECT")) {
    MustBeWord("SELECT");
    return;
  }
  NextToken();
  if (AtWord("DISTINCT") || AtWord("ALL")) NextToken();
  // Takes FIRST and SKIP in either order, each with an expression in parentheses, a parameter (the
  // colon and its name are two tokens) or a single token. FIRST 10 SKIP 5 goes round the loop
  // twice. This happens before the push below, so the expressions do not see this select's own
  // context.
  while (AtWord("FIRST") || AtWord("SKIP")) {
    NextToken();
    if (At(tkLParen)) {
      NextToken();
      Expression();
      Accept(tkRParen);
    } else if (At(tkColon)) {
      NextToken();
      NextToken();
    } else {
      NextToken();
    }
  }
  if (AtWord("DISTINCT") || AtWord("ALL")) NextToken();
  // The context starts inactive, which TablePrimary takes as the sign that it should record the
  // tables it meets.
  PushContext(false);
  const ScannerState saved = SaveState();
  // An error during the first pass raises the count, and the second pass over the same text is
  // then skipped.
  const int errorsBefore = objectErrors_;
  // Counts the first passes now open, across nested selects. With three selects nested in each
  // other's select lists, the innermost is read 4 times: once in each outer select's first pass
  // and twice when both outer ones are in their second. Plain doubling would read it 8 times.
  ++firstPasses_;
  SelectList(false);
  if (AtWord("FROM")) {
    NextToken();
    TableRefs();
  }
  --firstPasses_;
  // Inside another select's first pass nothing needs resolving yet: that
  // select's second pass reads this one again (so nesting costs n², not 2ⁿ).
  if (objectErrors_ == errorsBefore && firstPasses_ == 0) {
    // Second pass: the sources are known now, so the select list resolves.
    contexts_.back()->active = true;
    // The context must already be active here. Otherwise TablePrimary would add the same tables to
    // it a second time while FROM is read again.
    RestoreState(saved);
    SelectList(false);
    if (AtWord("FROM")) {
      NextToken();
      TableRefs();
    }
  }
  // Needed even when the second pass was skipped: the sources have been read, and the clauses
  // below must not be handled as part of a first pass.
  contexts_.back()->active = true;
  if (AtWord("WHERE")) {
    NextToken();
    Expression();
  }
  if (AtWord("GROUP")) {
    NextToken();
    MustBeWord("BY");
    NextToken();
    SelectList(true);
  }
  if (AtWord("HAVING")) {
    NextToken();
    Expression();
  }
  if (AtWord("PLAN")) Plan();
  // The right-hand query is read while this context is still open and pushes its own on top. In
  // SELECT a ... UNION SELECT b ... ORDER BY 1, the second select's call consumes the ORDER BY, so
  // the test below does not match in the first.
  if (AtWord("UNION")) {
    NextToken();
    if (AtWord("DISTINCT") || AtWord("ALL")) NextToken();
    SelectOrWith();
  }
  if (AtWord("ORDER")) {
    NextToken();
    MustBeWord("BY");
    NextToken();
    SelectList(true);
  }
  if (AtWord("ROWS")) RowsClause();
  if (AtWord("OFFSET")) {
    NextToken();
    ValueExpr();
    if (AtWord("ROW") || AtWord("ROWS")) NextToken();
  }
  if (AtWord("FETCH")) {
    NextToken();
    while (IsAnyWord(TokenWord(), {"FIRST", "NEXT"})) NextToken();
    // The count may be left out. FETCH FIRST ROW ONLY goes straight to the closing words, while
    // FETCH NEXT 5 ROWS ONLY reads 5 as a value first.
    if (!AtWord("ROW") && !AtWord("ROWS")) ValueExpr();
    while (IsAnyWord(TokenWord(), {"ROW", "ROWS", "ONLY"})) NextToken();
  }
  if (AtWord("FOR")) {
    // FOR UPDATE [OF list]; a FOR that starts a loop belongs to the caller.
    const ScannerState before = SaveState();
    NextToken();
    if (AtWord("UPDATE")) {
      NextToken();
      if (AtWord("OF")) {
        NextToken();
        while (IsName()) {
          NextToken();
          if (!At(tkComma)) break;
          NextToken();
        }
      }
    } else {
      RestoreState(before);
    }
  }
  if (AtWord("WITH")) {
    NextToken();
    if (AtWord("LOCK")) {
      NextToken();
    } else if (AtWord("CHECK")) {
      NextToken();
      MustBeWord("OPTION");
      NextToken();
    } else {
      Error("Must be: WITH LOCK / WITH CHECK OPTION");
    }
  }
  PopContext();
}

// Reads comma-separated expressions with optional aliases, for select lists and RETURNING as well
// as GROUP BY and ORDER BY. The flag adds the sort direction and NULLS placement.
void TIbExParser::SelectList(bool orderBy) {
  while (token_ != tkEOF) {
    const int start = TokenStart();
    Expression();
    if (AtWord("AS")) {
      NextToken();
      if (IsName()) NextToken();
    } else if (token_ == tkIdent && !IsClauseWord()) {
      NextToken();  // the alias
    }
    if (orderBy) {
      if (AtWord("ASC") || AtWord("ASCENDING") || AtWord("DESC") || AtWord("DESCENDING")) NextToken();
      if (AtWord("NULLS")) {
        NextToken();
        if (AtWord("FIRST") || AtWord("LAST")) NextToken();
        else Error("Must be: NULLS FIRST / NULLS LAST (order by clause).");
      }
    }
    if (!At(tkComma)) {
      // If the expression consumed nothing, one token is stepped over so that the caller does not
      // meet the same one again.
      if (TokenStart() == start && token_ != tkEOF) NextToken();
      break;
    }
    NextToken();
  }
}

void TIbExParser::TableRefs() {
  while (token_ != tkEOF) {
    TableRef();
    if (!At(tkComma)) break;
    NextToken();
  }
}

// Reads one source and then the joins that follow it, left to right, so a JOIN b ON ... LEFT JOIN
// c ON ... takes two rounds. The ON conditions are read in both passes of Select; in the second,
// the context already holds sources that stand further to the right.
void TIbExParser::TableRef() {
  DepthGuard guard(*this);
  if (guard.TooDeep()) {
    NextToken();
    return;
  }
  TablePrimary();
  while (IsAnyWord(TokenWord(), {"FULL", "INNER", "JOIN", "LEFT", "RIGHT", "CROSS", "NATURAL", "OUTER"})) {
    while (IsAnyWord(TokenWord(), {"FULL", "INNER", "LEFT", "RIGHT", "CROSS", "NATURAL", "OUTER"})) NextToken();
    if (!AtWord("JOIN")) {
      MustBeWord("JOIN");
      return;
    }
    NextToken();
    TablePrimary();
    if (AtWord("ON")) {
      NextToken();
      Expression();
    } else if (AtWord("USING")) {
      NextToken();
      if (At(tkLParen)) SkipBalanced();
    }
  }
}

// A source is a query in parentheses, a join in parentheses or a name. The first opens its own
// context through SelectOrWith; the second comes back through TableRef and records its names in
// the current context.
void TIbExParser::TablePrimary() {
  if (At(tkLParen)) {
    NextToken();
    if (AtWord("SELECT") || AtWord("WITH")) {
      SelectOrWith();
      Accept(tkRParen);
      if (AtWord("AS")) NextToken();
      if (token_ == tkIdent && !IsClauseWord()) NextToken();
      if (At(tkLParen)) SkipBalanced();
    } else {
      TableRef();
      Accept(tkRParen);
    }
    return;
  }
  if (!IsName()) {
    Expect(tkIdent);
    // Steps over the unexpected token so that the callers make progress.
    if (token_ != tkEOF) NextToken();
    return;
  }
  const std::string name = Name();
  SelectContext* context = contexts_.empty() ? nullptr : contexts_.back().get();
  // An active context means that its sources were recorded earlier, so the name is neither linked
  // nor stored again. With no context open at all, the dependency is still linked, but there is
  // nowhere to store the name.
  const bool firstPass = context != nullptr && !context->active;
  if (firstPass || context == nullptr) LinkDepend(current_, name, {dboTable, dboProcedure, dboView});
  NextToken();
  if (At(tkLParen)) {  // a selectable procedure's arguments
    NextToken();
    if (!At(tkRParen)) ExprList();
    Accept(tkRParen);
  }
  if (AtWord("AS")) NextToken();
  std::string alias;
  if (IsName() && !IsClauseWord()) {
    alias = Name();
    NextToken();
  }
  if (firstPass) {
    // The two lists run in parallel, so both must grow together, with an empty alias where none
    // was given. FROM emp e, dept gives the tables emp and dept with the aliases "e" and "".
    context->tables.push_back(name);
    context->aliases.push_back(alias);
  }
}

void TIbExParser::Plan() {
  NextToken();  // PLAN
  PlanExpr();
}

// Handles one parenthesised level and recurses for nested ones. In JOIN (A INDEX (I1), B NATURAL),
// A and B are merely passed over, while I1 is linked as an index. Names after ORDER are linked in
// the same way.
void TIbExParser::PlanExpr() {
  DepthGuard guard(*this);
  if (guard.TooDeep()) return;
  if (AtWord("JOIN") || AtWord("SORT") || AtWord("MERGE") || AtWord("HASH")) NextToken();
  // A second word is allowed for the SORT MERGE form.
  if (AtWord("MERGE")) NextToken();
  if (!At(tkLParen)) {
    Expect(tkLParen);
    return;
  }
  NextToken();
  while (token_ != tkEOF && !At(tkRParen)) {
    const int start = TokenStart();
    if (At(tkLParen) || AtWord("JOIN") || AtWord("SORT") || AtWord("MERGE") || AtWord("HASH")) {
      PlanExpr();
    } else if (IsName()) {
      while (IsName() && !AtWord("INDEX") && !AtWord("NATURAL") && !AtWord("ORDER")) NextToken();
      if (AtWord("ORDER")) {
        NextToken();
        if (IsName()) {
          LinkPlanIndex(Name());
          NextToken();
        }
      }
      if (AtWord("NATURAL")) NextToken();
      if (AtWord("INDEX")) {
        NextToken();
        Accept(tkLParen);
        while (IsName()) {
          LinkPlanIndex(Name());
          NextToken();
          if (!At(tkComma)) break;
          NextToken();
        }
        Accept(tkRParen);
      }
    } else {
      Error("Invalid symbol in PLAN-expression: " + GetTokenName(token_));
      NextToken();
    }
    if (At(tkComma)) NextToken();
    // Guarantees progress. A nested call that is too deep returns without consuming anything, and
    // this loop would otherwise stay on the same token.
    if (TokenStart() == start && token_ != tkEOF) NextToken();
  }
  Accept(tkRParen);
}

void TIbExParser::RowsClause() {
  NextToken();  // ROWS
  ValueExpr();
  if (AtWord("TO")) {
    NextToken();
    ValueExpr();
  }
  if (AtWord("BY")) {
    NextToken();
    ValueExpr();
  }
  if (AtWord("PERCENT")) NextToken();
  if (AtWord("WITH")) {
    // Looks one word past WITH and goes back unless it is TIES. In ROWS 5 WITH LOCK, the WITH is
    // handed back for Select to read.
    const ScannerState before = SaveState();
    NextToken();
    if (AtWord("TIES")) NextToken();
    else RestoreState(before);
  }
}

void TIbExParser::Insert() {
  NextToken();  // INSERT
  InsertBody();
}

// The table or view an INSERT, UPDATE or DELETE writes, with its optional
// alias, into the statement's context (opened by the caller).
void TIbExParser::TargetTable() {
  if (IsName()) {
    const std::string name = Name();
    // Procedures are not among the accepted kinds here, unlike in TablePrimary, because they can
    // be selected from but not written to.
    LinkDepend(current_, name, {dboTable, dboView});
    NextToken();
    std::string alias;
    if (AtWord("AS")) NextToken();
    if (token_ == tkIdent && !IsClauseWord()) {
      alias = Name();
      NextToken();
    }
    contexts_.back()->tables.push_back(name);
    contexts_.back()->aliases.push_back(alias);
  } else {
    Expect(tkIdent);
  }
}

// Starts at INTO, so that INSERT and UPDATE OR INSERT can share it. It opens and closes its own
// context.
void TIbExParser::InsertBody() {
  if (AtWord("INTO")) NextToken(); else MustBeWord("INTO");
  // Active from the start: the target is named before its columns, so no second pass is needed.
  PushContext(true);
  TargetTable();
  if (At(tkLParen)) {
    NextToken();
    while (IsName()) {
      std::string column = Name();
      std::string qualifier;
      NextToken();
      // A dot shows that the first name was a qualifier: T.ID is linked as column ID with
      // qualifier T, and a plain ID with an empty qualifier.
      if (At(tkDot)) {
        NextToken();
        qualifier = column;
        column = IsName() ? Name() : std::string();
        if (!column.empty()) NextToken();
      }
      LinkColumn(current_, qualifier, column);
      if (!At(tkComma)) break;
      NextToken();
    }
    Accept(tkRParen);
  }
  if (AtWord("VALUES")) {
    NextToken();
    Accept(tkLParen);
    ExprList();
    Accept(tkRParen);
  } else if (AtWord("SELECT") || AtWord("WITH")) {
    SelectOrWith();
  } else if (AtWord("DEFAULT")) {
    NextToken();
    MustBeWord("VALUES");
    NextToken();
  }
  if (AtWord("MATCHING")) {
    NextToken();
    Accept(tkLParen);
    ExprList();
    Accept(tkRParen);
  }
  // Must come before the context is closed, since the returned expressions may name the target's
  // columns.
  ReturningClause();
  PopContext();
}

void TIbExParser::ReturningClause() {
  if (!AtWord("RETURNING")) return;
  NextToken();
  SelectList(false);
  if (AtWord("INTO")) IntoList();
}

void TIbExParser::Update() {
  NextToken();  // UPDATE
  if (AtWord("OR")) {
    NextToken();
    MustBeWord("INSERT");
    NextToken();
    InsertBody();
    // Returns before a context is pushed here, because InsertBody has already handled its own.
    return;
  }
  PushContext(true);
  TargetTable();
  if (AtWord("SET")) NextToken(); else MustBeWord("SET");
  // Each round links the assigned column and then reads its value. SET A = B + 1, C = 2 takes two
  // rounds, with the comma after the expression starting the second.
  while (IsName()) {
    std::string column = Name();
    std::string qualifier;
    NextToken();
    if (At(tkDot)) {
      NextToken();
      qualifier = column;
      column = IsName() ? Name() : std::string();
      if (!column.empty()) NextToken();
    }
    LinkColumn(current_, qualifier, column);
    Accept(tkEqual);
    Expression();
    if (!At(tkComma)) break;
    NextToken();
  }
  UpdateOrDeleteTail();
}

// What UPDATE and DELETE share after their target: WHERE (or WHERE CURRENT
// OF a cursor), PLAN, ORDER BY, ROWS and RETURNING; closes the statement's
// context.
void TIbExParser::UpdateOrDeleteTail() {
  if (AtWord("WHERE")) {
    NextToken();
    if (AtWord("CURRENT")) {
      NextToken();
      MustBeWord("OF");
      NextToken();
      if (IsName()) NextToken();
    } else {
      Expression();
    }
  }
  if (AtWord("PLAN")) Plan();
  if (AtWord("ORDER")) {
    NextToken();
    MustBeWord("BY");
    NextToken();
    SelectList(true);
  }
  if (AtWord("ROWS")) RowsClause();
  ReturningClause();
  PopContext();
}

void TIbExParser::Delete() {
  NextToken();  // DELETE
  if (AtWord("FROM")) NextToken(); else MustBeWord("FROM");
  PushContext(true);
  TargetTable();
  UpdateOrDeleteTail();
}

void TIbExParser::Merge() {
  NextToken();  // MERGE
  if (AtWord("INTO")) NextToken(); else MustBeWord("INTO");
  std::string target, targetAlias;
  if (IsName()) {
    target = Name();
    LinkDepend(current_, target, {dboTable, dboView});
    NextToken();
    if (AtWord("AS")) NextToken();
    if (token_ == tkIdent && !IsClauseWord()) {
      targetAlias = Name();
      NextToken();
    }
  }
  // The target is read before the context opens, and its name and alias are added afterwards. If
  // no name followed INTO, both entries are empty strings, which keeps the two lists the same
  // length.
  PushContext(true);
  contexts_.back()->tables.push_back(target);
  contexts_.back()->aliases.push_back(targetAlias);
  if (AtWord("USING")) {
    NextToken();
    if (At(tkLParen)) {
      NextToken();
      // This query works in contexts of its own, pushed above the target's and gone again by the
      // closing parenthesis.
      SelectOrWith();
      Accept(tkRParen);
    } else if (IsName()) {
      NextToken();
    }
    if (AtWord("AS")) NextToken();
    if (token_ == tkIdent && !IsClauseWord()) NextToken();
  } else {
    MustBeWord("USING");
  }
  if (AtWord("ON")) {
    NextToken();
    Expression();
  } else {
    MustBeWord("ON");
  }
  // Each round reads one WHEN branch: optional NOT, MATCHED, an optional AND condition, THEN and
  // the action. The branches share the context opened above.
  while (AtWord("WHEN")) {
    NextToken();
    const bool notMatched = AtWord("NOT");
    if (notMatched) NextToken();
    MustBeWord("MATCHED");
    NextToken();
    if (AtWord("AND")) {
      NextToken();
      Expression();
    }
    MustBeWord("THEN");
    NextToken();
    if (AtWord("INSERT")) {
      NextToken();
      if (At(tkLParen)) {
        NextToken();
        while (IsName()) {
          LinkColumn(current_, "", Name());
          NextToken();
          if (!At(tkComma)) break;
          NextToken();
        }
        Accept(tkRParen);
      }
      if (AtWord("VALUES")) {
        NextToken();
        Accept(tkLParen);
        ExprList();
        Accept(tkRParen);
      }
    } else if (AtWord("UPDATE")) {
      NextToken();
      MustBeWord("SET");
      NextToken();
      while (IsName()) {
        std::string column = Name();
        NextToken();
        if (At(tkDot)) {
          NextToken();
          // A qualifier before the dot is dropped, so T.A is linked as plain A; the assigned
          // columns belong to the merge target.
          column = IsName() ? Name() : std::string();
          if (!column.empty()) NextToken();
        }
        LinkColumn(current_, "", column);
        Accept(tkEqual);
        Expression();
        if (!At(tkComma)) break;
        NextToken();
      }
    } else if (AtWord("DELETE")) {
      NextToken();
    } else {
      Error("Must be: INSERT / UPDATE / DELETE");
      // Leaves the loop rather than the method, so the context is still closed below.
      break;
    }
  }
  PopContext();
}

}  // namespace updater::engine
