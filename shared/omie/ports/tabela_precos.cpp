// The TabelaPrecos port: its operations and message classes, in XML child
// order, as the service declares them (misspelt element names included),
// and the unit's own credential-header classes.
#include "shared/omie/ports.h"

namespace shared::omie {

// Describes the price-table service: creating, altering, activating, suspending and deleting
// tables, and listing either the tables or their items. A table is defined by four nested classes,
// produtos, clientes, outrasInfo and caracteristicas, which the include and alter requests carry
// and the query and table listing return. The remaining write operations send the table's
// identifiers, with AtualizarProdutos adding percentages and a rounding field. The schema is
// parsed on first use and shared afterwards.
const PortSchema& TabelaPrecosPort() {
  // Two class names differ by one letter and must not be swapped: listaTabelaPreco holds one table
  // with its itensTabela, while listaTabelasPreco holds a table's definition and is the item of
  // the table listing. In tprItensListarResponse the former is a single object, so the items lie
  // one level deeper than the page counters suggest. cTag in clientes is marked req, unlike the
  // other values of the four definition classes, and thus applies to both include and alter
  // requests.
  static const PortSchema port = PortSchema::Parse(R"(
port TabelaPrecos TabelaPrecosSoap /api/v1/produtos/tabelaprecos/
class caracteristicas
  cTemValidade text
  dDtInicial text
  dDtFinal text
  cTemDesconto text
  nDescSugerido decimal
  nPercDescMax decimal
  cArredPreco text
class clientes
  cTodosClientes text
  nCodTag int64
  cTag text req
  cUF text
class info
  dInc text
  hInc text
  uInc text
  dAlt text
  hAlt text
  uAlt text
  cImpAPI text
class itemInfo
  dIncItem text
  hIncItem text
  uIncItem text
  dAltItem text
  hAltItem text
  uAltItem text
  cImpAPIItem text
class itensTabela
  nCodProd int64
  cCodIntProd text
  cCodigoProduto text
  cDescricaoProduto text
  cNCM text
  cEAN text
  nCodFamilia int64
  cArredPreco text
  cTemDesconto text
  nDescMaximo decimal
  nDescSugerido decimal
  cManual text
  nPercDesconto decimal
  nPercAcrescimo decimal
  nValorCalculado decimal
  nValorOriginal decimal
  nValorTabela decimal
  itemInfo itemInfo req
list itensTabelaArray itensTabela
class listaTabelaPreco
  nCodTabPreco int64
  cCodIntTabPreco text
  cNome text
  cCodigo text
  cAtiva text
  cOrigem text
  itensTabela list:itensTabela req
class listaTabelasPreco
  nCodTabPreco int64
  cCodIntTabPreco text
  cNome text
  cCodigo text
  cAtiva text
  cOrigem text
  produtos produtos req
  clientes clientes req
  outrasInfo outrasInfo req
  caracteristicas caracteristicas req
  info info req
class produtos
  cTodosProdutos text
  nCodFamilia int64
  cNCM text
  nCodCaract int64
  cConteudo text
  nCodFornec int64
class outrasInfo
  nCodOrigTab int64
  nPercAcrescimo decimal
  nPercDesconto decimal
list listaTabelasPrecoArray listaTabelasPreco
class tprAlterarRequest
  nCodTabPreco int64
  cCodIntTabPreco text
  cNome text
  cCodigo text
  produtos produtos req
  clientes clientes req
  outrasInfo outrasInfo req
  caracteristicas caracteristicas req
  cOrigem text
class tprAlterarResponse
  nCodTabPreco int64
  cCodIntTabPreco text
  cCodStatus text req
  cDesStatus text req
class tprAtivarRequest
  nCodTabPreco int64
  cCodIntTabPreco text
class tprAtivarResponse
  nCodTabPreco int64
  cCodIntTabPreco text
  cCodStatus text req
  cDesStatus text req
class tprAtualizarRequest
  nCodTabPreco int64
  cCodIntTabPreco text
  nPercAcrescimo decimal
  nPercDesconto decimal
  cArredPreco text
class tprAtualizarResponse
  nCodTabPreco int64
  cCodIntTabPreco text
  cCodStatus text req
  cDesStatus text req
class tprConsultarRequest
  nCodTabPreco int64
  cCodIntTabPreco text
class tprConsultarResponse
  nCodTabPreco int64
  cCodIntTabPreco text
  cNome text
  cCodigo text
  cAtiva text
  cOrigem text
  produtos produtos req
  clientes clientes req
  outrasInfo outrasInfo req
  caracteristicas caracteristicas req
  info info req
class tprExcluirRequest
  nCodTabPreco int64
  cCodIntTabPreco text
class tprExcluirResponse
  nCodTabPreco int64
  cCodIntTabPreco text
  cCodStatus text req
  cDesStatus text req
class tprIncluirRequest
  cCodIntTabPreco text
  cNome text
  cCodigo text
  produtos produtos req
  clientes clientes req
  outrasInfo outrasInfo req
  caracteristicas caracteristicas req
  cOrigem text
class tprIncluirResponse
  nCodTabPreco int64
  cCodIntTabPreco text
  cCodStatus text req
  cDesStatus text req
class tprItensListarRequest
  nPagina int64 req
  nRegPorPagina int64 req
  cOrdenarPor text
  cOrdemDecrescente text
  nCodTabPreco int64
  cCodIntTabPreco text
  dDtIncDe text
  dDtIncAte text
  dDtAltDe text
  dDtAltAte text
class tprItensListarResponse
  nPagina int64 req
  nTotPaginas int64 req
  nRegistros int64 req
  nTotRegistros int64 req
  listaTabelaPreco listaTabelaPreco req
class tprListarRequest
  nPagina int64 req
  nRegPorPagina int64 req
  cOrdenarPor text
  cOrdemDecrescente text
  dDtIncDe text
  dDtIncAte text
  dDtAltDe text
  dDtAltAte text
  nCodTag int64
class tprListarResponse
  nPagina int64 req
  nTotPaginas int64 req
  nRegistros int64 req
  nTotRegistros int64 req
  listaTabelasPreco list:listaTabelasPreco req
class tprSuspenderRequest
  nCodTabPreco int64
  cCodIntTabPreco text
class tprSuspenderResponse
  nCodTabPreco int64
  cCodIntTabPreco text
  cCodStatus text req
  cDesStatus text req
header APP_KEY app_key
header APP_SECRET app_secret
op IncluirTabelaPreco tprIncluirRequest tprIncluirResponse
op AlterarTabelaPreco tprAlterarRequest tprAlterarResponse
op ExcluirTabelaPreco tprExcluirRequest tprExcluirResponse
op ConsultarTabelaPreco tprConsultarRequest tprConsultarResponse
op ListarTabelasPreco tprListarRequest tprListarResponse
op ListarTabelaItens tprItensListarRequest tprItensListarResponse
op AtivarTabelaPreco tprAtivarRequest tprAtivarResponse
op SuspenderTabelaPreco tprSuspenderRequest tprSuspenderResponse
op AtualizarProdutos tprAtualizarRequest tprAtualizarResponse
)");
  // All callers see one immutable schema. When filling its messages, note that tprIncluirRequest
  // has no nCodTabPreco, since that code first appears in the reply, whereas tprAlterarRequest
  // takes it. Neither request has a cAtiva field; the active state is handled by the separate
  // AtivarTabelaPreco and SuspenderTabelaPreco operations. tprConsultarResponse and
  // listaTabelasPreco list the same eleven fields independently, so a change to one has to be
  // repeated in the other.
  return port;
}

}  // namespace shared::omie
