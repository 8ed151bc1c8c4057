#include "platform/db/testing/isql.h"

#include <cstdio>
#include <memory>

#include "platform/core/whole_file.h"

namespace platform::db::testing {

std::string RunIsql(const std::filesystem::path& database, const std::string& input) {
  const std::filesystem::path script = database.parent_path() / "consulta_isql.sql";
  platform::ReplaceFileAtomically(script, input);
  const std::string cmd = "isql-fb -q -u SYSDBA -i '" + script.string() + "' '" + database.string() + "' 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(cmd.c_str(), "r"), ::pclose);
  if (!pipe) return {};
  std::string out;
  char buffer[512];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get())) out.append(buffer, n);
  return out;
}

}  // namespace platform::db::testing
