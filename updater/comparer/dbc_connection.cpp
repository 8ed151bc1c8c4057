/*
 * Connects the program to a database through one of several registered bindings and rewrites named
 * SQL parameters as positional ones. TDBCConnectionRegistry owns the entries; TDBCConnection picks
 * one by connection type, lets it create a database object, and routes connects, transactions and
 * queries through the two. Connections using the same registry share its entries, so an entry's
 * Connection pointer is set again before it is asked for a query or a new database. A connection
 * type has to be selected first: without one, SetConnected reports an error and NewQuery returns
 * null.
 */
#include "updater/comparer/dbc_connection.h"

#include <cmath>
#include <stdexcept>

#include "platform/core/ascii_text.h"

namespace updater::comparer {

namespace {

bool IsNameChar(char c) {
  char u = platform::ToUpperAscii(c);
  return (u >= 'A' && u <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsQuote(char c) { return c == '"' || c == '\'' || c == '`'; }

bool IsBlank(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

// Decides where an unquoted parameter name ends. The dot is not in the set, so ":t.id" yields the
// name "t.id".
bool IsDelimiter(char c) {
  static constexpr std::string_view kDelimiters = "\t\n\r !\"%&'()*+,-/;<=>?[\\]^`|~";
  return kDelimiters.find(c) != std::string_view::npos;
}

}  // namespace

// A binding that keeps this default leaves the connection without a database object, and
// SetConnected then reports an error when asked to connect.
std::unique_ptr<TDBCDatabase> TDBCAbstractConnection::CreateDatabaseObject(TDBCConnection& connection) {
  (void)connection;
  return nullptr;
}

bool TDBCAbstractConnection::CreateDatabase() {
  DoErrorMessage("CREATE DATABASE not implemented (TDBCAbstractConnection).");
  return false;
}

// The owning connection's handler comes first, with this entry as the sender. Without a handler
// the text is shown through the connection's notifier, or with a null notifier when no connection
// is attached.
void TDBCAbstractConnection::DoErrorMessage(const std::string& text) {
  if (Connection != nullptr && Connection->OnErrorMessage) {
    Connection->OnErrorMessage(this, text);
    return;
  }
  DbcShowMessage(Connection != nullptr ? Connection->Notifier : nullptr, text);
}

std::unique_ptr<TDBCQuery> TDBCAbstractConnection::CreateQuery() { return nullptr; }

// Names that differ only in case, such as "Ibx" and "IBX", count as the same key because neither
// sorts before the other.
bool TDBCConnectionRegistry::LessIgnoreCase::operator()(const std::string& a, const std::string& b) const {
  return platform::ToUpper(a) < platform::ToUpper(b);
}

// The first registration of a name wins. A refused entry is destroyed on return, since the caller
// has already given up ownership.
bool TDBCConnectionRegistry::RegisterConnectionType(const std::string& name,
                                                    std::unique_ptr<TDBCAbstractConnection> entry) {
  if (!entry || entries_.contains(name)) return false;
  entries_.emplace(name, std::move(entry));
  return true;
}

// The result still belongs to the registry, which must therefore outlive the connections that hold
// it. If several entries have the same type, the first in key order is taken.
TDBCAbstractConnection* TDBCConnectionRegistry::FindConnectionType(TconnectionType type) const {
  for (const auto& [name, entry] : entries_)
    if (entry->ConnectionType == type) return entry.get();
  return nullptr;
}

std::string ConnectionTypeUnitName(TconnectionType type) {
  switch (type) {
    case cnIBX: return "dbcConnection_IBXDB";
    case cnFIB: return "dbcConnection_FIBDB";
    case cnIBO: return "dbcConnection_IBODB";
    case cnADO: return "dbcConnection_ADODB";
    case cnZEOS: return "dbcConnection_ZEOSDB";
    case cnBDE: return "dbcConnection_BDEDB";
    case cnDBX: return "dbcConnection_DBXDB";
    case cnAnyDAC: return "dbcConnection_AnyDACDB";
    case cnUIB: return "dbcConnection_UIBDB";
    case cnODAC: return "dbcConnection_ODACDB";
    case cnSAVCL: return "dbcConnection_SAVCLDB";
    case cnMyDAC: return "dbcConnection_MyDACDB";
    case cnPostgresDAC: return "dbcConnection_PGDACDB";
    case cnIBDAC: return "dbcConnection_IBDACDB";
    case cnFireDAC: return "dbcConnection_FireDACDB";
    default: return "dbcConnection_XXXDB";
  }
}

bool TDBCCustomConnection::CreateDatabase() {
  DoErrorMessage("CREATE DATABASE not implemented (" + ClassName() + ").");
  return false;
}

void TDBCCustomConnection::DoErrorMessage(const std::string& text) {
  if (OnErrorMessage)
    OnErrorMessage(this, text);
  else
    DbcShowMessage(Notifier, text);
}

void TDBCCustomConnection::DoLogNextLine(const std::string& text) {
  if (OnLogNextLine) OnLogNextLine(this, text);
}

void TDBCCustomConnection::DoBeforeConnect() {
  if (OnBeforeConnect) OnBeforeConnect(this);
}
void TDBCCustomConnection::DoBeforeDisconnect() {
  if (OnBeforeDisconnect) OnBeforeDisconnect(this);
}
void TDBCCustomConnection::DoAfterConnect() {
  if (OnAfterConnect) OnAfterConnect(this);
}
void TDBCCustomConnection::DoAfterDisconnect() {
  if (OnAfterDisconnect) OnAfterDisconnect(this);
}

// Only InterBase takes the host as part of the database name; for the others the plain name is
// returned. Over TCP, host "srv", port 3051 and "a.fdb" give "srv/3051:a.fdb", and port 0 gives
// "srv:a.fdb".
std::string TDBCCustomConnection::GetFullDatabaseName() const {
  const TConnectionOptions& o = ConnectionOptions;
  if (DatabaseType() != dbInterBase || o.HostName.empty()) return o.DatabaseName;
  switch (o.Protocol) {
    case ptSPX: return o.HostName + "@" + o.DatabaseName;
    case ptNamedPipe: return "\\\\" + o.HostName + "\\" + o.DatabaseName;
    default:  // TCP and local: the host, its port when one is set
      if (o.Port != 0) return o.HostName + "/" + std::to_string(o.Port) + ":" + o.DatabaseName;
      return o.HostName + ":" + o.DatabaseName;
  }
}

std::string TDBCCustomConnection::GetServerInfo() {
  if (!GetConnected()) return {};
  if (DatabaseType() != dbInterBase) return ReadServerInfo();
  const TIBDatabaseOptions& db = IBServerOptions().DatabaseOptions();
  if (db.ServerVersion.empty()) return {};
  std::string text = db.ServerVersion;
  if (!db.ServerImplementation.empty()) text += " (" + db.ServerImplementation + ")";
  text += kCrLf;
  if (!ConnectionOptions.ClientLibrary.empty()) text += "Client library: " + ConnectionOptions.ClientLibrary + kCrLf;
  text += "Database name : " + ConnectionOptions.DatabaseName + kCrLf;
  if (!IBServerOptions().DBCharSet().empty()) text += "Character set : " + IBServerOptions().DBCharSet() + kCrLf;
  text += "ODS version   : " + std::to_string(db.ODSMajorVersion) + "." + std::to_string(db.ODSMinorVersion) + kCrLf;
  text += "SQL Dialect   : " + std::to_string(db.DBSQLDialect) + kCrLf;
  text += "Sweep interval: " + std::to_string(db.SweepInterval) + kCrLf;
  text += "Page size     : " + std::to_string(db.PageSize) + kCrLf;
  text += "Read-only     : " + TrueFalseText(db.ReadOnly) + kCrLf;
  text += "Forced writes : " + OnOffText(db.ForcedWrites) + kCrLf;
  // Converting to double before multiplying keeps a large cache from overflowing an integer. 2048
  // buffers of 4096 bytes come out as 8192 Kb.
  long long kb = std::llround(static_cast<double>(db.NumBuffers) * db.PageSize / 1024.0);
  text += "Buffers       : " + std::to_string(db.NumBuffers) + " pages " + "(" + std::to_string(kb) + " Kb)" + kCrLf;
  return text;
}

TDBCConnection::TDBCConnection(const TDBCConnectionRegistry& registry, std::string name)
    : TDBCCustomConnection(std::move(name)), registry_(registry) {}

TDBCConnection::~TDBCConnection() {
  // The entry may have been taken over by another connection in the meantime, and that
  // connection's pointer must stay.
  if (entry_ != nullptr && entry_->Connection == this) entry_->Connection = nullptr;
  // The attachment goes with the database object; its transaction is rolled
  // back, never committed, by the layer below.
  database_.reset();
}

// The entry holds a copy of the database type, which has to follow every change made here.
void TDBCConnection::SetDatabaseType(TDatabaseType type) {
  TDBCCustomConnection::SetDatabaseType(type);
  if (entry_ != nullptr) entry_->DatabaseType = type;
}

void TDBCConnection::SetConnectionType(TconnectionType type) {
  if (type == ConnectionType()) return;
  entry_ = nullptr;
  TDBCAbstractConnection* entry = registry_.FindConnectionType(type);
  if (entry == nullptr) {
    std::string unit = ConnectionTypeUnitName(type);
    throw std::runtime_error("\r\nNot supported connection select.\r\nPlease include the unit " + unit +
                             " in your project:\r\nUses " + unit + ";");
  }
  StoreConnectionType(type);
  entry_ = entry;
  entry_->Connection = this;
  // The old database object goes before its successor is made, and the entry learns the database
  // type first so that its factory can rely on it.
  database_.reset();
  entry_->DatabaseType = DatabaseType();
  database_ = entry_->CreateDatabaseObject(*this);
  if (database_) database_->Connection = this;
}

TDatabaseSetType TDBCConnection::GetSupportedDatabases() const {
  return TDatabaseSetType{dbInterBase, dbSybaseASA, dbMySQL, dbOracle, dbMSSQL, dbPostgreSQL, dbDB2, dbSybaseASE,
                          dbParadox, dbDBASE};
}

TConnectionSetType TDBCConnection::GetSupportedConnections() const {
  TConnectionSetType all = TConnectionSetType::All();
  all.Exclude(cnAbstract);
  all.Exclude(cnUIB);
  return all;
}

bool TDBCConnection::GetConnected() const { return database_ != nullptr && database_->GetConnected(); }

// Asking for the current state does nothing and raises no events. Otherwise a Before event, the
// driver call and an After event follow in that order, with driver exceptions turned into error
// messages.
void TDBCConnection::SetConnected(bool value) {
  if (!database_) {
    // Connecting without a binding is a usage error of the caller; it is
    // reported like a driver error so that nothing escapes.
    if (value) DoErrorMessage("No connection type selected.");
    return;
  }
  if (database_->GetConnected() == value) return;
  if (value)
    DoBeforeConnect();
  else
    DoBeforeDisconnect();
  try {
    database_->SetConnected(value);
  } catch (const std::exception& e) {
    DoErrorMessage(e.what());
  }
  // The After event follows the state actually reached, not the one requested, so a failed connect
  // ends in DoAfterDisconnect.
  if (database_->GetConnected())
    DoAfterConnect();
  else
    DoAfterDisconnect();
}

// Session settings are made before the base class raises OnAfterConnect, so handlers find the
// session already prepared.
void TDBCConnection::DoAfterConnect() {
  if (DatabaseType() == dbMySQL && GetConnected() && !ServerOptions.MySQLServerOptions.CharSet.empty()) {
    if (auto query = NewQuery()) {
      std::string sql = "SET CHARACTER SET " + ServerOptions.MySQLServerOptions.CharSet;
      DoLogNextLine(sql);
      query->SetSQLText(sql);
      query->ExecSQL();
    }
  }
  if (DatabaseType() == dbOracle && GetConnected() && !ConnectionOptions.DatabaseName.empty() &&
      ConnectionOptions.DatabaseName != ConnectionOptions.HostName) {
    // SYS and SYSTEM work on another schema's objects, so unqualified names are made to resolve
    // there. User "system" with database name "HR" runs ALTER SESSION SET CURRENT_SCHEMA = HR.
    std::string user = platform::ToUpper(ConnectionOptions.UserName);
    if (user == "SYSTEM" || user == "SYS") {
      if (auto query = NewQuery()) {
        query->SetSQLText("ALTER SESSION SET CURRENT_SCHEMA = " + ConnectionOptions.DatabaseName);
        try {
          query->ExecSQL();
        } catch (const std::exception& e) {
          DoErrorMessage(query->SQL().empty() ? std::string(e.what()) : query->SQL().front() + kCrLf + e.what());
        }
      }
    }
  }
  TDBCCustomConnection::DoAfterConnect();
}

// Returns null when no type is selected or the binding offers no query, so callers must check. The
// database object stays owned by this connection.
std::unique_ptr<TDBCQuery> TDBCConnection::NewQuery() {
  if (entry_ == nullptr) return nullptr;
  entry_->Connection = this;
  std::unique_ptr<TDBCQuery> query = entry_->CreateQuery();
  if (query) {
    query->Connection = this;
    query->SetDatabase(database_.get());
  }
  return query;
}

// Without a database object the transaction calls do nothing, and InTransaction returns false.
void TDBCConnection::StartTransaction() {
  if (database_) database_->StartTransaction();
}
void TDBCConnection::Commit() {
  if (database_) database_->Commit();
}
void TDBCConnection::Rollback() {
  if (database_) database_->Rollback();
}
bool TDBCConnection::InTransaction() const { return database_ != nullptr && database_->InTransaction(); }

bool TDBCConnection::CreateDatabase() {
  if (entry_ == nullptr) return false;
  // The entry acts on the connection that asks, not on whichever selected
  // the type last.
  entry_->Connection = this;
  return entry_->CreateDatabase();
}

void TDBCConnection::ReconnectWithCharSet(const std::string& charset) {
  if (database_) database_->ReconnectWithCharSet(charset);
}

// The connection type is set first because it can throw when this connection's registry lacks it,
// in which case no options have been copied yet. Settings are taken over, but not the other
// connection's open attachment.
void TDBCConnection::Assign(const TDBCConnection& other) {
  SetConnectionType(other.ConnectionType());
  SetDatabaseType(other.DatabaseType());
  ConnectionOptions.Assign(other.ConnectionOptions);
  ServerOptions.Assign(other.ServerOptions);
}

// Replaces each parameter by "?" and, when `doCreate` is set, adds its name to `params` in text
// order, once per occurrence. "a = :id and b = ':x'" becomes "a = ? and b = ':x'" with the name
// "id", since a colon inside quotes is copied as it is. With `doCreate` false only the text is
// rewritten.
std::string DbcParseSQL(TDBCParams* params, const std::string& sql, bool doCreate) {
  if (doCreate && params != nullptr) params->Clear();
  std::string result;
  bool literal = false;
  size_t i = 0;
  const size_t n = sql.size();
  while (i < n) {
    char c = sql[i];
    if (IsQuote(c)) {
      literal = !literal;
      result.push_back(c);
      ++i;
      continue;
    }
    if (c == ':' && !literal) {
      bool start = i > 0 && i + 1 < n && !IsBlank(sql[i + 1]) && sql[i + 1] != ':';
      if (start) {
        char before = sql[i - 1];
        // A colon right after a name character is normally no parameter, but a single digit at the
        // very start of the text is an exception: "1:a" becomes "1?", while "12:a" stays as it is.
        bool singleDigitBefore = i == 1 && before >= '0' && before <= '9';
        start = !IsNameChar(before) || singleDigitBefore;
      }
      if (start) {
        size_t j = i + 1;
        bool quoted = IsQuote(sql[j]);
        bool inName = false;
        // Quotes are tested before delimiters because they are delimiters too. Inside them a blank
        // does not end the name, so :"my id" is read whole and loses its quotes below.
        while (j < n) {
          char d = sql[j];
          if (IsQuote(d)) {
            inName = !inName;
          } else if (!inName && IsDelimiter(d)) {
            break;
          }
          ++j;
        }
        std::string name = sql.substr(i + 1, j - i - 1);
        if (quoted && name.size() >= 2) name = name.substr(1, name.size() - 2);
        if (doCreate && params != nullptr) params->Add(name);
        result.push_back('?');
        i = j;
        continue;
      }
      // A doubled colon stands for a single literal one: "a::b" is written as "a:b" and adds no
      // parameter.
      if (i + 1 < n && sql[i + 1] == ':') {
        result.push_back(':');
        i += 2;
        continue;
      }
    }
    result.push_back(c);
    ++i;
  }
  return result;
}

}  // namespace updater::comparer
