/*
 * Drives the parsing of one database object's stored source and reports errors under that object's
 * name. ParseObjectSource picks the text for the object's kind, loads it into the scanner and
 * reads the first token; ParseBody then resets the state and starts the matching grammar rule.
 * While it runs, current_ names the object that errors and recorded dependencies belong to, and it
 * is cleared at the end. The remaining helpers classify the current token or skip over text that
 * is not analysed.
 */
#include "updater/engine/ib_ex_parser.h"

#include "platform/core/ascii_text.h"
#include "updater/comparer/ctr_data.h"
#include "updater/comparer/dmn_data.h"
#include "updater/comparer/fld_data.h"
#include "updater/comparer/idx_data.h"
#include "updater/comparer/prc_data.h"
#include "updater/comparer/trg_data.h"
#include "updater/comparer/viw_data.h"
#include "updater/engine/ib_ex_parser_internal.h"

namespace updater::engine {

using namespace comparer;

TIbExParser::TIbExParser(TCustomObjs* objs) : objs_(objs) {
  // The version-dependent rules, such as the parts allowed in EXTRACT, follow these options.
  // Without a collection they stay as they are, and linking records nothing.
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
  // An unnamed check constraint is reported under its system name, so that the message still
  // identifies it.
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
  // ParseBody reads this count to avoid reporting leftover text after an earlier error.
  ++objectErrors_;
  const std::string message = ErrorPrefix() + text;
  // Only the first error is announced at once; later ones are just collected. The test must come
  // before the message is added below, or it would always find one.
  if (!Messages().HasErrors()) DoErrorMessage(message + GetPositionText());
  if (!ScriptName.empty())
    Messages().AddParseMessage(message, ScriptName, Column() - 1, Line(), 2);
  else
    Messages().AddObjMessage(message, current_, Column() - 1, Line(), 2);
}

// --- token helpers ----------------------------------------------------------

bool TIbExParser::IsName() const { return token_ == tkIdent || token_ >= 30; }

// Meant to be called after IsName. An identifier gives its text, while a keyword used as a name
// gives its word.
std::string TIbExParser::Name() const { return token_ == tkIdent ? TokenText() : TokenWord(); }

bool TIbExParser::IsClauseWord() const {
  return IsAnyWord(TokenWord(), {"FROM", "INTO", "WHERE", "GROUP", "HAVING", "PLAN", "UNION", "ORDER", "ROWS", "FOR",
                             "WITH", "JOIN", "LEFT", "RIGHT", "INNER", "FULL", "CROSS", "NATURAL", "OUTER", "ON",
                             "DO", "OFFSET", "FETCH", "AS", "NULLS", "ASC", "ASCENDING", "DESC", "DESCENDING",
                             "RETURNING", "MATCHING", "VALUES", "SET", "USING", "WHEN", "THEN", "ELSE", "END",
                             "COLLATE", "AND", "OR", "NOT", "IS", "IN", "LIKE", "BETWEEN", "CONTAINING",
                             "STARTING", "SIMILAR", "ESCAPE", "TO", "BY"});
}

void TIbExParser::SkipBalanced() {
  int depth = 0;
  // Starts on the opening parenthesis and stops after its partner: for (10,(2)) the depth goes 1,
  // 2, 1, 0. On a token that is no parenthesis the body runs once and skips just that token.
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
    // BEGIN and CASE both close with END, so both are counted. In CASE WHEN A THEN 1 END; the END
    // brings the depth from 1 back to 0, and the semicolon then ends the skip.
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
    // A domain has two expressions, its check and its default. The default is parsed separately at
    // the end of this method.
    text = domain->TypeField().CheckSource;
  } else if (dynamic_cast<TPrcData*>(obj) || dynamic_cast<TTrgData*>(obj) || dynamic_cast<TViwData*>(obj) ||
             dynamic_cast<TIdxData*>(obj) || dynamic_cast<TFldData*>(obj)) {
    text = obj->Source;
  } else if (auto* constraint = dynamic_cast<TCtrData*>(obj); constraint && constraint->ConstraintType() == 3) {
    text = obj->Source;
  } else {
    supported = false;
  }
  // Reset once per object and not in ParseBody, so errors in a domain's check and its default add
  // up.
  objectErrors_ = 0;
  recoveredErrors_ = 0;
  if (!supported) {
    Error("Body parsing for DB-Obj: (" + obj->ClassName() + ") not implemented.");
    return;
  }
  auto parse = [this, obj](std::string source) {
    // An object without source text is not an error; there is simply nothing to parse.
    if (platform::TrimSpace(source).empty()) return;
    // Semicolons end statements inside a body, so the text as a whole gets another terminator.
    SetTerminator("^");
    SetSource(std::move(source));
    NextToken();
    ParseBody(obj);
  };
  parse(text);
  if (domain != nullptr) parse(domain->TypeField().GetDefaultValue());
}

void TIbExParser::ParseBody(TDbObj* obj) {
  // Names and contexts of a previous object must not take part in resolving this one's.
  localNames_.clear();
  contexts_.clear();
  current_ = obj;
  depth_ = 0;
  firstPasses_ = 0;
  tooDeep_ = false;
  if (auto* trigger = dynamic_cast<TTrgData*>(obj)) {
    (void)trigger;
    // A trigger's source may still begin with AS, while a procedure's is expected to start at its
    // declarations.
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
    // These expressions have no FROM clause. Their own table is pushed as the only source, so that
    // bare names resolve to its columns.
    PushContext(true);
    contexts_.back()->tables.push_back(table);
    // The empty alias keeps both lists the same length, as ResolveQualifier uses one index for the
    // two.
    contexts_.back()->aliases.emplace_back();
    Expression();
    PopContext();
  }
  // Leftover text is reported only if parsing went well so far, since after an error it is usually
  // just a consequence.
  if (token_ != tkEOF && objectErrors_ == 0 && !dynamic_cast<TDmnData*>(obj))
    Error("Unexpected text after the end: " + (IsName() ? Name() : GetTokenName(token_)));
  current_ = nullptr;
  localNames_.clear();
  contexts_.clear();
}

}  // namespace updater::engine
