// The card terminals package's registration: TFPos by class name.
#pragma once

#include "packages/common/package_module.h"

namespace packages::pos {
void Register(PackageRegistry& registry);
}
