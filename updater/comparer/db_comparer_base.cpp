/*
 * Ties two database structures together for a compare and keeps the references to them valid.
 * SetStructure takes the old structure out of the pairing, stores the new one, copies settings
 * from or to its extractor and lets LinkPairs join both containers once each side is present.
 * Notification clears references when a component goes away. Extraction and comparison are virtual
 * steps that ExtractAndCompare runs in that order.
 */
#include "updater/comparer/db_comparer_base.h"

#include "updater/comparer/custom_objs.h"

namespace updater::comparer {

TCustomDBComparer::TCustomDBComparer(std::string name) : platform::Component(std::move(name)) {}

TCustomDBComparer::~TCustomDBComparer() {
  // The containers can outlive the comparer, so the links it made between them are undone here.
  if (master_ != nullptr && master_->Objs() != nullptr) master_->Objs()->PairObjs = nullptr;
  if (target_ != nullptr && target_->Objs() != nullptr) target_->Objs()->PairObjs = nullptr;
}

// Call this after the reference has been overwritten, since it counts the references that remain.
// If one extractor serves as both master and target, replacing the first leaves a count of 1 and
// the notification stays.
void TCustomDBComparer::Unlink(platform::Component* old) {
  if (old == nullptr) return;
  // The same component may stand in two of our references.
  int uses = (old == master_) + (old == target_) + (old == extractorMaster_) + (old == extractorTarget_) +
             (old == sqlExec_);
  if (uses == 0) RemoveFreeNotification(old);
}

void TCustomDBComparer::Notification(platform::Component* gone) {
  // The other container must not keep pointing at the container that went.
  if (gone == master_ || gone == target_) {
    TCustomDBStructure* other = gone == master_ ? target_ : master_;
    // Only the surviving structure is touched. The test against gone covers one structure standing
    // in both places.
    if (other != nullptr && other != gone && other->Objs() != nullptr) other->Objs()->PairObjs = nullptr;
  }
  if (gone == master_) master_ = nullptr;
  if (gone == target_) target_ = nullptr;
  if (gone == sqlExec_) sqlExec_ = nullptr;
  if (gone == extractorMaster_) extractorMaster_ = nullptr;
  if (gone == extractorTarget_) extractorTarget_ = nullptr;
}

void TCustomDBComparer::SetStructure(TCustomDBStructure*& slot, TCustomDBStructure* value, uint8_t side) {
  TCustomDBStructure* old = slot;
  if (old != nullptr && old != value && old->Objs() != nullptr) {
    // Neither container may keep the other once they are no longer paired:
    // the structure taken off may be freed next.
    TCustomDBStructure* other = &slot == &master_ ? target_ : master_;
    if (other != nullptr && other->Objs() != nullptr && other->Objs()->PairObjs == old->Objs())
      other->Objs()->PairObjs = nullptr;
    old->Objs()->PairObjs = nullptr;
  }
  slot = value;
  Unlink(old);
  if (value == nullptr) return;
  FreeNotification(value);
  if (value->Extractor != nullptr) {
    // The log setting goes to the extractor, while the database type comes from it. With two
    // extractors the structure assigned last decides DatabaseType.
    value->Extractor->ShowFullLog = showFullLog_;
    DatabaseType = value->Extractor->DatabaseType;
  }
  if (value->Objs() != nullptr) value->Objs()->Side = side;
  LinkPairs();
}

void TCustomDBComparer::LinkPairs() {
  // Nothing is linked until both structures have containers, so master and target can be assigned
  // in either order.
  if (master_ == nullptr || target_ == nullptr || master_->Objs() == nullptr || target_->Objs() == nullptr) return;
  master_->Objs()->Side = 1;
  target_->Objs()->Side = 2;
  master_->Objs()->PairObjs = target_->Objs();
  target_->Objs()->PairObjs = master_->Objs();
}

void TCustomDBComparer::SetDBStructureMaster(TCustomDBStructure* value) { SetStructure(master_, value, 1); }
void TCustomDBComparer::SetDBStructureTarget(TCustomDBStructure* value) { SetStructure(target_, value, 2); }

void TCustomDBComparer::SetExtractorMaster(TCustomExtract* value) {
  TCustomExtract* old = extractorMaster_;
  extractorMaster_ = value;
  Unlink(old);
  FreeNotification(value);
}

void TCustomDBComparer::SetExtractorTarget(TCustomExtract* value) {
  TCustomExtract* old = extractorTarget_;
  extractorTarget_ = value;
  Unlink(old);
  FreeNotification(value);
}

void TCustomDBComparer::SetShowFullLog(bool value) {
  showFullLog_ = value;
  // The flag is stored as well, so that SetStructure can give it to an extractor that arrives
  // later.
  for (TCustomDBStructure* s : {master_, target_})
    if (s != nullptr && s->Extractor != nullptr) s->Extractor->ShowFullLog = value;
}

TCustomSQLExec* TCustomDBComparer::GetSQLExec() const {
  return sqlExec_ != nullptr ? sqlExec_ : internalSQLExec_.get();
}

void TCustomDBComparer::SetSQLExec(TCustomSQLExec* value) {
  TCustomSQLExec* old = sqlExec_;
  // Assigning a different executor frees the internal one. Passing the internal executor itself
  // keeps it, and passing null falls back to it if it still exists.
  if (internalSQLExec_ && value != nullptr && value != internalSQLExec_.get()) internalSQLExec_.reset();
  sqlExec_ = value;
  Unlink(old);
  FreeNotification(value);
}

void TCustomDBComparer::SetInternalSQLExec(std::unique_ptr<TCustomSQLExec> exec) { internalSQLExec_ = std::move(exec); }

bool TCustomDBComparer::ExtractAndCompare() {
  // A failed extraction stops here, so Compare never works on structures that were only partly
  // read.
  if (!Extract()) return false;
  Compare();
  return true;
}

std::string TCustomDBComparer::QuoteName(std::string_view name) const {
  return QuoteObjectName(name, DatabaseType, IBServerOptions().GetSQLServerVersion(), IBServerOptions().SQLDialect());
}

TCustomObjs* TCustomDBComparer::MasterObjs() const { return master_ != nullptr ? master_->Objs() : nullptr; }
TCustomObjs* TCustomDBComparer::TargetObjs() const { return target_ != nullptr ? target_->Objs() : nullptr; }

void TCustomDBComparer::DoLogNextLine(const std::string& text) {
  if (OnLogNextLine) OnLogNextLine(this, text);
}

// Unlike the executor's method of this name, this one keeps no error count.
void TCustomDBComparer::DoErrorMessage(const std::string& text) {
  if (OnErrorMessage)
    OnErrorMessage(this, text);
  else
    DbcShowMessage(Notifier, text);
}

}  // namespace updater::comparer
