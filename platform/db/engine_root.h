// The embedded engine's settings folder ("root"): "firebird" beside the
// programs, whose firebird.conf runs the engine in SuperClassic mode so that
// several programs of one OS user open the same database file at once, and
// the engine's lock folder of that user. The client library reads both from
// the environment (FIREBIRD and FIREBIRD_LOCK) once, at its first call. The
// processes that share a file coordinate their writes through the lock files
// of one folder: a process that opens the file in the same mode with another
// lock folder is NOT refused, it writes over the others' work unseen (lost
// updates, then a corrupt file). So the programs take this user's folder
// whatever the environment says, and any other software (isql-fb, gbak, the
// scripts) opens the file only with this root and this lock folder
// (ComandoComRaizDoMotor). An embedded database serves one OS user; several
// users reach one database through the Firebird server, which keeps its own
// locks. Changes the process environment: call before any other thread runs.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform::db {

// The root's folder name beside the programs, its settings file, and the
// lock folder's name inside it.
inline constexpr const char* kPastaMotor = "firebird";
inline constexpr const char* kConfiguracaoMotor = "firebird.conf";
inline constexpr const char* kPastaTravasMotor = "travas";
// The lock folder's name in the run-time folder of a user who does not own
// the program folder.
inline constexpr const char* kPastaTravasUsuario = "travas-firebird";

// The embedded engine's lock folder of this OS user for the programs in
// `pastaDosProgramas`: the root's "travas" for the program folder's owner,
// else "travas-firebird" in the user's own run-time folder (PastaExecucao).
// Written by this user alone: the engine opens its lock files there by fixed
// names, following links.
std::filesystem::path PastaTravasDoMotor(const std::filesystem::path& pastaDosProgramas);

// Points the client library at `pastaDosProgramas`/firebird (by its real
// path) and at this user's lock folder (PastaTravasDoMotor), replacing what the environment named
// (the programs must share one mode and one lock folder whatever the shell,
// service or sandbox holds). Call first thing in main(), before any database
// call and before any thread starts. Returns false, changing nothing, when
// that folder holds no firebird.conf: the library's own root (Super mode, one
// process per file) then applies.
bool UsarRaizDoMotor(const std::filesystem::path& pastaDosProgramas);

// `comando`, a command line of one of the engine's tools (isql-fb, gbak,
// gfix, nbackup), preceded by the engine root and lock folder this process
// uses, as a shell takes them: "FIREBIRD=<root> FIREBIRD_LOCK=<lock> " +
// comando. A tool given only FIREBIRD takes another lock folder and writes
// the file unseen by the programs. Without a root of the programs (the
// library's own applies) the command is returned as it is.
std::string ComandoComRaizDoMotor(std::string_view comando);

// `comando` (one of the engine's tools on the database file `banco`) as the
// file's owner runs it, with this process's engine root and lock folder:
// "runuser -u <owner> -- env " + ComandoComRaizDoMotor(comando), for root to
// run whole or the owner from "--" on. Empty when the owner is not this
// process's user: the lock folder named would be this user's, and the engine
// run as the owner there would follow whatever links this user left in it.
std::string ComandoComoDonoDoBanco(const std::filesystem::path& banco, std::string_view comando);

// `texto` as one word of a shell's command line: as it is when it holds only
// letters, digits and "/._-+:=,@", else in single quotes.
std::string PalavraDoShell(std::string_view texto);

}  // namespace platform::db
