// Codes typed into the label forms' code edits, read as integers before any
// search condition is built from them. Pure function; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace packages::labels {

// Digits with an optional sign and blanks around, within range; anything
// else is absent, so no typed or pasted text can widen a condition.
std::optional<int32_t> CodigoInteiro(std::string_view texto);

}  // namespace packages::labels
