// Closing groups of the NF-e reader: totals, transport, billing, payment,
// additional information, export, purchase, sugar cane, technical
// responsible, signature values, NFC-e supplement, agricultural group and the
// authorisation protocol.
#include <string>

#include "nfe_component/reader/conversao_estrita.h"
#include "nfe_component/reader/nfe_r.h"
#include "nfe_component/xml/formato_campo.h"

namespace nfe {

// Fills the parts of the document that follow the items, one method per top-level group. Apart
// from LerPag and LerAssinatura, a method returns at once when its group is missing and leaves the
// document's earlier values alone; once the group is found, its lists are cleared and refilled,
// counting occurrences from 1 to the first one missing. Level-1 searches run on the reader's text,
// which must no longer be the last item's when these methods run. Fields are read from the group
// cut last, so a group's own fields come before its sub-groups. LerTotal and LerPag also depend on
// versao being set.
void TNFeR::LerTotal() {
  if (!Grupo(1, "total")) return;
  TTotal& total = nfe_.total;
  if (Grupo(2, "ICMSTot")) {
    TICMSTot& t = total.ICMSTot;
    t.vBC = N("vBC");
    t.vICMS = N("vICMS");
    t.vICMSDeson = N("vICMSDeson");
    t.vFCPUFDest = N("vFCPUFDest");
    t.vICMSUFDest = N("vICMSUFDest");
    t.vICMSUFRemet = N("vICMSUFRemet");
    t.vFCP = N("vFCP");
    t.vBCST = N("vBCST");
    t.vST = N("vST");
    t.vFCPST = N("vFCPST");
    t.vFCPSTRet = N("vFCPSTRet");
    t.qBCMono = N("qBCMono");
    t.vICMSMono = N("vICMSMono");
    t.qBCMonoReten = N("qBCMonoReten");
    t.vICMSMonoReten = N("vICMSMonoReten");
    t.qBCMonoRet = N("qBCMonoRet");
    t.vICMSMonoRet = N("vICMSMonoRet");
    t.vProd = N("vProd");
    t.vFrete = N("vFrete");
    t.vSeg = N("vSeg");
    t.vDesc = N("vDesc");
    t.vII = N("vII");
    t.vIPI = N("vIPI");
    t.vIPIDevol = N("vIPIDevol");
    t.vPIS = N("vPIS");
    t.vCOFINS = N("vCOFINS");
    t.vOutro = N("vOutro");
    t.vNF = N("vNF");
    t.vTotTrib = N("vTotTrib");
  }
  // vBC, vPIS, vCOFINS and vOutro are tags of ICMSTot too; the group cut here decides which total
  // they fill.
  if (Grupo(2, "ISSQNtot")) {
    TISSQNtot& t = total.ISSQNtot;
    t.vServ = N("vServ");
    t.vBC = N("vBC");
    t.vISS = N("vISS");
    t.vPIS = N("vPIS");
    t.vCOFINS = N("vCOFINS");
    // For layouts before 3.00 these fields are not touched and keep their earlier values.
    if (Desde300()) {
      t.dCompet = D("dCompet");
      t.vDeducao = N("vDeducao");
      t.vOutro = N("vOutro");
      t.vDescIncond = N("vDescIncond");
      t.vDescCond = N("vDescCond");
      t.vISSRet = N("vISSRet");
      t.cRegTrib = RTISSNenhum;
      // The lookup is skipped for an empty text, so a missing cRegTrib stays RTISSNenhum and does
      // not become a member picked by the table.
      const std::string regime = T("cRegTrib");
      if (!regime.empty()) {
        bool ok = false;
        t.cRegTrib = StrToRegTribISSQN(ok, regime);
      }
    }
  }
  if (Grupo(2, "retTrib")) {
    TretTrib& t = total.retTrib;
    t.vRetPIS = N("vRetPIS");
    t.vRetCOFINS = N("vRetCOFINS");
    t.vRetCSLL = N("vRetCSLL");
    t.vBCIRRF = N("vBCIRRF");
    t.vIRRF = N("vIRRF");
    t.vBCRetPrev = N("vBCRetPrev");
    t.vRetPrev = N("vRetPrev");
  }
}

void TNFeR::LerTransp() {
  if (!Grupo(1, "transp")) return;
  TTransp& transp = nfe_.transp;
  // These three belong to transp itself and must be read before transporta or another sub-group
  // becomes the current group.
  transp.modFrete = C("modFrete", StrToModalidadeFrete);
  transp.vagao = T("vagao");
  transp.balsa = T("balsa");

  if (Grupo(2, "transporta")) {
    TTransporta& t = transp.transporta;
    t.CNPJCPF = CNPJCPF();
    t.xNome = T("xNome");
    t.IE = T("IE");
    t.xEnder = T("xEnder");
    t.xMun = T("xMun");
    t.UF = T("UF");
  }
  if (Grupo(2, "retTransp")) {
    TretTransp& r = transp.retTransp;
    r.vServ = N("vServ");
    r.vBCRet = N("vBCRet");
    r.pICMSRet = N("pICMSRet");
    r.vICMSRet = N("vICMSRet");
    r.CFOP = R("CFOP");
    // A strict conversion: text that is not an integer throws here, while the cMunFG of an item's
    // ISSQN is read with I, which takes the digits.
    r.cMunFG = VariantParaInteiro(T("cMunFG"));
  }
  if (Grupo(2, "veicTransp")) {
    transp.veicTransp.placa = T("placa");
    transp.veicTransp.UF = T("UF");
    transp.veicTransp.RNTC = T("RNTC");
  }

  transp.reboque.Clear();
  for (int k = 1; Grupo(2, "reboque", k); ++k) {
    TReboqueCollectionItem& r = transp.reboque.Add();
    r.placa = T("placa");
    r.UF = T("UF");
    r.RNTC = T("RNTC");
  }

  transp.vol.Clear();
  // The fields of a vol are read before its lacres, which become the current group. The inner
  // count restarts for every vol, and each lacres group adds one nLacre.
  for (int k = 1; Grupo(2, "vol", k); ++k) {
    TVolCollectionItem& v = transp.vol.Add();
    v.qVol = I64("qVol");
    v.esp = T("esp");
    v.marca = T("marca");
    v.nVol = T("nVol");
    v.pesoL = N("pesoL");
    v.pesoB = N("pesoB");
    v.lacres.Clear();
    for (int j = 1; Grupo(3, "lacres", j); ++j) v.lacres.Add().nLacre = T("nLacre");
  }
}

void TNFeR::LerCobr() {
  if (!Grupo(1, "cobr")) return;
  TCobr& cobr = nfe_.cobr;
  // fat and dup are searched at level 1, in the reader's text and not inside cobr; the cobr test
  // above only decides whether they are read at all.
  if (Grupo(1, "fat")) {
    cobr.fat.nFat = T("nFat");
    cobr.fat.vOrig = N("vOrig");
    cobr.fat.vDesc = N("vDesc");
    cobr.fat.vLiq = N("vLiq");
  }
  cobr.dup.Clear();
  for (int k = 1; Grupo(1, "dup", k); ++k) {
    TDupCollectionItem& d = cobr.dup.Add();
    d.nDup = T("nDup");
    d.dVenc = D("dVenc");
    d.vDup = N("vDup");
  }
}

void TNFeR::LerPag() {
  // Leaves before the Clear, so for older layouts the payment list keeps its content.
  if (!Desde300()) return;
  TpagCollection& pag = nfe_.pag;
  pag.Clear();
  std::string_view repetido = "pag";
  // Before 4.00 every pag is one payment; from 4.00 on one pag holds vTroco and the payments are
  // its detPag groups. Two pag in a 3.10 text and two detPag in a 4.00 text both give two entries.
  if (Desde400()) {
    if (Grupo(1, "pag")) pag.vTroco = N("vTroco");
    repetido = "detPag";
  }
  for (int k = 1; Grupo(1, repetido, k); ++k) {
    TpagCollectionItem& p = pag.Add();
    p.indPag = C("indPag", StrToIndicadorPagamento);
    p.tPag = C("tPag", StrToFormaPagamento);
    p.xPag = T("xPag");
    p.vPag = N("vPag");
    p.dPag = D("dPag");
    p.CNPJPag = T("CNPJPag");
    p.UFPag = T("UFPag");
    // Searched inside the payment just cut, so a card is tied to its own entry; without one these
    // fields keep the new entry's values.
    if (Grupo(2, "card")) {
      p.tpIntegra = C("tpIntegra", StrTotpIntegra);
      p.CNPJ = T("CNPJ");
      p.tBand = C("tBand", StrToBandeiraCartao);
      p.cAut = T("cAut");
      p.CNPJReceb = T("CNPJReceb");
      p.idTermPag = T("idTermPag");
    }
  }
}

void TNFeR::LerInfIntermed() {
  if (!Grupo(1, "infIntermed")) return;
  nfe_.infIntermed.CNPJ = T("CNPJ");
  nfe_.infIntermed.idCadIntTran = T("idCadIntTran");
}

void TNFeR::LerInfAdic() {
  if (!Grupo(1, "infAdic")) return;
  TInfAdic& adic = nfe_.infAdic;
  adic.infAdFisco = T("infAdFisco");
  adic.infCpl = T("infCpl");

  adic.obsCont.Clear();
  // Level 2 limits the search to infAdic, so the obsCont groups of the items are not picked up
  // here. xCampo comes from the attribute of the occurrence just cut.
  for (int k = 1; Grupo(2, "obsCont", k); ++k) {
    TobsContCollectionItem& o = adic.obsCont.Add();
    o.xCampo = leitor_.LerAtributo("xCampo=");
    o.xTexto = T("xTexto");
  }
  adic.obsFisco.Clear();
  for (int k = 1; Grupo(2, "obsFisco", k); ++k) {
    TobsFiscoCollectionItem& o = adic.obsFisco.Add();
    o.xCampo = leitor_.LerAtributo("xCampo=");
    o.xTexto = T("xTexto");
  }
  adic.procRef.Clear();
  for (int k = 1; Grupo(2, "procRef", k); ++k) {
    TprocRefCollectionItem& p = adic.procRef.Add();
    p.nProc = T("nProc");
    p.indProc = C("indProc", StrToIndProc);
    p.tpAto = C("tpAto", StrToTipoAtoConcessorio);
  }
}

void TNFeR::LerExporta() {
  if (!Grupo(1, "exporta")) return;
  TExporta& e = nfe_.exporta;
  e.UFEmbarq = T("UFEmbarq");
  e.xLocEmbarq = T("xLocEmbarq");
  e.UFSaidaPais = T("UFSaidaPais");
  e.xLocExporta = T("xLocExporta");
  e.xLocDespacho = T("xLocDespacho");
}

void TNFeR::LerCompra() {
  if (!Grupo(1, "compra")) return;
  nfe_.compra.xNEmp = T("xNEmp");
  // Items have an xPed of their own; this one is the note's, because compra is the current group.
  nfe_.compra.xPed = T("xPed");
  nfe_.compra.xCont = T("xCont");
}

void TNFeR::LerCana() {
  if (!Grupo(1, "cana")) return;
  Tcana& cana = nfe_.cana;
  cana.safra = T("safra");
  cana.ref = T("ref");
  // The three quantity totals keep every decimal place, while the money values below and the daily
  // qtde are rounded to four.
  cana.qTotMes = Real("qTotMes");
  cana.qTotAnt = Real("qTotAnt");
  cana.qTotGer = Real("qTotGer");
  cana.vFor = N("vFor");
  cana.vTotDed = N("vTotDed");
  cana.vLiqFor = N("vLiqFor");

  cana.forDia.Clear();
  for (int k = 1; Grupo(2, "forDia", k); ++k) {
    TForDiaCollectionItem& f = cana.forDia.Add();
    // The day is an attribute of forDia, not an element. It is converted strictly, after the entry
    // is added, so a bad day throws and leaves that entry in the list.
    f.dia = VariantParaInteiro(leitor_.LerAtributo("dia"));
    f.qtde = N("qtde");
  }
  cana.deduc.Clear();
  for (int k = 1; Grupo(2, "deduc", k); ++k) {
    TDeducCollectionItem& d = cana.deduc.Add();
    d.xDed = T("xDed");
    d.vDed = N("vDed");
  }
}

void TNFeR::LerInfRespTec() {
  if (!Grupo(1, "infRespTec")) return;
  TinfRespTec& r = nfe_.infRespTec;
  r.CNPJ = T("CNPJ");
  r.xContato = T("xContato");
  r.email = T("email");
  r.fone = T("fone");
  // Kept as an integer, so leading zeros are lost: 01 is stored as 1.
  r.idCSRT = I("idCSRT");
  r.hashCSRT = T("hashCSRT");
}

void TNFeR::LerAssinatura() {
  // Read from the whole text without a presence test, so an unsigned text
  // empties the signature values.
  leitor_.VerGrupo(leitor_.Arquivo());
  TSignature& s = nfe_.Signature;
  // The element name is part of the search text, so a URI attribute on another element does not
  // match. VerGrupo above has made the whole text the current group for this and the fields below.
  s.SetURI(leitor_.LerAtributo("Reference URI="));
  s.SetDigestValue(T("DigestValue"));
  s.SetSignatureValue(T("SignatureValue"));
  s.SetX509Certificate(T("X509Certificate"));
}

void TNFeR::LerInfNFeSupl() {
  if (!Grupo(1, "infNFeSupl")) return;
  // A QR code in CDATA reads as its text, as any text field.
  nfe_.infNFeSupl.qrCode = T("qrCode");
  nfe_.infNFeSupl.urlChave = T("urlChave");
}

void TNFeR::LerAgropecuario() {
  if (!Grupo(1, "agropecuario")) return;
  Tagropecuario& agro = nfe_.agropecuario;
  if (Grupo(2, "guiaTransito")) {
    TguiaTransito& g = agro.guiaTransito;
    g.UFGuia = T("UFGuia");
    // This conversion has no ok flag: an unknown code throws EFiscalException instead of falling
    // back to a table member.
    g.tpGuia = StrToTpGuia(T("tpGuia"));
    g.serieGuia = T("serieGuia");
    // Passing through an integer strips leading zeros, so 007 is stored as 7.
    g.nGuia = std::to_string(I("nGuia"));
    // A guide ends the reading: defensivo is then neither cleared nor filled and keeps its earlier
    // entries.
    return;
  }
  agro.defensivo.Clear();
  for (int k = 1; Grupo(2, "defensivo", k); ++k) {
    TdefensivoCollectionItem& d = agro.defensivo.Add();
    d.nReceituario = T("nReceituario");
    d.CPFRespTec = T("CPFRespTec");
  }
}

void TNFeR::LerProtNFe() {
  // A note without its protocol keeps whatever protNFe held before. The fields are searched
  // through the whole group, so the elements nested in it need no Grupo call of their own.
  if (!Grupo(1, "protNFe")) return;
  TProcNFe& p = nfe_.protNFe;
  p.tpAmb = C("tpAmb", StrToTpAmb);
  p.verAplic = T("verAplic");
  p.chNFe = T("chNFe");
  p.dhRecbto = DH("dhRecbto");
  p.nProt = T("nProt");
  p.digVal = T("digVal");
  p.cStat = I("cStat");
  p.xMotivo = T("xMotivo");
  p.cMsg = I("cMsg");
  p.xMsg = T("xMsg");
}

}  // namespace nfe
