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
    auto cadastro = std::make_unique<ui::TFCadastroPaymentterms>(*modulo->dm, modulo);
    // Opened on its own the form adds a term: no list row was chosen, so an
    // edit would take the first stored term and its OK would overwrite it.
    cadastro->SetModo(packages::ui::TfCadastro::Modo::kInsercao);
    return cadastro;
  });
}

}  // namespace packages::paymentterms
