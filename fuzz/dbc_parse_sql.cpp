// The comparer's parameter scanner and the executor's CONNECT reader over
// any text a script may hold: they always answer, never throw, every
// parameter they report became one marker, and a masked text no longer
// carries a quoted value right after PASSWORD.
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
  // A quoted value right after PASSWORD (blanks or "=" between) is always
  // masked: the text then holds no such value in clear. PASSWORD counts where
  // SQL reads it as a word: not inside a literal ('…') nor inside a quoted
  // name ("…", one that closes).
  for (size_t at = 0; at < masked.size();) {
    const char c = masked[at];
    if (c == '\'' || c == '"') {
      size_t close = at + 1;
      while (close < masked.size()) {
        if (masked[close] == c && close + 1 < masked.size() && masked[close + 1] == c) {
          close += 2;
          continue;
        }
        if (masked[close] == c) break;
        ++close;
      }
      if (c == '"' && close >= masked.size()) {
        ++at;  // a double quote that never closes names nothing
        continue;
      }
      at = close + 1;
      continue;
    }
    if (masked.compare(at, 8, "PASSWORD") == 0) {
      size_t next = at + 8;
      while (next < masked.size() && (masked[next] == ' ' || masked[next] == '=' || masked[next] == '\r' ||
                                      masked[next] == '\n' || masked[next] == '\t'))
        ++next;
      if (next < masked.size() && masked[next] == '\'' && masked.compare(next, 7, "'*****'") != 0) std::abort();
      at += 8;
      continue;
    }
    ++at;
  }
  return 0;
}
