// The etiquetas package: registers its entry form TFEtiquetas with the host.
#pragma once

#include "packages/common/package_module.h"

namespace packages::labels::etiquetas {

void Register(PackageRegistry& registry);

}  // namespace packages::labels::etiquetas
