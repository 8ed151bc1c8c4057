// TIbExParser: reads the stored PSQL bodies, view selects, computed-by,
// index and check expressions and domain checks of an extracted database and
// records what each uses (tables, views, procedures and their columns,
// generators, exceptions, external functions, indices, domains), so the
// comparer empties, drops and re-creates objects in the right order. It
// builds no syntax tree: names are resolved against the object container as
// they are read, through a stack of select contexts (the FROM sources of
// every open SELECT, INSERT, UPDATE, DELETE or expression). Syntax problems
// are errors on the object being parsed, never exceptions; an error in one
// body does not stop the column links of later bodies. Firebird 3 forms
// outside the grammar (sub-routines) are reported on their object and
// skipped. Single-threaded.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "updater/comparer/custom_objs.h"
#include "updater/engine/ib_parser.h"

namespace updater::comparer {
class TFldData;
class TTblData;
class TCtrData;
class TPrcData;
}  // namespace updater::comparer

namespace updater::engine {

class TIbExParser : public TIbParser {
 public:
  // `objs`: the container whose objects are parsed and linked; not owned.
  explicit TIbExParser(comparer::TCustomObjs* objs = nullptr);
  ~TIbExParser() override;

  comparer::TCustomObjs* Objs() const { return objs_; }
  comparer::TDbObj* CurrentObject() const { return current_; }

  // Parses the stored source of one object and records its dependencies.
  void ParseObjectSource(comparer::TDbObj* obj);
  // The grammar entry for one object on the current source and token.
  void ParseBody(comparer::TDbObj* obj);
  // After the last ParseObjectSource: grant categories, indices that
  // duplicate key constraints, index/constraint/grant links, domain columns.
  void LinkDependencies();

  // Reads a whole script (as isql writes and reads them) into the
  // container: every CREATE, ALTER, DECLARE, GRANT and COMMENT ON builds or
  // updates its object; then the bodies are parsed and the dependencies
  // linked, as after an extraction.
  void ParseScript(const std::vector<std::string>& lines, bool fromFile = false);
  // The same for a script file; false when it cannot be read.
  bool ParseFile(const std::string& fileName);

  // The server's trigger type number for a phase (0 before, 1 after) and up
  // to three actions (1 insert, 2 update, 3 delete).
  static int TriggerTypeOf(int phase, const std::vector<int>& actions);

  // Errors reported on the object parsed last.
  int ObjectErrors() const { return objectErrors_; }

  // Records once that `obj` uses `used` (and its column, when named); a
  // view that reads a domain-typed column of a table also uses that domain.
  void AddDepend(comparer::TDbObj* obj, comparer::TDbObj* used, const std::string& column);
  // Records that `obj` uses what `name` names among `kinds` (searched as
  // tables, views, procedures, triggers, generators, indices, exceptions,
  // domains, external functions, then other servers' rules and defaults);
  // never itself, never a system object.
  void LinkDepend(comparer::TDbObj* obj, const std::string& name, std::set<comparer::TDbObject> kinds);

 protected:
  void Error(const std::string& text) override;
  std::string ClassName() const override { return "TIbExParser"; }

 private:
  struct SelectContext {
    std::vector<std::string> tables;
    std::vector<std::string> aliases;
    bool active = false;
  };
  class DepthGuard;

  // --- token helpers ---
  bool IsName() const;
  std::string Name() const;
  bool At(int code) const { return token_ == code; }
  bool AtWord(std::string_view word) const { return IsWord(word); }
  bool IsClauseWord() const;
  void SkipBalanced();  // at "(": through the matching ")"
  void SkipStatement();

  // --- body grammar ---
  void Declarations();
  void Block();
  void Statement();
  void Assignment(const std::string& name, bool rowRef);
  void IntoList();
  void ExecuteStatementTail();
  void SkipRoutine();  // a Firebird 3 sub-routine: through its END

  // --- data-manipulation grammar ---
  void Select();
  void WithSelect();
  void SelectOrWith();
  void SelectList(bool orderBy);
  void TableRefs();
  void TableRef();
  void TablePrimary();
  void Plan();
  void PlanExpr();
  void LinkPlanIndex(const std::string& name);
  void RowsClause();
  void Insert();
  void InsertBody();
  void Update();
  void TargetTable();
  void UpdateOrDeleteTail();
  void Delete();
  void Merge();
  void ReturningClause();

  // --- expressions ---
  void Expression();
  void Comparison();
  void Predicate();
  void PredicateTail();
  void ValueExpr();
  void Term();
  void Operand();
  void IdentifierOperand();
  bool NextValueFor();  // at NEXT: NEXT VALUE FOR generator
  // The server versions whose grammar has DATEDIFF with its own parts.
  bool DateDiffIsBuiltIn() const;
  void CallArguments(bool valueArguments = false);
  void ExprList();
  void DataType();
  void AfterCall();

  // --- object building from DDL ---
  void BuildStatement(const std::string& text);
  void BuildCreate(bool orAlter);
  void BuildTable();
  void BuildColumnOptions(comparer::TFldData& column, bool domain, comparer::TTblData* table);
  void BuildDataType(comparer::TFldData& column);
  comparer::TCtrData* BuildConstraint(const std::string& name, const std::string& table, const std::string& column);
  std::vector<std::string> NameList();
  void BuildIndex();
  void BuildView();
  void BuildProcedure(bool alter);
  void BuildParams(comparer::TPrcData& procedure, bool output);
  void BuildTrigger(bool alter);
  void BuildFunction();
  void BuildAlter();
  void BuildGrant();
  void BuildComment();
  void BuildDescribe();
  comparer::TDbObj* DescribedObject(const std::string& kind, const std::string& name);
  std::string ReadDefault();
  // An integer with its sign, as written (beyond 32 bits too); then the next
  // token. Empty, with an error, at anything else.
  std::string SignedNumber();
  std::string RestOfSource(int from) const;

  // --- linking ---
  void PushContext(bool active);
  void PopContext();
  std::string ResolveQualifier(const std::string& qualifier) const;
  comparer::TDbObj* FindSource(const std::string& name) const;
  void LinkColumn(comparer::TDbObj* obj, const std::string& qualifier, const std::string& column);
  std::string ErrorPrefix() const;

  comparer::TCustomObjs* objs_;
  comparer::TDbObj* current_ = nullptr;
  std::vector<std::unique_ptr<SelectContext>> contexts_;
  std::set<std::string> localNames_;
  int objectErrors_ = 0;
  int recoveredErrors_ = 0;  // errors a statement already resynchronised after
  int depth_ = 0;
  int firstPasses_ = 0;  // selects whose first pass is being read
  bool tooDeep_ = false;
};

}  // namespace updater::engine
