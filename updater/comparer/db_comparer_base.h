// TCustomDBComparer: the schema comparer's base: two structures (master =
// the update database, target = the installation's), their extractors, the
// executor the compare steps fill, and one option object per server type.
// It refers to those components without owning them (free notifications
// clear the references); it owns its internal executor, if any, and its
// options. Single-threaded.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "updater/comparer/custom_extract.h"
#include "updater/comparer/custom_sql_exec.h"
#include "updater/comparer/dbc_events.h"
#include "updater/comparer/options.h"

namespace updater::comparer {

class TCustomObjs;

// A note of a data conversion the compare wrote: its caption and the
// statement that performs it.
struct ConversionNote {
  std::string caption;
  std::string statement;
};

class TCustomDBComparer : public platform::Component {
 public:
  explicit TCustomDBComparer(std::string name = {});
  ~TCustomDBComparer() override;

  TLogNextLineEvent OnLogNextLine;
  TProgressUpdateEvent OnProgressUpdate;
  TErrorMessageEvent OnErrorMessage;
  DbcNotifier* Notifier = nullptr;

  TDatabaseType DatabaseType = dbAbstract;
  TCmpObjSetType CompareObjects = kAllCmpObjects;
  std::vector<ConversionNote> Conversions;
  TConnectionOptions ConnectionOptions;
  TServerOptionsOf<TIBComparerOptions> ServerOptions;  // IBServerOptions: the compare's server version and switches

  TIBComparerOptions& IBServerOptions() { return ServerOptions.IBServerOptions; }
  const TIBComparerOptions& IBServerOptions() const { return ServerOptions.IBServerOptions; }

  TCustomDBStructure* DBStructureMaster() const { return master_; }
  TCustomDBStructure* DBStructureTarget() const { return target_; }
  void SetDBStructureMaster(TCustomDBStructure* value);
  void SetDBStructureTarget(TCustomDBStructure* value);
  TCustomExtract* ExtractorMaster() const { return extractorMaster_; }
  TCustomExtract* ExtractorTarget() const { return extractorTarget_; }
  void SetExtractorMaster(TCustomExtract* value);
  void SetExtractorTarget(TCustomExtract* value);
  bool ShowFullLog() const { return showFullLog_; }
  void SetShowFullLog(bool value);
  // The assigned executor, else the internal one (which may be null).
  TCustomSQLExec* GetSQLExec() const;
  void SetSQLExec(TCustomSQLExec* value);
  // Makes an executor of the comparer's own, used while none is assigned.
  void SetInternalSQLExec(std::unique_ptr<TCustomSQLExec> exec);

  virtual bool Extract() { return false; }
  virtual void Compare() {}
  bool ExtractAndCompare();

  std::string QuoteName(std::string_view name) const;
  TCustomObjs* MasterObjs() const;
  TCustomObjs* TargetObjs() const;
  void DoLogNextLine(const std::string& text);
  void DoErrorMessage(const std::string& text);

 protected:
  void Notification(platform::Component* gone) override;

 private:
  void SetStructure(TCustomDBStructure*& slot, TCustomDBStructure* value, uint8_t side);
  void LinkPairs();
  void Unlink(platform::Component* old);

  TCustomDBStructure* master_ = nullptr;
  TCustomDBStructure* target_ = nullptr;
  TCustomExtract* extractorMaster_ = nullptr;
  TCustomExtract* extractorTarget_ = nullptr;
  TCustomSQLExec* sqlExec_ = nullptr;
  std::unique_ptr<TCustomSQLExec> internalSQLExec_;
  bool showFullLog_ = true;
};

}  // namespace updater::comparer
