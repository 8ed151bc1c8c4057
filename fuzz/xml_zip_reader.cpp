// Fuzz target: the compressed XML container reader on arbitrary bytes. Any
// input either gives entries with plain names within the limits or raises
// XmlZipError.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/plain_name.h"
#include "shared/xmlzip/xml_zip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Small limits keep each run quick while exercising the cap.
  const shared::XmlZipLimits limites{1u << 20, 1u << 19};
  try {
    const auto entries =
        shared::DescomprimirBytes(std::string_view(reinterpret_cast<const char*>(data), size), limites);
    size_t total = 0;
    for (const auto& entry : entries) {
      total += entry.data.size();
      // Entry names become file names: a name that got through must be plain.
      if (!platform::IsPlainFileName(entry.name)) __builtin_trap();
    }
    if (total > limites.maxInflatedBytes) __builtin_trap();
  } catch (const shared::XmlZipError&) {
  }
  return 0;
}
