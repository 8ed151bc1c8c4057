// The rule for a name that becomes a file name inside a folder the program
// chose (container entries, note files named by a database row): a plain
// name stays inside that folder. Pure function; any thread.
#pragma once

#include <string_view>

namespace platform {

// True when `name` is one plain file name: not empty, not "." or "..", and
// without "/", "\" or a NUL byte. Dots inside a name ("nota..v2.xml") are
// plain; only a whole "." or ".." names a folder.
bool IsPlainFileName(std::string_view name);

}  // namespace platform
