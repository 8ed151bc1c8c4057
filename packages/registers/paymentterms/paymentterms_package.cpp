#include "packages/registers/paymentterms/paymentterms_package.h"

#include "packages/registers/paymentterms/ui/tfpaymentterms.h"

namespace packages::paymentterms {

void Register(PackageRegistry& registry) {
  // Nothing of the host is touched here: the shared module is made with the
  // first form.
  registry.RegisterForm("TFPaymentterms", [](QWidget* mainForm) -> std::unique_ptr<QWidget> {
    return std::make_unique<ui::TFPaymentterms>(mainForm);
  });
  registry.RegisterForm("TFCadastroPaymentterms", [](QWidget* mainForm) -> std::unique_ptr<QWidget> {
    std::shared_ptr<ui::ModuloPaymentterms> modulo = ui::ModuloPaymentterms::Obtem(mainForm);
    modulo->dm->Abre();
    return std::make_unique<ui::TFCadastroPaymentterms>(*modulo->dm, modulo);
  });
}

}  // namespace packages::paymentterms
