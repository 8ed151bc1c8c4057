// Runs a command-line tool the tests check our output with (pdftotext,
// pdftoppm, zbarimg) and returns what it printed on standard output. Test
// support; arguments are quoted here, so paths with blanks are safe.
#pragma once

#include <string>
#include <vector>

namespace platform::testing {

struct ToolResult {
  int exitCode = -1;
  std::string output;
};

// Runs `argv[0]` with the remaining arguments (no shell expansion of any of
// them); standard error is discarded.
ToolResult RunTool(const std::vector<std::string>& argv);

}  // namespace platform::testing
