// Test support for several OS users on one installation: runs a step in a
// child process as a made-up user whose supplementary group is shared (as
// `usermod -aG` makes it), and takes from the calling thread root's power to
// pass file permissions. Only root can switch users: tests ask
// PodeTrocarDeUsuario and skip otherwise.
#pragma once

#include <sys/types.h>

#include <functional>

namespace platform::testing {

// Made-up ids no real account uses.
inline constexpr gid_t kGrupoCompartilhado = 46701;
inline constexpr uid_t kUsuarioA = 46711;
inline constexpr uid_t kUsuarioB = 46712;

// True when this process may switch users (it runs as root).
bool PodeTrocarDeUsuario();

// Starts a child process that becomes `uid` (primary group `uid`, the
// supplementary group `grupo`, umask 022) and exits with what `passo`
// returns (1 when it throws). Returns its pid.
pid_t IniciarComoUsuario(uid_t uid, gid_t grupo, const std::function<int()>& passo);

// Waits for the child; its exit code, or 128 + the signal that ended it.
int AguardarFilho(pid_t pid);

// IniciarComoUsuario and AguardarFilho at once.
int ComoUsuario(uid_t uid, gid_t grupo, const std::function<int()>& passo);

// While it lives, the calling thread (only it) obeys file permissions as
// any user does, also when the process runs as root. No effect otherwise.
class SemPassarPermissoes {
 public:
  SemPassarPermissoes();
  ~SemPassarPermissoes();
  SemPassarPermissoes(const SemPassarPermissoes&) = delete;
  SemPassarPermissoes& operator=(const SemPassarPermissoes&) = delete;

 private:
  bool mudou_ = false;
  unsigned efetivas_[2] = {0, 0};
};

}  // namespace platform::testing
