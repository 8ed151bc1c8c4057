// Fuzz target: copying a CONF_SAIBWEB row text (columns joined by ";", as
// the settings query returns them) into the SaibWeb client's settings. Any
// text must give a settings record without crashing or throwing.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "transmitter/core/linha_saibweb.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  shared::saibweb::TSaibWebConfig config;
  transmitter::CopiarLinhaSaibWeb(std::string_view(reinterpret_cast<const char*>(data), size), config);
  return 0;
}
