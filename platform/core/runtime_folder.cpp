#include "platform/core/runtime_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

}  // namespace

std::filesystem::path PastaExecucao(const std::filesystem::path& pastaPrograma) {
  const std::filesystem::path programa = ProgramFolder(pastaPrograma);
  std::error_code ec;
  const std::filesystem::path ini = programa / "varejon.ini";
  if (std::filesystem::exists(ini, ec)) {
    try {
      const std::string nomeada =
          IniFile::Load(ini, IniEncoding::kWin1252).ReadString(kSecaoInstalacao, kChavePastaExecucao);
      if (!nomeada.empty()) return CaminhoDoPrograma(nomeada, programa);
    } catch (const std::exception&) {
      // An unreadable ini names nothing: the folders below still apply.
    }
  }
  const std::filesystem::path irma = programa.parent_path() / kPastaExecucao;
  if (std::filesystem::is_directory(irma, ec)) return irma;
  return programa;
}

std::filesystem::path ArquivoDeExecucao(const std::filesystem::path& pastaPrograma, std::string_view nome) {
  return PastaExecucao(pastaPrograma) / std::string(nome);
}

std::filesystem::path ArquivoVarejonIni(const std::filesystem::path& pastaPrograma) {
  const std::filesystem::path programa = ProgramFolder(pastaPrograma) / "varejon.ini";
  std::error_code ec;
  if (std::filesystem::exists(programa, ec)) return programa;
  return PastaExecucao(pastaPrograma) / "varejon.ini";
}

bool PastaExecucaoCompartilhada(const std::filesystem::path& pastaPrograma) {
  std::error_code ec;
  const std::filesystem::path programa = ProgramFolder(pastaPrograma);
  const std::filesystem::path execucao = PastaExecucao(pastaPrograma);
  return !std::filesystem::equivalent(execucao, programa, ec) && !ec;
}

void AbrirAoGrupoSePastaCompartilhada(int fd, const std::filesystem::path& arquivo) {
  const int pasta = AbrirPastaSemLinks(arquivo.parent_path(), false, nullptr);
  if (pasta < 0) return;
  AbrirAoGrupoNaPastaCompartilhada(pasta, fd);
  ::close(pasta);
}

void AbrirAoGrupoNaPastaCompartilhada(int pastaFd, int fd) {
  struct stat pasta {};
  if (::fstat(pastaFd, &pasta) != 0 || !S_ISDIR(pasta.st_mode) || (pasta.st_mode & S_ISGID) == 0) return;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid()) return;
  const mode_t desejado = (st.st_mode & 07777) | S_IRGRP | S_IWGRP;
  if (desejado != (st.st_mode & 07777)) (void)::fchmod(fd, desejado);
}

void AbrirPastaAoGrupoSeCompartilhada(const std::filesystem::path& pasta) {
  const int pai = AbrirPastaSemLinks(pasta.parent_path(), false, nullptr);
  if (pai < 0) return;
  struct stat dele {};
  const int fd = ::openat(pai, pasta.filename().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0 && ::fstat(pai, &dele) == 0 && (dele.st_mode & S_ISGID) != 0) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_uid == ::geteuid()) {
      (void)::fchmod(fd, (st.st_mode & 07777) | S_IRWXG | S_ISGID);
    }
  }
  if (fd >= 0) ::close(fd);
  ::close(pai);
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
