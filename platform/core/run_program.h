// Runs another program of the machine (an engine tool, say) and waits for
// it: the arguments go to it as they are, with no shell in between, so file
// names with blanks or quotes are safe. The child gets this process's
// environment and none of its open files besides its standard streams.
// Blocks the calling thread until the program ends; any thread.
#pragma once

#include <string>
#include <vector>

namespace platform {

struct ProgramResult {
  bool started = false;  // false: the program could not be started (`output` says why)
  int exitCode = -1;     // the program's exit code; -1 when a signal ended it
  std::string output;    // what it wrote on standard output and standard error
};

// Runs argv[0] (looked up in PATH when it names no folder) with argv[1...].
ProgramResult RunProgram(const std::vector<std::string>& argv);

}  // namespace platform
