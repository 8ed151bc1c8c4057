// The settings package as the host loads it.
#include "packages/configuracoes/ui/configuracoes_package.h"

VAREJON_PACKAGE("configuracoes", packages::configuracoes::Register)
