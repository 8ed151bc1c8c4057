// The customerslips package as the host loads it.
#include "packages/customerslips/ui/customerslips_package.h"

VAREJON_PACKAGE("customerslips", packages::customerslips::Register)
