// TDmnData: a domain, whose type lives in an embedded column object (so
// every type, default and check text is the column's), with its DDL, its
// dependant and prerequisite walks and the three domain compare steps.
#pragma once

#include <memory>
#include <string>

#include "updater/comparer/db_comparer_base.h"
#include "updater/comparer/fld_data.h"

namespace updater::comparer {

class TDmnData : public TDbObj {
 public:
  explicit TDmnData(TCustomObjs* objs);
  std::string ClassName() const override { return "TDmnData"; }

  TFldData& Column() { return *typeField_; }
  const TFldData& Column() const { return *typeField_; }

  std::string GetCaption() const override { return GetName(); }
  // "CREATE DOMAIN <name> AS <type> [DEFAULT x] [NOT NULL] [CHECK (...)]".
  std::string GetCreateSQL() const override;
  void DropDependents() override;
  void CreatePrerequisites() override;

 private:
  std::unique_ptr<TFldData> typeField_;
};

void CompareDomainsCreate(TCustomDBComparer& comparer);
// On the Firebird 3 road nullability is ALTER DOMAIN ... SET/DROP NOT NULL
// and a narrowing length keeps the domain with a warning; elsewhere the
// system tables are written as the older servers need.
void CompareDomainsAlter(TCustomDBComparer& comparer);
void CompareDomainsDrop(TCustomDBComparer& comparer);

}  // namespace updater::comparer
