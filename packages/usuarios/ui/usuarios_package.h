// The users package's registration: TfUsuario by class name.
#pragma once

#include "packages/common/package_module.h"

namespace packages::usuarios {
void Register(PackageRegistry& registry);
}
