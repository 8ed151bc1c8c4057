// The CupomFiscal port: its operations and message classes, in XML child
// order, as the service declares them (misspelt element names included).
#include "shared/omie/ports.h"

namespace shared::omie {

// Cancelling takes three different shapes. CancelarCupom needs just nIdCupom, while CancelarNFCE
// and CancelarSAT locate the receipt by nCodigoPDV, nNumeroCaixa and cDataEmissao plus a nested
// identification part, and carry the cancellation data in a second part. All three reply with
// nIdCupom and a status pair.
const PortSchema& CupomFiscalPort() {
  // A leading n does not mean a numeric type: nCodigoPDV, nNumeroNFCE and nChaveSAT are text,
  // while nNumeroSAT is int64. The two cancellation parts differ too, with nProtCancNFCE as text
  // and nProtCancSAT as int64, so take the type from the field line and not from the name.
  // IdenticacaoNFCE and IdenticacaoSAT are each both a class and the field that uses it.
  static const PortSchema port = PortSchema::Parse(R"(
port CupomFiscal CupomFiscalSoap /api/v1/produtos/cupomfiscal/
class cfCancelarNfceRequest
  nCodigoPDV text
  nNumeroCaixa int64
  cDataEmissao text
  IdenticacaoNFCE IdenticacaoNFCE req
  DadosCancNFCE DadosCancNFCE req
class IdenticacaoNFCE
  nNumeroNFCE text
  nSerieNFCE text
  nChaveNFCE text
class DadosCancNFCE
  nProtCancNFCE text
  nChaveCancNFCE text
  cXmlCancNFCE text
  cDataCancelamento text
  cHoraCancelamento text
class cfCancelarNfceResponse
  nIdCupom int64
  cCodStatus text req
  cDesStatus text req
class cfCancelarRequest
  nIdCupom int64
class cfCancelarResponse
  nIdCupom int64
  cCodStatus text req
  cDesStatus text req
class cfCancelarSatRequest
  nCodigoPDV text
  nNumeroCaixa int64
  cDataEmissao text
  IdenticacaoSAT IdenticacaoSAT req
  DadosCancSAT DadosCancSAT req
class IdenticacaoSAT
  nNumeroSAT int64
  nChaveSAT text
  cNumeroSerieSAT text
class DadosCancSAT
  nProtCancSAT int64
  nChaveCancSAT text
  cXmlCancSAT text
  cDataCancelamento text
  cHoraCancelamento text
class cfCancelarSatResponse
  nIdCupom int64
  cCodStatus text req
  cDesStatus text req
class cfExcluirLoteRequest
  nNumLote int64
class cfExcluirLoteResponse
  nNumLote int64
  cCodStatus text req
  cDesStatus text req
class cfExcluirPorNumRequest
  nCodigoPDV text
  nNumeroCaixa int64
  cDataEmissao text
  nNumCupom int64
class cfExcluirPorNumResponse
  nIdCupom int64
  cCodStatus text req
  cDesStatus text req
class cfExcluirRequest
  nIdCupom int64
class cfExcluirResponse
  nIdCupom int64
  cCodStatus text req
  cDesStatus text req
class cfListarRequest
  nPagina int64 req
  nRegPorPagina int64 req
  cOrdenarPor text
  cOrdemDecrescente text
  dDtEmisInicial text
  dDtEmisFinal text
  nNumLote int64
  nNumMovimento int64
  cAcao text
  cModelo text
  cProcessado text
  cCaixaFechado text
  cCancelado text
  cErro text
  nCOO int64
  nCCF int64
  cNumeroSerieECF text
  nNumeroSAT int64
  nChaveSAT text
  nNumeroNFCE text
  nSerieNFCE text
  nChaveNFCE text
list listaCuponsArray listaCupons
class cfListarResponse
  nPagina int64 req
  nTotPaginas int64 req
  nRegistros int64 req
  nTotRegistros int64 req
  listaCupons list:listaCupons req
class listaCupons
  nNumLote int64
  nNumMovimento int64
  dDtEmissao text
  cHrEmisao text
  nNumVenda int64
  nNumCupom int64
  nValorNF decimal
  cProcessado text
  cCaixaFechado text
  cCancelado text
  cErro text
  cAcao text
  cModelo text
  cChave text
  nIdCupom int64
class cfObterProxLoteRequest
  nCodigoPDV text
class cfObterProxLoteResponse
  nNumLote int64
header APP_KEY_Local app_key
header APP_SECRET_Local app_secret
op ObterProximoLote cfObterProxLoteRequest cfObterProxLoteResponse
op CancelarCupom cfCancelarRequest cfCancelarResponse
op CancelarNFCE cfCancelarNfceRequest cfCancelarNfceResponse
op CancelarSAT cfCancelarSatRequest cfCancelarSatResponse
op ExcluirCuponsPorNumero cfExcluirPorNumRequest cfExcluirPorNumResponse
op ExcluirCupom cfExcluirRequest cfExcluirResponse
op ExcluirLote cfExcluirLoteRequest cfExcluirLoteResponse
op ListarCupons cfListarRequest cfListarResponse
)");
  // The credential headers here are APP_KEY_Local and APP_SECRET_Local, unlike the names in the
  // other ports, so header names must come from each port's own schema. ObterProximoLote returns
  // only nNumLote, with no status pair to check.
  return port;
}

}  // namespace shared::omie
