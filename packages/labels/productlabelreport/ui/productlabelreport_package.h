// The productlabelreport package: registers its entry form
// TFEmissaoEtiquetasProdutos with the host.
#pragma once

#include "packages/common/package_module.h"

namespace packages::labels::productlabelreport {

void Register(PackageRegistry& registry);

}  // namespace packages::labels::productlabelreport
