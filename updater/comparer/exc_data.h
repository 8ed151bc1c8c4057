// TExcData: a user-defined exception (a named error message), with its
// create, alter and drop texts and the three exception compare steps.
#pragma once

#include <string>

#include "updater/comparer/db_comparer_base.h"
#include "updater/comparer/db_obj.h"

namespace updater::comparer {

class TExcData : public TDbObj {
 public:
  explicit TExcData(TCustomObjs* objs);
  std::string ClassName() const override { return "TExcData"; }

  std::string MessageText;  // as stored, untrimmed

  std::string GetCreateSQL() const override;
  std::string GetAlterSQL() const override;
};

void CompareExceptionsCreate(TCustomDBComparer& comparer);
void CompareExceptionsAlter(TCustomDBComparer& comparer);
void CompareExceptionsDrop(TCustomDBComparer& comparer);

}  // namespace updater::comparer
