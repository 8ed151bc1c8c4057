/*
 * Trims, folds, filters and compares text byte by byte against fixed character ranges, with no
 * call that depends on the locale. The three trims share one loop and differ in the test they hand
 * to it. Both comparisons come down to EqualsIgnoreCase, which folds each pair of bytes to lower
 * case.
 */
#include "platform/core/ascii_text.h"

namespace platform {
namespace {

template <typename Drop>
std::string_view TrimWhere(std::string_view text, Drop drop) {
  size_t begin = 0;
  // `end` is one past the last byte kept. Both loops stop where the two marks meet, so a text of
  // three blanks ends with begin = end = 3 and gives an empty view.
  size_t end = text.size();
  while (begin < end && drop(text[begin])) ++begin;
  while (end > begin && drop(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

}  // namespace

bool IsAsciiSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view TrimSpace(std::string_view text) { return TrimWhere(text, IsAsciiSpace); }

std::string_view TrimBlanks(std::string_view text) {
  return TrimWhere(text, [](char c) { return c == ' ' || c == '\t'; });
}

std::string_view TrimControls(std::string_view text) {
  // The cast matters where char is signed: 0xE7 would be negative there, pass as <= ' ' and be
  // trimmed.
  return TrimWhere(text, [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

char ToUpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

char ToLowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string ToUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ToUpperAscii(c);
  return out;
}

std::string ToLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ToLowerAscii(c);
  return out;
}

std::string OnlyDigits(std::string_view text) {
  std::string digits;
  for (char c : text) {
    if (c >= '0' && c <= '9') digits.push_back(c);
  }
  return digits;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (ToLowerAscii(a[i]) != ToLowerAscii(b[i])) return false;
  }
  return true;
}

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

std::string OnOneLine(std::string_view text) {
  std::string line;
  line.reserve(text.size());
  for (char c : text) {
    // "a\r\nb" becomes "a b": the CR adds nothing and the LF adds the one space.
    if (c != '\r') line += c == '\n' ? ' ' : c;
  }
  return line;
}

}  // namespace platform
