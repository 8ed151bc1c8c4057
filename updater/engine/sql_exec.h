// TSQLExec runs the generated statements against one connection and writes
// them as a script text; TIBSQLExec is its InterBase/Firebird form. On
// InterBase/Firebird a run of consecutive definition statements (CREATE,
// ALTER, DROP, GRANT, descriptions ...) shares one transaction and one
// commit: each metadata commit costs a forced write, and a first update
// holds thousands of them. Their log, progress and statement events wait
// for that commit; when any of them fails, or the commit does, the run is
// rolled back and run again one statement and one commit at a time, so the
// events, errors and committed work are those of running each on its own.
// Any other statement runs alone: a definition statement outside such a run
// commits in a transaction of its own; data statements wait for the next
// definition's commit or the end of the run, and a failing one rolls back
// every data statement since the last commit. The executor owns its
// statements and its work query; the connection is referred to, not owned
// (cleared when it goes). Passwords of CONNECT statements run as written but
// never reach a log line or a script text. Single-threaded.
#pragma once

#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "updater/comparer/custom_sql_exec.h"
#include "updater/comparer/dbc_connection.h"
#include "updater/comparer/options.h"

namespace updater::engine {

using comparer::TConnectionOptions;
using comparer::TDBCCustomConnection;
using comparer::TDBCParam;
using comparer::TDBCQuery;
using comparer::TIBServerOptions;
using comparer::TServerOptionsSet;
using comparer::TStatement;

using TGetParamValueEvent = std::function<void(const void* sender, TDBCParam& param)>;

class TSQLExec : public comparer::TCustomSQLExec {
 public:
  explicit TSQLExec(std::string name = {});
  ~TSQLExec() override;

  TConnectionOptions ConnectionOptions;
  TServerOptionsSet ServerOptions;
  TGetParamValueEvent OnGetParamValue;

  TIBServerOptions& IBServerOptions() { return ServerOptions.IBServerOptions; }
  const TIBServerOptions& IBServerOptions() const { return ServerOptions.IBServerOptions; }
  // Copies the given options (the published property's writer).
  void SetIBServerOptions(const TIBServerOptions& options) { ServerOptions.IBServerOptions.Assign(options); }

  TDBCCustomConnection* DBCConnection() const { return connection_; }
  virtual void SetDBCConnection(TDBCCustomConnection* connection);

  // The current statement stores the text as its ErrorText first. Inside a
  // shared definition run the error only marks the run failed: the run again
  // one by one reports it.
  void DoErrorMessage(const std::string& text) override;
  // Held back while a shared definition run waits for its commit.
  void DoLogNextLine(const std::string& text) override;
  void DoProgressUpdate(int value, int maxValue) override;
  void DoBeforeStatementExecute(int index) override;
  void DoAfterStatementExecute(int index) override;
  void ExecuteStatement(TStatement* statement) override;
  TStatement* AddComment(const std::string& text) override;
  void AddReconnect() override;
  // Resets the connection options and every server's options, then empties
  // the list.
  void ClearStatements() override;
  void AddCommit() override;
  void GetScriptText(std::vector<std::string>& lines, bool recordLines) override;
  // Runs every statement; true when no error was reported during the run.
  bool Execute() override;

  virtual std::string QuoteName(std::string_view name) const;
  virtual bool ExecStatement(TStatement* statement);

 protected:
  virtual bool ExecDescriptionSQL(TStatement* statement);
  bool BindParams();
  bool ExecConnect(TStatement* statement);
  bool ExecReconnect();
  bool ExecCreateDatabase();
  bool ExecDescription(TStatement* statement);
  bool OpenBlobFile(TStatement* statement);
  bool ExecDML(TStatement* statement);
  bool ExecSQL(TStatement* statement);
  void GetParamValue(TDBCParam& param);
  void CopyOptionsToConnection();
  void Notification(platform::Component* gone) override;
  std::string SelfCaption() const;
  // Commits the statement's own transaction, except inside a shared
  // definition run (whose commit comes at its end).
  void CommitStatement();

  std::unique_ptr<TDBCQuery> query_;
  TStatement* current_ = nullptr;

 private:
  // One statement with its events: what the loop of Execute runs.
  bool RunStatement(int index);
  // True when the statement may share a transaction with the definitions
  // around it (nothing runs for it, or it is a definition).
  bool JoinsDefinitionRun(const TStatement& statement) const;
  // Runs statements [first, end) in one transaction; returns the index after
  // the last one handled (earlier than `end` when BreakOnError stops a run
  // again one by one) and folds the outcome into `result`.
  int RunDefinitions(int first, int end, bool& result);

  TDBCCustomConnection* connection_ = nullptr;
  bool sharedRun_ = false;
  // Data statements ran since the last commit: the next definition commits
  // them with itself, on its own, as it always has (a shared run that fails
  // rolls back, and they would be lost).
  bool dataPending_ = false;
  bool sharedRunFailed_ = false;
  std::vector<std::function<void()>> heldEvents_;
  std::string blobFileName_;
  std::unique_ptr<std::ifstream> blobFile_;
};

class TIBSQLExec : public TSQLExec {
 public:
  explicit TIBSQLExec(std::string name = {});
  std::string ClassName() const { return "TIBSQLExec"; }

  void Connect() override;
  void Disconnect() override;
  void ExecuteStatement(TStatement* statement) override;
  // Reads database, user, password and role from a CONNECT text: the
  // successive single-quoted values, doubled quotes read as one.
  void SetConnectText(const std::string& text) override;
  // Replaces the statement list with the script's statements, as the script
  // parser splits them (SET TERM, comments and quoted text honoured); the
  // script's CONNECT, SET SQL DIALECT and SET NAMES become the executor's
  // options. Parse problems go to the message list and the error event; the
  // statements read around them are kept.
  void ParseScript(const std::vector<std::string>& lines) override;
  bool ExecStatement(TStatement* statement) override;

 protected:
  // Writes the description through the system table, or runs the COMMENT ON
  // text; on a Firebird 3 database (ODS 12 and up) always COMMENT ON.
  bool ExecDescriptionSQL(TStatement* statement) override;
};

// `text` with the value after PASSWORD (a quoted literal) replaced by
// '*****': the form of CONNECT and CREATE DATABASE texts for logs and
// saved scripts.
std::string MaskPassword(std::string_view text);

}  // namespace updater::engine
