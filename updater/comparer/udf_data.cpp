/*
 * Declares, redeclares and drops external functions, and clears whatever uses them out of the way.
 * The create text of a TUdfData doubles as its comparison key: CompareUDFsAlter sees a change when
 * the texts of master and target differ. Before a function goes, its UsedBy entries are walked:
 * procedures and triggers are emptied, computed columns and views dropped. The function's own drop
 * path does part of this in DropDependents and brings objects back from the master in AfterDrop,
 * while CompareUDFsAlter does its own clearing and flags views for recreation.
 */
#include "updater/comparer/udf_data.h"

#include "updater/comparer/compare_step.h"
#include "updater/comparer/db_structure.h"
#include "updater/comparer/prc_data.h"
#include "updater/comparer/tbl_data.h"
#include "updater/comparer/trg_data.h"
#include "updater/comparer/viw_data.h"

namespace updater::comparer {

// The return value is created here and lives as long as the function, so ReturnValue() can hand
// out a reference without a check.
TUdfData::TUdfData(TCustomObjs* objs) : TDbObj(objs), returnValue_(std::make_unique<TFldData>(objs)) {
  SetObjType(dboFunction);
  returnValue_->OwnerObject = this;
}

// The reference stays valid when more arguments are added, because the vector holds pointers and
// the fields themselves do not move. The order of calls is the order in the declaration.
TFldData& TUdfData::AddArgument() {
  auto argument = std::make_unique<TFldData>(Objs());
  argument->OwnerObject = this;
  arguments_.push_back(std::move(argument));
  return *arguments_.back();
}

// Arguments share one line, separated by commas, and without arguments that line is left out
// altogether. As CompareUDFsAlter compares this text, each part written here counts as a change
// when it differs, the entry point and module name included.
std::string TUdfData::GetCreateSQL() const {
  std::string text = "DECLARE EXTERNAL FUNCTION " + QuoteName(GetName()) + kCrLf;
  if (!arguments_.empty()) {
    for (size_t i = 0; i < arguments_.size(); ++i) {
      if (i > 0) text += ", ";
      text += arguments_[i]->GetCreateSQL();
    }
    text += kCrLf;
  }
  text += "RETURNS " + returnValue_->GetCreateSQL();
  if (FreeIt) text += " FREE_IT";
  text += kCrLf;
  return text + "ENTRY_POINT " + QuotedStr(EntryPoint) + " MODULE_NAME " + QuotedStr(ModuleName);
}

void TUdfData::DropDependents() {
  TDbObj::DropDependents();
  TCustomObjs* target = Objs() != nullptr ? Objs()->GetTargetObjs() : nullptr;
  for (const auto& entry : UsedBy()) {
    TDbObj* user = entry->RefObj;
    if (user == nullptr) continue;
    if (user->GetObjType() == dboField && user->ParentObj() != nullptr) {
      // A column of a view cannot be dropped alone, so the whole view goes. The parent's name is
      // looked up among the target's views to tell a view column from a table column.
      if (TDbObj* view = FindView(target, user->ParentObj()->GetName())) {
        view->DropDependDef();
        entry->Active = false;
        continue;
      }
      if (user->IsComputedColumn() && user->GetExists()) {
        user->DropDependDef();
        entry->Active = false;
      }
    } else if (user->GetObjType() == dboTable && !entry->FieldName.empty()) {
      TDbObj* column = FindTableField(target, user->GetName(), entry->FieldName);
      if (column != nullptr && column->IsComputedColumn() && column->GetExists()) {
        column->DropDependDef();
        entry->Active = false;
      }
    }
  }
}

// Brings back from the master what the drop took along: views, and computed columns of tables. The
// GetExists tests matter because several entries can lead to the same view, which must be created
// once.
void TUdfData::AfterDrop() {
  TDbObj::AfterDrop();
  TCustomObjs* master = Objs() != nullptr ? Objs()->GetMasterObjs() : nullptr;
  for (const auto& entry : UsedBy()) {
    TDbObj* user = entry->RefObj;
    if (user == nullptr || user->GetObjType() != dboField || user->ParentObj() == nullptr) continue;
    if (TDbObj* view = FindView(master, user->ParentObj()->GetName()); view && !view->GetExists()) view->CreateDependDef();
    if (user->IsComputedColumn())
      if (TDbObj* column = FindTableField(master, user->ParentObj()->GetName(), user->GetName());
          column && !column->GetExists())
        column->CreateDependDef();
  }
}

void CompareUDFsCreate(TCustomDBComparer& comparer) {
  TCustomObjs* master = comparer.MasterObjs();
  if (master == nullptr) return;
  bool any = false;
  for (const auto& entry : master->Functions) {
    // Paired functions are left to CompareUDFsAlter; one that already exists may have been created
    // earlier as a prerequisite of another object.
    TDbObj* function = entry.obj;
    if (function->Pair() != nullptr || function->GetExists()) continue;
    if (!any) StepComment(comparer, *function, "Declare UDF");
    any = true;
    function->CreateDependDef();
    if (Compares(comparer, coDescription) && !function->Description.empty()) StepDescription(comparer, *function);
  }
  if (any) StepLineBreak(comparer);
}

void CompareUDFsAlter(TCustomDBComparer& comparer) {
  TCustomObjs* master = comparer.MasterObjs();
  TCustomObjs* target = comparer.TargetObjs();
  if (master == nullptr || target == nullptr) return;
  bool any = false;
  for (const auto& entry : master->Functions) {
    TDbObj* m = entry.obj;
    TDbObj* t = target->Functions.Find(entry.key);
    if (t == nullptr) continue;
    if (m->GetCreateSQL() != t->GetCreateSQL()) {
      if (!any) StepComment(comparer, *m, "Alter UDF(Drop/Declare)");
      any = true;
      // The server refuses to drop a function that is still in use, so each user is emptied or
      // dropped before the DROP below is written.
      for (const auto& user : t->UsedBy()) {
        TDbObj* u = user->RefObj;
        if (u == nullptr) continue;
        // The lookup by key alone is not enough, as an object of another kind can share the name;
        // the type of the user has to agree too.
        if (auto* procedure = dynamic_cast<TPrcData*>(FindProcedure(target, u->GetKey()));
            procedure != nullptr && u->GetObjType() == dboProcedure) {
          if (procedure->GetExists() && procedure->Source != procedure->GetEmptyBody()) {
            StepComment(comparer, *procedure, "Empty dependent procedure body before Function Alter (Drop/Create)");
            procedure->EmptyBody(true);
          }
          // Cleared even when the body was empty already, since in both cases the procedure no
          // longer calls the function.
          user->Active = false;
        } else if (auto* trigger = dynamic_cast<TTrgData*>(FindTrigger(target, u->GetName()));
                   trigger != nullptr && u->GetObjType() == dboTrigger) {
          if (trigger->GetExists() && trigger->Source != trigger->GetEmptyBody()) {
            StepComment(comparer, *trigger, "Empty dependent trigger body before Function Alter (Drop/Create)");
            trigger->EmptyBody();
          }
          user->Active = false;
        } else if (u->GetObjType() == dboTable) {
          if (TDbObj* column = FindTableField(target, u->GetName(), user->FieldName); column && column->IsComputedColumn()) {
            StepComment(comparer, *column, "Drop Computed field before Function Alter (Drop/Create)");
            column->DropDependDef();
          }
        } else if (u->GetObjType() == dboField) {
          // A computed column is dropped alone. Any other field is taken for a view column if its
          // parent's name is found among the target's views, and then the whole view is dropped.
          if (u->IsComputedColumn()) {
            StepComment(comparer, *u, "drop calc-field for UDF alter");
            u->DropDependDef();
          } else if (auto* view = dynamic_cast<TViwData*>(
                         FindView(target, u->ParentObj() != nullptr ? u->ParentObj()->GetName() : ""))) {
            StepComment(comparer, *view, "drop view (field) for UDF alter");
            view->DropDependDef();
            // The view's text may be the same on both sides, so CompareViewsAlter would pass it
            // over; the flag, which SetRecreate also passes to the master's view, makes it build
            // the view again.
            view->SetRecreate(true);
          }
        } else if (auto* view = dynamic_cast<TViwData*>(u)) {
          StepComment(comparer, *view, "drop view for UDF alter");
          view->DropDependDef();
          view->SetRecreate(true);
        }
      }
      // A declaration of the same name must be gone before the new one is made, so the order of
      // these two statements is fixed.
      StepStatement(comparer, "DROP EXTERNAL FUNCTION " + comparer.QuoteName(t->GetName()), stStatement, t->GetName(),
                    dboFunction, odbDrop);
      StepStatement(comparer, m->GetCreateSQL(), stStatement, m->GetName(), dboFunction, odbCreate);
    }
    if (Compares(comparer, coDescription) && m->Description != t->Description) StepDescription(comparer, *m);
  }
  if (any) StepLineBreak(comparer);
}

void CompareUDFsDrop(TCustomDBComparer& comparer) {
  TCustomObjs* target = comparer.TargetObjs();
  if (target == nullptr) return;
  bool any = false;
  for (const auto& entry : target->Functions) {
    TDbObj* function = entry.obj;
    if (function->Pair() != nullptr || !function->GetExists()) continue;
    if (!any) StepComment(comparer, *function, "Drop UDF");
    any = true;
    // The function's users are handled inside this call, through DropDependents.
    function->DropDependDef();
  }
  if (any) StepLineBreak(comparer);
}

}  // namespace updater::comparer
