/*
 * Builds the SQL text of a trigger and plans the statements that bring a target's triggers to the
 * master's state. A TTrgData renders itself from its fields, through GetHeader for InterBase and
 * through the Server* methods for the other servers, with Source as the body. The Compare*
 * functions walk the trigger list of one side and match through Pair(): an unpaired trigger is
 * dropped or created, a paired one compared. The bodyEmptied_ flag, written to both halves of a
 * pair, tells CompareTriggersAlter to restore a body, so whatever empties triggers has to run
 * before that step.
 */
#include "updater/comparer/trg_data.h"

#include "platform/core/ascii_text.h"
#include "updater/comparer/compare_step.h"
#include "updater/comparer/db_structure.h"
#include "updater/comparer/server_family.h"

namespace updater::comparer {

std::string TriggerActionName(int action) {
  switch (action) {
    case 1: return "INSERT";
    case 2: return "UPDATE";
    case 3: return "DELETE";
    default: return {};
  }
}

TTrgData::TTrgData(TCustomObjs* objs) : TDbObj(objs) { SetObjType(dboTrigger); }

// Tries a table first and a view if no table matches. A repeated call with the same name searches
// again as long as nothing was found, so the name can be set before the table is loaded. For
// Sybase ASA, Creator has to be set before this call because it is part of the key.
void TTrgData::SetTableName(const std::string& name) {
  if (name != tableName_ || tableObject_ == nullptr) {
    // Sybase ASA lists tables and views under "creator.name".
    std::string key = GetDatabaseType() == dbSybaseASA && !Creator.empty() ? Creator + "." + name : name;
    tableObject_ = FindTable(Objs(), key);
    if (tableObject_ == nullptr) tableObject_ = FindView(Objs(), key);
  }
  tableName_ = name;
}

// Writes the pair's field directly: calling its setter would come back here without end.
void TTrgData::SetBodyEmptied(bool value) {
  bodyEmptied_ = value;
  if (auto* pair = dynamic_cast<TTrgData*>(Pair())) pair->bodyEmptied_ = value;
}

// The parity of TriggerType gives the moment, and TriggerType + 1 holds up to three actions in
// two-bit groups. For 17, odd gives BEFORE; 18 is binary 10010, where bits 1-2 hold 1 (INSERT),
// bits 3-4 hold 2 (UPDATE) and bits 5-6 hold 0, so the text is "BEFORE INSERT OR UPDATE". From
// 8192 up it is a database trigger and DatabaseEvent is written instead.
std::string TTrgData::GetTypeText() const {
  if (TriggerType >= 8192) return "ON " + DatabaseEvent + kCrLf;
  std::string text = (TriggerType % 2 == 1) ? "BEFORE " : "AFTER ";
  int t = TriggerType + 1;
  text += TriggerActionName((t >> 1) & 3);
  if (std::string second = TriggerActionName((t >> 3) & 3); !second.empty()) text += " OR " + second;
  if (std::string third = TriggerActionName((t >> 5) & 3); !third.empty()) text += " OR " + third;
  return text;
}

std::string TTrgData::GetHeader() const {
  std::string text = "CREATE TRIGGER " + QuoteName(GetName());
  // A database trigger has no table, so FOR is left out; GetTypeText supplies ON and the event
  // after ACTIVE or INACTIVE.
  if (TriggerType >= 8192)
    text += kCrLf;
  else
    text += " FOR " + QuoteName(tableName_) + kCrLf;
  text += Active ? "ACTIVE " : "INACTIVE ";
  text += GetTypeText();
  text += " POSITION " + std::to_string(Position) + " " + kCrLf;
  return text;
}

std::string TTrgData::GetCreateSQL() const {
  if (IsOtherServer(GetDatabaseType())) {
    // With no Source on these two servers, the stored definition stands in for header and body
    // together.
    if (Source.empty() && (GetDatabaseType() == dbMSSQL || GetDatabaseType() == dbSybaseASE)) return DefinitionText;
    return ServerHeader() + Source;
  }
  return GetHeader() + Source;
}

std::string TTrgData::GetDropSQL() const {
  if (IsOtherServer(GetDatabaseType())) return ServerDropSQL();
  return "DROP TRIGGER " + QuoteName(GetName());
}

std::string TTrgData::GetAlterSQL() const {
  if (IsOtherServer(GetDatabaseType())) return ServerAlterSQL();
  return "ALTER TRIGGER " + QuoteName(GetName()) + kCrLf + Source;
}

// The text of GetCreateSQL with the body as it was read, since Source changes once the script
// empties the trigger. An empty StoredSource falls back to Source.
std::string TTrgData::GetOriginalSQL() const {
  std::string stored = StoredSource.empty() ? Source : StoredSource;
  if (IsOtherServer(GetDatabaseType())) {
    if (stored.empty() && (GetDatabaseType() == dbMSSQL || GetDatabaseType() == dbSybaseASE)) return DefinitionText;
    return ServerHeader() + stored;
  }
  return GetHeader() + stored;
}

// Other methods compare Source with this text to see whether a body is already emptied, so it must
// be the same on each call for a given server. The MS SQL form has no AS because ServerHeader
// already ends with one.
std::string TTrgData::GetEmptyBody() const {
  switch (GetDatabaseType()) {
    case dbMySQL: return " BEGIN END";
    case dbMSSQL: return std::string(" declare @i integer;") + kCrLf + "begin set @i = 0; end";
    default: return std::string(" AS Declare variable I integer;") + kCrLf + "BEGIN I = 0; END";
  }
}

std::string TTrgData::GetEmptyBodySQL() const {
  return (IsOtherServer(GetDatabaseType()) ? ServerHeader() : GetHeader()) + GetEmptyBody();
}

// Source is replaced before GetAlterSQL runs, since that text is built from Source. The Uses
// entries go inactive because the empty body refers to nothing, and the master's trigger is
// flagged so that CompareTriggersAlter writes the real body back.
void TTrgData::EmptyBody() {
  if (!GetExists() || Source == GetEmptyBody()) return;
  Source = GetEmptyBody();
  for (const auto& entry : Uses()) entry->Active = false;
  TCustomObjs* master = Objs() != nullptr ? Objs()->GetMasterObjs() : nullptr;
  if (auto* masterTrigger = dynamic_cast<TTrgData*>(FindTrigger(master, GetKey()))) masterTrigger->SetBodyEmptied(true);
  AddStatement(GetAlterSQL(), stTrigger, GetName(), dboTrigger, odbAlter);
}

// Before this trigger goes, the other triggers that use the view it stands on are emptied. The
// name test keeps it from emptying itself, and bodies already empty get no second statement.
void TTrgData::DropDependents() {
  TCustomObjs* target = Objs() != nullptr ? Objs()->GetTargetObjs() : nullptr;
  if (TDbObj* view = FindView(target, tableName_)) {
    for (const auto& entry : view->UsedBy()) {
      auto* other = dynamic_cast<TTrgData*>(entry->RefObj);
      if (!entry->Active || other == nullptr || other->GetName() == GetName()) continue;
      if (!other->GetExists() || other->Source == other->GetEmptyBody()) continue;
      other->EmptyBody();
      entry->Active = false;
    }
  }
  TDbObj::DropDependents();
}

void CompareTriggersEmptyBeforeDrop(TCustomDBComparer& comparer) {
  TCustomObjs* target = comparer.TargetObjs();
  if (target == nullptr) return;
  for (const auto& entry : target->Triggers) {
    auto* t = static_cast<TTrgData*>(entry.obj);
    if (t->Pair() != nullptr || t->TableObject() == nullptr || t->TableObject()->GetObjType() != dboView) continue;
    if (platform::TrimSpace(t->Source) == platform::TrimSpace(t->GetEmptyBody())) continue;
    // Changed before GetAlterSQL is called, so that the ALTER carries the empty body.
    t->Source = t->GetEmptyBody();
    StepComment(comparer, *t, "Empty trigger body before drop...");
    StepStatement(comparer, t->GetAlterSQL(), stTrigger, t->GetName(), dboTrigger, odbEmptyDrop);
  }
}

void CompareTriggersDrop(TCustomDBComparer& comparer) {
  TCustomObjs* target = comparer.TargetObjs();
  if (target == nullptr) return;
  bool any = false;
  for (const auto& entry : target->Triggers) {
    TDbObj* t = entry.obj;
    if (t->Pair() != nullptr || !t->GetExists()) continue;
    if (!any) StepComment(comparer, *t, "Drop Trigger...");
    any = true;
    t->DropDependDef();
  }
  if (any) StepLineBreak(comparer);
}

// SetExists keeps CompareTriggersCreate from creating the trigger a second time.
// CompareTriggersAlter then fills a paired trigger because of the emptied flag, and an unpaired
// one when its Source differs from CreatedSource.
void CreateTriggersEmptyOn(const TDbObj& relation) {
  TCustomObjs* master = relation.Objs() != nullptr ? relation.Objs()->GetMasterObjs() : nullptr;
  TCustomSQLExec* exec = relation.GetSQLExec();
  if (master == nullptr || exec == nullptr) return;
  for (const auto& entry : master->Triggers) {
    auto* trigger = static_cast<TTrgData*>(entry.obj);
    if (trigger->TableObject() != &relation || trigger->GetExists()) continue;
    std::string empty = trigger->GetEmptyBodySQL();
    exec->AddStatement(empty, stTrigger, trigger->GetName(), dboTrigger, odbEmptyCreate);
    trigger->SetBodyEmptied(true);
    trigger->SetExists(true);
    if (trigger->Pair() != nullptr) trigger->Pair()->CompareText = empty;
  }
}

void CompareTriggersCreate(TCustomDBComparer& comparer) {
  TCustomObjs* master = comparer.MasterObjs();
  if (master == nullptr) return;
  bool any = false;
  for (const auto& entry : master->Triggers) {
    TDbObj* m = entry.obj;
    if (m->Pair() != nullptr || m->GetExists()) continue;
    if (!any) StepComment(comparer, *m, "Create trigger...");
    any = true;
    m->CreateDependDef();
    if (Compares(comparer, coDescription) && !m->Description.empty() && comparer.DatabaseType == dbInterBase)
      StepDescription(comparer, *m);
    if (Compares(comparer, coDescription) && !m->Description.empty() && comparer.DatabaseType == dbSybaseASA)
      StepStatement(comparer, "COMMENT ON TRIGGER " + m->GetName() + " IS " + QuotedStr(m->Description), stStatement,
                    m->GetName(), dboTrigger, odbDescription);
  }
  if (any) StepLineBreak(comparer);
}

void CompareTriggersAlter(TCustomDBComparer& comparer) {
  TCustomObjs* master = comparer.MasterObjs();
  if (master == nullptr) return;
  TIBSQLServerVersionType version = comparer.IBServerOptions().GetSQLServerVersion();
  bool alterInPlace = comparer.DatabaseType == dbInterBase && version != st_InterBase_4x && version != st_InterBase_5x;
  for (const auto& entry : master->Triggers) {
    auto* m = static_cast<TTrgData*>(entry.obj);
    auto* t = dynamic_cast<TTrgData*>(m->Pair());
    bool work = false;
    if (t != nullptr) {
      // The target as it was read, not as this script may have emptied it:
      // an unchanged trigger whose body was only emptied is restored without
      // being called altered.
      bool differs = t->GetOriginalSQL() != m->GetCreateSQL();
      bool emptiedByScript = t->GetCreateSQL() != t->GetOriginalSQL();
      if (differs) StepComment(comparer, *m, "Alter exist trigger...");
      work = differs || emptiedByScript || m->BodyEmptied();
    } else if (m->GetExists() && m->CreatedSource != m->Source) {
      StepComment(comparer, *m, "Alter created trigger...");
      work = true;
    }
    if (!work) {
      // A description can change alone, and the comparison also catches one that the master has
      // cleared.
      if (Compares(comparer, coDescription) && t != nullptr && m->Description != t->Description)
        StepDescription(comparer, *m);
      continue;
    }
    // Both sides use the same empty body on the same server, so a difference here lies in the
    // header, for example POSITION 0 against POSITION 1. ALTER with a new body would not carry
    // that over.
    if (t != nullptr && t->GetEmptyBodySQL() != m->GetEmptyBodySQL()) {
      t->DropDependDef();
      m->CreateDependDef();
    } else if (alterInPlace) {
      if (t == nullptr || t->Source != m->Source || m->BodyEmptied()) {
        m->CreatePrerequisites();
        StepStatement(comparer, m->GetAlterSQL(), stTrigger, m->GetName(), dboTrigger, odbAlter);
        m->AfterCreate();
        if (t != nullptr) t->Source = m->Source;
      }
    } else {
      if (t != nullptr) t->DropDependDef();
      m->CreatePrerequisites();
      // An unpaired trigger reaches this point because the script created it earlier, so it gets
      // its body through GetAlterSQL.
      if (m->GetExists()) {
        StepStatement(comparer, m->GetAlterSQL(), stTrigger, m->GetName(), dboTrigger, odbCreate);
      } else {
        StepStatement(comparer, m->GetCreateSQL(), stTrigger, m->GetName(), dboTrigger, odbCreate);
        m->AfterCreate();
      }
    }
    // Clears the flag on both halves, so that the body does not count as still missing.
    m->SetBodyEmptied(false);
    if (Compares(comparer, coDescription) && !m->Description.empty()) StepDescription(comparer, *m);
  }
}

}  // namespace updater::comparer
