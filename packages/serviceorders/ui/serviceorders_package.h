// Registration of the service-order form classes with the host.
#pragma once

#include "packages/common/package_module.h"

namespace packages::serviceorders {

void Register(PackageRegistry& registry);

}  // namespace packages::serviceorders
