// Base64 (standard alphabet, "=" padding) as the stored settings texts use
// it: optionally cut in lines of 76 characters, each followed by CR LF (also
// the last one when the text fills it), and read back with line breaks and
// other blanks skipped. Pure functions; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The Base64 of `bytes` on one line.
std::string Base64Codifica(std::string_view bytes);
// The Base64 of `bytes` in lines of 76 characters, CR LF after each full
// line and after the last one when its length is a multiple of 76 (so a
// 76-character text ends in CR LF; an empty input gives "").
std::string Base64CodificaEmLinhas(std::string_view bytes);
// The bytes of `texto`, blanks (CR, LF, spaces, tabs) skipped; nullopt when
// what remains is not Base64 (a foreign character, a wrong length or padding
// in the middle).
std::optional<std::string> Base64Decodifica(std::string_view texto);

}  // namespace platform
