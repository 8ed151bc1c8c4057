/*
 * Ties the class name to a factory that builds a new form per call and hands over ownership.
 */
#include "packages/registers/stateicms/stateicms_package.h"

#include "packages/registers/stateicms/ui/tfstateicms.h"

namespace packages::stateicms {

void Register(PackageRegistry& registry) {
  registry.RegisterForm("Tfstateicms", [](QWidget* mainForm) -> std::unique_ptr<QWidget> {
    return std::make_unique<ui::Tfstateicms>(mainForm);
  });
}

}  // namespace packages::stateicms
