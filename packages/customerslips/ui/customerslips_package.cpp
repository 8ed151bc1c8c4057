/*
 * Binds the form's name to a factory that builds a new form on the given main window and passes
 * ownership to the caller.
 */
#include "packages/customerslips/ui/customerslips_package.h"

#include "packages/customerslips/ui/tf_customerslips.h"

namespace packages::customerslips {

void Register(PackageRegistry& registry) {
  registry.RegisterForm("TfCustomerslips", [](QWidget* mainForm) -> std::unique_ptr<QWidget> {
    return std::make_unique<ui::TfCustomerslips>(mainForm);
  });
}

}  // namespace packages::customerslips
