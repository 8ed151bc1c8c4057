// The settings package's registration: TFConfiguracoes by class name.
#pragma once

#include "packages/common/package_module.h"

namespace packages::configuracoes {
void Register(PackageRegistry& registry);
}
