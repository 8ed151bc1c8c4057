// The FCP rates package as the host loads it.
#include "packages/registers/statefcp/statefcp_package.h"

VAREJON_PACKAGE("statefcp", packages::statefcp::Register)
