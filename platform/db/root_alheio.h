// The rule that keeps root out of a shop user's files: no program runs as
// root on an installation whose program folder or embedded database belongs
// to another user (root would write, and follow links, where that user may
// plant them). The administrator's own steps (installing, the server,
// nova-loja.sh) are the only ones made as root. Free function; thread-safe.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform::db {

// Empty when this process may go on: it does not run as root, or everything
// it would write belongs to root (the program folder and, for a database
// opened by the embedded engine, the database file or, when missing, its
// folder). Otherwise the words "<programa>: ..." naming what belongs to whom
// and saying to run the program as that user. Reads varejon.ini of
// `pastaDosProgramas`; an ini that cannot be read is left to the connection
// to report.
std::string MotivoRootNaoRoda(std::string_view programa, const std::filesystem::path& pastaDosProgramas);

}  // namespace platform::db
