// The tillopen package as the host loads it.
#include "packages/tillopen/tftillopen.h"

VAREJON_PACKAGE("tillopen", packages::tillopen::Register)
