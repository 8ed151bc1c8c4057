// NF-e field code tables (payment, ICMS bases, freight, card brands, ...), and
// the model, layout-version, QR-code version, web-service layout, schema and
// NF-e event-code conversions. Constant tables only; safe from any thread.
// Every "ToStr" gives the code of the last row with the member ("" when none);
// every "StrTo" with an `ok` flag compares ignoring case, takes the last
// matching row, and gives the first row's member with ok = false when none.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "nfe_component/codes/conversao_dfe.h"

namespace nfe {

// ---- NF-e field enumerations (member order and ordinals bind) ----

enum TpcnIndicadorPagamento : uint8_t { ipVista, ipPrazo, ipOutras, ipNenhum };  // "0" "1" "2" ""

enum TpcnModalidadeBC : uint8_t {
  dbiMargemValorAgregado, dbiPauta, dbiPrecoTabelado, dbiValorOperacao, dbiNenhum  // "0".."3" ""
};

enum TpcnModalidadeBCST : uint8_t {
  dbisPrecoTabelado,        // "0"
  dbisListaNegativa,        // "1"
  dbisListaPositiva,        // "2"
  dbisListaNeutra,          // "3"
  dbisMargemValorAgregado,  // "4"
  dbisPauta,                // "5"
  dbisValordaOperacao,      // "6"
  dbisNenhum = 255          // ""
};

// One enumeration for motDesICMS and motDesICMSST.
enum TpcnMotivoDesoneracaoICMS : uint8_t {
  mdiTaxi,                   // "1"
  mdiDeficienteFisico,       // "2"
  mdiProdutorAgropecuario,   // "3"
  mdiFrotistaLocadora,       // "4"
  mdiDiplomaticoConsular,    // "5"
  mdiAmazoniaLivreComercio,  // "6"
  mdiSuframa,                // "7"
  mdiVendaOrgaosPublicos,    // "8"
  mdiOutros,                 // "9"
  mdiDeficienteCondutor,     // "10"
  mdiDeficienteNaoCondutor,  // "11"
  mdiOrgaoFomento,           // "12"
  mdiOlimpiadaRio2016,       // "16"
  mdiSolicitadoFisco,        // "90"
  mdiNenhum = 255            // ""
};

enum TpcnCSTIPI : uint8_t {
  ipi00, ipi49, ipi50, ipi99, ipi01, ipi02, ipi03, ipi04, ipi05, ipi51, ipi52, ipi53, ipi54, ipi55
};

enum TpcnIndProc : uint8_t {
  ipcSEFAZ, ipcJusticaFederal, ipcJusticaEstadual, ipcSecexRFB, ipcCONFAZ, ipcOutros  // "0".."4" "9"
};

// Table order: "" -> crtRegimeNormal, "1", "2", "3", "4"; crtRegimeNormal writes "3".
enum TpcnCRT : uint8_t { crtSimplesNacional, crtSimplesExcessoReceita, crtRegimeNormal, crtMEI };

// itSomaTotalNFe writes "1", itNaoSomaTotalNFe writes "0".
enum TpcnIndicadorTotal : uint8_t { itSomaTotalNFe, itNaoSomaTotalNFe };

enum TpcnModeloECF : uint8_t { ECFModRefVazio, ECFModRef2B, ECFModRef2C, ECFModRef2D };

enum TpcnISSQNcSitTrib : uint8_t {
  ISSQNcSitTribVazio, ISSQNcSitTribNORMAL, ISSQNcSitTribRETIDA, ISSQNcSitTribSUBSTITUTA,
  ISSQNcSitTribISENTA  // "" "N" "R" "S" "I"
};

enum TpcnDestinoOperacao : uint8_t { doInterna, doInterestadual, doExterior };

enum TpcnConsumidorFinal : uint8_t { cfNao, cfConsumidorFinal };

enum TpcnPresencaConsumidor : uint8_t {
  pcNao, pcPresencial, pcInternet, pcTeleatendimento, pcEntregaDomicilio,
  pcPresencialForaEstabelecimento, pcOutros  // "0".."5" "9"
};

enum TpcnFormaPagamento : uint8_t {
  fpDinheiro,                      // "01"
  fpCheque,                        // "02"
  fpCartaoCredito,                 // "03"
  fpCartaoDebito,                  // "04"
  fpCreditoLoja,                   // "05"
  fpValeAlimentacao,               // "10"
  fpValeRefeicao,                  // "11"
  fpValePresente,                  // "12"
  fpValeCombustivel,               // "13"
  fpDuplicataMercantil,            // "14"
  fpBoletoBancario,                // "15"
  fpDepositoBancario,              // "16"
  fpPagamentoInstantaneo,          // "17"
  fpTransfBancario,                // "18"
  fpProgramaFidelidade,            // "19"
  fpSemPagamento,                  // "90"
  fpRegimeEspecial,                // "98"
  fpOutro,                         // "99"
  fpPagamentoInstantaneoEstatico,  // "20"
  fpCreditoEmLojaPorDevolucao,     // "21"
  fpFalhaHardware                  // "22"
};

enum TpcnBandeiraCartao : uint8_t {
  bcVisa,            // "01"
  bcMasterCard,      // "02"
  bcAmericanExpress, // "03"
  bcSorocred,        // "04"
  bcDinersClub,      // "05"
  bcElo,             // "06"
  bcHipercard,       // "07"
  bcAura,            // "08"
  bcCabal,           // "09"
  bcAlelo,           // "10"
  bcBanesCard,       // "11"
  bcCalCard,         // "12"
  bcCredz,           // "13"
  bcDiscover,        // "14"
  bcGoodCard,        // "15"
  bcGreenCard,       // "16"
  bcHiper,           // "17"
  bcJCB,             // "18"
  bcMais,            // "19"
  bcMaxVan,          // "20"
  bcPolicard,        // "21"
  bcRedeCompras,     // "22"
  bcSodexo,          // "23"
  bcValeCard,        // "24"
  bcVerocheque,      // "25"
  bcVR,              // "26"
  bcTicket,          // "27"
  bcOutros,          // "99"
  bcNenhum = 255     // ""
};

enum TpcnViaTransporte : uint8_t {
  tvMaritima, tvFluvial, tvLacustre, tvAerea, tvPostal, tvFerroviaria, tvRodoviaria,
  tvConduto, tvMeiosProprios, tvEntradaSaidaFicta, tvCourier, tvEmMaos, tvPorReboque  // "1".."13"
};

enum TpcnFormaImportacao : uint8_t { fiContaPropria, fiContaOrdem, fiEncomenda };

enum TpcnExigibilidadeISS : uint8_t {
  exiExigivel, exiNaoIncidencia, exiIsencao, exiExportacao, exiImunidade,
  exiSuspensaDecisaoJudicial, exiSuspensaProcessoAdministrativo  // "1".."7"
};

enum TpcnTipoAutor : uint8_t {
  tautEmpresaEmitente, tautEmpresaDestinataria, tautEmpresa, tautFisco, tautRFB, tautOutros
  // "1" "2" "3" "5" "6" "9"
};

enum TpcnIndOperacaoCSC : uint8_t { iocConsultar, iocNovo, iocRevogar };

enum TpcnIndSomaPISST : uint8_t { ispNenhum, ispPISSTNaoCompoe, ispPISSTCompoe };  // "" "0" "1"

enum TpcnIndSomaCOFINSST : uint8_t {
  iscNenhum, iscCOFINSSTNaoCompoe, iscCOFINSSTCompoe  // "" "0" "1"
};

enum TpcnFinalidadeNFe : uint8_t {
  fnNormal, fnComplementar, fnAjuste, fnDevolucao, fnCredito, fnDebito  // "1".."6"
};

enum TpcnTipoOperacaoVeiculo : uint8_t {
  toVendaConcessionaria, toFaturamentoDireto, toVendaDireta, toOutros  // "1" "2" "3" "0"
};

enum TpcnCondicaoVeiculo : uint8_t { cvAcabado, cvInacabado, cvSemiAcabado };

enum TpcnTipoArma : uint8_t { tarUsoPermitido, tarUsoRestrito };

enum TpcnIndEscala : uint8_t { ieRelevante, ieNaoRelevante, ieNenhum };  // "S" "N" ""

enum TpcnModalidadeFrete : uint8_t {
  mfContaEmitente, mfContaDestinatario, mfContaTerceiros, mfProprioRemetente,
  mfProprioDestinatario, mfSemFrete  // "0".."4" "9"
};

enum TpcnAutorizacao : uint8_t { auNaoPermite, auPermite, auNenhum };  // "0" "1" ""

enum TpcnIndIntermed : uint8_t { iitNenhum, iitSemOperacao, iitOperacaoComIntermediador };

enum TpcnTipoAtoConcessorio : uint8_t {
  tacNenhum, tac08, tac10, tac12, tac14, tac15  // "" "08" "10" "12" "14" "15"
};

enum TpcnIndImport : uint8_t { iimNacional, iimImportado };

enum TpcnMotRedAdRem : uint8_t { mrarTransporteColetivo, mrarOutros };  // "1" "9"

enum TpcnTipoMotivo : uint8_t { tmNaoRecebido, tmRecusado, tmNaoEncontrado, tmOutro };

enum TtpGuia : uint8_t {
  tpgNenhum, tpgGTA, tpgTTA, tpgDTA, tpgATV, tpgPTV, tpgGTV, tpgGuiaFlorestal  // "" "1".."7"
};

// ---- Field conversions ----

std::string IndicadorPagamentoToStr(TpcnIndicadorPagamento value);
TpcnIndicadorPagamento StrToIndicadorPagamento(bool& ok, std::string_view s);
// Strict form: exact comparison, first equal entry. Throws EFiscalException
// "Valor string inválido para TpcnIndicadorPagamento: <s>" when none.
TpcnIndicadorPagamento StrToIndicadorPagamento(std::string_view s);

std::string ModalidadeBCToStr(TpcnModalidadeBC value);
TpcnModalidadeBC StrToModalidadeBC(bool& ok, std::string_view s);
std::string ModalidadeBCSTToStr(TpcnModalidadeBCST value);
TpcnModalidadeBCST StrToModalidadeBCST(bool& ok, std::string_view s);
std::string MotivoDesoneracaoICMSToStr(TpcnMotivoDesoneracaoICMS value);
TpcnMotivoDesoneracaoICMS StrToMotivoDesoneracaoICMS(bool& ok, std::string_view s);
std::string CSTIPIToStr(TpcnCSTIPI value);
TpcnCSTIPI StrToCSTIPI(bool& ok, std::string_view s);
std::string IndProcToStr(TpcnIndProc value);
TpcnIndProc StrToIndProc(bool& ok, std::string_view s);
// Printed name: "SEFAZ", "JUSTIÇA FEDERAL", ..., "OUTROS"; "" outside the type.
std::string IndProcToDescricao(TpcnIndProc value);
std::string CRTToStr(TpcnCRT value);
TpcnCRT StrToCRT(bool& ok, std::string_view s);
std::string IndicadorTotalToStr(TpcnIndicadorTotal value);
TpcnIndicadorTotal StrToIndicadorTotal(bool& ok, std::string_view s);
std::string ModeloECFToStr(TpcnModeloECF value);
TpcnModeloECF StrToModeloECF(bool& ok, std::string_view s);
std::string ISSQNcSitTribToStr(TpcnISSQNcSitTrib value);
TpcnISSQNcSitTrib StrToISSQNcSitTrib(bool& ok, std::string_view s);
std::string DestinoOperacaoToStr(TpcnDestinoOperacao value);
TpcnDestinoOperacao StrToDestinoOperacao(bool& ok, std::string_view s);
std::string ConsumidorFinalToStr(TpcnConsumidorFinal value);
TpcnConsumidorFinal StrToConsumidorFinal(bool& ok, std::string_view s);
std::string PresencaConsumidorToStr(TpcnPresencaConsumidor value);
TpcnPresencaConsumidor StrToPresencaConsumidor(bool& ok, std::string_view s);
std::string FormaPagamentoToStr(TpcnFormaPagamento value);
TpcnFormaPagamento StrToFormaPagamento(bool& ok, std::string_view s);
std::string BandeiraCartaoToStr(TpcnBandeiraCartao value);
TpcnBandeiraCartao StrToBandeiraCartao(bool& ok, std::string_view s);
std::string ViaTransporteToStr(TpcnViaTransporte value);
TpcnViaTransporte StrToViaTransporte(bool& ok, std::string_view s);
std::string FormaImportacaoToStr(TpcnFormaImportacao value);
TpcnFormaImportacao StrToFormaImportacao(bool& ok, std::string_view s);
std::string ExigibilidadeISSToStr(TpcnExigibilidadeISS value);
TpcnExigibilidadeISS StrToExigibilidadeISS(bool& ok, std::string_view s);
std::string TipoAutorToStr(TpcnTipoAutor value);
TpcnTipoAutor StrToTipoAutor(bool& ok, std::string_view s);
std::string IndOperacaoCSCToStr(TpcnIndOperacaoCSC value);
TpcnIndOperacaoCSC StrToIndOperacaoCSC(bool& ok, std::string_view s);
std::string IndSomaPISSTToStr(TpcnIndSomaPISST value);
TpcnIndSomaPISST StrToIndSomaPISST(bool& ok, std::string_view s);
std::string IndSomaCOFINSSTToStr(TpcnIndSomaCOFINSST value);
TpcnIndSomaCOFINSST StrToIndSomaCOFINSST(bool& ok, std::string_view s);
std::string FinalidadeNFeToStr(TpcnFinalidadeNFe value);
TpcnFinalidadeNFe StrToFinalidadeNFe(bool& ok, std::string_view s);
std::string TipoOperacaoVeiculoToStr(TpcnTipoOperacaoVeiculo value);
TpcnTipoOperacaoVeiculo StrToTipoOperacaoVeiculo(bool& ok, std::string_view s);
std::string CondicaoVeiculoToStr(TpcnCondicaoVeiculo value);
TpcnCondicaoVeiculo StrToCondicaoVeiculo(bool& ok, std::string_view s);
std::string TipoArmaToStr(TpcnTipoArma value);
TpcnTipoArma StrToTipoArma(bool& ok, std::string_view s);
std::string IndEscalaToStr(TpcnIndEscala value);
TpcnIndEscala StrToIndEscala(bool& ok, std::string_view s);
std::string ModalidadeFreteToStr(TpcnModalidadeFrete value);
TpcnModalidadeFrete StrToModalidadeFrete(bool& ok, std::string_view s);
std::string AutorizacaoToStr(TpcnAutorizacao value);
TpcnAutorizacao StrToAutorizacao(bool& ok, std::string_view s);
std::string IndIntermedToStr(TpcnIndIntermed value);
TpcnIndIntermed StrToIndIntermed(bool& ok, std::string_view s);
std::string TipoAtoConcessorioToStr(TpcnTipoAtoConcessorio value);
TpcnTipoAtoConcessorio StrToTipoAtoConcessorio(bool& ok, std::string_view s);
std::string IndImportToStr(TpcnIndImport value);
TpcnIndImport StrToIndImport(bool& ok, std::string_view s);
std::string MotRedAdRemToStr(TpcnMotRedAdRem value);
TpcnMotRedAdRem StrToMotRedAdRem(bool& ok, std::string_view s);
std::string TipoMotivoToStr(TpcnTipoMotivo value);
TpcnTipoMotivo StrToTipoMotivo(bool& ok, std::string_view s);

// Direct index: tpgNenhum gives "", tpgGuiaFlorestal "7".
// Requires: value is a TtpGuia member.
std::string TpGuiaToStr(TtpGuia value);
// Strict form only: exact comparison. Throws EFiscalException
// "Valor string inválido para TtpGuia: <s>" when `s` is not a code.
TtpGuia StrToTpGuia(std::string_view s);

// ---- Model, version, service, schema and event-code tables ----

enum TpcnModeloDF : uint8_t { moNFe, moNFCe };  // "55" "65"

enum TpcnVersaoDF : uint8_t { ve200, ve300, ve310, ve400 };

enum TpcnVersaoQrCode : uint8_t { veqr000, veqr100, veqr200, veqr300 };

// Writer option: when a tag so governed is forced (see DeveForcarGeracaoTag).
enum TForcarGeracaoTag : uint8_t {
  fgtNunca, fgtSomenteProducao, fgtSomenteHomologacao, fgtSempre
};

// Web-service layouts (positions 0..16).
enum TLayOutNFe : uint8_t {
  LayNfeRecepcao,            // "NfeRecepcao"
  LayNfeRetRecepcao,         // "NfeRetRecepcao"
  LayNfeCancelamento,        // "NfeCancelamento"
  LayNfeInutilizacao,        // "NfeInutilizacao"
  LayNfeConsulta,            // "NfeConsultaProtocolo"
  LayNfeStatusServico,       // "NfeStatusServico"
  LayNfeCadastro,            // "NfeConsultaCadastro"
  LayNFeCCe,                 // "RecepcaoEvento"
  LayNFeEvento,              // "RecepcaoEvento"
  LayNFeEventoAN,            // "RecepcaoEvento"
  LayNFeConsNFeDest,         // "NfeConsultaDest"
  LayNFeDownloadNFe,         // "NfeDownloadNF"
  LayNfeAutorizacao,         // "NfeAutorizacao"
  LayNfeRetAutorizacao,      // "NfeRetAutorizacao"
  LayAdministrarCSCNFCe,     // "AdministrarCSCNFCe"
  LayDistDFeInt,             // "NFeDistribuicaoDFe"
  LayNFCeEPEC                // "EventoEPEC"
};

enum TSchemaNFe : uint8_t {
  schErro, schNfe, schcancNFe, schInutNFe, schEnvCCe, schEnvEventoCancNFe, schEnvConfRecebto,
  schEnvEPEC, schconsReciNFe, schconsSitNFe, schconsStatServ, schconsCad, schenvEvento,
  schconsNFeDest, schdownloadNFe, schretEnviNFe, schadmCscNFCe, schdistDFeInt, scheventoEPEC,
  schCancSubst, schPedProrrog1, schPedProrrog2, schCanPedProrrog1, schCanPedProrrog2,
  schManifDestConfirmacao, schManifDestCiencia, schManifDestDesconhecimento,
  schManifDestOperNaoRealizada, schCompEntrega, schCancCompEntrega, schAtorInteressadoNFe,
  schInsucessoEntregaNFe, schCancInsucessoEntregaNFe, schConcFinanceira, schCancConcFinanceira
};

std::string ModeloDFToStr(TpcnModeloDF value);
TpcnModeloDF StrToModeloDF(bool& ok, std::string_view s);
// "NFCe" for moNFCe, "NFe" for anything else.
std::string ModeloDFToPrefixo(TpcnModeloDF value);
std::string VersaoDFToStr(TpcnVersaoDF value);
// By thresholds: below 3.0 ve200, [3.0, 3.1) ve300, [3.1, 4.0) ve310, 4.0 on
// ve400; `ok` is always set true. VersaoDFToDbl(ve310) counts as 3.1.
TpcnVersaoDF DblToVersaoDF(bool& ok, double versao);
// 2.0, 3.0, 3.1, 4.0; 0 for any other ordinal.
double VersaoDFToDbl(TpcnVersaoDF value);
// 0, 1, 2, 3; 0 for any other ordinal.
double VersaoQrCodeToDbl(TpcnVersaoQrCode value);
std::string LayOutToServico(TLayOutNFe value);
TLayOutNFe ServicoToLayOut(bool& ok, std::string_view s);
// Request schema of a layout; schErro above position 16.
TSchemaNFe LayOutToSchema(TLayOutNFe value);
// Declared member name without "sch" ("consReciNFe", "Nfe", "Erro").
std::string SchemaNFeToStr(TSchemaNFe value);
// Event-detail schema name ("e110110", ...); "" for members without one.
std::string TpEventoToSchemaEvento(TSchemaNFe value);
// Schema name of a service name; "" when the service is unknown.
std::string ServicoToSchema(std::string_view servico);
// NF-e event-code parser (registered under "NFe"); teNaoMapeado with ok false
// for codes outside its table. "110112" gives teCancelamentoPorSubstituicao.
TpcnTpEvento StrToTpEventoNFe(bool& ok, std::string_view s);

// True when a tag governed by `opcao` is to be written for the environment.
bool DeveForcarGeracaoTag(TForcarGeracaoTag opcao, TpcnTipoAmbiente ambiente);

}  // namespace nfe
