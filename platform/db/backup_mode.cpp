/*
 * Switches a database in and out of backup mode through short transactions, and repairs the copied
 * file with the external nbackup tool. The copy is taken while a BackupMode object lives; End or
 * the destructor then closes the mode.
 */
#include "platform/db/backup_mode.h"

#include <string>

#include "platform/core/error.h"
#include "platform/core/run_program.h"
#include "platform/db/engine_root.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace platform::db {

namespace {

void Alter(const Connection& connection, const char* sql) {
  Transaction transaction(connection);
  transaction.ExecuteImmediate(sql);
  transaction.Commit();
}

}  // namespace

bool InBackupMode(const Connection& connection) {
  Transaction transaction(connection);
  Statement statement(transaction, "SELECT MON$BACKUP_STATE FROM MON$DATABASE");
  statement.Execute();
  // No row or a NULL state counts as not being in backup mode.
  return statement.Fetch() && statement.GetInt(0).value_or(0) != 0;
}

BackupMode::BackupMode(const Connection& connection) : connection_(&connection) {
  Alter(*connection_, "ALTER DATABASE BEGIN BACKUP");
  active_ = true;
}

BackupMode::~BackupMode() {
  if (!active_) return;
  try {
    End();
  } catch (...) {
    // Already on a failure's way out: that failure is the one reported.
  }
}

void BackupMode::End() {
  if (!active_) return;
  Alter(*connection_, "ALTER DATABASE END BACKUP");
  // Cleared only once the statement has succeeded, so that after a failed End the destructor still
  // finds the mode active and tries again.
  active_ = false;
}

void FixUpCopy(const std::filesystem::path& copy) {
  const ProgramResult result = RunProgram({"nbackup", "-F", copy.string()});
  // Separates a tool that could not be run at all from one that ran and failed, which is reported
  // with its exit code.
  if (!result.started)
    throw Error("O programa nbackup do Firebird (pacote firebird3.0-utils) não pôde ser executado: " + result.output);
  if (result.exitCode != 0)
    throw Error(ComandoComRaizDoMotor("nbackup -F " + PalavraDoShell(copy.string())) + " terminou com o código " +
                std::to_string(result.exitCode) + ": " + result.output);
}

}  // namespace platform::db
