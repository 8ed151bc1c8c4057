#include "packages/serviceorders/ui/serviceorders_package.h"

namespace packages::serviceorders {

void Register(PackageRegistry& /*registry*/) {}

}  // namespace packages::serviceorders
