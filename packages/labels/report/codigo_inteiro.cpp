/*
 * Trims blanks, drops one leading plus and parses the rest whole: " +42 " gives 42, while "4 2",
 * "12a" and an empty text give nothing.
 */
#include "packages/labels/report/codigo_inteiro.h"

#include <charconv>

namespace packages::labels {

std::optional<int32_t> CodigoInteiro(std::string_view texto) {
  while (!texto.empty() && texto.front() == ' ') texto.remove_prefix(1);
  while (!texto.empty() && texto.back() == ' ') texto.remove_suffix(1);
  // std::from_chars reads a minus sign but refuses a plus.
  if (!texto.empty() && texto.front() == '+') texto.remove_prefix(1);
  if (texto.empty()) return std::nullopt;
  int32_t valor = 0;
  const char* fim = texto.data() + texto.size();
  auto [ptr, ec] = std::from_chars(texto.data(), fim, valor);
  if (ec != std::errc() || ptr != fim) return std::nullopt;
  return valor;
}

}  // namespace packages::labels
