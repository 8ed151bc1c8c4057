/*
 * Gives the host's registry a factory that, when called with the main form, builds the label
 * printing form and hands over its ownership.
 */
#include "packages/labels/productlabelreport/ui/productlabelreport_package.h"

#include "packages/labels/productlabelreport/ui/tf_emissao_etiquetas_produtos.h"

namespace packages::labels::productlabelreport {

void Register(PackageRegistry& registry) {
  registry.RegisterForm("TFEmissaoEtiquetasProdutos", [](QWidget* mainForm) -> std::unique_ptr<QWidget> {
    return std::make_unique<ui::TFEmissaoEtiquetasProdutos>(mainForm);
  });
}

}  // namespace packages::labels::productlabelreport
