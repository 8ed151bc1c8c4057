// TCartaCorrecao: a correction letter's own event document, kept by the NF-e
// component beside its event batch. It owns the document; one thread, with
// its component.
#pragma once

#include "nfe_component/webservices/evento_nfe.h"

namespace nfe {

class TCartaCorrecao {
 public:
  TEventoNFe CCe;
};

}  // namespace nfe
