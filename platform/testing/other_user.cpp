/*
 * Runs test steps under another identity in two separate ways. One forks a child that gives up
 * root for good, runs the step and reports through its exit code, which the parent turns into a
 * single int. The other stays in the process and clears some effective capabilities of the calling
 * thread until the guard object is destroyed.
 */
#include "platform/testing/other_user.h"

#include <grp.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <exception>

namespace platform::testing {
namespace {

struct Capacidades {
  __user_cap_header_struct cabecalho{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct dados[2]{};
};

bool Ler(Capacidades& c) { return ::syscall(SYS_capget, &c.cabecalho, c.dados) == 0; }
// The raw call changes the calling thread only (the C library's would change every thread).
bool Gravar(Capacidades& c) { return ::syscall(SYS_capset, &c.cabecalho, c.dados) == 0; }

// The kernel keeps capabilities in 32-bit words: number 3 is word 3 / 32 = 0, mask 1 << 3 = 8.
constexpr unsigned Bit(int cap) { return 1u << (cap % 32); }

}  // namespace

bool PodeTrocarDeUsuario() { return ::geteuid() == 0; }

pid_t IniciarComoUsuario(uid_t uid, gid_t grupo, const std::function<int()>& passo) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  const gid_t grupos[] = {grupo};
  // The user id goes last: once it is no longer root, the process may not change its groups.
  if (::setgroups(1, grupos) != 0 || ::setgid(static_cast<gid_t>(uid)) != 0 || ::setuid(uid) != 0) ::_exit(90);
  ::umask(022);
  int codigo = 1;
  try {
    codigo = passo();
  } catch (const std::exception&) {
    codigo = 1;
  }
  ::_exit(codigo);
}

int AguardarFilho(pid_t pid) {
  if (pid < 0) return 91;
  int estado = 0;
  while (::waitpid(pid, &estado, 0) < 0) {
    if (errno != EINTR) return 92;
  }
  if (WIFEXITED(estado)) return WEXITSTATUS(estado);
  // A child ended by SIGKILL (9) gives 137.
  return 128 + (WIFSIGNALED(estado) ? WTERMSIG(estado) : 0);
}

int ComoUsuario(uid_t uid, gid_t grupo, const std::function<int()>& passo) {
  return AguardarFilho(IniciarComoUsuario(uid, grupo, passo));
}

SemPassarPermissoes::SemPassarPermissoes() {
  if (::geteuid() != 0) return;
  Capacidades c;
  if (!Ler(c)) return;
  efetivas_[0] = c.dados[0].effective;
  efetivas_[1] = c.dados[1].effective;
  // Only the effective set shrinks; the permitted set keeps these capabilities, which is what lets
  // the destructor raise them again.
  for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) c.dados[cap / 32].effective &= ~Bit(cap);
  mudou_ = Gravar(c);
}

SemPassarPermissoes::~SemPassarPermissoes() {
  if (!mudou_) return;
  Capacidades c;
  if (!Ler(c)) return;
  c.dados[0].effective = efetivas_[0];
  c.dados[1].effective = efetivas_[1];
  (void)Gravar(c);
}

}  // namespace platform::testing
