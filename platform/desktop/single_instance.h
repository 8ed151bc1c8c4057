// Single instance: one running copy of a program per user session, found by
// the pair (window class, caption) the program names itself with. The Linux
// implementation holds an flock on a per-user lock file named after the pair;
// the lock goes with the process, so a crashed instance never blocks the next.
// One object per claim; not shared between threads.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

class SingleInstance {
 public:
  virtual ~SingleInstance() = default;
  // Claims the instance. False when another instance holds it (the caller
  // then ends at once). Claiming again after success returns true.
  virtual bool Adquirir() = 0;
};

class LockFileInstance : public SingleInstance {
 public:
  // `pasta`: where the lock file lives; empty for the user's runtime folder
  // ($XDG_RUNTIME_DIR, or a private "varejon-<uid>" folder under /tmp). In a
  // shared (set-group-ID) folder the lock holds for every user of the group.
  LockFileInstance(std::string_view classe, std::string_view titulo, std::filesystem::path pasta = {});
  ~LockFileInstance() override;
  LockFileInstance(const LockFileInstance&) = delete;
  LockFileInstance& operator=(const LockFileInstance&) = delete;

  bool Adquirir() override;
  const std::filesystem::path& Arquivo() const { return arquivo_; }

 private:
  std::filesystem::path arquivo_;
  int fd_ = -1;
};

// The file name the lock of (classe, titulo) uses: both joined by "-", every
// character outside letters, digits, " ", "-" and "_" turned into "_".
std::string NomeArquivoInstancia(std::string_view classe, std::string_view titulo);

// The per-user folder for runtime files: $XDG_RUNTIME_DIR when set, otherwise
// /tmp/varejon-<uid>, created with mode 0700 and refused (empty path) when it
// exists but is not a folder owned by this user.
std::filesystem::path PastaRuntimeUsuario();

// A claim decided by the test: Adquirir answers `livre`.
class FixedInstance : public SingleInstance {
 public:
  explicit FixedInstance(bool livre) : livre_(livre) {}
  bool Adquirir() override { return livre_; }

 private:
  bool livre_;
};

}  // namespace platform
