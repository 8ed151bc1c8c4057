#include "platform/db/testing/test_database.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <system_error>

#include "platform/core/whole_file.h"
#include "platform/db/script.h"

namespace platform::db::testing {

namespace {

// Building from the scripts costs seconds, copying a file milliseconds: each
// kind is built once into a cache in the build tree, named after a hash of the
// scripts' text so that an edited script builds afresh. Every test process
// (ctest runs one per test) then only copies it.
std::mutex templatesMutex;

ConnectionParams ParamsFor(const std::filesystem::path& file) {
  ConnectionParams params;
  params.database = file.string();
  params.user = "SYSDBA";
  params.dialect = 1;
  params.charset = "NONE";
  return params;
}

std::string ScriptsHash(TestDatabase::Content content) {
  uint64_t hash = 1469598103934665603ULL;  // FNV-1a
  auto mix = [&hash](std::string_view bytes) {
    for (unsigned char c : bytes) {
      hash ^= c;
      hash *= 1099511628211ULL;
    }
  };
  mix(std::to_string(static_cast<int>(content)));
  for (const auto& script : ScriptsFor(content)) {
    mix(script.filename().string());
    mix(platform::ReadWholeFile(script));
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

std::filesystem::path TemplateFor(TestDatabase::Content content) {
  std::lock_guard lock(templatesMutex);
  std::filesystem::path folder = VAREJON_DB_TEMPLATE_DIR;
  std::filesystem::create_directories(folder);
  std::filesystem::path file = folder / ("schema-" + ScriptsHash(content) + ".fdb");
  std::error_code ec;
  if (std::filesystem::exists(file, ec)) return file;
  // Built under a private name and renamed into place, so a concurrent test
  // process never copies a half-built file.
  std::filesystem::path building = MakeTempFolder("varejon-dbtemplate-");
  std::filesystem::path partial = building / "template.fdb";
  try {
    CreateDatabaseFromScripts(ParamsFor(partial), ScriptsFor(content), {.forcedWrites = false}).Close();
    platform::ReplaceFileAtomically(file, platform::ReadWholeFile(partial));
  } catch (...) {
    std::filesystem::remove_all(building, ec);
    throw;
  }
  std::filesystem::remove_all(building, ec);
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
    case TestDatabase::Content::kFirstDay:
      return {ScriptsDir() / "schema.sql", ScriptsDir() / "demo_data.sql", ScriptsDir() / "demo_first_day.sql"};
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
