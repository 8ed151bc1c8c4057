// The routine texts of Sybase ASA, MySQL, Oracle, MS SQL, Sybase ASE and
// PostgreSQL: parameters, result, external clauses and the body as each
// server writes them; and the Oracle object type's member routines.
#include "platform/core/ascii_text.h"
#include "updater/comparer/custom_sql_exec.h"
#include "updater/comparer/prc_data.h"
#include "updater/comparer/server_family.h"
#include "updater/comparer/source_text.h"

namespace updater::comparer {

namespace {

// A first output with this DataType makes the routine count as returning rows, and gives its
// emptied form a bare Return.
constexpr int kTableTypeCode = 81;

// Each word brings its own trailing space, so callers join it straight to the name. A mode outside
// 1 to 4, such as 0, gives an empty text and no mode word.
std::string ModeWord(uint8_t mode) {
  switch (mode) {
    case 1: return "IN ";
    case 2: return "OUT ";
    case 3: return "INOUT ";
    case 4: return "VARIADIC ";
    default: return {};
  }
}

std::string AsaModeWord(uint8_t mode) {
  switch (mode) {
    case 2: return "Out ";
    case 3: return "InOut ";
    default: return "In ";
  }
}

// Indexed by the bit number in Characteristics[0], so the order is fixed; the null entry holds the
// place of bit 3. A value of 18 (2 + 16) picks entries 1 and 4: DETERMINISTIC and NO SQL.
const char* const kMySQLCharacteristics[] = {"     LANGUAGE SQL",    "     DETERMINISTIC",     "     NOT DETERMINISTIC",
                                              nullptr,                 "     NO SQL",            "     READS SQL DATA",
                                              "     MODIFIES SQL DATA", "     SQL SECURITY DEFINER"};

}  // namespace

bool TPrcData::ReturnsTableRows() const {
  return ReturnsTable || (!output_.empty() && output_.front()->DataType == kTableTypeCode);
}

// PostgreSQL tells overloaded functions apart by their argument types, so its DROP needs this
// list. Inputs of INTEGER and TEXT give "integer, text"; output_ is not read.
std::string TPrcData::ServerParamTypes() const {
  std::vector<std::string> types;
  for (const auto& p : input_) types.push_back(platform::ToLower(p->GetTypeSQL()));
  return JoinTexts(types, ", ");
}

std::string TPrcData::ServerText(bool alter, const std::string& body) const {
  const std::string kind = IsFunction ? "FUNCTION " : "PROCEDURE ";
  if (GetDatabaseType() == dbSybaseASA) return AsaHead(alter) + AsaResult() + body;
  // CREATE OR REPLACE serves both cases, so alter is not read. No parameters or RETURN type are
  // added here: the body has to begin with them, which is why ServerEmptyBody puts OracleSignature
  // first.
  if (GetDatabaseType() == dbOracle)
    return "CREATE OR REPLACE " + kind + QuoteName(GetName()) + kCrLf + body;
  if (GetDatabaseType() == dbMySQL) {
    // A function's parameters are inputs only and carry no mode word.
    std::vector<std::string> params;
    auto add = [&params, this](const TFldData& p) {
      params.push_back((IsFunction ? "" : ModeWord(p.ParamMode)) + QuoteName(p.GetName()) + " " + p.GetTypeSQL());
    };
    for (const auto& p : input_) add(*p);
    // A function's output is its result and goes into the RETURNS clause below, not between the
    // brackets.
    if (!IsFunction)
      for (const auto& p : output_) add(*p);
    std::string text =
        std::string(alter ? "ALTER " : "CREATE ") + kind + GetQualifiedName() + "(" + JoinTexts(params, ", ") + ")";
    if (IsFunction && !output_.empty()) text += std::string(kCrLf) + "RETURNS " + output_.front()->GetTypeSQL();
    text += kCrLf;
    if (!Description.empty()) text += "     COMMENT " + QuotedSQLStr(Description, dbMySQL) + kCrLf;
    for (size_t bit = 0; bit < std::size(kMySQLCharacteristics); ++bit)
      if (kMySQLCharacteristics[bit] != nullptr && (Characteristics[0] & (1u << bit)) != 0)
        text += std::string(kMySQLCharacteristics[bit]) + kCrLf;
    if ((Characteristics[1] & 1u) != 0) text += std::string("     SQL SECURITY INVOKER") + kCrLf;
    return text + body;
  }
  if (GetDatabaseType() == dbPostgreSQL) {
    // This reaches beyond the returned text: the executor is told the routine's owner. Without an
    // executor the step is passed over.
    if (alter)
      if (TCustomSQLExec* exec = GetSQLExec()) exec->SetCurrentOwner(Owner);
    std::vector<std::string> params;
    // Inputs come first, then outputs, in one bracketed list, for functions too; the RETURNS
    // clause is taken from ReturnType and not from output_.
    for (const auto* list : {&input_, &output_})
      for (const auto& p : *list) params.push_back(ModeWord(p->ParamMode) + QuoteName(p->GetName()) + " " + p->GetTypeSQL());
    std::string text = std::string(alter ? "CREATE OR REPLACE " : "CREATE ") + kind + GetQualifiedName() + "(" +
                       JoinTexts(params, ", ") + ")" + kCrLf;
    if (!ReturnType.empty()) text += std::string("RETURNS ") + (ReturnsSet ? "SETOF " : "") + ReturnType + kCrLf;
    text += "AS " + (ObjectFile.empty() ? "$$" + body + "$$" : QuotedStr(ObjectFile) + ", " + QuotedStr(LinkSymbol));
    // A body emptied for the script is PL/pgSQL whatever the routine's own
    // language (its real body brings that back).
    const bool emptied = ObjectFile.empty() && body == ServerEmptyBody();
    // The emptied state is recognised by comparing texts, not by the emptied_ flag, so the body
    // passed in must equal ServerEmptyBody character for character.
    if (emptied)
      text += std::string(kCrLf) + "LANGUAGE " + QuotedStr("plpgsql");
    else if (!Language.empty())
      text += std::string(kCrLf) + "LANGUAGE " + QuotedStr(Language);
    if (!Volatility.empty()) text += " " + Volatility;
    if (Strict) text += " STRICT";
    return text;
  }
  // MS SQL and Sybase ASE.
  std::string text = "CREATE " + kind + GetQualifiedName();
  if (Number != 0) text += ";" + std::to_string(Number);
  std::vector<std::string> params;
  // Each parameter as its column text: the name (a variable, @name), the
  // type, its default and, for MS SQL, OUTPUT.
  for (const auto& p : input_) params.push_back(p->GetCreateSQL());
  // A function gets its brackets even without parameters, while a procedure's list goes without
  // brackets and is left out when empty.
  if (IsFunction) {
    text += "(" + JoinTexts(params, ", ") + ")";
    if (ReturnsTable)
      text += " RETURNS TABLE";
    else if (!output_.empty())
      text += " RETURNS " + output_.front()->GetTypeSQL();
  } else {
    for (const auto& p : output_)
      params.push_back(p->GetCreateSQL() + (GetDatabaseType() == dbSybaseASE && p->ParamMode == 0 ? " OUTPUT" : ""));
    if (!params.empty()) text += " " + JoinTexts(params, ", ");
  }
  // The external clauses depend on Language: without it Strict, Deterministic and the rest are not
  // written, and with it WithOption is not.
  if (!Language.empty()) {
    if (ModifiesSqlData) text += "  modifies sql data";
    if (Strict) text += "  returns null on null input";
    if (DynamicResultSets != 0) text += "  dynamic result sets " + std::to_string(DynamicResultSets);
    if (Deterministic) text += "  deterministic";
    if (Exportable) text += "  exportable";
    text += "  language " + Language;
    if (!ParameterStyle.empty()) text += "  parameter style " + ParameterStyle;
    if (!ExternalName.empty()) text += "  external name " + QuotedStr(ExternalName);
  } else if (!WithOption.empty()) {
    text += " WITH " + WithOption + kCrLf;
  }
  // The empty body carries no AS, so it is added here; any other body is appended as it is and
  // must bring its own.
  if (body == GetEmptyBody())
    text += " AS " + std::string(platform::TrimSpace(body));
  else
    text += " " + body;
  // The text begins with CREATE, six characters, so "CREATE PROCEDURE" becomes "ALTER PROCEDURE"
  // with the space kept.
  if (alter) text.replace(0, 6, "ALTER");
  return text;
}

std::string TPrcData::AsaHead(bool alter) const {
  std::string text = std::string(alter ? "ALTER " : "CREATE ") + (IsFunction ? "FUNCTION " : "PROCEDURE ") +
                     GetQualifiedName();
  if (input_.empty()) return text;
  std::vector<std::string> params;
  for (const auto& p : input_) {
    std::string param = AsaModeWord(p->ParamMode) + QuoteName(p->GetName()) + " " + p->GetTypeSQL();
    if (const std::string value = p->GetDefaultValue(); !value.empty()) param += " = " + value;
    params.push_back(param);
  }
  return text + "(" + JoinTexts(params, std::string(",") + kCrLf) + ")" + kCrLf;
}

// A function names the type of its first output; a procedure's outputs become the columns of its
// result set, written without mode words.
std::string TPrcData::AsaResult() const {
  if (output_.empty()) return {};
  if (IsFunction) return "RETURNS " + output_.front()->GetTypeSQL() + kCrLf;
  std::vector<std::string> columns;
  for (const auto& p : output_) columns.push_back(QuoteName(p->GetName()) + " " + p->GetTypeSQL());
  return " Result(" + JoinTexts(columns, ", ") + ")" + kCrLf;
}

// The text depends on the object's present state (kind, outputs, Source), and ServerText compares
// bodies with it for PostgreSQL, so both must see the same state.
std::string TPrcData::ServerEmptyBody() const {
  switch (GetDatabaseType()) {
    case dbSybaseASA: return " begin Return end";
    case dbMySQL: return " BEGIN END";
    case dbMSSQL:
    case dbSybaseASE:
      if (ReturnsTable) return "Return (select 0 as Result)";
      if (!output_.empty() && output_.front()->DataType == kTableTypeCode) return "begin Return end";
      if (!output_.empty() && output_.front()->DataType == 76) return "begin Return Null end";
      return "begin Return 0 end";
    case dbOracle: {
      // PL/SQL: the signature the source states, then a body that does
      // nothing (a function answers NULL).
      const std::string signature = OracleSignature();
      // With a Source of "(a IN NUMBER) RETURN NUMBER IS BEGIN ..." a function gives "(a IN
      // NUMBER) RETURN NUMBER AS BEGIN RETURN NULL; END;".
      return (signature.empty() ? "" : signature + " ") + (IsFunction ? "AS BEGIN RETURN NULL; END;" : "AS BEGIN NULL; END;");
    }
    case dbPostgreSQL:
      // PL/pgSQL: a procedure does nothing; a function answers NULL, or
      // ends with a bare RETURN when it returns a set, void or its OUT
      // parameters.
      if (!IsFunction) return " BEGIN NULL; END";
      return ReturnsWithoutValue() ? " BEGIN RETURN; END" : " BEGIN RETURN NULL; END";
    // SUSPEND keeps a procedure with outputs selectable while it is empty.
    default: return IsFunction ? " BEGIN RETURN NULL; END" : output_.empty() ? " BEGIN EXIT; END" : " BEGIN SUSPEND; END";
  }
}

namespace {

// The characters an unquoted Oracle name may hold; OracleSignature uses them to find where a word
// starts and ends.
bool IsOracleWordChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$' || c == '#';
}

}  // namespace

std::string TPrcData::OracleSignature() const {
  // The source's first AS or IS outside brackets, quotes and comments opens
  // the body; what stands before it is the signature.
  int depth = 0;
  // Walks the source piece by piece, so quoted texts and comments are stepped over whole. Just the
  // first character of a kOther piece is tested, so brackets are counted rightly when such pieces
  // are one character long.
  for (size_t at = 0; at < Source.size();) {
    const SqlPiece piece = PieceAt(Source, at);
    if (piece.kind == SqlPiece::kOther) {
      const char c = Source[at];
      if (c == '(') ++depth;
      if (c == ')') --depth;
      const bool wordStart = at == 0 || !IsOracleWordChar(Source[at - 1]);
      // Both neighbours must be outside a word: the AS in CLASS follows an L, and the one in ASSET
      // is followed by an S, so neither opens the body. The length test keeps the two-character
      // substring inside the source.
      if (depth == 0 && wordStart && at + 2 <= Source.size() && (at + 2 == Source.size() || !IsOracleWordChar(Source[at + 2]))) {
        const std::string word = platform::ToUpper(std::string_view(Source).substr(at, 2));
        // A source that starts with AS or IS gives an empty signature here and does not go on to
        // the parameter objects below.
        if (word == "AS" || word == "IS") return std::string(platform::TrimSpace(std::string_view(Source).substr(0, at)));
      }
    }
    at = piece.end;
  }
  // No body yet: the parameter objects and the function's result.
  std::string text;
  std::vector<std::string> params;
  for (const auto* list : {&input_, &output_})
    for (const auto& p : *list) {
      // The function's output is written after the brackets as RETURN. With an input a of type
      // NUMBER and a NUMBER result the text has the form (a IN NUMBER) RETURN NUMBER.
      if (IsFunction && list == &output_) continue;
      const char* mode = p->ParamMode == 2 ? "OUT " : p->ParamMode == 3 ? "IN OUT " : "IN ";
      params.push_back(QuoteName(p->GetName()) + " " + mode + p->GetTypeSQL());
    }
  // Oracle does not accept empty brackets, so without parameters none are written.
  if (!params.empty()) text = "(" + JoinTexts(params, ", ") + ")";
  if (IsFunction && !output_.empty()) text += (text.empty() ? "" : " ") + std::string("RETURN ") + output_.front()->GetTypeSQL();
  return text;
}

// PL/pgSQL refuses RETURN with a value in these functions, so ServerEmptyBody must know them. Both
// lists are searched, as a parameter of mode 3 may stand among the inputs.
bool TPrcData::ReturnsWithoutValue() const {
  if (ReturnsSet || platform::ToLower(ReturnType) == "void") return true;
  for (const auto* list : {&input_, &output_})
    for (const auto& p : *list)
      if (p->ParamMode == 2 || p->ParamMode == 3) return true;
  return false;
}

// Sybase ASA is put together here because its empty body lacks the "as" that has to stand before
// it; the other servers go through ServerText with the empty body.
std::string TPrcData::ServerEmptyText(bool alter) const {
  // A function created empty answers an integer until its real body comes.
  if (GetDatabaseType() == dbSybaseASA)
    return AsaHead(alter) + (IsFunction ? "returns integer as" : AsaResult() + "as") + ServerEmptyBody();
  return ServerText(alter, ServerEmptyBody());
}

std::string TPrcData::ServerDropSQL() const {
  const std::string drop = IsFunction ? "DROP FUNCTION " : "DROP PROCEDURE ";
  switch (GetDatabaseType()) {
    case dbPostgreSQL: return drop + GetQualifiedName() + "(" + ServerParamTypes() + ")";
    // IF EXISTS lets the script go on when the routine is already gone.
    case dbMySQL: return drop + " IF EXISTS " + QuoteName(GetName());
    case dbOracle: return drop + OwnerPrefix(QuoteName(Owner)) + QuoteName(GetName());
    default: return drop + GetQualifiedName();
  }
}

// The parameters come from Signature word for word, and the parameter objects are not read; the
// result is the first output's own create text. No body or closing mark is added, since this is
// one entry within the type's text.
std::string TMemberPrcData::GetCreateSQL() const {
  std::string text = "   " + GetTypeModifiers(Directive) + "MEMBER " + (IsFunction ? "FUNCTION " : "PROCEDURE ") +
                     QuoteName(GetName()) + Signature;
  if (IsFunction && !OutputParams().empty()) text += " RETURN " + OutputParams().front()->GetCreateSQL();
  return text;
}

}  // namespace updater::comparer
