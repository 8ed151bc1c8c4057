// The dailycashrun package as the host loads it.
#include "packages/dailycashrun/tfgerar_movto.h"

VAREJON_PACKAGE("dailycashrun", packages::dailycashrun::Register)
