// The users package as the host loads it.
#include "packages/usuarios/ui/usuarios_package.h"

VAREJON_PACKAGE("usuarios", packages::usuarios::Register)
