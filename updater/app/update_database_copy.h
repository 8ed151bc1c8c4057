// The update database as one run of dbupgrader attaches it. The file ships
// as its installer left it, which the shop's other users may read but not
// write, and the embedded engine attaches only a file it may write: each run
// attaches a copy of its own, private to the user, in the process's temporary
// folder (removed when the process ends). Free functions; nothing here throws.
#pragma once

#include <filesystem>
#include <string>

namespace updater::app {

// Copies `source` into a new file of the process's temporary folder that only
// this user may read and write. Returns the copy; empty with `error` set, in
// words for the shop naming the file, when it could not (no copy is left).
std::filesystem::path CopyUpdateDatabase(const std::filesystem::path& source, std::string& error);

}  // namespace updater::app
