// Passwords in SQL texts bound for logs and saved scripts. A row of a table
// with a password column is logged as the INSERT or UPDATE that writes it:
// the value to hide is the one in that column's place, wherever the word
// PASSWORD stands in the text.
#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

#include "platform/core/ascii_text.h"
#include "updater/engine/sql_exec.h"

namespace updater::engine {

namespace {

constexpr std::string_view kMask = "'*****'";

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '$'; }

bool IsSecretName(std::string_view name) {
  const std::string upper = platform::ToUpper(name);
  return upper.find("PASSWORD") != std::string::npos || upper.find("SENHA") != std::string::npos;
}

// The index of the quote that closes the literal or quoted name opened at
// `open` (a doubled quote stays inside); text.size() when it never closes.
size_t Closing(std::string_view text, size_t open) {
  const char quote = text[open];
  size_t at = open + 1;
  while (at < text.size()) {
    if (text[at] == quote) {
      if (at + 1 < text.size() && text[at + 1] == quote) {
        at += 2;
        continue;
      }
      return at;
    }
    ++at;
  }
  return text.size();
}

size_t SkipBlanks(std::string_view text, size_t at) {
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])) != 0) ++at;
  return at;
}

// A name read at `at` (bare or between double quotes): its text and the
// index after it.
std::pair<std::string, size_t> ReadName(std::string_view text, size_t at) {
  if (at < text.size() && text[at] == '"') {
    const size_t close = Closing(text, at);
    // A double quote that never closes names nothing: taken as a name, it
    // would hide every password after it from the mask.
    if (close == text.size()) return {std::string(), at + 1};
    return {std::string(text.substr(at + 1, close - at - 1)), close + 1};
  }
  size_t end = at;
  while (end < text.size() && IsNameChar(text[end])) ++end;
  return {std::string(text.substr(at, end - at)), end};
}

// The items of the parenthesised list opened at `open`, each as [from, to):
// commas inside literals, quoted names and nested parentheses do not split.
std::vector<std::pair<size_t, size_t>> ListItems(std::string_view text, size_t open, size_t& closeAt) {
  std::vector<std::pair<size_t, size_t>> items;
  int depth = 0;
  size_t from = open + 1;
  for (size_t at = open + 1; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '\'' || c == '"') {
      at = Closing(text, at);
      continue;
    }
    if (c == '(') ++depth;
    if (c == ')' && depth-- == 0) {
      items.emplace_back(from, at);
      closeAt = at;
      return items;
    }
    if (c == ',' && depth == 0) {
      items.emplace_back(from, at);
      from = at + 1;
    }
  }
  closeAt = text.size();
  return {};  // an unclosed list is nobody's row
}

// Literals of an INSERT's VALUES list whose column is a password column.
void InsertValues(std::string_view text, std::vector<std::pair<size_t, size_t>>& secret) {
  const std::string upper = platform::ToUpper(text);
  for (size_t insert = upper.find("INSERT"); insert != std::string::npos; insert = upper.find("INSERT", insert + 6)) {
    const size_t columnsOpen = text.find('(', insert);
    if (columnsOpen == std::string_view::npos) return;
    size_t columnsClose = 0;
    const auto columns = ListItems(text, columnsOpen, columnsClose);
    const size_t values = SkipBlanks(text, columnsClose + 1);
    if (columns.empty() || upper.compare(values, 6, "VALUES") != 0) continue;
    const size_t valuesOpen = SkipBlanks(text, values + 6);
    if (valuesOpen >= text.size() || text[valuesOpen] != '(') continue;
    size_t valuesClose = 0;
    const auto items = ListItems(text, valuesOpen, valuesClose);
    for (size_t i = 0; i < columns.size() && i < items.size(); ++i) {
      const std::string name = ReadName(text, SkipBlanks(text, columns[i].first)).first;
      if (!IsSecretName(name)) continue;
      const size_t literal = SkipBlanks(text, items[i].first);
      if (literal < items[i].second && text[literal] == '\'') secret.emplace_back(literal, Closing(text, literal));
    }
  }
}

// The literal right after a password name, or after "=" beside it:
// PASSWORD 'x', USER_SENHA = 'x'.
void ValuesBesideNames(std::string_view text, std::vector<std::pair<size_t, size_t>>& secret) {
  size_t at = 0;
  while (at < text.size()) {
    const char c = text[at];
    if (c == '\'') {
      at = Closing(text, at) + 1;
      continue;
    }
    if (c != '"' && !IsNameChar(c)) {
      ++at;
      continue;
    }
    auto [name, after] = ReadName(text, at);
    at = std::max(after, at + 1);
    if (!IsSecretName(name)) continue;
    size_t next = SkipBlanks(text, after);
    while (next < text.size() && text[next] == '=') next = SkipBlanks(text, next + 1);
    if (next < text.size() && text[next] == '\'') secret.emplace_back(next, Closing(text, next));
  }
}

// The last word on the text as it will be written: read as SQL reads it
// (literals and closed quoted names skipped), every quoted value right after
// the word PASSWORD ("=" and blanks between) is the mask, whatever the places
// found above made of a text that fools their reading of lists and rows.
void MaskEveryValueAfterPassword(std::string& out) {
  size_t at = 0;
  while (at < out.size()) {
    const char c = out[at];
    if (c == '\'' || c == '"') {
      const size_t close = Closing(out, at);
      at = (c == '"' && close == out.size()) ? at + 1 : close + 1;  // an unclosed " names nothing
      continue;
    }
    if (out.compare(at, 8, "PASSWORD") != 0) {
      ++at;
      continue;
    }
    size_t next = at + 8;
    while (next < out.size() && (std::isspace(static_cast<unsigned char>(out[next])) != 0 || out[next] == '=')) ++next;
    if (next < out.size() && out[next] == '\'' && out.compare(next, kMask.size(), kMask) != 0) {
      const size_t close = std::min(Closing(out, next), out.size() - 1);
      out.replace(next, close - next + 1, kMask);
    }
    at += 8;
  }
}

}  // namespace

std::string MaskPassword(std::string_view text) {
  std::vector<std::pair<size_t, size_t>> secret;
  InsertValues(text, secret);
  ValuesBesideNames(text, secret);
  // Last first, so that earlier places stay where they were.
  // Places found both ways may overlap (a literal of a VALUES list that
  // also follows a password's name): overlapping ones become one, or the
  // first replacement would move the second's bounds.
  std::sort(secret.begin(), secret.end());
  std::vector<std::pair<size_t, size_t>> merged;
  for (const auto& place : secret) {
    if (!merged.empty() && place.first <= merged.back().second) {
      merged.back().second = std::max(merged.back().second, place.second);
    } else {
      merged.push_back(place);
    }
  }
  secret = std::move(merged);
  std::string out(text);
  for (auto it = secret.rbegin(); it != secret.rend(); ++it) {
    const size_t close = std::min(it->second, out.size() - 1);
    out.replace(it->first, close - it->first + 1, kMask);
  }
  MaskEveryValueAfterPassword(out);
  return out;
}

}  // namespace updater::engine
