// The card terminals package as the host loads it.
#include "packages/registers/pos/pos_package.h"

VAREJON_PACKAGE("pos", packages::pos::Register)
