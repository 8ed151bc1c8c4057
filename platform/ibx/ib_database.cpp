/*
 * Translates component-style properties and text parameters into platform::db calls. Params lines
 * are read when an attach, a creation, a transaction start or a version request needs them, so
 * later edits do not touch what is already open. Transactions and database information reach the
 * attachment through TIBDatabase::Connection(), which throws when there is none. Misuse is
 * reported through ThrowUsage.
 */
#include "platform/ibx/ib_database.h"

#include "platform/core/ascii_text.h"
#include "platform/db/error.h"

namespace platform::ibx {

namespace {

bool HasLine(const TStrings& lines, std::string_view word) {
  for (const auto& line : lines)
    if (EqualsIgnoreCase(TrimSpace(line), word)) return true;
  return false;
}

// The value of an isql-style "KEYWORD 'value'" or "KEYWORD value" line.
std::string KeywordValue(const TStrings& lines, std::string_view keyword) {
  for (const auto& line : lines) {
    std::string_view text = TrimSpace(line);
    // The first line that begins with the keyword decides; later ones are not looked at.
    if (!StartsWithIgnoreCase(text, keyword)) continue;
    std::string_view rest = TrimSpace(text.substr(keyword.size()));
    if (rest.size() >= 2 && rest.front() == '\'' && rest.back() == '\'') {
      std::string value;
      // Runs between the outer quotes and keeps one of each doubled pair: 'it''s' yields it's.
      for (size_t i = 1; i + 1 < rest.size(); ++i) {
        value += rest[i];
        // The bound on i + 2 keeps the closing quote from being taken as the second half of a
        // pair.
        if (rest[i] == '\'' && i + 2 < rest.size() && rest[i + 1] == '\'') ++i;  // doubled quote
      }
      return value;
    }
    // Unquoted values are returned whole: "PAGE_SIZE 8192" gives "8192".
    return std::string(rest);
  }
  return {};
}

}  // namespace

std::string ParamValue(const TStrings& lines, std::string_view name) {
  for (const auto& line : lines) {
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    // Splits at the first "=", so "password=a=b" gives "a=b". The name is trimmed but the value is
    // not, and blanks after the "=" belong to it.
    if (EqualsIgnoreCase(TrimSpace(std::string_view(line).substr(0, eq)), name)) return line.substr(eq + 1);
  }
  return {};
}

void TIBDatabase::SetConnected(bool value) {
  // Setting the present state again does nothing; changed Params take effect only after a detach
  // and a new attach.
  if (value == Connected()) return;
  if (!value) {
    connection_.Close();
    return;
  }
  platform::db::ConnectionParams params;
  params.database = DatabaseName;
  params.user = ParamValue(Params, "user_name");
  params.password = ParamValue(Params, "password");
  params.role = ParamValue(Params, "sql_role_name");
  params.charset = ParamValue(Params, "lc_ctype");
  if (params.charset.empty()) params.charset = "NONE";
  // Any dialect other than 3, 2 included, becomes 1.
  params.dialect = SQLDialect == 3 ? 3 : 1;
  params.noDbTriggers = HasLine(Params, "no_db_triggers");
  // If Open throws, the assignment does not happen and connection_ stays closed.
  connection_ = platform::db::Connection::Open(params);
}

void TIBDatabase::CreateDatabase() {
  platform::db::ConnectionParams params;
  params.database = DatabaseName;
  params.user = KeywordValue(Params, "USER");
  params.password = KeywordValue(Params, "PASSWORD");
  std::string charset = KeywordValue(Params, "DEFAULT CHARACTER SET");
  params.charset = charset.empty() ? "NONE" : charset;
  params.dialect = SQLDialect == 3 ? 3 : 1;
  platform::db::CreateOptions options;
  std::string pageSize = KeywordValue(Params, "PAGE_SIZE");
  // Without a PAGE_SIZE line the default in CreateOptions stands.
  if (!pageSize.empty()) options.pageSize = std::stoi(pageSize);
  connection_ = platform::db::Connection::Create(params, options);
  if (!charset.empty() && !EqualsIgnoreCase(charset, "NONE")) {
    // The engine's create call takes the client set only; the database's
    // default set is a statement of its own.
    platform::db::ExecuteAutoCommit(connection_, "ALTER DATABASE SET DEFAULT CHARACTER SET " + ToUpper(charset));
  }
}

const platform::db::Connection& TIBDatabase::Connection() const {
  if (!connection_.IsOpen()) platform::db::ThrowUsage("database not connected");
  return connection_;
}

// Deactivating commits the work; a caller that wants it undone must call Rollback instead.
void TIBTransaction::SetActive(bool value) {
  if (value == InTransaction()) return;
  if (value)
    StartTransaction();
  else
    Commit();
}

void TIBTransaction::StartTransaction() {
  if (DefaultDatabase == nullptr) platform::db::ThrowUsage("transaction has no database");
  if (InTransaction()) platform::db::ThrowUsage("transaction is already active");
  platform::db::TransactionOptions options;
  // Snapshot and waiting are the defaults: only "read_committed" and "nowait" lines are looked
  // for, so an empty Params gives a waiting snapshot transaction.
  options.isolation = HasLine(Params, "read_committed") ? platform::db::Isolation::kReadCommitted
                                                        : platform::db::Isolation::kSnapshot;
  options.wait = !HasLine(Params, "nowait");
  // Replaces a finished transaction still kept in transaction_; a detached database makes
  // Connection() throw first.
  transaction_.emplace(DefaultDatabase->Connection(), options);
}

void TIBTransaction::Commit() {
  Current().Commit();
  // Reached only when the commit succeeded; if it throws, the object is kept and InTransaction()
  // goes by its IsActive().
  transaction_.reset();
}

void TIBTransaction::Rollback() {
  Current().Rollback();
  transaction_.reset();
}

platform::db::Transaction& TIBTransaction::Current() {
  if (!InTransaction()) platform::db::ThrowUsage("transaction is not active");
  return *transaction_;
}

platform::db::DatabaseInfo TIBDatabaseInfo::Read() const {
  if (Database == nullptr) platform::db::ThrowUsage("database information without a database");
  return platform::db::ReadDatabaseInfo(Database->Connection());
}

platform::db::ServiceParams TIBServerProperties::ServiceParams() const {
  platform::db::ServiceParams params;
  // A local services manager is addressed by an empty host, whatever ServerName holds.
  params.host = Protocol == TProtocol::Local ? std::string() : ServerName;
  params.user = ParamValue(Params, "user_name");
  params.password = ParamValue(Params, "password");
  return params;
}

void TIBServerProperties::SetActive(bool value) {
  if (!value) {
    active_ = false;
    return;
  }
  // Checked before the flag is set, so a refused protocol leaves active_ as it was.
  if (Protocol == TProtocol::SPX || Protocol == TProtocol::NamedPipe)
    platform::db::ThrowUsage("services manager protocol not available");
  active_ = true;
}

void TIBServerProperties::FetchVersionInfo() {
  if (!active_) platform::db::ThrowUsage("services manager not active");
  // A failed read throws before the assignment and leaves the earlier version information in
  // place.
  versionInfo_ = platform::db::ReadServerVersion(ServiceParams());
}

}  // namespace platform::ibx
