/*
 * Fetches the slot's value and tries each of the two pointer types in turn.
 */
#include "packages/configuracoes/ui/omie_do_host.h"

#include <any>

#include "packages/common/caixa_servicos.h"
#include "packages/common/ui/host_objects.h"

namespace packages::configuracoes::ui {

OmieConfiguracao* OmieDoHost(QWidget* mainForm) {
  if (mainForm == nullptr) return nullptr;
  const packages::ui::HostSlot* slot = packages::ui::FindSlot(mainForm, packages::ui::kOmieInterface);
  if (slot == nullptr) return nullptr;
  // any_cast matches the exact stored type and converts nothing, so a CaixinhaOmie* needs its own
  // attempt and then a dynamic_cast.
  if (const auto* omie = std::any_cast<OmieConfiguracao*>(&slot->Valor())) return *omie;
  if (const auto* caixinha = std::any_cast<CaixinhaOmie*>(&slot->Valor())) {
    return dynamic_cast<OmieConfiguracao*>(*caixinha);
  }
  return nullptr;
}

}  // namespace packages::configuracoes::ui
