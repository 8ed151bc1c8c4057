// The ContaCorrenteLancamentos port: its operations and message classes, in XML child
// order, as the service declares them (misspelt element names included).
#include "shared/omie/ports.h"

namespace shared::omie {

// A new entry has no nCodLanc yet: lanccIncluirRequest offers only cCodIntLanc, and the number
// comes back in lanccIncluirResponse. The change, lookup and delete requests accept either key,
// and neither is marked req, so the schema alone does not make a caller supply one.
const PortSchema& ContaCorrenteLancamentosPort() {
  // The cabecalho, detalhes, transferencia and departamentos parts are shared by requests and
  // replies, so an edit to one of them affects both directions. By contrast diversos and info
  // appear only in replies. In transferencia the part itself is marked req, but its single field
  // nCodCCDestino is not.
  static const PortSchema port = PortSchema::Parse(R"(
port ContaCorrenteLancamentos ContaCorrenteLancamentosSoap /api/v1/financas/contacorrentelancamentos/
class cabecalho
  nCodCC int64
  dDtLanc text
  nValorLanc decimal
class departamentos
  cCodDep text
  nValDep decimal
  nPerDep decimal
list departamentosArray departamentos
class detalhes
  cCodCateg text
  cTipo text
  cNumDoc text
  nCodCliente int64
  nCodProjeto int64
  cObs text
class diversos
  cOrigem text
  dDtConc text
  cHrConc text
  cUsConc text
  nCodVendedor int64
  nCodComprador int64
  cNatureza text
  cIdentLanc text
  nCodLancCP int64
  nCodLancCR int64
class info
  dInc text
  hInc text
  uInc text
  dAlt text
  hAlt text
  uAlt text
  cImpAPI text
class lanccAlterarRequest
  nCodLanc int64
  cCodIntLanc text
  cabecalho cabecalho req
  detalhes detalhes req
  transferencia transferencia req
  departamentos list:departamentos req
class transferencia
  nCodCCDestino int64
class lanccAlterarResponse
  nCodLanc int64
  cCodIntLanc text
  cCodStatus text req
  cDesStatus text req
class lanccConsultarRequest
  nCodLanc int64
  cCodIntLanc text
class lanccConsultarResponse
  nCodLanc int64
  cCodIntLanc text
  nCodAgrup int64
  cabecalho cabecalho req
  detalhes detalhes req
  transferencia transferencia req
  departamentos list:departamentos req
  diversos diversos req
  info info req
class lanccExcluirRequest
  nCodLanc int64
  cCodIntLanc text
class lanccExcluirResponse
  nCodLanc int64
  cCodIntLanc text
  cCodStatus text req
  cDesStatus text req
class lanccIncluirRequest
  cCodIntLanc text
  cabecalho cabecalho req
  detalhes detalhes req
  transferencia transferencia req
  departamentos list:departamentos req
class lanccIncluirResponse
  nCodLanc int64
  cCodIntLanc text
  cCodStatus text req
  cDesStatus text req
class lanccListarRequest
  nPagina int64 req
  nRegPorPagina int64 req
  cOrdenarPor text
  cOrdemDecrescente text
  dDtIncDe text
  dDtIncAte text
  dDtAltDe text
  dDtAltAte text
list listaLancamentosArray listaLancamentos
class lanccListarResponse
  nPagina int64 req
  nTotPaginas int64 req
  nRegistros int64 req
  nTotRegistros int64 req
  listaLancamentos list:listaLancamentos req
class listaLancamentos
  nCodLanc int64
  cCodIntLanc text
  nCodAgrup int64
  cabecalho cabecalho req
  detalhes detalhes req
  transferencia transferencia req
  departamentos list:departamentos req
  diversos diversos req
  info info req
header mAPP_KEY app_key
header mAPP_SECRET app_secret
op IncluirLancCC lanccIncluirRequest lanccIncluirResponse
op AlterarLancCC lanccAlterarRequest lanccAlterarResponse
op ExcluirLancCC lanccExcluirRequest lanccExcluirResponse
op ConsultaLancCC lanccConsultarRequest lanccConsultarResponse
op ListarLancCC lanccListarRequest lanccListarResponse
)");
  // listaLancamentos repeats the fields of lanccConsultarResponse in the same order, so an entry
  // read from a listing has the same shape as one fetched alone; keep the two in step. The lookup
  // operation is spelt ConsultaLancCC, without the final r that other ports use in their Consultar
  // names.
  return port;
}

}  // namespace shared::omie
