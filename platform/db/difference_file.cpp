/*
 * Names the engine's difference file and works out which group it will get, so that a caller can
 * compare that with the database file's own group.
 */
#include "platform/db/difference_file.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <vector>

namespace platform::db {

namespace {

struct stat Examine(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0)
    throw std::filesystem::filesystem_error("stat", path, std::error_code(errno, std::generic_category()));
  return st;
}

}  // namespace

std::filesystem::path DifferenceFile(const std::filesystem::path& database) {
  // Appends to the whole name and keeps the extension: "a.fdb" gives "a.fdb.delta".
  return std::filesystem::path(database.string() + ".delta");
}

DifferenceFileGroups GroupsForDifferenceFile(const std::filesystem::path& database) {
  DifferenceFileGroups groups;
  // Resolving comes first, because the parent of a link may be another folder with another group.
  // canonical throws when the file does not exist.
  groups.resolvedDatabase = std::filesystem::canonical(std::filesystem::absolute(database));
  groups.database = Examine(groups.resolvedDatabase).st_gid;
  const struct stat folder = Examine(groups.resolvedDatabase.parent_path());
  groups.folder = folder.st_gid;
  groups.folderShared = (folder.st_mode & S_ISGID) != 0;
  groups.differenceFile = groups.folderShared ? folder.st_gid : ::getegid();
  return groups;
}

std::string GroupName(unsigned gid) {
  std::vector<char> buffer(16384);
  struct group entry {};
  struct group* found = nullptr;
  // A failed lookup and an unknown gid both fall through to the number. The name points into
  // buffer, so it is copied into the returned string.
  if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr && found->gr_name)
    return found->gr_name;
  return std::to_string(gid);
}

}  // namespace platform::db
