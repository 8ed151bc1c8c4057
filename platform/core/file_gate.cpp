#include "platform/core/file_gate.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <memory>
#include <string>
#include <thread>


namespace platform {
namespace {

// One mutex per file for the whole process. flock alone would also keep two
// threads apart, but they would then poll each other 5 ms at a time; with the
// mutex they queue, and flock is left to keep other processes out.
std::timed_mutex& PathMutex(const std::filesystem::path& file) {
  // A thread asks for the same few files again and again (its log, the
  // counters): the last absolute path it asked for is answered without
  // building the key. Mutexes are never freed, so the pointer stays good.
  thread_local std::string lastPath;
  thread_local std::timed_mutex* lastMutex = nullptr;
  if (lastMutex != nullptr && file.is_absolute() && file.native() == lastPath) return *lastMutex;
  static std::mutex registryMutex;
  static std::map<std::string, std::unique_ptr<std::timed_mutex>> registry;
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(file, ec);
  if (ec) absolute = file;
  const std::string key = absolute.lexically_normal().string();
  std::lock_guard lock(registryMutex);
  auto& slot = registry[key];
  if (!slot) slot = std::make_unique<std::timed_mutex>();
  if (file.is_absolute()) {
    lastPath = file.native();
    lastMutex = slot.get();
  }
  return *slot;
}

// Opens (creating) the file in its folder, never through a link.
int OpenCreating(int folder, const std::filesystem::path& file, RecusaDeArquivo* recusa) {
  for (int raced = 0; raced < 4; ++raced) {
    int fd = AbrirArquivoNaPasta(folder, file, O_RDWR, 0, UltimoNome::kNuncaSeguir, recusa);
    if (fd >= 0 || errno != ENOENT) return fd;
    fd = AbrirArquivoNaPasta(folder, file, O_RDWR | O_CREAT | O_EXCL, 0644, UltimoNome::kNuncaSeguir, recusa);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

enum class Mode { kWrite, kRead };

// Closes a descriptor keeping errno.
void CloseKeepingErrno(int fd) {
  const int error = errno;
  ::close(fd);
  errno = error;
}

// One try at holding the file. Returns the open, locked descriptor or -1
// with errno set; for a reader, ENOENT means the file (or its folder) does
// not exist. Only a writer makes the folder.
int TryLock(const std::filesystem::path& file, Mode mode, RecusaDeArquivo* recusa) {
  const int folder = AbrirPastaSemLinks(file.parent_path(), mode == Mode::kWrite, recusa);
  if (folder < 0) return -1;
  const std::string name = file.filename().string();
  for (int renamed = 0; renamed < 8; ++renamed) {
    const int fd = mode == Mode::kWrite
                       ? OpenCreating(folder, file, recusa)
                       : AbrirArquivoNaPasta(folder, file, O_RDONLY, 0, UltimoNome::kNuncaSeguir, recusa);
    if (fd < 0) {
      CloseKeepingErrno(folder);
      return -1;
    }
    int rc;
    do {
      rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
      CloseKeepingErrno(fd);
      CloseKeepingErrno(folder);
      return -1;
    }
    // Writers replace the file by renaming a new one over it. A lock taken on
    // the file that was just replaced guards nothing, so check that the name
    // still holds what we locked, and start over on the new file when not.
    struct stat held {}, named {};
    if (::fstat(fd, &held) == 0 && ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
      ::close(folder);
      return fd;
    }
    ::close(fd);
  }
  ::close(folder);
  errno = EWOULDBLOCK;
  return -1;
}

}  // namespace

FileGate::FileGate(FileGate&& other) noexcept
    : threadLock_(std::move(other.threadLock_)),
      fd_(std::exchange(other.fd_, -1)),
      missing_(std::exchange(other.missing_, false)),
      error_(other.error_),
      recusa_(std::move(other.recusa_)) {}

FileGate& FileGate::operator=(FileGate&& other) noexcept {
  if (this != &other) {
    Release();
    threadLock_ = std::move(other.threadLock_);
    fd_ = std::exchange(other.fd_, -1);
    missing_ = std::exchange(other.missing_, false);
    error_ = other.error_;
    recusa_ = std::move(other.recusa_);
  }
  return *this;
}

FileGate::~FileGate() { Release(); }

void FileGate::Release() {
  if (fd_ >= 0) {
    // Closing drops the flock.
    ::close(fd_);
    fd_ = -1;
  }
  missing_ = false;
  if (threadLock_.owns_lock()) threadLock_.unlock();
}

FileGate FileGate::Take(const std::filesystem::path& file, int attempts, bool forReading) {
  FileGate gate;
  gate.error_ = EWOULDBLOCK;
  if (attempts <= 0) return gate;
  std::unique_lock lock(PathMutex(file), std::defer_lock);
  if (!lock.try_lock_for(kGatePause * attempts)) return gate;
  for (int attempt = 1; attempt <= attempts; ++attempt) {
    const int fd = TryLock(file, forReading ? Mode::kRead : Mode::kWrite, &gate.recusa_);
    if (fd >= 0 || (forReading && errno == ENOENT)) {
      gate.threadLock_ = std::move(lock);
      gate.fd_ = fd;
      gate.missing_ = fd < 0;
      gate.error_ = 0;
      return gate;
    }
    gate.error_ = errno;
    // No permission or no such folder does not pass by waiting.
    if (gate.error_ != EWOULDBLOCK && gate.error_ != EINTR) return gate;
    if (attempt < attempts) std::this_thread::sleep_for(kGatePause);
  }
  return gate;
}

FileGate FileGate::Acquire(const std::filesystem::path& file, int attempts) { return Take(file, attempts, false); }

FileGate FileGate::AcquireForReading(const std::filesystem::path& file, int attempts) {
  return Take(file, attempts, true);
}

bool AguardaArquivoDisponivel(const std::filesystem::path& arquivo, int tentativas) {
  return FileGate::Acquire(arquivo, tentativas).Held();
}

}  // namespace platform
