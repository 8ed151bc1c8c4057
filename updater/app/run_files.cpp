#include "updater/app/run_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <optional>

#include "platform/core/file_gate.h"
#include "platform/core/runtime_folder.h"
#include "platform/core/whole_file.h"

namespace updater::app {

namespace fs = std::filesystem;

namespace {

std::string Failure(const fs::path& file, int error) {
  return "Não foi possível gravar \"" + file.string() + "\": " + platform::MotivoDoErro(error);
}

// Writes all of `bytes` at the descriptor's position; the errno of a failure,
// 0 on success.
int WriteAll(int fd, std::string_view bytes) {
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    written += static_cast<size_t>(n);
  }
  return 0;
}

bool ClosedToUs(int error) { return error == EACCES || error == EPERM; }

// Replaces `file` by one of our own holding `bytes` (the old file's group
// kept, open to the group in a shared folder). Why not, when it could not.
std::string Replace(const fs::path& file, std::string_view bytes) {
  try {
    platform::ReplaceFileAtomically(file, bytes);
    return {};
  } catch (const std::exception& e) {
    return e.what();
  }
}

}  // namespace

std::string AppendToRunFile(const fs::path& file, std::string_view bytes) {
  const platform::FileGate gate = platform::FileGate::Acquire(file);
  if (gate) {
    const int fd = gate.Descriptor();
    if (::fcntl(fd, F_SETFL, O_APPEND) != 0) return Failure(file, errno);
    const int error = WriteAll(fd, bytes);
    return error == 0 ? std::string() : Failure(file, error);
  }
  if (!ClosedToUs(gate.Error())) return Failure(file, gate.Error());
  std::optional<std::string> held;
  try {
    held = platform::ReadWholeFileIfExists(file);
  } catch (const std::exception& e) {
    return e.what();
  }
  if (!held) return Failure(file, gate.Error());  // the folder itself is closed to us
  held->append(bytes);
  return Replace(file, *held);
}

std::string WriteRunFile(const fs::path& file, std::string_view bytes) {
  const platform::FileGate gate = platform::FileGate::Acquire(file);
  if (!gate) {
    std::error_code ec;
    if (!ClosedToUs(gate.Error()) || !fs::exists(file, ec)) return Failure(file, gate.Error());
    return Replace(file, bytes);
  }
  const int fd = gate.Descriptor();
  if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0) return Failure(file, errno);
  const int error = WriteAll(fd, bytes);
  return error == 0 ? std::string() : Failure(file, error);
}

std::string SaveSettingsKeepingMode(const platform::IniFile& ini, const fs::path& path) {
  // A new file takes what the process's umask gives (the programs' own is private).
  struct stat st {};
  const std::optional<unsigned> mode =
      ::stat(path.c_str(), &st) == 0 ? std::optional<unsigned>(st.st_mode & 07777) : std::nullopt;
  try {
    platform::ReplaceFileAtomically(path, ini.ToText(), mode);
    return {};
  } catch (const std::exception& e) {
    return e.what();
  }
}

}  // namespace updater::app
