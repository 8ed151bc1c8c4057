#include "platform/core/runtime_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

#include "platform/core/ini_file.h"
#include "platform/core/paths.h"

namespace platform {
namespace {

std::filesystem::path ProgramFolder(const std::filesystem::path& pastaPrograma) {
  std::filesystem::path pasta = pastaPrograma.empty() ? std::filesystem::path(CaminhoExecutavel()) : pastaPrograma;
  // "bin/" and "bin" name the same folder; its parent must be the installation's.
  if (!pasta.has_filename()) pasta = pasta.parent_path();
  return pasta;
}

bool SharedFolder(const std::filesystem::path& pasta) {
  struct stat st {};
  return ::stat(pasta.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISGID) != 0;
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
  std::filesystem::path pasta = arquivo.parent_path();
  if (pasta.empty()) pasta = ".";
  if (!SharedFolder(pasta)) return;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid()) return;
  const mode_t desejado = (st.st_mode & 07777) | S_IRGRP | S_IWGRP;
  if (desejado != (st.st_mode & 07777)) (void)::fchmod(fd, desejado);
}

void AbrirPastaAoGrupoSeCompartilhada(const std::filesystem::path& pasta) {
  const std::filesystem::path pai = pasta.parent_path();
  if (!SharedFolder(pai.empty() ? std::filesystem::path(".") : pai)) return;
  struct stat st {};
  if (::stat(pasta.c_str(), &st) != 0 || st.st_uid != ::geteuid()) return;
  (void)::chmod(pasta.c_str(), (st.st_mode & 07777) | S_IRWXG | S_ISGID);
}

bool CriarPastas(const std::filesystem::path& pasta) {
  std::error_code ec;
  if (std::filesystem::is_directory(pasta, ec)) return true;
  // The missing ones, outermost first, so each finds its parent already open.
  std::vector<std::filesystem::path> faltam;
  for (std::filesystem::path p = pasta; !p.empty() && !std::filesystem::exists(p, ec); p = p.parent_path()) {
    faltam.push_back(p);
    if (p == p.parent_path()) break;
  }
  for (auto it = faltam.rbegin(); it != faltam.rend(); ++it) {
    if (::mkdir(it->c_str(), 0777) != 0 && errno != EEXIST) return false;
    AbrirPastaAoGrupoSeCompartilhada(*it);
  }
  return std::filesystem::is_directory(pasta, ec);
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
