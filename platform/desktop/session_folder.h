// The per-user session folder Qt expects (XDG_RUNTIME_DIR). A start outside
// a graphical login (sudo, ssh, a service) has none: a private folder under
// the user's own home stands in (never one in the shared temporary folder,
// where another user could make it first), said in one line of what it
// is instead of Qt's warning at every start. Call before QApplication exists;
// main thread only.
#pragma once

#include <filesystem>
#include <string_view>

namespace platform {

// $XDG_RUNTIME_DIR when set; otherwise "<home>/.cache/varejon/sessao" (the
// home from the user database, $HOME for a uid without an entry), made 0700 without following a link, and
// refused (empty path) when it is not a folder of this user's.
std::filesystem::path PastaRuntimeUsuario();

// When XDG_RUNTIME_DIR is unset or empty, sets it to PastaRuntimeUsuario()
// and writes one line on standard error, "<programa>: ..." naming it. No
// effect when it is set, or when no private folder can be had (Qt then says
// its own words).
void PrepararPastaDeSessao(std::string_view programa);

}  // namespace platform
