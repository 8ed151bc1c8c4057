/*
 * Decides where a user's run-time files go, and makes folders. PastaExecucao compares the program
 * folder's owner with the effective user: the owner gets the ini's folder or the program folder,
 * anyone else a private folder named after the installation. The answer is worked out again on
 * each call, with no state kept. Folders are made through AbrirPastaSemLinks, whose descriptor is
 * closed again here.
 */
#include "platform/core/runtime_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <pwd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "platform/core/error.h"
#include "platform/core/ini_file.h"
#include "platform/core/link_free_open.h"
#include "platform/core/paths.h"

namespace platform {
namespace {

std::filesystem::path ProgramFolder(const std::filesystem::path& pastaPrograma) {
  std::filesystem::path pasta = pastaPrograma.empty() ? std::filesystem::path(CaminhoExecutavel()) : pastaPrograma;
  // "bin/" and "bin" name the same folder; its parent must be the installation's.
  if (!pasta.has_filename()) pasta = pasta.parent_path();
  return pasta;
}

// The folder made for this user alone: 0700 through its own descriptor.
void MakePrivateFolder(const std::filesystem::path& pasta) {
  const int fd = AbrirPastaSemLinks(pasta, true, nullptr);
  if (fd < 0) return;
  // Opened relative to the descriptor, so the folder checked and changed below is the one just
  // opened, even if the path has come to name another.
  const int aberta = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ::close(fd);
  if (aberta < 0) return;
  struct stat st {};
  // 07777 takes in the setuid, setgid and sticky bits, so 02700 is also brought back to 0700.
  // Another owner's folder is left as it is.
  if (::fstat(aberta, &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 07777) != 0700) {
    (void)::fchmod(aberta, 0700);
  }
  ::close(aberta);
}

std::filesystem::path HomeOfThisUser() {
  struct passwd registro {};
  struct passwd* achado = nullptr;
  char buffer[4096];
  // getpwuid_r returns 0 with achado null when the user has no entry, so both are tested. An entry
  // too long for the buffer is an error and also falls through to HOME.
  if (::getpwuid_r(::geteuid(), &registro, buffer, sizeof buffer, &achado) == 0 && achado != nullptr &&
      achado->pw_dir != nullptr && achado->pw_dir[0] == '/') {
    return achado->pw_dir;
  }
  // No entry in the user database (a bare uid): the environment's home, else
  // a name nobody else owns.
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
  return std::filesystem::path("/nonexistent");
}

std::string InstallationName(const std::filesystem::path& programa) {
  std::error_code ec;
  // Links are resolved so that one installation reached by two paths gets one name.
  std::filesystem::path real = std::filesystem::weakly_canonical(programa, ec);
  if (ec) real = std::filesystem::absolute(programa, ec);
  std::string nome;
  // Goes byte by byte: "/srv/loja 1/bin" gives "srv-loja%201-bin", the leading "/" adding nothing.
  // The root folder alone yields no characters and becomes "raiz".
  for (const char c : real.lexically_normal().string()) {
    const bool simples = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                         c == '.' || c == '-';
    if (c == '/') {
      if (!nome.empty() && nome.back() != '-') nome += '-';
    } else if (simples) {
      nome += c;
    } else {
      char escape[4];
      // Without the cast, a byte such as 0xC3 could be sign-extended to FFFFFFC3 and cut by the
      // 4-byte buffer to "%FF".
      std::snprintf(escape, sizeof escape, "%%%02X", static_cast<unsigned char>(c));
      nome += escape;
    }
  }
  while (!nome.empty() && nome.back() == '-') nome.pop_back();
  return nome.empty() ? std::string("raiz") : nome;
}

}  // namespace

bool DonoDaPastaDosProgramas(const std::filesystem::path& pastaPrograma) {
  struct stat st {};
  // A folder that cannot be examined counts as not owned, which sends PastaExecucao to the private
  // folder.
  return ::stat(ProgramFolder(pastaPrograma).c_str(), &st) == 0 && st.st_uid == ::geteuid();
}

std::filesystem::path PastaExecucaoDoUsuario(const std::filesystem::path& pastaPrograma) {
  std::filesystem::path base;
  if (const char* estado = std::getenv("XDG_STATE_HOME"); estado != nullptr && estado[0] == '/') {
    base = estado;
  } else {
    base = HomeOfThisUser() / ".local" / "state";
  }
  return base / "varejon" / InstallationName(ProgramFolder(pastaPrograma));
}

std::filesystem::path PastaExecucao(const std::filesystem::path& pastaPrograma) {
  const std::filesystem::path programa = ProgramFolder(pastaPrograma);
  if (!DonoDaPastaDosProgramas(programa)) {
    const std::filesystem::path propria = PastaExecucaoDoUsuario(programa);
    // Reports no failure: the path is returned even when the folder could not be made.
    MakePrivateFolder(propria);
    return propria;
  }
  std::error_code ec;
  const std::filesystem::path ini = programa / "varejon.ini";
  if (std::filesystem::exists(ini, ec)) {
    try {
      const std::string nomeada =
          IniFile::Load(ini, IniEncoding::kWin1252).ReadString(kSecaoInstalacao, kChavePastaExecucao);
      if (!nomeada.empty()) return CaminhoDoPrograma(nomeada, programa);
    } catch (const std::exception&) {
      // An unreadable ini names nothing: the program folder applies.
    }
  }
  return programa;
}

std::filesystem::path ArquivoDeExecucao(const std::filesystem::path& pastaPrograma, std::string_view nome) {
  return PastaExecucao(pastaPrograma) / std::string(nome);
}

std::filesystem::path ArquivoVarejonIni(const std::filesystem::path& pastaPrograma) {
  const std::filesystem::path programa = ProgramFolder(pastaPrograma) / "varejon.ini";
  std::error_code ec;
  if (std::filesystem::exists(programa, ec)) return programa;
  // Asked last, since PastaExecucao may make a private folder; with an ini beside the programs
  // none is made.
  return PastaExecucao(pastaPrograma) / "varejon.ini";
}

bool CriarPastas(const std::filesystem::path& pasta) {
  const int fd = AbrirPastaSemLinks(pasta, true, nullptr);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

void GarantirPastas(const std::filesystem::path& pasta) {
  RecusaDeArquivo recusa;
  const int fd = AbrirPastaSemLinks(pasta, true, &recusa);
  if (fd >= 0) {
    ::close(fd);
    return;
  }
  if (recusa.Recusado()) throw FileError(recusa.texto);
  throw FileError("Não foi possível criar a pasta \"" + pasta.string() + "\": " + MotivoDoErro(errno));
}

// The mask belongs to the whole process, so threads already running are affected too; the earlier
// mask is not kept.
void CriarSoParaOUsuario() { ::umask(077); }

std::string MotivoDoErro(int erro) {
  switch (erro) {
    case EACCES:
    case EPERM:
      return "sem permissão de acesso";
    case ENOENT:
      return "a pasta não existe";
    case EROFS:
      return "o disco está só para leitura";
    case ENOSPC:
      return "o disco está cheio";
    default:
      return std::strerror(erro);
  }
}

}  // namespace platform
