// LoadDynaPackageLocal: how the emission module opens a form of another
// package (the NF-e management report): load the package, create the class
// without owner, hand it the parameter in its tag-9 edit, show it modally
// over a dimmed backdrop, then free the form, unload the package and give
// the helper back the opening parameter and rights of package-opened forms.
// Reads nothing back from the form. UI thread only.
#pragma once

#include <QWidget>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "packages/common/form_registry.h"
#include "packages/common/funcoes.h"
#include "packages/common/package_loader.h"

namespace packages::nfe {

struct CarregadorLocal {
  TFuncoes& funcoes;
  PackageLoader& loader;
  FormRegistry& registry;
  QWidget* mainForm;
  // Called with the form once it shows modally (tests close it here).
  std::function<void(QWidget* form)> onShown;
};

// The package at `pacote`, class `classe`; `rotina` > 0 sets the opening
// parameter and reloads the rights first. Failures (an open form, a package
// that does not load, a class it does not register, an error while the form
// is built or shown) are shown with Alerta.
void LoadDynaPackageLocal(CarregadorLocal& host, const std::filesystem::path& pacote, std::string_view classe,
                          std::string_view parametro, bool modal, int rotina);

}  // namespace packages::nfe
