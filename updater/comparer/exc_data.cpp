/*
 * Writes the statements that bring a target database's exceptions in line with the master's. The
 * two lists are matched by key: a key only in the master leads to a create, one in both to a
 * comparison, and one only in the target to a drop. Each step does nothing unless both sides are
 * present. A heading is written before the first create, alter or drop and a line break after the
 * last, so a step without such statements leaves no empty section.
 */
#include "updater/comparer/exc_data.h"

#include "updater/comparer/compare_step.h"

namespace updater::comparer {

TExcData::TExcData(TCustomObjs* objs) : TDbObj(objs) { SetObjType(dboException); }

std::string TExcData::GetCreateSQL() const {
  return "CREATE EXCEPTION " + QuoteName(GetName()) + " " + QuotedStr(MessageText);
}

std::string TExcData::GetAlterSQL() const {
  return "ALTER EXCEPTION " + QuoteName(GetName()) + " " + QuotedStr(MessageText);
}

void CompareExceptionsCreate(TCustomDBComparer& comparer) {
  TCustomObjs* master = comparer.MasterObjs();
  TCustomObjs* target = comparer.TargetObjs();
  if (master == nullptr || target == nullptr) return;
  bool any = false;
  for (const auto& entry : master->Exceptions) {
    if (target->Exceptions.Find(entry.key) != nullptr) continue;
    if (!any) StepComment(comparer, *entry.obj, "Create Exception...");
    any = true;
    StepStatement(comparer, entry.obj->GetCreateSQL(), stStatement, entry.obj->GetName(), dboException, odbCreate);
    if (Compares(comparer, coDescription) && !entry.obj->Description.empty()) StepDescription(comparer, *entry.obj);
  }
  if (any) StepLineBreak(comparer);
}

void CompareExceptionsAlter(TCustomDBComparer& comparer) {
  TCustomObjs* master = comparer.MasterObjs();
  TCustomObjs* target = comparer.TargetObjs();
  if (master == nullptr || target == nullptr) return;
  bool any = false;
  for (const auto& entry : master->Exceptions) {
    TDbObj* other = target->Exceptions.Find(entry.key);
    if (other == nullptr) continue;
    // The create text holds both name and message, so comparing it finds a change in either,
    // though the statement issued is the ALTER form.
    if (entry.obj->GetCreateSQL() != other->GetCreateSQL()) {
      if (!any) StepComment(comparer, *entry.obj, "Alter Exception...");
      any = true;
      StepStatement(comparer, entry.obj->GetAlterSQL(), stStatement, entry.obj->GetName(), dboException, odbAlter);
    }
    // Descriptions are compared apart from the message, so one can change without an ALTER
    // EXCEPTION. An emptied description counts as a change here, while the create step skips empty
    // ones.
    if (Compares(comparer, coDescription) && entry.obj->Description != other->Description)
      StepDescription(comparer, *entry.obj);
  }
  if (any) StepLineBreak(comparer);
}

void CompareExceptionsDrop(TCustomDBComparer& comparer) {
  TCustomObjs* master = comparer.MasterObjs();
  TCustomObjs* target = comparer.TargetObjs();
  if (master == nullptr || target == nullptr) return;
  bool any = false;
  for (const auto& entry : target->Exceptions) {
    if (master->Exceptions.Find(entry.key) != nullptr) continue;
    if (!any) StepComment(comparer, *entry.obj, "Drop Exception...");
    any = true;
    entry.obj->DropDependDef();
  }
  if (any) StepLineBreak(comparer);
}

}  // namespace updater::comparer
