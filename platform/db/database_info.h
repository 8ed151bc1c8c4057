// What an attachment tells about its server and its database (the engine's
// database-information items), and the server's version as the services
// manager reports it. Free functions over one open connection; same thread
// rule as the connection.
#pragma once

#include <string>

#include "platform/db/connection.h"

namespace platform::db {

struct DatabaseInfo {
  std::string version;  // the server's version string ("LI-V3.0.11.33703 Firebird 3.0")
  int odsMajor = 0;
  int odsMinor = 0;
  int pageSize = 0;
  int numBuffers = 0;     // pages of the page cache
  int sweepInterval = 0;
  bool forcedWrites = false;
  bool readOnly = false;
  int implementationNo = 0;     // first byte of the implementation item
  int implementationClass = 0;  // its second byte
  int sqlDialect = 1;           // 1 when the server does not answer the item
};

// Reads every item of DatabaseInfo from the attachment. Throws DbError.
DatabaseInfo ReadDatabaseInfo(const Connection& connection);

// The default character set of the database (RDB$DATABASE), trimmed; empty
// when none is recorded. Throws DbError.
std::string ReadDatabaseCharset(const Connection& connection);

struct ServiceParams {
  std::string host;  // empty: the local (embedded) services manager
  std::string user;
  std::string password;  // never logged nor put into an error
};

struct ServerVersionInfo {
  std::string version;         // e.g. "LI-V3.0.11.33703 Firebird 3.0"
  std::string implementation;  // e.g. "Firebird/Linux/AMD/Intel/x64"
};

// Asks the services manager of `params.host` for the server's version and
// implementation. Throws DbError when the services manager cannot be reached.
ServerVersionInfo ReadServerVersion(const ServiceParams& params);

}  // namespace platform::db
