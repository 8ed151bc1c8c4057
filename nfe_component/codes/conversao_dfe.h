// Code tables shared by every fiscal-document kind (environment, emission type,
// state codes, ICMS/PIS/COFINS situation codes, event types, distribution
// schemas) and the registry of event-code parsers per document kind.
// Tables are constants, safe from any thread; the registry is filled once at
// start-up (InicializarTabelasCodigos) and only read afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace nfe {

enum TpcnTipoImpressao : uint8_t {
  tiSemGeracao, tiRetrato, tiPaisagem, tiSimplificado, tiNFCe, tiMsgEletronica
};

enum TpcnTipoEmissao : uint8_t {
  teNormal, teContingencia, teSCAN, teDPEC, teFSDA, teSVCAN, teSVCRS, teSVCSP, teOffLine
};

enum TpcnTipoAmbiente : uint8_t { taProducao, taHomologacao };

// When the NF-e writer writes the Signature element.
enum TpcnTagAssinatura : uint8_t {
  taSempre, taNunca, taSomenteSeAssinada, taSomenteParaNaoAssinada
};

enum TSchemaDFe : uint8_t {
  schresNFe, schresEvento, schprocNFe, schprocEventoNFe, schresCTe, schprocCTe, schprocCTeOS,
  schprocEventoCTe, schresMDFe, schprocMDFe, schprocEventoMDFe, schresBPe, schprocBPe,
  schprocEventoBPe, schprocGTVe, schprocCTeSimp
};

enum TpcnProcessoEmissao : uint8_t {
  peAplicativoContribuinte,        // "0"
  peAvulsaFisco,                   // "1"
  peAvulsaContribuinte,            // "2"
  peContribuinteAplicativoFisco    // "3"
};

enum TpcnOrigemMercadoria : uint8_t {
  oeNacional,                                  // "0"
  oeEstrangeiraImportacaoDireta,               // "1"
  oeEstrangeiraAdquiridaBrasil,                // "2"
  oeNacionalConteudoImportacaoSuperior40,      // "3"
  oeNacionalProcessosBasicos,                  // "4"
  oeNacionalConteudoImportacaoInferiorIgual40, // "5"
  oeEstrangeiraImportacaoDiretaSemSimilar,     // "6"
  oeEstrangeiraAdquiridaBrasilSemSimilar,      // "7"
  oeNacionalConteudoImportacaoSuperior70,      // "8"
  oeReservadoParaUsoFuturo,                    // "9"
  oeVazio                                      // (empty)
};

enum TpcnCSOSNIcms : uint8_t {
  csosnVazio, csosn101, csosn102, csosn103, csosn201, csosn202, csosn203, csosn300, csosn400,
  csosn500, csosn900
};

// Ordinal 6 (RTISSNenhum) is the member written "0".
enum TpcnRegTribISSQN : uint8_t {
  RTISSMicroempresaMunicipal,  // "1"
  RTISSEstimativa,             // "2"
  RTISSSociedadeProfissionais, // "3"
  RTISSCooperativa,            // "4"
  RTISSMEI,                    // "5"
  RTISSMEEPP,                  // "6"
  RTISSNenhum                  // "0"
};

enum TpcnindIEDest : uint8_t { inContribuinte, inIsento, inNaoContribuinte };

enum TpcnindIncentivo : uint8_t { iiSim, iiNao };

enum TpcnSituacaoDFe : uint8_t { snAutorizado, snDenegado, snCancelado, snEncerrado };

enum TpcnModalCTe : uint8_t {
  mdRodoviario, mdAereo, mdAquaviario, mdFerroviario, mdDutoviario, mdMultimodal
};

enum TpcnTipoIntegracao : uint8_t { tinNaoInformado, tinIntegrado, tinNaoIntegrado };

enum TpcnIndDeduzDeson : uint8_t { iddNenhum, iddSim, iddNao };

enum TpcnTipoNFe : uint8_t { tnEntrada, tnSaida };

enum TpcnCSTPIS : uint8_t {
  pis01, pis02, pis03, pis04, pis05, pis06, pis07, pis08, pis09, pis49, pis50, pis51, pis52,
  pis53, pis54, pis55, pis56, pis60, pis61, pis62, pis63, pis64, pis65, pis66, pis67, pis70,
  pis71, pis72, pis73, pis74, pis75, pis98, pis99
};

enum TpcnCSTCOFINS : uint8_t {
  cof01, cof02, cof03, cof04, cof05, cof06, cof07, cof08, cof09, cof49, cof50, cof51, cof52,
  cof53, cof54, cof55, cof56, cof60, cof61, cof62, cof63, cof64, cof65, cof66, cof67, cof70,
  cof71, cof72, cof73, cof74, cof75, cof98, cof99
};

// ICMS situation code. cstPart10/cstPart90 are the ICMSPart members (written
// "10"/"90", read from "10part"/"90part"); cstRep41/cstRep60 the ICMSST members
// (written "41"/"60", read from "41rep"/"60rep"); cstICMSOutraUF is read from
// "91" and written "90".
enum TpcnCSTIcms : uint8_t {
  cst00, cst10, cst20, cst30, cst40, cst41, cst45, cst50, cst51, cst60, cst70, cst80, cst81,
  cst90, cstPart10, cstPart90, cstRep41, cstVazio, cstICMSOutraUF, cstICMSSN, cstRep60, cst02,
  cst15, cst53, cst61
};

// Event types of every document kind (79 members, ordinals 0..78).
enum TpcnTpEvento : uint8_t {
  teNaoMapeado,                   // 0  "-99999"
  teCCe,                          // 1  "110110"
  teCancelamento,                 // 2  "110111"
  teManifDestConfirmacao,         // 3  "210200"
  teManifDestCiencia,             // 4  "210210"
  teManifDestDesconhecimento,     // 5  "210220"
  teManifDestOperNaoRealizada,    // 6  "210240"
  teEncerramento,                 // 7  "110112"
  teEPEC,                         // 8  "110113"
  teInclusaoCondutor,             // 9  "110114"
  teMultiModal,                   // 10 "110160"
  teRegistroPassagem,             // 11 "310620"
  teRegistroPassagemBRId,         // 12 "510620"
  teEPECNFe,                      // 13 "110140"
  teRegistroCTe,                  // 14 "610600"
  teRegistroPassagemNFeCancelado, // 15 "610501"
  teRegistroPassagemNFeRFID,      // 16 "610550"
  teCTeCancelado,                 // 17 "610601"
  teMDFeCancelado,                // 18 "610611"
  teVistoriaSuframa,              // 19 "990900"
  tePedProrrog1,                  // 20 "111500"
  tePedProrrog2,                  // 21 "111501"
  teCanPedProrrog1,               // 22 "111502"
  teCanPedProrrog2,               // 23 "111503"
  teEventoFiscoPP1,               // 24 "411500"
  teEventoFiscoPP2,               // 25 "411501"
  teEventoFiscoCPP1,              // 26 "411502"
  teEventoFiscoCPP2,              // 27 "411503"
  teRegistroPassagemNFe,          // 28 "610500"
  teConfInternalizacao,           // 29 "990910"
  teCTeAutorizado,                // 30 "000000"
  teMDFeAutorizado,               // 31 "610610"
  tePrestDesacordo,               // 32 "610110"
  teGTV,                          // 33 "110170"
  teMDFeAutorizado2,              // 34 "310610"
  teNaoEmbarque,                  // 35 "110115"
  teMDFeCancelado2,               // 36 "310611"
  teMDFeAutorizadoComCTe,         // 37 "610614"
  teRegPasNfeProMDFe,             // 38 "610510"
  teRegPasNfeProMDFeCte,          // 39 "610514"
  teRegPasAutMDFeComCte,          // 40 "610554"
  teCancelamentoMDFeAutComCTe,    // 41 "610615"
  teAverbacaoExportacao,          // 42 "790700"
  teAutCteComplementar,           // 43 "240130"
  teCancCteComplementar,          // 44 "240131"
  teCTeSubstituicao,              // 45 "240140"
  teCTeAnulacao,                  // 46 "240150"
  teLiberacaoEPEC,                // 47 "240160"
  teLiberacaoPrazoCanc,           // 48 "240170"
  teAutorizadoRedespacho,         // 49 "440130"
  teAutorizadoRedespIntermed,     // 50 "440140"
  teAutorizadoSubcontratacao,     // 51 "440150"
  teAutorizadoServMultimodal,     // 52 "440160"
  teCancelamentoPorSubstituicao,  // 53 "110112" (NFC-e cancellation by substitution)
  teAlteracaoPoltrona,            // 54 "110116"
  teComprEntrega,                 // 55 "110180"
  teCancComprEntrega,             // 56 "110181"
  teInclusaoDFe,                  // 57 "110115"
  teRegistroOcorrencia,           // 58 "240140"
  teCancRegistroOcorrencia,       // 59 "240150"
  teDesacordo,                    // 60 "240170"
  teAlteracaoPoltronaBPe,         // 61 "110116"
  teExcessoBagagem,               // 62 "110117"
  teEncerramentoFisco,            // 63 "310112"
  teComprEntregaNFe,              // 64 "110130"
  teCancComprEntregaNFe,          // 65 "110131"
  teAtorInteressadoNFe,           // 66 "110150"
  teComprEntregaCTe,              // 67 "610130"
  teCancComprEntregaCTe,          // 68 "610131"
  teCancPrestDesacordoGTV,        // 69 "110117"
  teInformacoesPagamento,         // 70 "110118"
  teCancPrestDesacordo,           // 71 "610111"
  teInsucessoEntregaCTe,          // 72 "110190"
  teCancInsucessoEntregaCTe,      // 73 "110191"
  teInsucessoEntregaNFe,          // 74 "110192"
  teCancInsucessoEntregaNFe,      // 75 "110193"
  teConcFinanceira,               // 76 "110750"
  teCancConcFinanceira,           // 77 "110751"
  teRegistroPassagemMDFe          // 78 "510630"
};

// Each "to" gives the member's code ("" when the member has no row); each "from"
// sets `ok` (false for a code outside the table) and gives the member, the first
// row's member when not found. None of them raises.
std::string TpImpToStr(TpcnTipoImpressao value);
TpcnTipoImpressao StrToTpImp(bool& ok, std::string_view s);
std::string TpEmisToStr(TpcnTipoEmissao value);
TpcnTipoEmissao StrToTpEmis(bool& ok, std::string_view s);
std::string TpAmbToStr(TpcnTipoAmbiente value);
TpcnTipoAmbiente StrToTpAmb(bool& ok, std::string_view s);
std::string ProcEmiToStr(TpcnProcessoEmissao value);
TpcnProcessoEmissao StrToProcEmi(bool& ok, std::string_view s);
std::string OrigToStr(TpcnOrigemMercadoria value);
TpcnOrigemMercadoria StrToOrig(bool& ok, std::string_view s);
std::string CSOSNIcmsToStr(TpcnCSOSNIcms value);
TpcnCSOSNIcms StrToCSOSNIcms(bool& ok, std::string_view s);
std::string RegTribISSQNToStr(TpcnRegTribISSQN value);
TpcnRegTribISSQN StrToRegTribISSQN(bool& ok, std::string_view s);
std::string indIEDestToStr(TpcnindIEDest value);
TpcnindIEDest StrToindIEDest(bool& ok, std::string_view s);
std::string indIncentivoToStr(TpcnindIncentivo value);
TpcnindIncentivo StrToindIncentivo(bool& ok, std::string_view s);
TpcnSituacaoDFe StrToSituacaoDFe(bool& ok, std::string_view s);
TpcnModalCTe StrToTpModal(bool& ok, std::string_view s);
std::string tpIntegraToStr(TpcnTipoIntegracao value);
TpcnTipoIntegracao StrTotpIntegra(bool& ok, std::string_view s);
std::string indDeduzDesonToStr(TpcnIndDeduzDeson value);
std::string TpNFToStr(TpcnTipoNFe value);
TpcnTipoNFe StrToTpNF(bool& ok, std::string_view s);
std::string CSTPISToStr(TpcnCSTPIS value);
TpcnCSTPIS StrToCSTPIS(bool& ok, std::string_view s);
std::string CSTCOFINSToStr(TpcnCSTCOFINS value);
TpcnCSTCOFINS StrToCSTCOFINS(bool& ok, std::string_view s);
// Writing and reading use different tables: see TpcnCSTIcms.
std::string CSTICMSToStr(TpcnCSTIcms value);
TpcnCSTIcms StrToCSTICMS(bool& ok, std::string_view s);

// Suffix of the group name "ICMSSN" + suffix; "" for csosnVazio.
std::string CSOSNIcmsToGrupo(TpcnCSOSNIcms value);
// Suffix of the TXT record name "N" + suffix; "" for csosnVazio.
std::string CSOSNIcmsToIdTXT(TpcnCSOSNIcms value);
// Suffix of the TXT record name "N" + suffix; "" for cst45, cstVazio,
// cstICMSOutraUF and cstICMSSN.
std::string CSTICMSToIdTXT(TpcnCSTIcms value);

// State tables, paired by position (27 rows): abbreviation and IBGE code.
inline constexpr int kQuantidadeUF = 27;
extern const std::string_view TabelaUF[kQuantidadeUF];
extern const int TabelaCodigoUF[kQuantidadeUF];

// Abbreviation of the first row with that IBGE code; "" when none.
std::string CodigoUFToUF(int codigo);
// IBGE code of an abbreviation (exact, upper case); 0 when none.
int UFToCodigoUF(std::string_view uf);

// Event code of a member (direct index into TabelaCodigosEvento).
// Requires: value is a TpcnTpEvento member (0..78).
std::string TpEventoToStr(TpcnTpEvento value);
// Short name of a member (folder of saved event files); "" for the members
// without a name (ordinals 55-61, 69, 70, 74, 75).
std::string TpEventoToNome(TpcnTpEvento value);
inline constexpr int kQuantidadeTpEvento = 79;
extern const std::string_view TabelaCodigosEvento[kQuantidadeTpEvento];

// Member whose name (ignoring ASCII case) is "sch" + the part of `s` before the
// first "_" (no "sch" added when that part already starts with it).
// Throws platform::Error "\"<name>\" não é um valor TSchemaDFe válido." when none.
TSchemaDFe StrToSchemaDFe(std::string_view s);
// The declared member name ("schresNFe", ...).
std::string SchemaDFeToNome(TSchemaDFe value);

// Parser of event codes of one document kind.
using TStrToTpEventoDFe = TpcnTpEvento (*)(bool& ok, std::string_view code);

// Registers `parser` for the document kind (name compared upper-cased). The
// first registration of a name stays; later ones are ignored. Call at start-up,
// before worker threads exist (the registry is guarded, but is meant to be static).
void RegistrarStrToTpEventoDFe(TStrToTpEventoDFe parser, std::string_view nomeDFe);
// Parses `code` with the parser registered for the kind. With no such kind,
// returns teNaoMapeado and leaves `ok` as the caller set it.
TpcnTpEvento StrToTpEventoDFe(bool& ok, std::string_view code, std::string_view nomeDFe);

}  // namespace nfe
