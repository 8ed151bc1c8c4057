#include "platform/desktop/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/core/runtime_folder.h"

namespace platform {

std::string NomeArquivoInstancia(std::string_view classe, std::string_view titulo) {
  std::string nome = std::string(classe) + "-" + std::string(titulo);
  for (char& c : nome) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
                    c == '-' || c == '_';
    if (!ok) c = '_';
  }
  return nome + ".lock";
}

std::filesystem::path PastaRuntimeUsuario() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime != '\0') {
    return runtime;
  }
  const std::filesystem::path pasta = "/tmp/varejon-" + std::to_string(::getuid());
  ::mkdir(pasta.c_str(), 0700);
  struct stat info {};
  // Another user could have made the folder first to watch or replace our files.
  if (::lstat(pasta.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) return {};
  return pasta;
}

LockFileInstance::LockFileInstance(std::string_view classe, std::string_view titulo, std::filesystem::path pasta) {
  if (pasta.empty()) pasta = PastaRuntimeUsuario();
  if (!pasta.empty()) arquivo_ = pasta / NomeArquivoInstancia(classe, titulo);
}

LockFileInstance::~LockFileInstance() {
  if (fd_ >= 0) ::close(fd_);
}

bool LockFileInstance::Adquirir() {
  if (fd_ >= 0) return true;
  // Without a private folder there is nowhere safe to meet: run, as a
  // program without the rule would.
  if (arquivo_.empty()) return true;
  int fd = ::open(arquivo_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  // In a shared folder another user's lock must be reachable: it is opened
  // to the group, and a file made by another member is locked read-only.
  if (fd >= 0) AbrirAoGrupoSePastaCompartilhada(fd, arquivo_);
  if (fd < 0 && errno == EACCES) fd = ::open(arquivo_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return true;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

}  // namespace platform
