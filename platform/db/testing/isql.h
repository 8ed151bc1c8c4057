// Runs isql-fb, the engine's own command-line tool, on a database file: what
// another program sees, read with nothing of ours in between. Test support.
// The tool opens the file through an engine of its own, so callers close
// their attachments first.
#pragma once

#include <filesystem>
#include <string>

namespace platform::db::testing {

// Writes `input` (isql statements) beside the database and runs isql-fb on it
// as SYSDBA; returns everything it printed, errors included.
std::string RunIsql(const std::filesystem::path& database, const std::string& input);

}  // namespace platform::db::testing
