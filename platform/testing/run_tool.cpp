/*
 * Turns an argument list into one quoted shell command, runs it through popen and collects its
 * standard output and exit code. The PDF helpers build on that call and keep the output alone, so
 * a tool that fails shows up as missing text or codes. The bar code scan goes through image files:
 * one run renders the pages, then each page image gets a run of its own.
 */
#include "platform/testing/run_tool.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>

namespace platform::testing {

namespace {

// Inside single quotes the shell expands nothing, so just the quote itself needs care: close, add
// an escaped quote, reopen. The argument it's becomes 'it'\''s'.
std::string ShellQuote(const std::string& arg) {
  std::string quoted = "'";
  for (char c : arg) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

}  // namespace

std::string Python3() {
  return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

ToolResult RunTool(const std::vector<std::string>& argv) {
  std::string cmd;
  for (const auto& arg : argv) cmd += ShellQuote(arg) + ' ';
  cmd += "2>/dev/null";
  ToolResult result;
  FILE* pipe = ::popen(cmd.c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) result.output.append(buffer, n);
  // The output is read to its end first, so the child never blocks on a full pipe while pclose
  // waits for it.
  const int status = ::pclose(pipe);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string PdfText(const std::string& pdf) { return RunTool({"pdftotext", "-enc", "UTF-8", pdf, "-"}).output; }

std::vector<std::string> ScanPdfBarcodes(const std::string& pdf, int dpi, const std::string& folder) {
  const std::string prefix = (std::filesystem::path(folder) / "pagina").string();
  RunTool({"pdftoppm", "-r", std::to_string(dpi), "-png", pdf, prefix});
  std::vector<std::filesystem::path> pages;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("pagina", 0) == 0 && entry.path().extension() == ".png") pages.push_back(entry.path());
  }
  // Directory order is unspecified; pdftoppm pads page numbers to equal width, so sorting by name
  // gives page order.
  std::sort(pages.begin(), pages.end());
  std::vector<std::string> found;
  for (const auto& page : pages) {
    std::istringstream lines(RunTool({"zbarimg", "-q", page.string()}).output);
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty()) found.push_back(line);
    }
  }
  return found;
}

}  // namespace platform::testing
