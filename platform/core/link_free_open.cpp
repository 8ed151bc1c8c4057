/*
 * Opens folders by walking one name at a time from the root, and files relative to the folder
 * descriptor that the walk gives, so the folder's path is not looked up a second time. Whatever
 * else stands in the place of a folder or regular file is refused. A refusal goes through Refuse
 * to the caller's record and to a process-wide list under a mutex, which Recusas joins into one
 * text. A returned descriptor is the caller's to close.
 */
#include "platform/core/link_free_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <vector>

namespace platform {
namespace {

// A link here was put by the folder's owner: nobody else may change it.
bool FolderOfItsOwnerAlone(int dirFd) {
  struct stat st {};
  // 0755 passes, while 0775 and 1777 do not, as the sticky bit is not considered. If fstat fails,
  // the folder counts as one others may change.
  return ::fstat(dirFd, &st) == 0 && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::string Describe(const struct stat& st, int dirFd, const char* name) {
  if (S_ISLNK(st.st_mode)) {
    std::string target(4096, '\0');
    const ssize_t n = ::readlinkat(dirFd, name, target.data(), target.size());
    target.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return "um link para \"" + target + "\"";
  }
  if (S_ISDIR(st.st_mode)) return "uma pasta";
  if (S_ISFIFO(st.st_mode)) return "um FIFO (pipe)";
  if (S_ISSOCK(st.st_mode)) return "um socket";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "um dispositivo";
  if (S_ISREG(st.st_mode)) return "";
  return "algo que não é um arquivo comum";
}

// "" stands for a regular file and also for a name that cannot be examined, such as one just
// removed.
std::string DescribeAt(int dirFd, const char* name) {
  struct stat st {};
  if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return "";
  return Describe(st, dirFd, name);
}

void Refuse(RecusaDeArquivo* recusa, const std::filesystem::path& caminho, bool pasta, const std::string& oQueHa) {
  RecusaDeArquivo feita{caminho, TextoDaRecusa(caminho, pasta, oQueHa)};
  // Noted first, because the move below takes the text away; with a null recusa the refusal still
  // reaches the board.
  AnotarRecusa(feita);
  if (recusa != nullptr) *recusa = std::move(feita);
}

}  // namespace

std::string TextoDaRecusa(const std::filesystem::path& caminho, bool pasta, const std::string& oQueHa) {
  // `pasta` also picks the Portuguese gender: dela and usá-la for a folder, dele and usá-lo for a
  // file.
  return std::string(pasta ? "Não é possível usar a pasta \"" : "Não é possível usar o arquivo \"") +
         caminho.string() + "\": no lugar " + (pasta ? "dela" : "dele") + " há " + oQueHa +
         ". " + kRemocaoPeloAdministrador + " \"" + caminho.string() + "\" para que o programa volte a usá-l" +
         (pasta ? "a" : "o") + ".";
}

std::string OQueHaNoLugar(const std::filesystem::path& caminho) {
  const std::filesystem::path pai = caminho.parent_path().empty() ? "." : caminho.parent_path();
  const int dir = ::open(pai.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return "";
  std::string oQue = DescribeAt(dir, caminho.filename().c_str());
  ::close(dir);
  return oQue;
}

int AbrirPastaSemLinks(const std::filesystem::path& pasta, bool criar, RecusaDeArquivo* recusa) {
  std::error_code ec;
  std::filesystem::path absoluta = std::filesystem::absolute(pasta.empty() ? "." : pasta, ec);
  if (ec) {
    errno = ec.value();
    return -1;
  }
  // Resolves ".." in the text alone: /a/b/../c is walked as /a/c and b is never opened.
  absoluta = absoluta.lexically_normal();
  int fd = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  std::filesystem::path percorrida = "/";
  for (const std::filesystem::path& parte : absoluta.relative_path()) {
    const std::string nome = parte.string();
    if (nome.empty() || nome == ".") continue;
    percorrida /= parte;
    int proxima = -1;
    // A missing folder is made and then opened on the next turn, under the same no-link rule.
    // EEXIST is accepted because another process may have made it meanwhile; four turns bound the
    // loop if the name keeps vanishing.
    for (int tentativa = 0; tentativa < 4 && proxima < 0; ++tentativa) {
      proxima = ::openat(fd, nome.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (proxima >= 0) break;
      const int erro = errno;
      if (erro == ENOENT && criar) {
        if (::mkdirat(fd, nome.c_str(), 0777) != 0 && errno != EEXIST) {
          const int falha = errno;
          ::close(fd);
          errno = falha;
          return -1;
        }
        continue;
      }
      // O_DIRECTORY with O_NOFOLLOW may report a link as either error, and a plain file gives
      // ENOTDIR, so fstatat is what tells them apart.
      if (erro == ELOOP || erro == ENOTDIR) {
        struct stat st {};
        if (::fstatat(fd, nome.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
          if (S_ISLNK(st.st_mode) && FolderOfItsOwnerAlone(fd)) {
            proxima = ::openat(fd, nome.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (proxima >= 0) break;
          }
          const std::string oQue = Describe(st, fd, nome.c_str());
          if (!oQue.empty() || S_ISREG(st.st_mode)) {
            Refuse(recusa, percorrida, true, oQue.empty() ? "um arquivo" : oQue);
          }
        }
      }
      ::close(fd);
      // close may change errno, so the error of the open is put back.
      errno = erro;
      return -1;
    }
    ::close(fd);
    if (proxima < 0) return -1;
    fd = proxima;
  }
  return fd;
}

int AbrirArquivoNaPasta(int pastaFd, const std::filesystem::path& arquivo, int flags, mode_t modo, UltimoNome ultimo,
                        RecusaDeArquivo* recusa) {
  const std::string nome = arquivo.filename().string();
  int oflags = flags | O_CLOEXEC | O_NONBLOCK;
  // In a folder others may change, even kSeguirEmPastaDoDono does not follow the link.
  if (ultimo == UltimoNome::kNuncaSeguir || !FolderOfItsOwnerAlone(pastaFd)) oflags |= O_NOFOLLOW;
  const int fd = ::openat(pastaFd, nome.c_str(), oflags, modo);
  if (fd < 0) {
    const int erro = errno;
    if (erro != ENOENT) {
      const std::string oQue = DescribeAt(pastaFd, nome.c_str());
      if (!oQue.empty()) Refuse(recusa, arquivo, false, oQue);
    }
    errno = erro;
    return -1;
  }
  struct stat st {};
  // Asks the open descriptor, not the name, so the answer is about what was opened even if the
  // name has since been replaced.
  if (::fstat(fd, &st) != 0) {
    const int erro = errno;
    ::close(fd);
    errno = erro;
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    std::string oQue = DescribeAt(pastaFd, nome.c_str());
    // The name may be gone or a regular file by now; the stat taken from the descriptor still says
    // what was refused.
    if (oQue.empty()) oQue = Describe(st, pastaFd, nome.c_str());
    Refuse(recusa, arquivo, false, oQue);
    errno = S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
    return -1;
  }
  return fd;
}

int AbrirArquivoSemLinks(const std::filesystem::path& arquivo, int flags, mode_t modo, UltimoNome ultimo,
                         bool criarPastas, RecusaDeArquivo* recusa) {
  const int pasta = AbrirPastaSemLinks(arquivo.parent_path(), criarPastas, recusa);
  if (pasta < 0) return -1;
  const int fd = AbrirArquivoNaPasta(pasta, arquivo, flags, modo, ultimo, recusa);
  const int erro = errno;
  ::close(pasta);
  errno = erro;
  return fd;
}

namespace {

struct RefusalBoard {
  std::mutex mutex;
  std::vector<std::string> texts;
};

RefusalBoard& Board() {
  static RefusalBoard board;
  return board;
}

}  // namespace

void AnotarRecusa(const RecusaDeArquivo& recusa) {
  RefusalBoard& board = Board();
  std::lock_guard lock(board.mutex);
  // The whole sentence is the key, so the same path refused for another reason is listed again.
  // The new text goes to stderr under the lock, so both keep one order.
  for (const std::string& texto : board.texts) {
    if (texto == recusa.texto) return;
  }
  board.texts.push_back(recusa.texto);
  std::fprintf(stderr, "%s\n", recusa.texto.c_str());
}

std::string Recusas() {
  RefusalBoard& board = Board();
  std::lock_guard lock(board.mutex);
  std::string todas;
  for (const std::string& texto : board.texts) todas += (todas.empty() ? "" : "\n") + texto;
  return todas;
}

}  // namespace platform
