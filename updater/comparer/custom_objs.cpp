/*
 * Keeps the schema objects of one database, owned in a single vector and listed by key in one
 * sorted list per kind. An object enters through AddObject, which asks CheckAccept, picks a list
 * with ListFor and then stores the object under its own GetKey. The lists hold plain pointers into
 * the owning vector, so they are emptied before that vector is. Lookups are binary searches, so
 * each change of key or case rule has to be followed by a new sort. Log and ReportError pass
 * messages on to the extractor or executor around the container.
 */
#include "updater/comparer/custom_objs.h"

#include <algorithm>
#include <cstdlib>

#include "platform/core/ascii_text.h"
#include "updater/comparer/custom_extract.h"
#include "updater/comparer/custom_sql_exec.h"

namespace updater::comparer {

namespace {

// Returns a negative, zero or positive order. When case is folded, "ab" against "ABC" matches on
// two characters and the shorter size 2 < 3 gives -1. The unsigned casts put bytes above 127 after
// ASCII, the same order that the case-sensitive compare uses.
int CompareKeys(std::string_view a, std::string_view b, bool caseSensitive) {
  if (caseSensitive) return a.compare(b);
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    char x = platform::ToUpperAscii(a[i]);
    char y = platform::ToUpperAscii(b[i]);
    if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace

// The entries were sorted under the old rule, and a binary search under the new one would miss
// keys, so a real change sorts at once.
void ObjList::SetCaseSensitive(bool value) {
  if (caseSensitive_ == value) return;
  caseSensitive_ = value;
  Sort();
}

bool ObjList::Less(std::string_view a, std::string_view b) const { return CompareKeys(a, b, caseSensitive_) < 0; }

void ObjList::Sort() {
  std::stable_sort(entries_.begin(), entries_.end(), [this](const Entry& a, const Entry& b) { return Less(a.key, b.key); });
}

int ObjList::IndexOf(std::string_view key) const {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                             [this](const Entry& e, std::string_view k) { return Less(e.key, k); });
  // lower_bound gives the first entry not less than the key, which may be a different key, so
  // equality is tested separately.
  if (it == entries_.end() || CompareKeys(it->key, key, caseSensitive_) != 0) return -1;
  return static_cast<int>(it - entries_.begin());
}

TDbObj* ObjList::Find(std::string_view key) const {
  int index = IndexOf(key);
  return index < 0 ? nullptr : entries_[static_cast<size_t>(index)].obj;
}

bool ObjList::Add(std::string key, TDbObj* obj) {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                             [this](const Entry& e, std::string_view k) { return Less(e.key, k); });
  // The position found for the search is also the place of insertion, so a new entry keeps the
  // order without a sort.
  if (it != entries_.end() && CompareKeys(it->key, key, caseSensitive_) == 0) return false;
  entries_.insert(it, Entry{std::move(key), obj});
  return true;
}

TCustomObjs::TCustomObjs() {
  // A new container assumes the server's administrator account. Its name and
  // password come from the engine's own settings (ISC_USER, ISC_PASSWORD in
  // the environment) with the server's defaults, never from this source.
  const char* user = std::getenv("ISC_USER");
  const char* password = std::getenv("ISC_PASSWORD");
  ConnectionOptions.UserName = user != nullptr && *user != '\0' ? user : "SYSDBA";
  ConnectionOptions.Password = password != nullptr ? password : kDefaultAdminPassword;
}

TCustomObjs::~TCustomObjs() {
  Terminator.clear();
  ConnectionOptions.UserName.clear();
  ConnectionOptions.Password.clear();
  for (ObjList* list : AllLists()) list->Clear();
  FreeObjects();
}

std::vector<ObjList*> TCustomObjs::AllLists() {
  return {&Schemas, &Domains, &Functions, &Triggers, &Procedures, &Tables, &Exceptions, &Generators, &Indices, &Views,
          &Roles, &Grants, &Constraints, &Rules, &Defaults, &Packages, &Publications, &Operators, &OperatorClasses,
          &Conversions, &Events};
}

void TCustomObjs::SetDatabaseType(TDatabaseType type) {
  databaseType_ = type;
  bool folds = type == dbSybaseASA || type == dbMSSQL || type == dbSybaseASE;
  // Each list whose flag really changes is sorted again, so this may be called after objects were
  // added.
  for (ObjList* list : {&Domains, &Functions, &Triggers, &Procedures, &Tables, &Exceptions, &Generators, &Indices,
                        &Views, &Roles, &Grants, &Constraints, &Rules, &Defaults, &Packages, &Publications})
    list->SetCaseSensitive(!folds);
}

void TCustomObjs::Clear() {
  for (ObjList* list : AllLists()) list->Clear();
  ScriptLines.clear();
  IBServerOptions().DatabaseOptions().Clear();
  ServerOptions.MSSQLServerOptions.DatabaseOptions.Clear();
  ServerOptions.ASAServerOptions.DatabaseOptions.Clear();
  Terminator = ";";
  Extracted = false;
  CurrentSchema.clear();
  StateText1.clear();
  StateText2.clear();
}

void TCustomObjs::FreeObjects() {
  // Lists first, so nothing can find an object while it is being freed.
  for (ObjList* list : AllLists()) list->Clear();
  owned_.clear();
}

bool TCustomObjs::CheckAccept(TDbObj* obj) {
  bool accept = obj != nullptr;
  if (accept && Structure != nullptr && Structure->Extractor != nullptr)
    accept = Structure->Extractor->AcceptName(obj->GetName(), obj->GetObjType());
  // The handler runs last and can overturn the extractor's verdict either way. CheckAccept then
  // returns whatever the handler left in accept.
  if (OnAcceptObject) OnAcceptObject(this, obj, accept);
  return accept;
}

ObjList* TCustomObjs::ListFor(const TDbObj& obj) {
  // This test comes before the switch because a dboDefault object with a SubKind of 0 or more
  // belongs in Constraints, while the switch would put it in Defaults.
  if (IsConstraintObject(&obj)) return &Constraints;
  switch (obj.GetObjType()) {
    case dboFunction: return &Functions;
    case dboDomain: return &Domains;
    case dboTable: return &Tables;
    case dboView: return &Views;
    case dboProcedure: return &Procedures;
    case dboTrigger: return &Triggers;
    case dboIndex: return &Indices;
    case dboGenerator: return &Generators;
    case dboConstraint:
    case dboPKey:
    case dboFKey:
    case dboUnique:
    case dboCheck: return &Constraints;
    case dboException: return &Exceptions;
    case dboGrant: return &Grants;
    case dboDefault: return &Defaults;
    case dboRule: return &Rules;
    case dboPackage: return &Packages;
    case dboRole: return &Roles;
    case dboPublication: return &Publications;
    case dboSchema: return &Schemas;
    case dboOperator: return &Operators;
    case dboOperatorClass: return &OperatorClasses;
    case dboConversion: return &Conversions;
    case dboEvent: return &Events;
    default: return nullptr;
  }
}

TDbObj* TCustomObjs::AddObject(std::unique_ptr<TDbObj> obj) {
  if (!obj) return nullptr;
  if (!CheckAccept(obj.get())) return nullptr;
  if (databaseType_ == dbInterBase && IBServerOptions().IBCompareOptions().IgnoreIBEObjects &&
      obj->GetName().starts_with("IBE$"))
    return nullptr;
  ObjList* list = ListFor(*obj);
  if (list == nullptr) {
    ReportError("Unknown DbObject to add (" + obj->ClassName() + ")");
    return nullptr;
  }
  TDbObj* raw = obj.get();
  // Ownership is taken before the listing is tried. If the key is already listed, Add returns
  // false and the caller gets null, yet the object lives on in owned_. The earlier returns let the
  // unique_ptr free the object.
  owned_.push_back(std::move(obj));
  return list->Add(raw->GetKey(), raw) ? raw : nullptr;
}

// Entries keep a copy of the key made when they were added, so a grant whose GetKey result changes
// later is found under its new key only after this call.
void TCustomObjs::RekeyGrants() {
  Grants.Rekey([](TDbObj* grant) { return grant->GetKey(); });
}

int TCustomObjs::GetTargetODSMajor() const {
  // Only a container with Side 2 is asked for its version. A master whose pair is the target with
  // version 12 returns 12, and a container with Side 0 and no pair returns 0.
  if (Side == 2) return IBServerOptions().DatabaseOptions().ODSMajorVersion;
  if (PairObjs != nullptr && PairObjs->Side == 2) return PairObjs->IBServerOptions().DatabaseOptions().ODSMajorVersion;
  return 0;
}

// One receiver gets each line: the container's own handler, else the extractor's, else the
// executor's. With none of them the text is dropped.
void TCustomObjs::Log(const std::string& text) {
  if (OnLogNextLine) {
    OnLogNextLine(this, text);
    return;
  }
  if (Structure != nullptr && Structure->Extractor != nullptr && Structure->Extractor->OnLogNextLine) {
    Structure->Extractor->OnLogNextLine(this, text);
    return;
  }
  if (SQLExec != nullptr && SQLExec->OnLogNextLine) SQLExec->OnLogNextLine(this, text);
}

void TCustomObjs::ReportError(const std::string& text) {
  if (Structure != nullptr && Structure->Extractor != nullptr) Structure->Extractor->DoErrorMessage(text);
}

}  // namespace updater::comparer
