// FormOpener: how the host opens a routine. For a menu entry: resolve the
// package file, load it, create the form class it registered, put the
// opening parameter into the form's tag-9 edit, show it modally, read the
// edit back as the reply, free the form and unload the package. The command
// mailbox follows the routine: WindowsReturn is cleared before the form
// opens and WindowsParams after it returns, so no stale command reopens it.
// Every failure (missing or broken package, unknown class, a form that
// cannot be built) is shown to the user naming what failed; the host goes on.
// UI thread only.
#pragma once

#include <QWidget>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "packages/common/funcoes.h"
#include "packages/common/menu.h"
#include "packages/common/package_loader.h"

namespace packages::ui {

// ParametrosAbertura after a form that a package opened closes.
inline constexpr char kRotinaAbertaPorPacote[] = "1578";

struct [[nodiscard]] Abertura {
  bool aberto = false;   // the form was shown and closed
  std::string retorno;   // the tag-9 edit's text after the form closed
  std::string erro;      // what was shown to the user when it could not open
};

class FormOpener {
 public:
  FormOpener(QWidget* mainForm, TFuncoes& funcoes, FormRegistry& registry, PackageLoader& loader,
             std::filesystem::path installDir);

  // Opens the entry's package and class with `parametro` (the entry's own
  // MENU_PARAMETRO_ABERT when nullopt).
  Abertura AbrirMenu(const MenuEntry& entry, std::optional<std::string> parametro = std::nullopt);

  // ExecutaRotina: the routine's MENU row by number; when the request names
  // a class, that class if it is registered, else that class from the
  // routine's package.
  Abertura AbrirRotina(const RotinaPedido& pedido);
  // The same, showing nothing when it fails: the caller reports `erro`
  // (the helper's LoadDynaPackage with a parameter).
  Abertura AbrirRotinaSemAviso(const RotinaPedido& pedido);

  // True when the package `nomeBpl` ("bpl\x.bpl") is among the installed
  // ones (its shared object is in the installation's bpl/ folder).
  bool PacoteInstalado(std::string_view nomeBpl) const;

  // A class already registered (by the host or a loaded package).
  Abertura AbrirClasse(std::string_view classe, std::string_view parametro);

  // Called with each form once it is showing modally (tests drive it here).
  std::function<void(QWidget* form)> OnShown;

 private:
  Abertura Falha(std::string mensagem);
  Abertura MostraModal(std::string_view classe, std::string_view parametro);

  QWidget* mainForm_;
  TFuncoes& funcoes_;
  FormRegistry& registry_;
  PackageLoader& loader_;
  std::filesystem::path installDir_;
  bool avisaFalhas_ = true;
};

}  // namespace packages::ui
