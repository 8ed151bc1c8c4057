// The interstate ICMS rates package as the host loads it.
#include "packages/registers/stateicms/stateicms_package.h"

VAREJON_PACKAGE("stateicms", packages::stateicms::Register)
