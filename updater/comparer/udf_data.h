// TUdfData: an external function (DECLARE EXTERNAL FUNCTION). A declaration
// cannot be altered: a changed function is dropped and declared again, with
// whatever uses it emptied or dropped before.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "updater/comparer/db_comparer_base.h"
#include "updater/comparer/fld_data.h"

namespace updater::comparer {

class TUdfData : public TDbObj {
 public:
  explicit TUdfData(TCustomObjs* objs);
  std::string ClassName() const override { return "TUdfData"; }

  std::string EntryPoint;
  std::string ModuleName;
  bool FreeIt = false;

  TFldData& AddArgument();
  const std::vector<std::unique_ptr<TFldData>>& Arguments() const { return arguments_; }
  TFldData& ReturnValue() { return *returnValue_; }

  std::string GetCreateSQL() const override;
  void DropDependents() override;
  void AfterDrop() override;

 private:
  std::vector<std::unique_ptr<TFldData>> arguments_;
  std::unique_ptr<TFldData> returnValue_;
};

void CompareUDFsCreate(TCustomDBComparer& comparer);
void CompareUDFsAlter(TCustomDBComparer& comparer);
void CompareUDFsDrop(TCustomDBComparer& comparer);

}  // namespace updater::comparer
