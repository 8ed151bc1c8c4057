#include "platform/core/text_file.h"

#include "platform/core/error.h"
#include "platform/core/whole_file.h"
#include "platform/core/win1252.h"

namespace platform {

std::string DecodeLocalText(std::string_view bytes) {
  std::string utf8;
  utf8.reserve(bytes.size());
  // Line by line, so a file that an editor saved partly as UTF-8 still reads
  // right: a line that is valid UTF-8 is taken as it stands.
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    end = end == std::string_view::npos ? bytes.size() : end + 1;
    const std::string_view line = bytes.substr(start, end - start);
    if (IsValidUtf8(line)) {
      utf8.append(line);
    } else {
      utf8.append(Win1252ToUtf8(line));
    }
    start = end;
  }
  return utf8;
}

std::optional<std::string> ReadTextFile(const std::filesystem::path& path, TextEncoding encoding) {
  std::string bytes;
  try {
    bytes = ReadWholeFile(path);
  } catch (const FileError&) {
    return std::nullopt;
  }
  if (encoding == TextEncoding::kWin1252) return DecodeLocalText(bytes);
  return bytes;
}

void WriteTextFile(const std::filesystem::path& path, std::string_view text, TextEncoding encoding) {
  ReplaceFileAtomically(path, encoding == TextEncoding::kWin1252 ? Utf8ToWin1252(text) : std::string(text));
}

}  // namespace platform
