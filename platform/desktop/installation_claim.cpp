/*
 * Grants the claim only when this process holds exclusive flock locks on both the claim file and
 * its folder. Adquirir opens the folder, then the file relative to it, mends the file's group and
 * mode if this user owns it, and takes both locks without waiting. The two descriptors are the
 * claim: they stay open until the destructor. On refusal, motivo_ separates the cases: empty means
 * held elsewhere, text means the check itself failed.
 */
#include "platform/desktop/installation_claim.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/core/link_free_open.h"
#include "platform/core/runtime_folder.h"

namespace platform {
namespace {

// Falls back to the number when the group has no entry or the lookup fails; chgrp takes either
// form, so the suggested command still works.
std::string GroupName(gid_t gid) {
  std::vector<char> buffer(16384);
  group entry {};
  group* found = nullptr;
  if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) return found->gr_name;
  return std::to_string(gid);
}

std::string Quoted(const std::filesystem::path& path) { return "\"" + path.string() + "\""; }

// Takes the lock without waiting: 0 taken, EWOULDBLOCK held elsewhere, or another errno.
int Lock(int fd) {
  // A signal can interrupt flock before it decides; only that case is tried again.
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  return rc == 0 ? 0 : errno;
}

}  // namespace

InstallationClaim::InstallationClaim(std::string_view classe, std::string_view titulo, std::filesystem::path pasta)
    : pasta_(std::move(pasta)), arquivo_(pasta_ / NomeArquivoInstancia(classe, titulo)) {}

// Closing the descriptors drops the locks. The claim file stays on disk, so its presence alone
// says nothing about a running instance.
InstallationClaim::~InstallationClaim() {
  if (arquivoFd_ >= 0) ::close(arquivoFd_);
  if (pastaFd_ >= 0) ::close(pastaFd_);
}

bool InstallationClaim::Adquirir() {
  if (arquivoFd_ >= 0 && pastaFd_ >= 0) return true;
  motivo_.clear();
  const std::string naoVerificavel = "não foi possível verificar se o programa já está aberto nesta instalação: ";
  RecusaDeArquivo recusa;
  const int pasta = AbrirPastaSemLinks(pasta_, false, &recusa);
  if (pasta < 0) {
    motivo_ = naoVerificavel + (recusa.Recusado() ? recusa.texto
                                                  : "a pasta " + Quoted(pasta_) + ": " + MotivoDoErro(errno) + ".");
    return false;
  }
  struct stat daPasta {};
  (void)::fstat(pasta, &daPasta);
  const std::string grupo = GroupName(daPasta.st_gid);
  const std::string corrigePasta = " O administrador corrige com: sudo chgrp " + grupo + " " + Quoted(pasta_) +
                                   " && sudo chmod 2770 " + Quoted(pasta_);

  // The folder itself is claimed too: it is there while any file in it is
  // deleted or replaced by another member. A folder this user cannot read is
  // named as the cause before its files.
  const int pastaLida = ::openat(pasta, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (pastaLida < 0) {
    // Saved first, since close may overwrite errno before the message is built.
    const int erro = errno;
    ::close(pasta);
    motivo_ = naoVerificavel + "a pasta " + Quoted(pasta_) + " não pode ser lida (" + MotivoDoErro(erro) + ")." +
              corrigePasta;
    return false;
  }
  int fd = AbrirArquivoNaPasta(pasta, arquivo_, O_RDWR | O_CREAT, 0660, UltimoNome::kNuncaSeguir, &recusa);
  // A file made by another member that the group may not write is locked read-only.
  if (fd < 0 && errno == EACCES) {
    fd = AbrirArquivoNaPasta(pasta, arquivo_, O_RDONLY, 0, UltimoNome::kNuncaSeguir, &recusa);
  }
  ::close(pasta);
  if (fd < 0) {
    const int erro = errno;
    ::close(pastaLida);
    if (recusa.Recusado()) {
      motivo_ = naoVerificavel + recusa.texto;
    } else if (erro == EACCES || erro == EPERM) {
      motivo_ = naoVerificavel + "o arquivo " + Quoted(arquivo_) + " não pode ser lido por este usuário (" +
                MotivoDoErro(erro) + "). O dono do arquivo ou o administrador corrige com: sudo chgrp " + grupo +
                " " + Quoted(arquivo_) + " && sudo chmod g+rw " + Quoted(arquivo_);
    } else {
      motivo_ = naoVerificavel + "o arquivo " + Quoted(arquivo_) + ": " + MotivoDoErro(erro) + "." + corrigePasta;
    }
    return false;
  }
  // Its owner mends a claim file the other members could not open.
  struct stat st {};
  // Only the owner may change these without privileges. Failures are ignored because the locks,
  // not the mode, decide the claim.
  if (::fstat(fd, &st) == 0 && st.st_uid == ::geteuid()) {
    // A uid of -1 leaves the owner as it is.
    if (st.st_gid != daPasta.st_gid) (void)::fchown(fd, static_cast<uid_t>(-1), daPasta.st_gid);
    // Both group bits are needed: 0640 has read but not write, so it becomes 0660, with the other
    // bits kept.
    if ((st.st_mode & (S_IRGRP | S_IWGRP)) != (S_IRGRP | S_IWGRP)) {
      (void)::fchmod(fd, (st.st_mode & 07777) | S_IRGRP | S_IWGRP);
    }
  }
  // Both locks must be had. If the file was replaced, its lock succeeds on the new file and the
  // folder's lock is the one that refuses.
  for (const int alvo : {fd, pastaLida}) {
    const int erro = Lock(alvo);
    if (erro == 0) continue;
    ::close(fd);
    ::close(pastaLida);
    // EWOULDBLOCK leaves motivo_ empty, which callers read as "another instance holds it".
    if (erro != EWOULDBLOCK) motivo_ = naoVerificavel + Quoted(alvo == fd ? arquivo_ : pasta_) + ": " + MotivoDoErro(erro) + ".";
    return false;
  }
  // Stored only once both locks are held, so a failed attempt leaves the object unclaimed and free
  // to try again.
  arquivoFd_ = fd;
  pastaFd_ = pastaLida;
  return true;
}

}  // namespace platform
