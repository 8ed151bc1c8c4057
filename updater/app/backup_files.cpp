#include "updater/app/backup_files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <system_error>

#include "platform/db/difference_file.h"
#include "platform/db/engine_root.h"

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
    std::snprintf(text, sizeof text, "%.1f MB", megabytes < 0.1 && bytes > 0 ? 0.1 : megabytes);
  }
  std::string out = text;
  if (const size_t point = out.find('.'); point != std::string::npos) out[point] = ',';
  return out;
}

}  // namespace

std::string DifferenceFileRefusal(const fs::path& database) {
  platform::db::DifferenceFileGroups groups;
  try {
    groups = platform::db::GroupsForDifferenceFile(database);
  } catch (const fs::filesystem_error&) {
    return {};
  }
  if (groups.differenceFile == groups.database) return {};
  const fs::path& resolved = groups.resolvedDatabase;
  const std::string folder = platform::db::PalavraDoShell(resolved.parent_path().string());
  const std::string file = platform::db::PalavraDoShell(resolved.string());
  std::string fix;
  if (groups.folderShared) {
    // The folder is set up for the group: the database file is what left it.
    const std::string group = platform::db::PalavraDoShell(platform::db::GroupName(groups.folder));
    fix = "Como administrador, dê ao arquivo do banco o grupo da sua pasta, com leitura e gravação para o grupo, e "
          "rode a atualização de novo: chgrp " +
          group + " " + file + " && chmod g+rw " + file;
  } else {
    const std::string group = platform::db::PalavraDoShell(platform::db::GroupName(groups.database));
    fix = "Como administrador, ponha a pasta do banco no grupo do banco, em set-group-ID, e rode a atualização de "
          "novo: chgrp " +
          group + " " + folder + " && chmod 2770 " + folder;
  }
  return "A cópia de segurança não foi feita e nada foi alterado: durante a cópia o Firebird grava as alterações "
         "no arquivo " +
         platform::db::DifferenceFile(resolved).string() + ", que este usuário criaria com o grupo " +
         platform::db::GroupName(groups.differenceFile) + ", e não com o grupo " +
         platform::db::GroupName(groups.database) +
         " do banco de dados. Os programas dos outros usuários desse grupo não poderiam abri-lo e parariam de "
         "gravar no banco (ou cairiam) até o fim da cópia. " +
         fix;
}

std::string SpaceRefusal(const fs::path& database, const fs::path& folder) {
  std::error_code ec;
  const std::uintmax_t needed = fs::file_size(database, ec);
  if (ec) return {};
  // The folder may not exist yet: its disk is the one of its nearest ancestor.
  fs::path probe = fs::absolute(folder, ec);
  if (ec) return {};
  while (!fs::exists(probe, ec) && probe.has_parent_path() && probe != probe.parent_path()) probe = probe.parent_path();
  const fs::space_info space = fs::space(probe, ec);
  if (ec || space.available >= needed) return {};
  return "O disco da pasta " + folder.string() + " está cheio: a cópia de segurança do banco de dados precisa de " +
         Size(needed) + " livres e há " + Size(space.available) +
         ". A cópia não foi feita e nada foi alterado. Libere espaço nesse disco (apague cópias antigas dessa pasta, "
         "por exemplo) e rode a atualização de novo.";
}

void MakeBackupFolder(const fs::path& folder, const fs::path& database) {
  if (fs::is_directory(folder)) return;
  fs::create_directories(folder);
  struct stat st {};
  if (::stat(database.c_str(), &st) == 0) {
    // A process outside the database's group cannot give it: the folder then
    // keeps this process's group (the difference-file check refuses such a
    // process on a local database anyway).
    [[maybe_unused]] const int ignored = ::chown(folder.c_str(), static_cast<uid_t>(-1), st.st_gid);
  }
  // After the group: a change of group may clear the set-group-ID bit.
  if (::chmod(folder.c_str(), 02770) != 0)
    throw fs::filesystem_error("chmod", folder, std::error_code(errno, std::generic_category()));
}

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

}  // namespace updater::app
