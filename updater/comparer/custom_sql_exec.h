// TCustomSQLExec: the base of the script executors. It owns the statements
// the compare steps generate (in order), decides their terminators, lets an
// OnStatementAdd handler refuse them, and raises the log, progress and error
// events. Running them is the executor's (updater/engine). Single-threaded.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "updater/comparer/dbc_events.h"
#include "updater/comparer/dbc_types.h"

namespace updater::comparer {

class TDbObj;

using TLoadScriptEvent =
    std::function<void(const void* sender, const std::string& fileName, std::vector<std::string>& script, bool& loaded)>;

class TCustomSQLExec : public platform::Component {
 public:
  explicit TCustomSQLExec(std::string name = {});
  ~TCustomSQLExec() override;

  std::string CurrentOwner;
  std::string ScriptFileName;
  bool BreakOnError = false;
  bool FullLog = false;
  DbcNotifier* Notifier = nullptr;  // where errors go without OnErrorMessage

  TLogNextLineEvent OnLogNextLine;
  TProgressUpdateEvent OnProgressUpdate;
  TErrorMessageEvent OnErrorMessage;
  TStatementExecuteEvent OnBeforeStatementExecute;
  TStatementExecuteEvent OnAfterStatementExecute;
  TStatementCreateEvent OnStatementCreate;
  TStatementAddEvent OnStatementAdd;
  TLoadScriptEvent OnLoadScript;

  int ErrorCount() const { return errorCount_; }
  TDatabaseType DatabaseType() const { return databaseType_; }
  int ScriptLineCount() const { return scriptLineCount_; }
  bool HasExecutable() const { return hasExecutable_; }
  TMsgManager& Messages() { return messages_; }

  TStatement* GetStatement(int index) const { return statements_.at(static_cast<size_t>(index)).get(); }
  int GetStatementCount() const { return static_cast<int>(statements_.size()); }

  virtual void DoLogNextLine(const std::string& text);
  virtual void DoProgressUpdate(int value, int maxValue);
  // OnErrorMessage, or DbcShowMessage without a handler; counts one error.
  virtual void DoErrorMessage(const std::string& text);
  virtual bool GetFullLog() const { return FullLog; }
  virtual void DoStatementAdd(TStatement* statement, bool& accept);
  virtual void DoBeforeStatementExecute(int index);
  virtual void DoAfterStatementExecute(int index);
  virtual std::unique_ptr<TStatement> CreateStatement();
  virtual void SetCurrentOwner(const std::string& owner) { CurrentOwner = owner; }
  virtual void Connect() {}
  virtual void Disconnect() {}
  virtual void ExecuteStatement(TStatement* statement) { (void)statement; }
  // Reads the file (or asks OnLoadScript) and hands the lines to ParseScript.
  virtual void LoadScriptFromFile(const std::string& fileName);
  // Reads the stream's lines (none for a null stream) and parses them.
  virtual void LoadScriptFromStream(std::istream* stream);
  // A script held in memory, read as a stream.
  void LoadScriptFromText(const std::string& text);
  virtual void ParseScript(const std::vector<std::string>& lines) { (void)lines; }
  // Appends a statement: empty SQL adds nothing except a comment; the
  // terminator is the given one or the database type's. Returns the
  // statement, or null when nothing was added or OnStatementAdd refused it.
  virtual TStatement* AddStatement(const std::string& sql, TStatType type, const std::string& objName = {},
                                   TDbObject kind = dboUnknown, TDbOperation operation = odbUnknown,
                                   const std::string& fieldName = {}, const std::string& terminator = {});
  virtual TStatement* AddComment(const std::string& text) { (void)text; return nullptr; }
  virtual void AddReconnect() {}
  virtual void SetConnectText(const std::string& text) { (void)text; }
  virtual void ClearStatements();
  void DeleteStatement(int index);
  virtual void AddCommit() {}
  // The object's description statement (kind stDescription), when any.
  virtual TStatement* AddDescription(const TDbObj& obj);
  virtual void GetScriptText(std::vector<std::string>& lines, bool recordLines) { (void)lines; (void)recordLines; }
  virtual bool Execute();

 protected:
  void SetDatabaseType(TDatabaseType type) { databaseType_ = type; }
  void ResetErrorCount() { errorCount_ = 0; }

 private:
  std::vector<std::unique_ptr<TStatement>> statements_;
  int scriptLineCount_ = 0;
  bool hasExecutable_ = false;
  int errorCount_ = 0;
  TDatabaseType databaseType_ = dbAbstract;
  TMsgManager messages_;
};

}  // namespace updater::comparer
