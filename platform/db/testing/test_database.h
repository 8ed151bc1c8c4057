// TestDatabase: a fresh embedded Firebird database in a private temporary
// folder, built from the shared schema in db/ (and optionally the demo data),
// removed with the folder when the object goes. Tests usually keep one per
// suite (SetUpTestSuite). Not shared between threads while being built;
// connections to it follow the layer's usual thread rule.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/db/connection.h"

namespace platform::db::testing {

class TestDatabase {
 public:
  // kFirstDay: the demo installation's database (demo data and its first day).
  enum class Content { kEmpty, kSchema, kSchemaAndDemoData, kFirstDay };

  // Builds the database. Throws DbError or std::runtime_error.
  explicit TestDatabase(Content content = Content::kSchema);
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;
  // Removes the folder; connections still open keep the file's data alive
  // until they close (POSIX semantics).
  ~TestDatabase();

  const std::filesystem::path& Folder() const { return folder_; }
  const std::filesystem::path& File() const { return file_; }
  // Parameters that open it through the embedded engine, dialect 1, NONE.
  ConnectionParams Params() const;
  Connection Connect() const;

 private:
  std::filesystem::path folder_;
  std::filesystem::path file_;
};

// The folder holding schema.sql, demo_data.sql and demo_first_day.sql.
std::filesystem::path ScriptsDir();
// The scripts for a content kind, in the order they run.
std::vector<std::filesystem::path> ScriptsFor(TestDatabase::Content content);

// A new private folder under the system temporary folder (mode 0700).
std::filesystem::path MakeTempFolder(const std::string& prefix);

}  // namespace platform::db::testing
