// The XML declaration the component writes in front of the documents it
// saves and loads, and how it reads one that is already there.
#pragma once

#include <string>
#include <string_view>

#include "nfe_component/util/texto.h"

namespace nfe {

inline constexpr const char* kDeclaracaoUTF8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// True when the first 50 characters, lower-cased, hold "encoding" before "utf-8".
inline bool DeclaraUTF8(std::string_view texto) {
  const std::string inicio = MinusculasAscii(texto.substr(0, 50));
  const size_t enc = inicio.find("encoding");
  return enc != std::string::npos && inicio.find("utf-8", enc) != std::string::npos;
}

// The text without a leading XML declaration (blanks before it allowed).
inline std::string SemDeclaracao(const std::string& texto) {
  const size_t inicio = texto.find_first_not_of(" \t\r\n");
  if (inicio == std::string::npos || texto.compare(inicio, 5, "<?xml") != 0) return texto;
  const size_t fim = texto.find("?>", inicio);
  return fim == std::string::npos ? texto : texto.substr(fim + 2);
}

}  // namespace nfe
