/*
 * Gives the host a factory, under the name TFEtiquetas, that builds the list form and hands over
 * its ownership.
 */
#include "packages/labels/etiquetas/ui/etiquetas_package.h"

#include "packages/labels/etiquetas/ui/tf_etiquetas.h"

namespace packages::labels::etiquetas {

void Register(PackageRegistry& registry) {
  registry.RegisterForm("TFEtiquetas", [](QWidget* mainForm) -> std::unique_ptr<QWidget> {
    return std::make_unique<ui::TFEtiquetas>(mainForm);
  });
}

}  // namespace packages::labels::etiquetas
