// The connection type cnIBX ("IBX"): attaches to Firebird databases through
// the InterBase Express stand-in (platform/ibx). TDBCIBXDatabase owns the
// attachment, its snapshot no-wait transaction, the database-information
// and the services-manager objects; it fills the connection's database
// options at connect and makes the connection's dialect and character set
// follow the database's own. Single-threaded, like its connection.
#pragma once

#include <memory>
#include <string>

#include "platform/ibx/ib_database.h"
#include "platform/ibx/ib_query.h"
#include "updater/comparer/dbc_connection.h"

namespace updater::comparer {

class TConnectionIBX : public TDBCAbstractConnection {
 public:
  TConnectionIBX();
  std::string ClassName() const override { return "TConnectionIBX"; }
  std::unique_ptr<TDBCDatabase> CreateDatabaseObject(TDBCConnection& connection) override;
  std::unique_ptr<TDBCQuery> CreateQuery() override;
  // Creates the database the entry's connection names. Reports a failure
  // through DoErrorMessage and returns false; nothing stays attached.
  bool CreateDatabase() override;
};

// Registers the IBX entry under "IBX"; false when the name is taken.
bool RegisterConnectionIBX(TDBCConnectionRegistry& registry);

class TDBCIBXDatabase : public TDBCDatabase {
 public:
  explicit TDBCIBXDatabase(TDBCConnection& connection);
  ~TDBCIBXDatabase() override;

  bool GetConnected() const override { return database_.Connected(); }
  // Attaches, reads the server and database properties into the
  // connection's database options and reconnects when the database's
  // character set or dialect differ from the connection's. Throws
  // platform::db::DbError (the connection layer reports it).
  void SetConnected(bool value) override;
  void StartTransaction() override { transaction_.StartTransaction(); }
  void Commit() override { transaction_.Commit(); }
  void Rollback() override { transaction_.Rollback(); }
  bool InTransaction() const override { return transaction_.InTransaction(); }
  void ReconnectWithCharSet(const std::string& charset) override;
  std::string ReadDatabaseCharSet();
  // Attaches the last connect needed (1 when the database's character set
  // and dialect were the connection's already).
  int ConnectPasses() const { return connectPasses_; }

  platform::ibx::TIBDatabase& IBDatabase() { return database_; }
  platform::ibx::TIBTransaction& IBTransaction() { return transaction_; }
  const platform::ibx::TIBServerProperties& IBServerProperties() const { return server_; }

 private:
  void Connect();
  void Detach();
  void FillAttachParams(const std::string& charset);
  // The client character set to attach with for the database's own set.
  static std::string ClientCharSet(const std::string& databaseCharSet, int odsMajor);

  platform::ibx::TIBDatabase database_;
  platform::ibx::TIBDatabaseInfo info_;
  platform::ibx::TIBServerProperties server_;
  platform::ibx::TIBTransaction transaction_;
  int connectPasses_ = 0;
  std::string clientCharSet_;  // of the next attach; empty: the database's set
};

class TDBCIBXQuery : public TDBCQuery {
 public:
  std::vector<std::string> SQL() const override;
  void SetSQL(std::vector<std::string> lines) override;
  bool Eof() const override { return query_.Eof(); }
  void SetParamCheck(bool value) override { query_.ParamCheck = value; }
  bool ParamCheck() const override { return query_.ParamCheck; }
  TDBCParams& Params() override { return query_.Params(); }
  TDBCParams& Fields() override { return query_.Fields(); }
  const std::vector<platform::ibx::TFieldDef>& FieldDefs() const override { return query_.FieldDefs(); }
  // Binds the IBX query to the database object's attachment and
  // transaction; null unbinds (transaction first).
  void SetDatabase(TDBCDatabase* database) override;
  void First() override { query_.First(); }
  void Last() override { query_.Last(); }
  void Next() override { query_.Next(); }
  TDBCParam& FieldByName(const std::string& name) override { return query_.FieldByName(name); }
  void Open() override;
  void Close() override { query_.Close(); }
  void ExecSQL() override;
  TDBCParam& ParamByName(const std::string& name) override { return query_.ParamByName(name); }
  void Prepare() override;

  platform::ibx::TIBQuery& IBQuery() { return query_; }

 private:
  void EnsureTransaction();

  platform::ibx::TIBQuery query_;
};

}  // namespace updater::comparer
