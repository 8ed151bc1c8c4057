// The FCP rates package's registration: Tfstatefcp by class name.
#pragma once

#include "packages/common/package_module.h"

namespace packages::statefcp {
void Register(PackageRegistry& registry);
}
