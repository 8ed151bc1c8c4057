/*
 * Finds the report's package under the installation folder and opens its form through a loader
 * that lives only for this call.
 */
#include "packages/nfe/ui/relatorio_gerencial.h"

#include "packages/common/menu.h"
#include "packages/common/package_loader.h"
#include "packages/nfe/ui/carregador_local.h"
#include "platform/core/dialogs.h"

namespace packages::nfe::ui {

namespace {

constexpr char kPacote[] = "bpl\\nfesummary.bpl";
constexpr char kClasse[] = "Tfnfesummary";

}  // namespace

void AbreRelatorioGerencial(TFuncoes& funcoes, const RelatorioGerencial& relatorio) {
  // With no folder given, the program's own is used: the path of the executable without its file
  // name.
  const std::filesystem::path pasta = relatorio.pastaInstalacao.empty()
                                          ? std::filesystem::path(TFuncoes::CaminhoExecutavel()).parent_path()
                                          : relatorio.pastaInstalacao;
  const std::optional<std::filesystem::path> pacote = CaminhoPacote(kPacote, pasta);
  // A missing registry and a package not found share this message.
  if (relatorio.registro == nullptr || !pacote) {
    funcoes.Alerta("Erro no processo de abertura do formulário.\r[O programa não informou onde registrar o relatório.]",
                   platform::kAlertaAviso);
    return;
  }
  // A loader of the module's own: the report's package is loaded for this
  // opening and unloaded when its form closes.
  PackageLoader loader(*relatorio.registro);
  CarregadorLocal host{funcoes, loader, *relatorio.registro, relatorio.mainForm, relatorio.aoMostrar};
  // Opened modally, so the call returns after the form closes and the local loader outlives the
  // form.
  LoadDynaPackageLocal(host, *pacote, kClasse, "", true, 0);
}

}  // namespace packages::nfe::ui
