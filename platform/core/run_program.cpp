/*
 * Starts the child with its standard output and error joined in one pipe, collects all it writes
 * and then fetches its exit status. A failure before the child runs returns early, with started
 * false and the reason in output.
 */
#include "platform/core/run_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace platform {

ProgramResult RunProgram(const std::vector<std::string>& argv) {
  ProgramResult result;
  if (argv.empty()) {
    result.output = "nenhum programa indicado";
    return result;
  }
  int saida[2];
  if (::pipe2(saida, O_CLOEXEC) != 0) {
    result.output = std::strerror(errno);
    return result;
  }
  // posix_spawnp takes pointers to non-const char, so they point into a copy, which must stay
  // unchanged until the call.
  std::vector<std::string> copia = argv;
  std::vector<char*> argumentos;
  for (std::string& argumento : copia) argumentos.push_back(argumento.data());
  argumentos.push_back(nullptr);
  posix_spawn_file_actions_t acoes;
  posix_spawn_file_actions_init(&acoes);
  // A child that reads its input meets the end at once instead of waiting on this process's
  // terminal.
  posix_spawn_file_actions_addopen(&acoes, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&acoes, saida[1], 1);
  posix_spawn_file_actions_adddup2(&acoes, saida[1], 2);
  // The database files and lock files this process holds stay its own.
  posix_spawn_file_actions_addclosefrom_np(&acoes, 3);
  pid_t pid = -1;
  const int erro = ::posix_spawnp(&pid, copia[0].c_str(), &acoes, nullptr, argumentos.data(), environ);
  posix_spawn_file_actions_destroy(&acoes);
  ::close(saida[1]);
  if (erro != 0) {
    ::close(saida[0]);
    result.output = copia[0] + ": " + std::strerror(erro);
    return result;
  }
  result.started = true;
  char buffer[4096];
  // Read to the end before waitpid: a child that fills the pipe would block, and never exit, if
  // nobody read. The end comes once every write end is closed, which is why this process closed
  // its own after the spawn.
  for (;;) {
    const ssize_t lidos = ::read(saida[0], buffer, sizeof buffer);
    if (lidos > 0) {
      result.output.append(buffer, static_cast<size_t>(lidos));
    } else if (lidos == 0 || errno != EINTR) {
      break;
    }
  }
  ::close(saida[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace platform
