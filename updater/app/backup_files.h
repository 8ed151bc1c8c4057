// The files around dbupgrader's backup copy of an embedded database: what is
// checked before the database is put in backup mode (the room for the copy),
// the backup folder this user's own, the copy made through descriptors, and
// the name the copy takes once verified.
// Plain functions; nothing here touches the database.
#pragma once

#include <filesystem>
#include <string>

namespace updater::app {

// Why the disk of `folder` (made later when missing) has no room for a copy
// of `database`; empty when it has, or when the sizes cannot be read.
std::string SpaceRefusal(const std::filesystem::path& database, const std::filesystem::path& folder);

// The backup folder held open for this user alone: made 0700 (through the
// database folder's descriptor, no link followed) when missing; refused when
// what stands there is not a folder of this user's that only they may change.
// Move-only; closes on destruction.
class BackupFolder {
 public:
  BackupFolder(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}
  BackupFolder(BackupFolder&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_)) { other.fd_ = -1; }
  BackupFolder(const BackupFolder&) = delete;
  BackupFolder& operator=(const BackupFolder&) = delete;
  BackupFolder& operator=(BackupFolder&&) = delete;
  ~BackupFolder();
  int Fd() const { return fd_; }
  const std::filesystem::path& Path() const { return path_; }

 private:
  int fd_;
  std::filesystem::path path_;
};

// Opens (making it when missing) `folder`. Throws std::runtime_error in words
// for the shop naming the folder and what is wrong with it.
BackupFolder OpenBackupFolder(const std::filesystem::path& folder);

// Copies `database` into a new file of `folder` named `prefix` + six random
// characters, made there with mode 0600 and written through its descriptor,
// flushed to disk. Returns its path. Throws std::runtime_error; a part of a
// copy is removed.
std::filesystem::path CopyIntoFolder(const BackupFolder& folder, const std::filesystem::path& database,
                                     const std::string& prefix);

// Gives the file `from` the name `to`, never replacing a file: when `to` is
// taken, `to` with "_2", "_3", ... before its extension. Returns the name
// given. Throws filesystem_error.
std::filesystem::path NameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

// How many backups of a one-user database dbupgrader keeps, as the server's
// pruning script keeps of each database by default.
inline constexpr int kBackupsKept = 7;

// Removes from `folder` the older backups "varejon_<14-digit stamp>.gdb" (or
// with "_2", "_3" ... before ".gdb"), keeping the newest `keep` by the stamp
// in the name (never by the file's time, which a copy changes) and always
// `justMade`. Only regular files of this user with such a name are touched;
// what cannot be removed stays. Returns how many were removed.
int PruneOldBackups(const std::filesystem::path& folder, int keep, const std::filesystem::path& justMade);

}  // namespace updater::app
