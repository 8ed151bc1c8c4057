/*
 * Creates, drops and rebuilds views together with what they stand on and what stands on them.
 * CreateDependDef is the central path: prerequisites first, then the view, its triggers with empty
 * bodies, its descriptions, and AfterCreate, which mends links and domain checks. DropDependents
 * clears the way for a drop by emptying or dropping the users. Master and target views are linked
 * by Pair(), and once a view is rebuilt its CompareText is copied to the target side, so that a
 * later step sees no difference.
 */
#include "updater/comparer/viw_data.h"

#include <algorithm>

#include "updater/comparer/compare_step.h"
#include "updater/comparer/ctr_data.h"
#include "updater/comparer/custom_sql_exec.h"
#include "updater/comparer/db_structure.h"
#include "updater/comparer/dmn_data.h"
#include "updater/comparer/idx_data.h"
#include "updater/comparer/prc_data.h"
#include "updater/comparer/server_family.h"
#include "updater/comparer/source_text.h"
#include "updater/comparer/trg_data.h"

namespace updater::comparer {

TViwData::TViwData(TCustomObjs* objs) : TDbObj(objs) { SetObjType(dboView); }

// The column takes the view's current name and the next position from 0, so name the view before
// adding columns and add them in order. The view owns the column, and the reference stays valid as
// more are added.
TFldData& TViwData::AddColumn(const std::string& name) {
  auto column = std::make_unique<TFldData>(Objs());
  column->SetName(name);
  column->OwnerObject = this;
  column->TableName = GetName();
  column->Position = static_cast<int>(columns_.size());
  columns_.push_back(std::move(column));
  return *columns_.back();
}

// The pointers still belong to the view and must not outlive it.
std::vector<TDbObj*> TViwData::ColumnObjs() const {
  std::vector<TDbObj*> columns;
  for (const auto& column : columns_) columns.push_back(column.get());
  return columns;
}

// Passes the flag to the pair when it differs there. The pair's own call finds this side already
// set, which ends the recursion after one step.
void TViwData::SetRecreate(bool value) {
  recreate_ = value;
  auto* pair = dynamic_cast<TViwData*>(Pair());
  if (pair != nullptr && pair->recreate_ != value) pair->SetRecreate(value);
}

// Columns A and B give "(" and then each name on its own line, with a comma after A and ")" after
// B. Without columns the result is empty, and the server takes the names from the SELECT.
std::string TViwData::GetColumnList() const {
  if (columns_.empty()) return {};
  std::string text = "(";
  for (size_t i = 0; i < columns_.size(); ++i) {
    if (i > 0) text += ",";
    text += kCrLf + QuoteName(columns_[i]->GetName());
  }
  return text + ")";
}

std::string TViwData::GetCreateSQL() const {
  if (IsOtherServer(GetDatabaseType())) return ServerCreateSQL();
  return "CREATE VIEW " + QuoteName(GetName()) + GetColumnList() + kCrLf + " AS " + kCrLf + Source;
}

void TViwData::CreateDependDef() {
  // Makes the call harmless for a view that is already there, which matters because views create
  // each other through CreatePrerequisites.
  if (GetExists()) return;
  CreatePrerequisites();
  if (GetDatabaseType() == dbDB2) SetCurrentSchema();
  if (TCustomSQLExec* exec = GetSQLExec()) exec->SetCurrentOwner(Owner);
  AddComment(MakeComment("Create view: " + GetName() + " (ViwData.CreateDependDef)"));
  AddStatement(GetScriptCreateSQL(), stStatement, GetName(), dboView, odbCreate);
  // Triggers can be created once the view stands. They come with empty bodies here, since their
  // real bodies may use objects the script has yet to create; CompareTriggersAlter fills them in.
  SetExists(true);
  CreateTriggersEmptyOn(*this);
  AddDescriptions();
  AfterCreate();
}

void TViwData::AddDescriptions() {
  if (!GetCompareSet().Contains(coDescription)) return;
  TCustomSQLExec* exec = GetSQLExec();
  if (exec == nullptr) return;
  // Written wherever the view is created: a view dropped because something
  // it stands on changed comes back without them otherwise. The target side
  // then holds what the script leaves there, so no later step writes them
  // again.
  auto* pair = dynamic_cast<TViwData*>(Pair());
  if (!Description.empty()) exec->AddDescription(*this);
  if (pair != nullptr) pair->Description = Description;
  for (const auto& column : columns_) {
    if (!column->Description.empty()) exec->AddDescription(*column);
    if (TDbObj* other = pair != nullptr ? pair->FindColumnObj(column->GetName()) : nullptr)
      other->Description = column->Description;
  }
}

// Goes through what the view uses and puts each object in place before the CREATE VIEW is written,
// since the server checks the text at once. A used view goes through its own CreateDependDef, so a
// chain of views is created from the bottom up.
void TViwData::CreatePrerequisites() {
  TDbObj::CreatePrerequisites();
  TCustomObjs* master = Objs() != nullptr ? Objs()->GetMasterObjs() : nullptr;
  TCustomObjs* target = Objs() != nullptr ? Objs()->GetTargetObjs() : nullptr;
  for (const auto& entry : Uses()) {
    TDbObj* used = entry->RefObj;
    if (used == nullptr) continue;
    if (auto* view = dynamic_cast<TViwData*>(used)) {
      // A view can be listed among its own uses; without this test it would try to create itself
      // endlessly.
      if (view == this) continue;
      if (!view->GetExists()) {
        AddComment(MakeComment("Create view: " + view->GetName() + " for view: " + GetName()));
        view->CreateDependDef();
      }
      TDbObj* m = FindView(master, view->GetKey());
      TDbObj* t = FindView(target, view->GetKey());
      // A used view that exists in an old form is rebuilt now, as this view may need its new
      // columns. Copying CompareText at the end keeps CompareViewsAlter and the next dependent
      // view from rebuilding it for the same difference.
      if (m != nullptr && t != nullptr && m->CompareText != t->CompareText) {
        std::string joint = view->GetName() + " for view: " + GetName();
        AddComment(MakeComment("Alter view (drop/create): " + joint));
        AddComment(MakeComment("Alter view (drop): " + joint));
        t->DropDependDef();
        AddComment(MakeComment("Alter view (create): " + joint));
        m->CreateDependDef();
        t->CompareText = m->CompareText;
      }
    } else if (used->GetObjType() == dboField && used->ParentObj() != nullptr &&
               used->ParentObj()->GetObjType() == dboTable) {
      TDbObj* targetColumn = FindTableField(target, used->ParentObj()->GetKey(), used->GetName());
      // A column that is missing in the target, perhaps dropped earlier, is created now if it uses
      // nothing itself. Both sides are marked as existing, so that it is not added twice.
      if (targetColumn != nullptr && !targetColumn->GetExists() && used->Uses().empty()) {
        used->CreateDependDef();
        used->SetExists(true);
        targetColumn->SetExists(true);
      }
    } else if (used->GetObjType() == dboGenerator) {
      used->CreateDependDef();
    } else if (auto* procedure = dynamic_cast<TPrcData*>(used)) {
      // The view compiles against the parameters the master gives the
      // procedure, which the procedure step would give only after it.
      procedure->TakeParamsEarly();
    } else if (auto* index = dynamic_cast<TIdxData*>(used)) {
      // A plan that names an index compiles only once the index is there,
      // and in its new form: the index step would find the view in its way.
      CreateIndexFirst(*index);
    } else if (auto* key = dynamic_cast<TCtrData*>(used)) {
      // The same for the index of a key, which stands with its key.
      CreateKeyFirst(*key);
    }
  }
}

void TViwData::CreateKeyFirst(TCtrData& key) {
  // Types 0 and 1 are the keys a foreign key can reference and type 2 is the foreign key itself;
  // higher types are no concern of a view's plan.
  if (key.GetExists() || key.ConstraintType() > 2) return;
  if (key.ConstraintType() == 2 && Objs() != nullptr) {
    // A foreign key stands only on the key it references.
    for (const auto& entry : Objs()->Constraints) {
      auto* referenced = dynamic_cast<TCtrData*>(entry.obj);
      if (referenced != nullptr && referenced->ConstraintType() <= 1 && !referenced->GetExists() &&
          referenced->TableName == key.RefTableName)
        referenced->CreateDependDef();
    }
  }
  key.CreateDependDef();
}

// RebuiltForView limits the drop of the old index to one time, so a second view naming the same
// index does not drop the new one. After that the old side takes over the activity and description
// written here, so both sides agree on them.
void TViwData::CreateIndexFirst(TIdxData& index) {
  auto* old = dynamic_cast<TIdxData*>(index.Pair());
  if (old != nullptr && old->GetExists() && !index.RebuiltForView && index.DiffersFrom(*old)) {
    old->DropDependDef();
    index.RebuiltForView = true;
  }
  if (index.GetExists()) return;
  index.CreateDependDef();
  // The index is created first and switched off by a statement of its own.
  if (!index.Active)
    AddStatement("ALTER INDEX " + QuoteName(index.GetName()) + " INACTIVE", stStatement, index.GetName(), dboIndex,
                 odbAlter);
  if (old != nullptr) old->Active = index.Active;
  if (!GetCompareSet().Contains(coDescription)) return;
  if (!index.Description.empty())
    if (TCustomSQLExec* exec = GetSQLExec()) exec->AddDescription(index);
  if (old != nullptr) old->Description = index.Description;
}

// Dropping the old view made links inactive, and DropDependents skips inactive ones. For views and
// domains the link is set active again from both ends, so a later drop of this view in the same
// script still finds them.
void TViwData::AfterCreate() {
  TDbObj::AfterCreate();
  RestoreDomainChecks();
  for (const auto& entry : UsedBy()) {
    TDbObj* user = entry->RefObj;
    if (user == nullptr || (user->GetObjType() != dboView && user->GetObjType() != dboDomain)) continue;
    entry->Active = true;
    for (const auto& back : user->Uses())
      if (back->RefObj == this) back->Active = true;
  }
}

// On Sybase ASE, triggers and procedures that use the view are dropped; elsewhere they stay and
// lose their bodies. Clearing Active marks an entry as dealt with, so a repeated call writes
// nothing more for it.
void TViwData::DropDependents() {
  bool ase = GetDatabaseType() == dbSybaseASE;
  for (const auto& entry : UsedBy()) {
    TDbObj* user = entry->RefObj;
    if (!entry->Active || user == nullptr || user == this) continue;
    if (auto* trigger = dynamic_cast<TTrgData*>(user)) {
      if (ase) trigger->DropDependDef(); else trigger->EmptyBody();
      entry->Active = false;
    } else if (auto* procedure = dynamic_cast<TPrcData*>(user)) {
      if (ase) procedure->DropDependDef(); else procedure->EmptyBody(true);
      entry->Active = false;
    } else if (IsConstraintObject(user)) {
      user->DropDependDef();
      entry->Active = false;
    } else if (user->GetObjType() == dboDomain) {
      DropDomainCheck(*user);
      entry->Active = false;
    }
  }
  TCustomObjs* target = Objs() != nullptr ? Objs()->GetTargetObjs() : nullptr;
  // Triggers that stand on the view itself are dropped, not just emptied. They are found by their
  // table object, so this works on the target's view, whose address those triggers hold.
  if (target != nullptr)
    for (const auto& entry : target->Triggers) {
      auto* trigger = static_cast<TTrgData*>(entry.obj);
      if (trigger->TableObject() == this && trigger->GetExists()) trigger->DropDependDef();
    }
  TDbObj::DropDependents();
}

void TViwData::DropDomainCheck(TDbObj& domain) {
  auto* d = dynamic_cast<TDmnData*>(&domain);
  // An empty CheckSource means there is no check or it was already dropped for another view, so no
  // second DROP CONSTRAINT is written.
  if (d == nullptr || GetDatabaseType() != dbInterBase || d->TypeField().CheckSource.empty()) return;
  AddStatement("ALTER DOMAIN " + QuoteName(d->GetName()) + " DROP CONSTRAINT", stStatement, d->GetName(), dboDomain,
               odbAlter);
  // The target's domain now holds no check: the domain step, when it runs
  // later, sees the master's check missing and adds it.
  d->TypeField().CheckSource.clear();
  checksDropped_.push_back(d);
}

// Runs on the master's view and reads the list that DropDomainCheck left on the target's view. A
// check is added back in the master's form, and only while the target's domain has none; storing
// the text afterwards keeps another view or step from adding it again. The list is emptied at the
// end so that each drop is answered once.
void TViwData::RestoreDomainChecks() {
  auto* old = dynamic_cast<TViwData*>(Pair());
  if (old == nullptr) return;
  for (TDbObj* dropped : old->checksDropped_) {
    auto* target = dynamic_cast<TDmnData*>(dropped);
    auto* master = target != nullptr ? dynamic_cast<TDmnData*>(target->Pair()) : nullptr;
    if (master == nullptr || master->TypeField().CheckSource.empty() || !target->TypeField().CheckSource.empty())
      continue;
    AddStatement("ALTER DOMAIN " + QuoteName(master->GetName()) + " ADD CHECK" +
                     EndingItsLine(master->TypeField().CheckSource),
                 stStatement, master->GetName(), dboDomain, odbAlter);
    target->TypeField().CheckSource = master->TypeField().CheckSource;
  }
  old->checksDropped_.clear();
}

// The server removes the grants on a view along with the view, so the master's grants for this
// name are marked as no longer there.
void TViwData::AfterDrop() {
  TDbObj::AfterDrop();
  TCustomObjs* master = Objs() != nullptr ? Objs()->GetMasterObjs() : nullptr;
  if (master == nullptr) return;
  for (const auto& entry : master->Grants)
    if (entry.obj->OwningTableName() == GetName()) entry.obj->SetExists(false);
}

void CompareViewsDrop(TCustomDBComparer& comparer) {
  TCustomObjs* target = comparer.TargetObjs();
  if (target == nullptr) return;
  bool any = false;
  for (const auto& entry : target->Views) {
    TDbObj* t = entry.obj;
    if (t->Pair() != nullptr || !t->GetExists()) continue;
    if (!any) StepComment(comparer, *t, "Drop View...");
    any = true;
    t->DropDependDef();
    t->CompareText.clear();
  }
  if (any) StepLineBreak(comparer);
}

void CompareViewsCreate(TCustomDBComparer& comparer) {
  TCustomObjs* master = comparer.MasterObjs();
  if (master == nullptr) return;
  bool any = false;
  std::vector<TViwData*> views;
  for (const auto& entry : master->Views) views.push_back(static_cast<TViwData*>(entry.obj));
  // CreationOrder decides, and the stable sort keeps views of equal order as the master lists
  // them, so the script comes out the same on each run.
  std::stable_sort(views.begin(), views.end(),
                   [](const TViwData* a, const TViwData* b) { return a->CreationOrder < b->CreationOrder; });
  for (TViwData* m : views) {
    // Also a view of the master alone that an earlier pass already created:
    // announcing it again would repeat its descriptions.
    if (m->GetExists()) continue;
    if (!any) StepComment(comparer, *m, "Create Views...");
    any = true;
    m->CreateDependDef();
    // The view is new, so a request to recreate it is settled. With the flag cleared and
    // CompareText equal, CompareViewsAlter has nothing left to do for it but descriptions.
    m->SetRecreate(false);
    if (m->Pair() != nullptr) m->Pair()->CompareText = m->CompareText;
  }
  if (any) StepLineBreak(comparer);
}

void CompareViewsAlter(TCustomDBComparer& comparer) {
  TCustomObjs* master = comparer.MasterObjs();
  if (master == nullptr) return;
  bool any = false;
  for (const auto& entry : master->Views) {
    auto* m = static_cast<TViwData*>(entry.obj);
    auto* t = dynamic_cast<TViwData*>(m->Pair());
    if (t == nullptr) continue;
    // Equal texts are not enough: a view dropped for the sake of another object, such as a changed
    // function, has the recreate flag set and must be built again.
    if (m->CompareText == t->CompareText && !m->GetRecreate()) {
      if (!Compares(comparer, coDescription)) continue;
      if (m->Description != t->Description) {
        StepDescription(comparer, *m);
        StepLineBreak(comparer);
      }
      for (TDbObj* column : m->ColumnObjs())
        if (TDbObj* other = t->FindColumnObj(column->GetName()); other && other->Description != column->Description)
          StepDescription(comparer, *column);
      continue;
    }
    if (!any) StepComment(comparer, *m, "Alter View (Drop, Create)...");
    any = true;
    bool recreate = m->GetRecreate();
    StepComment(comparer, *m, "Drop altered view: " + m->GetName() + (recreate ? " (recreate)" : ""));
    t->DropDependDef();
    t->CompareText.clear();
    // CreateDependDef returns at once for a view marked as existing, so without this line the old
    // view would be dropped and no new one created.
    m->SetExists(false);
    StepComment(comparer, *m, "Create altered view: " + m->GetName() + (recreate ? " (recreate)" : ""));
    m->CreateDependDef();
    t->CompareText = m->CompareText;
    m->SetRecreate(false);
  }
}

}  // namespace updater::comparer
