// FrontdeskWindow: the least host that runs our packages. It owns, by name,
// the objects the packages look for ("funcBasico", "OmieInterface",
// "tmrBackup", "panelPrincipal"), lists the active MENU entries and opens the
// chosen one through a FormOpener; ExecutaRotina of the helper opens routines
// through it too. The helper, connection and install folder come from the
// caller. UI thread only.
#pragma once

#include <QMainWindow>
#include <filesystem>
#include <memory>
#include <vector>

#include "packages/common/form_registry.h"
#include "packages/common/funcoes.h"
#include "packages/common/menu.h"
#include "packages/common/package_loader.h"
#include "packages/common/ui/form_opener.h"

class QLabel;
class QListWidget;
class QTimer;

namespace packages::ui {

class HostSlot;

class FrontdeskWindow : public QMainWindow {
 public:
  // `log` receives the loader's refusals; may be empty.
  FrontdeskWindow(TFuncoes& funcoes, std::filesystem::path installDir,
                  std::function<void(const std::string&)> log = {});
  ~FrontdeskWindow() override;

  // The title and the line above the list name the company and the user
  // the host runs for.
  void MostraContexto();
  // Reads the menu again. A read failure is shown; the list stays empty.
  void RecarregaMenu();
  const std::vector<MenuEntry>& Menu() const { return menu_; }
  // Opens the listed entry at `index` (as a double click does).
  Abertura AbreItem(int index);

  FormOpener& Opener() { return *opener_; }
  FormRegistry& Registry() { return registry_; }
  PackageLoader& Loader() { return *loader_; }
  HostSlot* OmieInterface() const { return omie_; }
  QTimer* TmrBackup() const { return tmrBackup_; }

 private:
  TFuncoes& funcoes_;
  FormRegistry registry_;
  std::unique_ptr<PackageLoader> loader_;
  std::unique_ptr<FormOpener> opener_;
  std::vector<MenuEntry> menu_;
  QLabel* contexto_;
  QListWidget* lista_;
  HostSlot* omie_;
  QTimer* tmrBackup_;
};

}  // namespace packages::ui
