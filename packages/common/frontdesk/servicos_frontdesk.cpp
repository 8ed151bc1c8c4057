#include "packages/common/frontdesk/servicos_frontdesk.h"

#include <exception>

#include "packages/common/ui/host_objects.h"
#include "shared/omie_client/transporte_ini.h"

namespace packages::frontdesk {

ServicosFrontdesk::ServicosFrontdesk(TFuncoes& funcoes, const std::filesystem::path& pastaInstalacao,
                                     std::function<void(const std::string&)> log) {
  try {
    omie_.SetBplAtiva(funcoes.BplAtiva());
    omie_.SetTransporte(shared::omie::LerTransporteOmie(pastaInstalacao));
    // Published even while Omie is off, as the host's component always is:
    // the settings package initialises it when a shop switches Omie on.
    caixinha_ = std::make_unique<OmieDoHost>(omie_);
    if (!funcoes.GetAtivoOmie()) return;
    // Its own connection, cloned: the client's reads never join a package's transaction.
    omie_.Inicializar(funcoes, false, "");
  } catch (const std::exception& e) {
    if (log) log(std::string("Omie indisponível neste terminal: ") + e.what());
  }
}

void ServicosFrontdesk::Publica(QWidget* mainForm) {
  ui::HostSlot* omie = ui::FindSlot(mainForm, ui::kOmieInterface);
  if (omie == nullptr) omie = new ui::HostSlot(ui::kOmieInterface, mainForm);
  if (caixinha_ != nullptr) {
    omie->SetValor(static_cast<CaixinhaOmie*>(caixinha_.get()));
  } else {
    omie->SetValor({});
  }
  ui::HostSlot* saib = ui::FindSlot(mainForm, kSaibWebInterface);
  if (saib == nullptr) saib = new ui::HostSlot(kSaibWebInterface, mainForm);
  saib->SetValor(static_cast<SaibWebCaixa*>(&saibWebCaixa_));
}

}  // namespace packages::frontdesk
