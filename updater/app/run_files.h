// The files dbupgrader writes while it runs, apart from the databases: its
// log and the scripts a failure leaves (in the run-time folder, through the
// file gate, so that in a shared folder they are open to the group and never
// interleave with another writer), and varejon.ini (in the program folder,
// rewritten whole and never opened to more users than it was). Free functions;
// none throws: each returns why it could not, in words for the log.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/core/ini_file.h"

namespace updater::app {

// Appends `bytes` to `file`, made when missing. A file another user left
// closed to the group (an earlier version made its log so) is replaced by a
// file of our own holding its bytes and then `bytes`: the shared folder lets
// every member replace a file, and what it held is kept. Empty on success;
// otherwise why the bytes were not written (the file named).
std::string AppendToRunFile(const std::filesystem::path& file, std::string_view bytes);

// Makes `file` hold exactly `bytes`, replacing a file closed to the group as
// AppendToRunFile does. Empty on success; otherwise why not (the file named).
std::string WriteRunFile(const std::filesystem::path& file, std::string_view bytes);

// Rewrites `path` with `ini` whole (a reader sees the old or the new file),
// keeping the old file's permissions exactly: the program folder's settings
// are never opened to the group by a rewrite. Empty on success; otherwise why
// not (the file named), the old file left as it was.
std::string SaveSettingsKeepingMode(const platform::IniFile& ini, const std::filesystem::path& path);

}  // namespace updater::app
