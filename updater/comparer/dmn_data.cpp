#include "updater/comparer/dmn_data.h"

#include "updater/comparer/compare_step.h"
#include "updater/comparer/db_structure.h"
#include "updater/comparer/server_family.h"
#include "updater/comparer/source_text.h"
#include "updater/comparer/viw_data.h"

namespace updater::comparer {

namespace {

bool IsCharCode(int code) { return code == kDtVarChar || code == kDtChar || code == kDtCString; }

// The group comments name MS SQL's user types and Oracle's types.
const char* DomainGroupWord(TDatabaseType type, const char* msSql, const char* oracle, const char* others) {
  return type == dbMSSQL ? msSql : type == dbOracle ? oracle : others;
}

bool OldServer(const TCustomDBComparer& comparer) {
  TIBSQLServerVersionType v = comparer.IBServerOptions().GetSQLServerVersion();
  return v == st_InterBase_4x || v == st_InterBase_5x;
}

// A change that only the system tables could make, on a server that refuses
// them: the domain stays, the script says so, the log names it.
void KeepWithWarning(TCustomDBComparer& comparer, TDmnData& m, const std::string& what) {
  std::string text = "WARNING:" + std::string(kCrLf) + "Cannot perform safe conversion of domain " +
                     comparer.QuoteName(m.GetName()) + ": " + what;
  StepComment(comparer, m, text);
  StepNote(comparer, "Domain " + comparer.QuoteName(m.GetName()) + ": " + what, nullptr);
  comparer.DoLogNextLine("Domain " + m.GetName() + " kept: " + what);
}

void AlterDomainIB(TCustomDBComparer& comparer, TDmnData& m, TDmnData& t) {
  TFldData& mc = m.Column();
  TFldData& tc = t.Column();
  const std::string q = comparer.QuoteName(m.GetName());
  const std::string& name = m.GetName();
  bool fb3 = Firebird3Road(comparer);
  auto statement = [&](const std::string& sql) {
    return StepStatement(comparer, sql, stStatement, name, dboDomain, odbAlter);
  };
  auto typeAlteration = [&]() {
    if (mc.DataType == kDtBlob && tc.DataType == kDtBlob) return;
    t.DropDependents();
    if (mc.GetTypeSQL() != tc.GetTypeSQL()) {
      TStatement* st = statement("ALTER DOMAIN " + q + " TYPE " + mc.GetTypeSQL());
      StepNote(comparer, "Domain " + q + ": DataType conversion " + tc.GetDefinitionSQL() + " -> " + mc.GetTypeSQL(), st);
    }
  };
  auto lengthUpdate = [&]() {
    if (fb3) {
      KeepWithWarning(comparer, m, tc.GetTypeSQL() + " -> " + mc.GetTypeSQL());
      return;
    }
    TStatement* st = statement("UPDATE RDB$FIELDS SET RDB$FIELD_LENGTH=" + std::to_string(mc.ByteLength) + ", " +
                               "RDB$CHARACTER_LENGTH=" + std::to_string(mc.Length) + kCrLf +
                               "  WHERE RDB$FIELD_NAME=" + QuotedStr(name));
    StepNote(comparer, "Domain " + q + ": character length alter", st);
  };

  // 1. Type and length.
  bool lengthOnly = mc.Length != tc.Length && mc.DataType == tc.DataType && IsCharCode(mc.DataType);
  if (!lengthOnly) {
    // Only a type change concerns the dependants; a default or nullability
    // change alone is made in place below.
    if (mc.GetTypeSQL() != tc.GetTypeSQL()) {
      if (OldServer(comparer)) {
        t.DropDependents();
        if ((mc.DataType == kDtNumeric || mc.DataType == kDtDecimal) && mc.DataType == tc.DataType) {
          if (mc.Scale != tc.Scale) {
            StepComment(comparer, m, "Alter Domain: " + q + " - scale conversion");
            StepNote(comparer, "Domain " + q + ": Scale conversion",
                     statement("UPDATE RDB$FIELDS SET RDB$FIELD_SCALE = " + std::to_string(-mc.Scale) + kCrLf +
                               "  WHERE RDB$FIELD_NAME = " + QuotedStr(name)));
          }
          if (mc.Precision != tc.Precision) {
            StepComment(comparer, m, "Alter Domain: " + q + " - precision conversion");
            StepNote(comparer, "Domain " + q + ": Precision conversion",
                     statement("UPDATE RDB$FIELDS SET RDB$FIELD_PRECISION = " + std::to_string(mc.Precision) + kCrLf +
                               "  WHERE RDB$FIELD_NAME = " + QuotedStr(name)));
          }
        }
      } else {
        typeAlteration();
      }
    }
  } else {
    t.DropDependents();
    if (OldServer(comparer))
      lengthUpdate();
    else if (mc.Length >= tc.Length)
      typeAlteration();
    else if (comparer.IBServerOptions().IBCompareOptions().AllowDataTypeConversion)
      lengthUpdate();
    else
      typeAlteration();
  }

  // 3. BLOB sub-type and segment size.
  if (mc.DataType == kDtBlob && tc.DataType == kDtBlob) {
    if (mc.SubType != tc.SubType) {
      if (fb3)
        KeepWithWarning(comparer, m, "Blob SUB_TYPE difference");
      else
        StepNote(comparer, "Domain " + q + ": Blob SUB_TYPE difference",
                 statement("Update Rdb$Fields set RDB$FIELD_SUB_TYPE = " + std::to_string(mc.SubType) + kCrLf +
                           "where Rdb$Field_Name=" + QuotedStr(name)));
    }
    if (mc.SegmentSize != tc.SegmentSize) {
      if (fb3)
        KeepWithWarning(comparer, m, "Blob SEGMENT SIZE difference");
      else
        StepNote(comparer, "Domain " + q + ": Blob SEGMENT SIZE difference",
                 statement("Update Rdb$Fields set RDB$SEGMENT_LENGTH = " + std::to_string(mc.SegmentSize) + kCrLf +
                           "where Rdb$Field_Name=" + QuotedStr(name)));
    }
  }

  // 4. Check.
  if (mc.CheckSource != tc.CheckSource) {
    StepComment(comparer, m, "Alter Domain: " + q + " - Check(...)");
    if (!tc.CheckSource.empty()) statement("ALTER DOMAIN " + q + " DROP CONSTRAINT");
    if (!mc.CheckSource.empty()) statement("ALTER DOMAIN " + q + " ADD CHECK" + EndingItsLine(mc.CheckSource));
  }

  // 5. Default.
  if (mc.GetDefaultValue() != tc.GetDefaultValue() && comparer.DatabaseType == dbInterBase) {
    if (!mc.GetDefaultValue().empty())
      statement("ALTER DOMAIN " + q + " SET DEFAULT " + EndingItsLine(mc.GetDefaultValue()));
    else
      statement("ALTER DOMAIN " + q + " DROP DEFAULT");
  }

  // 6. Nullability: Firebird 3 checks the stored values itself.
  if (mc.Nullable != tc.Nullable) {
    if (fb3) {
      statement("ALTER DOMAIN " + q + (mc.Nullable ? " DROP NOT NULL" : " SET NOT NULL"));
    } else {
      TStatement* st = statement(std::string("Update Rdb$Fields set Rdb$Null_Flag = ") + (mc.Nullable ? "NULL" : "1") +
                                 kCrLf + "where Rdb$Field_Name=" + QuotedStr(name));
      StepNote(comparer, "Domain " + q + ": Nullable difference", st);
    }
  }
}

}  // namespace

TDmnData::TDmnData(TCustomObjs* objs) : TDbObj(objs), typeField_(std::make_unique<TFldData>(objs)) {
  SetObjType(dboDomain);
  typeField_->OwnerObject = this;
}

std::string TDmnData::GetCreateSQL() const {
  if (IsOtherServer(GetDatabaseType())) return ServerCreateSQL();
  if (GetDatabaseType() == dbInterBase || GetDatabaseType() == dbAbstract)
    return "CREATE DOMAIN " + QuoteName(GetName()) + " AS " + typeField_->GetCreateSQL();
  return "CREATE DOMAIN " + QuoteName(GetName()) + " " + typeField_->GetCreateSQL();
}

std::string TDmnData::GetDropSQL() const {
  if (IsOtherServer(GetDatabaseType())) return ServerDropSQL();
  return TDbObj::GetDropSQL();
}

void TDmnData::DropDependents() {
  TDbObj::DropDependents();
  for (const auto& entry : UsedBy()) {
    if (!entry->Active || entry->RefObj == nullptr) continue;
    TDbObj* user = entry->RefObj;
    if (user->GetObjType() == dboDomain || user->GetObjType() == dboView) {
      user->DropDependDef();
      entry->Active = false;
    } else if (user->GetObjType() == dboField) {
      user->DropDependents();
    }
  }
}

void TDmnData::CreatePrerequisites() {
  TDbObj::CreatePrerequisites();
  for (const auto& entry : Uses())
    if (entry->Active && entry->RefObj != nullptr && entry->RefObj->GetObjType() == dboDomain) {
      entry->RefObj->CreateDependDef();
      entry->Active = false;
    }
}

void CompareDomainsCreate(TCustomDBComparer& comparer) {
  TCustomObjs* master = comparer.MasterObjs();
  if (master == nullptr) return;
  bool any = false;
  for (const auto& entry : master->Domains) {
    TDbObj* domain = entry.obj;
    if (domain->Pair() != nullptr || domain->GetExists()) continue;
    if (!any)
      StepComment(comparer, *domain,
                  DomainGroupWord(comparer.DatabaseType, "Create User datatypes...", "Create types...",
                                  "Create Domains..."));
    any = true;
    domain->CreateDependDef();
    if (Compares(comparer, coDescription) && !domain->Description.empty()) StepDescription(comparer, *domain);
  }
}

void CompareDomainsAlter(TCustomDBComparer& comparer) {
  TCustomObjs* master = comparer.MasterObjs();
  if (master == nullptr) return;
  for (const auto& entry : master->Domains) {
    auto* m = static_cast<TDmnData*>(entry.obj);
    auto* t = dynamic_cast<TDmnData*>(m->Pair());
    if (t == nullptr) continue;
    if (comparer.DatabaseType == dbInterBase) AlterDomainIB(comparer, *m, *t);
    if (comparer.DatabaseType == dbPostgreSQL) AlterDomainCheckPG(comparer, *m, *t);
    if (Compares(comparer, coDescription) && m->Description != t->Description) StepDescription(comparer, *m);
  }
}

void CompareDomainsDrop(TCustomDBComparer& comparer) {
  TCustomObjs* master = comparer.MasterObjs();
  TCustomObjs* target = comparer.TargetObjs();
  if (master == nullptr || target == nullptr) return;
  std::vector<TViwData*> recreate;
  for (const auto& entry : target->Domains) {
    TDbObj* domain = entry.obj;
    if (domain->Pair() != nullptr || !domain->GetExists()) continue;
    for (const auto& user : domain->UsedBy()) {
      auto* view = dynamic_cast<TViwData*>(user->RefObj);
      if (view != nullptr && FindView(master, view->GetName()) != nullptr) {
        view->SetRecreate(true);
        recreate.push_back(view);
      }
    }
  }
  bool any = false;
  for (const auto& entry : target->Domains) {
    TDbObj* domain = entry.obj;
    if (domain->Pair() != nullptr || !domain->GetExists()) continue;
    if (!any)
      StepComment(comparer, *domain,
                  DomainGroupWord(comparer.DatabaseType, "Drop user datatypes...", "Drop types...", "Drop domains..."));
    any = true;
    domain->DropDependDef();
  }
  for (TViwData* view : recreate) {
    if (!view->GetRecreate()) continue;
    view->DropDependDef();
    if (auto* masterView = dynamic_cast<TViwData*>(view->Pair())) {
      masterView->CreateDependDef();
      view->CompareText = masterView->CompareText;
      masterView->SetRecreate(false);
    }
    view->SetRecreate(false);
  }
}

}  // namespace updater::comparer
