// The WIN1252 <-> UTF-8 conversions at the database and file boundary: any
// bytes convert without fault, UTF-8 produced is well formed (also by the
// line-by-line reading of local files), and WIN1252 text survives the round
// trip through UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/core/text_file.h"
#include "platform/core/win1252.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const std::string utf8 = platform::Win1252ToUtf8(bytes);
  if (!platform::IsValidUtf8(utf8)) std::abort();
  if (platform::Utf8ToWin1252(utf8) != bytes) std::abort();

  // The same bytes read as UTF-8 (malformed sequences become '?').
  const std::string win = platform::Utf8ToWin1252(bytes);
  if (win.size() > bytes.size()) std::abort();
  if (!platform::IsValidUtf8(platform::DecodeLocalText(bytes))) std::abort();
  return 0;
}
