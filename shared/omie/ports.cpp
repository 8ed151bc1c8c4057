/*
 * Gathers pointers to the schemas held by the port functions into one vector, so a caller can walk
 * them without naming each port.
 */
#include "shared/omie/ports.h"

namespace shared::omie {

std::vector<const PortSchema*> AllPorts() {
  // The pointers refer to function-local statics, so callers must not delete them. Calling this
  // builds any schema not built yet. A new port must be added here by hand.
  return {
      &CupomFiscalIncluirPort(),
      &CupomFiscalPort(),
      &ContaCorrenteLancamentosPort(),
      &ExtratoContaCorrentePort(),
      &ClientesCadastroPort(),
      &ProdutosCadastroPort(),
      &TabelaPrecosPort(),
      &ProdutosCaracteristicasPort(),
      &VendedoresCadastroPort(),
      &ConsultaEstoquePort(),
      &NcmPort(),
      &LancamentoContaReceberPort(),
      &CategoriasCadastroPort(),
      &EtapasFaturamentoPort(),
      &ContaCorrenteCadastroPort(),
      &PedidoVendaProdutoPort(),
  };
}

}  // namespace shared::omie
