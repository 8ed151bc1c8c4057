/*
 * Fills TNFe objects with fixed sample notes for tests, in layouts 3.10 and 4.00 and models 55 and
 * 65. Each note is built in the same order: identification, emitter, recipient for model 55, items
 * with their taxes, then Totais, and after it the parts that copy the total, such as payments and
 * billing. Amounts are literals worked out by hand, not computed, so a changed price or rate means
 * changing the figures that depend on it. ProtocoloAutorizacao is separate and adds an
 * authorisation to a note that already has its Id.
 */
#include "nfe_component/testing/notas_exemplo.h"

#include <string>

namespace nfe::fixtures {

namespace {

// Amounts are given as text so that no binary double stands between the literal and the Currency.
Currency C(const char* text) { return Currency::ParseOrZero(text); }

// Emitter in São Paulo with a valid CNPJ and IE.
void Emitente(TNFe& nfe, TpcnCRT crt) {
  TEmit& e = nfe.emit;
  e.CNPJCPF = "11222333000181";
  e.xNome = "LOJA EXEMPLO LTDA";
  e.xFant = "LOJA EXEMPLO";
  e.enderEmit.xLgr = "RUA DAS FLORES";
  e.enderEmit.nro = "100";
  e.enderEmit.xBairro = "CENTRO";
  e.enderEmit.cMun = 3550308;
  e.enderEmit.xMun = "SAO PAULO";
  e.enderEmit.UF = "SP";
  // The postal code 01001-000 held as an integer: its leading zero is dropped, and writing it in
  // C++ would make the literal octal.
  e.enderEmit.CEP = 1001000;
  e.enderEmit.fone = "(11) 3333-4444";
  e.IE = "110.042.490.114";
  e.CRT = crt;
}

// The number, series, date and cNF set here also appear in the access keys written out in the QR
// code texts of the two NFC-e notes, so they have to change together.
void Identificacao(TNFe& nfe, double versao, int modelo, int numero) {
  nfe.infNFe.versao = versao;
  TIde& ide = nfe.ide;
  // 35 is São Paulo's IBGE code, and the municipality code 3550308 below starts with the same two
  // digits.
  ide.cUF = 35;
  ide.cNF = 20240517;
  ide.natOp = "VENDA";
  ide.indPag = ipVista;
  ide.mod = modelo;
  ide.serie = 1;
  ide.nNF = numero;
  ide.dhEmi = platform::EncodeDateTime(2018, 12, 1, 10, 15, 0);
  ide.tpNF = tnSaida;
  ide.idDest = doInterna;
  ide.cMunFG = 3550308;
  // Model 65, the consumer note, gets its own print layout and a final consumer; model 55 gets
  // portrait and an ordinary buyer.
  ide.tpImp = modelo == 65 ? tiNFCe : tiRetrato;
  ide.tpEmis = teNormal;
  ide.tpAmb = taProducao;
  ide.finNFe = fnNormal;
  ide.indFinal = modelo == 65 ? cfConsumidorFinal : cfNao;
  ide.indPres = pcPresencial;
  ide.procEmi = peAplicativoContribuinte;
  ide.verProc = "Varejon 1.0";
}

// Places the buyer in São Paulo, the emitter's state, which fits the internal operation set in
// Identificacao. NFe400ComItens overrides the address for its interstate sale.
void Destinatario(TNFe& nfe) {
  TDest& d = nfe.dest;
  d.CNPJCPF = "11444777000161";
  d.xNome = "CLIENTE EXEMPLO SA";
  d.enderDest.xLgr = "AVENIDA BRASIL";
  d.enderDest.nro = "2000";
  d.enderDest.xBairro = "JARDIM";
  d.enderDest.cMun = 3550308;
  d.enderDest.xMun = "SAO PAULO";
  d.enderDest.UF = "SP";
  d.enderDest.CEP = 1310100;
  d.indIEDest = inNaoContribuinte;
}

// Callers complete the taxes through the returned reference before they add the next item.
TDetCollectionItem& Item(TNFe& nfe, const std::string& codigo, const char* valor) {
  TDetCollectionItem& det = nfe.det.Add();
  TProd& p = det.prod;
  // Read after Add, so the count already includes this item and numbering starts at 1.
  p.nItem = nfe.det.Count();
  p.cProd = codigo;
  p.cEAN = "SEM GTIN";
  p.xProd = "PRODUTO " + codigo;
  p.NCM = "61091000";
  p.setCFOP("5102");
  p.uCom = "UN";
  // With a quantity of one, the unit price and the item total are the same figure.
  p.qCom = Currency::Units(1);
  p.vUnCom = C(valor).ToDouble();
  p.vProd = C(valor);
  p.cEANTrib = "SEM GTIN";
  p.uTrib = "UN";
  p.qTrib = Currency::Units(1);
  p.vUnTrib = C(valor).ToDouble();
  p.indTot = itSomaTotalNFe;
  det.imposto.ICMS.orig = oeNacional;
  // CST 07 carries no amounts, so a note that needs PIS and COFINS values overwrites both groups.
  det.imposto.PIS.CST = pis07;
  det.imposto.COFINS.CST = cof07;
  return det;
}

// Reads the items, so it must run after the last one is complete. It sets just these four totals;
// callers fill in others afterwards.
void Totais(TNFe& nfe) {
  TICMSTot& t = nfe.total.ICMSTot;
  Currency vProd;
  Currency vBC;
  Currency vICMS;
  for (const TDetCollectionItem& d : nfe.det) {
    vProd += d.prod.vProd;
    vBC += d.imposto.ICMS.vBC;
    vICMS += d.imposto.ICMS.vICMS;
  }
  t.vProd = vProd;
  t.vBC = vBC;
  t.vICMS = vICMS;
  // Counts products alone: a note with IPI has to replace this value, as NFe400ComItens does.
  t.vNF = vProd;
}

void PagamentoDinheiro(TNFe& nfe, Currency valor) {
  TpagCollectionItem& p = nfe.pag.Add();
  p.tPag = fpDinheiro;
  p.vPag = valor;
}

}  // namespace

void NFCe400(TNFe& nfe) {
  Identificacao(nfe, 4.00, 65, 1001);
  Emitente(nfe, crtSimplesNacional);
  // These add up to 40.25, which the two payments below, 20.25 in cash and 20.00 by card, match
  // exactly.
  const char* valores[] = {"10.50", "25.00", "4.75"};
  for (int i = 0; i < 3; ++i) {
    TDetCollectionItem& d = Item(nfe, std::string("P00") + std::to_string(i + 1), valores[i]);
    d.imposto.ICMS.CSOSN = csosn102;
  }
  Totais(nfe);
  TpagCollectionItem& dinheiro = nfe.pag.Add();
  dinheiro.tPag = fpDinheiro;
  dinheiro.vPag = C("20.25");
  TpagCollectionItem& cartao = nfe.pag.Add();
  cartao.tPag = fpCartaoCredito;
  cartao.vPag = C("20.00");
  cartao.tpIntegra = tinNaoIntegrado;
  cartao.CNPJ = "01027058000191";
  cartao.tBand = bcVisa;
  cartao.cAut = "123456";
  nfe.transp.modFrete = mfSemFrete;
  nfe.infAdic.infCpl = "Obrigado pela preferencia";
  // The key inside repeats this note's data: model 65, series 1, number 1001 and cNF 20240517.
  nfe.infNFeSupl.qrCode =
      "https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p="
      "35181211222333000181650010000010011202405171|2|1|1|"
      "0123456789ABCDEF0123456789ABCDEF01234567";
  nfe.infNFeSupl.urlChave = "https://www.nfce.fazenda.sp.gov.br/consulta";
}

// One item of 100.00 for each of 17 ICMS situations, so that a single note exercises every tax
// group in the list. The total is therefore 1700.00.
void NFe400GruposICMS(TNFe& nfe) {
  Identificacao(nfe, 4.00, 55, 2001);
  Emitente(nfe, crtRegimeNormal);
  Destinatario(nfe);
  const TpcnCSTIcms csts[] = {cst00,     cst10,     cst20,    cst30,    cst40,   cst51,
                              cst60,     cst70,     cst90,    cstPart10, cstPart90, cstRep41,
                              cstRep60,  cst02,     cst15,    cst53,    cst61};
  int n = 0;
  for (const TpcnCSTIcms cst : csts) {
    TDetCollectionItem& d = Item(nfe, std::string("G") + std::to_string(++n), "100.00");
    TICMS& icms = d.imposto.ICMS;
    icms.CST = cst;
    // Set on every item, whether or not its situation goes on to use a tax base.
    icms.modBC = dbiValorOperacao;
    icms.modBCST = dbisMargemValorAgregado;
    switch (cst) {
      case cst00:
        icms.vBC = C("100"); icms.pICMS = C("18"); icms.vICMS = C("18");
        icms.pFCP = C("2"); icms.vFCP = C("2");
        break;
      case cst10:
      case cstPart10:
        // Tax substitution: the base is 100 plus the 40% margin, 140. 18% of that is 25.20, and
        // taking off the 18 already charged leaves 7.20.
        icms.vBC = C("100"); icms.pICMS = C("18"); icms.vICMS = C("18");
        icms.pMVAST = C("40"); icms.vBCST = C("140"); icms.pICMSST = C("18");
        icms.vICMSST = C("7.20");
        if (cst == cstPart10) {
          icms.pRedBC = C("12.5"); icms.pBCOp = C("100"); icms.UFST = "RJ";
        }
        break;
      case cst20:
        // A reduction of 33.33% leaves a base of 66.67, and 18% of it rounds to 12.00.
        icms.pRedBC = C("33.33"); icms.vBC = C("66.67"); icms.pICMS = C("18");
        icms.vICMS = C("12.00");
        break;
      case cst30:
        // The same base of 140, but with no tax of its own to take off, so the full 25.20 is due.
        icms.pMVAST = C("40"); icms.vBCST = C("140"); icms.pICMSST = C("18");
        icms.vICMSST = C("25.20");
        break;
      case cst40:
        break;
      case cst51:
        // Full deferral: the operation's tax is 18, all of it is deferred, and the amount charged
        // is zero.
        icms.pRedBC = C("0"); icms.vBC = C("100"); icms.pICMS = C("18");
        icms.vICMSOp = C("18"); icms.pDif = C("100"); icms.vICMSDif = C("18");
        icms.vICMS = C("0");
        break;
      case cst60:
        // Tax withheld earlier: 18% of 100 is 18, of which the substitute's own tax was 10 and the
        // withheld part 8.
        icms.vBCSTRet = C("100"); icms.pST = C("18"); icms.vICMSSubstituto = C("10");
        icms.vICMSSTRet = C("8");
        break;
      case cst70:
        // A 10% reduction gives a base of 90 and a tax of 16.20. With the 40% margin the
        // substitution base is 126, whose 22.68 less 16.20 leaves 6.48.
        icms.pRedBC = C("10"); icms.vBC = C("90"); icms.pICMS = C("18");
        icms.vICMS = C("16.20"); icms.pMVAST = C("40"); icms.vBCST = C("126");
        icms.pICMSST = C("18"); icms.vICMSST = C("6.48");
        break;
      case cst90:
      case cstPart90:
        icms.vBC = C("100"); icms.pICMS = C("12"); icms.vICMS = C("12");
        if (cst == cstPart90) {
          // 18% of 130 is 23.40, less the 12 of the item's own tax: 11.40.
          icms.pMVAST = C("30"); icms.vBCST = C("130"); icms.pICMSST = C("18");
          icms.vICMSST = C("11.40"); icms.pBCOp = C("50"); icms.UFST = "MG";
        }
        break;
      case cstRep41:
      case cstRep60:
        icms.vBCSTRet = C("100"); icms.vICMSSTRet = C("18"); icms.vBCSTDest = C("100");
        icms.vICMSSTDest = C("12");
        break;
      case cst02:
        // Taxed by quantity, not by value: 50 units at 1.2345 each come to 61.725, rounded to
        // 61.73.
        icms.qBCMono = C("50"); icms.adRemICMS = C("1.2345"); icms.vICMSMono = C("61.73");
        break;
      case cst15:
        icms.qBCMono = C("50"); icms.adRemICMS = C("1.2345"); icms.vICMSMono = C("61.73");
        icms.qBCMonoReten = C("10"); icms.adRemICMSReten = C("0.5"); icms.vICMSMonoReten = C("5");
        break;
      case cst53:
        icms.qBCMono = C("50"); icms.adRemICMS = C("1.2345"); icms.vICMSMonoOp = C("61.73");
        // Half of 61.73 is 30.865. One part is rounded down and the other up, so that 30.86 and
        // 30.87 still add up to the whole.
        icms.pDif = C("50"); icms.vICMSMonoDif = C("30.86"); icms.vICMSMono = C("30.87");
        break;
      case cst61:
        icms.qBCMonoRet = C("50"); icms.adRemICMSRet = C("1.2345"); icms.vICMSMonoRet = C("61.73");
        break;
      // Every situation in the list has a case above; one added without a case would give an item
      // with no ICMS amounts.
      default:
        break;
    }
    // Replaces the CST 07 that Item put in: 0.65% and 3% of 100.
    d.imposto.PIS.CST = pis01;
    d.imposto.PIS.vBC = C("100");
    d.imposto.PIS.pPIS = C("0.65");
    d.imposto.PIS.vPIS = C("0.65");
    d.imposto.COFINS.CST = cof01;
    d.imposto.COFINS.vBC = C("100");
    d.imposto.COFINS.pCOFINS = C("3");
    d.imposto.COFINS.vCOFINS = C("3");
  }
  Totais(nfe);
  // 17 items at 0.65 and 17 at 3.00. Adding or removing a situation in the list means updating
  // both figures.
  nfe.total.ICMSTot.vPIS = C("11.05");
  nfe.total.ICMSTot.vCOFINS = C("51");
  nfe.transp.modFrete = mfContaEmitente;
  nfe.transp.transporta.CNPJCPF = "11444777000161";
  nfe.transp.transporta.xNome = "TRANSPORTADORA EXEMPLO";
  nfe.transp.transporta.IE = "ISENTO";
  nfe.transp.transporta.UF = "SP";
  TVolCollectionItem& vol = nfe.transp.vol.Add();
  vol.qVol = 2;
  vol.esp = "CAIXA";
  vol.pesoL = C("12.5");
  vol.pesoB = C("13");
  nfe.cobr.fat.nFat = "2001";
  // Invoice, single instalment and bank slip all copy vNF, so they have to come after Totais.
  nfe.cobr.fat.vOrig = nfe.total.ICMSTot.vNF;
  nfe.cobr.fat.vLiq = nfe.total.ICMSTot.vNF;
  TDupCollectionItem& dup = nfe.cobr.dup.Add();
  dup.nDup = "001";
  dup.dVenc = platform::EncodeDateTime(2019, 1, 1);
  dup.vDup = nfe.total.ICMSTot.vNF;
  TpagCollectionItem& p = nfe.pag.Add();
  p.tPag = fpBoletoBancario;
  p.vPag = nfe.total.ICMSTot.vNF;
  TobsContCollectionItem& obs = nfe.infAdic.obsCont.Add();
  obs.xCampo = "Pedido";
  obs.xTexto = "PED-2001";
  nfe.infRespTec.CNPJ = "11222333000181";
  nfe.infRespTec.xContato = "Suporte Varejon";
  nfe.infRespTec.email = "suporte@varejon.example";
  nfe.infRespTec.fone = "1133334444";
}

// Six items of 50.00, one for each CSOSN code, for a total of 300.00. Code 102 has no case in the
// switch, since it carries no amounts.
void NFe400SimplesNacional(TNFe& nfe) {
  Identificacao(nfe, 4.00, 55, 3001);
  Emitente(nfe, crtSimplesNacional);
  Destinatario(nfe);
  const TpcnCSOSNIcms codigos[] = {csosn101, csosn102, csosn201, csosn202, csosn500, csosn900};
  int n = 0;
  for (const TpcnCSOSNIcms csosn : codigos) {
    TDetCollectionItem& d = Item(nfe, std::string("S") + std::to_string(++n), "50.00");
    TICMS& icms = d.imposto.ICMS;
    icms.CSOSN = csosn;
    icms.modBC = dbiValorOperacao;
    icms.modBCST = dbisMargemValorAgregado;
    switch (csosn) {
      case csosn101:
        // 1.25% of 50 is 0.625, rounded to 0.63.
        icms.pCredSN = C("1.25"); icms.vCredICMSSN = C("0.63");
        break;
      case csosn201:
      case csosn202:
        // The base is 50 plus 40%, 70. 18% of it is 12.60, less 9.00 for 18% of the item's own 50,
        // which gives 3.60.
        icms.pMVAST = C("40"); icms.vBCST = C("70"); icms.pICMSST = C("18");
        icms.vICMSST = C("3.60");
        if (csosn == csosn201) {
          icms.pCredSN = C("1.25"); icms.vCredICMSSN = C("0.63");
        }
        break;
      case csosn500:
        // 18% of 50 is 9, split into the substitute's 5 and the withheld 4.
        icms.vBCSTRet = C("50"); icms.pST = C("18"); icms.vICMSSubstituto = C("5");
        icms.vICMSSTRet = C("4");
        break;
      case csosn900:
        // The one item here with a tax base, so Totais finds a vBC of 50 and a vICMS of 6 for the
        // whole note.
        icms.vBC = C("50"); icms.pICMS = C("12"); icms.vICMS = C("6");
        icms.pCredSN = C("1.25"); icms.vCredICMSSN = C("0.63");
        break;
      default:
        break;
    }
  }
  Totais(nfe);
  nfe.transp.modFrete = mfSemFrete;
  PagamentoDinheiro(nfe, nfe.total.ICMSTot.vNF);
}

void NFCe310(TNFe& nfe) {
  Identificacao(nfe, 3.10, 65, 1002);
  Emitente(nfe, crtSimplesNacional);
  TDetCollectionItem& d1 = Item(nfe, "P001", "10.00");
  d1.prod.cEAN = "";
  d1.prod.cEANTrib = "";
  d1.imposto.ICMS.CSOSN = csosn102;
  TDetCollectionItem& d2 = Item(nfe, "P002", "7.30");
  d2.prod.cEAN = "";
  d2.prod.cEANTrib = "";
  d2.imposto.ICMS.CSOSN = csosn102;
  Totais(nfe);
  nfe.transp.modFrete = mfSemFrete;
  // 10.00 plus 7.30 gives 17.30, the same vNF that the QR code text below spells out.
  PagamentoDinheiro(nfe, nfe.total.ICMSTot.vNF);
  nfe.infNFeSupl.qrCode =
      "https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica/Paginas/"
      "ConsultaQRCode.aspx?chNFe=35181211222333000181650010000010021202405171&nVersao=100"
      "&tpAmb=1&dhEmi=323031382d31322d30315431303a31353a30302d30323a3030&vNF=17.30"
      "&vICMS=0.00&digVal=6e4c66565a78515a6f6d49554c3046316a7745647a4b314c4a68513d"
      "&cIdToken=000001&cHashQRCode=0123456789abcdef0123456789abcdef01234567";
}

void NFe310(TNFe& nfe) {
  Identificacao(nfe, 3.10, 55, 2002);
  Emitente(nfe, crtRegimeNormal);
  Destinatario(nfe);
  nfe.dest.indIEDest = inNaoContribuinte;
  TDetCollectionItem& d = Item(nfe, "A1", "200.00");
  d.prod.cEAN = "";
  d.prod.cEANTrib = "";
  // The taxed item: 18% of 200 is 36. The second item is exempt, so the totals are 250 for
  // products, 200 for the base and 36 for the tax.
  d.imposto.ICMS.CST = cst00;
  d.imposto.ICMS.modBC = dbiValorOperacao;
  d.imposto.ICMS.vBC = C("200");
  d.imposto.ICMS.pICMS = C("18");
  d.imposto.ICMS.vICMS = C("36");
  TDetCollectionItem& d2 = Item(nfe, "A2", "50.00");
  d2.prod.cEAN = "";
  d2.prod.cEANTrib = "";
  d2.imposto.ICMS.CST = cst40;
  Totais(nfe);
  nfe.transp.modFrete = mfContaDestinatario;
}

// Makes a note of any length from identical interstate items, so the totals grow in step with
// `itens`.
void NFe400ComItens(TNFe& nfe, int itens) {
  Identificacao(nfe, 4.00, 55, 4001);
  nfe.ide.idDest = doInterestadual;
  nfe.ide.indFinal = cfConsumidorFinal;
  Emitente(nfe, crtRegimeNormal);
  Destinatario(nfe);
  // Must follow Destinatario, which writes the São Paulo address that these lines replace.
  nfe.dest.enderDest.cMun = 3304557;
  nfe.dest.enderDest.xMun = "RIO DE JANEIRO";
  nfe.dest.enderDest.UF = "RJ";
  nfe.det.Reserve(itens);
  Currency vIPI;
  Currency vPIS;
  Currency vCOFINS;
  Currency vFCP;
  Currency vICMSUFDest;
  Currency vTotTrib;
  for (int i = 0; i < itens; ++i) {
    TDetCollectionItem& d = Item(nfe, std::string("ITEM") + std::to_string(i + 1), "123.45");
    // The interstate counterpart of the 5102 that Item sets.
    d.prod.setCFOP("6102");
    // Three units at 41.15 make the 123.45 of the item total.
    d.prod.qCom = C("3");
    d.prod.vUnCom = 41.15;
    d.prod.vProd = C("123.45");
    d.prod.qTrib = C("3");
    d.prod.vUnTrib = 41.15;
    d.prod.CEST = "2806300";
    d.infAdProd = std::string("Lote ") + std::to_string(1000 + i);
    TImposto& imp = d.imposto;
    imp.vTotTrib = C("30.12");
    TICMS& icms = imp.ICMS;
    icms.CST = cst00;
    icms.modBC = dbiValorOperacao;
    // The rates below all apply to this base, each result rounded to cents: 12% gives 14.81, 2%
    // gives 2.47, 5% IPI gives 6.17, 1.65% PIS gives 2.04 and 7.6% COFINS gives 9.38.
    icms.vBC = C("123.45");
    icms.pICMS = C("12");
    icms.vICMS = C("14.81");
    icms.pFCP = C("2");
    icms.vFCP = C("2.47");
    imp.IPI.cEnq = "999";
    imp.IPI.CST = ipi50;
    imp.IPI.vBC = C("123.45");
    imp.IPI.pIPI = C("5");
    imp.IPI.vIPI = C("6.17");
    imp.PIS.CST = pis01;
    imp.PIS.vBC = C("123.45");
    imp.PIS.pPIS = C("1.65");
    imp.PIS.vPIS = C("2.04");
    imp.COFINS.CST = cof01;
    imp.COFINS.vBC = C("123.45");
    imp.COFINS.pCOFINS = C("7.6");
    imp.COFINS.vCOFINS = C("9.38");
    TICMSUFDest& u = imp.ICMSUFDest;
    u.vBCUFDest = C("123.45");
    u.vBCFCPUFDest = C("123.45");
    u.pFCPUFDest = C("2");
    u.pICMSUFDest = C("20");
    u.pICMSInter = C("12");
    u.pICMSInterPart = C("100");
    u.vFCPUFDest = C("2.47");
    // The destination state receives the difference between its 20% and the interstate 12%: 8% of
    // 123.45 is 9.88.
    u.vICMSUFDest = C("9.88");
    // Totais doesn't add up these taxes, so they are summed here from the rounded item amounts.
    vIPI += imp.IPI.vIPI;
    vPIS += imp.PIS.vPIS;
    vCOFINS += imp.COFINS.vCOFINS;
    vFCP += icms.vFCP;
    vICMSUFDest += u.vICMSUFDest;
    vTotTrib += imp.vTotTrib;
  }
  Totais(nfe);
  TICMSTot& t = nfe.total.ICMSTot;
  t.vIPI = vIPI;
  t.vPIS = vPIS;
  t.vCOFINS = vCOFINS;
  t.vFCP = vFCP;
  // Reuses the vFCP sum, which holds only while each item's vFCP and vFCPUFDest are both 2.47.
  t.vFCPUFDest = vFCP;
  t.vICMSUFDest = vICMSUFDest;
  t.vTotTrib = vTotTrib;
  // Replaces the products-only value from Totais before the payment copies it. For two items it is
  // 246.90 plus 12.34, or 259.24.
  t.vNF = t.vProd + vIPI;
  nfe.transp.modFrete = mfContaEmitente;
  PagamentoDinheiro(nfe, t.vNF);
}

void ProtocoloAutorizacao(TNFe& nfe) {
  TProcNFe& p = nfe.protNFe;
  p.tpAmb = taProducao;
  p.verAplic = "SP_NFE_PL009_V4";
  // Drops the three-letter "NFe" prefix of the Id to leave the access key, so the Id must be set
  // before this call. An Id of three characters or fewer gives an empty key.
  p.chNFe = nfe.infNFe.Id.size() > 3 ? nfe.infNFe.Id.substr(3) : std::string();
  // Five and a half minutes after the issue time set in Identificacao, so the receipt follows the
  // issue.
  p.dhRecbto = platform::EncodeDateTime(2018, 12, 1, 10, 20, 30);
  p.nProt = "135180000000001";
  p.digVal = "Qm9ndXNEaWdlc3RWYWx1ZTEyMzQ1Njc=";
  p.cStat = 100;
  p.xMotivo = "Autorizado o uso da NF-e";
  p.versao = "4.00";
}

}  // namespace nfe::fixtures
