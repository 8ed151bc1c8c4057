// The ExtratoContaCorrente port: its operations and message classes, in XML child
// order, as the service declares them (misspelt element names included).
#include "shared/omie/ports.h"

namespace shared::omie {

// Builds, once, the schema for a single bank-statement call and hands out a shared reference to
// it. ListarExtrato takes an account and a period and answers with the balances plus a list of
// movements; unlike a paged listing, it carries no page fields.
const PortSchema& ExtratoContaCorrentePort() {
  // The account can be given as nCodCC or cCodIntCC, and neither is marked req. These credential
  // headers end in _Local, so header lines copied from a port using plain APP_KEY would not match.
  static const PortSchema port = PortSchema::Parse(R"(
port ExtratoContaCorrente ExtratoContaCorrenteSoap /api/v1/financas/extrato/
class eccListarExtratoRequest
  nCodCC int64
  cCodIntCC text
  dPeriodoInicial text
  dPeriodoFinal text
list listaMovimentosArray listaMovimentos
class eccListarExtratoResponse
  nCodCC int64
  cCodIntCC text
  nCodAgencia text
  nCodBanco text
  nNumConta text
  cDescricao text
  cCodTipo text
  cDesTipo text
  cFluxoCaixa text
  cResumoExecutivo text
  dPeriodoInicial text
  dPeriodoFinal text
  nSaldoAnterior decimal req
  nSaldoAtual decimal req
  listaMovimentos list:listaMovimentos req
class listaMovimentos
  nCodLancamento int64
  nCodLancRelac int64
  cSituacao text
  dDataLancamento text
  cDesCliente text
  cTipoDocumento text
  cNumero text
  nValorDocumento decimal
  nSaldo decimal
  cCodCategoria text
  cDesCategoria text
  cDocumentoFiscal text
  cParcela text
  cNossoNumero text
  cOrigem text
  cVendedor text
  cProjeto text
  nCodCliente int64
  cRazCliente text
  cDocCliente text
  cObservacoes text
  cDataInclusao text
  cHoraInclusao text
  cNatureza text
  cBloqueado text
  dDataConciliacao text
header APP_KEY_Local app_key
header APP_SECRET_Local app_secret
op ListarExtrato eccListarExtratoRequest eccListarExtratoResponse
)");
  // Every call returns the same object, which lives until program exit.
  return port;
}

}  // namespace shared::omie
