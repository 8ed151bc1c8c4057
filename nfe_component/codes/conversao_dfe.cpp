/*
 * Converts between the enums of the fiscal documents and the codes written in them, and picks an
 * event-code parser by document kind. In the code conversions Para goes from a member's ordinal to
 * its code, while De goes from a code to a member and reports through ok. Event types, schema
 * names and states are looked up by position in parallel arrays instead. Enum order and row order
 * therefore form one contract, and moving a member without its row silently changes codes. The
 * parser registry is the only state that changes at run time, and a lookup finds only kinds
 * registered before it.
 */
#include "nfe_component/codes/conversao_dfe.h"

#include <array>
#include <mutex>
#include <shared_mutex>
#include <vector>

#include "nfe_component/codes/exceptions.h"
#include "nfe_component/codes/tabela_codigos.h"
#include "platform/core/ascii_text.h"

namespace nfe {

using detalhe::De;
using detalhe::Para;
using detalhe::Sequencial;
using detalhe::TabelaCodigos;
using SV = std::string_view;

namespace {

// Sequencial is given codes alone, so a row's position stands for the member's ordinal: in kTpEmis
// the code "9" sits in row 8 and reads as teOffLine, ordinal 8. A member inserted in the middle of
// an enum needs its code inserted at the same place here.
constexpr auto kTpImp = Sequencial<6>({"0", "1", "2", "3", "4", "5"});
constexpr auto kTpEmis = Sequencial<9>({"1", "2", "3", "4", "5", "6", "7", "8", "9"});
constexpr auto kTpAmb = Sequencial<2>({"1", "2"});
constexpr auto kProcEmi = Sequencial<4>({"0", "1", "2", "3"});
// The empty code is a real row, so "" reads as oeVazio with ok true. An unknown code falls back to
// the first row, oeNacional, which looks just like a genuine "0" unless the caller checks ok.
constexpr auto kOrig = Sequencial<11>({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ""});
// With the empty code in the first row, "" and an unknown code such as "999" both give csosnVazio;
// only ok tells them apart.
constexpr auto kCSOSN =
    Sequencial<11>({"", "101", "102", "103", "201", "202", "203", "300", "400", "500", "900"});
// Ordinals are spelled out because "0" belongs to the last member: code "0" gives 6, while "1" to
// "6" give 0 to 5. Keeping "0" in the first row also makes RTISSNenhum the fallback for an unknown
// code.
constexpr TabelaCodigos<7> kRegTribISSQN{{"0", "1", "2", "3", "4", "5", "6"},
                                         {6, 0, 1, 2, 3, 4, 5}};
constexpr auto kIndIEDest = Sequencial<3>({"1", "2", "9"});
constexpr auto kIndIncentivo = Sequencial<2>({"1", "2"});
constexpr auto kSituacaoDFe = Sequencial<4>({"1", "2", "3", "4"});
constexpr auto kTpModal = Sequencial<6>({"01", "02", "03", "04", "05", "06"});
constexpr auto kTpIntegra = Sequencial<3>({"", "1", "2"});
// The order follows TpcnIndDeduzDeson, not the digits: "1" is iddSim, ordinal 1, and "0" is
// iddNao, ordinal 2. Sorting the codes would swap yes and no.
constexpr auto kIndDeduzDeson = Sequencial<3>({"", "1", "0"});
constexpr auto kTpNF = Sequencial<2>({"0", "1"});
constexpr std::array<SV, 33> kCodigosCST = {
    "01", "02", "03", "04", "05", "06", "07", "08", "09", "49", "50", "51", "52", "53", "54", "55", "56",
    "60", "61", "62", "63", "64", "65", "66", "67", "70", "71", "72", "73", "74", "75", "98", "99"};
// Serves COFINS as well, since both enums list the same codes in the same order: pis75 and cof75
// are both ordinal 30, and row 30 holds "75". A change to one enum must be made in the other too.
constexpr auto kCSTPIS = Sequencial<33>(kCodigosCST);

// ICMS: writing and reading share the ordinal column but not the codes, so the
// special members are written with the plain CST and read only from the
// suffixed forms.
constexpr std::array<int, 25> kOrdinaisCSTICMS = {17, 0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                                  12, 13, 18, 19, 14, 15, 16, 20, 21, 22, 23, 24};
// Writing searches by ordinal, so repeated codes do no harm: ordinals 13, 15 and 18 all give "90".
// Reading through this table would be ambiguous for the same reason.
constexpr TabelaCodigos<25> kCSTICMSEscrita{
    {"", "00", "10", "20", "30", "40", "41", "45", "50", "51", "60", "70", "80", "81", "90", "90",
     "SN", "10", "90", "41", "60", "02", "15", "53", "61"},
    kOrdinaisCSTICMS};
// Differs from the writing table only in rows 15 and 17 to 20, for instance "91" for ordinal 18
// and "10part" for ordinal 14. A round trip can therefore change the member: cstRep41 is written
// "41", which reads back as cst41. An unknown code gives cstVazio, the first row.
constexpr TabelaCodigos<25> kCSTICMSLeitura{
    {"", "00", "10", "20", "30", "40", "41", "45", "50", "51", "60", "70", "80", "81", "90", "91",
     "SN", "10part", "90part", "41rep", "60rep", "02", "15", "53", "61"},
    kOrdinaisCSTICMS};

// Indexed by event ordinal, so an empty string holds the place of each unnamed member; removing
// one would shift every later name. Too many names fail to compile, but too few leave empty rows
// at the end without a warning.
constexpr std::array<SV, kQuantidadeTpEvento> kNomesEvento = {
    "NaoMapeado", "CCe", "Cancelamento", "ManifDestConfirmacao", "ManifDestCiencia",
    "ManifDestDesconhecimento", "ManifDestOperNaoRealizada", "Encerramento", "EPEC",
    "InclusaoCondutor", "MultiModal", "RegistroPassagem", "RegistroPassagemBRId", "EPECNFe",
    "RegistroCTe", "RegistroPassagemNFeCancelado", "RegistroPassagemNFeRFID", "CTeCancelado",
    "MDFeCancelado", "VistoriaSuframa", "PedProrrog1", "PedProrrog2", "CanPedProrrog1",
    "CanPedProrrog2", "EventoFiscoPP1", "EventoFiscoPP2", "EventoFiscoCPP1", "EventoFiscoCPP2",
    "RegistroPassagemNFe", "ConfInternalizacao", "CTeAutorizado", "MDFeAutorizado",
    "PrestDesacordo", "GTV", "MDFeAutorizado2", "NaoEmbarque", "MDFeCancelado2",
    "MDFeAutorizadoComCTe", "RegPasNfeProMDFe", "RegPasNfeProMDFeCte", "RegPasAutMDFeComCte",
    "CancelamentoMDFeAutComCTe", "AverbacaoExportacao", "AutCteComplementar",
    "CancCteComplementar", "CTeSubstituicao", "CTeAnulacao", "LiberacaoEPEC",
    "LiberacaoPrazoCanc", "AutorizadoRedespacho", "AutorizadoRedespIntermed",
    "AutorizadoSubcontratacao", "AutorizadoServMultimodal", "CancelamentoPorSubstituicao",
    "AlteracaoPoltrona", "", "", "", "", "", "", "", "ExcessoBagagem", "EncerramentoFisco",
    "ComprEntregaNFe", "CancComprEntregaNFe", "AtorInteressadoNFe", "ComprEntregaCTe",
    "CancComprEntregaCTe", "", "", "CancPrestDesacordo", "InsucessoEntregaCTe",
    "CancInsucessoEntregaCTe", "", "", "ConcFinanceira", "CancConcFinanceira",
    "RegistroPassagemMDFe"};

// StrToSchemaDFe casts the matching index straight to TSchemaDFe, so this order must stay that of
// the enum.
constexpr std::array<SV, 16> kNomesSchemaDFe = {
    "schresNFe",  "schresEvento",      "schprocNFe",  "schprocEventoNFe", "schresCTe",
    "schprocCTe", "schprocCTeOS",      "schprocEventoCTe", "schresMDFe",  "schprocMDFe",
    "schprocEventoMDFe", "schresBPe",  "schprocBPe",  "schprocEventoBPe", "schprocGTVe",
    "schprocCTeSimp"};

struct EntradaRegistro {
  TStrToTpEventoDFe parser;
  // Held in upper case, so that lookups can compare with plain equality.
  std::string nome;
};

// Written only at start-up; the lock keeps a late registration from racing a
// reader instead of relying on that discipline alone.
struct RegistroEventos {
  // Taken exclusively to register and shared to look up, so parses running at the same time do not
  // block one another.
  std::shared_mutex mutex;
  std::vector<EntradaRegistro> entradas;
};

// The local static is built on first use, and only once even with several threads, so
// registrations made during static initialisation work whatever order the source files are
// initialised in.
RegistroEventos& Registro() {
  static RegistroEventos registro;
  return registro;
}

}  // namespace

// Row i here and row i of TabelaCodigoUF describe the same state, so both must be edited together:
// row 24 pairs "SP" with 35.
const std::string_view TabelaUF[kQuantidadeUF] = {"AC", "AL", "AP", "AM", "BA", "CE", "DF",
                                                  "ES", "GO", "MA", "MT", "MS", "MG", "PA",
                                                  "PB", "PR", "PE", "PI", "RJ", "RN", "RS",
                                                  "RO", "RR", "SC", "SP", "SE", "TO"};
const int TabelaCodigoUF[kQuantidadeUF] = {12, 27, 16, 13, 29, 23, 53, 32, 52, 21, 51, 50, 31, 15,
                                           25, 41, 26, 22, 33, 24, 43, 11, 14, 42, 35, 28, 17};

// Indexed by event ordinal. Codes repeat across document kinds: "110112" stands at 7
// (teEncerramento) and 53 (teCancelamentoPorSubstituicao). A code alone thus does not identify a
// member, which is why reading goes through a parser chosen by kind.
const std::string_view TabelaCodigosEvento[kQuantidadeTpEvento] = {
    "-99999", "110110", "110111", "210200", "210210", "210220", "210240", "110112", "110113",
    "110114", "110160", "310620", "510620", "110140", "610600", "610501", "610550", "610601",
    "610611", "990900", "111500", "111501", "111502", "111503", "411500", "411501", "411502",
    "411503", "610500", "990910", "000000", "610610", "610110", "110170", "310610", "110115",
    "310611", "610614", "610510", "610514", "610554", "610615", "790700", "240130", "240131",
    "240140", "240150", "240160", "240170", "440130", "440140", "440150", "440160", "110112",
    "110116", "110180", "110181", "110115", "240140", "240150", "240170", "110116", "110117",
    "310112", "110130", "110131", "110150", "610130", "610131", "110117", "110118", "610111",
    "110190", "110191", "110192", "110193", "110750", "110751", "510630"};

std::string TpImpToStr(TpcnTipoImpressao v) { return Para(v, kTpImp); }
// The enum is named explicitly because the tables hold plain integers; pairing an enum with
// another one's table would still compile.
TpcnTipoImpressao StrToTpImp(bool& ok, SV s) { return De<TpcnTipoImpressao>(ok, s, kTpImp); }
std::string TpEmisToStr(TpcnTipoEmissao v) { return Para(v, kTpEmis); }
TpcnTipoEmissao StrToTpEmis(bool& ok, SV s) { return De<TpcnTipoEmissao>(ok, s, kTpEmis); }
std::string TpAmbToStr(TpcnTipoAmbiente v) { return Para(v, kTpAmb); }
TpcnTipoAmbiente StrToTpAmb(bool& ok, SV s) { return De<TpcnTipoAmbiente>(ok, s, kTpAmb); }
std::string ProcEmiToStr(TpcnProcessoEmissao v) { return Para(v, kProcEmi); }
TpcnProcessoEmissao StrToProcEmi(bool& ok, SV s) {
  return De<TpcnProcessoEmissao>(ok, s, kProcEmi);
}
std::string OrigToStr(TpcnOrigemMercadoria v) { return Para(v, kOrig); }
TpcnOrigemMercadoria StrToOrig(bool& ok, SV s) { return De<TpcnOrigemMercadoria>(ok, s, kOrig); }
std::string CSOSNIcmsToStr(TpcnCSOSNIcms v) { return Para(v, kCSOSN); }
TpcnCSOSNIcms StrToCSOSNIcms(bool& ok, SV s) { return De<TpcnCSOSNIcms>(ok, s, kCSOSN); }
std::string RegTribISSQNToStr(TpcnRegTribISSQN v) { return Para(v, kRegTribISSQN); }
TpcnRegTribISSQN StrToRegTribISSQN(bool& ok, SV s) {
  return De<TpcnRegTribISSQN>(ok, s, kRegTribISSQN);
}
std::string indIEDestToStr(TpcnindIEDest v) { return Para(v, kIndIEDest); }
TpcnindIEDest StrToindIEDest(bool& ok, SV s) { return De<TpcnindIEDest>(ok, s, kIndIEDest); }
std::string indIncentivoToStr(TpcnindIncentivo v) { return Para(v, kIndIncentivo); }
TpcnindIncentivo StrToindIncentivo(bool& ok, SV s) {
  return De<TpcnindIncentivo>(ok, s, kIndIncentivo);
}
TpcnSituacaoDFe StrToSituacaoDFe(bool& ok, SV s) {
  return De<TpcnSituacaoDFe>(ok, s, kSituacaoDFe);
}
TpcnModalCTe StrToTpModal(bool& ok, SV s) { return De<TpcnModalCTe>(ok, s, kTpModal); }
std::string tpIntegraToStr(TpcnTipoIntegracao v) { return Para(v, kTpIntegra); }
TpcnTipoIntegracao StrTotpIntegra(bool& ok, SV s) {
  return De<TpcnTipoIntegracao>(ok, s, kTpIntegra);
}
std::string indDeduzDesonToStr(TpcnIndDeduzDeson v) { return Para(v, kIndDeduzDeson); }
std::string TpNFToStr(TpcnTipoNFe v) { return Para(v, kTpNF); }
TpcnTipoNFe StrToTpNF(bool& ok, SV s) { return De<TpcnTipoNFe>(ok, s, kTpNF); }
std::string CSTPISToStr(TpcnCSTPIS v) { return Para(v, kCSTPIS); }
TpcnCSTPIS StrToCSTPIS(bool& ok, SV s) { return De<TpcnCSTPIS>(ok, s, kCSTPIS); }
std::string CSTCOFINSToStr(TpcnCSTCOFINS v) { return Para(v, kCSTPIS); }
TpcnCSTCOFINS StrToCSTCOFINS(bool& ok, SV s) { return De<TpcnCSTCOFINS>(ok, s, kCSTPIS); }
std::string CSTICMSToStr(TpcnCSTIcms v) { return Para(v, kCSTICMSEscrita); }
TpcnCSTIcms StrToCSTICMS(bool& ok, SV s) { return De<TpcnCSTIcms>(ok, s, kCSTICMSLeitura); }

// Codes that share a group collapse into one suffix, so the group does not tell the exact code:
// csosn103 gives "102", while CSOSNIcmsToStr still gives "103".
std::string CSOSNIcmsToGrupo(TpcnCSOSNIcms v) {
  switch (v) {
    case csosn101: return "101";
    case csosn102: case csosn103: case csosn300: case csosn400: return "102";
    case csosn201: return "201";
    case csosn202: case csosn203: return "202";
    case csosn500: return "500";
    case csosn900: return "900";
    default: return "";
  }
}

std::string CSOSNIcmsToIdTXT(TpcnCSOSNIcms v) {
  switch (v) {
    case csosn101: return "10c";
    case csosn102: case csosn103: case csosn300: case csosn400: return "10d";
    case csosn201: return "10e";
    case csosn202: case csosn203: return "10f";
    case csosn500: return "10g";
    case csosn900: return "10h";
    default: return "";
  }
}

// Several members can share a record: cst40, cst41 and cst50 all give "06". The suffix is not the
// situation code either, as cst10 gives "03" and cst80 gives "10".
std::string CSTICMSToIdTXT(TpcnCSTIcms v) {
  switch (v) {
    case cst00: return "02";
    case cst10: return "03";
    case cst20: return "04";
    case cst30: return "05";
    case cst40: case cst41: case cst50: return "06";
    case cst51: return "07";
    case cst60: return "08";
    case cst70: return "09";
    case cst80: return "10";
    case cst81: return "11";
    case cst90: return "12";
    case cstPart10: case cstPart90: return "10a";
    case cstRep41: case cstRep60: return "10b";
    case cst02: return "13";
    case cst15: return "14";
    case cst53: return "15";
    case cst61: return "16";
    default: return "";
  }
}

std::string CodigoUFToUF(int codigo) {
  for (int i = 0; i < kQuantidadeUF; ++i) {
    if (TabelaCodigoUF[i] == codigo) return std::string(TabelaUF[i]);
  }
  return {};
}

int UFToCodigoUF(std::string_view uf) {
  for (int i = 0; i < kQuantidadeUF; ++i) {
    if (TabelaUF[i] == uf) return TabelaCodigoUF[i];
  }
  // No state has code 0, so it cannot be mistaken for a match.
  return 0;
}

std::string TpEventoToStr(TpcnTpEvento v) {
  return EnumParaTextoPorIndice(static_cast<int>(v), TabelaCodigosEvento);
}

std::string TpEventoToNome(TpcnTpEvento v) {
  // Unnamed members hold an empty row, which answers as a missing row would.
  return EnumParaTextoPorIndice(static_cast<int>(v), kNomesEvento);
}

TSchemaDFe StrToSchemaDFe(std::string_view s) {
  const size_t sublinhado = s.find('_');
  const SV parte = sublinhado == SV::npos ? s : s.substr(0, sublinhado);
  // The prefix test is case-sensitive although the comparison below is not. "procNFe_v4.00" is cut
  // to "procNFe" and becomes "schprocNFe", index 2; an empty input becomes just "sch", which
  // matches nothing and throws.
  std::string nome = parte.substr(0, 3) == "sch" ? std::string(parte) : "sch" + std::string(parte);
  for (size_t i = 0; i < kNomesSchemaDFe.size(); ++i) {
    if (platform::EqualsIgnoreCase(nome, kNomesSchemaDFe[i])) return static_cast<TSchemaDFe>(i);
  }
  throw platform::Error("\"" + nome + "\" não é um valor TSchemaDFe válido.");
}

std::string SchemaDFeToNome(TSchemaDFe v) {
  return EnumParaTextoPorIndice(static_cast<int>(v), kNomesSchemaDFe);
}

void RegistrarStrToTpEventoDFe(TStrToTpEventoDFe parser, std::string_view nomeDFe) {
  auto& r = Registro();
  std::string nome = platform::ToUpper(nomeDFe);
  // One exclusive lock covers both the search and the insertion, so two threads registering the
  // same name cannot both add it. The upper-casing is done before the lock to keep it short.
  std::unique_lock lock(r.mutex);
  for (const auto& e : r.entradas) {
    if (e.nome == nome) return;
  }
  r.entradas.push_back({parser, std::move(nome)});
}

TpcnTpEvento StrToTpEventoDFe(bool& ok, std::string_view code, std::string_view nomeDFe) {
  auto& r = Registro();
  const std::string nome = platform::ToUpper(nomeDFe);
  // Stays held while the parser runs, so a parser must not call RegistrarStrToTpEventoDFe, which
  // would wait for this same mutex.
  std::shared_lock lock(r.mutex);
  TpcnTpEvento result = teNaoMapeado;
  for (const auto& e : r.entradas) {
    // Names are unique in the registry, so at most one parser runs even though the loop goes on.
    // Without a match ok is never touched, so callers should set it to false beforehand.
    if (e.nome == nome) result = e.parser(ok, code);
  }
  return result;
}

}  // namespace nfe
