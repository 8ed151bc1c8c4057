/*
 * Hands the host's registry a set of named factories: one for the data module and one for each
 * form of the service-orders package. Nothing is built at registration; each lambda runs when
 * called with the main form and returns a new object that the caller owns.
 */
#include "packages/serviceorders/ui/serviceorders_package.h"

#include "packages/common/ui/host_objects.h"
#include "packages/serviceorders/dm_os_simplificada.h"
#include "packages/serviceorders/ui/tfcad_cliente_os.h"
#include "packages/serviceorders/ui/tfcad_os_simp.h"
#include "packages/serviceorders/ui/tfemissao_notafiscal.h"
#include "packages/serviceorders/ui/tfos_simplificada.h"

namespace packages::serviceorders {

void Register(PackageRegistry& registry) {
  // The data module is given a FuncBasico made from the main form, while the forms below take the
  // main form itself.
  registry.RegisterDataModule("TdmOs_Simplificada", [](QWidget* mainForm) -> std::unique_ptr<DataModule> {
    return std::make_unique<TdmOs_Simplificada>(packages::ui::FuncBasico(mainForm));
  });
  registry.RegisterForm("TfCad_Os_Simp", [](QWidget* mainForm) -> std::unique_ptr<QWidget> {
    return std::make_unique<ui::TfCad_Os_Simp>(mainForm);
  });
  registry.RegisterForm("Tfcad_cliente_os", [](QWidget* mainForm) -> std::unique_ptr<QWidget> {
    return std::make_unique<ui::Tfcad_cliente_os>(mainForm);
  });
  registry.RegisterForm("Tfemissao_notafiscal_emissao", [](QWidget* mainForm) -> std::unique_ptr<QWidget> {
    return std::make_unique<ui::Tfemissao_notafiscal_emissao>(mainForm);
  });
  registry.RegisterForm("TfOs_Simplificada", [](QWidget* mainForm) -> std::unique_ptr<QWidget> {
    return std::make_unique<ui::TfOs_Simplificada>(mainForm);
  });
}

}  // namespace packages::serviceorders
