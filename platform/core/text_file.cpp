#include "platform/core/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/core/error.h"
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
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  if (encoding == TextEncoding::kWin1252) return DecodeLocalText(bytes);
  return bytes;
}

void WriteTextFile(const std::filesystem::path& path, std::string_view text, TextEncoding encoding) {
  const std::string bytes = encoding == TextEncoding::kWin1252 ? Utf8ToWin1252(text) : std::string(text);
  const auto failure = [&path](const std::string& reason) {
    return FileError("Não foi possível gravar \"" + path.string() + "\": " + reason);
  };
  std::filesystem::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  std::string tmpl = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(tmpl.data());
  if (fd < 0) throw failure(std::strerror(errno));
  struct stat st {};
  const mode_t mode = ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
  std::string error;
  if (::fchmod(fd, mode) != 0) error = std::strerror(errno);
  size_t written = 0;
  while (error.empty() && written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno != EINTR) error = std::strerror(errno);
      continue;
    }
    written += static_cast<size_t>(n);
  }
  // Flushed before the rename, so a crash leaves the old or the new content,
  // never an empty file.
  if (error.empty() && ::fsync(fd) != 0) error = std::strerror(errno);
  if (::close(fd) != 0 && error.empty()) error = std::strerror(errno);
  if (error.empty() && ::rename(tmpl.c_str(), path.c_str()) != 0) error = std::strerror(errno);
  if (!error.empty()) {
    ::unlink(tmpl.c_str());
    throw failure(error);
  }
}

}  // namespace platform
