// The database's backup mode (ALTER DATABASE BEGIN BACKUP ... END BACKUP),
// the engine's own way to let a plain file copy be taken while other
// programs go on writing: while it lasts every change goes into the
// database's ".delta" file beside it and the main file holds still, whole.
// A copy so taken still carries the mode in its header and opens only after
// FixUpCopy. Only SYSDBA, the database's owner, a user in the RDB$ADMIN role
// or one granted ALTER DATABASE may begin it; for anyone else the engine
// refuses with isc_no_priv. One thread at a time, as the connection.
#pragma once

#include <filesystem>

#include "platform/db/connection.h"

namespace platform::db {

// True when the database is in backup mode already (another program's
// copy, or one that never ended it). Throws DbError.
bool InBackupMode(const Connection& connection);

// Holds the database in backup mode from construction to End() or, on any
// other way out (an exception included), to destruction: until it ends,
// the ".delta" file takes every write and grows.
class BackupMode {
 public:
  // Begins the mode through `connection`, which must outlive this object.
  // Throws DbError (isc_no_priv when the user may not).
  explicit BackupMode(const Connection& connection);
  // Ends the mode when End() did not; a failure then is not reported.
  ~BackupMode();
  BackupMode(const BackupMode&) = delete;
  BackupMode& operator=(const BackupMode&) = delete;

  // Ends the mode: the engine folds the ".delta" file back into the
  // database. Throws DbError; after a failure the destructor tries again.
  void End();

 private:
  const Connection* connection_;
  bool active_ = false;
};

// Makes a file copied in backup mode a database of its own, as the engine's
// tool does (nbackup -F, of the engine's utilities package). Throws
// platform::Error with the tool's words when it cannot.
void FixUpCopy(const std::filesystem::path& copy);

}  // namespace platform::db
