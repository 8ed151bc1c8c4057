// The CupomFiscalIncluir port: its operations and message classes, in XML child
// order, as the service declares them (misspelt element names included); the
// classes and list types stand in the order the port registers them.
#include "shared/omie/ports.h"

namespace shared::omie {

// The three sale requests share emissor, caixa, cupomIdent and formasPag and differ in the
// document they carry: cupom for IncluirCupom, NFe for IncluirNfce and cfeSat for IncluirCfeSat.
// Those documents in turn share det, outrasInf and total. A change to any shared class therefore
// reaches all three operations, while a change to the document's own leading fields has to be made
// in each class.
const PortSchema& CupomFiscalIncluirPort() {
  // An item line is nested: det holds prod, prodIdent and imposto, and imposto holds ICMS. A
  // payment is nested the same way, with pag, pagIdent, TEF, Cheque and a parcelas list inside
  // each formasPag. In this port req stands on flags, on nested classes and lists, and on the
  // status pair; no int64 or decimal field has it, so a missing amount is not something the schema
  // marks as an error. Both det and formasPag carry their own lCanc, separate from the one on the
  // document.
  static const PortSchema port = PortSchema::Parse(R"(
port CupomFiscalIncluir CupomFiscalIncluirSoap /api/v1/produtos/cupomfiscalincluir/
class caixa
  seqCaixa int64
  seqCupom int64
  lCxAberto flag req
list detArray det
class cfeSat
  nCFe text
  chCFe text
  tpAmb text
  dEmi text
  hEmi text
  lCanc flag req
  det list:det req
  outrasInf outrasInf req
  total total req
class outrasInf
  nMesa text
  nPessoas int64
class det
  seqItem int64
  lCanc flag req
  prod prod req
  prodIdent prodIdent req
  imposto imposto req
class prodIdent
  idProduto int64
  emiProduto text
class imposto
  vTotTrib decimal
  ICMS ICMS req
class prod
  cProd text
  xProd text
  CFOP text
  NCM text
  cEAN text
  cUn text
  nQuant decimal
  vUnit decimal
  vProd decimal
  vDesc decimal
  vAcresc decimal
  vItem decimal
class total
  vItem decimal
  vICMS decimal
  vDesc decimal
  vAcresc decimal
  vTaxa decimal
  vCF decimal
  vTotTrib decimal
class cfFecharCaixaRequest
  emissor emissor req
  seqCaixa int64
  fechamento fechamento req
class emissor
  emiNome text
  emiVersao text
  emiSerial text
  emiId text
class fechamento
  dAbertura text
  hAbertura text
  vAbertura decimal
  dFechamento text
  hFechamento text
  vFechamento decimal
list listaProcessadosArray listaProcessados
class cfFecharCaixaResponse
  nIdProc int64
  cCodStatus text req
  cDesStatus text req
  listaProcessados list:listaProcessados req
class listaProcessados
  idCupom int64
  idLote int64
  dEmi text
  vCF decimal
class ecf
  ecfSerie text
  ecfModelo text
class cupom
  nCOO int64
  nCCF int64
  tpAmb text
  dEmi text
  hEmi text
  lCanc flag req
  det list:det req
  outrasInf outrasInf req
  total total req
class cupomIdent
  idCliente int64
  idVendedor int64
  idProjeto int64
  cUsuario text
list formasPagArray formasPag
class cfIncluirEcfRequest
  emissor emissor req
  ecf ecf req
  caixa caixa req
  cupom cupom req
  cupomIdent cupomIdent req
  formasPag list:formasPag req
class pag
  vPag decimal
  vTroco decimal
  vTaxa decimal
  pTaxa decimal
  vLiq decimal
class pagIdent
  cCategoria text
  cTipoPag text
  idConta int64
class TEF
  NSU text
  nNumeroAut text
  nValorAut decimal
  cTipoCartao text
  cRedeTef text
  cBandeiraTef text
  nParcTef int64
class Cheque
  chBanco text
  chAgencia text
  chConta text
  chSerie text
  chNumero text
  chVencimento text
list parcelasArray parcelas
class formasPag
  seqPag int64
  lCanc flag req
  pag pag req
  pagIdent pagIdent req
  TEF TEF req
  Cheque Cheque req
  parcelas list:parcelas req
class cfIncluirEcfResponse
  idCupom int64
  idLote int64
  cCodStatus text req
  cDesStatus text req
class cfIncluirNfceRequest
  emissor emissor req
  nfce nfce req
  nfceCanc nfceCanc req
  caixa caixa req
  NFe NFe req
  cupomIdent cupomIdent req
  formasPag list:formasPag req
class nfce
  nfceProt text
  nfceXml text
  nfceMd5 text
class nfceCanc
  nfceProtCan text
  nfceXmlCan text
  nfceMd5Can text
class NFe
  nNF text
  serie text
  chNFe text
  tpAmb text
  tpEmis text
  dEmi text
  hEmi text
  lCanc flag req
  det list:det req
  outrasInf outrasInf req
  total total req
class cfIncluirNfceResponse
  idCupom int64
  idLote int64
  cCodStatus text req
  cDesStatus text req
class cfIncluirSatRequest
  emissor emissor req
  sat sat req
  satCanc satCanc req
  caixa caixa req
  cfeSat cfeSat req
  cupomIdent cupomIdent req
  formasPag list:formasPag req
class sat
  satSerie text
  satModelo text
  satSessao int64
  satProt text
  satXml text
  satMd5 text
class satCanc
  satProtCan text
  satXmlCan text
  satMd5Can text
class cfIncluirSatResponse
  idCupom int64
  idLote int64
  cCodStatus text req
  cDesStatus text req
class cfInutilizarNfceRequest
  emissor emissor req
  nfceInut nfceInut req
class nfceInut
  nfceProtInut text
  nfceXmlInut text
  nfceMd5Inut text
class cfInutilizarNfceResponse
  nIdProc int64
  cCodStatus text req
  cDesStatus text req
class ICMS
  CST text
  vBC decimal
  pICMS decimal
  vICMS decimal
class parcelas
  nParc text
  dVenc text
  vParc decimal
header APP_KEY app_key
header APP_SECRET app_secret
op IncluirCupom cfIncluirEcfRequest cfIncluirEcfResponse
op IncluirCfeSat cfIncluirSatRequest cfIncluirSatResponse
op IncluirNfce cfIncluirNfceRequest cfIncluirNfceResponse
op InutilizarNfce cfInutilizarNfceRequest cfInutilizarNfceResponse
op FecharCaixa cfFecharCaixaRequest cfFecharCaixaResponse
)");
  // IncluirCupom, IncluirCfeSat and IncluirNfce each reply with idCupom and idLote, but
  // InutilizarNfce and FecharCaixa reply with nIdProc instead. FecharCaixa also returns
  // listaProcessados, whose items give idCupom and idLote again, so its result can be matched to
  // receipts sent earlier. The returned reference is to the static above and stays valid until the
  // program's statics are destroyed at exit.
  return port;
}

}  // namespace shared::omie
