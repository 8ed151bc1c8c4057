/*
 * Copies one regular file into a newly created temporary file through raw descriptors. The source
 * is opened and checked before the target is made, so a bad source leaves nothing to remove; once
 * the target exists, a failed copy unlinks it. Failures come back as an empty path plus the error
 * text.
 */
#include "updater/app/update_database_copy.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <exception>

#include "platform/core/paths.h"
#include "platform/core/runtime_folder.h"

namespace updater::app {

namespace fs = std::filesystem;

namespace {

// Closes its descriptor on each return path; a negative one from a failed open is held but not
// closed. Copying is deleted because two owners would close the same number twice.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

// Copies what `from` holds into `to`; the errno of a failure, 0 when whole.
int CopyBytes(int from, int to) {
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(from, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return 0;
    // write may take less than asked: of 65536 bytes read, if 40000 go out, the next pass sends
    // the other 25536 from offset 40000.
    for (ssize_t written = 0; written < n;) {
      const ssize_t w = ::write(to, buffer + written, static_cast<size_t>(n - written));
      if (w < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      written += w;
    }
  }
}

}  // namespace

fs::path CopyUpdateDatabase(const fs::path& source, std::string& error) {
  const std::string cannotRead = "Não foi possível ler o banco de dados do atualizador " + source.string() + ": ";
  // O_NONBLOCK keeps the open from hanging on a FIFO without a writer; the S_ISREG test then
  // refuses it.
  Descriptor from(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat st {};
  if (from.get() < 0 || ::fstat(from.get(), &st) != 0) {
    error = cannotRead + platform::MotivoDoErro(errno);
    return {};
  }
  if (!S_ISREG(st.st_mode)) {
    error = cannotRead + "não é um arquivo";
    return {};
  }
  std::string name;
  try {
    name = platform::GetTempDirectory() + "atualizador_XXXXXX";
  } catch (const std::exception& e) {
    error = e.what();
    return {};
  }
  // mkstemp makes it 0600: the copy is this user's alone.
  Descriptor to(::mkostemp(name.data(), O_CLOEXEC));
  if (to.get() < 0) {
    error = "Não foi possível criar a cópia do banco de dados do atualizador em " + name + ": " +
            platform::MotivoDoErro(errno);
    return {};
  }
  // mkostemp has put the final characters over the X's in name, so name is now the copy's real
  // path.
  const int copied = CopyBytes(from.get(), to.get());
  if (copied != 0) {
    error = "Não foi possível copiar o banco de dados do atualizador " + source.string() + " para " + name + ": " +
            platform::MotivoDoErro(copied);
    ::unlink(name.c_str());
    return {};
  }
  return name;
}

}  // namespace updater::app
