#include "platform/core/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <random>
#include <string>
#include <utility>

#include "platform/core/error.h"
#include "platform/core/link_free_open.h"
#include "platform/core/runtime_folder.h"

namespace platform {

namespace {

// Closes the descriptor however the reading or writing ends.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now, so that a failing close is reported; errno is set on failure.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

// The mode open() gives a new file under this process's umask: 0644 under the
// usual 022, 0600 under the installed programs' 077 (their run-time files are
// their user's alone). Read from the kernel rather than by umask(), which
// would change the mask for a moment under every other thread; private when
// it cannot be told.
mode_t NewFileMode() {
  const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0600;
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  const size_t at = text.find("\nUmask:");
  if (at == std::string::npos) return 0600;
  unsigned long mask = 0;
  try {
    mask = std::stoul(text.substr(at + 8, 16), nullptr, 8);
  } catch (const std::exception&) {
    return 0600;
  }
  return static_cast<mode_t>(0666u & ~mask & 07777u);
}

}  // namespace

std::optional<std::string> ReadWholeFileIfExists(const std::filesystem::path& path) {
  const auto failure = [&path](const std::string& reason) {
    return FileError("Não foi possível ler \"" + path.string() + "\": " + reason);
  };
  // Never held by a FIFO, nor sent elsewhere by a link another user put in a
  // shared folder; anything but a regular file is refused before reading.
  RecusaDeArquivo recusa;
  FileDescriptor file(
      AbrirArquivoSemLinks(path, O_RDONLY, 0, UltimoNome::kSeguirEmPastaDoDono, false, &recusa));
  if (file.get() < 0) {
    if (recusa.Recusado()) throw FileError(recusa.texto);
    if (errno == ENOENT) return std::nullopt;
    throw failure(std::strerror(errno));
  }
  struct stat st {};
  if (::fstat(file.get(), &st) != 0) throw failure(std::strerror(errno));
  std::string bytes;
  bytes.reserve(static_cast<size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw failure(std::strerror(errno));
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  return bytes;
}

std::string ReadWholeFile(const std::filesystem::path& path) {
  auto bytes = ReadWholeFileIfExists(path);
  if (!bytes) {
    throw FileError("Não foi possível ler \"" + path.string() + "\": " + std::strerror(ENOENT));
  }
  return std::move(*bytes);
}

namespace {

enum class Flush { kToDisk, kNone };

// Writes `bytes` all through `fd`; the error text, empty on success.
std::string WriteAll(int fd, std::string_view bytes) {
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno != EINTR) return std::strerror(errno);
      continue;
    }
    written += static_cast<size_t>(n);
  }
  return {};
}

// A new file takes the entries of its folder's default ACL, whatever the mode
// it was created with; a later fchmod opens the named users' and groups'
// entries up to its group bits. Dropped before a byte is written, so the file
// has exactly the mode it is given (a settings file with a password is not
// opened to a user some default ACL of the folder names). True when there is
// no such ACL left; false with errno otherwise.
bool DropInheritedAcl(int fd) {
  if (::fremovexattr(fd, "system.posix_acl_access") == 0) return true;
  return errno == ENODATA || errno == ENOTSUP || errno == EOPNOTSUPP;
}

// A file that does not exist yet is written unnamed in its folder and gets
// its name only once whole, so readers still find all of it or nothing and a
// crash leaves nothing behind; without a rename over an old file the file
// system has no reason to start flushing it. False, having changed nothing,
// when this way is not open (the name was taken meanwhile, the file system
// has no unnamed files): the caller then replaces as usual.
bool CreateUnnamedThenLink(int folder, const std::filesystem::path& path, std::string_view bytes, mode_t mode,
                           std::string& error) {
  FileDescriptor file(::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
  if (file.get() < 0) return false;
  if (!DropInheritedAcl(file.get()) || ::fchmod(file.get(), mode) != 0) return false;
  error = WriteAll(file.get(), bytes);
  if (!error.empty()) return true;
  const std::string self = "/proc/self/fd/" + std::to_string(file.get());
  if (::linkat(AT_FDCWD, self.c_str(), folder, path.filename().c_str(), AT_SYMLINK_FOLLOW) != 0) return false;
  if (!file.Close()) error = std::strerror(errno);
  return true;
}

// A new temporary name in the folder, made private to us; -1 with errno.
int CreateTemporary(int folder, const std::filesystem::path& path, std::string& name) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937_64 random{std::random_device{}()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = "." + path.filename().string() + ".";
    for (int i = 0; i < 6; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
    const int fd = ::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

void ReplaceFile(const std::filesystem::path& path, std::string_view bytes, std::optional<unsigned> mode,
                 Flush flush) {
  const auto failure = [&path](const std::string& reason) {
    return FileError("Não foi possível gravar \"" + path.string() + "\": " + reason);
  };
  // The folder is reached without a link another user could have put on the
  // way; the file's own name is replaced, never followed, whatever stands there.
  RecusaDeArquivo recusa;
  FileDescriptor folder(AbrirPastaSemLinks(path.parent_path(), false, &recusa));
  if (folder.get() < 0) throw recusa.Recusado() ? FileError(recusa.texto) : failure(std::strerror(errno));
  // A folder this user may not write in (an installation's bin/) is not even
  // tried: the caller learns it as from a failed write, and nothing is attempted
  // where the program must not write.
  if (::faccessat(folder.get(), ".", W_OK, AT_EACCESS) != 0) throw failure(std::strerror(errno));
  const std::string name = path.filename().string();
  // Tried first without looking: the name being taken only sends it on to the
  // replacement below.
  if (flush == Flush::kNone) {
    std::string error;
    const mode_t newMode = mode ? static_cast<mode_t>(*mode & 07777) : NewFileMode();
    if (CreateUnnamedThenLink(folder.get(), path, bytes, newMode, error)) {
      if (!error.empty()) throw failure(error);
      return;
    }
  }
  struct stat st {};
  const bool existed = ::fstatat(folder.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
  const mode_t finalMode =
      mode ? static_cast<mode_t>(*mode & 07777) : (existed ? (st.st_mode & 07777) : NewFileMode());
  std::string temporary;
  // Created 0600, so what it holds is private until it gets its mode.
  FileDescriptor file(CreateTemporary(folder.get(), path, temporary));
  if (file.get() < 0) throw failure(std::strerror(errno));
  std::string error;
  if (!DropInheritedAcl(file.get()) || ::fchmod(file.get(), finalMode) != 0) error = std::strerror(errno);
  // The replacement is ours, but it keeps the old file's group (the shop's
  // group reads the installation's settings), as far as this user may give
  // it; after the group, as a change of group may clear mode bits.
  if (error.empty() && existed && ::fchown(file.get(), static_cast<uid_t>(-1), st.st_gid) == 0) {
    (void)::fchmod(file.get(), finalMode);
  }
  if (error.empty()) error = WriteAll(file.get(), bytes);
  // Flushed before the rename, so a crash leaves the old or the new content,
  // never an empty file.
  if (error.empty() && flush == Flush::kToDisk && ::fsync(file.get()) != 0) error = std::strerror(errno);
  if (!file.Close() && error.empty()) error = std::strerror(errno);
  if (error.empty() && ::renameat(folder.get(), temporary.c_str(), folder.get(), name.c_str()) != 0) {
    error = std::strerror(errno);
  }
  if (!error.empty()) {
    ::unlinkat(folder.get(), temporary.c_str(), 0);
    throw failure(error);
  }
}

}  // namespace

void ReplaceFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                           std::optional<unsigned> mode) {
  ReplaceFile(path, bytes, mode, Flush::kToDisk);
}

void ReplaceFileForReaders(const std::filesystem::path& path, std::string_view bytes,
                           std::optional<unsigned> mode) {
  ReplaceFile(path, bytes, mode, Flush::kNone);
}

}  // namespace platform
