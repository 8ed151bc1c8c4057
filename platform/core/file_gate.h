// The file gate: exclusive access to a shared local file (counters, queue
// rules, logs) for the threads of this process and for other processes.
// A held FileGate is owned by one thread; the functions are thread-safe.
#pragma once

#include <chrono>
#include <filesystem>
#include <mutex>
#include <utility>

#include "platform/core/link_free_open.h"

namespace platform {

// Every caller of the gate in the programs tries this many times, 5 ms apart.
inline constexpr int kGateAttempts = 100;
inline constexpr std::chrono::milliseconds kGatePause{5};

// A held, exclusive claim on one file: a process-wide mutex for the path plus
// an flock on the file, so a read-modify-write done while it is held cannot
// interleave with another holder in this or any other process. Move-only;
// releases on destruction.
class FileGate {
 public:
  FileGate() = default;
  FileGate(FileGate&& other) noexcept;
  FileGate& operator=(FileGate&& other) noexcept;
  FileGate(const FileGate&) = delete;
  FileGate& operator=(const FileGate&) = delete;
  ~FileGate();

  // Creates the file's folder and the file when missing, then tries up to
  // `attempts` times, `kGatePause` apart, to hold the file exclusively.
  // Returns a gate that is not Held() when every try failed. Never throws
  // for file-system reasons.
  // A file it makes in a shared (set-group-ID) folder is open to the group.
  // The file is never reached through a link: its own name is never followed,
  // nor a folder's in a folder others may change (see AbrirPastaSemLinks);
  // a link, a FIFO or anything but a regular file under its name is refused
  // at once, with the words in Recusa().
  static FileGate Acquire(const std::filesystem::path& file, int attempts = kGateAttempts);
  // The gate of a reader: opens the file for reading only and never creates
  // it (nor its folder), so a reader needs no write access. A missing file
  // gives a held gate without a descriptor (Missing()): there is nothing to
  // read, which is no failure.
  static FileGate AcquireForReading(const std::filesystem::path& file, int attempts = kGateAttempts);

  bool Held() const { return fd_ >= 0 || missing_; }
  bool Missing() const { return missing_; }
  // Why the gate was not granted: the errno of the last try (EWOULDBLOCK
  // while another holder kept it); 0 when held.
  int Error() const { return error_; }
  // When something else stood under the file's (or a folder's) name: what,
  // in words naming it; not Recusado() otherwise.
  const RecusaDeArquivo& Recusa() const { return recusa_; }
  // The held file, open for reading and writing (reading only through
  // AcquireForReading; -1 when not held or missing): what the path named when
  // the gate was granted.
  int Descriptor() const { return fd_; }
  explicit operator bool() const { return Held(); }

  // Gives the file up; no effect when not held.
  void Release();

 private:
  static FileGate Take(const std::filesystem::path& file, int attempts, bool forReading);

  std::unique_lock<std::timed_mutex> threadLock_;
  int fd_ = -1;
  bool missing_ = false;
  int error_ = 0;
  RecusaDeArquivo recusa_;
};

// Runs `fn` while holding the gate of `file`. Returns false without running
// it when the gate was never granted.
template <typename Fn>
bool WithFileLocked(const std::filesystem::path& file, int attempts, Fn&& fn) {
  FileGate gate = FileGate::Acquire(file, attempts);
  if (!gate) return false;
  std::forward<Fn>(fn)();
  return true;
}

// As WithFileLocked for a reader (FileGate::AcquireForReading): `fn` gets the
// held gate. False without running it when the gate was never granted.
template <typename Fn>
bool WithFileReadLocked(const std::filesystem::path& file, int attempts, Fn&& fn) {
  FileGate gate = FileGate::AcquireForReading(file, attempts);
  if (!gate) return false;
  std::forward<Fn>(fn)(gate);
  return true;
}

// The gate as the programs call it: true when the file could be had
// exclusively within `tentativas` tries (it is released again at once),
// false otherwise. Creates the folder and the file when missing.
bool AguardaArquivoDisponivel(const std::filesystem::path& arquivo, int tentativas);

}  // namespace platform
