#include "updater/engine/ib_ex_parser.h"

#include <algorithm>

#include "platform/core/ascii_text.h"
#include "updater/comparer/ctr_data.h"
#include "updater/comparer/db_structure.h"
#include "updater/comparer/dmn_data.h"
#include "updater/comparer/fld_data.h"
#include "updater/comparer/idx_data.h"
#include "updater/comparer/prc_data.h"
#include "updater/comparer/rol_data.h"
#include "updater/comparer/tbl_data.h"
#include "updater/comparer/trg_data.h"
#include "updater/comparer/viw_data.h"

namespace updater::engine {

using namespace comparer;

namespace {

constexpr int kMaxDepth = 200;  // nesting beyond this is reported, not followed

bool IsAny(const std::string& word, std::initializer_list<std::string_view> words) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

}  // namespace

// Bounds the recursion of the expression and statement grammar, so a
// thousand nested brackets cannot exhaust the stack.
class TIbExParser::DepthGuard {
 public:
  explicit DepthGuard(TIbExParser& parser) : parser_(parser) {
    if (++parser_.depth_ > kMaxDepth && !parser_.tooDeep_) {
      parser_.tooDeep_ = true;
      parser_.Error("Expression nested too deeply.");
    }
  }
  ~DepthGuard() { --parser_.depth_; }
  bool TooDeep() const { return parser_.depth_ > kMaxDepth; }

 private:
  TIbExParser& parser_;
};

TIbExParser::TIbExParser(TCustomObjs* objs) : objs_(objs) {
  if (objs_ != nullptr) IBServerOptions() = objs_->IBServerOptions();
}

TIbExParser::~TIbExParser() = default;

// --- errors ---------------------------------------------------------------

std::string TIbExParser::ErrorPrefix() const {
  if (current_ == nullptr) return {};
  const std::string& name = current_->GetName();
  switch (current_->GetObjType()) {
    case dboProcedure: return "Procedure " + name + ": ";
    case dboTrigger: return "Trigger " + name + ": ";
    case dboView: return "View " + name + ": ";
    case dboIndex: return "Index " + name + ": ";
    default: break;
  }
  if (current_->SubKind() == 3 && IsConstraintObject(current_))
    return "Check-constraint " + (name.empty() ? current_->SystemName : name) + ": ";
  if (auto* column = dynamic_cast<TFldData*>(current_); column != nullptr && column->IsComputed())
    return "Field " + column->TableName + "/" + name + ": ";
  return name + ": ";
}

void TIbExParser::Error(const std::string& text) {
  if (current_ == nullptr) {
    TCustomParser::Error(text);
    return;
  }
  ++objectErrors_;
  const std::string message = ErrorPrefix() + text;
  if (!Messages().HasErrors()) DoErrorMessage(message + GetPositionText());
  if (!ScriptName.empty())
    Messages().AddParseMessage(message, ScriptName, Column() - 1, Line(), 2);
  else
    Messages().AddObjMessage(message, current_, Column() - 1, Line(), 2);
}

// --- token helpers ----------------------------------------------------------

bool TIbExParser::IsName() const { return token_ == tkIdent || token_ >= 30; }

std::string TIbExParser::Name() const { return token_ == tkIdent ? TokenText() : TokenWord(); }

bool TIbExParser::IsClauseWord() const {
  return IsAny(TokenWord(), {"FROM", "INTO", "WHERE", "GROUP", "HAVING", "PLAN", "UNION", "ORDER", "ROWS", "FOR",
                             "WITH", "JOIN", "LEFT", "RIGHT", "INNER", "FULL", "CROSS", "NATURAL", "OUTER", "ON",
                             "DO", "OFFSET", "FETCH", "AS", "NULLS", "ASC", "ASCENDING", "DESC", "DESCENDING",
                             "RETURNING", "MATCHING", "VALUES", "SET", "USING", "WHEN", "THEN", "ELSE", "END",
                             "COLLATE", "AND", "OR", "NOT", "IS", "IN", "LIKE", "BETWEEN", "CONTAINING",
                             "STARTING", "SIMILAR", "ESCAPE", "TO", "BY"});
}

void TIbExParser::SkipBalanced() {
  int depth = 0;
  do {
    if (token_ == tkLParen) ++depth;
    if (token_ == tkRParen) --depth;
    NextToken();
  } while (depth > 0 && token_ != tkEOF);
}

void TIbExParser::SkipStatement() {
  int depth = 0;
  while (token_ != tkEOF) {
    const std::string word = TokenWord();
    if (word == "BEGIN" || word == "CASE") ++depth;
    if (word == "END") {
      if (depth == 0) return;  // the enclosing block's END
      --depth;
    }
    if (token_ == tkSemicolon && depth == 0) {
      NextToken();
      return;
    }
    NextToken();
  }
}

// --- object entry -------------------------------------------------------------

void TIbExParser::ParseObjectSource(TDbObj* obj) {
  if (obj == nullptr) {
    Error("Expression / body parsing not implemented.");
    return;
  }
  std::string text;
  bool supported = true;
  auto* domain = dynamic_cast<TDmnData*>(obj);
  if (domain != nullptr) {
    text = domain->Column().CheckSource;
  } else if (dynamic_cast<TPrcData*>(obj) || dynamic_cast<TTrgData*>(obj) || dynamic_cast<TViwData*>(obj) ||
             dynamic_cast<TIdxData*>(obj) || dynamic_cast<TFldData*>(obj)) {
    text = obj->Source;
  } else if (auto* constraint = dynamic_cast<TCtrData*>(obj); constraint && constraint->ConstraintType() == 3) {
    text = obj->Source;
  } else {
    supported = false;
  }
  objectErrors_ = 0;
  recoveredErrors_ = 0;
  if (!supported) {
    Error("Body parsing for DB-Obj: (" + obj->ClassName() + ") not implemented.");
    return;
  }
  auto parse = [this, obj](std::string source) {
    if (platform::TrimSpace(source).empty()) return;
    SetTerminator("^");
    SetSource(std::move(source));
    NextToken();
    ParseBody(obj);
  };
  parse(text);
  if (domain != nullptr) parse(domain->Column().GetDefaultValue());
}

void TIbExParser::ParseBody(TDbObj* obj) {
  localNames_.clear();
  contexts_.clear();
  current_ = obj;
  depth_ = 0;
  firstPasses_ = 0;
  tooDeep_ = false;
  if (auto* trigger = dynamic_cast<TTrgData*>(obj)) {
    (void)trigger;
    if (AtWord("AS")) NextToken();
    Declarations();
    Block();
  } else if (dynamic_cast<TPrcData*>(obj) != nullptr) {
    Declarations();
    Block();
  } else if (dynamic_cast<TViwData*>(obj) != nullptr) {
    SelectOrWith();
  } else if (dynamic_cast<TDmnData*>(obj) != nullptr) {
    Expression();
  } else if (dynamic_cast<TFldData*>(obj) != nullptr || dynamic_cast<TIdxData*>(obj) != nullptr ||
             dynamic_cast<TCtrData*>(obj) != nullptr) {
    std::string table;
    if (auto* column = dynamic_cast<TFldData*>(obj)) table = column->TableName;
    if (auto* index = dynamic_cast<TIdxData*>(obj)) table = index->TableName;
    if (auto* constraint = dynamic_cast<TCtrData*>(obj)) table = constraint->TableName;
    PushContext(true);
    contexts_.back()->tables.push_back(table);
    contexts_.back()->aliases.emplace_back();
    Expression();
    PopContext();
  }
  if (token_ != tkEOF && objectErrors_ == 0 && !dynamic_cast<TDmnData*>(obj))
    Error("Unexpected text after the end: " + (IsName() ? Name() : GetTokenName(token_)));
  current_ = nullptr;
  localNames_.clear();
  contexts_.clear();
}

// --- body grammar ---------------------------------------------------------------

void TIbExParser::Declarations() {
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

void TIbExParser::Block() {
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
  if (AtWord("END")) {
    NextToken();
  } else {
    MustBeWord("END");
  }
}

void TIbExParser::Statement() {
  DepthGuard guard(*this);
  if (guard.TooDeep()) {
    SkipStatement();
    return;
  }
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
      if (!At(tkSemicolon)) Expression();
    } else {
      Error("Unknown ALTER-statement");
    }
  } else if (word == "WHEN") {
    NextToken();
    if (AtWord("ANY")) {
      NextToken();
    } else {
      while (token_ != tkEOF) {
        if (AtWord("EXCEPTION")) {
          NextToken();
          if (IsName()) {
            LinkDepend(current_, Name(), {dboException});
            NextToken();
          }
        } else if (AtWord("GDSCODE") || AtWord("SQLCODE") || AtWord("SQLSTATE")) {
          NextToken();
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
  } else if (IsName() && !IsAny(word, {"END", "ELSE", "THEN", "DO"})) {
    const bool rowRef = (word == "NEW" || word == "OLD");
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
    if (TokenStart() == start && token_ != tkEOF && !AtWord("END")) NextToken();
  }
  // Resynchronise once, at the innermost statement that saw the error.
  if (objectErrors_ > std::max(errorsBefore, recoveredErrors_)) {
    recoveredErrors_ = objectErrors_;
    if (!At(tkSemicolon) && !AtWord("END")) SkipStatement();
  }
  if (At(tkSemicolon)) NextToken();
  if (TokenStart() == start && token_ != tkEOF && !AtWord("END")) NextToken();  // always move on
}

void TIbExParser::Assignment(const std::string& name, bool rowRef) {
  if (At(tkDot)) {
    NextToken();
    const std::string column = IsName() ? Name() : std::string();
    if (column.empty()) Expect(tkIdent);
    if (rowRef) {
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
    LinkColumn(current_, "", name);
  }
  if (At(tkEqual)) {
    NextToken();
    Expression();
  } else {
    Error("Invalid statement (? assignment)");
  }
}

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
      while (IsAny(TokenWord(), {"AUTONOMOUS", "COMMON", "CALLER", "TRANSACTION", "PRIVILEGES"})) NextToken();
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
      if (AtWord("DATA")) NextToken();
      if (AtWord("SOURCE")) NextToken();
      ValueExpr();
    } else {
      break;
    }
  }
}

// --- data-manipulation grammar ----------------------------------------------------

void TIbExParser::SelectOrWith() {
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
  PushContext(false);
  const ScannerState saved = SaveState();
  const int errorsBefore = objectErrors_;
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
    RestoreState(saved);
    SelectList(false);
    if (AtWord("FROM")) {
      NextToken();
      TableRefs();
    }
  }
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
    while (IsAny(TokenWord(), {"FIRST", "NEXT"})) NextToken();
    if (!AtWord("ROW") && !AtWord("ROWS")) ValueExpr();
    while (IsAny(TokenWord(), {"ROW", "ROWS", "ONLY"})) NextToken();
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

void TIbExParser::TableRef() {
  DepthGuard guard(*this);
  if (guard.TooDeep()) {
    NextToken();
    return;
  }
  TablePrimary();
  while (IsAny(TokenWord(), {"FULL", "INNER", "JOIN", "LEFT", "RIGHT", "CROSS", "NATURAL", "OUTER"})) {
    while (IsAny(TokenWord(), {"FULL", "INNER", "LEFT", "RIGHT", "CROSS", "NATURAL", "OUTER"})) NextToken();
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
    if (token_ != tkEOF) NextToken();
    return;
  }
  const std::string name = Name();
  SelectContext* context = contexts_.empty() ? nullptr : contexts_.back().get();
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
    context->tables.push_back(name);
    context->aliases.push_back(alias);
  }
}

void TIbExParser::Plan() {
  NextToken();  // PLAN
  PlanExpr();
}

void TIbExParser::PlanExpr() {
  DepthGuard guard(*this);
  if (guard.TooDeep()) return;
  if (AtWord("JOIN") || AtWord("SORT") || AtWord("MERGE") || AtWord("HASH")) NextToken();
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
          LinkDepend(current_, Name(), {dboIndex});
          NextToken();
        }
      }
      if (AtWord("NATURAL")) NextToken();
      if (AtWord("INDEX")) {
        NextToken();
        Accept(tkLParen);
        while (IsName()) {
          LinkDepend(current_, Name(), {dboIndex});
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

void TIbExParser::InsertBody() {
  if (AtWord("INTO")) NextToken(); else MustBeWord("INTO");
  PushContext(true);
  TargetTable();
  if (At(tkLParen)) {
    NextToken();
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
    return;
  }
  PushContext(true);
  TargetTable();
  if (AtWord("SET")) NextToken(); else MustBeWord("SET");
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
  PushContext(true);
  contexts_.back()->tables.push_back(target);
  contexts_.back()->aliases.push_back(targetAlias);
  if (AtWord("USING")) {
    NextToken();
    if (At(tkLParen)) {
      NextToken();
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
      break;
    }
  }
  PopContext();
}

// --- expressions ----------------------------------------------------------------

void TIbExParser::Expression() {
  DepthGuard guard(*this);
  if (guard.TooDeep()) {
    SkipStatement();
    return;
  }
  if (AtWord("NOT")) NextToken();
  Comparison();
  while (AtWord("AND") || AtWord("OR")) {
    NextToken();
    if (AtWord("NOT")) NextToken();
    Comparison();
  }
}

void TIbExParser::Comparison() {
  Predicate();
  for (;;) {
    if (At(tkEqual) || At(tkLess) || At(tkGreater) || At(tkLessEqual) || At(tkGreaterEqual) || At(tkNotEqual) ||
        At(tkDoubleEqual)) {
      NextToken();
      Predicate();
    } else if (IsAny(TokenWord(), {"BETWEEN", "CONTAINING", "IN", "IS", "LIKE", "SIMILAR", "STARTING", "STARTS"})) {
      PredicateTail();
    } else if (AtWord("NOT")) {
      NextToken();
      if (IsAny(TokenWord(), {"BETWEEN", "CONTAINING", "IN", "IS", "LIKE", "SIMILAR", "STARTING", "STARTS"}))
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
    Expression();
  } else if (IsAny(word, {"ALL", "ANY", "EXISTS", "SINGULAR", "SOME"})) {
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
  DepthGuard guard(*this);
  if (guard.TooDeep()) {
    if (token_ != tkEOF) NextToken();
    return;
  }
  const std::string word = TokenWord();
  if (At(tkColon)) {  // a parameter or variable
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
    LinkColumn(current_, "", "*");
    NextToken();
  } else if (word == "VALUE" && dynamic_cast<TDmnData*>(current_) != nullptr) {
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
  } else if (IsAny(word, {"AVG", "COUNT", "MAX", "MIN", "SUM", "LIST"}) && !At(tkIdent)) {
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
    if (IsName()) NextToken();  // the part
    MustBeWord("FROM");
    NextToken();
    ValueExpr();
    Accept(tkRParen);
  } else if (word == "NEXT" && NextValueFor()) {
  } else if (IsAny(word, {"CURRENT_TIME", "CURRENT_TIMESTAMP", "LOCALTIME", "LOCALTIMESTAMP"})) {
    NextToken();
    if (At(tkLParen)) SkipBalanced();
  } else if (IsAny(word, {"NULL", "USER", "CURRENT_DATE", "GDSCODE", "SQLCODE", "SQLSTATE", "RDB$DB_KEY",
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
  if (name.size() > 1 && name[0] == '_') {  // a character-set introducer
    NextToken();
    Operand();
    return;
  }
  NextToken();
  if (At(tkLParen)) {  // a function call
    if (TDbObj* udf = objs_ != nullptr ? FindUDF(objs_, name) : nullptr) {
      AddDepend(current_, udf, "");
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
      if (column != "RDB$DB_KEY") LinkColumn(current_, name, column);
    } else {
      Expect(tkIdent);
    }
  } else {
    LinkColumn(current_, "", name);
  }
  if (At(tkLBracket)) {
    NextToken();
    ExprList();
    Accept(tkRBracket);
  }
}

void TIbExParser::CallArguments(bool valueArguments) {
  NextToken();  // "("
  while (token_ != tkEOF && !At(tkRParen)) {
    const int start = TokenStart();
    if (At(tkComma) || IsAny(TokenWord(), {"FROM", "FOR", "TO", "PLACING", "LEADING", "TRAILING", "BOTH", "IN",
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
  static const std::initializer_list<std::string_view> kTypeWords = {
      "SMALLINT", "INTEGER", "INT", "BIGINT", "FLOAT", "REAL", "DOUBLE", "NUMERIC", "DECIMAL", "DEC", "CHAR",
      "CHARACTER", "VARCHAR", "NCHAR", "NATIONAL", "DATE", "TIME", "TIMESTAMP", "BLOB", "CSTRING", "BOOLEAN",
      "INT128", "DECFLOAT", "BINARY", "VARBINARY"};
  const std::string word = TokenWord();
  if (!IsAny(word, kTypeWords)) {
    LinkDepend(current_, Name(), {dboDomain});  // a domain as the type
    NextToken();
  } else {
    NextToken();
    while (token_ != tkEOF) {
      if (At(tkLParen)) {
        SkipBalanced();
      } else if (IsAny(TokenWord(), {"VARYING", "PRECISION", "CHARACTER", "CHAR"})) {
        NextToken();
      } else if (IsAny(TokenWord(), {"SUB_TYPE", "SIZE", "SET"})) {
        NextToken();
        if (At(tkMinus)) NextToken();
        NextToken();
      } else if (AtWord("SEGMENT")) {
        NextToken();
      } else if (AtWord("WITH") || AtWord("WITHOUT")) {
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

// --- linking ------------------------------------------------------------------------

void TIbExParser::PushContext(bool active) {
  auto context = std::make_unique<SelectContext>();
  context->active = active;
  contexts_.push_back(std::move(context));
}

void TIbExParser::PopContext() {
  if (!contexts_.empty()) contexts_.pop_back();
}

std::string TIbExParser::ResolveQualifier(const std::string& qualifier) const {
  for (auto it = contexts_.rbegin(); it != contexts_.rend(); ++it) {
    const SelectContext& c = **it;
    for (size_t i = 0; i < c.aliases.size(); ++i)
      if (!c.aliases[i].empty() && c.aliases[i] == qualifier) return c.tables[i];
    for (size_t i = 0; i < c.tables.size(); ++i)
      if (c.tables[i] == qualifier) return c.tables[i];
  }
  return {};
}

TDbObj* TIbExParser::FindSource(const std::string& name) const {
  if (objs_ == nullptr || name.empty()) return nullptr;
  if (TDbObj* t = FindTable(objs_, name)) return t;
  if (TDbObj* v = FindView(objs_, name)) return v;
  return FindProcedure(objs_, name);
}

void TIbExParser::AddDepend(TDbObj* obj, TDbObj* used, const std::string& column) {
  if (obj == nullptr || used == nullptr || objs_ == nullptr) return;
  TDbObj::AddDependency(objs_, obj, used, column, Column() - 1, Line());
  if (obj->GetObjType() == dboView && used->GetObjType() == dboTable && !column.empty()) {
    if (auto* table = dynamic_cast<TTblData*>(used))
      for (const auto& field : table->Fields())
        if (!field->DomainName.empty())
          if (TDbObj* domain = FindDomain(objs_, field->DomainName)) TDbObj::AddDependency(objs_, obj, domain);
  }
}

void TIbExParser::LinkDepend(TDbObj* obj, const std::string& name, std::set<TDbObject> kinds) {
  if (objs_ == nullptr || obj == nullptr || name.empty()) return;
  if (platform::StartsWithIgnoreCase(name, "RDB$")) return;
  if (kinds.contains(obj->GetObjType()) && obj->GetName() == name) kinds.erase(obj->GetObjType());
  TDbObj* found = nullptr;
  struct Finder {
    TDbObject kind;
    TDbObj* (*find)(TCustomObjs*, std::string_view);
  };
  static const Finder kOrder[] = {{dboTable, FindTable},         {dboView, FindView},
                                  {dboProcedure, FindProcedure}, {dboTrigger, FindTrigger},
                                  {dboGenerator, FindGenerator}, {dboIndex, FindIndex},
                                  {dboException, FindException}, {dboDomain, FindDomain},
                                  {dboFunction, FindUDF}};
  for (const auto& f : kOrder) {
    if (found != nullptr) break;
    if (kinds.contains(f.kind)) found = f.find(objs_, name);
  }
  if (found != nullptr) AddDepend(obj, found, "");
}

void TIbExParser::LinkColumn(TDbObj* obj, const std::string& qualifier, const std::string& column) {
  if (objs_ == nullptr) return;
  SelectContext* inner = contexts_.empty() ? nullptr : contexts_.back().get();
  if (inner == nullptr || (inner->active && inner->tables.empty())) {
    if (qualifier.empty() && !localNames_.contains(column)) LinkDepend(obj, column, {dboGenerator});
    return;
  }
  if (!inner->active || column.empty()) return;
  if (column == "*") {
    if (!qualifier.empty()) {
      AddDepend(obj, FindSource(ResolveQualifier(qualifier)), "");
    } else {
      for (const auto& table : inner->tables) AddDepend(obj, FindSource(table), "");
    }
    return;
  }
  if (!qualifier.empty()) {
    AddDepend(obj, FindSource(ResolveQualifier(qualifier)), column);
    return;
  }
  for (auto it = contexts_.rbegin(); it != contexts_.rend(); ++it) {
    for (const auto& name : (*it)->tables) {
      TDbObj* source = FindSource(name);
      if (source == nullptr) continue;
      bool has = false;
      if (auto* table = dynamic_cast<TTblData*>(source)) has = table->FindField(column) != nullptr;
      else if (auto* procedure = dynamic_cast<TPrcData*>(source)) {
        for (const auto& p : procedure->InputParams()) has = has || p->GetName() == column;
        for (const auto& p : procedure->OutputParams()) has = has || p->GetName() == column;
      } else {
        has = source->FindColumnObj(column) != nullptr;
      }
      if (has) {
        AddDepend(obj, source, column);
        return;
      }
    }
  }
}

void TIbExParser::LinkDependencies() {
  if (objs_ == nullptr) return;
  TCustomObjs& objs = *objs_;
  // Grant categories from what the grantee names.
  for (const auto& entry : objs.Grants) {
    auto* grant = dynamic_cast<TGntData*>(entry.obj);
    if (grant == nullptr || grant->GrantCategory != coGrant) continue;
    if (FindRole(&objs, grant->Grantee) != nullptr)
      grant->GrantCategory = coRoleGrant;
    else if (FindTable(&objs, grant->Grantee) || FindView(&objs, grant->Grantee) ||
             FindProcedure(&objs, grant->Grantee) || FindTrigger(&objs, grant->Grantee))
      grant->GrantCategory = coObjGrant;
    else
      grant->GrantCategory = coUserGrant;
  }
  // Indices that only repeat a key constraint's index leave the list.
  auto joined = [](const std::vector<std::string>& names) {
    std::string text;
    for (const auto& n : names) text += (text.empty() ? "" : ",") + n;
    return text;
  };
  for (int i = objs.Indices.Count() - 1; i >= 0; --i) {
    auto* index = dynamic_cast<TIdxData*>(objs.Indices[i]);
    if (index == nullptr) continue;
    std::vector<std::string> fields;
    for (const auto& f : index->Fields()) fields.push_back(f->GetName());
    for (const auto& entry : objs.Constraints) {
      auto* constraint = dynamic_cast<TCtrData*>(entry.obj);
      if (constraint == nullptr || constraint->ConstraintType() > 2) continue;
      const std::string& name = constraint->GetName().empty() ? constraint->SystemName : constraint->GetName();
      if (name == index->GetName() && constraint->TableName == index->TableName &&
          joined(constraint->Fields) == joined(fields)) {
        DoLogLine("Remove index: " + index->GetCreateSQL() + kCrLf + "for constraint: " + constraint->GetCreateSQL());
        objs.Indices.RemoveAt(i);
        break;
      }
    }
  }
  objs.RekeyGrants();
  for (const auto& entry : objs.Indices) {
    auto* index = dynamic_cast<TIdxData*>(entry.obj);
    if (index == nullptr) continue;
    if (TDbObj* table = FindTable(&objs, index->TableName)) {
      AddDepend(index, table, "");
      for (const auto& f : index->Fields()) AddDepend(index, table, f->GetName());
    }
  }
  for (const auto& entry : objs.Constraints) {
    auto* constraint = dynamic_cast<TCtrData*>(entry.obj);
    if (constraint == nullptr) continue;
    if (TDbObj* table = FindTable(&objs, constraint->TableName)) {
      AddDepend(constraint, table, "");
      for (const auto& f : constraint->Fields) AddDepend(constraint, table, f);
    }
    if (constraint->ConstraintType() == 2 || constraint->ConstraintType() == 7) {
      if (TDbObj* table = FindTable(&objs, constraint->RefTableName)) {
        AddDepend(constraint, table, "");
        for (const auto& f : constraint->RefFields) AddDepend(constraint, table, f);
      }
      for (const auto& other : objs.Constraints) {
        auto* key = dynamic_cast<TCtrData*>(other.obj);
        if (key == nullptr || key->ConstraintType() > 1) continue;
        if (key->TableName == constraint->RefTableName && joined(key->Fields) == joined(constraint->RefFields))
          AddDepend(constraint, key, "");
      }
    }
  }
  for (const auto& entry : objs.Grants) {
    auto* grant = dynamic_cast<TGntData*>(entry.obj);
    if (grant == nullptr) continue;
    auto find = [&](TDbObject kind, const std::string& name) -> TDbObj* {
      switch (kind) {
        case dboTable: return FindTable(&objs, name);
        case dboView: return FindView(&objs, name);
        case dboProcedure: return FindProcedure(&objs, name);
        case dboTrigger: return FindTrigger(&objs, name);
        case dboRole: return FindRole(&objs, name);
        case dboUser: return FindUser(&objs, name);
        default: return nullptr;
      }
    };
    AddDepend(grant, find(grant->ObjectKind, grant->ObjectName), "");
    if (grant->GranteeKind != dboTable) AddDepend(grant, find(grant->GranteeKind, grant->Grantee), "");
  }
  // Domain-typed columns use their domain, and so do the views over them.
  for (const auto& entry : objs.Domains) {
    TDbObj* domain = entry.obj;
    for (const auto& t : objs.Tables) {
      auto* table = dynamic_cast<TTblData*>(t.obj);
      if (table == nullptr) continue;
      for (const auto& column : table->Fields()) {
        if (column->DataType != kDtDomain || column->DomainName != domain->GetName()) continue;
        TDbObj::AddDependency(&objs, column.get(), domain);
        for (const auto& v : objs.Views)
          for (const auto& use : v.obj->Uses())
            if (use->RefObj == column.get() || (use->RefObj == table && use->FieldName == column->GetName()))
              TDbObj::AddDependency(&objs, v.obj, domain);
      }
    }
  }
}

}  // namespace updater::engine
