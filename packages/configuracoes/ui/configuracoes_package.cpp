/*
 * Registers a factory for the settings form under its class name; each call builds a new form
 * owned by the caller.
 */
#include "packages/configuracoes/ui/configuracoes_package.h"

#include "packages/configuracoes/ui/tfconfiguracoes.h"

namespace packages::configuracoes {

void Register(PackageRegistry& registry) {
  registry.RegisterForm("TFConfiguracoes", [](QWidget* mainForm) -> std::unique_ptr<QWidget> {
    return std::make_unique<ui::TFConfiguracoes>(mainForm);
  });
}

}  // namespace packages::configuracoes
