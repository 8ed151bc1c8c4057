#include "platform/db/named_params.h"

#include <cctype>

#include "platform/core/ascii_text.h"
#include "platform/db/error.h"

namespace platform::db {

namespace {

bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsNamePart(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }

}  // namespace

ParsedSql ParseNamedParameters(std::string_view sql) {
  ParsedSql out;
  out.positional.reserve(sql.size());
  size_t i = 0;
  const size_t n = sql.size();
  while (i < n) {
    char c = sql[i];
    if (c == '\'' || c == '"') {
      // Quoted text: a doubled quote stands for itself.
      size_t j = i + 1;
      for (;;) {
        if (j >= n) ThrowUsage("aspas não fechadas no comando", sql);
        if (sql[j] == c) {
          if (j + 1 < n && sql[j + 1] == c) {
            j += 2;
            continue;
          }
          break;
        }
        ++j;
      }
      out.positional.append(sql.substr(i, j + 1 - i));
      i = j + 1;
    } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      size_t j = sql.find('\n', i);
      if (j == std::string_view::npos) j = n;
      out.positional.append(sql.substr(i, j - i));
      i = j;
    } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      size_t j = sql.find("*/", i + 2);
      if (j == std::string_view::npos) ThrowUsage("comentário não fechado no comando", sql);
      out.positional.append(sql.substr(i, j + 2 - i));
      i = j + 2;
    } else if (c == ':' && i + 1 < n && IsNameStart(sql[i + 1])) {
      size_t j = i + 1;
      while (j < n && IsNamePart(sql[j])) ++j;
      std::string name = ToUpper(sql.substr(i + 1, j - i - 1));
      out.names.push_back(std::move(name));
      out.positional += '?';
      i = j;
    } else if (c == '?') {
      ThrowUsage("use parâmetros nomeados (:NOME) em vez de '?'", sql);
    } else {
      out.positional += c;
      ++i;
    }
  }
  return out;
}

}  // namespace platform::db
