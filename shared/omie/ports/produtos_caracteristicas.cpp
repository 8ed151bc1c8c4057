// The ProdutosCaracteristicas port: its operations and message classes, in XML child
// order, as the service declares them (misspelt element names included).
#include "shared/omie/ports.h"

namespace shared::omie {

// Describes the service that attaches characteristics to products, parsed once and shared. Each of
// its five operations has its own request and response class, and the pairs identify an entry by a
// product code plus a characteristic code, each in a numeric and a text form. The listing is paged
// and can be narrowed to one product or to date ranges.
const PortSchema& ProdutosCaracteristicasPort() {
  // Several classes repeat the same fields without sharing them: the include and alter requests
  // match, and so do prcConsultarCaractResponse and the list item listaCaracteristicas. A field
  // added to one therefore does not reach its twin. cNomeCaract appears only in what is read back,
  // never in a write request.
  static const PortSchema port = PortSchema::Parse(R"(
port ProdutosCaracteristicas ProdutosCaracteristicasSoap /api/v1/geral/prodcaract/
class info
  dInc text
  hInc text
  uInc text
  dAlt text
  hAlt text
  uAlt text
  cImpAPI text
class prcListarCaractRequest
  nPagina int64 req
  nRegPorPagina int64 req
  cOrdenarPor text
  cOrdemDecrescente text
  dDtIncDe text
  dDtIncAte text
  dDtAltDe text
  dDtAltAte text
  nCodProd int64
  cCodIntProd text
list listaCaracteristicasArray listaCaracteristicas
class prcListarCaractResponse
  nPagina int64 req
  nTotPaginas int64 req
  nRegistros int64 req
  nTotRegistros int64 req
  listaCaracteristicas list:listaCaracteristicas req
class listaCaracteristicas
  nCodProd int64
  cCodIntProd text
  nCodCaract int64
  cCodIntCaract text
  cNomeCaract text
  cConteudo text
  cExibirItemNF text
  cExibirItemPedido text
  info info req
class prcIncluirCaractRequest
  nCodProd int64
  cCodIntProd text
  nCodCaract int64
  cCodIntCaract text
  cConteudo text
  cExibirItemNF text
  cExibirItemPedido text
class prcIncluirCaractResponse
  nCodProd int64
  cCodIntProd text
  nCodCaract int64
  cCodIntCaract text
  cCodStatus text req
  cDesStatus text req
class prcAlterarCaractRequest
  nCodProd int64
  cCodIntProd text
  nCodCaract int64
  cCodIntCaract text
  cConteudo text
  cExibirItemNF text
  cExibirItemPedido text
class prcAlterarCaractResponse
  nCodProd int64
  cCodIntProd text
  nCodCaract int64
  cCodIntCaract text
  cCodStatus text req
  cDesStatus text req
class prcExcluirCaractRequest
  nCodProd int64
  cCodIntProd text
  nCodCaract int64
  cCodIntCaract text
class prcExcluirCaractResponse
  nCodProd int64
  cCodIntProd text
  nCodCaract int64
  cCodIntCaract text
  cCodStatus text req
  cDesStatus text req
class prcConsultarCaractRequest
  nCodProd int64
  cCodIntProd text
  nCodCaract int64
  cCodIntCaract text
class prcConsultarCaractResponse
  nCodProd int64
  cCodIntProd text
  nCodCaract int64
  cCodIntCaract text
  cNomeCaract text
  cConteudo text
  cExibirItemNF text
  cExibirItemPedido text
  info info req
header mAPP_KEY app_key
header mAPP_SECRET app_secret
op IncluirCaractProduto prcIncluirCaractRequest prcIncluirCaractResponse
op AlterarCaractProduto prcAlterarCaractRequest prcAlterarCaractResponse
op ExcluirCaractProduto prcExcluirCaractRequest prcExcluirCaractResponse
op ConsultarCaractProduto prcConsultarCaractRequest prcConsultarCaractResponse
op ListarCaractProduto prcListarCaractRequest prcListarCaractResponse
)");
  // Returning by reference avoids parsing or copying the text on each call.
  return port;
}

}  // namespace shared::omie
