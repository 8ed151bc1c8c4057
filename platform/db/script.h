// Running SQL script files (the DDL and demo data in db/) through the layer,
// and creating a database from them. The files are plain isql scripts:
// statements end with ';', "SET SQL DIALECT"/"SET NAMES"/"SET AUTODDL" lines
// are isql's own and skipped here, "COMMIT;" ends the data transaction.
// Free functions; each call uses only the connection it is given.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/connection.h"

namespace platform::db {

// Splits a script into statements on ';' outside quoted text and comments
// (both quote characters delimit text in dialect 1). Statements come back
// trimmed, without their ';'; empty ones and comment-only ones are dropped.
// Throws DbError (kUsage) on an unterminated quote or comment.
std::vector<std::string> SplitSqlScript(std::string_view script);

// Runs every statement of `script` on `connection`: definition statements
// (CREATE, ALTER, DROP, RECREATE, GRANT, COMMENT ...) each committed on their
// own, as isql's AUTODDL does; the others in one transaction committed at each
// COMMIT and at the end. Throws DbError at the first failing statement (its
// SQL in the error); the data since the last COMMIT is rolled back then.
void RunScript(const Connection& connection, std::string_view script);

// Reads `file` (UTF-8 text) and runs it. Throws DbError, or std::runtime_error
// when the file cannot be read.
void RunScriptFile(const Connection& connection, const std::filesystem::path& file);

// Creates the database params.database (which must not exist yet) and runs
// `scripts` on it in order. Returns the open connection. On failure the
// half-built file is removed and the error rethrown.
Connection CreateDatabaseFromScripts(const ConnectionParams& params,
                                     const std::vector<std::filesystem::path>& scripts,
                                     const CreateOptions& options = {});

}  // namespace platform::db
