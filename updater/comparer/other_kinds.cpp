/*
 * Builds the create and drop texts of defaults, rules, packages and scheduled events, and compares
 * master with target to write the statements that bring the target in line. Each text is chosen by
 * the container's database type. Most steps go through Walk, which filters one side's list with a
 * test and hands each hit to an action; creates and alters read the master, drops read the target.
 * An altered object is dropped on the target first and then created from the master, since both
 * share one name. Defaults and packages are matched by name, rules by list key, and events by the
 * pairing already set on the objects.
 */
#include "updater/comparer/other_kinds.h"

#include "updater/comparer/compare_step.h"

namespace updater::comparer {

namespace {

// The pattern the default and rule steps share: walk one side, take what
// `takes` says, comment before the first, act, close with a line break.
template <typename Takes, typename Act>
void Walk(TCustomDBComparer& comparer, ObjList& list, const char* comment, Takes takes, Act act) {
  // Remembers whether anything was taken, so that a list without differences writes neither the
  // group comment nor the closing line break.
  bool any = false;
  for (const auto& entry : list) {
    if (!takes(entry)) continue;
    if (!any) StepComment(comparer, *entry.obj, comment);
    any = true;
    act(entry.obj);
  }
  if (any) StepLineBreak(comparer);
}

std::string QuotedTime(const std::string& text) { return QuotedStr(text); }

}  // namespace

TDefData::TDefData(TCustomObjs* objs) : TDbObj(objs) { SetObjType(dboDefault); }

std::string TDefData::GetCreateSQL() const {
  // MS SQL puts the name in brackets. When the expression is not known separately, the stored
  // definition is returned whole, since it already holds its own CREATE.
  if (GetDatabaseType() == dbMSSQL)
    return DefaultExpression.empty() ? DefinitionText : "CREATE DEFAULT [" + GetName() + "] AS " + DefaultExpression;
  return "CREATE DEFAULT " + QuoteName(GetName()) + " AS " + DefaultExpression;
}

TRulData::TRulData(TCustomObjs* objs) : TDbObj(objs) { SetObjType(dboRule); }

std::string TRulData::GetCreateSQL() const {
  // As with defaults, an empty body on MS SQL means that only the full definition text is known,
  // and that is used unchanged.
  if (GetDatabaseType() == dbMSSQL)
    return RuleBody.empty() ? DefinitionText : "CREATE RULE [" + GetName() + "] AS " + RuleBody;
  if (GetDatabaseType() == dbPostgreSQL) {
    std::string event;
    switch (RuleEvent) {
      case 1: event = "INSERT "; break;
      case 2: event = "UPDATE "; break;
      case 3: event = "DELETE "; break;
      case 5: event = "SELECT "; break;
      default: break;
    }
    // The parts join in a fixed order: event, table, kind, NOTHING, then the body on a new line.
    // Event 1 on table itens with DoNothing gives "AS ON INSERT TO itens DO NOTHING".
    std::string text = "CREATE RULE " + QuoteName(GetName()) + " AS ON " + event + "TO " +
                       (RuleTableOwner.empty() ? "" : RuleTableOwner + ".") + RuleTable + " DO";
    if (!RuleKind.empty()) text += " " + RuleKind;
    if (DoNothing) text += " NOTHING";
    if (!RuleBody.empty()) text += std::string(kCrLf) + " " + RuleBody;
    return text;
  }
  return "CREATE RULE " + GetQualifiedName() + " AS " + RuleBody;
}

std::string TRulData::GetDropSQL() const {
  // PostgreSQL keeps a rule under its table, so the drop has to name that table too. Other servers
  // use the inherited drop text.
  if (GetDatabaseType() == dbPostgreSQL)
    return "DROP RULE IF EXISTS " + QuoteName(GetName()) + " ON " + (Owner.empty() ? "" : Owner + ".") + RuleTable;
  return TDbObj::GetDropSQL();
}

TPkgData::TPkgData(TCustomObjs* objs) : TDbObj(objs) { SetObjType(dboPackage); }

std::string TPkgData::GetSpecSQL() const { return "CREATE OR REPLACE PACKAGE " + GetName() + kCrLf + PackageSpec; }
std::string TPkgData::GetBodySQL() const { return "CREATE OR REPLACE PACKAGE BODY " + GetName() + kCrLf + PackageBody; }

std::string TPkgData::GetCreateSQL() const {
  if (PackageBody.empty()) return GetSpecSQL();
  // The slash on a line of its own ends the specification for SQL*Plus style script runners, so
  // the body runs as a second statement.
  return GetSpecSQL() + kCrLf + "/" + kCrLf + kCrLf + GetBodySQL();
}

TEvtData::TEvtData(TCustomObjs* objs) : TDbObj(objs) { SetObjType(dboEvent); }

TEvtSdlData& TEvtData::AddSchedule(TEvtSdlData schedule) {
  // The schedule keeps a plain pointer to this event for quoting its name, so it must not be used
  // after the event is gone. The returned reference points into a vector, and a later AddSchedule
  // may make it invalid.
  schedule.Event = this;
  Schedules.push_back(std::move(schedule));
  return Schedules.back();
}

std::string TEvtSdlData::GetScheduleText() const {
  const TEvtSdlData& s = *this;
  std::string text = "SCHEDULE";
  if (!s.ScheduleName.empty()) text += " " + (Event != nullptr ? Event->QuoteName(s.ScheduleName) : s.ScheduleName);
  // BETWEEN needs both ends. A start alone becomes START TIME, and an end without a start is not
  // written.
  if (!s.StartTime.empty() && !s.EndTime.empty())
    text += " BETWEEN " + QuotedTime(s.StartTime) + " AND " + QuotedTime(s.EndTime);
  else if (!s.StartTime.empty())
    text += " START TIME " + QuotedTime(s.StartTime);
  // One interval at most is written: hours win over minutes, and minutes over seconds. Zero means
  // unset.
  if (s.EveryHours != 0)
    text += " EVERY " + std::to_string(s.EveryHours) + " HOURS";
  else if (s.EveryMinutes != 0)
    text += " EVERY " + std::to_string(s.EveryMinutes) + " MINUTES";
  else if (s.EverySeconds != 0)
    text += " EVERY " + std::to_string(s.EverySeconds) + " SECONDS";
  if (s.Days != 0) {
    std::string days;
    // Days 1 to 31 use bits 0 to 30, which leaves the top bit for day 0. It is tested first so
    // that the list stays ascending: bits 31 and 30 together give "0, 31".
    if (s.Days & 0x80000000U) days = "0";
    for (int day = 1; day <= 31; ++day)
      if (s.Days & (1U << (day - 1))) days += (days.empty() ? "" : ", ") + std::to_string(day);
    text += " ON(" + days + ")";
  }
  if (!s.StartDate.empty()) text += " START DATE " + QuotedTime(s.StartDate);
  return text;
}

std::string TEvtData::GetCreateSQL() const {
  std::string text = "CREATE EVENT " + QuoteName(GetName());
  if (!EventType.empty()) text += std::string(kCrLf) + " TYPE " + EventType;
  if (!Condition.empty()) text += std::string(kCrLf) + " WHERE " + Condition;
  // Schedules are separated by commas, so the first one gets only the line break and each later
  // one a comma before it.
  for (size_t i = 0; i < Schedules.size(); ++i)
    text += (i == 0 ? std::string(kCrLf) + " " : "," + std::string(kCrLf) + " ") + Schedules[i].GetScheduleText();
  text += std::string(kCrLf) + " " + (Enabled ? "ENABLE" : "DISABLE");
  if (!Location.empty()) text += " AT " + Location;
  if (!Source.empty()) text += std::string(kCrLf) + "HANDLER" + kCrLf + Source;
  return text;
}

void CompareDefaultsCreate(TCustomDBComparer& comparer) {
  TCustomObjs* m = comparer.MasterObjs();
  TCustomObjs* t = comparer.TargetObjs();
  // Both sides are needed to tell what is missing, so the step does nothing until both are set.
  if (m == nullptr || t == nullptr) return;
  Walk(comparer, m->Defaults, "Create Default...", [t](const ObjList::Entry& e) { return !t->Defaults.Find(e.obj->GetName()); },
       [](TDbObj* obj) { obj->CreateDependDef(); });
}

void CompareDefaultsAlter(TCustomDBComparer& comparer) {
  TCustomObjs* m = comparer.MasterObjs();
  TCustomObjs* t = comparer.TargetObjs();
  if (m == nullptr || t == nullptr) return;
  Walk(
      comparer, m->Defaults, "Alter Default...",
      [t](const ObjList::Entry& e) {
        TDbObj* other = t->Defaults.Find(e.obj->GetName());
        // Objects count as changed when their whole create texts differ, so a difference in any
        // written part leads to a new object.
        return other != nullptr && other->GetCreateSQL() != e.obj->GetCreateSQL();
      },
      [t](TDbObj* obj) {
        // The old default has to go first because the new one takes its name. The master's object
        // is then marked as not existing before it is created again.
        t->Defaults.Find(obj->GetName())->DropDependDef();
        obj->SetExists(false);
        obj->CreateDependDef();
      });
}

void CompareDefaultsDrop(TCustomDBComparer& comparer) {
  TCustomObjs* m = comparer.MasterObjs();
  TCustomObjs* t = comparer.TargetObjs();
  if (m == nullptr || t == nullptr) return;
  Walk(comparer, t->Defaults, "Drop Default...", [m](const ObjList::Entry& e) { return !m->Defaults.Find(e.obj->GetName()); },
       [](TDbObj* obj) { obj->DropDependDef(); });
}

void CompareRulesCreate(TCustomDBComparer& comparer) {
  TCustomObjs* m = comparer.MasterObjs();
  TCustomObjs* t = comparer.TargetObjs();
  if (m == nullptr || t == nullptr) return;
  Walk(comparer, m->Rules, "Create Rule...", [t](const ObjList::Entry& e) { return !t->Rules.Find(e.key); },
       [](TDbObj* obj) { obj->CreateDependDef(); });
}

void CompareRulesAlter(TCustomDBComparer& comparer) {
  TCustomObjs* m = comparer.MasterObjs();
  TCustomObjs* t = comparer.TargetObjs();
  if (m == nullptr || t == nullptr) return;
  Walk(
      comparer, m->Rules, "Alter Rule...",
      [t](const ObjList::Entry& e) {
        TDbObj* other = t->Rules.Find(e.key);
        return other != nullptr && other->GetCreateSQL() != e.obj->GetCreateSQL();
      },
      [t](TDbObj* obj) {
        // The test above found the target by the entry's key and this looks it up by the object's
        // own; the two must agree, because the result is used without a null check.
        t->Rules.Find(obj->GetKey())->DropDependDef();
        obj->SetExists(false);
        obj->CreateDependDef();
      });
}

void CompareRulesDrop(TCustomDBComparer& comparer) {
  TCustomObjs* m = comparer.MasterObjs();
  TCustomObjs* t = comparer.TargetObjs();
  if (m == nullptr || t == nullptr) return;
  Walk(comparer, t->Rules, "Drop Rule...", [m](const ObjList::Entry& e) { return !m->Rules.Find(e.key); },
       [](TDbObj* obj) { obj->DropDependDef(); });
}

void ComparePackagesCreate(TCustomDBComparer& comparer) {
  TCustomObjs* m = comparer.MasterObjs();
  TCustomObjs* t = comparer.TargetObjs();
  if (m == nullptr || t == nullptr) return;
  Walk(comparer, m->Packages, "Create package...", [t](const ObjList::Entry& e) { return !t->Packages.Find(e.obj->GetName()); },
       [&comparer](TDbObj* obj) {
         StepStatement(comparer, obj->GetCreateSQL(), stStatement, obj->GetName(), dboPackage, odbCreate);
       });
}

// Takes the alter step's place for packages and writes nothing, so a package that exists on both
// sides produces no statement.
void ComparePackagesNone(TCustomDBComparer& comparer) { (void)comparer; }

void ComparePackagesDrop(TCustomDBComparer& comparer) {
  TCustomObjs* m = comparer.MasterObjs();
  TCustomObjs* t = comparer.TargetObjs();
  if (m == nullptr || t == nullptr) return;
  Walk(comparer, t->Packages, "Drop package...",
       [m](const ObjList::Entry& e) { return !m->Packages.Find(e.obj->GetName()) && e.obj->GetExists(); },
       [](TDbObj* obj) { obj->DropDependDef(); });
}

void CompareEventsCreate(TCustomDBComparer& comparer) {
  TCustomObjs* m = comparer.MasterObjs();
  if (m == nullptr) return;
  // Created unless it is both paired and marked as existing, so a paired event whose copy was
  // dropped is made again.
  Walk(comparer, m->Events, "Create event...",
       [](const ObjList::Entry& e) { return !(e.obj->Pair() != nullptr && e.obj->GetExists()); },
       [&comparer](TDbObj* obj) {
         obj->CreateDependDef();
         if (Compares(comparer, coDescription) && !obj->Description.empty()) StepDescription(comparer, *obj);
       });
}

void CompareEventsAlter(TCustomDBComparer& comparer) {
  TCustomObjs* m = comparer.MasterObjs();
  if (m == nullptr) return;
  // Walk does not fit here, because a change in the description alone writes its statement without
  // the group comment or the closing line break.
  bool any = false;
  for (const auto& entry : m->Events) {
    TDbObj* master = entry.obj;
    TDbObj* target = master->Pair();
    if (target == nullptr) continue;
    const bool describes = Compares(comparer, coDescription);
    if (target->GetCreateSQL() != master->GetCreateSQL()) {
      if (!any) StepComment(comparer, *master, "Alter event...");
      any = true;
      target->DropDependDef();
      master->CreateDependDef();
      // An event made again has no description: the master's goes back on.
      if (describes && !master->Description.empty()) StepDescription(comparer, *master);
    } else if (describes && master->Description != target->Description) {
      StepDescription(comparer, *master);
    }
  }
  if (any) StepLineBreak(comparer);
}

void CompareEventsDrop(TCustomDBComparer& comparer) {
  TCustomObjs* t = comparer.TargetObjs();
  if (t == nullptr) return;
  Walk(comparer, t->Events, "Drop event...",
       [](const ObjList::Entry& e) { return e.obj->Pair() == nullptr && e.obj->GetExists(); },
       [](TDbObj* obj) { obj->DropDependDef(); });
}

}  // namespace updater::comparer
