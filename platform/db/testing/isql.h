// Runs isql-fb, the engine's own command-line tool, on a database file: what
// another program sees, read with nothing of ours in between. Test support.
// The tool is another process: it shares the file with the test's own
// attachments when both run the engine in the mode the programs use (the
// test programs do, see platform/testing/test_engine_root.cpp).
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace platform::db::testing {

// Writes `input` (isql statements) beside the database and runs isql-fb on it
// as SYSDBA; returns everything it printed, errors included.
std::string RunIsql(const std::filesystem::path& database, const std::string& input);

// An isql-fb session that holds `database` open from construction until the
// object is destroyed: another program of this machine using the file
// meanwhile. Owns the child process; the destructor ends its input and waits
// for it. One thread at a time.
class IsqlSession {
 public:
  enum class Engine {
    kSameAsThisProcess,  // the environment's engine root and lock folder
    kLibraryDefault,     // FIREBIRD removed: the client library's own root (Super mode)
  };
  // Starts isql-fb and waits until it has the database open (it answered a
  // query). Check Open(): false when it could not attach, Output() then
  // holds isql's words.
  IsqlSession(const std::filesystem::path& database, Engine engine);
  ~IsqlSession();
  IsqlSession(const IsqlSession&) = delete;
  IsqlSession& operator=(const IsqlSession&) = delete;

  bool Open() const { return open_; }
  const std::string& Output() const { return output_; }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  int output_fd_ = -1;
  bool open_ = false;
  std::string output_;
};

}  // namespace platform::db::testing
