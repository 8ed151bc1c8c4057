#include "platform/db/testing/test_database.h"

#include <stdlib.h>

#include <map>
#include <mutex>
#include <stdexcept>
#include <system_error>

#include "platform/db/script.h"

namespace platform::db::testing {

namespace {

// Building from the scripts costs far more than copying a file, so each
// process builds each kind once and copies it per test database.
std::mutex templatesMutex;
std::map<TestDatabase::Content, std::filesystem::path> templates;
std::filesystem::path templatesFolder;

struct TemplatesCleanup {
  ~TemplatesCleanup() {
    if (!templatesFolder.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(templatesFolder, ignored);
    }
  }
} templatesCleanup;

ConnectionParams ParamsFor(const std::filesystem::path& file) {
  ConnectionParams params;
  params.database = file.string();
  params.user = "SYSDBA";
  params.dialect = 1;
  params.charset = "NONE";
  return params;
}

std::filesystem::path TemplateFor(TestDatabase::Content content) {
  std::lock_guard lock(templatesMutex);
  auto it = templates.find(content);
  if (it != templates.end()) return it->second;
  if (templatesFolder.empty()) templatesFolder = MakeTempFolder("varejon-dbtemplates-");
  std::filesystem::path file = templatesFolder / ("template" + std::to_string(static_cast<int>(content)) + ".fdb");
  CreateDatabaseFromScripts(ParamsFor(file), ScriptsFor(content)).Close();
  templates[content] = file;
  return file;
}

}  // namespace

std::filesystem::path ScriptsDir() { return VAREJON_DB_SCRIPTS_DIR; }

std::vector<std::filesystem::path> ScriptsFor(TestDatabase::Content content) {
  switch (content) {
    case TestDatabase::Content::kEmpty:
      return {};
    case TestDatabase::Content::kSchema:
      return {ScriptsDir() / "schema.sql"};
    case TestDatabase::Content::kSchemaAndDemoData:
      return {ScriptsDir() / "schema.sql", ScriptsDir() / "demo_data.sql"};
  }
  return {};
}

std::filesystem::path MakeTempFolder(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "mkdtemp");
  }
  return pattern;
}

TestDatabase::TestDatabase(Content content) {
  folder_ = MakeTempFolder("varejon-testdb-");
  file_ = folder_ / "varejon.fdb";
  try {
    std::filesystem::copy_file(TemplateFor(content), file_);
  } catch (...) {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    throw;
  }
}

TestDatabase::~TestDatabase() {
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

ConnectionParams TestDatabase::Params() const { return ParamsFor(file_); }

Connection TestDatabase::Connect() const { return Connection::Open(Params()); }

}  // namespace platform::db::testing
