/*
 * Decides which database objects an extractor lists and ties the extractor to the structure that
 * receives them. Names pass through the exclude and include masks and then an event that may
 * overrule them; accepted objects move into the structure's container. Attaching a structure also
 * hooks the container's own acceptance event to the extractor. Extractor and structure point at
 * each other without ownership, so each clears its side of the link when the other goes away.
 */
#include "updater/comparer/custom_extract.h"

#include "platform/core/ascii_text.h"
#include "updater/comparer/custom_objs.h"
#include "updater/comparer/db_obj.h"

namespace updater::comparer {

namespace {

std::vector<std::string> ListFromText(const std::string& text) {
  std::string_view trimmed = platform::TrimSpace(text);
  return SplitLines(trimmed);
}

}  // namespace

TCustomExtract::TCustomExtract(std::string name) : platform::Component(std::move(name)) {}

// Detaching here removes the structure's pointer and the container's callback, both of which would
// otherwise still refer to the destroyed extractor.
TCustomExtract::~TCustomExtract() { SetDBStructure(nullptr); }

void TCustomExtract::Notification(platform::Component* gone) {
  if (gone == dbStructure_) dbStructure_ = nullptr;
}

void TCustomExtract::SetDBStructure(TCustomDBStructure* value) {
  TCustomDBStructure* old = dbStructure_;
  // The link is undone only if the structure still names this extractor. If a second extractor has
  // since taken the structure over, its pointer and callback must survive the first one's
  // detaching.
  if (old != nullptr && old->Extractor == this && old != value) {
    old->Extractor = nullptr;
    if (old->Objs() != nullptr) old->Objs()->OnAcceptObject = nullptr;
  }
  if (old != nullptr && old != value) RemoveFreeNotification(old);
  dbStructure_ = value;
  if (value == nullptr) return;
  FreeNotification(value);
  value->Extractor = this;
  // The callback holds a bare pointer to this extractor, so it must be removed before the
  // extractor dies. The container has to be set before this call, since without one no callback is
  // installed.
  if (value->Objs() != nullptr)
    value->Objs()->OnAcceptObject = [this](const void*, TDbObj* obj, bool& accept) { accept = AcceptObject(obj); };
}

void TCustomExtract::DoProgressUpdate(int value, int maxValue) {
  if (OnProgressUpdate) OnProgressUpdate(this, value, maxValue);
}

void TCustomExtract::DoStage(int level, const std::string& caption, int position, int count) {
  if (OnStage) OnStage(this, level, caption, position, count);
}

void TCustomExtract::DoLogText(const std::string& text) {
  if (OnLogText) OnLogText(this, text);
}

// The text is kept in the message list whether or not a handler has shown it.
void TCustomExtract::DoErrorMessage(const std::string& text) {
  if (OnErrorMessage)
    OnErrorMessage(this, text);
  else
    DbcShowMessage(Notifier, text);
  messages_.AddMessage(text, 2);
}

// The base extracts nothing: it empties the messages of the previous run and reports false.
bool TCustomExtract::ExtractDatabase() {
  messages_.Clear();
  return false;
}

void TCustomExtract::SetIncludeObjsNames(const std::string& text) { include_ = ListFromText(text); }
void TCustomExtract::SetExcludeObjsNames(const std::string& text) { exclude_ = ListFromText(text); }

bool TCustomExtract::MatchMask(std::string_view name, std::string_view maskIn) {
  std::string mask(maskIn);
  for (char& c : mask)
    if (c == '*') c = '%';
  if (mask.empty()) return false;
  size_t wildcards = 0;
  for (char c : mask)
    if (c == '%') ++wildcards;
  // Exactly one wildcard is allowed, so "ABC" and "%A%" match nothing. "RDB$*" becomes "RDB$%" and
  // matches names starting with "RDB$"; case counts.
  if (wildcards != 1) return false;
  if (mask.back() == '%' && mask.size() > 1) return name.starts_with(std::string_view(mask).substr(0, mask.size() - 1));
  if (mask.front() == '%' && mask.size() > 1) {
    std::string_view tail = std::string_view(mask).substr(1);
    // The first occurrence decides. "%AB" matches "CAB", where 1 + 2 equals the length 3, but not
    // "ABCAB", where the first hit at 0 gives 2 against 5.
    size_t at = name.find(tail);
    return at != std::string_view::npos && at + tail.size() == name.size();
  }
  return false;
}

bool TCustomExtract::IsIncluded(std::string_view name) const {
  if (include_.empty()) return true;
  for (const auto& mask : include_)
    if (MatchMask(name, mask)) return true;
  return false;
}

bool TCustomExtract::IsExcluded(std::string_view name) const {
  for (const auto& mask : exclude_)
    if (MatchMask(name, mask)) return true;
  return false;
}

bool TCustomExtract::AcceptName(const std::string& name, TDbObject kind) {
  // Exclusion wins over inclusion, so a name on both lists is refused. The event then receives the
  // result and can turn it either way.
  bool accept = !IsExcluded(name) && IsIncluded(name);
  if (OnAcceptObj) OnAcceptObj(this, name, kind, accept);
  return accept;
}

bool TCustomExtract::AcceptObject(TDbObj* obj) {
  if (obj == nullptr) return false;
  // When this handler is set it decides alone: neither the masks nor OnAcceptObj are consulted.
  if (OnAccept_Obj) {
    bool accept = true;
    OnAccept_Obj(this, obj, accept);
    return accept;
  }
  switch (obj->GetObjType()) {
    case dboDomain:
    case dboFunction:
    case dboGenerator:
    case dboTable:
    case dboView:
    case dboTrigger:
    case dboProcedure:
    case dboException:
    case dboDefault:
    case dboRule:
    case dboPackage:
    case dboRole:
    case dboPublication:
    case dboSchema:
    case dboOperator:
    case dboOperatorClass:
    case dboConversion:
    case dboEvent: return AcceptName(obj->GetName(), obj->GetObjType());
    // Indexes and constraints are judged by their table's name and as a table, so excluding a
    // table also excludes what belongs to it.
    case dboIndex:
    case dboConstraint:
    case dboPKey:
    case dboFKey:
    case dboUnique:
    case dboCheck: return AcceptName(obj->OwningTableName(), dboTable);
    default: break;
  }
  return true;
}

// The object is judged by its own name here, even an index or a constraint. Ownership passes to
// the container only at the end; on each earlier return the object is freed.
void TCustomExtract::AddObject(std::unique_ptr<TDbObj> obj) {
  if (!obj) return;
  if (!AcceptName(obj->GetName(), obj->GetObjType())) return;  // freed here
  if (dbStructure_ == nullptr || dbStructure_->Objs() == nullptr) return;
  dbStructure_->Objs()->AddObject(std::move(obj));
}

void TCustomDBStructure::Clear() {
  if (objs_ != nullptr) objs_->Clear();
}

void TCustomDBStructure::SetDatabaseType(TDatabaseType type) {
  if (objs_ != nullptr) objs_->SetDatabaseType(type);
}

TDatabaseType TCustomDBStructure::GetDatabaseType() const {
  // Without a container there is nowhere to keep a type, so dbAbstract is reported and
  // SetDatabaseType has no effect.
  return objs_ != nullptr ? objs_->DatabaseType() : dbAbstract;
}

void TCustomDBStructure::Notification(platform::Component* gone) {
  if (gone == Extractor) {
    Extractor = nullptr;
    // The container may outlive the extractor, so the callback that points at it is removed
    // together with the pointer.
    if (objs_ != nullptr) objs_->OnAcceptObject = nullptr;
  }
}

}  // namespace updater::comparer
