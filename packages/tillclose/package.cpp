// The tillclose package as the host loads it.
#include "packages/tillclose/tftillclose.h"

VAREJON_PACKAGE("tillclose", packages::tillclose::Register)
