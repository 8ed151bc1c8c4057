// The typed-number reader of the service orders over any text: it never
// throws, and answers "0" or digits with a comma and exactly two decimals,
// with no thousands separator.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "packages/serviceorders/numeros_os.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string texto(reinterpret_cast<const char*>(data), size);
  const std::string r = packages::serviceorders::mStrtoFloat(texto, 2);
  if (r == "0") return 0;
  size_t i = r[0] == '-' ? 1 : 0;
  const size_t virgula = r.find(',');
  if (virgula == std::string::npos || virgula == i || r.size() != virgula + 3) std::abort();
  for (; i < r.size(); ++i) {
    if (i != virgula && (r[i] < '0' || r[i] > '9')) std::abort();
  }
  return 0;
}
