/*
 * Drives isql-fb in two ways: a single run over a script file with the output collected through
 * popen, or a child process kept alive on two pipes. The session constructor sends one query and
 * reads until an answer, an error or the end of output settles open_. The destructor then closes
 * the input, waits for the child and closes the output, in that order.
 */
#include "platform/db/testing/isql.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/core/whole_file.h"

extern char** environ;

namespace platform::db::testing {

std::string RunIsql(const std::filesystem::path& database, const std::string& input) {
  // The name is fixed, so a second call for a database in the same folder replaces the earlier
  // script.
  const std::filesystem::path script = database.parent_path() / "consulta_isql.sql";
  platform::ReplaceFileAtomically(script, input);
  const std::string cmd = "isql-fb -q -u SYSDBA -i '" + script.string() + "' '" + database.string() + "' 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(cmd.c_str(), "r"), ::pclose);
  if (!pipe) return {};
  std::string out;
  char buffer[512];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get())) out.append(buffer, n);
  return out;
}

namespace {

constexpr char kMarca[] = "SESSAOISQLABERTA";

}  // namespace

IsqlSession::IsqlSession(const std::filesystem::path& database, Engine engine) {
  int entrada[2];
  int saida[2];
  if (::pipe(entrada) != 0) return;
  if (::pipe(saida) != 0) {
    ::close(entrada[0]);
    ::close(entrada[1]);
    return;
  }
  std::vector<char*> ambiente;
  for (char** e = environ; *e != nullptr; ++e) {
    // The nine characters compared include the equals sign, so other variables that merely begin
    // with FIREBIRD stay.
    if (engine == Engine::kLibraryDefault && std::strncmp(*e, "FIREBIRD=", 9) == 0) continue;
    ambiente.push_back(*e);
  }
  ambiente.push_back(nullptr);
  std::string programa = "isql-fb";
  std::string q = "-q";
  std::string u = "-user";
  std::string sysdba = "SYSDBA";
  std::string banco = database.string();
  char* argv[] = {programa.data(), q.data(), u.data(), sysdba.data(), banco.data(), nullptr};
  posix_spawn_file_actions_t acoes;
  posix_spawn_file_actions_init(&acoes);
  posix_spawn_file_actions_adddup2(&acoes, entrada[0], 0);
  posix_spawn_file_actions_adddup2(&acoes, saida[1], 1);
  posix_spawn_file_actions_adddup2(&acoes, saida[1], 2);
  // If the child kept its copy of the input's write end, it would never see end of input when the
  // parent closes input_.
  posix_spawn_file_actions_addclose(&acoes, entrada[1]);
  posix_spawn_file_actions_addclose(&acoes, saida[0]);
  const bool iniciado = posix_spawnp(&pid_, "isql-fb", &acoes, nullptr, argv, ambiente.data()) == 0;
  posix_spawn_file_actions_destroy(&acoes);
  ::close(entrada[0]);
  ::close(saida[1]);
  input_ = entrada[1];
  if (!iniciado) {
    // Keeps the destructor from waiting for a child that never started; input_ is still open and
    // is closed there.
    pid_ = -1;
    ::close(saida[0]);
    return;
  }
  output_fd_ = saida[0];
  // isql attaches before it reads a line: the answer to this query says it
  // holds the file; an error, or its end, says it could not.
  const std::string consulta = std::string("SELECT '") + kMarca + "' AS R FROM RDB$DATABASE;\n";
  // Without this, writing to a child that has already exited would end the test process by signal.
  // The setting holds for the whole process.
  std::signal(SIGPIPE, SIG_IGN);
  (void)!::write(input_, consulta.data(), consulta.size());
  const auto respondeu = [this] {
    const size_t p = output_.find(kMarca);
    return p != std::string::npos && output_.find('\n', p) != std::string::npos;
  };
  char buffer[512];
  ssize_t n = 0;
  // The text is checked before each read: once isql has answered it waits for input, and another
  // read would block.
  while (!respondeu() && output_.find("Statement failed") == std::string::npos &&
         (n = ::read(output_fd_, buffer, sizeof buffer)) > 0) {
    output_.append(buffer, static_cast<size_t>(n));
  }
  open_ = respondeu() && output_.find("Statement failed") == std::string::npos;
  if (!open_) {
    // The rest of its words, up to its end.
    ::close(input_);
    // Marks the descriptor as closed for the destructor. Closing it before the loop lets isql
    // reach its end, which ends the reads.
    input_ = -1;
    while ((n = ::read(output_fd_, buffer, sizeof buffer)) > 0) output_.append(buffer, static_cast<size_t>(n));
  }
}

IsqlSession::~IsqlSession() {
  if (input_ >= 0) ::close(input_);
  if (pid_ > 0) {
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  if (output_fd_ >= 0) ::close(output_fd_);
}

}  // namespace platform::db::testing
