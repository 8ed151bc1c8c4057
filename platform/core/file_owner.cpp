/*
 * Finds a login name for a uid, or for a file by taking the uid from stat first, with a fallback
 * for each failed lookup.
 */
#include "platform/core/file_owner.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace platform {

std::string NomeDoUsuarioDoSistema(uid_t uid) {
  struct passwd registro {};
  struct passwd* achado = nullptr;
  std::vector<char> buffer(16384);
  // getpwuid_r also returns 0 for an unknown uid, so achado has to be checked too.
  if (::getpwuid_r(uid, &registro, buffer.data(), buffer.size(), &achado) == 0 && achado != nullptr &&
      achado->pw_name != nullptr) {
    return achado->pw_name;
  }
  return std::to_string(uid);
}

std::string DonoDoArquivo(const std::filesystem::path& arquivo) {
  struct stat st {};
  return NomeDoUsuarioDoSistema(::stat(arquivo.c_str(), &st) == 0 ? st.st_uid : ::geteuid());
}

}  // namespace platform
