// Upper-casing of UTF-8 text for what the programs show in capitals: ASCII
// letters and the accented letters of the shops' single-byte character set
// (Latin-1 and the WIN1252 extras), so "cópia de segurança" becomes
// "CÓPIA DE SEGURANÇA". Bytes that are not valid UTF-8 pass through
// untouched. Pure function; safe from any thread.
#pragma once

#include <string>
#include <string_view>

namespace platform {

std::string ToUpperUtf8(std::string_view text);

}  // namespace platform
