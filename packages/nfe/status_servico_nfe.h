// The status check of the emission module: configures the data module's NF-e
// component, asks the tax authority's status service whether it operates and
// turns the reply into what the status dialog shows (reply XML, the eight
// field lines, the reason or "Serviço Inoperante"). The reply is also kept as
// "temp.xml" in the module's private temporary folder. UI thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "packages/nfe/dm_nfe.h"

namespace packages::nfe {

struct RespostaStatus {
  bool operando = false;         // a reply was read (whatever its status code)
  std::string retornoXml;        // the reply XML; the failure's text otherwise
  std::vector<std::string> dados;  // the field lines; "[dd/mm/yyyy hh:mm:ss]" after a failure
  std::string painel;            // the reason, or "Serviço Inoperante"
  std::string arquivoXml;        // the "temp.xml" written ("" after a failure)
};

class StatusServicoNfe {
 public:
  explicit StatusServicoNfe(TdmNfe& dm);

  // Called after the component was configured from CONF_NFE (tests point it
  // at a fake authority here).
  std::function<void(::nfe::TFiscalNFe&)> AposConfigurar;

  // Configures the component (once per check) and queries the service. Never
  // throws: a failure comes back as "Serviço Inoperante" with its message.
  RespostaStatus Consultar();

 private:
  TdmNfe& dm_;
};

}  // namespace packages::nfe
