// The check for names that are spliced into SQL text because the engine takes
// no parameter there (table, column and generator names).
// Pure function; safe from any thread.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform::db {

// True when `name` is a plain unquoted identifier of 1 to `maxLength` bytes:
// an ASCII letter followed by ASCII letters, digits, '_' or '$'. Anything
// else (quotes, blanks, separators, accented letters) is refused.
bool IsPlainIdentifier(std::string_view name, size_t maxLength);

}  // namespace platform::db
