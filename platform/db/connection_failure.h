// Why a program could not open the database named in its "varejon.ini", told
// so that the shop's IT person knows what to fix: the ini's full path, the
// DataBase value exactly as written (never upper-cased: on Linux that names
// another file), the cause in Portuguese and the engine's own words. Every
// program (uplinker, frontdesk, dbupgrader) shows this same text.
// Free functions and plain values; safe from any thread on distinct objects.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/connection.h"

namespace platform::db {

enum class CausaFalhaConexao {
  kIniAusente,            // no varejon.ini in the folder
  kIniSemLeitura,         // varejon.ini is there but this user may not read it
  kDataBaseVazio,         // DataBase empty and no default database file
  kArquivoAusente,        // the database file does not exist
  kServidorNaoResponde,   // no server answers at the host named
  kSenhaRecusada,         // user name or password refused
  kNaoEBanco,             // the file is not a Firebird database
  kSemAcesso,             // the file exists but cannot be opened (rights, lock)
  kAbertoPorOutroPrograma,  // another process holds the file in another engine mode
  kPastaTravas,           // the engine's lock folder, or a lock file in it, cannot be used by this user
  kModoDeCopia,           // in backup mode, and its difference file cannot be opened by this user
  kOutra,
};

struct FalhaConexao {
  std::filesystem::path ini;   // full path of varejon.ini
  std::string dataBase;        // DataBase as written in the ini
  CausaFalhaConexao causa = CausaFalhaConexao::kOutra;
  std::string mensagemMotor;   // the engine's message; may be empty
  std::string grupoIni;        // kIniSemLeitura: the group that reads the ini (empty when unknown)
  std::string motivoIni;       // kIniSemLeitura: the system's reason

  // The lines shown under the program's own message: "Arquivo de
  // configuração: ...", "DataBase: ...", "Causa: ...", the engine's
  // message and what to do. Each line ends with `quebra` ("\r" in the
  // boxes, "\n" on standard error). Never holds the password.
  std::string Texto(char quebra = '\n') const;
};

// The cause of a failed attach to `dataBase` from the engine's error codes
// (gds codes), the file its message names and, for a local path, what the
// file system says (the file, and the engine's lock folder: FIREBIRD_LOCK,
// else /tmp/firebird; a file inside it the engine could not open is a
// lock-folder matter; the database's difference file, a backup-mode matter).
CausaFalhaConexao ClassificarFalhaConexao(std::string_view dataBase, const std::vector<intptr_t>& codigos,
                                          std::string_view mensagemMotor = {});

// Tries to open the database `executableFolder`/varejon.ini names, changing
// nothing (no default written into the ini); nullopt when it opens, else
// the account of why it does not. For programs that open the database their
// own way. Never throws for database or file reasons.
std::optional<FalhaConexao> DiagnosticarConexao(const std::filesystem::path& executableFolder);

// Connects as Conectar (connection_settings.h) does; on failure fills `falha`
// with the account of why and returns false. Never throws for database or
// file reasons.
bool ConectarOuExplicar(const std::filesystem::path& executableFolder, Connection& connection, FalhaConexao& falha);

}  // namespace platform::db
