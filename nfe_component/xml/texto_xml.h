// Small text helpers of the XML readers: character and entity references,
// digit-only integers and fixed-position numbers. Pure functions; re-entrant.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nfe {

// Decodes named entity references (the five of XML and the Latin-1 names of
// HTML) and "&#nnn;" / "&#xhh;" character references in one pass; a
// reference that does not convert stays as written.
std::string DecodificarEntidades(std::string_view texto);

// Decodes the five entity references of XML ("&amp;", "&lt;", "&gt;",
// "&quot;", "&apos;") and "&#nnn;" / "&#xhh;" character references in one
// pass (an attribute value as the tag reader reads it).
std::string DecodificarEntidadesAtributo(std::string_view texto);

// The digits of `texto` (every other character dropped, the sign included)
// read as an integer; 0 when there are none or they overflow 32 bits
// (`trintaEDois`) or 64 bits.
int64_t InteiroDosDigitos(std::string_view texto, bool trintaEDois);
// The same in 64 bits, nullopt when the digits overflow them (0 when none).
std::optional<int64_t> Inteiro64DosDigitos(std::string_view texto);

// The `n` characters from 1-based position `inicio1` read as a non-negative
// integer. Throws: EConvertError when they are missing or not all digits.
int LerNumeroFixo(std::string_view texto, size_t inicio1, size_t n);

// UTF-8 encoding of a code point (nothing for an invalid one).
std::string CodificarUtf8(uint32_t codigo);

}  // namespace nfe
