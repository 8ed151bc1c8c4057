// The Omie SOAP ports this system knows, one name scope each. Each schema is
// built on first use and then only read, so threads may share it (a C++
// function-local static is initialised once, safely).
#pragma once

#include <vector>

#include "shared/omie/soap_schema.h"

namespace shared::omie {

const PortSchema& CupomFiscalIncluirPort();
const PortSchema& CupomFiscalPort();
const PortSchema& ContaCorrenteLancamentosPort();
const PortSchema& ExtratoContaCorrentePort();
const PortSchema& ClientesCadastroPort();
const PortSchema& ProdutosCadastroPort();
const PortSchema& TabelaPrecosPort();
const PortSchema& ProdutosCaracteristicasPort();
const PortSchema& VendedoresCadastroPort();
const PortSchema& ConsultaEstoquePort();
const PortSchema& NcmPort();
const PortSchema& LancamentoContaReceberPort();
const PortSchema& CategoriasCadastroPort();
const PortSchema& EtapasFaturamentoPort();
const PortSchema& ContaCorrenteCadastroPort();
const PortSchema& PedidoVendaProdutoPort();

// Every port above, in a fixed order.
std::vector<const PortSchema*> AllPorts();

}  // namespace shared::omie
