// The Omie sender's deposited-tills file over any text: reading never throws,
// and what is written back reads as the same ids.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "transmitter/workers/envia_omie/caixas_depositados.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string texto(reinterpret_cast<const char*>(data), size);
  const std::set<int> ids = transmitter::LerCaixasDepositados(texto, 1);
  const std::string novo = transmitter::GravarCaixasDepositados(texto, 1, ids);
  if (transmitter::LerCaixasDepositados(novo, 1) != ids) std::abort();
  if (transmitter::LerCaixasDepositados(novo, 2) != transmitter::LerCaixasDepositados(texto, 2)) std::abort();
  return 0;
}
