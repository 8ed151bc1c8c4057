// The embedded engine's settings folder ("root"): "firebird" beside the
// programs, whose firebird.conf runs the engine in SuperClassic mode so that
// several programs of one machine open the same database file at once. The
// client library reads the root from the environment variable FIREBIRD once,
// at its first call; every process that opens the file (the programs, isql-fb
// and the scripts) must use this mode and one lock folder (FIREBIRD_LOCK,
// /tmp/firebird when unset), or the engine refuses one of them.
// Changes the process environment: call before any other thread runs.
#pragma once

#include <filesystem>

namespace platform::db {

// The root's folder name beside the programs, and its settings file.
inline constexpr const char* kPastaMotor = "firebird";
inline constexpr const char* kConfiguracaoMotor = "firebird.conf";

// Points the client library at `pastaDosProgramas`/firebird, replacing a root
// the environment named (the programs must share one mode whatever the shell
// holds). Call first thing in main(), before any database call and before any
// thread starts. Returns false, changing nothing, when that folder holds no
// firebird.conf: the library's own root (Super mode, one process per file)
// then applies.
bool UsarRaizDoMotor(const std::filesystem::path& pastaDosProgramas);

}  // namespace platform::db
