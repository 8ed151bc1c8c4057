#include "packages/usuarios/ui/usuarios_package.h"

#include "packages/common/ui/host_objects.h"
#include "packages/usuarios/ui/tfcad_usuario.h"
#include "packages/usuarios/ui/tfusuario.h"

namespace packages::usuarios {

namespace {

// The user form opened by its class name, as the host opens any registered
// form: it brings its own data module, made before the form and gone after
// it, and starts on a new user.
struct DmProprio {
  std::unique_ptr<TdmUsuario> dm;
};

class TfCad_UsuarioRegistrado : private DmProprio, public ui::TfCad_Usuario {
 public:
  explicit TfCad_UsuarioRegistrado(QWidget* mainForm)
      : DmProprio{std::make_unique<TdmUsuario>(packages::ui::FuncBasico(mainForm))}, TfCad_Usuario(*dm) {
    AbreUsuario(0);
  }
};

}  // namespace

void Register(PackageRegistry& registry) {
  registry.RegisterForm("TfUsuario", [](QWidget* mainForm) -> std::unique_ptr<QWidget> {
    return std::make_unique<ui::TfUsuario>(mainForm);
  });
  registry.RegisterForm("TfCad_Usuario", [](QWidget* mainForm) -> std::unique_ptr<QWidget> {
    return std::make_unique<TfCad_UsuarioRegistrado>(mainForm);
  });
}

}  // namespace packages::usuarios
