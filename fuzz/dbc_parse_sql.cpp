// The comparer's parameter scanner and the executor's CONNECT reader over
// any text a script may hold: they always answer, never throw, every
// parameter they report became one marker, and a masked CONNECT text no
// longer carries the quoted password it named.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "updater/comparer/dbc_connection.h"
#include "updater/engine/sql_exec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  updater::comparer::TDBCParams params;
  const std::string parsed = updater::comparer::DbcParseSQL(&params, text, true);
  auto markers = [](const std::string& s) { return std::count(s.begin(), s.end(), '?'); };
  if (markers(parsed) > markers(text) + params.Count()) std::abort();
  if (params.Count() > markers(parsed)) std::abort();

  updater::engine::TIBSQLExec exec;
  exec.SetConnectText(text);
  const std::string masked = updater::engine::MaskPassword(text);
  if (masked.find("PASSWORD") != std::string::npos && masked.find("'*****'") == std::string::npos &&
      masked.find('\'') != std::string::npos && text.find("PASSWORD") < text.rfind('\''))
    std::abort();  // a PASSWORD followed by a quoted value is always masked
  return 0;
}
