// The InterBase Express components the schema comparer was written against,
// as a small layer over platform::db: an attachment (TIBDatabase), its
// transaction (TIBTransaction), the database-information items
// (TIBDatabaseInfo) and the services manager's version (TIBServerProperties).
// Each owns what it opened; references between them are plain pointers the
// owner keeps valid. Single-threaded.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/database_info.h"
#include "platform/db/transaction.h"

namespace platform::ibx {

// Text lines of "name=value", as the components take their parameters.
using TStrings = std::vector<std::string>;

// The value of `name` in `lines` (compared without regard to case); empty
// when absent.
std::string ParamValue(const TStrings& lines, std::string_view name);

class TIBDatabase {
 public:
  TIBDatabase() = default;
  TIBDatabase(const TIBDatabase&) = delete;
  TIBDatabase& operator=(const TIBDatabase&) = delete;

  std::string DatabaseName;
  // "user_name=", "password=", "sql_role_name=", "lc_ctype=" lines and a
  // bare "no_db_triggers" line for the attach; "USER '...'", "PASSWORD '...'", "PAGE_SIZE n", "DEFAULT
  // CHARACTER SET x" lines for CreateDatabase.
  TStrings Params;
  // There is no login dialog here: with the prompt on and no credentials an
  // embedded attach still works, a server attach is refused by the server.
  bool LoginPrompt = false;
  int SQLDialect = 3;

  bool Connected() const { return connection_.IsOpen(); }
  // Attaches or detaches. Throws platform::db::DbError.
  void SetConnected(bool value);
  // Creates DatabaseName from Params and leaves it attached. Throws DbError.
  void CreateDatabase();

  // Requires: Connected() (DbError kUsage otherwise).
  const platform::db::Connection& Connection() const;

 private:
  platform::db::Connection connection_;
};

class TIBTransaction {
 public:
  TIBTransaction() = default;
  TIBTransaction(const TIBTransaction&) = delete;
  TIBTransaction& operator=(const TIBTransaction&) = delete;

  // "concurrency" (snapshot) or "read_committed"; "nowait" or "wait".
  TStrings Params;
  TIBDatabase* DefaultDatabase = nullptr;

  bool InTransaction() const { return transaction_.has_value() && transaction_->IsActive(); }
  bool Active() const { return InTransaction(); }
  void SetActive(bool value);
  // Throws DbError; StartTransaction requires an attached DefaultDatabase.
  void StartTransaction();
  void Commit();
  void Rollback();
  // Forgets a transaction whose attachment went away (nothing to roll back).
  void Abandon() { transaction_.reset(); }

  // Requires: InTransaction() (DbError kUsage otherwise).
  platform::db::Transaction& Current();

 private:
  std::optional<platform::db::Transaction> transaction_;
};

class TIBDatabaseInfo {
 public:
  TIBDatabase* Database = nullptr;

  // Reads every item at once. Throws DbError.
  platform::db::DatabaseInfo Read() const;
};

enum class TProtocol { TCP, SPX, NamedPipe, Local };

class TIBServerProperties {
 public:
  std::string ServerName;
  TStrings Params;  // "user_name=", "password="
  bool LoginPrompt = false;
  TProtocol Protocol = TProtocol::Local;

  bool Active() const { return active_; }
  // Activating checks that the services manager answers. Throws DbError;
  // only TCP and Local reach a services manager here.
  void SetActive(bool value);
  void FetchVersionInfo();
  const platform::db::ServerVersionInfo& VersionInfo() const { return versionInfo_; }

 private:
  platform::db::ServiceParams ServiceParams() const;

  bool active_ = false;
  platform::db::ServerVersionInfo versionInfo_;
};

}  // namespace platform::ibx
