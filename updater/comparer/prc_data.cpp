/*
 * Builds the SQL for stored procedures and functions and works out the statements that bring a
 * target database's routines in line with a master's. Routines may call one another, so bodies are
 * emptied first, parameter lists changed next, and the true bodies written last. Two pieces of
 * state carry this across steps: the emptied flag, which marks a master routine whose body still
 * has to be written, and the target's CompareText, which steps update to the text the target holds
 * after the statements so far. CompareProceduresCreate leaves new routines empty and flagged, and
 * the last pass of CompareProceduresAlter fills them, so creation has to run before alteration.
 */
#include "updater/comparer/prc_data.h"

#include "platform/core/ascii_text.h"
#include "updater/comparer/compare_step.h"
#include "updater/comparer/db_structure.h"
#include "updater/comparer/server_family.h"
#include "updater/comparer/trg_data.h"
#include "updater/comparer/viw_data.h"

namespace updater::comparer {

namespace {

// The servers whose routine texts prc_data_servers.cpp writes.
bool HasOwnRoutineText(TDatabaseType type) { return IsOtherServer(type) && type != dbDB2; }

}  // namespace

namespace {

std::string TrimmedText(std::string_view text) { return std::string(platform::TrimSpace(text)); }

// Writes the parameters and the closing bracket; the caller writes the opening one. The list must
// not be empty, because the resize cuts the last comma and line end: "A INT,", "B INT," becomes "A
// INT," and "B INT)", each on its own line.
std::string ParamList(const std::vector<std::unique_ptr<TFldData>>& params) {
  std::string text;
  for (const auto& param : params) text += param->GetCreateSQL() + "," + kCrLf;
  text.resize(text.size() - 3);
  return text + ")" + kCrLf;
}

}  // namespace

// The literal is split in two because a hex escape takes every hex digit that follows: written as
// one piece, the F of FUNCTION would become part of the character code.
std::string StoredFunctionKey(std::string_view name) { return std::string(name) + "\x1F" "FUNCTION"; }

TPrcData::TPrcData(TCustomObjs* objs) : TDbObj(objs) { SetObjType(dboProcedure); }

// The key must tell apart routines that share a name. Numbered ones get their number, as in "P;2";
// PostgreSQL allows overloads, so the parameter types join the name; elsewhere a function gets a
// suffix that keeps it from colliding with a procedure of the same name.
std::string TPrcData::GetKey() const {
  if ((GetDatabaseType() == dbMSSQL || GetDatabaseType() == dbSybaseASE) && Number != 0)
    return TDbObj::GetKey() + ";" + std::to_string(Number);
  if (GetDatabaseType() == dbPostgreSQL) return MakeQualifiedName(Owner, GetName()) + "(" + ServerParamTypes() + ")";
  return IsFunction ? StoredFunctionKey(TDbObj::GetKey()) : TDbObj::GetKey();
}

// The returned reference stays valid when more parameters are added, since the vector holds
// pointers and only those move. ParamMode 1 marks an input, 2 an output.
TFldData& TPrcData::AddInputParam(const std::string& name) {
  auto param = std::make_unique<TFldData>(Objs());
  param->SetName(name);
  param->OwnerObject = this;
  param->TableName = GetName();
  param->ParamMode = 1;
  input_.push_back(std::move(param));
  return *input_.back();
}

TFldData& TPrcData::AddOutputParam(const std::string& name) {
  auto param = std::make_unique<TFldData>(Objs());
  param->SetName(name);
  param->OwnerObject = this;
  param->TableName = GetName();
  param->ParamMode = 2;
  output_.push_back(std::move(param));
  return *output_.back();
}

void TPrcData::SetEmptied(bool value) {
  emptied_ = value;
  // The pair's field is written directly, not through its SetEmptied, because two objects paired
  // with each other would call back and forth without end.
  if (auto* pair = dynamic_cast<TPrcData*>(Pair())) pair->emptied_ = value;
}

std::string TPrcData::GetParamsSQL([[maybe_unused]] bool withReturns) const {
  std::string text;
  if (IsFunction) {
    text += "(";
    // A function keeps its brackets even without parameters, giving "()", whereas a procedure
    // without inputs writes none.
    text += input_.empty() ? std::string(")") + kCrLf : ParamList(input_);
    if (!output_.empty()) {
      text += " RETURNS ";
      // Only the first output parameter counts for a function: its definition, without the rest of
      // the list, becomes the return type.
      text += output_.front()->GetDefinitionSQL();
    }
    if (Deterministic) text += " DETERMINISTIC";
    return text;
  }
  if (!input_.empty()) text += "(" + ParamList(input_);
  if (!output_.empty()) text += " RETURNS(" + ParamList(output_);
  return text;
}

// Gives the smallest body the routine's kind allows: a function has to return something, and a
// procedure with outputs uses SUSPEND. Other methods compare Source with this exact text to see
// whether a routine is already empty, so a change in wording affects those tests too.
std::string TPrcData::GetEmptyBody() const {
  if (HasOwnRoutineText(GetDatabaseType())) return ServerEmptyBody();
  if (IsFunction) return " BEGIN RETURN NULL; END";
  return output_.empty() ? " BEGIN EXIT; END" : " BEGIN SUSPEND; END";
}

// The verb brings its own trailing space. "CREATE " for a procedure P without parameters gives
// "CREATE PROCEDURE", the quoted name and " AS", with the body on the next line.
std::string TPrcData::Text(const std::string& verb, const std::string& body) const {
  return verb + (IsFunction ? "FUNCTION " : "PROCEDURE ") + QuoteName(GetName()) + GetParamsSQL(true) + " AS" + kCrLf + body;
}

// Servers with their own routine text take the ServerText path, where false asks for a create and
// true for an alter; the empty variants below use the same flag.
std::string TPrcData::GetCreateSQL() const {
  if (HasOwnRoutineText(GetDatabaseType())) return ServerText(false, Source);
  return Text("CREATE ", Source);
}
std::string TPrcData::GetAlterSQL() const {
  if (HasOwnRoutineText(GetDatabaseType())) return ServerText(true, Source);
  return Text("ALTER ", Source);
}
std::string TPrcData::GetEmptyCreateSQL() const {
  if (HasOwnRoutineText(GetDatabaseType())) return ServerEmptyText(false);
  return Text("CREATE ", GetEmptyBody());
}
std::string TPrcData::GetEmptyAlterSQL() const {
  if (HasOwnRoutineText(GetDatabaseType())) return ServerEmptyText(true);
  return Text("ALTER ", GetEmptyBody());
}
std::string TPrcData::GetDropSQL() const {
  if (HasOwnRoutineText(GetDatabaseType())) return ServerDropSQL();
  return std::string(IsFunction ? "DROP FUNCTION " : "DROP PROCEDURE ") + QuoteName(GetName());
}

std::vector<TDbObj*> TPrcData::DescribedChildren() const {
  std::vector<TDbObj*> params;
  for (const auto& p : input_) params.push_back(p.get());
  for (const auto& p : output_) params.push_back(p.get());
  return params;
}

// Empties a target routine and flags its master counterpart, found by key, so that the last alter
// pass restores the body. Nothing happens if the routine does not exist or is already empty. Pass
// false when the caller has written the ALTER statement itself; it then has to set CompareText as
// well.
void TPrcData::EmptyBody(bool withStatement) {
  if (!GetExists() || Source == GetEmptyBody()) return;
  // Source has to change before the statement is built, because GetAlterSQL writes whatever Source
  // holds.
  Source = GetEmptyBody();
  // An empty body refers to nothing, so its dependencies no longer count.
  for (const auto& entry : Uses()) entry->Active = false;
  TCustomObjs* master = Objs() != nullptr ? Objs()->GetMasterObjs() : nullptr;
  if (auto* masterProc = dynamic_cast<TPrcData*>(FindProcedure(master, GetKey()))) masterProc->SetEmptied(true);
  if (withStatement) {
    AddStatement(GetAlterSQL(), stProcedure, GetName(), dboProcedure, odbEmpty);
    CompareText = GetCreateSQL();
  }
}

void TPrcData::DropDependents() {
  TDbObj::DropDependents();
  for (const auto& entry : UsedBy())
    if (entry->Active && entry->RefObj != nullptr && entry->RefObj->IsComputedColumn()) {
      // A computed column that calls the routine goes before it, and its entry is switched off so
      // that it is not handled again as a dependent.
      entry->RefObj->DropDependDef();
      entry->Active = false;
    }
}

void TPrcData::CreatePrerequisites() {
  TDbObj::CreatePrerequisites();
  TCustomObjs* master = Objs() != nullptr ? Objs()->GetMasterObjs() : nullptr;
  TCustomObjs* target = Objs() != nullptr ? Objs()->GetTargetObjs() : nullptr;
  for (const auto& entry : Uses()) {
    auto* view = dynamic_cast<TViwData*>(entry->RefObj);
    if (view == nullptr) continue;
    // A view the procedure reads has to be there before the procedure's text is sent.
    if (!view->GetExists()) {
      AddComment("Create view: " + view->GetName() + " for procedure: " + GetName());
      view->CreateDependDef();
    }
    TDbObj* m = FindView(master, view->GetName());
    TDbObj* t = FindView(target, view->GetName());
    if (m != nullptr && t != nullptr && m->CompareText != t->CompareText) {
      AddComment(MakeComment("Alter view (drop/create): " + view->GetName() + " for procedure: " + GetName()));
      AddComment(MakeComment("Alter view (drop): " + view->GetName() + " for procedure: " + GetName()));
      t->DropDependDef();
      AddComment(MakeComment("Alter view (create): " + view->GetName() + " for procedure: " + GetName()));
      m->CreateDependDef();
      // Recording the master text makes the view look equal from here on, so a second procedure
      // that uses it does not drop and create it again.
      t->CompareText = m->CompareText;
    }
  }
}

void CompareProceduresCreate(TCustomDBComparer& comparer) {
  TCustomObjs* master = comparer.MasterObjs();
  if (master == nullptr) return;
  bool any = false;
  for (const auto& entry : master->Procedures) {
    auto* p = static_cast<TPrcData*>(entry.obj);
    // Skips routines that have a target counterpart and those an earlier step has already made.
    if (p->Pair() != nullptr || p->GetExists()) continue;
    if (comparer.DatabaseType == dbPostgreSQL || comparer.DatabaseType == dbSybaseASE) {
      // These servers take the whole routine at once, never an empty one first.
      StepStatement(comparer, p->GetScriptCreateSQL(), stProcedure, p->GetQualifiedName(), dboProcedure, odbCreate);
      p->SetExists(true);
      continue;
    }
    if (comparer.DatabaseType == dbMSSQL && p->ReturnsTableRows()) {
      // A table-valued routine's empty body would still have to name its columns.
      StepComment(comparer, *p, "Create Procedure (returns table)...");
      p->CreateDependDef();
      continue;
    }
    if (!any) StepComment(comparer, *p, "Create Procedure...");
    any = true;
    // Creating every such routine empty first lets them refer to each other in any order: if A
    // calls B and B calls A, both exist before either real body is sent.
    StepStatement(comparer, p->GetEmptyCreateSQL(), stProcedure, p->GetQualifiedName(), dboProcedure, odbEmptyCreate);
    // Without this flag the last alter pass would not know that the real body is still owed.
    p->SetEmptied(true);
    p->SetExists(true);
    // A new routine has no pair, and the later comparison of descriptions needs one, so its own
    // description is written here.
    if (Compares(comparer, coDescription)) {
      if (!p->Description.empty()) StepDescription(comparer, *p);
      for (TDbObj* param : p->DescribedChildren())
        if (!param->Description.empty()) StepDescription(comparer, *param);
    }
  }
  if (any) StepLineBreak(comparer);
}

void CompareProceduresAlter(TCustomDBComparer& comparer) {
  TCustomObjs* master = comparer.MasterObjs();
  TCustomObjs* target = comparer.TargetObjs();
  if (master == nullptr || target == nullptr) return;
  auto describeParams = [&comparer](TPrcData& p) {
    if (!Compares(comparer, coDescription)) return;
    for (TDbObj* param : p.DescribedChildren())
      if (!param->Description.empty()) StepDescription(comparer, *param);
  };

  // Pass 1: a changed parameter list empties the callers first.
  for (const auto& entry : master->Procedures) {
    auto* m = static_cast<TPrcData*>(entry.obj);
    auto* t = dynamic_cast<TPrcData*>(m->Pair());
    if (t == nullptr) continue;
    // A procedure cannot be altered into a function or back, so the old one is dropped and the new
    // one created.
    if (m->IsFunction != t->IsFunction) {
      t->DropDependDef();
      m->CreateDependDef();
      continue;
    }
    // Equal CompareText means the routine already matches, so its callers can keep their bodies
    // even if the stored parameter lists still differ.
    if (m->GetParamsSQL(true) == t->GetParamsSQL(true) || m->CompareText == t->CompareText) continue;
    for (const auto& user : t->UsedBy()) {
      if (!user->Active || user->RefObj == nullptr) continue;
      if (auto* caller = dynamic_cast<TPrcData*>(user->RefObj)) {
        // An empty caller no longer calls anything and needs no second statement.
        if (caller->Source == caller->GetEmptyBody()) continue;
        StepComment(comparer, *caller, " Empty " + caller->GetName() + " for " + t->GetName() + "(param list change) ");
        caller->EmptyBody(true);
        caller->CompareText = caller->GetCreateSQL();
        user->Active = false;
      } else if (auto* trigger = dynamic_cast<TTrgData*>(user->RefObj)) {
        trigger->EmptyBody();
        trigger->CompareText = trigger->GetCreateSQL();
        user->Active = false;
      }
    }
  }

  // Pass 2: a procedure others call gets its new parameters with an empty body.
  for (const auto& entry : target->Procedures) {
    auto* t = static_cast<TPrcData*>(entry.obj);
    auto* m = dynamic_cast<TPrcData*>(t->Pair());
    if (m == nullptr || m->GetParamsSQL(true) == t->GetParamsSQL(true) || m->CompareText == t->CompareText) continue;
    bool called = false;
    // The master side is asked here, because what matters is whether the final bodies will call
    // the routine.
    for (const auto& user : m->UsedBy()) called = called || (user->RefObj && user->RefObj->GetObjType() == dboProcedure);
    if (!called) continue;
    StepComment(comparer, *m, "Alter empty procedure " + m->GetName() + " with new param-list");
    StepStatement(comparer, m->GetEmptyAlterSQL(), stProcedure, m->GetName(), dboProcedure, odbEmpty);
    // The ALTER has just been written, so this only updates the target object and flags the master
    // for restoring.
    t->EmptyBody(false);
    // The master body is swapped out for a moment so that CompareText gets the new parameters with
    // an empty body. It must be put back, or the later passes would write the empty body as the
    // real one. Example: P(A) becomes P(A, B) empty here, and pass 3 then sees a different body
    // and sends the full text.
    std::string saved = m->Source;
    m->Source = m->GetEmptyBody();
    t->CompareText = m->GetCreateSQL();
    m->Source = saved;
    describeParams(*m);
  }

  // Pass 3: bodies and parameter lists.
  bool any = false;
  for (const auto& entry : master->Procedures) {
    auto* m = static_cast<TPrcData*>(entry.obj);
    auto* t = dynamic_cast<TPrcData*>(m->Pair());
    // A routine without a pair also enters, so that the things it uses get prepared; its own body
    // waits for pass 4.
    if (t == nullptr || m->GetCreateSQL() != t->CompareText) {
      if (!any) StepComment(comparer, *m, "Alter Procedure...");
      any = true;
      if (t != nullptr) {
        for (const auto& used : t->Uses()) {
          auto* callee = dynamic_cast<TPrcData*>(used->RefObj);
          // Once t is emptied, this test skips the remaining callees, so t is emptied at most once
          // however many of them changed.
          if (callee == nullptr || t->Source == t->GetEmptyBody()) continue;
          auto* masterCallee = dynamic_cast<TPrcData*>(callee->Pair());
          if (masterCallee == nullptr || masterCallee->GetParamsSQL(true) == callee->GetParamsSQL(true)) continue;
          StepComment(comparer, *callee, "Params list changed into " + comparer.QuoteName(callee->GetName()) + "... ");
          StepComment(comparer, *t, "Empty: " + t->GetName());
          t->EmptyBody(true);
          t->CompareText = t->GetCreateSQL();
        }
        for (const auto& user : t->UsedBy()) {
          // SQL Server refuses to alter a function that a constraint refers to, so the constraint
          // is dropped first.
          if (comparer.DatabaseType == dbMSSQL && IsConstraintObject(user->RefObj)) {
            user->RefObj->DropDependDef();
            continue;
          }
          auto* caller = dynamic_cast<TPrcData*>(FindProcedure(target, user->RefObj ? user->RefObj->GetKey() : ""));
          if (caller == nullptr || user->RefObj->GetObjType() != dboProcedure) continue;
          if (caller->Source == caller->GetEmptyBody()) continue;
          StepComment(comparer, *caller, "empty dependent procedure body");
          StepComment(comparer, *caller, "Clear: " + caller->GetName() + " for: " + m->GetName());
          // The caller may have received its final body earlier in this same loop. Emptying it
          // sets the flag again, and pass 4 writes the body once more.
          caller->EmptyBody(true);
          caller->CompareText = caller->GetCreateSQL();
        }
      }
      for (const auto& used : m->Uses()) {
        if (!used->Active || used->RefObj == nullptr) continue;
        TDbObject kind = used->RefObj->GetObjType();
        // Views and tables the new body reads are created before the body is sent.
        if ((kind == dboView || kind == dboTable) && !used->RefObj->GetExists()) used->RefObj->CreateDependDef();
        if (auto* callee = dynamic_cast<TPrcData*>(used->RefObj)) {
          auto* targetCallee = dynamic_cast<TPrcData*>(FindProcedure(target, callee->GetKey()));
          if (targetCallee != nullptr && targetCallee->GetParamsSQL(true) != callee->GetParamsSQL(true) &&
              targetCallee->CompareText != callee->CompareText) {
            // A callee with a changed parameter list is altered before its caller, so that the new
            // body meets the new signature. Updating CompareText then keeps the callee's own turn
            // in this loop from sending it again.
            StepStatement(comparer, callee->GetAlterSQL(), stProcedure, callee->GetName(), dboProcedure, odbAlter);
            targetCallee->CompareText = callee->GetCreateSQL();
          }
        }
      }
      // The comparison is repeated because the loop above may already have altered m: a routine
      // that calls itself is its own callee there.
      if (t != nullptr && m->GetCreateSQL() != t->CompareText) {
        m->CreatePrerequisites();
        StepComment(comparer, *m, "Alter (" + m->GetName() + ")");
        if (comparer.DatabaseType == dbSybaseASE) {
          // ASE has no ALTER PROCEDURE: the routine is made anew.
          t->DropDependDef();
          m->CreateDependDef();
        } else {
          StepStatement(comparer, m->GetAlterSQL(), stProcedure, m->GetName(), dboProcedure, odbAlter);
        }
        t->CompareText = m->GetCreateSQL();
        m->SetEmptied(false);
        m->SetExists(true);
      }
      describeParams(*m);
    }
    if (t != nullptr && Compares(comparer, coDescription)) {
      if (m->Description != t->Description) {
        if (comparer.DatabaseType == dbSybaseASA)
          StepStatement(comparer, "COMMENT ON PROCEDURE " + m->GetQualifiedName() + " IS " + QuotedStr(m->Description),
                        stStatement, m->GetName(), dboProcedure, odbAlter);
        else
          StepDescription(comparer, *m);
      }
      if (IsOtherServer(comparer.DatabaseType)) continue;
      // Parameters are matched by name across inputs and outputs, so reordering them does not
      // rewrite their descriptions.
      for (TDbObj* param : m->DescribedChildren())
        for (TDbObj* other : t->DescribedChildren())
          if (other->GetName() == param->GetName() && other->Description != param->Description)
            StepDescription(comparer, *param);
    }
  }

  // Pass 4: bodies emptied on the way get the master body back.
  for (const auto& entry : master->Procedures) {
    auto* m = static_cast<TPrcData*>(entry.obj);
    if (!m->Emptied()) continue;
    // A flagged routine whose full text was written in the meantime is left alone. One without a
    // pair is always restored, since it was created empty.
    if (m->Pair() != nullptr && m->Pair()->CompareText == m->GetCreateSQL()) continue;
    StepComment(comparer, *m, "Restore proc. body: " + m->GetName());
    if (comparer.DatabaseType == dbMySQL) {
      // MySQL's ALTER PROCEDURE changes characteristics only, never the body.
      StepStatement(comparer, m->GetDropSQL(), stStatement, m->GetName(), dboProcedure, odbDrop);
      StepStatement(comparer, m->GetCreateSQL(), stProcedure, m->GetName(), dboProcedure, odbRestore);
    } else {
      StepStatement(comparer, m->GetAlterSQL(), stProcedure, m->GetName(), dboProcedure, odbRestore);
    }
    m->SetEmptied(false);
    // Keeps the target's recorded text in step with the body just written.
    if (m->Pair() != nullptr) m->Pair()->CompareText = m->GetCreateSQL();
    describeParams(*m);
  }
}

void CompareProceduresDrop(TCustomDBComparer& comparer) {
  TCustomObjs* target = comparer.TargetObjs();
  if (target == nullptr) return;
  bool any = false;
  // Routines found only in the target are emptied before any is dropped, so that those calling
  // each other can go in any order. ASE has no ALTER PROCEDURE and skips this.
  if (comparer.DatabaseType != dbSybaseASE) {
    for (const auto& entry : target->Procedures) {
      auto* t = static_cast<TPrcData*>(entry.obj);
      if (t->Pair() != nullptr) continue;
      bool usesSomething = false;
      for (const auto& used : t->Uses()) usesSomething = usesSomething || used->Active;
      if (!usesSomething) continue;
      // The texts are trimmed so that white space around an already empty routine does not cause a
      // needless ALTER.
      if (TrimmedText(t->CompareText) != TrimmedText(t->GetEmptyCreateSQL())) {
        if (!any) StepComment(comparer, *t, "Alter Procedure (Before Drop)...");
        any = true;
        t->EmptyBody(true);
      }
      // This also covers routines that were empty to begin with, for which EmptyBody was not
      // called.
      for (const auto& used : t->Uses()) used->Active = false;
    }
    if (any) StepLineBreak(comparer);
  }
  any = false;
  for (const auto& entry : target->Procedures) {
    TDbObj* t = entry.obj;
    if (t->Pair() != nullptr) continue;
    if (!any) StepComment(comparer, *t, "Drop Procedure...");
    any = true;
    t->DropDependDef();
  }
  if (any) StepLineBreak(comparer);
}

}  // namespace updater::comparer
