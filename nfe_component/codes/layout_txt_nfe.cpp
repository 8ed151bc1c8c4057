/*
 * Builds the text description of the NF-e TXT layout for one version from a constant table of
 * records. The version text becomes a number such as 310, and NaFaixa tests it against small range
 * notations, first for a whole record and then for each of its fields. A record that passes
 * becomes a line with its group, aligned name and marked fields, which is upper-cased and appended
 * in table order. An unknown version gives an empty string. The range texts and brackets in the
 * table are parsed without checks, so edits there must keep the notation exactly.
 */
#include "nfe_component/codes/layout_txt_nfe.h"

#include <string>

#include "platform/core/ascii_text.h"

namespace nfe {
namespace {

// Layout versions as whole numbers: 110, 200, 310, 400.
constexpr int kPrimeira = 110;
// Stands in for a missing upper end, so "310-" means 310 to 400. A newer layout needs this raised,
// or open ranges would leave it out.
constexpr int kUltima = 400;

// "" (every layout), "310" (only 3.10), "310-" (3.10 on), "-200" (up to 2.00)
// or "200-310".
bool NaFaixa(std::string_view faixa, int versao) {
  // Fields without brackets and records that leave versoes out arrive here with empty text.
  if (faixa.empty()) return true;
  const size_t traco = faixa.find('-');
  const auto numero = [](std::string_view t, int padrao) {
    // An empty side of the dash takes the default: in "-200" the left part is empty and becomes
    // 110.
    if (t.empty()) return padrao;
    int n = 0;
    // Builds the number digit by digit: "310" goes 3, 31, 310. Characters are not checked, so the
    // table may hold only digits on either side of the dash.
    for (char c : t) n = n * 10 + (c - '0');
    return n;
  };
  // Without a dash the match is exact: "400" holds for 400 and for no other layout. The default of
  // 0 is not used here, since empty text has already returned.
  if (traco == std::string_view::npos) return numero(faixa, 0) == versao;
  // Both ends are inclusive. For "-310", version 310 passes as 110 <= 310 <= 310 and 400 fails.
  // When the dash is the last character, substr(traco + 1) starts at the end and gives empty text,
  // which is valid.
  return versao >= numero(faixa.substr(0, traco), kPrimeira) &&
         versao <= numero(faixa.substr(traco + 1), kUltima);
}

// One record of the layouts: the writer group that emits it, its name, its
// fields in layout order ("|"-separated; a field only some layouts carry says
// which in brackets, "vICMSDeson[310-]") and the layouts that have it.
struct RegistroDoLayout {
  // Written between angle brackets at the start of the line. Records may share a group: C01 gives
  // the lines C, C02 and C02a.
  const char* grupo;
  // Must not be empty, because LinhaRegistro looks at its last character. It may end in a
  // separator, as "N|" does for 4.00, and that separator is written out.
  const char* nome;
  // Empty for a record that consists of its name alone, such as Q or VA01. A bracket must close at
  // the very end of its field, because the parser takes the last character to be "]".
  const char* campos;
  // Same notation as the brackets in campos. Left out, it is empty and the record belongs to all
  // four layouts.
  const char* versoes = "";
};

// Every record of the four layouts, named and filled the way the writer
// names its groups and fields, so each group the writer opens for a layout
// gives its record there. Lines sharing a group come out in this order.
constexpr RegistroDoLayout kRegistros[] = {
    {"B01", "B",
     "cUF|cNF|NatOp|indPag[-310]|mod|serie|nNF|dEmi[-200]|dSaiEnt[-200]|hSaiEnt[200]|"
     "dhEmi[310-]|dhSaiEnt[310-]|tpNF|idDest[310-]|cMunFG|tpImp|tpEmis|CDV|tpAmb|finNFe|"
     "indFinal[310-]|indPres[310-]|procEmi|VerProc|dhCont[200-]|xJust[200-]"},
    {"B12a", "B12a", "refNFe|refNFeSig|refCTe"},
    {"B14", "B14", "cUF|AAMM|CNPJ|mod|serie|nNF"},
    {"B20a", "B20a", "cUF|AAMM|CNPJ|CPF|IE|mod|serie|nNF"},
    {"B20j", "B20j", "mod|nECF|nCOO"},
    {"C01", "C", "XNome|XFant|IE|IEST|IM|CNAE|CRT[200-]"},
    {"C01", "C02", "CNPJ"},
    {"C01", "C02a", "CPF"},
    {"C05", "C05", "xLgr|nro|xCpl|xBairro|cMun|xMun|UF|CEP|cPais|xPais|fone"},
    {"D01", "D01", "CNPJ|xOrgao|matr|xAgente|fone|UF|nDAR|dEmi|vDAR|repEmi|dPag"},
    {"E01", "E", "xNome|indIEDest[310-]|IE|ISUF|IM|email"},
    {"E01", "E02", "CNPJ"},
    {"E01", "E03", "CPF"},
    {"E01", "E03a", "idEstrangeiro", "310-"},
    {"E05", "E05", "xLgr|nro|xCpl|xBairro|cMun|xMun|UF|CEP|cPais|xPais|fone"},
    {"F01", "F01",
     "CNPJ|CPF|xNome|xLgr|nro|xCpl|xBairro|cMun|xMun|UF|CEP|cPais|xPais|fone|email|IE"},
    {"G01", "G01",
     "CNPJ|CPF|xNome|xLgr|nro|xCpl|xBairro|cMun|xMun|UF|CEP|cPais|xPais|fone|email|IE"},
    {"G50", "G50", "CNPJ|CPF"},
    {"H01", "H", "nItem|infAdProd"},
    {"I01", "I",
     "cProd|cEAN|xProd|NCM|EXTIPI|CFOP|uCom|qCom|vUnCom|vProd|cEANTrib|uTrib|qTrib|vUnTrib|"
     "vFrete|vSeg|vDesc|vOutro|indTot[200-]|xPed|nItemPed"},
    {"I05c", "I05c", "CEST", "310-"},
    {"I05g", "I05g", "cCredPresumido|pCredPresumido|vCredPresumido", "400"},
    {"I18", "I18",
     "nDI|dDI|xLocDesemb|UFDesemb|dDesemb|tpViaTransp[310-]|vAFRMM[310-]|tpIntermedio[310-]|"
     "CNPJ[310-]|CPF[310-]|UFTerceiro[310-]|cExportador"},
    {"I25", "I25", "nAdicao|nSeqAdic|cFabricante|vDescDI|nDraw"},
    {"I50", "I50", "nDraw"},
    {"I52", "I52", "nRE|chNFe|qExport"},
    {"I80", "I80", "nLote|qLote|dFab|dVal|cAgreg", "400"},
    {"J01", "J01",
     "tpOp|chassi|cCor|xCor|pot|cilin[200-]|CM3[110]|pesoL|pesoB|nSerie|tpComb|nMotor|"
     "CMT[200-]|CMKG[110]|dist|anoMod|anoFab|tpPint|tpVeic|espVeic|VIN|condVeic|cMod|"
     "cCorDENATRAN[200-]|lota[200-]|tpRest[200-]"},
    {"K01", "K01",
     "cProdANVISA[400]|xMotivoIsencao[400]|nLote[-310]|qLote[-310]|dFab[-310]|dVal[-310]|vPMC"},
    // Weapons and fuel share the writer's group ID; each record keeps only
    // the fields of its own group.
    {"L01", "L01", "tpArma|nSerie|nCano|descr"},
    {"L01", "L101",
     "cProdANP|descANP[400]|pGLP[400]|pGNn[400]|pGNi[400]|vPart[400]|pMixGN[-310]|CODIF|qTemp|"
     "UFCons|pBio"},
    {"L105", "L105", "qBCProd|vAliqProd|vCIDE"},
    {"LA11", "LA11", "nBico|nBomba|nTanque|vEncIni|vEncFin"},
    {"LA18", "LA18", "indImport|cUFOrig|pOrig"},
    {"L109", "L109", "vBCICMS|vICMS|vBCICMSST|vICMSST", "110"},
    {"L114", "L114", "vBCICMSSTDest|vICMSSTDest", "110"},
    {"L117", "L117", "vBCICMSSTCons|vICMSSTCons|UFCons", "110"},
    {"M01", "M", "vTotTrib"},
    {"N01", "N", "", "-310"},
    {"N01", "N|", "", "400"},
    {"N02", "N02", "orig|CST|modBC|vBC|pICMS|vICMS|pFCP[400]|vFCP[400]"},
    {"N03", "N03",
     "orig|CST|modBC|vBC|pICMS|vICMS|vBCFCP[400]|pFCP[400]|vFCP[400]|modBCST|pMVAST|pRedBCST|"
     "vBCST|pICMSST|vICMSST|vBCFCPST[400]|pFCPST[400]|vFCPST[400]|vICMSSTDeson[400]|"
     "motDesICMSST[400]"},
    {"N04", "N04",
     "orig|CST|modBC|pRedBC|vBC|pICMS|vICMS|vBCFCP[400]|pFCP[400]|vFCP[400]|vICMSDeson[310-]|"
     "motDesICMS[310-]|indDeduzDeson[400]"},
    {"N05", "N05",
     "orig|CST|modBCST|pMVAST|pRedBCST|vBCST|pICMSST|vICMSST|vBCFCPST[400]|pFCPST[400]|"
     "vFCPST[400]|vICMSDeson[310-]|motDesICMS[310-]|indDeduzDeson[400]"},
    {"N06", "N06", "orig|CST|vICMS[-200]|vICMSDeson[310-]|motDesICMS|indDeduzDeson[400]"},
    {"N07", "N07",
     "orig|CST|modBC|pRedBC|cBenefRBC|vBC|pICMS|vICMSOp|pDif|vICMSDif|vICMS|vBCFCP[400]|"
     "pFCP[400]|vFCP[400]|pFCPDif[400]|vFCPDif[400]|vFCPEfet[400]"},
    {"N08", "N08",
     "orig|CST|vBCST[110]|vICMSST[110]|vBCSTRet[200-]|pST[400]|vICMSSubstituto[400]|"
     "vICMSSTRet[200-]|vBCFCPSTRet[400]|pFCPSTRet[400]|vFCPSTRet[400]|pRedBCEfet[400]|"
     "vBCEfet[400]|pICMSEfet[400]|vICMSEfet[400]"},
    {"N09", "N09",
     "orig|CST|modBC|pRedBC|vBC|pICMS|vICMS|vBCFCP[400]|pFCP[400]|vFCP[400]|modBCST|pMVAST|"
     "pRedBCST|vBCST|pICMSST|vICMSST|vBCFCPST[400]|pFCPST[400]|vFCPST[400]|vICMSDeson[310-]|"
     "motDesICMS[310-]|indDeduzDeson[400]|vICMSSTDeson[400]|motDesICMSST[400]"},
    {"N10", "N10", "orig|CST"},
    {"N10a", "N10a",
     "orig|CST|modBC|vBC|pRedBC|pICMS|vICMS|modBCST|pMVAST|pRedBCST|vBCST|pICMSST|vICMSST|"
     "vBCFCPST[400]|pFCPST[400]|vFCPST[400]|pBCOp|UFST"},
    {"N10b", "N10b",
     "orig|CST|vBCSTRet|pST[400]|vICMSSubstituto[400]|vICMSSTRet|vBCFCPSTRet|pFCPSTRet|"
     "vFCPSTRet|vBCSTDest|vICMSSTDest|pRedBCEfet|vBCEfet|pICMSEfet|vICMSEfet"},
    {"N10c", "N10c", "orig|CSOSN|pCredSN|vCredICMSSN"},
    {"N10d", "N10d", "orig|CSOSN"},
    {"N10e", "N10e",
     "orig|CSOSN|modBCST|pMVAST|pRedBCST|vBCST|pICMSST|vICMSST|vBCFCPST[400]|pFCPST[400]|"
     "vFCPST[400]|pCredSN|vCredICMSSN"},
    {"N10f", "N10f",
     "orig|CSOSN|modBCST|pMVAST|pRedBCST|vBCST|pICMSST|vICMSST|vBCFCPST[400]|pFCPST[400]|"
     "vFCPST[400]"},
    {"N10g", "N10g",
     "orig|CSOSN|vBCSTRet|pST[400]|vICMSSubstituto[400]|vICMSSTRet|vBCFCPSTRet[400]|"
     "pFCPSTRet[400]|vFCPSTRet[400]|pRedBCEfet[400]|vBCEfet[400]|pICMSEfet[400]|vICMSEfet[400]"},
    {"N10h", "N10h",
     "orig|CSOSN|modBC|vBC|pRedBC|pICMS|vICMS|modBCST|pMVAST|pRedBCST|vBCST|pICMSST|vICMSST|"
     "vBCFCPST[400]|pFCPST[400]|vFCPST[400]|pCredSN|vCredICMSSN"},
    {"N11", "N11", "orig|CST"},
    {"N12", "N12",
     "orig|CST|modBC|vBC|pRedBC|pICMS|vICMS|vBCFCP[400]|pFCP[400]|vFCP[400]|modBCST|pMVAST|"
     "pRedBCST|vBCST|pICMSST|vICMSST|vBCFCPST[400]|pFCPST[400]|vFCPST[400]|vICMSDeson[310-]|"
     "motDesICMS[310-]|indDeduzDeson[400]|vICMSSTDeson[400]|motDesICMSST[400]"},
    {"N13", "N13", "orig|CST|qBCMono|adRemICMS|vICMSMono"},
    {"N14", "N14",
     "orig|CST|qBCMono|adRemICMS|vICMSMono|qBCMonoReten|adRemICMSReten|vICMSMonoReten|"
     "pRedAdRem|motRedAdRem"},
    {"N15", "N15", "orig|CST|qBCMono|adRemICMS|vICMSMonoOp|pDif|vICMSMonoDif|vICMSMono"},
    {"N16", "N16", "orig|CST|qBCMonoRet|adRemICMSRet|vICMSMonoRet"},
    {"NA01", "NA01",
     "vBCUFDest|vBCFCPUFDest[400]|pFCPUFDest|pICMSUFDest|pICMSInter|pICMSInterPart|vFCPUFDest|"
     "vICMSUFDest|vICMSUFRemet"},
    {"O01", "O01", "clEnq[-310]|CNPJProd|cSelo|qSelo|cEnq"},
    {"O07", "O07", "CST|vBC|pIPI|vIPI|qUnid|vUnid"},
    {"O08", "O08", "CST"},
    {"P01", "P01", "vBC|vDespAdu|vII|vIOF"},
    {"Q01", "Q", ""},
    {"Q02", "Q02", "CST|vBC|pPIS|vPIS"},
    {"Q03", "Q03", "CST|qBCProd|vAliqProd|vPIS"},
    {"Q04", "Q04", "CST"},
    {"Q05", "Q05", "CST|vBC|pPIS|qBCProd|vAliqProd|vPIS"},
    {"R01", "R01", "vBC|pPIS|qBCProd|vAliqProd|vPIS|indSomaPISST[400]"},
    {"S01", "S", ""},
    {"S02", "S02", "CST|vBC|pCOFINS|vCOFINS"},
    {"S03", "S03", "CST|qBCProd|vAliqProd|vCOFINS"},
    {"S04", "S04", "CST"},
    {"S05", "S05", "CST|vBC|pCOFINS|qBCProd|vAliqProd|vCOFINS"},
    {"T01", "T01", "vBC|pCOFINS|qBCProd|vAliqProd|vCOFINS|indSomaCOFINSST[400]"},
    {"U01", "U01",
     "vBC|vAliq|vISSQN|cMunFG|cListServ|cSitTrib[200]|vDeducao[310-]|vOutro[310-]|"
     "vDescIncond[310-]|vDescCond[310-]|vISSRet[310-]|indISS[310-]|cServico[310-]|cMun[310-]|"
     "cPais[310-]|nProcesso[310-]|indIncentivo[310-]"},
    {"U50", "U50", "pDevol"},
    {"U60", "U60", "vIPIDevol"},
    {"VA01", "VA01", ""},
    {"VA02", "VA02", "xCampo|xTexto"},
    {"VA05", "VA05", "xCampo|xTexto"},
    {"W01", "W", ""},
    {"W02", "W02",
     "vBC|vICMS|vICMSDeson[310-]|vFCPUFDest[310-]|vICMSUFDest[310-]|vICMSUFRemet[310-]|"
     "vFCP[400]|vBCST|vST|vFCPST[400]|vFCPSTRet[400]|qBCMono[400]|vICMSMono[400]|"
     "qBCMonoReten[400]|vICMSMonoReten[400]|qBCMonoRet[400]|vICMSMonoRet[400]|vProd|vFrete|"
     "vSeg|vDesc|vII|vIPI|vIPIDevol[400]|vPIS|vCOFINS|vOutro|vNF|vTotTrib"},
    {"W17", "W17",
     "vServ|vBC|vISS|vPIS|vCOFINS|dCompet[310-]|vDeducao[310-]|vOutro[310-]|vDescIncond[310-]|"
     "vDescCond[310-]|vISSRet[310-]|cRegTrib[310-]"},
    {"W23", "W23", "vRetPIS|vRetCOFINS|vRetCSLL|vBCIRRF|vIRRF|vBCRetPrev|vRetPrev"},
    {"X01", "X", "modFrete|vagao|balsa"},
    {"X03", "X03", "CNPJ|CPF|xNome|IE|xEnder|xMun|UF"},
    {"X11", "X11", "vServ|vBCRet|pICMSRet|vICMSRet|CFOP|cMunFG"},
    {"X18", "X18", "placa|UF|RNTC"},
    {"X22", "X22", "placa|UF|RNTC"},
    {"X26", "X26", "qVol|esp|marca|nVol|pesoL|pesoB"},
    {"X33", "X33", "nLacre"},
    {"Y01", "Y", ""},
    {"Y02", "Y02", "nFat|vOrig|vDesc|vLiq"},
    {"Y07", "Y07", "nDup|dVenc|vDup"},
    // Before 4.00 each payment is a pag group of its own; from 4.00 pag
    // holds the change and each payment is a detPag.
    {"YA01", "YA", "tPag|xPag|vPag|dPag|CNPJPag|UFPag", "310"},
    {"YA01", "YA", "vTroco", "400"},
    {"YA01a", "YA01a", "indPag|tPag|xPag|vPag|dPag|CNPJPag|UFPag", "400"},
    {"YA04", "YA04", "tpIntegra|CNPJ|tBand|cAut|CNPJReceb|idTermPag", "310-"},
    {"YB01", "YB01", "CNPJ|idCadIntTran", "400"},
    {"Z01", "Z", "InfAdFisco|InfCpl"},
    {"Z04", "Z04", "xCampo|xTexto"},
    {"Z07", "Z07", "xCampo|xTexto"},
    {"Z10", "Z10", "nProc|indProc|tpAto"},
    {"ZA01", "ZA01",
     "UFEmbarq[-200]|xLocEmbarq[-200]|UFSaidaPais[310-]|xLocExporta[310-]|xLocDespacho[310-]"},
    {"ZB01", "ZB01", "xNEmp|xPed|xCont"},
    {"ZC01", "ZC01", "safra|ref|qTotMes|qTotAnt|qTotGer|vFor|vTotDed|vLiqFor"},
    {"ZC04", "ZC04", "dia|qtde"},
    {"ZC10", "ZC10", "xDed|vDed"},
    {"ZD01", "ZD", "CNPJ|xContato|email|fone", "400"},
    {"ZD07", "ZD07", "idCSRT|hashCSRT", "400"},
    {"#081", "#081", "CNPJ|xContato|email|fone|idCSRT|hashCSRT", "400"},
    {"ZF01", "ZF01", ""},
    {"ZF02", "ZF02", "nReceituario|CPFRespTec"},
    {"ZF04", "ZF04", "tpGuia|UFGuia|serieGuia|nGuia"},
    {"ZX01", "ZX01", "qrCode|urlChave[400]"},
};

// The field placeholder mark ("|campo¨").
constexpr std::string_view kMarcaCampo = "\xC2\xA8";

// Upper-casing happens here, on the finished line, so the table can keep the writer's mixed case:
// vICMSDeson comes out as VICMSDESON. The version, group and name pass through the same step.
void AdicionarLinha(std::string& layout, std::string_view linha) {
  layout += platform::ToUpper(linha);
  layout += '\n';
}

// "<grupo>", blanks that right-align the name at column 11 (a separator
// ending the name not counted), the name and each field the layout carries.
std::string LinhaRegistro(const RegistroDoLayout& r, int versao) {
  const std::string grupo = std::string("<") + r.grupo + ">";
  const std::string_view nome = r.nome;
  // The trailing separator of "N|" is left out of the count so that N lands in the same column in
  // both of its variants: 5 + 2 - 1 = 6, the same as 5 + 1 for plain "N".
  const size_t ocupado = grupo.size() + nome.size() - (nome.back() == '|' ? 1 : 0);
  // "<B01>" and "B" take 6 columns and get 5 blanks; "<B12a>" and "B12a" take 10 and get 1.
  // "<YA01a>" and "YA01a" already take 12, so the name runs past column 11 and one blank keeps it
  // apart from the group. Testing before subtracting matters, since 11 - 12 would wrap around in
  // size_t.
  std::string linha = grupo + std::string(ocupado < 11 ? 11 - ocupado : 1, ' ');
  linha += nome;
  // A view that shrinks from the front as fields are taken off. It points into the string literal
  // of the table, so cutting it copies nothing and leaves the record unchanged.
  std::string_view campos = r.campos;
  while (!campos.empty()) {
    const size_t barra = campos.find('|');
    // With no separator left, barra is npos and substr gives the whole remainder, which is the
    // last field.
    std::string_view campo = campos.substr(0, barra);
    // The npos case needs its own branch: npos + 1 wraps to 0, so substr would give the same text
    // again and the loop would not end.
    campos = barra == std::string_view::npos ? std::string_view() : campos.substr(barra + 1);
    std::string_view faixa;
    const size_t abre = campo.find('[');
    if (abre != std::string_view::npos) {
      // The 2 takes off both brackets. In "vFCP[400]" the size is 9 and abre is 4, so this takes 3
      // characters from position 5: "400".
      faixa = campo.substr(abre + 1, campo.size() - abre - 2);
      // Done after faixa is cut out, because that step needs the full length of campo.
      campo = campo.substr(0, abre);
    }
    // Leaves before the separator is written, so a field the layout lacks leaves no empty slot.
    // N06 gives orig, CST, vICMS and motDesICMS for 2.00, but orig, CST, vICMSDeson, motDesICMS
    // and indDeduzDeson for 4.00.
    if (!NaFaixa(faixa, versao)) continue;
    linha += '|';
    linha += campo;
    linha += kMarcaCampo;
  }
  // When no field was written, the line ends with the name: Q01 gives "<Q01>", five blanks and
  // "Q".
  return linha;
}

// Matches the text exactly, so "4.0" or "4.00" with a blank around it is not recognised.
int NumeroVersao(std::string_view versao) {
  if (versao == "1.10") return 110;
  if (versao == "2.00") return 200;
  if (versao == "3.10") return 310;
  if (versao == "4.00") return 400;
  // 0 can mean "unknown" because the lowest layout is 110.
  return 0;
}

}  // namespace

std::string LayoutTXTNFe(std::string_view versao) {
  const int numero = NumeroVersao(versao);
  // Returns before anything is appended, so the caller gets an empty string and not a header
  // without records.
  if (numero == 0) return {};
  std::string layout;
  // The file header: its group ID changed from 3.10 on.
  AdicionarLinha(layout, numero < 310 ? "<B01>     NOTA FISCAL|1" : "<B>       NOTA FISCAL|1");
  // Written by hand because it carries the version in the caller's own spelling, which by now is
  // one of the four known texts. For "4.00" the line ends in "A|4.00|^ID^" after upper-casing.
  AdicionarLinha(layout, "<B01>     A|" + std::string(versao) + "|^id^");
  // Table order is output order, so moving a row moves its line in the result.
  for (const RegistroDoLayout& r : kRegistros) {
    // The record's own range is tested before its fields. Group YA01 has two rows, one for 310 and
    // one for 400: version 3.10 gets the payment fields, 4.00 gets vTroco, and 1.10 and 2.00 get
    // neither. For 3.10, I05c passes "310-" and becomes "<I05C> I05C|CEST" plus the mark.
    if (NaFaixa(r.versoes, numero)) AdicionarLinha(layout, LinhaRegistro(r, numero));
  }
  return layout;
}

}  // namespace nfe
