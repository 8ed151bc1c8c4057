/*
 * Translates NF-e enum members to their text codes and back through constexpr tables that pair
 * each code with an ordinal. Writers pass a member and its table to Para; readers pass the text
 * and a table to De, so where a field has both directions they share one table and cannot drift
 * apart. Two strict readers search a plain array instead and throw on unknown text. Versions also
 * convert to and from doubles, and a service name chains through layout and schema to a schema
 * name. The tables are immutable; the one outside effect is the registration of the event-code
 * parser during static initialization.
 */
#include "nfe_component/codes/conversao_nfe.h"

#include <array>

#include "nfe_component/codes/exceptions.h"
#include "nfe_component/codes/tabela_codigos.h"

namespace nfe {

using detalhe::De;
using detalhe::Para;
using detalhe::Sequencial;
using detalhe::TabelaCodigos;
using SV = std::string_view;

namespace {

// The two tables that the strict read forms index directly.
constexpr std::array<SV, 4> kIndicadorPagamento = {"0", "1", "2", ""};
// Position is the TtpGuia ordinal: TpGuiaToStr indexes with the member and StrToTpGuia casts the
// found position back. "5" sits at position 5, tpgPTV, so inserting an entry in the middle would
// silently shift every later member.
constexpr std::array<SV, 8> kTpGuia = {"", "1", "2", "3", "4", "5", "6", "7"};

// Built from the array that the strict reader searches, so both readers accept the same codes and
// differ only in case handling and in how they report failure. In a Sequencial table the row
// number is the enum ordinal: "2" is row 2, ipOutras.
constexpr auto kIndPag = Sequencial<4>(kIndicadorPagamento);
constexpr auto kModBC = Sequencial<5>({"0", "1", "2", "3", ""});
// The ordinals are spelled out because dbisNenhum is 255, not the next number. With row numbers as
// ordinals the last row would yield 7, which is no member.
constexpr TabelaCodigos<8> kModBCST{{"0", "1", "2", "3", "4", "5", "6", ""},
                                    {0, 1, 2, 3, 4, 5, 6, 255}};
// Codes and ordinals drift apart here: "10" is ordinal 9, "16" is 12 and "90" is 13. The two lists
// pair up by position, so a new code needs an entry at the same place in both and a larger row
// count.
constexpr TabelaCodigos<15> kMotDesICMS{
    {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "16", "90", ""},
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 255}};
// Row order follows the TpcnCSTIPI declaration, not the numeric order of the codes. "01" is row 4,
// ipi01; sorting the list would put it in row 1 and make it read as ipi49.
constexpr auto kCSTIPI = Sequencial<14>(
    {"00", "49", "50", "99", "01", "02", "03", "04", "05", "51", "52", "53", "54", "55"});
constexpr auto kIndProc = Sequencial<6>({"0", "1", "2", "3", "4", "9"});
// Two rows share ordinal 2, crtRegimeNormal. Writing takes the last of them, so the "3" row must
// stay after the first row. The first row also supplies the fallback, so unknown text gives
// crtRegimeNormal with ok = false.
constexpr TabelaCodigos<5> kCRT{{"", "1", "2", "3", "4"}, {2, 0, 1, 2, 3}};
// The pairing is crossed: "0" is ordinal 1 and "1" is ordinal 0, because the enum declares
// itSomaTotalNFe first. Using row numbers here would swap the meaning of both codes.
constexpr TabelaCodigos<2> kIndTot{{"0", "1"}, {1, 0}};
// These codes contain letters, and the flagged reader ignores case, so "2b" reads as ECFModRef2B
// while the writer gives "2B".
constexpr auto kModeloECF = Sequencial<4>({"", "2B", "2C", "2D"});
constexpr auto kISSQNcSitTrib = Sequencial<5>({"", "N", "R", "S", "I"});
constexpr auto kDestinoOperacao = Sequencial<3>({"1", "2", "3"});
constexpr auto kConsumidorFinal = Sequencial<2>({"0", "1"});
constexpr auto kPresencaConsumidor = Sequencial<7>({"0", "1", "2", "3", "4", "5", "9"});
// "20", "21" and "22" come after "99" because their members were declared last, at ordinals 18 to
// 20. Append new codes at the end of both the enum and this list; placing them in numeric order
// would renumber the rest.
constexpr auto kFormaPagamento =
    Sequencial<21>({"01", "02", "03", "04", "05", "10", "11", "12", "13", "14", "15", "16", "17",
                    "18", "19", "90", "98", "99", "20", "21", "22"});
// Unknown text falls back to the first row, bcVisa, not to bcOutros or bcNenhum. Only the ok flag
// tells that result from a real "01", so callers have to check it.
constexpr TabelaCodigos<29> kBandeiraCartao{
    {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12", "13", "14", "15",
     "16", "17", "18", "19", "20", "21", "22", "23", "24", "25", "26", "27", "99", ""},
    {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
     15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 255}};
constexpr auto kViaTransporte =
    Sequencial<13>({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13"});
constexpr auto kFormaImportacao = Sequencial<3>({"1", "2", "3"});
constexpr auto kExigibilidadeISS = Sequencial<7>({"1", "2", "3", "4", "5", "6", "7"});
// There is no "4": "5" is row 3, tautFisco, and reading "4" gives the first member with ok =
// false.
constexpr auto kTipoAutor = Sequencial<6>({"1", "2", "3", "5", "6", "9"});
constexpr auto kIndOperacaoCSC = Sequencial<3>({"1", "2", "3"});
// One table serves both TpcnIndSomaPISST and TpcnIndSomaCOFINSST, which declare their members in
// the same order. A change to either enum's order would need a table of its own.
constexpr auto kIndSoma = Sequencial<3>({"", "0", "1"});
constexpr auto kFinalidadeNFe = Sequencial<6>({"1", "2", "3", "4", "5", "6"});
// "0" belongs to the last member, toOutros at ordinal 3, so the code is not the ordinal: "1" is
// ordinal 0.
constexpr auto kTipoOperacaoVeiculo = Sequencial<4>({"1", "2", "3", "0"});
constexpr auto kCondicaoVeiculo = Sequencial<3>({"1", "2", "3"});
constexpr auto kTipoArma = Sequencial<2>({"0", "1"});
constexpr auto kIndEscala = Sequencial<3>({"S", "N", ""});
constexpr auto kModalidadeFrete = Sequencial<6>({"0", "1", "2", "3", "4", "9"});
// The first row decides what a failed read returns. Here it is auNaoPermite, whereas kIndIntermed
// starts with its "none" member and so falls back to iitNenhum.
constexpr auto kAutorizacao = Sequencial<3>({"0", "1", ""});
constexpr auto kIndIntermed = Sequencial<3>({"", "0", "1"});
constexpr auto kTipoAtoConcessorio = Sequencial<6>({"", "08", "10", "12", "14", "15"});
constexpr auto kIndImport = Sequencial<2>({"0", "1"});
constexpr auto kMotRedAdRem = Sequencial<2>({"1", "9"});
constexpr auto kTipoMotivo = Sequencial<4>({"1", "2", "3", "4"});

constexpr auto kModeloDF = Sequencial<2>({"55", "65"});
// Used for writing only. The codes always carry two decimals, so ve310 is written "3.10" although
// its numeric form is 3.1.
constexpr auto kVersaoDF = Sequencial<4>({"2.00", "3.00", "3.10", "4.00"});
// Rows 7, 8 and 9 share the name "RecepcaoEvento". All three layouts write it, but reading takes
// the last match, so it comes back as row 9, LayNFeEventoAN; LayNFeCCe and LayNFeEvento do not
// survive a round trip.
constexpr auto kServicos = Sequencial<17>(
    {"NfeRecepcao", "NfeRetRecepcao", "NfeCancelamento", "NfeInutilizacao",
     "NfeConsultaProtocolo", "NfeStatusServico", "NfeConsultaCadastro", "RecepcaoEvento",
     "RecepcaoEvento", "RecepcaoEvento", "NfeConsultaDest", "NfeDownloadNF", "NfeAutorizacao",
     "NfeRetAutorizacao", "AdministrarCSCNFCe", "NFeDistribuicaoDFe", "EventoEPEC"});
// Indexed by TLayOutNFe ordinal, so it must keep the row order and length of kServicos. The three
// event layouts at 7 to 9 share schenvEvento, which makes the ambiguous "RecepcaoEvento" harmless
// when only the schema is wanted.
constexpr std::array<TSchemaNFe, 17> kSchemaDoLayout = {
    schNfe,        schconsReciNFe, schcancNFe,     schInutNFe,     schconsSitNFe, schconsStatServ,
    schconsCad,    schenvEvento,   schenvEvento,   schenvEvento,   schconsNFeDest,
    schdownloadNFe, schNfe,        schretEnviNFe,  schadmCscNFCe,  schdistDFeInt, scheventoEPEC};
// Indexed by TSchemaNFe ordinal, with each text spelled like its member. A member added to the
// enum needs its name at the same position, and each name must keep the "sch" prefix that
// SchemaNFeToStr cuts off.
constexpr std::array<SV, 35> kNomesSchemaNFe = {
    "schErro", "schNfe", "schcancNFe", "schInutNFe", "schEnvCCe", "schEnvEventoCancNFe",
    "schEnvConfRecebto", "schEnvEPEC", "schconsReciNFe", "schconsSitNFe", "schconsStatServ",
    "schconsCad", "schenvEvento", "schconsNFeDest", "schdownloadNFe", "schretEnviNFe",
    "schadmCscNFCe", "schdistDFeInt", "scheventoEPEC", "schCancSubst", "schPedProrrog1",
    "schPedProrrog2", "schCanPedProrrog1", "schCanPedProrrog2", "schManifDestConfirmacao",
    "schManifDestCiencia", "schManifDestDesconhecimento", "schManifDestOperNaoRealizada",
    "schCompEntrega", "schCancCompEntrega", "schAtorInteressadoNFe", "schInsucessoEntregaNFe",
    "schCancInsucessoEntregaNFe", "schConcFinanceira", "schCancConcFinanceira"};
// Covers only the members that stand for an event detail. The ordinals come from the enumerators
// themselves, so the rows may be reordered, unlike those of the position-indexed arrays above.
constexpr TabelaCodigos<19> kSchemaEvento{
    {"e110110", "e110111", "e110112", "e110140", "e111500", "e111501", "e111502", "e111503",
     "e210200", "e210210", "e210220", "e210240", "e110130", "e110131", "e110150", "e110192",
     "e110193", "e110750", "e110751"},
    {schEnvCCe, schcancNFe, schCancSubst, schEnvEPEC, schPedProrrog1, schPedProrrog2,
     schCanPedProrrog1, schCanPedProrrog2, schManifDestConfirmacao, schManifDestCiencia,
     schManifDestDesconhecimento, schManifDestOperNaoRealizada, schCompEntrega,
     schCancCompEntrega, schAtorInteressadoNFe, schInsucessoEntregaNFe,
     schCancInsucessoEntregaNFe, schConcFinanceira, schCancConcFinanceira}};
// The numbers are TpcnTpEvento ordinals written as literals, so renumbering that enum would
// misread codes without a compile error. They follow no order: "110112" gives 53 and "210200"
// gives 3. The "-99999" row must stay first, because its ordinal 0 is what an unknown code
// returns.
constexpr TabelaCodigos<36> kEventosNFe{
    {"-99999", "110110", "110111", "110112", "110140", "111500", "111501", "111502", "111503",
     "210200", "210210", "210220", "210240", "610600", "610614", "790700", "990900", "990910",
     "110180", "610554", "610510", "610615", "610610", "110130", "110131", "110150", "610130",
     "610131", "610601", "110192", "110193", "610514", "610500", "110750", "110751", "510630"},
    {0,  1,  2,  53, 13, 20, 21, 22, 23, 3,  4,  5,  6,  14, 37, 42, 19, 29,
     55, 40, 38, 41, 31, 64, 65, 66, 67, 68, 17, 74, 75, 39, 28, 76, 77, 78}};

// Case-sensitive linear search that returns the first equal position, or -1. The strict readers
// rely on that position being the enum ordinal, and they must test for -1 before casting.
template <size_t N>
int IndiceExato(SV s, const std::array<SV, N>& tabela) {
  for (size_t i = 0; i < N; ++i) {
    if (tabela[i] == s) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

std::string IndicadorPagamentoToStr(TpcnIndicadorPagamento v) { return Para(v, kIndPag); }
TpcnIndicadorPagamento StrToIndicadorPagamento(bool& ok, SV s) {
  return De<TpcnIndicadorPagamento>(ok, s, kIndPag);
}
// Overload without a flag, for callers that treat an unknown code as an error. Being exact, it
// also rejects text with surrounding spaces: "1" gives ipPrazo, " 1" throws.
TpcnIndicadorPagamento StrToIndicadorPagamento(SV s) {
  const int i = IndiceExato(s, kIndicadorPagamento);
  if (i < 0) {
    throw EFiscalException("Valor string inválido para TpcnIndicadorPagamento: " + std::string(s));
  }
  // The index lies in 0..3 here, matching ipVista to ipNenhum, so the cast yields a declared
  // member.
  return static_cast<TpcnIndicadorPagamento>(i);
}

std::string ModalidadeBCToStr(TpcnModalidadeBC v) { return Para(v, kModBC); }
TpcnModalidadeBC StrToModalidadeBC(bool& ok, SV s) { return De<TpcnModalidadeBC>(ok, s, kModBC); }
std::string ModalidadeBCSTToStr(TpcnModalidadeBCST v) { return Para(v, kModBCST); }
TpcnModalidadeBCST StrToModalidadeBCST(bool& ok, SV s) {
  return De<TpcnModalidadeBCST>(ok, s, kModBCST);
}
std::string MotivoDesoneracaoICMSToStr(TpcnMotivoDesoneracaoICMS v) {
  return Para(v, kMotDesICMS);
}
TpcnMotivoDesoneracaoICMS StrToMotivoDesoneracaoICMS(bool& ok, SV s) {
  return De<TpcnMotivoDesoneracaoICMS>(ok, s, kMotDesICMS);
}
std::string CSTIPIToStr(TpcnCSTIPI v) { return Para(v, kCSTIPI); }
TpcnCSTIPI StrToCSTIPI(bool& ok, SV s) { return De<TpcnCSTIPI>(ok, s, kCSTIPI); }
std::string IndProcToStr(TpcnIndProc v) { return Para(v, kIndProc); }
TpcnIndProc StrToIndProc(bool& ok, SV s) { return De<TpcnIndProc>(ok, s, kIndProc); }
// Gives a display name rather than the field code, and has no reader. The list is indexed by
// ordinal, so ipcOutros takes the sixth text although its code is "9".
std::string IndProcToDescricao(TpcnIndProc v) {
  static constexpr std::array<SV, 6> kDescricoes = {
      "SEFAZ", "JUSTIÇA FEDERAL", "JUSTIÇA ESTADUAL", "SECEX / RFB", "CONFAZ", "OUTROS"};
  return EnumParaTextoPorIndice(static_cast<int>(v), kDescricoes);
}
std::string CRTToStr(TpcnCRT v) { return Para(v, kCRT); }
TpcnCRT StrToCRT(bool& ok, SV s) { return De<TpcnCRT>(ok, s, kCRT); }
std::string IndicadorTotalToStr(TpcnIndicadorTotal v) { return Para(v, kIndTot); }
TpcnIndicadorTotal StrToIndicadorTotal(bool& ok, SV s) {
  return De<TpcnIndicadorTotal>(ok, s, kIndTot);
}
std::string ModeloECFToStr(TpcnModeloECF v) { return Para(v, kModeloECF); }
TpcnModeloECF StrToModeloECF(bool& ok, SV s) { return De<TpcnModeloECF>(ok, s, kModeloECF); }
std::string ISSQNcSitTribToStr(TpcnISSQNcSitTrib v) { return Para(v, kISSQNcSitTrib); }
TpcnISSQNcSitTrib StrToISSQNcSitTrib(bool& ok, SV s) {
  return De<TpcnISSQNcSitTrib>(ok, s, kISSQNcSitTrib);
}
std::string DestinoOperacaoToStr(TpcnDestinoOperacao v) { return Para(v, kDestinoOperacao); }
TpcnDestinoOperacao StrToDestinoOperacao(bool& ok, SV s) {
  return De<TpcnDestinoOperacao>(ok, s, kDestinoOperacao);
}
std::string ConsumidorFinalToStr(TpcnConsumidorFinal v) { return Para(v, kConsumidorFinal); }
TpcnConsumidorFinal StrToConsumidorFinal(bool& ok, SV s) {
  return De<TpcnConsumidorFinal>(ok, s, kConsumidorFinal);
}
std::string PresencaConsumidorToStr(TpcnPresencaConsumidor v) {
  return Para(v, kPresencaConsumidor);
}
TpcnPresencaConsumidor StrToPresencaConsumidor(bool& ok, SV s) {
  return De<TpcnPresencaConsumidor>(ok, s, kPresencaConsumidor);
}
std::string FormaPagamentoToStr(TpcnFormaPagamento v) { return Para(v, kFormaPagamento); }
TpcnFormaPagamento StrToFormaPagamento(bool& ok, SV s) {
  return De<TpcnFormaPagamento>(ok, s, kFormaPagamento);
}
std::string BandeiraCartaoToStr(TpcnBandeiraCartao v) { return Para(v, kBandeiraCartao); }
TpcnBandeiraCartao StrToBandeiraCartao(bool& ok, SV s) {
  return De<TpcnBandeiraCartao>(ok, s, kBandeiraCartao);
}
std::string ViaTransporteToStr(TpcnViaTransporte v) { return Para(v, kViaTransporte); }
TpcnViaTransporte StrToViaTransporte(bool& ok, SV s) {
  return De<TpcnViaTransporte>(ok, s, kViaTransporte);
}
std::string FormaImportacaoToStr(TpcnFormaImportacao v) { return Para(v, kFormaImportacao); }
TpcnFormaImportacao StrToFormaImportacao(bool& ok, SV s) {
  return De<TpcnFormaImportacao>(ok, s, kFormaImportacao);
}
std::string ExigibilidadeISSToStr(TpcnExigibilidadeISS v) { return Para(v, kExigibilidadeISS); }
TpcnExigibilidadeISS StrToExigibilidadeISS(bool& ok, SV s) {
  return De<TpcnExigibilidadeISS>(ok, s, kExigibilidadeISS);
}
std::string TipoAutorToStr(TpcnTipoAutor v) { return Para(v, kTipoAutor); }
TpcnTipoAutor StrToTipoAutor(bool& ok, SV s) { return De<TpcnTipoAutor>(ok, s, kTipoAutor); }
std::string IndOperacaoCSCToStr(TpcnIndOperacaoCSC v) { return Para(v, kIndOperacaoCSC); }
TpcnIndOperacaoCSC StrToIndOperacaoCSC(bool& ok, SV s) {
  return De<TpcnIndOperacaoCSC>(ok, s, kIndOperacaoCSC);
}
std::string IndSomaPISSTToStr(TpcnIndSomaPISST v) { return Para(v, kIndSoma); }
TpcnIndSomaPISST StrToIndSomaPISST(bool& ok, SV s) { return De<TpcnIndSomaPISST>(ok, s, kIndSoma); }
std::string IndSomaCOFINSSTToStr(TpcnIndSomaCOFINSST v) { return Para(v, kIndSoma); }
TpcnIndSomaCOFINSST StrToIndSomaCOFINSST(bool& ok, SV s) {
  return De<TpcnIndSomaCOFINSST>(ok, s, kIndSoma);
}
std::string FinalidadeNFeToStr(TpcnFinalidadeNFe v) { return Para(v, kFinalidadeNFe); }
TpcnFinalidadeNFe StrToFinalidadeNFe(bool& ok, SV s) {
  return De<TpcnFinalidadeNFe>(ok, s, kFinalidadeNFe);
}
std::string TipoOperacaoVeiculoToStr(TpcnTipoOperacaoVeiculo v) {
  return Para(v, kTipoOperacaoVeiculo);
}
TpcnTipoOperacaoVeiculo StrToTipoOperacaoVeiculo(bool& ok, SV s) {
  return De<TpcnTipoOperacaoVeiculo>(ok, s, kTipoOperacaoVeiculo);
}
std::string CondicaoVeiculoToStr(TpcnCondicaoVeiculo v) { return Para(v, kCondicaoVeiculo); }
TpcnCondicaoVeiculo StrToCondicaoVeiculo(bool& ok, SV s) {
  return De<TpcnCondicaoVeiculo>(ok, s, kCondicaoVeiculo);
}
std::string TipoArmaToStr(TpcnTipoArma v) { return Para(v, kTipoArma); }
TpcnTipoArma StrToTipoArma(bool& ok, SV s) { return De<TpcnTipoArma>(ok, s, kTipoArma); }
std::string IndEscalaToStr(TpcnIndEscala v) { return Para(v, kIndEscala); }
TpcnIndEscala StrToIndEscala(bool& ok, SV s) { return De<TpcnIndEscala>(ok, s, kIndEscala); }
std::string ModalidadeFreteToStr(TpcnModalidadeFrete v) { return Para(v, kModalidadeFrete); }
TpcnModalidadeFrete StrToModalidadeFrete(bool& ok, SV s) {
  return De<TpcnModalidadeFrete>(ok, s, kModalidadeFrete);
}
std::string AutorizacaoToStr(TpcnAutorizacao v) { return Para(v, kAutorizacao); }
TpcnAutorizacao StrToAutorizacao(bool& ok, SV s) { return De<TpcnAutorizacao>(ok, s, kAutorizacao); }
std::string IndIntermedToStr(TpcnIndIntermed v) { return Para(v, kIndIntermed); }
TpcnIndIntermed StrToIndIntermed(bool& ok, SV s) { return De<TpcnIndIntermed>(ok, s, kIndIntermed); }
std::string TipoAtoConcessorioToStr(TpcnTipoAtoConcessorio v) {
  return Para(v, kTipoAtoConcessorio);
}
TpcnTipoAtoConcessorio StrToTipoAtoConcessorio(bool& ok, SV s) {
  return De<TpcnTipoAtoConcessorio>(ok, s, kTipoAtoConcessorio);
}
std::string IndImportToStr(TpcnIndImport v) { return Para(v, kIndImport); }
TpcnIndImport StrToIndImport(bool& ok, SV s) { return De<TpcnIndImport>(ok, s, kIndImport); }
std::string MotRedAdRemToStr(TpcnMotRedAdRem v) { return Para(v, kMotRedAdRem); }
TpcnMotRedAdRem StrToMotRedAdRem(bool& ok, SV s) { return De<TpcnMotRedAdRem>(ok, s, kMotRedAdRem); }
std::string TipoMotivoToStr(TpcnTipoMotivo v) { return Para(v, kTipoMotivo); }
TpcnTipoMotivo StrToTipoMotivo(bool& ok, SV s) { return De<TpcnTipoMotivo>(ok, s, kTipoMotivo); }

std::string TpGuiaToStr(TtpGuia v) {
  return EnumParaTextoPorIndice(static_cast<int>(v), kTpGuia);
}

// There is no flagged variant for this type, so callers must be ready for EFiscalException.
TtpGuia StrToTpGuia(SV s) {
  const int i = IndiceExato(s, kTpGuia);
  if (i < 0) throw EFiscalException("Valor string inválido para TtpGuia: " + std::string(s));
  return static_cast<TtpGuia>(i);
}

std::string ModeloDFToStr(TpcnModeloDF v) { return Para(v, kModeloDF); }
TpcnModeloDF StrToModeloDF(bool& ok, SV s) { return De<TpcnModeloDF>(ok, s, kModeloDF); }
std::string ModeloDFToPrefixo(TpcnModeloDF v) { return v == moNFCe ? "NFCe" : "NFe"; }
std::string VersaoDFToStr(TpcnVersaoDF v) { return Para(v, kVersaoDF); }

// Maps ranges rather than exact versions, so it cannot fail: 1.0 gives ve200, 3.05 gives ve300 and
// 5.0 gives ve400. A NaN fails each comparison and also ends as ve400.
TpcnVersaoDF DblToVersaoDF(bool& ok, double versao) {
  ok = true;
  // The threshold is the double nearest to 3.1, the very value VersaoDFToDbl
  // gives for ve310, so a version that went through a double maps back.
  if (versao < 3.0) return ve200;
  // The bound depends on double precision. A 3.1 that was stored as a float widens to about
  // 3.0999999 and lands in ve300, so versions should be carried as double.
  if (versao < 3.1) return ve300;
  if (versao < 4.0) return ve310;
  return ve400;
}

double VersaoDFToDbl(TpcnVersaoDF v) {
  switch (v) {
    case ve200: return 2.0;
    case ve300: return 3.0;
    case ve310: return 3.1;
    case ve400: return 4.0;
  }
  // Reached only by an ordinal outside the enum. Feeding this 0 to DblToVersaoDF gives ve200, so
  // the pair does not preserve an invalid value.
  return 0;
}

double VersaoQrCodeToDbl(TpcnVersaoQrCode v) {
  switch (v) {
    case veqr000: return 0;
    case veqr100: return 1;
    case veqr200: return 2;
    case veqr300: return 3;
  }
  // Same result as veqr000, so the caller cannot tell an out-of-range ordinal from that member.
  return 0;
}

std::string LayOutToServico(TLayOutNFe v) { return Para(v, kServicos); }
TLayOutNFe ServicoToLayOut(bool& ok, SV s) { return De<TLayOutNFe>(ok, s, kServicos); }

TSchemaNFe LayOutToSchema(TLayOutNFe v) {
  const auto i = static_cast<size_t>(v);
  // The cast to size_t and the bound check keep an out-of-range layout from indexing past the
  // array; it becomes schErro instead.
  return i < kSchemaDoLayout.size() ? kSchemaDoLayout[i] : schErro;
}

std::string SchemaNFeToStr(TSchemaNFe v) {
  const std::string nome = EnumParaTextoPorIndice(static_cast<int>(v), kNomesSchemaNFe);
  // Drops the three letters "sch": schconsReciNFe becomes "consReciNFe". The length test matters
  // because substr(3) throws std::out_of_range on a shorter string, such as the empty one returned
  // for a value outside the type.
  return nome.size() > 3 ? nome.substr(3) : std::string();
}

// The argument is a schema member, not an event code: schEnvEPEC gives "e110140", with the leading
// "e" kept.
std::string TpEventoToSchemaEvento(TSchemaNFe v) { return Para(v, kSchemaEvento); }

// Chains three lookups: "NfeAutorizacao" is layout 12, whose schema is schNfe, which yields "Nfe".
std::string ServicoToSchema(SV servico) {
  bool ok = false;
  const TLayOutNFe layout = ServicoToLayOut(ok, servico);
  // The flag has to be checked because a failed lookup still returns the first layout,
  // LayNfeRecepcao. Without it an unknown service would be answered with "Nfe".
  return ok ? SchemaNFeToStr(LayOutToSchema(layout)) : std::string();
}

TpcnTpEvento StrToTpEventoNFe(bool& ok, SV s) { return De<TpcnTpEvento>(ok, s, kEventosNFe); }

// Combines the option with the current environment; for example, fgtSomenteProducao is true under
// taProducao and false under taHomologacao. An option outside the enum leaves the switch and
// counts as not forced.
bool DeveForcarGeracaoTag(TForcarGeracaoTag opcao, TpcnTipoAmbiente ambiente) {
  switch (opcao) {
    case fgtSempre: return true;
    case fgtSomenteProducao: return ambiente == taProducao;
    case fgtSomenteHomologacao: return ambiente == taHomologacao;
    case fgtNunca: return false;
  }
  return false;
}

namespace {

// The NF-e event-code parser joins the registry of the document kinds when the
// program starts (before main, so before any worker thread exists), in every
// program that links these tables.
[[maybe_unused]] const bool kParserEventosNFeRegistrado = [] {
  // Runs inside the initializer of a namespace-scope constant. The order of such initializers
  // across source files is not fixed, so the registry must not depend on another file's
  // initializer having run first.
  RegistrarStrToTpEventoDFe(&StrToTpEventoNFe, "NFe");
  return true;
}();

}  // namespace

}  // namespace nfe
