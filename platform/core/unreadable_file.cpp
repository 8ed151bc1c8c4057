#include "platform/core/unreadable_file.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/core/runtime_folder.h"

namespace platform {

namespace {

// The group's name from the group database, else its number: the shop's IT
// person needs what `usermod -aG` takes.
std::string NomeDoGrupo(gid_t gid) {
  std::vector<char> buffer(16384);
  struct group registro {};
  struct group* achado = nullptr;
  if (::getgrgid_r(gid, &registro, buffer.data(), buffer.size(), &achado) == 0 && achado != nullptr &&
      achado->gr_name != nullptr && achado->gr_name[0] != '\0') {
    return achado->gr_name;
  }
  return std::to_string(gid);
}

}  // namespace

std::optional<LeituraNegada> LeituraNegadaDe(const std::filesystem::path& arquivo) {
  const int fd = ::open(arquivo.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd >= 0) {
    ::close(fd);
    return std::nullopt;
  }
  const int erro = errno;
  if (erro == ENOENT) return std::nullopt;
  LeituraNegada negada;
  negada.motivo = MotivoDoErro(erro);
  // A folder on the way closed to this user hides the file's group too. A
  // group that may not read the file, or root's, is no group to join: the
  // shop is then told of no group rather than sent into one of those.
  struct stat st {};
  if (::stat(arquivo.c_str(), &st) == 0 && (st.st_mode & S_IRGRP) != 0 && st.st_gid != 0) {
    negada.grupo = NomeDoGrupo(st.st_gid);
  }
  return negada;
}

}  // namespace platform
