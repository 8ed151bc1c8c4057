// TDBComparer: turns two extracted structures (master = the update
// database, target = the installation's) into the ordered statements that
// bring the target to the master's structure. It runs the extractors (or
// takes structures filled by whoever ran them), pairs the objects of both
// sides by key, writes the script header and calls every object kind's
// compare step in the fixed order that keeps the script executable
// (dependants dropped before what they use, prerequisites created before
// their users). Single-threaded.
#pragma once

#include <string>

#include "updater/comparer/db_comparer_base.h"

namespace updater::engine {

using comparer::TNotifyEvent;

class TDBComparer : public comparer::TCustomDBComparer {
 public:
  explicit TDBComparer(std::string name = {});
  ~TDBComparer() override;
  std::string ClassName() const { return "TDBComparer"; }

  comparer::TMsgManager Messages;
  TNotifyEvent OnBeforeExtractMaster, OnBeforeExtractTarget, OnAfterExtractMaster, OnAfterExtractTarget;
  TNotifyEvent OnBeforeCompare, OnAfterCompare, OnBeforeExtract, OnAfterExtract;

  // Extracts the target, then (when the target gave no error) the master;
  // true when no error message was collected.
  bool Extract() override;
  // Fills the executor with the ordered statements; nothing after a failed
  // extraction.
  void Compare() override;
  void AddScriptHeader();
  // The header of the servers other than InterBase/Firebird
  // (db_comparer_servers.cpp).
  void AddServerScriptHeader();
  bool ExtractionSucceeded() const { return extractionSucceeded_; }

  // Pairs each object of `a` with the object of the same key in `b`
  // (tables and views also pair their columns).
  static void PairObjects(comparer::TCustomObjs& a, comparer::TCustomObjs& b);

 private:
  // One side's events, checks, set-up and extraction; false only when its
  // extractor or structure is missing, which ends Extract.
  bool ExtractSide(bool master);
  void PairAll();
  void SetExistsFlags();
  void PrepareCompare();
  void CompareDBCharset();
  void RunSteps();
  void Raise(const TNotifyEvent& event) {
    if (event) event(this);
  }

  bool extractionSucceeded_ = true;
};

}  // namespace updater::engine
