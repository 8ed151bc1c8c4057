// The NFC-e worker's kept cancellation-event file over any bytes: reading
// never throws, and what it reads, written back, reads as the same database
// and event.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string_view>

#include "transmitter/workers/nfce/evento_guardado.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::optional<transmitter::EventoGuardado> lido =
      transmitter::LerEventoGuardado(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!lido) return 0;
  try {
    const std::optional<transmitter::EventoGuardado> relido =
        transmitter::LerEventoGuardado(transmitter::BytesEventoGuardado(*lido));
    if (relido != lido) std::abort();
  } catch (const std::exception&) {
    std::abort();
  }
  return 0;
}
