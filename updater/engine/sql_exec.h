// TSQLExec runs the generated statements against one connection and writes
// them as a script text; TIBSQLExec is its InterBase/Firebird form. Each
// definition statement (DDL, routine bodies, descriptions) runs and commits
// in a transaction of its own; data statements wait for the next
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
using comparer::TStatement;

using TGetParamValueEvent = std::function<void(const void* sender, TDBCParam& param)>;

class TSQLExec : public comparer::TCustomSQLExec {
 public:
  // The server kind is the executor's for its whole life: it decides what a
  // statement sends and how the script text reads (TIBSQLExec gives its own).
  explicit TSQLExec(std::string name = {}, comparer::TDatabaseType databaseType = comparer::dbAbstract);
  ~TSQLExec() override;
  virtual std::string ClassName() const { return "TSQLExec"; }

  TConnectionOptions ConnectionOptions;
  comparer::TServerOptionsOf<comparer::TIBSQLExecOptions> ServerOptions;
  TGetParamValueEvent OnGetParamValue;
  // Set by a caller that commits the rows of several scripts at once: a
  // script of data statements only then leaves its rows to the caller's
  // commit, and a failing one is undone back to where it began, no further,
  // so what the scripts before it wrote is still there to commit.
  bool HoldDataCommit = false;

  comparer::TIBSQLExecOptions& IBServerOptions() { return ServerOptions.IBServerOptions; }
  const comparer::TIBSQLExecOptions& IBServerOptions() const { return ServerOptions.IBServerOptions; }
  // Copies the given options (the published property's writer).
  void SetIBServerOptions(const TIBServerOptions& options) { ServerOptions.IBServerOptions.Assign(options); }

  TDBCCustomConnection* DBCConnection() const { return connection_; }
  virtual void SetDBCConnection(TDBCCustomConnection* connection);

  // The current statement stores the text as its ErrorText first.
  void DoErrorMessage(const std::string& text) override;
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
  // Commits the statement's own transaction (and the rows still waiting
  // before it).
  void CommitStatement();

  std::unique_ptr<TDBCQuery> query_;
  TStatement* current_ = nullptr;

 private:
  // One statement with its events: what the loop of Execute runs.
  bool RunStatement(int index);
  // Nothing but rows (and statements that run nothing) in the script.
  bool DataOnly() const;
  // Runs a transaction-control text (a savepoint's) on the connection.
  void RunControl(const char* sql);
  // Undoes a failed statement's transaction: back to the script's savepoint
  // when its rows are held, else the whole transaction.
  void UndoTransaction();

  TDBCCustomConnection* connection_ = nullptr;
  // This run's rows wait for the caller's commit behind a savepoint.
  bool holding_ = false;
  std::string blobFileName_;
  std::unique_ptr<std::ifstream> blobFile_;
};

class TIBSQLExec : public TSQLExec {
 public:
  explicit TIBSQLExec(std::string name = {});
  std::string ClassName() const override { return "TIBSQLExec"; }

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

// `text` with every password it carries replaced by '*****', for logs and
// saved scripts: the literal after PASSWORD (CONNECT, CREATE DATABASE), the
// value set to or compared with a column whose name holds PASSWORD or SENHA,
// and that column's value in an INSERT's VALUES list.
std::string MaskPassword(std::string_view text);

}  // namespace updater::engine
