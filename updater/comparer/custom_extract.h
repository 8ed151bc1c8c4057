// TCustomExtract: the base of the metadata extractors: name filters
// (include and exclude masks), the final say of the acceptance events over
// what is listed, messages and events. TCustomDBStructure: the component
// that holds one database's object container. The extractor refers to its
// structure without owning it; either may go first. Single-threaded.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "updater/comparer/dbc_events.h"
#include "updater/comparer/dbc_types.h"

namespace updater::comparer {

class TCustomObjs;
class TCustomDBStructure;
class TDbObj;

class TCustomExtract : public platform::Component {
 public:
  explicit TCustomExtract(std::string name = {});
  ~TCustomExtract() override;

  TProgressUpdateEvent OnProgressUpdate;
  std::function<void(const void* sender, int level, const std::string& caption, int position, int count)> OnStage;
  TLogNextLineEvent OnLogNextLine;
  TErrorMessageEvent OnErrorMessage;
  TLogNextLineEvent OnLogText;
  TAcceptObjEvent OnAcceptObj;
  TAccept_ObjEvent OnAccept_Obj;
  DbcNotifier* Notifier = nullptr;

  int StageCount = 0;
  int StagePosition = 0;
  bool ShowFullLog = true;
  TDatabaseType DatabaseType = dbAbstract;
  TCmpObjSetType ExtractObjects = kAllCmpObjects;

  TCustomDBStructure* DBStructure() const { return dbStructure_; }
  virtual void SetDBStructure(TCustomDBStructure* value);
  virtual TCmpObjSetType GetExtractObjects() const { return ExtractObjects; }
  virtual void DoProgressUpdate(int value, int maxValue);
  virtual void DoStage(int level, const std::string& caption, int position, int count);
  virtual TMsgManager& GetMessages() { return messages_; }
  virtual void DoLogText(const std::string& text);
  // OnErrorMessage (or DbcShowMessage), then the text as an error message.
  virtual void DoErrorMessage(const std::string& text);
  virtual bool ExtractDatabase();

  const std::vector<std::string>& IncludeObjsNames() const { return include_; }
  const std::vector<std::string>& ExcludeObjsNames() const { return exclude_; }
  // The text, trimmed, becomes the list (one mask a line).
  void SetIncludeObjsNames(const std::string& text);
  void SetExcludeObjsNames(const std::string& text);

  // "*" counts as "%"; "X%" matches names beginning with X, "%X" names in
  // which the first X ends the name; anything else matches nothing. X is
  // never empty: "%" alone matches nothing, as an empty mask does (an
  // empty include list, not "%", lets every name in).
  static bool MatchMask(std::string_view name, std::string_view mask);
  bool IsIncluded(std::string_view name) const;
  bool IsExcluded(std::string_view name) const;
  bool AcceptName(const std::string& name, TDbObject kind);
  bool AcceptObject(TDbObj* obj);
  // Lists the object in the structure's container when its name is
  // accepted; frees it otherwise.
  void AddObject(std::unique_ptr<TDbObj> obj);

 protected:
  void Notification(platform::Component* gone) override;

 private:
  TCustomDBStructure* dbStructure_ = nullptr;
  TMsgManager messages_;
  std::vector<std::string> include_;
  std::vector<std::string> exclude_;
};

class TCustomDBStructure : public platform::Component {
 public:
  explicit TCustomDBStructure(std::string name = {}) : platform::Component(std::move(name)) {}

  TCustomObjs* Objs() const { return objs_; }
  TCustomExtract* Extractor = nullptr;  // set by the extractor, not owned
  virtual void Clear();
  void SetDatabaseType(TDatabaseType type);
  TDatabaseType GetDatabaseType() const;

 protected:
  void SetObjs(TCustomObjs* objs) { objs_ = objs; }
  void Notification(platform::Component* gone) override;

 private:
  TCustomObjs* objs_ = nullptr;
};

}  // namespace updater::comparer
