#include "packages/nfe/ui/destino_danfe_impressora.h"

#include "nfe_component/danfe/ui/impressora_danfe.h"

namespace packages::nfe::ui {

void DestinoDanfeImpressora::Imprimir(const ::nfe::TNFe& nota, const ::nfe::OpcoesDanfe& opcoes) {
  ::nfe::ImpressoraDanfe impressora;
  impressora.MostraPreview = preview_;
  impressora.MostraSetup = false;
  impressora.Imprimir(nota, opcoes);
}

}  // namespace packages::nfe::ui
