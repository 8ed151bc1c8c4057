// Object kinds of the other database servers: TDefData (an MS SQL bound
// default), TRulData (an MS SQL or PostgreSQL rule), TPkgData (an Oracle
// package) and TEvtData (a Sybase ASA scheduled event), with their texts
// and compare steps. Their lists stay empty on InterBase/Firebird, where
// the steps add nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "updater/comparer/db_comparer_base.h"
#include "updater/comparer/db_obj.h"

namespace updater::comparer {

class TDefData : public TDbObj {
 public:
  explicit TDefData(TCustomObjs* objs);
  std::string ClassName() const override { return "TDefData"; }
  std::string DefaultExpression;
  std::string GetCreateSQL() const override;
  std::string GetScriptCreateSQL() override { return GetCreateSQL(); }
};

class TRulData : public TDbObj {
 public:
  explicit TRulData(TCustomObjs* objs);
  std::string ClassName() const override { return "TRulData"; }
  std::string RuleBody;
  uint8_t RuleEvent = 0;  // 1 INSERT, 2 UPDATE, 3 DELETE, 5 SELECT
  std::string RuleTable;
  std::string RuleTableOwner;
  std::string RuleKind;
  bool DoNothing = false;
  std::string GetCreateSQL() const override;
  std::string GetScriptCreateSQL() override { return GetCreateSQL(); }
  std::string GetDropSQL() const override;
};

class TPkgData : public TDbObj {
 public:
  explicit TPkgData(TCustomObjs* objs);
  std::string ClassName() const override { return "TPkgData"; }
  std::string PackageSpec;
  std::string PackageBody;
  std::string GetSpecSQL() const;
  std::string GetBodySQL() const;
  std::string GetCreateSQL() const override;
  std::string GetDropSQL() const override { return "DROP PACKAGE " + GetName(); }
};

class TEvtData;

// One schedule of an event.
struct TEvtSdlData {
  std::string ScheduleName;
  std::string StartTime, EndTime, StartDate;
  int EveryHours = 0, EveryMinutes = 0, EverySeconds = 0;
  uint32_t Days = 0;  // bit n-1 = day n; the sign bit = day 0
  const TEvtData* Event = nullptr;  // the owning event, whose quoting the schedule name takes

  // "SCHEDULE [name] [BETWEEN s AND e | START TIME s] [EVERY n unit] [ON(days)] [START DATE d]".
  std::string GetScheduleText() const;
};

class TEvtData : public TDbObj {
 public:
  explicit TEvtData(TCustomObjs* objs);
  std::string ClassName() const override { return "TEvtData"; }
  std::vector<TEvtSdlData> Schedules;
  std::string Location;
  bool Enabled = true;
  std::string EventType;
  std::string Condition;
  // Appends a schedule owned by this event.
  TEvtSdlData& AddSchedule(TEvtSdlData schedule);
  std::string GetCreateSQL() const override;
  std::string GetDropSQL() const override { return "DROP EVENT " + QuoteName(GetName()); }
};

void CompareDefaultsCreate(TCustomDBComparer& comparer);
void CompareDefaultsAlter(TCustomDBComparer& comparer);
void CompareDefaultsDrop(TCustomDBComparer& comparer);
void CompareRulesCreate(TCustomDBComparer& comparer);
// Looks the target rule up by key, as create and drop do.
void CompareRulesAlter(TCustomDBComparer& comparer);
void CompareRulesDrop(TCustomDBComparer& comparer);
void ComparePackagesCreate(TCustomDBComparer& comparer);
void ComparePackagesNone(TCustomDBComparer& comparer);
void ComparePackagesDrop(TCustomDBComparer& comparer);
void CompareEventsCreate(TCustomDBComparer& comparer);
void CompareEventsAlter(TCustomDBComparer& comparer);
void CompareEventsDrop(TCustomDBComparer& comparer);

}  // namespace updater::comparer
