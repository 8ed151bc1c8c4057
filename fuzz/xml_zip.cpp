// The compressed XML container as stored in the database: any bytes either
// give entries with plain names or raise XmlZipError.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "shared/xmlzip/xml_zip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view blob(reinterpret_cast<const char*>(data), size);
  try {
    for (const shared::XmlZipEntry& entry : shared::DescomprimirBytes(blob)) {
      // Entry names become file names: a name that got through must be plain.
      if (entry.name.empty() || entry.name == "." || entry.name.find_first_of(std::string_view("/\\\0", 3)) !=
                                                         std::string::npos ||
          entry.name.find("..") != std::string::npos) {
        std::abort();
      }
    }
  } catch (const shared::XmlZipError&) {
  }
  return 0;
}
