// Fuzz target: the reader of frontdesk's scripts of steps (--roteiro FILE)
// on arbitrary bytes. Any input either gives steps whose arguments fit their
// command, or a reason naming the line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "packages/common/frontdesk/roteiro.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string conteudo(reinterpret_cast<const char*>(data), size);
  std::vector<packages::frontdesk::PassoRoteiro> passos;
  std::string erro;
  if (!packages::frontdesk::LerRoteiro(conteudo, passos, erro)) {
    if (erro.rfind("linha ", 0) != 0) __builtin_trap();
    return 0;
  }
  for (const auto& passo : passos) {
    using packages::frontdesk::Comando;
    const size_t n = passo.argumentos.size();
    // A grid's cell takes three (grid, row, column); a mark one or three;
    // any other step one or two.
    const bool valido = passo.comando == Comando::Celula ? n == 3
                        : passo.comando == Comando::Marca || passo.comando == Comando::Desmarca ? n == 1 || n == 3
                                                                                                  : n == 1 || n == 2;
    if (!valido) __builtin_trap();
    for (const auto& argumento : passo.argumentos) {
      if (argumento.empty()) __builtin_trap();
    }
    if (passo.segundos < 1 || passo.segundos > 600 || passo.linha < 1) __builtin_trap();
  }
  return 0;
}
