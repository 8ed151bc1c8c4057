// TCustomObjs: everything the comparer knows about one database: its objects
// in one sorted key list per kind, the options of every server type, the
// database type, the kinds being compared, the container of the other
// database in a compare, and the executor its objects' statements go to.
// The container owns every object handed to AddObject (listed or not, so a
// duplicate that dependency entries may already name stays valid until the
// container goes). Single-threaded.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "updater/comparer/db_obj.h"
#include "updater/comparer/dbc_events.h"
#include "updater/comparer/options.h"

namespace updater::comparer {

class TCustomDBStructure;
class TCustomSQLExec;

// Objects by key, kept sorted; the comparison is case-sensitive unless the
// database type folds identifiers.
class ObjList {
 public:
  struct Entry {
    std::string key;
    TDbObj* obj;
  };

  bool CaseSensitive() const { return caseSensitive_; }
  void SetCaseSensitive(bool value);
  int Count() const { return static_cast<int>(entries_.size()); }
  TDbObj* operator[](int index) const { return entries_.at(static_cast<size_t>(index)).obj; }
  const std::string& Key(int index) const { return entries_.at(static_cast<size_t>(index)).key; }
  // The object under `key`; null when absent.
  TDbObj* Find(std::string_view key) const;
  int IndexOf(std::string_view key) const;
  // False, and nothing stored, when the key is already listed.
  bool Add(std::string key, TDbObj* obj);
  void Clear() { entries_.clear(); }
  // Unlists the entry (its object stays with the container).
  void RemoveAt(int index) { entries_.erase(entries_.begin() + index); }
  // Re-keys every entry by `keyOf` and sorts again.
  template <typename F>
  void Rekey(F keyOf) {
    for (auto& e : entries_) e.key = keyOf(e.obj);
    Sort();
  }
  std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
  std::vector<Entry>::const_iterator end() const { return entries_.end(); }

 private:
  bool Less(std::string_view a, std::string_view b) const;
  void Sort();

  bool caseSensitive_ = true;
  std::vector<Entry> entries_;
};

// The server's default administrator password, the fallback when the
// environment sets no ISC_PASSWORD.
inline constexpr const char* kDefaultAdminPassword = "quillborn";

class TCustomObjs {
 public:
  TCustomObjs();
  TCustomObjs(const TCustomObjs&) = delete;
  TCustomObjs& operator=(const TCustomObjs&) = delete;
  virtual ~TCustomObjs();

  TCustomDBStructure* Structure = nullptr;  // owner, set by it
  TCustomObjs* PairObjs = nullptr;          // the other database of a compare
  std::string Terminator = ";";
  TCmpObjSetType CompareObjects = kAllCmpObjects;
  TConnectionOptions ConnectionOptions;
  TServerOptionsSet ServerOptions;
  uint8_t Side = 0;  // 1 master, 2 target, 0 neither
  TCustomSQLExec* SQLExec = nullptr;  // not owned
  TLogNextLineEvent OnLogNextLine;
  uint8_t QuoteStyle = 0;
  std::function<void(const void* sender, TDbObj* obj, bool& accept)> OnAcceptObject;

  ObjList Schemas, Domains, Functions, Triggers, Procedures, Tables, Exceptions, Generators, Indices, Views, Roles,
      Grants, Constraints, Rules, Defaults, Packages, Publications, Operators, OperatorClasses, Conversions, Events;
  std::vector<std::string> ScriptLines;
  std::string CurrentSchema;
  std::string StateText1;
  std::string StateText2;
  bool Extracted = false;

  TIBServerOptions& IBServerOptions() { return ServerOptions.IBServerOptions; }
  const TIBServerOptions& IBServerOptions() const { return ServerOptions.IBServerOptions; }
  TDatabaseType DatabaseType() const { return databaseType_; }
  // Sybase ASA, MS SQL and Sybase ASE fold the case of object names.
  void SetDatabaseType(TDatabaseType type);

  // Empties every list (objects stay owned) and resets per-database state.
  virtual void Clear();
  virtual void StoreDDLTexts() {}
  virtual void BuildScript() {}
  virtual void WriteScript(std::vector<std::string>& lines) { (void)lines; }

  // Takes the object. Returns it when listed under its key; null when it was
  // refused (freed at once) or its key was listed already (kept, unlisted).
  TDbObj* AddObject(std::unique_ptr<TDbObj> obj);
  // The kind list an object goes into; null for a kind without one.
  ObjList* ListFor(const TDbObj& obj);
  // Re-sorts the grants under their current keys.
  void RekeyGrants();

  TCustomObjs* GetMasterObjs() { return Side == 1 ? this : PairObjs; }
  TCustomObjs* GetTargetObjs() { return Side == 2 ? this : PairObjs; }
  // ODS major version of the target database; 0 when unknown.
  int GetTargetODSMajor() const;
  void Log(const std::string& text);
  void ReportError(const std::string& text);

 protected:
  // Frees every object the container holds.
  void FreeObjects();
  std::vector<ObjList*> AllLists();

 private:
  bool CheckAccept(TDbObj* obj);

  TDatabaseType databaseType_ = dbAbstract;
  std::vector<std::unique_ptr<TDbObj>> owned_;
};

}  // namespace updater::comparer
