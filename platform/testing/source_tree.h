// Where tests, benchmarks and fuzz replays find the source tree's own files
// (the published schemas, corpora, scripts, test data) and the build tree's
// (the packages the build makes). The paths are
// compiled into one object only, so every other object's command line is the
// same in any clone and the compiler cache serves them from one clone to the next.
#pragma once

#include <string>

namespace platform::testing {

// The source tree's root, without a trailing slash.
std::string SourceDir();

// The published NF-e schemas' folder, with a trailing slash.
std::string SchemasDir();

// The build tree's root (the one this program was built in), without a trailing slash.
std::string BuildDir();

// The folder the build puts the packages in (<build>/bpl), without a trailing slash.
std::string BplDir();

}  // namespace platform::testing
