// The routine texts of MS SQL, Sybase ASE and PostgreSQL: parameters,
// result, external clauses and the body as each server writes them.
#include "platform/core/ascii_text.h"
#include "updater/comparer/custom_sql_exec.h"
#include "updater/comparer/prc_data.h"
#include "updater/comparer/server_family.h"

namespace updater::comparer {

namespace {

constexpr int kTableTypeCode = 81;

std::string ModeWord(uint8_t mode) {
  switch (mode) {
    case 1: return "IN ";
    case 2: return "OUT ";
    case 3: return "INOUT ";
    case 4: return "VARIADIC ";
    default: return {};
  }
}

}  // namespace

bool TPrcData::ReturnsTableRows() const {
  return ReturnsTable || (!output_.empty() && output_.front()->DataType == kTableTypeCode);
}

std::string TPrcData::ServerParamTypes() const {
  std::vector<std::string> types;
  for (const auto& p : input_) types.push_back(platform::ToLower(p->GetTypeSQL()));
  return JoinTexts(types, ", ");
}

std::string TPrcData::ServerText(bool alter, const std::string& body) const {
  const std::string kind = IsFunction ? "FUNCTION " : "PROCEDURE ";
  if (GetDatabaseType() == dbPostgreSQL) {
    if (alter)
      if (TCustomSQLExec* exec = GetSQLExec()) exec->SetCurrentOwner(Owner);
    std::vector<std::string> params;
    for (const auto* list : {&input_, &output_})
      for (const auto& p : *list) params.push_back(ModeWord(p->ParamMode) + QuoteName(p->GetName()) + " " + p->GetTypeSQL());
    std::string text = std::string(alter ? "CREATE OR REPLACE " : "CREATE ") + kind + GetQualifiedName() + "(" +
                       JoinTexts(params, ", ") + ")" + kCrLf;
    if (!ReturnType.empty()) text += std::string("RETURNS ") + (ReturnsSet ? "SETOF " : "") + ReturnType + kCrLf;
    text += "AS " + (ObjectFile.empty() ? "$$" + body + "$$" : QuotedStr(ObjectFile) + ", " + QuotedStr(LinkSymbol));
    if (!Language.empty()) text += std::string(kCrLf) + "LANGUAGE " + QuotedStr(Language);
    if (!Volatility.empty()) text += " " + Volatility;
    if (Strict) text += " STRICT";
    return text;
  }
  // MS SQL and Sybase ASE.
  std::string text = "CREATE " + kind + GetQualifiedName();
  if (Number != 0) text += ";" + std::to_string(Number);
  std::vector<std::string> params;
  // Parameter names are variables (@name), written as they are.
  for (const auto& p : input_) params.push_back(p->GetName() + " " + p->GetTypeSQL());
  if (IsFunction) {
    text += "(" + JoinTexts(params, ", ") + ")";
    if (ReturnsTable)
      text += " RETURNS TABLE";
    else if (!output_.empty())
      text += " RETURNS " + output_.front()->GetTypeSQL();
  } else {
    for (const auto& p : output_) params.push_back(p->GetName() + " " + p->GetTypeSQL() + " OUTPUT");
    if (!params.empty()) text += " " + JoinTexts(params, ", ");
  }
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
  if (body == GetEmptyBody())
    text += " AS " + std::string(platform::TrimSpace(body));
  else
    text += " " + body;
  if (alter) text.replace(0, 6, "ALTER");
  return text;
}

}  // namespace updater::comparer
