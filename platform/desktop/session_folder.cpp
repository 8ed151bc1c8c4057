/*
 * Finds a private session folder for the current user and, when the environment names none,
 * publishes it in XDG_RUNTIME_DIR. An empty path means that no acceptable folder was found, and
 * the environment is then left alone.
 */
#include "platform/desktop/session_folder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/link_free_open.h"

namespace platform {

std::filesystem::path PastaRuntimeUsuario() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime != '\0') {
    return runtime;
  }
  struct passwd registro {};
  struct passwd* achado = nullptr;
  char buffer[4096];
  std::filesystem::path casa;
  // The lookup uses the effective user and comes before HOME, which under sudo can still name the
  // calling user's home.
  if (::getpwuid_r(::geteuid(), &registro, buffer, sizeof buffer, &achado) == 0 && achado != nullptr &&
      achado->pw_dir != nullptr && achado->pw_dir[0] == '/') {
    casa = achado->pw_dir;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    // A uid without an entry in the user database: the home its environment names.
    casa = home;
  } else {
    return {};
  }
  const std::filesystem::path pasta = casa / ".cache" / "varejon" / "sessao";
  const int caminho = AbrirPastaSemLinks(pasta, true, nullptr);
  if (caminho < 0) return {};
  const int fd = ::openat(caminho, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ::close(caminho);
  if (fd < 0) return {};
  struct stat info {};
  // Owner and mode are checked on the open descriptor, so the folder examined is the one changed.
  bool nossa = ::fstat(fd, &info) == 0 && info.st_uid == ::geteuid();
  // Any mode but exactly 0700 is reset, for example 0755; if that fails the folder is refused.
  if (nossa && (info.st_mode & 07777) != 0700) nossa = ::fchmod(fd, 0700) == 0;
  ::close(fd);
  return nossa ? pasta : std::filesystem::path();
}

void PrepararPastaDeSessao(std::string_view programa) {
  if (const char* atual = std::getenv("XDG_RUNTIME_DIR"); atual != nullptr && *atual != '\0') return;
  const std::filesystem::path pasta = PastaRuntimeUsuario();
  // The final 1 lets setenv replace a variable that is set but empty.
  if (pasta.empty() || ::setenv("XDG_RUNTIME_DIR", pasta.c_str(), 1) != 0) return;
  std::fprintf(stderr, "%.*s: XDG_RUNTIME_DIR não está definido (início fora de uma sessão gráfica); a pasta de sessão "
                       "deste usuário é %s.\n",
               static_cast<int>(programa.size()), programa.data(), pasta.c_str());
}

}  // namespace platform
