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
  static std::mutex registryMutex;
  static std::map<std::string, std::unique_ptr<std::timed_mutex>> registry;
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(file, ec);
  if (ec) absolute = file;
  const std::string key = absolute.lexically_normal().string();
  std::lock_guard lock(registryMutex);
  auto& slot = registry[key];
  if (!slot) slot = std::make_unique<std::timed_mutex>();
  return *slot;
}

// One try at holding the file. Returns the open, locked descriptor or -1.
int TryLock(const std::filesystem::path& file) {
  for (int renamed = 0; renamed < 8; ++renamed) {
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return -1;
    int rc;
    do {
      rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
      ::close(fd);
      return -1;
    }
    // Writers replace the file by renaming a new one over it. A lock taken on
    // the file that was just replaced guards nothing, so check that the path
    // still names what we locked, and start over on the new file when not.
    struct stat held {}, named {};
    if (::fstat(fd, &held) == 0 && ::stat(file.c_str(), &named) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
      return fd;
    }
    ::close(fd);
  }
  return -1;
}

}  // namespace

FileGate::FileGate(FileGate&& other) noexcept
    : threadLock_(std::move(other.threadLock_)), fd_(std::exchange(other.fd_, -1)) {}

FileGate& FileGate::operator=(FileGate&& other) noexcept {
  if (this != &other) {
    Release();
    threadLock_ = std::move(other.threadLock_);
    fd_ = std::exchange(other.fd_, -1);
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
  if (threadLock_.owns_lock()) threadLock_.unlock();
}

FileGate FileGate::Acquire(const std::filesystem::path& file, int attempts) {
  FileGate gate;
  if (attempts <= 0) return gate;
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);

  std::unique_lock lock(PathMutex(file), std::defer_lock);
  if (!lock.try_lock_for(kGatePause * attempts)) return gate;
  for (int attempt = 1; attempt <= attempts; ++attempt) {
    const int fd = TryLock(file);
    if (fd >= 0) {
      gate.threadLock_ = std::move(lock);
      gate.fd_ = fd;
      return gate;
    }
    if (attempt < attempts) std::this_thread::sleep_for(kGatePause);
  }
  return gate;
}

bool AguardaArquivoDisponivel(const std::filesystem::path& arquivo, int tentativas) {
  return FileGate::Acquire(arquivo, tentativas).Held();
}

}  // namespace platform
