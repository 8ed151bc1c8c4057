// The interstate ICMS rates package's registration: Tfstateicms by class name.
#pragma once

#include "packages/common/package_module.h"

namespace packages::stateicms {
void Register(PackageRegistry& registry);
}
