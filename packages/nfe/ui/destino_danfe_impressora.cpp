#include "packages/nfe/ui/destino_danfe_impressora.h"

#include <stdexcept>

#include "nfe_component/danfe/ui/impressora_danfe.h"

namespace packages::nfe::ui {

void DestinoDanfeImpressora::Imprimir(const ::nfe::TNFe& nota, const ::nfe::OpcoesDanfe& opcoes) {
  ::nfe::ImpressoraDanfe impressora;
  impressora.MostraPreview = preview_;
  impressora.MostraSetup = false;
  impressora.PrepararImpressora = PrepararImpressora;
  // Closing the preview prints nothing: the note's log must not say it was printed.
  if (!impressora.Imprimir(nota, opcoes)) throw std::runtime_error("Impressão cancelada pelo usuário.");
}

}  // namespace packages::nfe::ui
