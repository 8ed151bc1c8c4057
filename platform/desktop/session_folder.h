// The per-user session folder Qt and the programs' claims expect
// (XDG_RUNTIME_DIR). A start outside a graphical login (sudo, ssh, a service)
// has none: the user's private folder stands in, said in one line of what it
// is instead of Qt's warning at every start. Call before QApplication exists;
// main thread only.
#pragma once

#include <string_view>

namespace platform {

// When XDG_RUNTIME_DIR is unset or empty, sets it to PastaRuntimeUsuario()
// and writes one line on standard error, "<programa>: ..." naming it. No
// effect when it is set, or when no private folder can be had (Qt then says
// its own words).
void PrepararPastaDeSessao(std::string_view programa);

}  // namespace platform
