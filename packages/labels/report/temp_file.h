// Temporary files for report templates: a new, empty file in the temporary
// folder whose name starts with a prefix, created exclusively so no other
// process can slip a file of its own under that name. Any thread.
#pragma once

#include <string>
#include <string_view>

namespace packages::labels {

// Full path of a new empty file "<folder>/<prefix>XXXXXX" (mode 0600) in the
// system temporary folder. Throws std::runtime_error when none can be made.
std::string GetTempFile(std::string_view prefix);

}  // namespace packages::labels
