// Profiles and copying: replace the edited user's permissions in the
// company on the tab with a profile's entries or with another user's
// permissions there. The rows stay pending in cdsPermissoes until the
// user's save, which writes them together with a user not saved yet.
#pragma once

#include <cstdint>
#include <string_view>

#include "packages/usuarios/arvore_permissoes.h"

namespace packages::usuarios {

// Applies profile `perfil` of the logged company (Emp_ID, also when the tab
// shows another company). A profile without entries changes nothing. False
// when nothing changed or on failure (shown). Applied or copied rows count as
// changed permissions: the next company switch asks about them.
bool AtribuiPerfil(TdmUsuario& dm, ArvorePermissoes& arvore, int32_t perfil);

// Copies the permissions `origem` holds in the tab's company. When it holds
// none, warns with both names and changes nothing. False then or on failure.
bool CopiaPermissoes(TdmUsuario& dm, ArvorePermissoes& arvore, int32_t origem, std::string_view nomeOrigem,
                     std::string_view nomeEmpresa);

}  // namespace packages::usuarios
