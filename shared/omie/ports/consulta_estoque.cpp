// The ConsultaEstoque port: its operations and message classes, in XML child
// order, as the service declares them (misspelt element names included),
// and the unit's own credential-header classes.
#include "shared/omie/ports.h"

namespace shared::omie {

// The stock figures go by different names in each operation: PosicaoEstoque replies with saldo and
// cmc, while ListarPosEstoque gives nSaldo and nCMC on each produtos item. Lookups by element name
// must follow the operation in use.
const PortSchema& ConsultaEstoquePort() {
  // MovimentoEstoque nests lists two deep: the response holds movProduto items, and each of those
  // holds its own movPeriodo items, where qtde and the cost fields sit. In
  // estoque_mov_consulta_cadastro only data is marked req; id_prod and cod_int are both unmarked,
  // so the schema does not itself demand a product key.
  static const PortSchema port = PortSchema::Parse(R"(
port ConsultaEstoque ConsultaEstoqueSoap /api/v1/estoque/consulta/
class estoque_mov_consulta_cadastro
  id_prod int64
  cod_int text
  data text req
class estoque_mov_consulta_cadastro_resposta
  codigo_status text req
  descricao_status text req
  saldo decimal
  cmc decimal
class estoqueMovimentoRequest
  id_prod int64
  cod_int text
  dataInicial text
  dataFinal text
list movProdutoArray movProduto
class estoqueMovimentoResponse
  id_prod int64
  cod_int text
  descricao text
  movProduto list:movProduto req
list movPeriodoArray movPeriodo
class movProduto
  dtMov text
  idMov int64
  codOrigem text
  desOrigem text
  numDoc text
  movPeriodo list:movPeriodo req
class ListarEstPosRequest
  nPagina int64 req
  nRegPorPagina int64 req
  dDataPosicao text
  cExibeTodos text
list produtosArray produtos
class ListarEstPosResponse
  nPagina int64 req
  nTotPaginas int64 req
  nRegistros int64 req
  nTotRegistros int64 req
  dDataPosicao text
  produtos list:produtos req
class produtos
  nCodProd int64
  cCodigo text
  cDescricao text
  nSaldo decimal
  nCMC decimal
class movPeriodo
  tipo text
  qtde decimal
  cmcUnitario decimal
  cmcTotal decimal
header mAPP_KEY app_key
header mAPP_SECRET app_secret
op PosicaoEstoque estoque_mov_consulta_cadastro estoque_mov_consulta_cadastro_resposta
op MovimentoEstoque estoqueMovimentoRequest estoqueMovimentoResponse
op ListarPosEstoque ListarEstPosRequest ListarEstPosResponse
)");
  return port;
}

}  // namespace shared::omie
