// TGnrData: a generator (Oracle and PostgreSQL: a sequence), compared by
// name only; its value is never compared or set here.
#pragma once

#include <string>

#include "updater/comparer/db_comparer_base.h"
#include "updater/comparer/db_obj.h"

namespace updater::comparer {

class TGnrData : public TDbObj {
 public:
  explicit TGnrData(TCustomObjs* objs);
  std::string ClassName() const override { return "TGnrData"; }

  std::string MaxValue;
  std::string Cache = "20";
  bool NoCache = false;
  std::string MinValue;
  std::string StartWith;
  std::string IncrementBy;
  std::string OwnedBy;
  bool NoMinValue = true;
  bool NoMaxValue = true;
  bool Order = false;
  bool Cycle = false;
  bool Temporary = false;

  // 27 nines mean no maximum.
  void SetMaxValue(const std::string& text);
  // "0" means no cache.
  void SetCache(const std::string& text);
  void SetNoCache(bool value);

  std::string GetCreateSQL() const override;
  std::string GetDropSQL() const override;
  // DB2 identity column options "(START WITH s, INCREMENT BY i, CACHE c)";
  // empty for the other types.
  std::string GetDB2IdentityOptions() const;
};

void CompareGeneratorsCreate(TCustomDBComparer& comparer);
void CompareGeneratorsAlter(TCustomDBComparer& comparer);
void CompareGeneratorsDrop(TCustomDBComparer& comparer);

}  // namespace updater::comparer
