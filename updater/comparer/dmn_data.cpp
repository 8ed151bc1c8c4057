#include "updater/comparer/dmn_data.h"

#include <algorithm>

#include "updater/comparer/compare_step.h"
#include "updater/comparer/db_structure.h"
#include "updater/comparer/server_family.h"
#include "updater/comparer/source_text.h"
#include "updater/comparer/viw_data.h"

namespace updater::comparer {

namespace {

// The group comments name MS SQL's user types and Oracle's types.
const char* DomainGroupWord(TDatabaseType type, const char* msSql, const char* oracle, const char* others) {
  return type == dbMSSQL ? msSql : type == dbOracle ? oracle : others;
}

bool OldServer(const TCustomDBComparer& comparer) {
  TIBSQLServerVersionType v = comparer.IBServerOptions().GetSQLServerVersion();
  return v == st_InterBase_4x || v == st_InterBase_5x;
}

// InterBase 4, 5 and 6: no ALTER DOMAIN ... ADD CHECK over an existing one.
bool BeforeFirebird1(const TCustomDBComparer& comparer) {
  return OldServer(comparer) || comparer.IBServerOptions().GetSQLServerVersion() == st_InterBase_6x;
}

bool IsDateCode(int code) { return code == kDtDate || code == kDtTime || code == kDtTimestamp; }

// The RDB$FIELD_TYPE number of a DATE, TIME or TIMESTAMP domain.
int DateFieldType(int code) { return code == kDtDate ? 12 : code == kDtTime ? 13 : 35; }

// The character set a domain's type is written with: its own, or the
// database's it was read without.
std::string CharSetOf(const TFldData& column) {
  std::string charset = column.GetEffectiveCharSet();
  return charset.empty() ? "NONE" : charset;
}

std::string CollationOf(const TFldData& column) { return column.Collation.empty() ? "(default)" : column.Collation; }

// Whether Firebird 3 takes ALTER DOMAIN ... TYPE from `from` to `to`, by the
// stored types (RDB$FIELD_TYPE) the engine judges: a text must be long enough
// for every value of the old type, a number's storage must hold every old
// value and an exact number keep its digits before the point; nothing goes to
// or from a BLOB, a text never to a number or date. Unknown stored types are
// left to the engine.
bool Firebird3AltersType(const TFldData& from, const TFldData& to) {
  enum { kShort = 7, kLong = 8, kFloat = 10, kDFloat = 11, kDate = 12, kTime = 13, kText = 14, kInt64 = 16,
         kDouble = 27, kTimestamp = 35, kVarying = 37, kCString = 40, kBlob = 261 };
  const int f = from.IBFieldType == kDFloat ? kDouble : from.IBFieldType;
  const int t = to.IBFieldType == kDFloat ? kDouble : to.IBFieldType;
  if (f == 0 || t == 0) return true;
  auto isText = [](int type) { return type == kText || type == kVarying || type == kCString; };
  auto isExact = [](int type) { return type == kShort || type == kLong || type == kInt64; };
  if (f == kBlob || t == kBlob) return false;
  if (isText(t)) {
    if (isText(f)) return to.Length >= from.Length;
    int needed = f == kShort ? 6 : f == kLong ? 11 : f == kInt64 ? 20 : f == kFloat ? 15 : f == kDouble ? 24
               : f == kDate ? 10 : f == kTime ? 13 : f == kTimestamp ? 25 : -1;
    if (needed < 0) return false;
    if (isExact(f) && from.Scale != 0) ++needed;
    return to.Length >= needed;
  }
  bool storageHolds = false;
  switch (t) {
    case kShort: storageHolds = f == kShort; break;
    case kLong: storageHolds = f == kShort || f == kLong; break;
    case kInt64: storageHolds = isExact(f); break;
    case kFloat: storageHolds = f == kShort || f == kFloat; break;
    case kDouble: storageHolds = f == kShort || f == kLong || f == kFloat || f == kDouble; break;
    case kDate: storageHolds = f == kDate || f == kTimestamp; break;
    case kTime: storageHolds = f == kTime || f == kTimestamp; break;
    case kTimestamp: storageHolds = f == kTimestamp || f == kDate; break;
    default: return f == t;
  }
  if (!storageHolds) return false;
  if (isExact(f) && isExact(t) && from.Precision > 0 && to.Precision > 0)
    return to.Precision - to.Scale >= from.Precision - from.Scale;
  return true;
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
  TFldData& mc = m.TypeField();
  TFldData& tc = t.TypeField();
  const std::string q = comparer.QuoteName(m.GetName());
  const std::string& name = m.GetName();
  const bool fb3 = Firebird3Road(comparer);
  const bool charsetCompare = comparer.IBServerOptions().IBCompareOptions().FldCharsetCompare;
  // Firebird 3's ALTER DOMAIN ... TYPE sets the character set it names (the
  // database's when it names none) and the default collation of that set.
  bool typeWritten = false;
  const TCustomObjs* target = comparer.TargetObjs();
  std::string targetCharSet = target != nullptr ? target->IBServerOptions().DBCharSet() : std::string();
  if (targetCharSet.empty()) targetCharSet = "NONE";
  auto typeText = [&]() {
    std::string text = mc.GetTypeSQL();
    if (fb3 && mc.HasCharacterSet() && CharSetOf(mc) != targetCharSet) text += " CHARACTER SET " + CharSetOf(mc);
    return text;
  };
  auto statement = [&](const std::string& sql) {
    return StepStatement(comparer, sql, stStatement, name, dboDomain, odbAlter);
  };
  auto typeAlteration = [&]() {
    if (mc.DataType == kDtBlob && tc.DataType == kDtBlob) return;
    t.DropDependents();
    if (mc.GetTypeSQL() != tc.GetTypeSQL()) {
      TStatement* st = statement("ALTER DOMAIN " + q + " TYPE " + typeText());
      typeWritten = true;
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
  // The older servers' conversions through the system tables.
  auto systemTableConversion = [&]() {
    if (IsDateCode(mc.DataType) && IsDateCode(tc.DataType) && comparer.IBServerOptions().SQLDialect() == 3) {
      StepNote(comparer, "Domain " + q + ": Date/Time/TimeStamp conversion",
               statement("UPDATE RDB$FIELDS SET RDB$FIELD_TYPE=" + std::to_string(DateFieldType(mc.DataType)) + kCrLf +
                         "  WHERE RDB$FIELD_NAME = " + QuotedStr(name)));
    }
    if ((mc.DataType == kDtNumeric || mc.DataType == kDtDecimal) &&
        (tc.DataType == kDtNumeric || tc.DataType == kDtDecimal)) {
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
  };
  // The older servers' way to a new check or default: a domain IBC$TEMP made
  // with the new definition lends its source and value to this one.
  auto temporaryDomain = [&](const std::string& sourceColumn, const std::string& valueColumn, const std::string& note) {
    const std::string own = m.GetName();
    m.SetName("IBC$TEMP");
    statement(m.GetCreateSQL());
    m.SetName(own);
    TStatement* st = statement("Update RDB$Fields set " + sourceColumn + " =" + kCrLf + "(Select " + sourceColumn +
                               " from RDB$Fields where RDB$FIELD_NAME='IBC$TEMP')," + kCrLf + valueColumn + " =" +
                               kCrLf + "(Select " + valueColumn + " from RDB$Fields where RDB$FIELD_NAME='IBC$TEMP')" +
                               kCrLf + "where RDB$FIELD_NAME=" + QuotedStr(name));
    statement("DROP DOMAIN IBC$TEMP");
    StepNote(comparer, "Domain " + q + ": " + note, st);
  };

  // 1. Type and length. A type Firebird 3 will not take is kept before
  // anything that stands on the domain is dropped: a refused ALTER after the
  // drops would end the run with those views and routines gone.
  bool lengthOnly = mc.Length != tc.Length && mc.DataType == tc.DataType && IsCharCode(mc.DataType);
  const bool typeChanges = lengthOnly || mc.GetTypeSQL() != tc.GetTypeSQL();
  bool typeKept = false;
  if (fb3 && typeChanges && !Firebird3AltersType(tc, mc)) {
    KeepWithWarning(comparer, m, tc.GetTypeSQL() + " -> " + mc.GetTypeSQL());
    typeKept = true;
  } else if (!lengthOnly) {
    // Only a type change concerns the dependants; a default or nullability
    // change alone is made in place below.
    if (mc.GetTypeSQL() != tc.GetTypeSQL()) {
      // What stands on the domain was made with its old type; even a BLOB,
      // whose sub-type and segment size only the system table changes
      // below, takes it down to be made again by its own step.
      t.DropDependents();
      if (OldServer(comparer))
        systemTableConversion();
      else
        typeAlteration();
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

  // 2. Character set and collation.
  if (charsetCompare && mc.CharSet != tc.CharSet) {
    const std::string what = "CHARACTER SET " + CharSetOf(tc) + " -> " + CharSetOf(mc);
    if (fb3 && (mc.DataType == kDtBlob || tc.DataType == kDtBlob)) {
      KeepWithWarning(comparer, m, what);
    } else if (fb3) {
      // A type statement written above already names the new set; a kept
      // type keeps its set too (the statement would be refused).
      if (!typeWritten && !typeKept)
        StepNote(comparer, "Domain " + q + ": CharSet difference", statement("ALTER DOMAIN " + q + " TYPE " + typeText()));
      typeWritten = true;
    } else {
      TStatement* st = nullptr;
      if (mc.CharSet.empty() && tc.CharSet != "NONE")
        st = statement("Update Rdb$Fields set Rdb$Character_Set_ID = NULL" + std::string(kCrLf) +
                       "where Rdb$Field_Name=" + QuotedStr(name));
      else if (!mc.CharSet.empty() && mc.CharSet != "NONE")
        st = statement("Update Rdb$Fields set Rdb$Character_Set_ID =" + std::string(kCrLf) +
                       "(Select C.Rdb$Character_Set_ID from Rdb$Character_Sets C" + kCrLf +
                       "where C.Rdb$Character_Set_Name=" + QuotedStr(mc.CharSet) + ")" + kCrLf +
                       "where Rdb$Field_Name=" + QuotedStr(name));
      StepNote(comparer, "Domain " + q + ": CharSet difference", st);
    }
  }
  // Firebird 3 takes no COLLATE in ALTER DOMAIN, and its TYPE clause brings
  // the character set's default collation back.
  if (charsetCompare && (mc.Collation != tc.Collation || (fb3 && typeWritten && !mc.Collation.empty()))) {
    if (fb3) {
      KeepWithWarning(comparer, m, "COLLATE " + CollationOf(tc) + " -> " + CollationOf(mc));
    } else {
      TStatement* st = nullptr;
      if (!mc.Collation.empty())
        st = statement("Update Rdb$Fields set Rdb$Collation_ID =" + std::string(kCrLf) +
                       "(Select C.Rdb$Collation_ID from Rdb$Collations C" + kCrLf +
                       "where C.Rdb$Collation_Name=" + QuotedStr(mc.Collation) + ")" + kCrLf +
                       "where Rdb$Field_Name=" + QuotedStr(name));
      else
        st = statement("Update Rdb$Fields set Rdb$Collation_ID = NULL" + std::string(kCrLf) +
                       "where Rdb$Field_Name = " + QuotedStr(name));
      StepNote(comparer, "Domain " + q + ": Collation difference", st);
    }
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
    if (BeforeFirebird1(comparer)) {
      temporaryDomain("Rdb$Validation_Source", "Rdb$Validation_Blr", "check expression alter");
    } else {
      if (!tc.CheckSource.empty()) statement("ALTER DOMAIN " + q + " DROP CONSTRAINT");
      if (!mc.CheckSource.empty()) statement("ALTER DOMAIN " + q + " ADD CHECK" + EndingItsLine(mc.CheckSource));
    }
  }

  // 5. Default.
  if (mc.GetDefaultValue() != tc.GetDefaultValue()) {
    if (OldServer(comparer)) {
      temporaryDomain("Rdb$Default_Source", "Rdb$Default_Value", "Default-value alter");
    } else if (comparer.DatabaseType == dbInterBase) {
      if (!mc.GetDefaultValue().empty())
        statement("ALTER DOMAIN " + q + " SET DEFAULT " + EndingItsLine(mc.GetDefaultValue()));
      else
        statement("ALTER DOMAIN " + q + " DROP DEFAULT");
    }
  }

  // 6. Nullability: Firebird 3 checks the stored values itself (a domain
  // gaining NOT NULL was made so before every domain's alteration).
  if (mc.Nullable != tc.Nullable) {
    if (fb3) {
      if (mc.Nullable) statement("ALTER DOMAIN " + q + " DROP NOT NULL");
    } else {
      TStatement* st = statement(std::string("Update Rdb$Fields set Rdb$Null_Flag = ") + (mc.Nullable ? "NULL" : "1") +
                                 kCrLf + "where Rdb$Field_Name=" + QuotedStr(name));
      StepNote(comparer, "Domain " + q + ": Nullable difference", st);
    }
  }
}

bool TakesDomain(const std::vector<std::unique_ptr<TFldData>>& params, const std::string& domain) {
  return std::any_of(params.begin(), params.end(), [&](const auto& param) {
    return param->DataType == kDtDomain && param->DomainName == domain;
  });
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
  // Firebird 3 refuses NOT NULL over a stored NULL. Asked first, before any
  // domain's alteration drops the views and routines that stand on it, such
  // a refusal ends the run with them still in place.
  if (comparer.DatabaseType == dbInterBase && Firebird3Road(comparer)) {
    for (const auto& entry : master->Domains) {
      auto* m = static_cast<TDmnData*>(entry.obj);
      auto* t = dynamic_cast<TDmnData*>(m->Pair());
      if (t == nullptr || m->TypeField().Nullable || !t->TypeField().Nullable) continue;
      StepStatement(comparer, "ALTER DOMAIN " + comparer.QuoteName(m->GetName()) + " SET NOT NULL", stStatement,
                    m->GetName(), dboDomain, odbAlter);
    }
  }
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
  // A routine parameter typed by the domain holds it: the routine takes the
  // master's parameters now, with an empty body the procedure steps fill.
  for (const auto& entry : target->Domains) {
    TDbObj* domain = entry.obj;
    if (domain->Pair() != nullptr || !domain->GetExists()) continue;
    for (const auto& p : target->Procedures) {
      auto* routine = dynamic_cast<TPrcData*>(p.obj);
      if (routine == nullptr || !routine->GetExists()) continue;
      if (!TakesDomain(routine->InputParams(), domain->GetName()) &&
          !TakesDomain(routine->OutputParams(), domain->GetName()))
        continue;
      if (auto* masterRoutine = dynamic_cast<TPrcData*>(routine->Pair())) masterRoutine->TakeParamsEarly();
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
