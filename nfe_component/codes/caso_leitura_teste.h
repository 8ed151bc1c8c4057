// Test support of the code table tests: one row of a table of code readings
// and the check every row goes through. Header-only; test programs only.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string_view>

namespace nfe::teste {

struct CasoLeitura {
  const char* nome;
  std::function<int(bool&, std::string_view)> ler;
  std::string_view codigo;
  int esperado;
  bool okEsperado;
};

// Reads each row's code starting from the opposite `ok`, so a reader that
// leaves the flag alone is caught.
template <size_t N>
void ConferirLeituras(const CasoLeitura (&casos)[N]) {
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    bool ok = !c.okEsperado;
    EXPECT_EQ(c.ler(ok, c.codigo), c.esperado);
    EXPECT_EQ(ok, c.okEsperado);
  }
}

}  // namespace nfe::teste
