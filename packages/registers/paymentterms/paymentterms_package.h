// The payment terms package's registration: TFPaymentterms and its edit form
// TFCadastroPaymentterms by class name.
#pragma once

#include "packages/common/package_module.h"

namespace packages::paymentterms {
void Register(PackageRegistry& registry);
}
