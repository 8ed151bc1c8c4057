/*
 * Removes or renames a file through a handle on its folder, so the folder's path is resolved once
 * and the system call works on that handle. Both functions open the folder first, then act on the
 * bare file name, and turn a failure into words for the caller. They differ when the folder is
 * missing: a removal has then nothing to do and succeeds, a rename fails.
 */
#include "platform/core/link_free_remove.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include "platform/core/link_free_open.h"
#include "platform/core/runtime_folder.h"

namespace platform {

namespace {

// Owns the handle and closes it on each way out, exceptions included; a negative `fd` is a failed
// open with nothing to close.
struct PastaAberta {
  int fd;
  ~PastaAberta() {
    if (fd >= 0) ::close(fd);
  }
};

// A null `motivo` is a caller who wants only the result.
void Dizer(std::string* motivo, const std::string& texto) noexcept {
  if (motivo == nullptr) return;
  try {
    *motivo = texto;
  } catch (...) {
    // No memory for the words: the false result still tells.
  }
}

}  // namespace

bool RemoverArquivoSemLinks(const std::filesystem::path& arquivo, std::string* motivo) noexcept {
  try {
    RecusaDeArquivo recusa;
    const PastaAberta pasta{AbrirPastaSemLinks(arquivo.parent_path(), false, &recusa)};
    if (pasta.fd < 0) {
      if (errno == ENOENT) return true;  // no folder, no file
      // A recorded refusal explains more than errno does, so its text comes first.
      Dizer(motivo, recusa.Recusado() ? recusa.texto
                                      : "Não foi possível apagar \"" + arquivo.string() + "\": " + MotivoDoErro(errno));
      return false;
    }
    // With flags 0 a folder under this name is not removed but reported as a failure. ENOENT means
    // somebody else removed the file first, which is the result wanted.
    if (::unlinkat(pasta.fd, arquivo.filename().c_str(), 0) == 0 || errno == ENOENT) return true;
    Dizer(motivo, "Não foi possível apagar \"" + arquivo.string() + "\": " + MotivoDoErro(errno));
  } catch (...) {
    Dizer(motivo, "Não foi possível apagar o arquivo");
  }
  return false;
}

bool RenomearNaPastaSemLinks(const std::filesystem::path& arquivo, const std::string& novoNome,
                             std::string* motivo) noexcept {
  try {
    RecusaDeArquivo recusa;
    const PastaAberta pasta{AbrirPastaSemLinks(arquivo.parent_path(), false, &recusa)};
    if (pasta.fd < 0) {
      Dizer(motivo, recusa.Recusado() ? recusa.texto
                                      : "Não foi possível renomear \"" + arquivo.string() + "\": " + MotivoDoErro(errno));
      return false;
    }
    // Never over another file: a name taken is a failure, not a loss.
    if (::syscall(SYS_renameat2, pasta.fd, arquivo.filename().c_str(), pasta.fd, novoNome.c_str(), RENAME_NOREPLACE) ==
        0) {
      return true;
    }
    // Saved because building the words allocates and may change errno, which the caller is
    // promised.
    const int erro = errno;
    Dizer(motivo, "Não foi possível renomear \"" + arquivo.string() + "\" para \"" + novoNome +
                      "\": " + MotivoDoErro(erro));
    errno = erro;
  } catch (...) {
    Dizer(motivo, "Não foi possível renomear o arquivo");
  }
  return false;
}

}  // namespace platform
