// Test support: the engine's own isql tool (isql-fb) run on embedded
// databases, to build databases from scripts and to read what a database
// holds independently of our code. Paths are the tests' own temporary files.
#pragma once

#include <filesystem>
#include <string>

namespace updater::testing {

struct IsqlResult {
  int exitCode = 0;
  std::string output;  // standard output and error together
};

// Runs `script` with isql-fb (as SYSDBA, embedded) against `database`, or
// without a database when it is empty (the script then connects or creates).
IsqlResult RunIsql(const std::filesystem::path& database, const std::string& script);

// Creates `database` with the given dialect and default character set and
// runs `ddl` in it, isql's client character set `names` when one is given
// (the script's bytes are then in that set). Throws std::runtime_error with
// isql's output on failure.
void CreateDatabaseWithIsql(const std::filesystem::path& database, int dialect, const std::string& ddl,
                            const std::string& charset = "NONE", const std::string& names = {});

// The DDL isql-fb -x extracts from `database`, without its first comment
// lines (which name the file). Throws std::runtime_error on failure.
std::string ExtractDdl(const std::filesystem::path& database);

}  // namespace updater::testing
