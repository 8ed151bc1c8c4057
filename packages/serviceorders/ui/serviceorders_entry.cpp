// The service-orders package as the host loads it.
#include "packages/serviceorders/ui/serviceorders_package.h"

VAREJON_PACKAGE("serviceorders", packages::serviceorders::Register)
