// Conversion between the UTF-8 text the code works in and the single-byte
// Windows-1252 text the shops' databases and files hold.
// Pure functions; safe from any thread.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Returns the WIN1252 bytes of `utf8`. Characters WIN1252 cannot hold, and
// malformed UTF-8 sequences, become '?'.
std::string Utf8ToWin1252(std::string_view utf8);

// Returns the UTF-8 form of WIN1252 `bytes`. The five codes WIN1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control of the same
// value, so every byte string survives a round trip.
std::string Win1252ToUtf8(std::string_view bytes);

// True when `text` is well-formed UTF-8.
bool IsValidUtf8(std::string_view text);

}  // namespace platform
