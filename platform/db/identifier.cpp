#include "platform/db/identifier.h"

namespace platform::db {
namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

bool IsPlainIdentifier(std::string_view name, size_t maxLength) {
  if (name.empty() || name.size() > maxLength) return false;
  if (!IsAsciiLetter(name[0])) return false;
  for (char c : name) {
    if (!IsAsciiLetter(c) && !(c >= '0' && c <= '9') && c != '_' && c != '$') return false;
  }
  return true;
}

}  // namespace platform::db
