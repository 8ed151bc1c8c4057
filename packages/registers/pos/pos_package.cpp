/*
 * Registers a factory under the name TFPos; each call builds a new form whose ownership passes to
 * the caller.
 */
#include "packages/registers/pos/pos_package.h"

#include "packages/registers/pos/ui/tfpos.h"

namespace packages::pos {

void Register(PackageRegistry& registry) {
  registry.RegisterForm("TFPos", [](QWidget* mainForm) -> std::unique_ptr<QWidget> {
    return std::make_unique<ui::TFPos>(mainForm);
  });
}

}  // namespace packages::pos
