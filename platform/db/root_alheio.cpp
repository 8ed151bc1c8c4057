#include "platform/db/root_alheio.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/file_owner.h"
#include "platform/core/ini_file.h"
#include "platform/core/paths.h"
#include "platform/core/runtime_folder.h"
#include "platform/db/connection.h"
#include "platform/db/connection_settings.h"

namespace platform::db {
namespace {

std::string Recusa(std::string_view programa, const std::string& oQue, uid_t dono) {
  const std::string usuario = NomeDoUsuarioDoSistema(dono);
  return std::string(programa) + ": não roda como root nesta instalação: " + oQue + " pertence ao usuário " +
         usuario + ". Rode-o como esse usuário (por exemplo, \"sudo -u " + usuario + " -i\" e então o programa).";
}

}  // namespace

std::string MotivoRootNaoRoda(std::string_view programa, const std::filesystem::path& pastaDosProgramas) {
  if (::geteuid() != 0) return {};
  struct stat st {};
  if (::stat(pastaDosProgramas.c_str(), &st) == 0 && st.st_uid != 0) {
    return Recusa(programa, "a pasta dos programas \"" + pastaDosProgramas.string() + "\"", st.st_uid);
  }
  std::string banco;
  try {
    const std::filesystem::path ini = ArquivoVarejonIni(pastaDosProgramas);
    std::error_code ec;
    if (!std::filesystem::exists(ini, ec)) return {};
    banco = ToConnectionParams(ReadConnectionSettings(IniFile::Load(ini, IniEncoding::kWin1252))).database;
  } catch (const std::exception&) {
    return {};
  }
  if (banco.empty() || NomeiaServidor(banco)) return {};
  const std::filesystem::path arquivo = CaminhoDoPrograma(banco, pastaDosProgramas);
  if (::stat(arquivo.c_str(), &st) == 0) {
    if (st.st_uid != 0) return Recusa(programa, "o banco de dados \"" + arquivo.string() + "\"", st.st_uid);
  } else if (::stat(arquivo.parent_path().c_str(), &st) == 0 && st.st_uid != 0) {
    return Recusa(programa, "a pasta do banco de dados \"" + arquivo.parent_path().string() + "\"", st.st_uid);
  }
  return {};
}

}  // namespace platform::db
