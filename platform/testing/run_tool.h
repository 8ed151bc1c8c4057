// Runs a command-line tool the tests check our output with (pdftotext,
// pdftoppm, zbarimg) and returns what it printed on standard output; names
// the python3 that test scripts run on. Test support; arguments are quoted
// here, so paths with blanks are safe.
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

// The python3 test scripts run on: Debian's own (/usr/bin/python3, where the
// packages the tests use are installed) when present, else the one PATH
// finds. PATH may lead to a version manager's shim, which starts a chain of
// processes on every call: seconds each on a loaded machine.
std::string Python3();

// The text of a PDF file as pdftotext reads it (reading order, no layout).
std::string PdfText(const std::string& pdf);

// Every bar code a scanner finds on the pages of a PDF rendered at `dpi`
// (pdftoppm, then zbarimg): "TYPE:value" per symbol, page by page, in the
// order zbarimg reports them. The page images go into `folder`.
std::vector<std::string> ScanPdfBarcodes(const std::string& pdf, int dpi, const std::string& folder);

}  // namespace platform::testing
