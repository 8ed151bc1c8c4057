/*
 * Registers a factory that builds the browse form from the host's main form and hands it to the
 * caller.
 */
#include "packages/registers/statefcp/statefcp_package.h"

#include "packages/registers/statefcp/ui/tfstatefcp.h"

namespace packages::statefcp {

void Register(PackageRegistry& registry) {
  registry.RegisterForm("Tfstatefcp", [](QWidget* mainForm) -> std::unique_ptr<QWidget> {
    return std::make_unique<ui::Tfstatefcp>(mainForm);
  });
}

}  // namespace packages::statefcp
