// The customerslips package as the host loads it.
#include "packages/common/package_module.h"

namespace packages::customerslips {
void Register(packages::PackageRegistry& registry);
}

VAREJON_PACKAGE("customerslips", packages::customerslips::Register)
