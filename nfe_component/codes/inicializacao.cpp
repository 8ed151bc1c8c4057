/*
 * Registers the NF-e event-code reader under the name "NFe" once per process, however many threads
 * call it.
 */
#include "nfe_component/codes/inicializacao.h"

#include <mutex>

#include "nfe_component/codes/conversao_dfe.h"
#include "nfe_component/codes/conversao_nfe.h"

namespace nfe {

void InicializarTabelasCodigos() {
  static std::once_flag once;
  std::call_once(once, [] { RegistrarStrToTpEventoDFe(&StrToTpEventoNFe, "NFe"); });
}

}  // namespace nfe
