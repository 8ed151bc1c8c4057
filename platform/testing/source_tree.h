// Where tests, benchmarks and fuzz replays find the source tree's own files
// (the published schemas, corpora, scripts, test data). The paths are
// compiled into one object only, so every other object's command line is the
// same in any clone and the compiler cache serves them from one clone to the next.
#pragma once

#include <string>

namespace platform::testing {

// The source tree's root, without a trailing slash.
std::string SourceDir();

// The published NF-e schemas' folder, with a trailing slash.
std::string SchemasDir();

}  // namespace platform::testing
