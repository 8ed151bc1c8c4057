// The personal menu entry of the edited user: a MENU row of its own, named
// after the user's login, pending in cdsMenuUsuario until the user form's
// save writes it. UI thread only.
#pragma once

#include <cstdint>

#include "packages/usuarios/dm_usuario.h"

namespace packages::usuarios {

// The code the next menu row takes: the highest MENU_ID stored plus one.
// Throws DbError.
int32_t GerarCodigoMenu(TdmUsuario& dm);

// Opens cdsMenuUsuario (when closed), appends the edited user's entry
// (type 0/1/4, description = the login) and answers GerarCodigoMenu read
// again. Throws DbError.
int32_t CriarMenuPersonalizado(TdmUsuario& dm);

}  // namespace packages::usuarios
