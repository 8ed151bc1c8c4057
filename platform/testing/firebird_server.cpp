/*
 * Controls a test server through a shell script run twice per object. The constructor runs it with
 * "inicia" and fills the object from the KEY=value lines it prints; Stop runs it with "para" on
 * the root those lines reported. Both go through one helper that forks, gathers the output and
 * hands back the exit code, and the address methods only combine the port and data folder learned
 * at the start.
 */
#include "platform/testing/firebird_server.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <sstream>
#include <stdexcept>

#include "platform/testing/source_tree.h"

namespace platform::testing {
namespace {

// Runs the script with `acao` and `raiz` as arguments (no shell between) and
// returns its exit code and what it printed on both outputs.
int RunScript(const char* acao, const std::filesystem::path& raiz, std::string& saida) {
  int pipeFd[2];
  if (::pipe(pipeFd) != 0) return -1;
  const std::string script = FirebirdServerScript();
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    ::dup2(pipeFd[1], STDOUT_FILENO);
    ::dup2(pipeFd[1], STDERR_FILENO);
    ::close(pipeFd[0]);
    ::close(pipeFd[1]);
    ::execlp("bash", "bash", script.c_str(), acao, raiz.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(pipeFd[1]);
  std::array<char, 4096> buffer{};
  // End of file comes only when every copy of the write end is closed, hence the parent's own
  // close above. Reading to the end before waitpid keeps a script that fills the pipe from
  // blocking forever.
  for (ssize_t n; (n = ::read(pipeFd[0], buffer.data(), buffer.size())) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    saida.append(buffer.data(), static_cast<size_t>(n));
  }
  ::close(pipeFd[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // 127 means bash could not be executed; -1 stands for a script ended by a signal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

std::string FirebirdServerScript() { return SourceDir() + "/platform/testing/servidor_firebird.sh"; }

FirebirdServer::FirebirdServer(const std::filesystem::path& raiz) {
  std::string saida;
  const int rc = RunScript("inicia", raiz, saida);
  std::istringstream linhas(saida);
  for (std::string linha; std::getline(linhas, linha);) {
    // Splits at the first '=' only, so "A=b=c" gives key "A" and value "b=c".
    const auto igual = linha.find('=');
    if (igual == std::string::npos) continue;
    const std::string chave = linha.substr(0, igual);
    const std::string valor = linha.substr(igual + 1);
    if (chave == "FB_SERVIDOR_RAIZ") root_ = valor;
    if (chave == "FB_SERVIDOR_PORTA") port_ = std::stoi(valor);
    if (chave == "FB_SERVIDOR_PID") pid_ = static_cast<pid_t>(std::stol(valor));
    if (chave == "FB_SERVIDOR_SENHA") password_ = valor;
    if (chave == "FB_SERVIDOR_DADOS") dataFolder_ = valor;
    if (chave == "FB_SERVIDOR_COPIAS") backupFolder_ = valor;
  }
  // Port 0, pid -1 and an empty password are the initial values, so a line the script left out
  // counts as a failure even when it exits with 0.
  if (rc != 0 || port_ == 0 || pid_ <= 0 || password_.empty()) {
    throw std::runtime_error("O servidor Firebird de teste não começou: " + saida);
  }
}

FirebirdServer::~FirebirdServer() { Stop(); }

void FirebirdServer::Stop() {
  // pid_ doubles as the running flag, which makes the destructor harmless after an explicit Stop.
  if (pid_ <= 0) return;
  std::string saida;
  (void)RunScript("para", root_, saida);
  pid_ = -1;
}

std::string FirebirdServer::Host() const { return "127.0.0.1/" + std::to_string(port_); }

std::string FirebirdServer::DatabaseAddress(const std::string& name) const {
  return Host() + ":" + (dataFolder_ / name).string();
}

std::string FirebirdServer::ServiceManager() const { return Host() + ":service_mgr"; }

}  // namespace platform::testing
