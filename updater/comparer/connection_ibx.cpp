/*
 * Plugs InterBase and Firebird access through the IBX classes into the comparer: a registered
 * connection type acts as factory for a database object and for queries. The database object owns
 * the attachment and one transaction, and its queries borrow pointers to both, so it has to
 * outlive their use. Connecting is a negotiation: attach, read the server's real character set and
 * dialect, and attach again when they differ from what was asked for. Queries restart the shared
 * transaction on demand, so work can go on after a commit.
 */
#include "updater/comparer/connection_ibx.h"

#include "platform/db/error.h"

namespace updater::comparer {

namespace {

// Any protocol other than the three named ones falls to Local, so a newly added enum value would
// silently become a local attachment until it gets its own case.
platform::ibx::TProtocol ToIbxProtocol(TDBCProtocol protocol) {
  switch (protocol) {
    case ptTCP: return platform::ibx::TProtocol::TCP;
    case ptSPX: return platform::ibx::TProtocol::SPX;
    case ptNamedPipe: return platform::ibx::TProtocol::NamedPipe;
    default: return platform::ibx::TProtocol::Local;
  }
}

// A database whose character set or dialect keeps differing from what the
// attach asked for must not make the connect loop forever.
constexpr int kMaxConnectPasses = 3;

}  // namespace

TConnectionIBX::TConnectionIBX() {
  DatabaseType = dbInterBase;
  ConnectionType = cnIBX;
  SupportedDatabases = TDatabaseSetType{dbInterBase};
}

std::unique_ptr<TDBCDatabase> TConnectionIBX::CreateDatabaseObject(TDBCConnection& connection) {
  return std::make_unique<TDBCIBXDatabase>(connection);
}

std::unique_ptr<TDBCQuery> TConnectionIBX::CreateQuery() {
  auto query = std::make_unique<TDBCIBXQuery>();
  query->Connection = Connection;
  return query;
}

// Returns false without a connection or when creation throws; the exception text then goes to
// DoErrorMessage. On success the new database is detached again, so the caller still has to
// connect.
bool TConnectionIBX::CreateDatabase() {
  if (Connection == nullptr) return false;
  platform::ibx::TIBDatabase database;
  database.DatabaseName = Connection->GetFullDatabaseName();
  database.SQLDialect = Connection->IBServerOptions().SQLDialect();
  const TConnectionOptions& o = Connection->ConnectionOptions;
  database.LoginPrompt = o.UserName.empty() || o.Password.empty();
  // These entries are clauses of a CREATE DATABASE statement, hence the quoting, unlike the
  // key=value pairs that FillAttachParams builds.
  if (!o.UserName.empty()) database.Params.push_back("USER " + QuotedStr(o.UserName));
  if (!o.Password.empty()) database.Params.push_back("PASSWORD " + QuotedStr(o.Password));
  int pageSize = Connection->IBServerOptions().DatabaseOptions().PageSize;
  // A page size of 0 leaves the clause out and the choice to the server; 8192 gives "PAGE_SIZE
  // 8192".
  if (pageSize != 0) database.Params.push_back("PAGE_SIZE " + std::to_string(pageSize));
  if (!Connection->IBServerOptions().DBCharSet().empty())
    database.Params.push_back("DEFAULT CHARACTER SET " + Connection->IBServerOptions().DBCharSet());
  try {
    database.CreateDatabase();
    database.SetConnected(false);
  } catch (const std::exception& e) {
    DoErrorMessage(e.what());
    return false;
  }
  return true;
}

bool RegisterConnectionIBX(TDBCConnectionRegistry& registry) {
  return registry.RegisterConnectionType("IBX", std::make_unique<TConnectionIBX>());
}

TDBCIBXDatabase::TDBCIBXDatabase(TDBCConnection& connection) : TDBCDatabase(connection) {
  info_.Database = &database_;
  // Snapshot isolation, and a lock conflict raises an error at once instead of waiting for the
  // other transaction.
  transaction_.Params = {"concurrency", "nowait"};
  transaction_.DefaultDatabase = &database_;
}

TDBCIBXDatabase::~TDBCIBXDatabase() {
  // Rolled back, never committed, when the object goes with work pending.
  transaction_.Abandon();
}

// Rebuilds the whole list on each call, so that a second connect pass does not send the first
// pass's character set as well. Empty options are left out.
void TDBCIBXDatabase::FillAttachParams(const std::string& charset) {
  const TConnectionOptions& o = Connection->ConnectionOptions;
  database_.Params.clear();
  if (!o.UserName.empty()) database_.Params.push_back("user_name=" + o.UserName);
  if (!o.Password.empty()) database_.Params.push_back("password=" + o.Password);
  if (!o.RoleName.empty()) database_.Params.push_back("sql_role_name=" + o.RoleName);
  if (!charset.empty()) database_.Params.push_back("lc_ctype=" + charset);
  if (Connection->NoDatabaseTriggers) database_.Params.push_back("no_db_triggers");
}

std::string TDBCIBXDatabase::ClientCharSet(const std::string& databaseCharSet, int odsMajor) {
  // Firebird 3 (ODS 12) keeps metadata texts (view and routine sources,
  // defaults, descriptions) in UNICODE_FSS. Attached without a character
  // set it hands them over as UTF-8 bytes, which the database layer takes
  // for the shop's WIN1252, and it stores "?" for every accented letter a
  // statement sends. Such a database of character set NONE is attached as
  // WIN1252, the text the shop's databases hold; NONE columns pass as they are.
  if (odsMajor >= 12 && (databaseCharSet.empty() || databaseCharSet == "NONE")) return "WIN1252";
  // Everything else attaches in its own character set: ODS 12 with UTF8 gives UTF8, and ODS 11
  // with NONE stays NONE.
  return databaseCharSet;
}

// Drops pending work, whereas SetConnected(false) commits it. Connect uses this between passes.
void TDBCIBXDatabase::Detach() {
  transaction_.Abandon();
  database_.SetConnected(false);
}

void TDBCIBXDatabase::SetConnected(bool value) {
  if (value) {
    Connect();
    return;
  }
  if (!database_.Connected()) return;
  if (transaction_.InTransaction()) transaction_.Commit();
  database_.SetConnected(false);
}

// Example: a Firebird 3 database of character set NONE, with no character set in the options. Pass
// 1 attaches without one, reads NONE, stores it in the options, sets clientCharSet_ to WIN1252 and
// detaches. Pass 2 attaches as WIN1252, finds everything in agreement and returns connected.
void TDBCIBXDatabase::Connect() {
  if (database_.Connected()) return;
  TIBServerOptions& ib = Connection->IBServerOptions();
  const TConnectionOptions& o = Connection->ConnectionOptions;
  for (int pass = 1;; ++pass) {
    connectPasses_ = pass;
    database_.DatabaseName = Connection->GetFullDatabaseName();
    database_.LoginPrompt = o.UserName.empty() || o.Password.empty();
    FillAttachParams(clientCharSet_.empty() ? ib.DBCharSet() : clientCharSet_);
    database_.SQLDialect = ib.SQLDialect();
    database_.SetConnected(true);
    transaction_.StartTransaction();

    server_.ServerName = o.HostName;
    server_.Params = {"user_name=" + o.UserName, "password=" + o.Password};
    server_.LoginPrompt = false;
    server_.Protocol = ToIbxProtocol(o.Protocol);
    // Stays empty when the services manager can't be reached; the version and the other values
    // below come from the attachment either way.
    std::string implementation;
    try {
      server_.SetActive(true);
      server_.FetchVersionInfo();
      implementation = server_.VersionInfo().implementation;
      server_.SetActive(false);
    } catch (const platform::db::DbError& e) {
      // An embedded engine may have no services manager to ask: the
      // attachment's own version item says what is needed.
      server_.SetActive(false);
      Connection->DoLogNextLine("Server version read from the attachment (services manager: " + e.Message() + ")");
    }

    platform::db::DatabaseInfo read = info_.Read();
    TIBDatabaseOptions& db = ib.DatabaseOptions();
    db.ServerImplementation = implementation;
    db.ServerVersion = read.version;
    db.ODSMajorVersion = read.odsMajor;
    db.ODSMinorVersion = read.odsMinor;
    db.PageSize = read.pageSize;
    db.ForcedWrites = read.forcedWrites;
    db.SweepInterval = read.sweepInterval;
    db.ReadOnly = read.readOnly;
    db.NumBuffers = read.numBuffers;
    db.DBImplementationNo = read.implementationNo;
    db.DBImplementationClass = read.implementationClass;
    db.DBSQLDialect = read.sqlDialect;

    std::string charset = ReadDatabaseCharSet();
    const std::string attached = clientCharSet_.empty() ? ib.DBCharSet() : clientCharSet_;
    const std::string wanted = ClientCharSet(charset, db.ODSMajorVersion);
    // Settled only if the options match the database in character set and dialect, and the
    // attachment used the character set ClientCharSet asks for.
    if (charset == ib.DBCharSet() && db.DBSQLDialect == ib.SQLDialect() && wanted == attached) return;
    // The last pass keeps its attachment despite the difference, leaving the options as they were.
    if (pass >= kMaxConnectPasses) return;
    ib.SetDBCharSet(charset);
    ib.SetSQLDialect(db.DBSQLDialect);
    // Empty means "attach with the option's character set"; a value is kept only where the two
    // must differ. It outlives the call, so a later Connect starts with it.
    clientCharSet_ = wanted == charset ? std::string() : wanted;
    Detach();
  }
}

// Attaches directly, without Connect's negotiation and without starting a transaction; queries
// start one through EnsureTransaction. An empty charset reuses the parameters of the previous
// attach. clientCharSet_ is untouched, so the next Connect does not remember this choice.
void TDBCIBXDatabase::ReconnectWithCharSet(const std::string& charset) {
  if (database_.Connected()) Detach();
  if (!charset.empty()) FillAttachParams(charset);
  database_.SetConnected(true);
}

std::string TDBCIBXDatabase::ReadDatabaseCharSet() {
  platform::ibx::TIBSQL sql;
  sql.Database = &database_;
  sql.SQL = {"SELECT RDB$CHARACTER_SET_NAME FROM RDB$DATABASE"};
  sql.ExecQuery();
  std::string value = sql.FieldByName("RDB$CHARACTER_SET_NAME").AsString();
  sql.Close();
  // The system column is blank-padded, and the comparisons in Connect need the bare name: "NONE
  // " becomes "NONE". An all-blank value gives an empty string, which ClientCharSet treats like
  // NONE.
  size_t first = value.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return value.substr(first, value.find_last_not_of(' ') - first + 1);
}

std::vector<std::string> TDBCIBXQuery::SQL() const { return query_.SQL(); }

// Replaces the text and, if ParamCheck is on, rebuilds the parameters from it. Values survive by
// name: going from :ID and :NAME to :ID and :CODE keeps the value of ID, drops NAME and leaves
// CODE unset. The old list must stay in place until the values are copied.
void TDBCIBXQuery::SetSQL(std::vector<std::string> lines) {
  query_.SetSQL(std::move(lines));
  if (!query_.ParamCheck) return;
  TDBCParams fresh;
  DbcParseSQL(&fresh, query_.SQLText(), true);
  for (auto& param : fresh)
    if (TDBCParam* old = query_.Params().FindParam(param.Name)) param.Value = old->Value;
  query_.Params() = std::move(fresh);
}

void TDBCIBXQuery::SetDatabase(TDBCDatabase* database) {
  TDBCQuery::SetDatabase(database);
  auto* ibx = dynamic_cast<TDBCIBXDatabase*>(database);
  // Null or a database of another kind clears both pointers, so the query keeps no link to the
  // previous database, and EnsureTransaction then does nothing.
  if (ibx == nullptr) {
    query_.Transaction = nullptr;
    query_.Database = nullptr;
    return;
  }
  query_.Database = &ibx->IBDatabase();
  query_.Transaction = &ibx->IBTransaction();
}

void TDBCIBXQuery::EnsureTransaction() {
  // A query runs in the connection's transaction, started again after a
  // commit when it is needed.
  if (query_.Transaction != nullptr && !query_.Transaction->InTransaction() && query_.Database != nullptr &&
      query_.Database->Connected())
    query_.Transaction->StartTransaction();
}

void TDBCIBXQuery::Open() {
  EnsureTransaction();
  query_.Open();
}

void TDBCIBXQuery::ExecSQL() {
  EnsureTransaction();
  query_.ExecSQL();
}

void TDBCIBXQuery::Prepare() {
  EnsureTransaction();
  query_.Prepare();
}

}  // namespace updater::comparer
