// Test support: what a dbupgrader log says about its run. Plain functions
// over the log's text.
#pragma once

#include <string>

namespace updater::testing {

// The statements the run's structure script executed, one line each (their
// first lines); "(no structure section)" and the log when the run did not
// reach the end of the structure script.
std::string StructureStatements(const std::string& log);

}  // namespace updater::testing
