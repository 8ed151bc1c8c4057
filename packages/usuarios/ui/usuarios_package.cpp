#include "packages/usuarios/ui/usuarios_package.h"

#include "packages/usuarios/ui/tfusuario.h"

namespace packages::usuarios {

void Register(PackageRegistry& registry) {
  registry.RegisterForm("TfUsuario", [](QWidget* mainForm) -> std::unique_ptr<QWidget> {
    return std::make_unique<ui::TfUsuario>(mainForm);
  });
}

}  // namespace packages::usuarios
