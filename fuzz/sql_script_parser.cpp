// The SQL tokenizer and the InterBase/Firebird script parser over any text a
// script file or a stored body may hold: they never raise, every token read
// moves forward, reading ends, and every reported statement is a piece of
// the text it came from, or (a table's constraints written as statements of
// their own) is built from its pieces: never more than a few times its size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "updater/comparer/dbc_types.h"
#include "updater/engine/ib_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  using updater::engine::TIbParser;

  // The first byte picks the server version and dialect the text is read under.
  const auto version = static_cast<updater::comparer::TIBSQLServerVersionType>(size > 0 ? data[0] % 12 : 0);
  {
    TIbParser scanner;
    scanner.OnErrorMessage = [](const void*, const std::string&) {};
    scanner.IBServerOptions().SetSQLServerVersion(version);
    scanner.IBServerOptions().SetSQLDialect(size > 0 && (data[0] & 0x80) ? 3 : 1);
    scanner.SetSource(text);
    size_t steps = 0;
    for (scanner.NextToken(); scanner.Token() != updater::engine::tkEOF; scanner.NextToken())
      if (++steps > text.size()) std::abort();  // a token that consumed nothing
    (void)scanner.ReadParenthesized();
  }

  TIbParser parser;
  parser.OnErrorMessage = [](const void*, const std::string&) {};
  parser.IBServerOptions().SetSQLServerVersion(version);
  size_t statements = 0;
  parser.OnStatement = [&](const void*, const updater::engine::ParsedStatement& st) -> updater::comparer::TStatement* {
    if (++statements > text.size() + 1) std::abort();
    // Each split-out constraint repeats the table's name and adds a few words;
    // each key column of the table may gain "NOT NULL".
    if (st.Text.size() > 6 * (text.size() + 2 * updater::comparer::SplitLines(text).size()) + 64) std::abort();
    return nullptr;
  };
  parser.ParseStrings(updater::comparer::SplitLines(text));
  return 0;
}
