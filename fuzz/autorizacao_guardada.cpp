// The NFC-e worker's kept-authorisation file over any bytes: reading never
// throws, and what it reads, written back, reads as the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string_view>

#include "transmitter/workers/nfce/autorizacao_guardada.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::optional<transmitter::AutorizacaoGuardada> lida =
      transmitter::LerAutorizacaoGuardada(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!lida) return 0;
  try {
    const std::optional<transmitter::AutorizacaoGuardada> relida =
        transmitter::LerAutorizacaoGuardada(transmitter::BytesAutorizacaoGuardada(*lida));
    if (relida != lida) std::abort();
  } catch (const std::exception&) {
    std::abort();
  }
  return 0;
}
