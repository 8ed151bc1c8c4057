// PostgreSQL operators (TOprData) and operator classes (TOpcData), with
// their texts and compare steps. Their lists stay empty on every other
// server, where the steps add nothing.
#pragma once

#include <string>
#include <vector>

#include "updater/comparer/db_comparer_base.h"
#include "updater/comparer/db_obj.h"

namespace updater::comparer {

class TOprData : public TDbObj {
 public:
  explicit TOprData(TCustomObjs* objs);
  std::string ClassName() const override { return "TOprData"; }

  std::string Procedure;
  std::string LeftArg, RightArg;  // empty: NONE
  std::string Commutator, Negator, Restrict, Join;
  bool Hashes = false;
  bool Merges = false;
  std::string Sort1, Sort2, LtCmp, GtCmp;

  // "(left, right)", NONE for a missing side.
  std::string GetArgTypes() const;
  std::string GetKey() const override;
  std::string GetCreateSQL() const override;
  std::string GetDropSQL() const override;
};

struct TOpcOprData {
  int Strategy = 0;
  std::string Operator;
  std::string LeftType, RightType;  // written when both are given
};

struct TOpcFncData {
  int Support = 0;
  std::string FunctionName;
  std::vector<std::string> ArgTypes;
};

class TOpcData : public TDbObj {
 public:
  explicit TOpcData(TCustomObjs* objs);
  std::string ClassName() const override { return "TOpcData"; }

  bool IsDefault = false;
  std::string TypeName;
  std::string IndexMethod;
  std::vector<TOpcOprData> Operators;
  std::vector<TOpcFncData> Functions;
  std::string StorageType;

  // "name(method)".
  std::string GetKey() const override;
  std::string GetCreateSQL() const override;
  std::string GetDropSQL() const override;
};

void CompareOperatorsCreate(TCustomDBComparer& comparer);
void CompareOperatorsAlter(TCustomDBComparer& comparer);
void CompareOperatorsDrop(TCustomDBComparer& comparer);
void CompareOperatorClassesCreate(TCustomDBComparer& comparer);
void CompareOperatorClassesAlter(TCustomDBComparer& comparer);
void CompareOperatorClassesDrop(TCustomDBComparer& comparer);

}  // namespace updater::comparer
