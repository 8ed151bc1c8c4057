// The files around dbupgrader's backup copy: what is checked before the
// database is put in backup mode (the difference file's group, the room for
// the copy), the backup folder, and the name the copy takes once verified.
// Plain functions; nothing here touches the database.
#pragma once

#include <filesystem>
#include <string>

namespace updater::app {

// Why the difference file the backup mode makes beside `database` (through
// this process's embedded engine) would not take the database file's group,
// which the other users' programs reach it through; empty when it would, or
// when the files cannot be examined (the copy then says why).
std::string DifferenceFileRefusal(const std::filesystem::path& database);

// Why the disk of `folder` (made later when missing) has no room for a copy
// of `database`; empty when it has, or when the sizes cannot be read.
std::string SpaceRefusal(const std::filesystem::path& database, const std::filesystem::path& folder);

// Makes `folder` when missing, with any missing parents, and gives it the
// database file's group, read-write for the group and set-group-ID, so that
// another user of the group updates later and finds the copies in the group.
// A folder that exists is left as it is. Throws filesystem_error.
void MakeBackupFolder(const std::filesystem::path& folder, const std::filesystem::path& database);

// Gives the file `from` the name `to`, never replacing a file: when `to` is
// taken, `to` with "_2", "_3", ... before its extension. Returns the name
// given. Throws filesystem_error.
std::filesystem::path NameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace updater::app
