#include "platform/testing/run_tool.h"

#include <sys/wait.h>

#include <cstdio>
#include <memory>

namespace platform::testing {

namespace {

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

ToolResult RunTool(const std::vector<std::string>& argv) {
  std::string cmd;
  for (const auto& arg : argv) cmd += ShellQuote(arg) + ' ';
  cmd += "2>/dev/null";
  ToolResult result;
  FILE* pipe = ::popen(cmd.c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) result.output.append(buffer, n);
  const int status = ::pclose(pipe);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace platform::testing
