/*
 * Turns XML text back into plain values: references into UTF-8 characters and digits into
 * integers. Both public decoders run the same scanning loop with different switches; it copies
 * ordinary text through, hands what stands between "&" and ";" to a lookup that yields a code
 * point or nothing, and encodes the result. Decoded output is not scanned again, so "&amp;lt;"
 * becomes "&lt;" and not "<". The integer readers differ in strictness: the digit-only ones skip
 * whatever is not a digit, while the fixed-position one throws on it.
 */
#include "nfe_component/xml/texto_xml.h"

#include <charconv>
#include <limits>
#include <optional>

#include "nfe_component/xml/exceptions.h"

namespace nfe {

namespace {

struct Entidade {
  std::string_view nome;
  uint32_t codigo;
};

// Names are compared with exact case, since "Agrave" and "agrave" are different characters.
constexpr Entidade kEntidades[] = {
    {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''},
    {"nbsp", 0xA0}, {"iexcl", 0xA1}, {"cent", 0xA2}, {"pound", 0xA3}, {"curren", 0xA4},
    {"yen", 0xA5}, {"brvbar", 0xA6}, {"sect", 0xA7}, {"uml", 0xA8}, {"copy", 0xA9},
    {"ordf", 0xAA}, {"laquo", 0xAB}, {"not", 0xAC}, {"shy", 0xAD}, {"reg", 0xAE},
    {"macr", 0xAF}, {"deg", 0xB0}, {"plusmn", 0xB1}, {"sup2", 0xB2}, {"sup3", 0xB3},
    {"acute", 0xB4}, {"micro", 0xB5}, {"para", 0xB6}, {"middot", 0xB7}, {"cedil", 0xB8},
    {"sup1", 0xB9}, {"ordm", 0xBA}, {"raquo", 0xBB}, {"frac14", 0xBC}, {"frac12", 0xBD},
    {"frac34", 0xBE}, {"iquest", 0xBF}, {"Agrave", 0xC0}, {"Aacute", 0xC1}, {"Acirc", 0xC2},
    {"Atilde", 0xC3}, {"Auml", 0xC4}, {"Aring", 0xC5}, {"AElig", 0xC6}, {"Ccedil", 0xC7},
    {"Egrave", 0xC8}, {"Eacute", 0xC9}, {"Ecirc", 0xCA}, {"Euml", 0xCB}, {"Igrave", 0xCC},
    {"Iacute", 0xCD}, {"Icirc", 0xCE}, {"Iuml", 0xCF}, {"ETH", 0xD0}, {"Ntilde", 0xD1},
    {"Ograve", 0xD2}, {"Oacute", 0xD3}, {"Ocirc", 0xD4}, {"Otilde", 0xD5}, {"Ouml", 0xD6},
    {"times", 0xD7}, {"Oslash", 0xD8}, {"Ugrave", 0xD9}, {"Uacute", 0xDA}, {"Ucirc", 0xDB},
    {"Uuml", 0xDC}, {"Yacute", 0xDD}, {"THORN", 0xDE}, {"szlig", 0xDF}, {"agrave", 0xE0},
    {"aacute", 0xE1}, {"acirc", 0xE2}, {"atilde", 0xE3}, {"auml", 0xE4}, {"aring", 0xE5},
    {"aelig", 0xE6}, {"ccedil", 0xE7}, {"egrave", 0xE8}, {"eacute", 0xE9}, {"ecirc", 0xEA},
    {"euml", 0xEB}, {"igrave", 0xEC}, {"iacute", 0xED}, {"icirc", 0xEE}, {"iuml", 0xEF},
    {"eth", 0xF0}, {"ntilde", 0xF1}, {"ograve", 0xF2}, {"oacute", 0xF3}, {"ocirc", 0xF4},
    {"otilde", 0xF5}, {"ouml", 0xF6}, {"divide", 0xF7}, {"oslash", 0xF8}, {"ugrave", 0xF9},
    {"uacute", 0xFA}, {"ucirc", 0xFB}, {"uuml", 0xFC}, {"yacute", 0xFD}, {"thorn", 0xFE},
    {"yuml", 0xFF},
};

// The short list for attribute values, where a name such as "nbsp" stays as written.
constexpr Entidade kEntidadesAtributo[] = {
    {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''},
};

std::optional<uint32_t> Referencia(std::string_view nome, bool decimal, bool hexadecimal,
                                   bool nomeadas, bool atributo) {
  if (nome.size() > 1 && nome[0] == '#') {
    bool hex = nome[1] == 'x' || nome[1] == 'X';
    if ((hex && !hexadecimal) || (!hex && !decimal)) {
      if (atributo) {
        for (const auto& e : kEntidadesAtributo)
          if (e.nome == nome) return e.codigo;
      }
      return std::nullopt;
    }
    std::string_view digitos = nome.substr(hex ? 2 : 1);
    if (digitos.empty()) return std::nullopt;
    uint32_t codigo = 0;
    auto [p, erro] =
        std::from_chars(digitos.data(), digitos.data() + digitos.size(), codigo, hex ? 16 : 10);
    // The end-pointer test makes the number fill the whole reference: "#12a" stops at "a" and is
    // refused. The error code covers values above 32 bits.
    if (erro != std::errc() || p != digitos.data() + digitos.size()) return std::nullopt;
    // CodificarUtf8 would encode zero and surrogates without complaint and write nothing above
    // 0x10FFFF, so such references are turned down here and stay in the text.
    if (codigo == 0 || codigo > 0x10FFFF || (codigo >= 0xD800 && codigo <= 0xDFFF))
      return std::nullopt;
    return codigo;
  }
  if (nomeadas) {
    for (const auto& e : kEntidades)
      if (e.nome == nome) return e.codigo;
  }
  if (atributo) {
    for (const auto& e : kEntidadesAtributo)
      if (e.nome == nome) return e.codigo;
  }
  return std::nullopt;
}

std::string Decodificar(std::string_view texto, bool decimal, bool nomeadas, bool atributo) {
  std::string resultado;
  // A reference takes at least four bytes to write and a UTF-8 character at most four, so this one
  // reservation holds the whole result.
  resultado.reserve(texto.size());
  size_t i = 0;
  while (i < texto.size()) {
    size_t e = texto.find('&', i);
    if (e == std::string_view::npos) {
      resultado.append(texto.substr(i));
      break;
    }
    resultado.append(texto.substr(i, e - i));
    // The distance limit below leaves room for 11 characters between the two marks, enough for
    // "#x10FFFF" (8) but not for a number with a long run of leading zeros.
    size_t fim = texto.find(';', e + 1);
    // Entity names are short; a far-away ";" belongs to other text.
    if (fim != std::string_view::npos && fim - e <= 12) {
      if (auto codigo = Referencia(texto.substr(e + 1, fim - e - 1), decimal, true, nomeadas,
                                   atributo)) {
        resultado += CodificarUtf8(*codigo);
        i = fim + 1;
        continue;
      }
    }
    // Only the "&" is consumed, so a real reference inside the rejected stretch is still found:
    // "&x&lt;" fails as "x&lt" and then gives "&x<".
    resultado += '&';
    i = e + 1;
  }
  return resultado;
}

}  // namespace

// The ranges are those of 7, 11, 16 and 21 payload bits, the last capped at 0x10FFFF. For example
// 0xE7 ("ç") becomes 0xC3 0xA7.
std::string CodificarUtf8(uint32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c <= 0x10FFFF) {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

std::string DecodificarEntidades(std::string_view texto) {
  return Decodificar(texto, true, true, false);
}

std::string DecodificarEntidadesAtributo(std::string_view texto) {
  return Decodificar(texto, true, false, true);
}

std::optional<int64_t> Inteiro64DosDigitos(std::string_view texto) {
  std::string digitos;
  for (char c : texto)
    if (c >= '0' && c <= '9') digitos += c;
  if (digitos.empty()) return 0;
  int64_t valor = 0;
  auto [p, erro] = std::from_chars(digitos.data(), digitos.data() + digitos.size(), valor);
  (void)p;
  // The text holds digits alone by now, so the one possible failure is a number above the int64_t
  // maximum.
  if (erro != std::errc()) return std::nullopt;
  return valor;
}

int64_t InteiroDosDigitos(std::string_view texto, bool trintaEDois) {
  const std::optional<int64_t> valor = Inteiro64DosDigitos(texto);
  if (!valor) return 0;
  // No lower limit is needed: with signs dropped, the value cannot be negative.
  if (trintaEDois && *valor > std::numeric_limits<int32_t>::max()) return 0;
  return *valor;
}

int LerNumeroFixo(std::string_view texto, size_t inicio1, size_t n) {
  const size_t inicio = inicio1 - 1;
  // substr throws std::out_of_range for a start past the end; the empty part lets the length test
  // raise EConvertError instead. In "20240506", position 5 with 2 characters reads "05" and gives
  // 5.
  std::string_view parte =
      inicio < texto.size() ? texto.substr(inicio, n) : std::string_view();
  if (parte.size() != n)
    throw EConvertError("'" + std::string(parte) + "' is not a valid integer value");
  int valor = 0;
  for (char c : parte) {
    if (c < '0' || c > '9')
      throw EConvertError("'" + std::string(parte) + "' is not a valid integer value");
    valor = valor * 10 + (c - '0');
  }
  return valor;
}

}  // namespace nfe
