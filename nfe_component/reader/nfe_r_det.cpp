// Items of the NF-e reader: every det with its product, special-product groups
// and item taxes.
#include <optional>
#include <string>
#include <string_view>

#include "nfe_component/codes/exceptions.h"
#include "nfe_component/reader/cortador_itens.h"
#include "nfe_component/reader/conversao_estrita.h"
#include "nfe_component/reader/nfe_r.h"
#include "nfe_component/util/texto.h"
#include "nfe_component/xml/formato_campo.h"

namespace nfe {

namespace {

// Cuts the stretch from the first det to the total group into single items and fills one entry of
// nfe_.det from each. LerItens loads one item's text into the tag reader, cuts its det as the
// level-1 group and lets LerItem pass it through the product, list and tax methods. They all share
// the tag reader's position: a group is searched in the last group found one level up, and fields
// come from the group cut last. A group's own fields are therefore read before its sub-groups. The
// note's versao and tpNF must be set before the items are read.
constexpr std::string_view kAberturaDoItem = "<det nItem=";

// Drops only complete CR LF pairs; a lone CR or LF is kept, also a CR that ends the text. The
// inner increment steps over the CR and the loop's own over the LF, so a, CR, LF, b becomes ab.
std::string SemCrLf(std::string_view texto) {
  std::string resultado;
  resultado.reserve(texto.size());
  for (size_t i = 0; i < texto.size(); ++i) {
    if (texto[i] == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n') {
      ++i;
      continue;
    }
    resultado += texto[i];
  }
  return resultado;
}

}  // namespace

void TNFeR::LerItens(std::string_view texto) {
  std::string_view itens;
  const size_t inicio = Localizar(texto, kAberturaDoItem);
  const size_t fim = Localizar(texto, "<total");
  // Both marks must be present and in this order; otherwise itens stays empty and the cutter gets
  // nothing to cut.
  if (inicio != std::string::npos && fim != std::string::npos && fim > inicio)
    itens = texto.substr(inicio, fim - inicio);
  // A copy only when there are line breaks to take out.
  std::optional<CortadorItens> semQuebras;
  // Just one of the two cutters is built. Both are declared out here because cortador refers to
  // the chosen one for the whole loop.
  std::optional<CortadorItens> direto;
  if (Localizar(itens, "\r\n") != std::string_view::npos) semQuebras.emplace(SemCrLf(itens));
  else direto.emplace(itens);
  CortadorItens& cortador = semQuebras ? *semQuebras : *direto;

  // Unlike groups that keep their old values when the text lacks them, the items are emptied on
  // each read, even when the text has no det.
  nfe_.det.Clear();
  // The item index holds views into the item texts: it must not outlive this
  // call, also when an item fails.
  struct DesligaIndice {
    TNFeR& r;
    ~DesligaIndice() {
      r.indiceAtivo_ = nullptr;
      r.indiceItem_.Limpar();
    }
  } desliga{*this};
  while (!cortador.Atual().empty()) {
    // The item goes in as a new string before Avancar moves the cutter on; from here the reader's
    // own text is what the views below refer to.
    leitor_.LerTrecho("Item " + std::string(cortador.Atual()));
    cortador.Avancar();
    // The index still describes the previous item. Left active, it would report tags of this item
    // as absent until the new index is built.
    indiceAtivo_ = nullptr;
    // The item's own text, stable while the item is read.
    const std::string_view atual = leitor_.Arquivo().substr(5);

    // The number as written between the quotes: the item is found again by
    // that same text, so a number written with leading zeros or blanks still
    // reads its own groups.
    const size_t abre = atual.find("nItem=") + 6;
    // With a double quote in aspas_, nItem="01" gives escrito 01 and numero 1, and the group is
    // searched as det nItem="01". With another opening quote, or no closing one, escrito stays
    // empty and the conversion throws EConvertError.
    std::string escrito;
    if (abre < atual.size() && atual[abre] == aspas_) {
      const size_t fecha = atual.find(aspas_, abre + 1);
      if (fecha != std::string_view::npos) escrito = atual.substr(abre + 1, fecha - abre - 1);
    }
    const int numero = StrToIntEstrito(escrito);
    const std::string inicioTag = "det nItem=" + std::string(1, aspas_) + escrito +
                                  std::string(1, aspas_);

    if (!leitor_.CortarGrupo(1, inicioTag, "det"))
      throw EFiscalNFeException("Não encontrei o item nItem=" + escrito);
    // Added only after the number is converted and the group is cut, so a failure up to here
    // leaves just the earlier items. An exception inside LerItem leaves this entry in the list,
    // filled up to the failing field.
    TDetCollectionItem& item = nfe_.det.Add();
    item.prod.nItem = numero;
    indiceItem_.Indexar(atual, true);
    indiceAtivo_ = &indiceItem_;
    LerItem(item);
  }
}

void TNFeR::LerItem(TDetCollectionItem& item) {
  // Must come first: the current group is still the whole det, and LerProduto moves it to prod.
  item.infAdProd = T("infAdProd");
  const bool temProd = LerProduto(item);
  LerListasProduto(item.prod, temProd);
  LerImposto(item);

  // The level-3 IPI is searched inside impostoDevol here and inside imposto in LerImposto, so the
  // returned tax and the item's own IPI stay apart.
  if (Grupo(2, "impostoDevol")) {
    item.pDevol = N("pDevol");
    if (Grupo(3, "IPI")) item.vIPIDevol = N("vIPIDevol");
  }

  // obsCont and obsFisco are both level 3, so the second is still searched in obsItem after the
  // first has been read. xCampo is an attribute of the group just cut, so it is read after the
  // presence test.
  if (Grupo(2, "obsItem")) {
    if (Grupo(3, "obsCont")) {
      item.obsCont.xCampo = leitor_.LerAtributo("xCampo=");
      item.obsCont.xTexto = T("xTexto");
    }
    if (Grupo(3, "obsFisco")) {
      item.obsFisco.xCampo = leitor_.LerAtributo("xCampo=");
      item.obsFisco.xTexto = T("xTexto");
    }
  }
}

// Leaves prod as the level-2 group, which LerListasProduto needs for its level-3 searches. Below
// layout 4.00 the fields under the version test keep the values of the new item.
bool TNFeR::LerProduto(TDetCollectionItem& item) {
  TProd& prod = item.prod;
  // prod is read without a presence test: an item without it gets empty
  // product fields.
  Grupo(2, "prod");
  prod.cProd = T("cProd");
  prod.cEAN = T("cEAN");
  prod.cBarra = T("cBarra");
  prod.xProd = T("xProd");
  prod.NCM = T("NCM");
  prod.CEST = T("CEST");
  if (Desde400()) {
    prod.indEscala = C("indEscala", StrToIndEscala);
    prod.CNPJFab = T("CNPJFab");
    prod.cBenef = T("cBenef");

    // The values are paired with their gCred by position in the item.
    prod.gCred.Clear();
    // cCredPresumido is read before the next Grupo call replaces gCred as the current group.
    // Occurrences count from 1 and the loop ends at the first one missing.
    for (int k = 1; Grupo(2, "gCred", k); ++k) {
      TCredPresumidoCollectionItem& cred = prod.gCred.Add();
      cred.cCredPresumido = T("cCredPresumido");
      Grupo(2, "pCredPresumido", k);
      cred.pCredPresumido = Real("pCredPresumido");
      Grupo(2, "vCredPresumido", k);
      cred.vCredPresumido = Real("vCredPresumido");
    }
  }

  // The gCred loop has moved level 2 away from prod, so prod is cut again. Without this the fields
  // below, and later the level-3 lists, would be read from the wrong group.
  const bool temProd = Grupo(2, "prod");
  prod.EXTIPI = T("EXTIPI");
  prod.setCFOP(R("CFOP"));
  prod.uCom = T("uCom");
  prod.qCom = N("qCom");
  // Unit prices keep every decimal place, while quantities and totals are rounded to four:
  // 0.12345678 stays whole here but would become 0.1235 through N.
  prod.vUnCom = Real("vUnCom");
  prod.vProd = N("vProd");
  prod.cEANTrib = T("cEANTrib");
  prod.cBarraTrib = T("cBarraTrib");
  prod.uTrib = T("uTrib");
  prod.qTrib = N("qTrib");
  prod.vUnTrib = Real("vUnTrib");
  prod.vFrete = N("vFrete");
  prod.vSeg = N("vSeg");
  prod.vDesc = N("vDesc");
  prod.vOutro = N("vOutro");
  {
    // The table is searched with the number written out again, not with the text as it stands in
    // the file. When the text yields no decimal, 0 is looked up.
    auto indTot = DecimalDeTexto(R("indTot"));
    bool ok = false;
    prod.indTot = StrToIndicadorTotal(
        ok, indTot ? TextoDecimalCurto(*indTot) : std::string("0"));
  }
  prod.xPed = T("xPed");
  prod.nItemPed = T("nItemPed");
  prod.nRECOPI = T("nRECOPI");
  prod.nFCI = T("nFCI");
  return temProd;
}

// Expects prod to be the level-2 group still. The lists are cleared outside the temProd test, so
// an item without prod ends with these lists empty.
void TNFeR::LerListasProduto(TProd& prod, bool temProd) {
  // The tag reader keeps the last level-2 group it found; without a prod of
  // its own the item would look for these groups in another group's text.
  auto grupo = [&](int nivel, std::string_view tag, int k = 1) {
    return temProd && Grupo(nivel, tag, k);
  };

  prod.NVE.Clear();
  for (int k = 1; grupo(3, "NVE", k); ++k) prod.NVE.Add().NVE = T("NVE");

  prod.DI.Clear();
  // The fields of a DI come before its adi loop, because each adi becomes the current group. The
  // adi count restarts at 1 inside every DI: a first DI with three adi and a second with one give
  // lists of three and one.
  for (int k = 1; grupo(3, "DI", k); ++k) {
    TDICollectionItem& di = prod.DI.Add();
    di.nDI = T("nDI");
    di.dDI = D("dDI");
    di.xLocDesemb = T("xLocDesemb");
    di.UFDesemb = T("UFDesemb");
    di.dDesemb = D("dDesemb");
    bool ok = false;
    // The code passes through an integer, so 01 is looked up as 1. The same holds for tpIntermedio
    // below; ok is not checked after either lookup.
    di.tpViaTransp = StrToViaTransporte(ok, std::to_string(I("tpViaTransp")));
    di.vAFRMM = N("vAFRMM");
    di.tpIntermedio = StrToFormaImportacao(ok, std::to_string(I("tpIntermedio")));
    di.CNPJ = CNPJCPF();
    di.UFTerceiro = T("UFTerceiro");
    di.cExportador = T("cExportador");
    di.adi.Clear();
    for (int j = 1; grupo(4, "adi", j); ++j) {
      TAdiCollectionItem& adi = di.adi.Add();
      adi.nAdicao = I("nAdicao");
      adi.nSeqAdic = I("nSeqAdic");
      adi.cFabricante = T("cFabricante");
      adi.vDescDI = N("vDescDI");
      adi.nDraw = T("nDraw");
    }
  }

  prod.detExport.Clear();
  for (int k = 1; grupo(3, "detExport", k); ++k) {
    TdetExportCollectionItem& exp = prod.detExport.Add();
    // nDraw belongs to detExport itself and has to be read before exportInd becomes the current
    // group.
    exp.nDraw = T("nDraw");
    // Read from exportInd whether it is there or not: without it the current
    // group is empty and the fields come out empty.
    grupo(4, "exportInd");
    exp.nRE = T("nRE");
    exp.chNFe = T("chNFe");
    exp.qExport = N("qExport");
  }

  prod.rastro.Clear();
  for (int k = 1; grupo(3, "rastro", k); ++k) {
    TRastroCollectionItem& r = prod.rastro.Add();
    r.nLote = T("nLote");
    r.qLote = N("qLote");
    r.dFab = D("dFab");
    r.dVal = D("dVal");
    r.cAgreg = T("cAgreg");
  }

  // A single group, not a list: when it is absent the fields keep the values of the newly added
  // item.
  if (grupo(3, "veicProd")) {
    TveicProd& v = prod.veicProd;
    v.tpOp = C("tpOp", StrToTipoOperacaoVeiculo);
    v.chassi = T("chassi");
    v.cCor = T("cCor");
    v.xCor = T("xCor");
    v.pot = T("pot");
    v.cilin = T("cilin");
    v.pesoL = T("pesoL");
    v.pesoB = T("pesoB");
    v.nSerie = T("nSerie");
    v.tpComb = T("tpComb");
    v.nMotor = T("nMotor");
    v.CMT = T("CMT");
    v.dist = T("dist");
    v.anoMod = I("anoMod");
    v.anoFab = I("anoFab");
    v.tpPint = T("tpPint");
    v.tpVeic = I("tpVeic");
    v.espVeic = I("espVeic");
    v.VIN = T("VIN");
    v.condVeic = C("condVeic", StrToCondicaoVeiculo);
    v.cMod = T("cMod");
    v.cCorDENATRAN = T("cCorDENATRAN");
    v.lota = I("lota");
    v.tpRest = I("tpRest");
  }

  prod.med.Clear();
  for (int k = 1; grupo(3, "med", k); ++k) {
    TMedCollectionItem& m = prod.med.Add();
    m.cProdANVISA = T("cProdANVISA");
    m.xMotivoIsencao = T("xMotivoIsencao");
    m.nLote = T("nLote");
    m.qLote = N("qLote");
    m.dFab = D("dFab");
    m.dVal = D("dVal");
    m.vPMC = N("vPMC");
  }

  prod.arma.Clear();
  for (int k = 1; grupo(3, "arma", k); ++k) {
    TArmaCollectionItem& a = prod.arma.Add();
    a.tpArma = C("tpArma", StrToTipoArma);
    a.nSerie = T("nSerie");
    a.nCano = T("nCano");
    a.descr = T("descr");
  }

  if (grupo(3, "comb")) LerComb(prod.comb);
}

// Needs comb as the current level-3 group. Its direct fields are all read before the first level-4
// search, which moves the current group away from comb.
void TNFeR::LerComb(TComb& comb) {
  comb.cProdANP = I("cProdANP");
  comb.pMixGN = N("pMixGN");
  comb.descANP = T("descANP");
  comb.pGLP = N("pGLP");
  comb.pGNn = N("pGNn");
  comb.pGNi = N("pGNi");
  comb.vPart = N("vPart");
  comb.CODIF = R("CODIF");
  comb.qTemp = N("qTemp");
  comb.UFCons = T("UFCons");
  // Tags are found without regard to letter case, so this is the comb's own
  // UFCons; ICMSCons below puts its own value back when it is present.
  comb.ICMSCons.UFcons = T("UFcons");
  comb.pBio = N("pBio");

  comb.origComb.Clear();
  // The level-4 groups are each searched in comb, not in one another, so the end of this loop does
  // not disturb the groups that follow.
  for (int k = 1; Grupo(4, "origComb", k); ++k) {
    TorigCombCollectionItem& o = comb.origComb.Add();
    o.indImport = C("indImport", StrToIndImport);
    o.cUFOrig = I("cUFOrig");
    o.pOrig = N("pOrig");
  }
  if (Grupo(4, "CIDE")) {
    comb.CIDE.qBCProd = N("qBCProd");
    comb.CIDE.vAliqProd = N("vAliqProd");
    comb.CIDE.vCIDE = N("vCIDE");
  }
  if (Grupo(4, "encerrante")) {
    comb.encerrante.nBico = I("nBico");
    comb.encerrante.nBomba = I("nBomba");
    comb.encerrante.nTanque = I("nTanque");
    comb.encerrante.vEncIni = N("vEncIni");
    comb.encerrante.vEncFin = N("vEncFin");
  }
  if (Grupo(4, "ICMSComb")) {
    comb.ICMSComb.vBCICMS = N("vBCICMS");
    comb.ICMSComb.vICMS = N("vICMS");
    comb.ICMSComb.vBCICMSST = N("vBCICMSST");
    comb.ICMSComb.vICMSST = N("vICMSST");
  }
  if (Grupo(4, "ICMSInter")) {
    comb.ICMSInter.vBCICMSSTDest = N("vBCICMSSTDest");
    comb.ICMSInter.vICMSSTDest = N("vICMSSTDest");
  }
  if (Grupo(4, "ICMSCons")) {
    comb.ICMSCons.vBCICMSSTCons = N("vBCICMSSTCons");
    comb.ICMSCons.vICMSSTCons = N("vICMSSTCons");
    comb.ICMSCons.UFcons = T("UFCons");
  }
}

void TNFeR::LerImposto(TDetCollectionItem& item) {
  TImposto& imposto = item.imposto;
  // Without an imposto of its own the item has no tax groups to read: the
  // tag reader's level 2 would still hold another group of the item.
  const bool temImposto = Grupo(2, "imposto");
  // Assigned even when imposto is absent, in the same way as the product fields; only the tax
  // groups are skipped then. It also has to precede the level-3 searches, which change the current
  // group.
  imposto.vTotTrib = N("vTotTrib");
  if (!temImposto) return;

  if (Grupo(3, "ICMS")) LerICMS(imposto.ICMS);

  if (Grupo(3, "ICMSUFDest")) {
    TICMSUFDest& u = imposto.ICMSUFDest;
    u.vBCUFDest = N("vBCUFDest");
    u.vBCFCPUFDest = N("vBCFCPUFDest");
    u.pFCPUFDest = N("pFCPUFDest");
    u.pICMSUFDest = N("pICMSUFDest");
    u.pICMSInter = N("pICMSInter");
    u.pICMSInterPart = N("pICMSInterPart");
    u.vFCPUFDest = N("vFCPUFDest");
    u.vICMSUFDest = N("vICMSUFDest");
    u.vICMSUFRemet = N("vICMSUFRemet");
  }

  if (Grupo(3, "IPI")) LerIPI(imposto.IPI);

  if (Grupo(3, "II")) {
    imposto.II.vBC = N("vBC");
    imposto.II.vDespAdu = N("vDespAdu");
    imposto.II.vII = N("vII");
    imposto.II.vIOF = N("vIOF");
  }
  // Fields are searched through the whole PIS group, so its percentage form (vBC, pPIS) and its
  // quantity form (qBCProd, vAliqProd) need no separate branches. COFINS works the same way.
  if (Grupo(3, "PIS")) {
    TPIS& p = imposto.PIS;
    p.CST = C("CST", StrToCSTPIS);
    p.vBC = N("vBC");
    p.pPIS = N("pPIS");
    p.vPIS = N("vPIS");
    p.qBCProd = N("qBCProd");
    p.vAliqProd = N("vAliqProd");
  }
  if (Grupo(3, "PISST")) {
    TPISST& p = imposto.PISST;
    p.vBC = N("vBC");
    p.pPIS = N("pPIS");
    p.qBCProd = N("qBCProd");
    p.vAliqProd = N("vAliqProd");
    p.vPIS = N("vPIS");
    p.indSomaPISST = C("indSomaPISST", StrToIndSomaPISST);
  }
  if (Grupo(3, "COFINS")) {
    TCOFINS& c = imposto.COFINS;
    c.CST = C("CST", StrToCSTCOFINS);
    c.vBC = N("vBC");
    c.pCOFINS = N("pCOFINS");
    c.qBCProd = N("qBCProd");
    c.vAliqProd = N("vAliqProd");
    c.vCOFINS = N("vCOFINS");
  }
  if (Grupo(3, "COFINSST")) {
    TCOFINSST& c = imposto.COFINSST;
    c.vBC = N("vBC");
    c.pCOFINS = N("pCOFINS");
    c.qBCProd = N("qBCProd");
    c.vAliqProd = N("vAliqProd");
    c.vCOFINS = N("vCOFINS");
    c.indSomaCOFINSST = C("indSomaCOFINSST", StrToIndSomaCOFINSST);
  }
  // Tags such as vBC and vOutro also occur in other groups of the item; cutting ISSQN first is
  // what ties them to this tax.
  if (Grupo(3, "ISSQN")) {
    TISSQN& s = imposto.ISSQN;
    s.vBC = N("vBC");
    s.vAliq = N("vAliq");
    s.vISSQN = N("vISSQN");
    s.cMunFG = I("cMunFG");
    s.cListServ = T("cListServ");
    s.cSitTrib = C("cSitTrib", StrToISSQNcSitTrib);
    s.vDeducao = N("vDeducao");
    s.vOutro = N("vOutro");
    s.vDescIncond = N("vDescIncond");
    s.vDescCond = N("vDescCond");
    s.vISSRet = N("vISSRet");
    s.indISS = C("indISS", StrToExigibilidadeISS);
    s.cServico = T("cServico");
    s.cMun = I("cMun");
    s.cPais = I("cPais");
    s.nProcesso = T("nProcesso");
    s.indIncentivo = C("indIncentivo", StrToindIncentivo);
  }
}

// Reads from the whole ICMS group whatever the name of the form inside it, so one list of fields
// serves all forms and those a form lacks are read as empty. The two level-4 searches must stay at
// the end, since they replace the current group.
void TNFeR::LerICMS(TICMS& icms) {
  icms.orig = C("orig", StrToOrig);
  icms.CST = C("CST", StrToCSTICMS);
  {
    bool ok = false;
    // Looked up by the integer's digits, so leading zeros do not matter.
    icms.CSOSN = StrToCSOSNIcms(ok, std::to_string(I("CSOSN")));
  }
  icms.modBC = C("modBC", StrToModalidadeBC);
  icms.pRedBC = N("pRedBC");
  icms.vBC = N("vBC");
  icms.pICMS = N("pICMS");
  icms.vICMSOp = N("vICMSOp");
  icms.pDif = N("pDif");
  icms.vICMSDif = N("vICMSDif");
  icms.vICMS = N("vICMS");
  icms.vBCFCP = N("vBCFCP");
  icms.pFCP = N("pFCP");
  icms.vFCP = N("vFCP");
  icms.modBCST = C("modBCST", StrToModalidadeBCST);
  icms.pMVAST = N("pMVAST");
  icms.pRedBCST = N("pRedBCST");
  icms.vBCST = N("vBCST");
  icms.pICMSST = N("pICMSST");
  icms.vICMSST = N("vICMSST");
  icms.vBCFCPST = N("vBCFCPST");
  icms.pFCPST = N("pFCPST");
  icms.vFCPST = N("vFCPST");
  icms.UFST = T("UFST");
  icms.pBCOp = N("pBCOp");
  icms.vBCSTRet = N("vBCSTRet");
  icms.vICMSSTRet = N("vICMSSTRet");
  icms.vICMSDeson = N("vICMSDeson");
  icms.vBCFCPSTRet = N("vBCFCPSTRet");
  icms.pFCPSTRet = N("pFCPSTRet");
  icms.vFCPSTRet = N("vFCPSTRet");
  icms.pST = N("pST");
  icms.motDesICMS = C("motDesICMS", StrToMotivoDesoneracaoICMS);
  icms.pCredSN = N("pCredSN");
  icms.vCredICMSSN = N("vCredICMSSN");
  icms.vBCSTDest = N("vBCSTDest");
  icms.vICMSSTDest = N("vICMSSTDest");
  icms.pRedBCEfet = N("pRedBCEfet");
  icms.vBCEfet = N("vBCEfet");
  icms.pICMSEfet = N("pICMSEfet");
  icms.vICMSEfet = N("vICMSEfet");
  icms.vICMSSTDeson = N("vICMSSTDeson");
  icms.motDesICMSST = C("motDesICMSST", StrToMotivoDesoneracaoICMS);
  icms.pFCPDif = N("pFCPDif");
  icms.vFCPDif = N("vFCPDif");
  icms.vFCPEfet = N("vFCPEfet");
  icms.adRemICMS = N("adRemICMS");
  icms.vICMSMono = N("vICMSMono");
  icms.adRemICMSReten = N("adRemICMSReten");
  icms.vICMSMonoReten = N("vICMSMonoReten");
  icms.vICMSMonoDif = N("vICMSMonoDif");
  icms.adRemICMSRet = N("adRemICMSRet");
  icms.vICMSMonoRet = N("vICMSMonoRet");
  icms.qBCMono = N("qBCMono");
  icms.qBCMonoReten = N("qBCMonoReten");
  icms.pRedAdRem = N("pRedAdRem");
  // Looked up only with a reduction, since C would turn a missing reason into a member of the
  // table. N has already rounded to four places, so 0.00001 counts as zero here.
  if (!icms.pRedAdRem.IsZero()) icms.motRedAdRem = C("motRedAdRem", StrToMotRedAdRem);
  icms.qBCMonoRet = N("qBCMonoRet");
  icms.vICMSMonoOp = N("vICMSMonoOp");
  icms.vICMSSubstituto = N("vICMSSubstituto");
  {
    // Compared by hand to keep three outcomes apart: a written 1, a written 0, and anything else,
    // absence included, as iddNenhum.
    const std::string deduz = T("indDeduzDeson");
    icms.indDeduzDeson = deduz == "1" ? iddSim : deduz == "0" ? iddNao : iddNenhum;
  }
  icms.cBenefRBC = T("cBenefRBC");

  // The shared-ICMS and ST-transfer forms carry the plain situation code;
  // their sub-group tells them apart.
  if (Grupo(4, "ICMSPart")) {
    if (icms.CST == cst10) icms.CST = cstPart10;
    else if (icms.CST == cst90) icms.CST = cstPart90;
  } else if (Grupo(4, "ICMSST")) {
    if (icms.CST == cst41) icms.CST = cstRep41;
    else if (icms.CST == cst60) icms.CST = cstRep60;
  }
}

// Runs only when imposto has an IPI group, so an item without one keeps the new entry's CST.
void TNFeR::LerIPI(TIPI& ipi) {
  ipi.clEnq = T("clEnq");
  ipi.CNPJProd = T("CNPJProd");
  ipi.cSelo = T("cSelo");
  ipi.qSelo = I64("qSelo");
  ipi.cEnq = T("cEnq");
  // Without IPITrib or IPINT the situation follows the note's direction.
  if (nfe_.ide.tpNF == tnEntrada) ipi.CST = ipi53;
  else if (nfe_.ide.tpNF == tnSaida) ipi.CST = ipi03;
  // IPITrib is cut at level 3, searched in imposto, and so takes the place of IPI as the current
  // group. That is why clEnq to cEnq are read above.
  if (Grupo(3, "IPITrib")) {
    ipi.CST = C("CST", StrToCSTIPI);
    ipi.vBC = N("vBC");
    ipi.qUnid = N("qUnid");
    ipi.vUnid = N("vUnid");
    ipi.pIPI = N("pIPI");
    ipi.vIPI = N("vIPI");
  }
  // Read last, so its code replaces both the default and one taken from IPITrib.
  if (Grupo(3, "IPINT")) ipi.CST = C("CST", StrToCSTIPI);
}

}  // namespace nfe
