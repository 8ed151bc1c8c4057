// The comparer's connection layer. TDBCConnection carries the database type,
// the connection type (which binding does the work) and one option object
// per server; it hands out queries and runs transactions but holds no driver
// code: bindings register an entry (TDBCAbstractConnection) in a registry of
// connection types, and a connection that selects a type asks that entry for
// its database object and queries. The registry is passed in (the program
// fills one at start-up) and must outlive its connections. Driver errors
// while connecting never escape: they reach OnErrorMessage. Single-threaded.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/ibx/ib_query.h"
#include "updater/comparer/dbc_events.h"
#include "updater/comparer/dbc_types.h"
#include "updater/comparer/options.h"

namespace updater::comparer {

using TDBCParams = platform::ibx::TParams;
using TDBCParam = platform::ibx::TParam;

class TDBCConnection;
class TDBCDatabase;
class TDBCQuery;

// A registry entry: the binding of one connection type.
class TDBCAbstractConnection {
 public:
  virtual ~TDBCAbstractConnection() = default;

  TDatabaseType DatabaseType = dbAbstract;
  TconnectionType ConnectionType = cnAbstract;
  TDatabaseSetType SupportedDatabases;
  // The connection that selected this entry most recently; not owned.
  TDBCConnection* Connection = nullptr;

  virtual std::string ClassName() const { return "TDBCAbstractConnection"; }
  virtual std::unique_ptr<TDBCDatabase> CreateDatabaseObject(TDBCConnection& connection);
  // Reports "CREATE DATABASE not implemented (class)." and returns false.
  virtual bool CreateDatabase();
  // The Connection's OnErrorMessage (Sender = this entry), else DbcShowMessage.
  virtual void DoErrorMessage(const std::string& text);
  virtual std::unique_ptr<TDBCQuery> CreateQuery();
};

class TDBCConnectionRegistry {
 public:
  // False, and the entry freed, when the name (any case) is taken.
  bool RegisterConnectionType(const std::string& name, std::unique_ptr<TDBCAbstractConnection> entry);
  // The first entry in name order serving `type`; null when none.
  TDBCAbstractConnection* FindConnectionType(TconnectionType type) const;
  void UnregisterConnectionTypes() { entries_.clear(); }

 private:
  struct LessIgnoreCase {
    bool operator()(const std::string& a, const std::string& b) const;
  };
  std::map<std::string, std::unique_ptr<TDBCAbstractConnection>, LessIgnoreCase> entries_;
};

// Name of the module that implements a connection type.
std::string ConnectionTypeUnitName(TconnectionType type);

// The driver-side database object, owned by its connection.
class TDBCDatabase {
 public:
  explicit TDBCDatabase(TDBCConnection& connection) : Connection(&connection) {}
  virtual ~TDBCDatabase() = default;
  TDBCConnection* Connection;

  virtual bool GetConnected() const { return false; }
  virtual void SetConnected(bool value) { (void)value; }
  virtual void StartTransaction() {}
  virtual void Commit() {}
  virtual void Rollback() {}
  virtual bool InTransaction() const { return false; }
  virtual void ReconnectWithCharSet(const std::string& charset) { (void)charset; }
};

// A query facade; whoever asked for it owns it. The binding's query does the
// data work.
class TDBCQuery {
 public:
  virtual ~TDBCQuery() = default;
  TDBCConnection* Connection = nullptr;
  TDBCDatabase* Database() const { return database_; }

  virtual std::vector<std::string> SQL() const { return {}; }
  // Replaces the text; the parameter list is rebuilt (values kept by name).
  virtual void SetSQL(std::vector<std::string> lines) { (void)lines; }
  void SetSQLText(const std::string& text) { SetSQL(SplitLines(text)); }
  void ClearSQL() { SetSQL({}); }
  virtual bool Eof() const { return true; }
  virtual void SetParamCheck(bool value) { (void)value; }
  virtual bool ParamCheck() const { return true; }
  virtual TDBCParams& Params() { return emptyParams_; }
  virtual TDBCParams& Fields() { return emptyFields_; }
  // The open query's column descriptions in select order; empty when the
  // binding does not tell.
  virtual const std::vector<platform::ibx::TFieldDef>& FieldDefs() const { return emptyDefs_; }
  virtual void SetDatabase(TDBCDatabase* database) { database_ = database; }
  virtual void First() {}
  virtual void Last() {}
  virtual void Next() {}
  virtual TDBCParam& FieldByName(const std::string& name) { return emptyFields_.ParamByName(name); }
  virtual void Open() {}
  virtual void Close() {}
  virtual void ExecSQL() {}
  virtual TDBCParam& ParamByName(const std::string& name) { return emptyParams_.ParamByName(name); }
  virtual void Prepare() {}

 private:
  TDBCDatabase* database_ = nullptr;
  TDBCParams emptyParams_;
  TDBCParams emptyFields_;
  std::vector<platform::ibx::TFieldDef> emptyDefs_;
};

class TDBCCustomConnection : public platform::Component {
 public:
  explicit TDBCCustomConnection(std::string name = {}) : platform::Component(std::move(name)) {}

  TConnectionOptions ConnectionOptions;
  TServerOptionsOf<TIBEngineOptions> ServerOptions;
  // Every attach of this connection leaves the database's own triggers out
  // (an InterBase/Firebird binding; SYSDBA or the owner only). Kept apart
  // from ConnectionOptions, which a script's CONNECT replaces.
  bool NoDatabaseTriggers = false;
  TIBEngineOptions& IBServerOptions() { return ServerOptions.IBServerOptions; }
  const TIBEngineOptions& IBServerOptions() const { return ServerOptions.IBServerOptions; }

  TNotifyEvent OnBeforeConnect, OnAfterConnect, OnBeforeDisconnect, OnAfterDisconnect;
  TErrorMessageEvent OnErrorMessage;
  TLogNextLineEvent OnLogNextLine;
  DbcNotifier* Notifier = nullptr;

  TDatabaseType DatabaseType() const { return databaseType_; }
  TconnectionType ConnectionType() const { return connectionType_; }
  virtual void SetDatabaseType(TDatabaseType type) { databaseType_ = type; }
  virtual void SetConnectionType(TconnectionType type) { connectionType_ = type; }
  virtual TDatabaseSetType GetSupportedDatabases() const { return {}; }
  virtual TConnectionSetType GetSupportedConnections() const { return {}; }
  virtual bool GetConnected() const { return false; }
  virtual void SetConnected(bool value) { (void)value; }
  virtual std::unique_ptr<TDBCQuery> NewQuery() { return nullptr; }
  virtual void StartTransaction() {}
  virtual void Commit() {}
  virtual void Rollback() {}
  virtual bool InTransaction() const { return false; }
  virtual bool CreateDatabase();
  virtual void ReconnectWithCharSet(const std::string& charset) { (void)charset; }
  virtual void DoErrorMessage(const std::string& text);
  void DoLogNextLine(const std::string& text);
  virtual std::string ClassName() const { return "TDBCCustomConnection"; }
  // The server, database and option lines an operator reads; empty when
  // not connected. InterBase/Firebird's come from the attachment's
  // information, the other servers' from queries (ReadServerInfo).
  virtual std::string GetServerInfo();
  // The name the binding attaches with: host, port and protocol prefix for
  // InterBase/Firebird with a host, the plain database name otherwise.
  std::string GetFullDatabaseName() const;

 protected:
  virtual void DoBeforeConnect();
  virtual void DoBeforeDisconnect();
  virtual void DoAfterConnect();
  virtual void DoAfterDisconnect();
  // The other servers' information, asked through this connection's
  // queries; empty in the base class.
  virtual std::string ReadServerInfo() { return {}; }
  void StoreConnectionType(TconnectionType type) { connectionType_ = type; }

 private:
  TDatabaseType databaseType_ = dbAbstract;
  TconnectionType connectionType_ = cnAbstract;
};

class TDBCConnection : public TDBCCustomConnection {
 public:
  // Requires: `registry` outlives the connection.
  explicit TDBCConnection(const TDBCConnectionRegistry& registry, std::string name = {});
  ~TDBCConnection() override;

  std::string ClassName() const override { return "TDBCConnection"; }
  void SetDatabaseType(TDatabaseType type) override;
  // Selects the binding. Throws std::runtime_error when no entry serves the
  // type (the text names the module to link in); the type stays as it was.
  void SetConnectionType(TconnectionType type) override;
  TDatabaseSetType GetSupportedDatabases() const override;
  TConnectionSetType GetSupportedConnections() const override;
  // False without a selected connection type.
  bool GetConnected() const override;
  // Never throws: driver errors go to DoErrorMessage. Requires a selected
  // connection type to connect (reported as an error otherwise).
  void SetConnected(bool value) override;
  // Null without a selected connection type.
  std::unique_ptr<TDBCQuery> NewQuery() override;
  void StartTransaction() override;
  void Commit() override;
  void Rollback() override;
  bool InTransaction() const override;
  bool CreateDatabase() override;
  void ReconnectWithCharSet(const std::string& charset) override;
  // Selects the other's connection type, then its database type, then
  // copies its options.
  void Assign(const TDBCConnection& other);

  TDBCDatabase* Database() const { return database_.get(); }
  TDBCAbstractConnection* Entry() const { return entry_; }

 protected:
  void DoAfterConnect() override;
  std::string ReadServerInfo() override;

 private:
  const TDBCConnectionRegistry& registry_;
  TDBCAbstractConnection* entry_ = nullptr;
  std::unique_ptr<TDBCDatabase> database_;
};

// Replaces every parameter reference (":NAME") of `sql` by "?" and returns
// the text; with `doCreate`, `params` is cleared and gets one parameter per
// reference in order. Quoted text and "::" are left alone (two colons become
// one).
std::string DbcParseSQL(TDBCParams* params, const std::string& sql, bool doCreate);

}  // namespace updater::comparer
