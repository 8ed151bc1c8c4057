/*
 * Makes a private on-disk copy of a database file and looks after the copies already there.
 * Control runs in a fixed order: the room is checked, the folder is opened and vetted, the copy is
 * written under a random temporary name, then it is renamed to its backup name, and old ones are
 * pruned. The open folder descriptor ties the middle steps together, so the copy lands in the very
 * folder that was vetted. Temporary names end in six letters or digits, so pruning, which wants
 * ".gdb" at the end, never counts them.
 */
#include "updater/app/backup_files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <random>
#include <regex>
#include <stdexcept>
#include <cstdint>
#include <cstdio>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/core/link_free_open.h"

namespace updater::app {

namespace fs = std::filesystem;

namespace {

// A size as the shop reads it: "87,6 MB", "1,2 GB".
std::string Size(std::uintmax_t bytes) {
  const double megabytes = static_cast<double>(bytes) / (1024.0 * 1024.0);
  char text[64];
  if (megabytes >= 1024.0) {
    std::snprintf(text, sizeof text, "%.1f GB", megabytes / 1024.0);
  } else {
    // Anything above zero shows at least 0.1, so a 20 KB file reads "0,1 MB" rather than "0,0 MB".
    std::snprintf(text, sizeof text, "%.1f MB", megabytes < 0.1 && bytes > 0 ? 0.1 : megabytes);
  }
  std::string out = text;
  if (const size_t point = out.find('.'); point != std::string::npos) out[point] = ',';
  return out;
}

}  // namespace

std::string SpaceRefusal(const fs::path& database, const fs::path& folder) {
  std::error_code ec;
  const std::uintmax_t needed = fs::file_size(database, ec);
  if (ec) return {};
  // The folder may not exist yet: its disk is the one of its nearest ancestor.
  fs::path probe = fs::absolute(folder, ec);
  if (ec) return {};
  while (!fs::exists(probe, ec) && probe.has_parent_path() && probe != probe.parent_path()) probe = probe.parent_path();
  const fs::space_info space = fs::space(probe, ec);
  // Equal sizes pass. The answer holds only for this moment: other programs may fill the disk
  // afterwards, so the copy still handles a failed write.
  if (ec || space.available >= needed) return {};
  return "O disco da pasta " + folder.string() + " está cheio: a cópia de segurança do banco de dados precisa de " +
         Size(needed) + " livres e há " + Size(space.available) +
         ". A cópia não foi feita e nada foi alterado. Libere espaço nesse disco (apague cópias antigas dessa pasta, "
         "por exemplo) e rode a atualização de novo.";
}

// A moved-from object holds -1, so the descriptor is closed once, by its last owner.
BackupFolder::~BackupFolder() {
  if (fd_ >= 0) ::close(fd_);
}

BackupFolder OpenBackupFolder(const fs::path& folder) {
  const auto refuse = [&folder](const std::string& why) {
    return std::runtime_error("a pasta de cópias \"" + folder.string() + "\" " + why +
                              ". Nada foi alterado. O administrador deve remover ou corrigir essa pasta (ela deve ser "
                              "uma pasta só deste usuário) e rodar a atualização de novo.");
  };
  platform::RecusaDeArquivo recusa;
  // The folder is then made and opened relative to this descriptor, so swapping a parent directory
  // between the two steps cannot redirect them.
  const int parent = platform::AbrirPastaSemLinks(folder.parent_path(), false, &recusa);
  if (parent < 0) {
    throw std::runtime_error(recusa.Recusado() ? recusa.texto
                                               : "não foi possível abrir a pasta \"" + folder.parent_path().string() +
                                                     "\": " + std::strerror(errno));
  }
  const std::string name = folder.filename().string();
  // An existing entry is accepted here whatever it is; the open and the checks below decide
  // whether it will do.
  if (::mkdirat(parent, name.c_str(), 0700) != 0 && errno != EEXIST) {
    // Saved first because close may overwrite errno.
    const int error = errno;
    ::close(parent);
    throw refuse(std::string("não pôde ser criada: ") + std::strerror(error));
  }
  const int fd = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  const int error = errno;
  ::close(parent);
  if (fd < 0) {
    throw refuse(error == ELOOP || error == ENOTDIR ? std::string("não é uma pasta (há um link ou um arquivo no lugar)")
                                                    : std::string(std::strerror(error)));
  }
  // Owns the descriptor from here on, so each refusal below closes it while unwinding.
  BackupFolder held(fd, folder);
  struct stat st {};
  if (::fstat(fd, &st) != 0) throw refuse(std::strerror(errno));
  if (st.st_uid != ::geteuid()) throw refuse("é de outro usuário (uid " + std::to_string(st.st_uid) + ")");
  // 022 is the write bit of group and others: 0755 passes, 0777 and 0770 are refused.
  if ((st.st_mode & 022) != 0) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    throw refuse(std::string("pode ser alterada por outros usuários (modo ") + mode + ")");
  }
  return held;
}

fs::path CopyIntoFolder(const BackupFolder& folder, const fs::path& database, const std::string& prefix) {
  const int source = ::open(database.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (source < 0) throw std::runtime_error("\"" + database.string() + "\": " + std::strerror(errno));
  struct SourceCloser {
    int fd;
    ~SourceCloser() { ::close(fd); }
  } sourceCloser{source};
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device random;
  std::string name;
  int target = -1;
  for (int attempt = 0; attempt < 100 && target < 0; ++attempt) {
    name = prefix;
    // The array's size counts its closing NUL, hence the minus one: 62 characters to pick from.
    for (int i = 0; i < 6; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
    // O_EXCL makes a taken name fail with EEXIST, which draws another name; any other error ends
    // the attempts.
    target = ::openat(folder.Fd(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (target < 0 && errno != EEXIST) break;
  }
  if (target < 0) throw std::runtime_error("\"" + (folder.Path() / name).string() + "\": " + std::strerror(errno));
  // Keeps the first failure; once set, the remaining steps are skipped down to the close and the
  // removal.
  std::string error;
  // The mode is fixed here whatever the umask left.
  if (::fchmod(target, 0600) != 0) error = std::strerror(errno);
  char buffer[1 << 16];
  while (error.empty()) {
    const ssize_t n = ::read(source, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      error = std::strerror(errno);
      break;
    }
    // A write may take less than asked: of 65536 bytes read, if 40000 go out, the next turn writes
    // 25536 from offset 40000. An interrupted write repeats with the same range.
    for (ssize_t done = 0; done < n && error.empty();) {
      const ssize_t w = ::write(target, buffer + done, static_cast<size_t>(n - done));
      if (w < 0) {
        if (errno != EINTR) error = std::strerror(errno);
        continue;
      }
      done += w;
    }
  }
  // Some write errors surface only at the flush or the close, so both must succeed before the path
  // is returned.
  if (error.empty() && ::fsync(target) != 0) error = std::strerror(errno);
  if (::close(target) != 0 && error.empty()) error = std::strerror(errno);
  if (!error.empty()) {
    (void)::unlinkat(folder.Fd(), name.c_str(), 0);
    throw std::runtime_error("\"" + (folder.Path() / name).string() + "\": " + error);
  }
  return folder.Path() / name;
}

// Tries `to`, then _2 up to _9999. The kernel checks and renames in one step, so two runs
// finishing together cannot both take one name.
fs::path NameWithoutReplacing(const fs::path& from, const fs::path& to) {
  for (int n = 1; n < 10000; ++n) {
    const fs::path name =
        n == 1 ? to : to.parent_path() / (to.stem().string() + "_" + std::to_string(n) + to.extension().string());
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0) return name;
    int error = errno;
    if (error == EEXIST) continue;
    if (error == EINVAL || error == ENOSYS || error == ENOTSUP) {
      // A file system without that rename: a second link never replaces either.
      if (::link(from.c_str(), name.c_str()) == 0) {
        ::unlink(from.c_str());
        return name;
      }
      error = errno;
      if (error == EEXIST) continue;
    }
    throw fs::filesystem_error("rename", from, name, std::error_code(error, std::generic_category()));
  }
  throw fs::filesystem_error("rename", from, to, std::make_error_code(std::errc::file_exists));
}

namespace {

// The stamp and copy number of a backup's name "varejon_<stamp>[_<n>].gdb";
// nullopt for any other name.
std::optional<std::pair<std::string, int>> BackupNameOrder(const std::string& name) {
  static const std::regex kName("^varejon_([0-9]{14})(?:_([0-9]{1,4}))?\\.gdb$");
  std::smatch match;
  if (!std::regex_match(name, match, kName)) return std::nullopt;
  // An unnumbered name counts as copy 1, so "_2" of the same stamp sorts as newer. Compared as
  // numbers, 10 comes after 9; four digits at most keep stoi in range.
  return std::make_pair(match[1].str(), match[2].matched ? std::stoi(match[2].str()) : 1);
}

}  // namespace

int PruneOldBackups(const fs::path& folder, int keep, const fs::path& justMade) {
  std::vector<std::pair<std::pair<std::string, int>, fs::path>> backups;
  std::error_code ec;
  // A folder that cannot be opened gives an empty loop and a result of 0.
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const auto order = BackupNameOrder(entry.path().filename().string());
    if (!order) continue;
    struct stat info {};
    // lstat looks at the entry itself, so a link named like a backup is passed over.
    if (::lstat(entry.path().c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) continue;
    backups.emplace_back(*order, entry.path());
  }
  // Newest first. Stamps all have 14 digits, so comparing them as text orders them by time.
  std::sort(backups.begin(), backups.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  int removed = 0;
  // A `keep` of zero or less counts as 1, which also keeps a negative from becoming a huge index.
  // With 9 backups and `keep` 7, indexes 7 and 8 go.
  for (size_t i = static_cast<size_t>(std::max(keep, 1)); i < backups.size(); ++i) {
    // Matters when the clock went back and the new copy sorts among the old; `keep` + 1 files may
    // then remain.
    if (backups[i].second.filename() == justMade.filename()) continue;
    if (fs::remove(backups[i].second, ec)) ++removed;
  }
  return removed;
}

}  // namespace updater::app
