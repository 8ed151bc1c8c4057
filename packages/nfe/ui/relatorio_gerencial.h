// The tool menu's "Relatório Gerencial Nfe": the NF-e management report of
// the outside package "bpl\nfesummary.bpl" (class "Tfnfesummary"), opened
// through the module's own package loader (LoadDynaPackageLocal) modally,
// with an empty parameter and no routine id. UI thread.
#pragma once

#include <QWidget>
#include <filesystem>
#include <functional>

#include "packages/common/form_registry.h"
#include "packages/common/funcoes.h"

namespace packages::nfe::ui {

// Where the report is loaded: the host's registry and main form (given when
// the host creates the module's form) and the installation folder whose
// "bpl" holds the packages (empty: the running program's folder).
struct RelatorioGerencial {
  FormRegistry* registro = nullptr;
  QWidget* mainForm = nullptr;
  std::filesystem::path pastaInstalacao;
  // Called with the report's form once it shows (tests close it there).
  std::function<void(QWidget* form)> aoMostrar;
};

// Opens the report; every failure (no registry, a package that does not
// load, a class it lacks) is said with Alerta.
void AbreRelatorioGerencial(TFuncoes& funcoes, const RelatorioGerencial& relatorio);

}  // namespace packages::nfe::ui
