// The file the engine writes every change into while the database is in
// backup mode (backup_mode.h): "<database>.delta" beside the database, made
// by the process that begins the mode, readable and writable by its owner and
// group only. The programs of the other users sharing the database reach it
// through its group alone, so it must take the database file's group.
#pragma once

#include <filesystem>
#include <string>

namespace platform::db {

// The difference file of `database`: the engine's default name (this system
// never stores another in the database's header).
std::filesystem::path DifferenceFile(const std::filesystem::path& database);

// The group of the database file, and the group the difference file takes
// when this process's embedded engine makes it: the folder's group when the
// folder is set-group-ID, else this process's effective group. The engine
// makes the difference file beside the database file itself, so a database
// named through a link is examined where the link leads.
struct DifferenceFileGroups {
  unsigned database = 0;
  unsigned differenceFile = 0;
  std::filesystem::path resolvedDatabase;  // the database file, links resolved
  unsigned folder = 0;                     // the group of its folder
  bool folderShared = false;               // its folder is set-group-ID
};
// Throws std::filesystem::filesystem_error when the file or its folder
// cannot be examined.
DifferenceFileGroups GroupsForDifferenceFile(const std::filesystem::path& database);

// The group's name, or its number when the system knows no name for it.
std::string GroupName(unsigned gid);

}  // namespace platform::db
