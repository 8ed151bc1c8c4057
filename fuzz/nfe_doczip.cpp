// Fuzz target: unpacking one docZip (Base64 of gzip or zlib data) with the
// bound on the inflated size; anything else is refused with an exception.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "nfe_component/webservices/distribuicao_dfe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    (void)nfe::DescompactarDocZip(std::string(reinterpret_cast<const char*>(data), size), 1024 * 1024);
  } catch (const std::exception&) {
    // Invalid Base64, invalid compressed data or an oversized document.
  }
  return 0;
}
