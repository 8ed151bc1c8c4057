// The postal-code reply reader over any text the service may send: it always
// answers, never throws, and every address it gives names a city.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "packages/serviceorders/cep_os.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string texto(reinterpret_cast<const char*>(data), size);
  for (const auto& endereco : packages::serviceorders::LeRespostaCep(texto)) {
    if (endereco.cidade.empty()) std::abort();
  }
  return 0;
}
