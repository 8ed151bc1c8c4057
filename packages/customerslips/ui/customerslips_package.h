// Registers the customer bank-slip form class by the name the menus spell.
#pragma once

#include "packages/common/package_module.h"

namespace packages::customerslips {

void Register(packages::PackageRegistry& registry);

}  // namespace packages::customerslips
