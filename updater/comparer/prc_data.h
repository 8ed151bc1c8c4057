// TPrcData: a stored procedure or stored function (IsFunction: its one
// output parameter is the result) with its input and output parameters (owned
// column objects) and body; create, alter, drop and empty-body texts, the
// emptying that lets the script change what a body uses, and the procedure
// compare steps.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "updater/comparer/db_comparer_base.h"
#include "updater/comparer/fld_data.h"

namespace updater::comparer {

// The list key of a stored function. Procedures and functions live in one
// list but are two name spaces (a database may hold a procedure and a
// function of the same name): a function's key carries a mark that no
// identifier holds.
std::string StoredFunctionKey(std::string_view name);

class TPrcData : public TDbObj {
 public:
  explicit TPrcData(TCustomObjs* objs);
  std::string ClassName() const override { return "TPrcData"; }

  bool IsFunction = false;
  bool Deterministic = false;  // a function declared DETERMINISTIC

  // The other servers' routine clauses (their forms: prc_data_servers.cpp).
  bool ReturnsTable = false;     // MS SQL table-valued routine
  int Number = 0;                // MS SQL procedure number (";" number)
  std::string ObjectFile, LinkSymbol;  // PostgreSQL C routine
  std::string Language;          // external language
  std::string Volatility;        // PostgreSQL, after the language
  bool Strict = false;           // PostgreSQL STRICT; returns null on null input
  std::string ReturnType;        // PostgreSQL RETURNS type
  bool ReturnsSet = false;       // PostgreSQL SETOF
  std::string WithOption;        // MS SQL WITH option
  bool ModifiesSqlData = false;
  bool Exportable = false;
  int DynamicResultSets = 0;
  std::string ParameterStyle, ExternalName;
  // MySQL characteristics: 1 LANGUAGE SQL, 2 DETERMINISTIC, 4 NOT DETERMINISTIC,
  // 16 NO SQL, 32 READS SQL DATA, 64 MODIFIES SQL DATA, 128 SQL SECURITY
  // DEFINER; the second byte holds 1 for SQL SECURITY INVOKER.
  std::array<uint8_t, 2> Characteristics{};

  // A table-valued routine, or one whose first output is of the TABLE type.
  bool ReturnsTableRows() const override;

  TFldData& AddInputParam(const std::string& name);
  TFldData& AddOutputParam(const std::string& name);
  // Empties both parameter lists (a script's ALTER gives them anew).
  void ClearParams() {
    input_.clear();
    output_.clear();
  }
  const std::vector<std::unique_ptr<TFldData>>& InputParams() const { return input_; }
  const std::vector<std::unique_ptr<TFldData>>& OutputParams() const { return output_; }

  bool Emptied() const { return emptied_; }
  // Sets the flag here and on the pair.
  void SetEmptied(bool value);

  // Set IsFunction before the object goes into its container: it decides the key.
  std::string GetKey() const override;
  std::string GetCaption() const override { return IsFunction ? GetName() : GetKey(); }
  std::string GetCreateSQL() const override;
  std::string GetAlterSQL() const override;
  std::string GetDropSQL() const override;
  void DropDependents() override;
  void CreatePrerequisites() override;
  // The Firebird parameter part: inputs in brackets, then " RETURNS(...)";
  // for a stored function (Firebird 3) the inputs and " RETURNS type".
  // `withReturns` is for the servers whose routines name their result apart;
  // the Firebird part always carries it.
  std::string GetParamsSQL(bool withReturns) const;
  // " BEGIN EXIT; END", or " BEGIN SUSPEND; END" with output parameters;
  // " BEGIN RETURN NULL; END" for a function.
  std::string GetEmptyBody() const override;
  std::string GetEmptyCreateSQL() const override;
  std::string GetEmptyAlterSQL() const;
  // Replaces the body by the empty body (existing procedures only); with
  // `withStatement` the ALTER with the empty body is added.
  void EmptyBody(bool withStatement);
  void MarkToEmpty() override { EmptyBody(true); }
  void MarkCreatedEmpty() override { SetEmptied(true); }
  std::vector<TDbObj*> DescribedChildren() const override;

 private:
  std::string Text(const std::string& verb, const std::string& body) const;
  std::string ServerText(bool alter, const std::string& body) const;
  std::string ServerEmptyText(bool alter) const;
  std::string AsaHead(bool alter) const;
  std::string AsaResult() const;
  std::string ServerEmptyBody() const;
  // Oracle: what the source states before its body (parameters, RETURN
  // type), so that an emptied routine keeps its signature.
  std::string OracleSignature() const;
  // PostgreSQL: a function that ends with a bare RETURN (a set, void, or
  // OUT parameters giving the result).
  bool ReturnsWithoutValue() const;
  std::string ServerDropSQL() const;
  std::string ServerParamTypes() const;

  std::vector<std::unique_ptr<TFldData>> input_;
  std::vector<std::unique_ptr<TFldData>> output_;
  bool emptied_ = false;
};

// An Oracle object type's member routine, written inside the type's text.
class TMemberPrcData : public TPrcData {
 public:
  using TPrcData::TPrcData;
  std::string ClassName() const override { return "TMemberPrcData"; }

  TTypeDirective Directive;
  std::string Signature;  // the parameter list as the type states it

  // "   " modifiers "MEMBER FUNCTION|PROCEDURE " name signature [" RETURN " result].
  std::string GetCreateSQL() const override;
};

void CompareProceduresCreate(TCustomDBComparer& comparer);
void CompareProceduresAlter(TCustomDBComparer& comparer);
void CompareProceduresDrop(TCustomDBComparer& comparer);

}  // namespace updater::comparer
