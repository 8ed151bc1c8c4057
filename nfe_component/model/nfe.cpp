/*
 * Gives a new document's issuer and recipient addresses Brazil as their country.
 */
#include "nfe_component/model/nfe.h"

namespace nfe {

TNFe::TNFe() {
  infNFe.versao = 0;
  emit.enderEmit.cPais = 1058;
  emit.enderEmit.xPais = "BRASIL";
  dest.enderDest.cPais = 1058;
  dest.enderDest.xPais = "BRASIL";
}

}  // namespace nfe
