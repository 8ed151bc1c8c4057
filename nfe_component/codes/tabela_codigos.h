// Internal to the code-table sources: a code table as two parallel constant
// arrays and the typed wrappers of the generic conversions over it.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "nfe_component/codes/enum_codes.h"

namespace nfe::detalhe {

template <size_t N>
struct TabelaCodigos {
  std::array<std::string_view, N> codigos;
  std::array<int, N> ordinais;
};

// A table whose ordinals are the row positions.
template <size_t N>
constexpr TabelaCodigos<N> Sequencial(const std::array<std::string_view, N>& codigos) {
  TabelaCodigos<N> t{codigos, {}};
  for (size_t i = 0; i < N; ++i) t.ordinais[i] = static_cast<int>(i);
  return t;
}

template <typename E, size_t N>
std::string Para(E value, const TabelaCodigos<N>& t) {
  return EnumParaTexto(static_cast<int>(value), t.codigos, t.ordinais);
}

template <typename E, size_t N>
E De(bool& ok, std::string_view s, const TabelaCodigos<N>& t) {
  return static_cast<E>(TextoParaEnum(ok, s, t.codigos, t.ordinais));
}

}  // namespace nfe::detalhe
