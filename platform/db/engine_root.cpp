#include "platform/db/engine_root.h"

#include <stdlib.h>
#include <unistd.h>

#include <system_error>

#include "platform/core/file_owner.h"
#include "platform/core/runtime_folder.h"

namespace platform::db {

bool UsarRaizDoMotor(const std::filesystem::path& pastaDosProgramas) {
  std::error_code ec;
  // Its real path: the engine takes its character-set module only from the
  // root as it resolves it, and the build tree links each program's folder to one root.
  const std::filesystem::path raiz = std::filesystem::canonical(pastaDosProgramas / kPastaMotor, ec);
  if (ec || !std::filesystem::is_regular_file(raiz / kConfiguracaoMotor, ec)) return false;
  // The lock folder goes with the root and the user: a FIREBIRD_LOCK from the
  // environment would let this process write the file unseen by the user's
  // other programs. The engine's lock files are opened by fixed names,
  // following links, so the folder is written by one OS user only: the
  // program folder's owner uses the root's own, any other user a private one
  // in their run-time folder (an embedded database serves one OS user).
  const std::filesystem::path travas = PastaTravasDoMotor(pastaDosProgramas);
  if (!DonoDaPastaDosProgramas(pastaDosProgramas)) (void)CriarPastas(travas);
  return ::setenv("FIREBIRD", raiz.c_str(), 1) == 0 && ::setenv("FIREBIRD_LOCK", travas.c_str(), 1) == 0;
}

std::filesystem::path PastaTravasDoMotor(const std::filesystem::path& pastaDosProgramas) {
  if (DonoDaPastaDosProgramas(pastaDosProgramas)) {
    std::error_code ec;
    const std::filesystem::path raiz = std::filesystem::canonical(pastaDosProgramas / kPastaMotor, ec);
    return (ec ? pastaDosProgramas / kPastaMotor : raiz) / kPastaTravasMotor;
  }
  return PastaExecucao(pastaDosProgramas) / kPastaTravasUsuario;
}

std::string PalavraDoShell(std::string_view texto) {
  bool simples = !texto.empty();
  for (const char c : texto) {
    const bool letraOuDigito = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!letraOuDigito && std::string_view("/._-+:=,@").find(c) == std::string_view::npos) simples = false;
  }
  if (simples) return std::string(texto);
  std::string palavra = "'";
  for (const char c : texto) {
    if (c == '\'') {
      palavra += "'\\''";
    } else {
      palavra += c;
    }
  }
  return palavra + "'";
}

std::string ComandoComRaizDoMotor(std::string_view comando) {
  const char* raiz = ::getenv("FIREBIRD");
  if (raiz == nullptr || *raiz == '\0') return std::string(comando);
  std::string linha = "FIREBIRD=" + PalavraDoShell(raiz) + " ";
  const char* travas = ::getenv("FIREBIRD_LOCK");
  const std::string pastaTravas =
      travas != nullptr && *travas != '\0' ? std::string(travas) : (std::filesystem::path(raiz) / kPastaTravasMotor).string();
  return linha + "FIREBIRD_LOCK=" + PalavraDoShell(pastaTravas) + " " + std::string(comando);
}

std::string ComandoComoDonoDoBanco(const std::filesystem::path& banco, std::string_view comando) {
  const std::string dono = DonoDoArquivo(banco);
  if (dono != NomeDoUsuarioDoSistema(::geteuid())) return {};
  return "runuser -u " + PalavraDoShell(dono) + " -- env " + ComandoComRaizDoMotor(comando);
}

}  // namespace platform::db
