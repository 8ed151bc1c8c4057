// TRetEventoNFe: reads the answer to an event batch (retEnvEvento) and stored
// event documents (procEventoNFe, envEvento, a single evento): the batch
// status, one TRetInfEvento per retEvento, and the event itself. Never
// raises: LerXml returns false for empty or malformed text. Appends on every
// read. One thread at a time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "nfe_component/webservices/evento_nfe.h"

namespace nfe {

class TRetEventoNFe {
 public:
  int64_t idLote = 0;
  std::string versao;
  TpcnTipoAmbiente tpAmb = taProducao;
  std::string verAplic;
  int cStat = 0;
  int cOrgao = 0;
  std::string xMotivo;
  std::vector<TRetInfEvento> retEvento;
  TInfEvento InfEvento;
  TSignature signature;
  std::string XML;

  bool LerXml();
};

}  // namespace nfe
