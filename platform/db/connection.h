// Connection: one attachment to a Firebird database, opened through the
// embedded engine (bare path) or a server ("host:path", "host/port:path").
// Move-only owner; the attachment lives until the connection and every
// transaction and statement made on it are gone. Not for concurrent use: one
// thread at a time (each worker opens its own).
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace platform::db {

namespace detail {
struct AttachmentState;
}

struct ConnectionParams {
  // A bare path opens the file through the embedded engine; "host:path" or
  // "host/port:path" goes through a server, and only through one: such an
  // attachment names the remote provider alone, so it never reaches a file
  // of this machine by way of the embedded engine.
  std::string database;
  std::string user = "SYSDBA";
  std::string password;  // never logged nor put into an error
  std::string role;
  // Connection character set. The shops' databases hold WIN1252 bytes under
  // character set NONE; with NONE or WIN1252 the layer converts text to and
  // from UTF-8, with UTF8 it passes text through.
  std::string charset = "NONE";
  int dialect = 1;  // SQL dialect statements are prepared in
  // Attach without running the database's own triggers (on connect, on
  // transaction start...), as maintenance tools do. The engine allows it to
  // SYSDBA and the database's owner only: for another user the attach fails
  // with the engine's code isc_adm_task_denied.
  bool noDbTriggers = false;
};

struct CreateOptions {
  int pageSize = 8192;
  // Synchronous writes: every commit reaches the disk before it returns. Off
  // only for throw-away databases (tests), where speed matters more.
  bool forcedWrites = true;
};

// True when `database` names a server ("host:path", "host/port:path",
// "inet://host/path" and the like), false for a bare path of this machine
// (a one-letter "C:" is a drive, not a host).
bool NomeiaServidor(std::string_view database);

class Connection {
 public:
  Connection() = default;  // not open
  Connection(Connection&&) noexcept;
  Connection& operator=(Connection&&) noexcept;
  ~Connection();

  // Attaches to params.database. Throws DbError on failure (the engine's
  // message; the password never appears).
  static Connection Open(const ConnectionParams& params);

  // Creates the database file params.database in SQL dialect params.dialect
  // and returns the open connection to it. Throws DbError, also when the file
  // exists already.
  static Connection Create(const ConnectionParams& params, const CreateOptions& options = {});

  bool IsOpen() const { return state_ != nullptr; }

  // Releases this connection's hold on the attachment; the engine detaches
  // once no transaction or statement on it remains. Never throws.
  void Close() noexcept;

  // The dialect statements are prepared in. Requires: IsOpen().
  int Dialect() const;
  // The SQL dialect recorded in the database itself. Throws DbError.
  int DatabaseDialect() const;
  // True when the attachment still answers the engine. Never throws.
  bool Ping() const noexcept;

  const ConnectionParams& Params() const { return params_; }

  // For the layer's own classes. Requires: IsOpen() (throws DbError kUsage).
  const std::shared_ptr<detail::AttachmentState>& State() const;

 private:
  std::shared_ptr<detail::AttachmentState> state_;
  ConnectionParams params_;
};

// Stops the client library's own threads and closes what is still attached.
// The library otherwise ends them from its exit handlers, racing whatever
// else runs at exit (a leak checker suspending every thread, for one).
// Call it once, after the last connection was closed.
void ShutDownClientLibrary() noexcept;

}  // namespace platform::db
