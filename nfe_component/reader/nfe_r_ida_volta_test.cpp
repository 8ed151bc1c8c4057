// Write -> read -> write: every document the writer produces reads back into a
// document that writes the same bytes, signature and protocol included, and a
// signed note stored in another shape rewrites to the infNFe its signature
// covers.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "nfe_component/reader/nfe_r.h"
#include "nfe_component/testing/conferencia_xml.h"
#include "nfe_component/testing/notas_exemplo.h"
#include "nfe_component/writer/nfe_w.h"
#include "nfe_component/xml/exceptions.h"

namespace nfe {
namespace {

// Takes the document by non-const reference, since the writer is built on it and tests go on to
// use the same document. With the default option an unsigned note gets no signature block, while
// one that was read with a signature keeps it. Callers that want an empty block for the signer to
// fill pass taSempre.
std::string Escrever(TNFe& nfe, TpcnTagAssinatura assinatura = taSomenteSeAssinada) {
  TNFeW escritor(nfe);
  escritor.Opcoes().SetGerarTagAssinatura(assinatura);
  escritor.GerarXml();
  return escritor.Gerador().ArquivoFormatoXML();
}

// Returns void because gtest's ASSERT macros can only be used in void functions. A failed
// assertion leaves this helper, not the calling test, which then goes on with whatever was read.
// An exception from LerXml passes through to the caller.
void Ler(TNFe& nfe, const std::string& xml) {
  TNFeR leitor(nfe);
  leitor.Leitor().SetArquivo(xml);
  ASSERT_TRUE(leitor.LerXml());
}

// Reads `xml` into a fresh document and writes it again.
std::string Reescrever(const std::string& xml) {
  // The document starts empty, so the second text can only come from what the reader took out of
  // `xml`. A field it skips is then lost, and the comparison shows it.
  TNFe nfe;
  Ler(nfe, xml);
  return Escrever(nfe);
}

// Empty when equal; otherwise both texts around their first difference, so a
// failure does not print whole documents.
std::string Diferenca(const std::string& a, const std::string& b) {
  // Empty text stands for equality, so callers compare the result with "" and gtest prints the
  // excerpt when the two differ.
  if (a == b) return {};
  // The loop below stops at the first differing byte, or at the end of the shorter text when one
  // is a prefix of the other. So i never exceeds either size, and both substr calls stay in range.
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  // Up to 60 bytes before the difference are shown. The test against 60 keeps the unsigned
  // subtraction from wrapping: i = 10 starts at 0, and i = 200 starts at 140 and shows bytes 140
  // to 259.
  const size_t inicio = i > 60 ? i - 60 : 0;
  return "at byte " + std::to_string(i) + ":\n  " + a.substr(inicio, 120) + "\n  " +
         b.substr(inicio, 120);
}

// Cuts out the signed element with both its tags, or gives empty text when either tag is not
// found. The closing tag is searched with its bracket, so it cannot match </infNFeSupl>; the 9
// added to its position is its length.
std::string InfNFe(const std::string& xml) {
  const size_t inicio = xml.find("<infNFe");
  const size_t fim = xml.find("</infNFe>");
  if (inicio == std::string::npos || fim == std::string::npos) return {};
  return xml.substr(inicio, fim + 9 - inicio);
}

// One kind of document to run through a test. The name labels failures and is also examined by the
// pretty-print test, which expects a QR code when it starts with "NFCe", so a rename can change
// what is checked.
struct Fixture {
  const char* nome;
  std::function<void(TNFe&)> preencher;
};

// The order matters: the signature tests pick entries by position (0, 1, 3 and 4). Add new
// fixtures at the end, or update those indexes. The lambda is there because NFe400ComItens takes
// an item count besides the document.
std::vector<Fixture> Fixtures() {
  return {
      {"NFCe400", fixtures::NFCe400},
      {"NFe400GruposICMS", fixtures::NFe400GruposICMS},
      {"NFe400SimplesNacional", fixtures::NFe400SimplesNacional},
      {"NFCe310", fixtures::NFCe310},
      {"NFe310", fixtures::NFe310},
      {"NFe400ComItens", [](TNFe& nfe) { fixtures::NFe400ComItens(nfe, 25); }},
  };
}

// Runs each fixture twice, bare and wrapped with its protocol, so six fixtures give twelve round
// trips. Each run fills its own document, so nothing carries over from one run to the next.
TEST(TNFeRIdaVolta, EveryWriterFixtureRewritesToTheSameBytes) {
  for (const Fixture& f : Fixtures()) {
    for (bool comProtocolo : {false, true}) {
      SCOPED_TRACE(std::string(f.nome) + (comProtocolo ? " nfeProc" : " NFe"));
      TNFe original;
      f.preencher(original);
      std::string xml = Escrever(original);
      if (comProtocolo) {
        fixtures::ProtocoloAutorizacao(original);
        xml = Escrever(original);
        // Without this check a writer that left out the protocol would make the second pass a
        // silent repeat of the first.
        ASSERT_NE(xml.find("<nfeProc"), std::string::npos);
      }
      EXPECT_EQ(Diferenca(Reescrever(xml), xml), "");
    }
  }
}

Currency V(const char* texto) { return Currency::ParseOrZero(texto); }

// The fields of the parties and items that the groups above leave empty,
// each put where the writer writes it, so that every field the reader reads
// is written, read and written again.
void OsDemaisCampos(TNFe& nfe) {
  nfe.ide.indPag = ipVista;
  nfe.dest.ISUF = "12345678";
  // A generic lambda, so one body fills both the pickup and the delivery place without naming
  // their type. CEP is a number here, so its leading zero has to be restored by the writer and
  // must survive the second pass.
  const auto completarLocal = [](auto& local) {
    local.xCpl = "FUNDOS";
    local.CEP = 1001000;  // written 01001000
    local.cPais = 1058;
    local.xPais = "BRASIL";
    local.fone = "1133334444";
    local.email = "local@example.com";
    local.IE = "123456789";
  };
  completarLocal(nfe.retirada);
  completarLocal(nfe.entrega);

  TDetCollectionItem& d0 = nfe.det[0];  // ICMS00
  d0.prod.cBarra = "ABC123";
  d0.prod.cBarraTrib = "ABC124";
  d0.prod.CNPJFab = "11444777000161";
  d0.prod.EXTIPI = "01";
  d0.prod.nFCI = "B01F70AF-10BF-4B1F-848C-65FF57F616FE";
  d0.prod.nRECOPI = "20130101000000000001";
  TDICollectionItem& di = d0.prod.DI[0];
  di.CNPJ = "11444777000161";
  di.UFTerceiro = "RJ";
  di.adi[0].vDescDI = V("1.00");
  di.adi[0].nDraw = "20200000001";
  d0.prod.rastro[0].cAgreg = "AGR1";
  TMedCollectionItem& med = d0.prod.med[0];
  med.xMotivoIsencao = "RDC 238";
  med.nLote = "L2";  // the med fields of layouts before 4.00
  med.qLote = V("1.000");
  med.dFab = platform::EncodeDateTime(2018, 2, 3);
  med.dVal = platform::EncodeDateTime(2019, 2, 3);
  d0.imposto.IPI.clEnq = "ABC";
  d0.imposto.IPI.CNPJProd = "11444777000161";
  d0.imposto.IPI.cSelo = "SELO1";
  d0.imposto.IPI.qSelo = 10;
  d0.imposto.II.vDespAdu = V("2.00");
  d0.imposto.II.vIOF = V("0.50");
  d0.imposto.ICMSUFDest.vBCFCPUFDest = V("100.00");
  d0.imposto.ICMSUFDest.vICMSUFRemet = V("1.00");
  // The two flags get opposite values, so both the "counts" and the "does not count" codes are
  // written and read back instead of one of them twice.
  d0.imposto.PISST.indSomaPISST = ispPISSTCompoe;
  d0.imposto.COFINSST.indSomaCOFINSST = iscCOFINSSTNaoCompoe;

  // The amounts agree with each other: 100.00 at 2.00 percent gives vFCP 2.00, and 140.00 at 2.00
  // percent gives 2.80, which less those 2.00 leaves vFCPST 0.80. The round trip itself needs only
  // that they be filled.
  TICMS& icms10 = nfe.det[1].imposto.ICMS;
  icms10.vBCFCP = V("100.00");
  icms10.pFCP = V("2.00");
  icms10.vFCP = V("2.00");
  icms10.pRedBCST = V("10.00");
  icms10.vBCFCPST = V("140.00");
  icms10.pFCPST = V("2.00");
  icms10.vFCPST = V("0.80");
  icms10.vICMSSTDeson = V("3.00");
  icms10.motDesICMSST = mdiOutros;

  TDetCollectionItem& d2 = nfe.det[2];  // ICMS20
  d2.imposto.ICMS.vICMSDeson = V("6.00");
  d2.imposto.ICMS.motDesICMS = mdiOutros;
  d2.imposto.ICMS.indDeduzDeson = iddSim;
  // This item's IPI is charged by quantity, 10 units at 0.5000 making 5.00, while the first item's
  // is a percentage of a base. Between them both forms of the group are written and read.
  d2.imposto.IPI.cEnq = "999";
  d2.imposto.IPI.CST = ipi50;
  d2.imposto.IPI.qUnid = V("10.0000");
  d2.imposto.IPI.vUnid = V("0.5000");
  d2.imposto.IPI.vIPI = V("5.00");

  TComb& gasolina = nfe.det[3].prod.comb;
  gasolina.pMixGN = V("10.5000");
  gasolina.pBio = V("12.0000");
  gasolina.encerrante.nBomba = 3;

  TISSQN& iss = nfe.det[4].imposto.ISSQN;
  iss.vDeducao = V("1.00");
  iss.vOutro = V("0.50");
  iss.vDescIncond = V("0.25");
  iss.vDescCond = V("0.10");
  iss.vISSRet = V("0.20");
  iss.cServico = "0101";
  iss.cMun = 3550308;
  iss.cPais = 1058;
  iss.nProcesso = "PROC1";

  TDetCollectionItem& d5 = nfe.det[5];  // ICMS51
  d5.imposto.ICMS.cBenefRBC = "SP123456";
  d5.imposto.ICMS.pFCPDif = V("1.00");
  d5.imposto.ICMS.vFCPDif = V("0.18");
  d5.imposto.ICMS.vFCPEfet = V("0.18");
  // A second fuel group with a different set of fields from the petrol on det[3]: here the three
  // gas shares are filled, 50 + 30 + 20 = 100 percent, together with vPart.
  TComb& glp = d5.prod.comb;
  glp.cProdANP = 210203001;
  glp.descANP = "GLP";
  glp.pGLP = V("50.0000");
  glp.pGNn = V("30.0000");
  glp.pGNi = V("20.0000");
  glp.vPart = V("100.00");
  glp.UFCons = "SP";
  glp.ICMSCons.UFcons = "SP";

  TICMS& icms60 = nfe.det[6].imposto.ICMS;
  icms60.vBCFCPSTRet = V("100.00");
  icms60.pFCPSTRet = V("2.00");
  icms60.vFCPSTRet = V("2.00");
  // The effective values follow from one another: a base of 100.00 reduced by 10 percent is 90.00,
  // and 18 percent of that is 16.20.
  icms60.pRedBCEfet = V("10.00");
  icms60.vBCEfet = V("90.00");
  icms60.pICMSEfet = V("18.00");
  icms60.vICMSEfet = V("16.20");

  TICMS& icms15 = nfe.det[14].imposto.ICMS;
  icms15.pRedAdRem = V("10.00");
  icms15.motRedAdRem = mrarOutros;
}

// A 4.00 NF-e carrying every group the writer knows, so that any field the
// reader leaves out shows up as a difference in the rewritten text.
void TodosOsGrupos(TNFe& nfe) {
  // Must run first: it creates the items and the volume that the lines below reach by index.
  // Everything after it either overwrites fields or adds to lists.
  fixtures::NFe400GruposICMS(nfe);
  nfe.ide.dhSaiEnt = platform::EncodeDateTime(2018, 12, 1, 11, 0, 0);
  nfe.ide.indIntermed = iitOperacaoComIntermediador;
  // Six references follow, each filling a different kind (refNFe, refNF, refCTe, refNFP, refECF,
  // refNFeSig). Every kind needs its own list entry, and the rewritten text also shows whether the
  // reader keeps their order.
  TNFrefCollectionItem& ref1 = nfe.ide.NFref.Add();
  ref1.refNFe = "35181111222333000181550010000010011000000017";
  TNFrefCollectionItem& ref2 = nfe.ide.NFref.Add();
  ref2.refNF.cUF = 35;
  ref2.refNF.AAMM = "1811";
  ref2.refNF.CNPJ = "11222333000181";
  ref2.refNF.mod = 1;
  ref2.refNF.serie = 2;
  ref2.refNF.nNF = 345;
  TNFrefCollectionItem& ref3 = nfe.ide.NFref.Add();
  ref3.refCTe = "35181111222333000181570010000000011000000019";
  TNFrefCollectionItem& ref4 = nfe.ide.NFref.Add();
  ref4.refNFP.cUF = 35;
  ref4.refNFP.AAMM = "1811";
  ref4.refNFP.CNPJCPF = "12345678909";
  ref4.refNFP.IE = "123456789";
  ref4.refNFP.mod = "4";
  ref4.refNFP.serie = 1;
  ref4.refNFP.nNF = 10;
  TNFrefCollectionItem& ref5 = nfe.ide.NFref.Add();
  ref5.refECF.mod = ECFModRef2D;
  ref5.refECF.nECF = "1";
  ref5.refECF.nCOO = "123";
  TNFrefCollectionItem& ref6 = nfe.ide.NFref.Add();
  ref6.refNFeSig = "35181111222333000181550010000010021000000012";
  nfe.ide.dhCont = platform::EncodeDateTime(2018, 12, 1, 9, 30, 0);
  nfe.ide.xJust = "SEM CONEXAO COM A SEFAZ AUTORIZADORA";
  nfe.avulsa.CNPJ = "11444777000161";
  nfe.avulsa.xOrgao = "SEFAZ SP";
  nfe.avulsa.matr = "123";
  nfe.avulsa.xAgente = "AGENTE";
  nfe.avulsa.fone = "1133334444";
  nfe.avulsa.UF = "SP";
  nfe.avulsa.nDAR = "DAR1";
  nfe.avulsa.dEmi = platform::EncodeDateTime(2018, 11, 30);
  nfe.avulsa.vDAR = V("10.00");
  nfe.avulsa.repEmi = "REP1";
  nfe.avulsa.dPag = platform::EncodeDateTime(2018, 11, 30);
  nfe.emit.IEST = "123456789";
  nfe.emit.IM = "98765";
  nfe.emit.CNAE = "4751201";
  nfe.dest.IM = "4321";
  nfe.dest.email = "cliente@example.com";
  nfe.dest.enderDest.xCpl = "SALA 2";
  nfe.dest.enderDest.fone = "1144445555";
  nfe.retirada.CNPJCPF = "11444777000161";
  nfe.retirada.xNome = "DEPOSITO";
  nfe.retirada.xLgr = "RUA A";
  nfe.retirada.nro = "1";
  nfe.retirada.xBairro = "B";
  nfe.retirada.cMun = 3550308;
  nfe.retirada.xMun = "SAO PAULO";
  nfe.retirada.UF = "SP";
  // An 11-digit CPF here against the 14-digit CNPJ of the pickup place. Both go through the same
  // CNPJCPF field, so the two elements the layout has for it are both exercised; the two autXML
  // entries do the same.
  nfe.entrega.CNPJCPF = "12345678909";
  nfe.entrega.xNome = "ENTREGA";
  nfe.entrega.xLgr = "RUA C";
  nfe.entrega.nro = "2";
  nfe.entrega.xBairro = "D";
  nfe.entrega.cMun = 3550308;
  nfe.entrega.xMun = "SAO PAULO";
  nfe.entrega.UF = "SP";
  nfe.autXML.Add().CNPJCPF = "11444777000161";
  nfe.autXML.Add().CNPJCPF = "12345678909";

  TDetCollectionItem& d0 = nfe.det[0];
  // Ampersand and angle brackets have to be escaped on writing and restored on reading. Escaping
  // twice or not restoring them would change the bytes of the second text.
  d0.infAdProd = "LOTE & VALIDADE <30 DIAS>";
  d0.prod.cBenef = "SP123456";
  d0.prod.CEST = "2806300";
  d0.prod.indEscala = ieRelevante;
  d0.prod.xPed = "PED-1";
  d0.prod.nItemPed = "1";
  d0.prod.vFrete = V("1.00");
  d0.prod.vSeg = V("0.50");
  d0.prod.vDesc = V("2.00");
  d0.prod.vOutro = V("0.25");
  d0.prod.NVE.Add().NVE = "AA0001";
  // Two entries, so that a reader which keeps only the first or the last one, or swaps them, is
  // noticed. The 1.5 and 0.75 assigned below are exact in binary floating point, so they bring no
  // rounding of their own.
  for (const char* codigo : {"SP800001", "SP800002"}) {
    TCredPresumidoCollectionItem& credito = d0.prod.gCred.Add();
    credito.cCredPresumido = codigo;
    credito.pCredPresumido = 1.5;
    credito.vCredPresumido = 0.75;
  }
  TdetExportCollectionItem& exportacao = d0.prod.detExport.Add();
  exportacao.nRE = "000000000000";
  exportacao.chNFe = "35181111222333000181550010000010011000000017";
  exportacao.qExport = V("2.0000");
  TDICollectionItem& di = d0.prod.DI.Add();
  di.nDI = "1234567890";
  di.dDI = platform::EncodeDateTime(2018, 11, 20);
  di.xLocDesemb = "SANTOS";
  di.UFDesemb = "SP";
  di.dDesemb = platform::EncodeDateTime(2018, 11, 21);
  di.tpViaTransp = tvMaritima;
  di.vAFRMM = V("10.00");
  di.tpIntermedio = fiContaPropria;
  di.cExportador = "EXP1";
  TAdiCollectionItem& adi = di.adi.Add();
  adi.nAdicao = 1;
  adi.nSeqAdic = 1;
  adi.cFabricante = "FAB1";
  TRastroCollectionItem& r = d0.prod.rastro.Add();
  r.nLote = "L1";
  r.qLote = V("5.000");
  r.dFab = platform::EncodeDateTime(2018, 1, 2);
  r.dVal = platform::EncodeDateTime(2019, 1, 2);
  TMedCollectionItem& m = d0.prod.med.Add();
  m.cProdANVISA = "1234567890123";
  m.vPMC = V("12.34");
  d0.imposto.vTotTrib = V("3.21");
  d0.imposto.ICMSUFDest.vBCUFDest = V("100.00");
  d0.imposto.ICMSUFDest.pFCPUFDest = V("2.00");
  d0.imposto.ICMSUFDest.pICMSUFDest = V("18.00");
  d0.imposto.ICMSUFDest.pICMSInter = V("12.00");
  d0.imposto.ICMSUFDest.pICMSInterPart = V("100.00");
  d0.imposto.ICMSUFDest.vFCPUFDest = V("2.00");
  d0.imposto.ICMSUFDest.vICMSUFDest = V("6.00");
  d0.imposto.IPI.cEnq = "999";
  d0.imposto.IPI.CST = ipi50;
  // The percentage form of IPI: 100.00 at 5.00 percent is 5.00. OsDemaisCampos later adds the seal
  // and producer fields to this same group.
  d0.imposto.IPI.vBC = V("100.00");
  d0.imposto.IPI.pIPI = V("5.00");
  d0.imposto.IPI.vIPI = V("5.00");
  d0.imposto.II.vBC = V("100.00");
  d0.imposto.II.vII = V("1.00");
  d0.imposto.PISST.vBC = V("100.00");
  d0.imposto.PISST.pPIS = V("0.65");
  d0.imposto.PISST.vPIS = V("0.65");
  d0.imposto.COFINSST.vBC = V("100.00");
  d0.imposto.COFINSST.pCOFINS = V("3.00");
  d0.imposto.COFINSST.vCOFINS = V("3.00");
  d0.pDevol = V("50.00");
  d0.vIPIDevol = V("2.50");
  // The quotes matter because xCampo is an attribute in the NF-e layout: left unescaped they would
  // end the attribute value early.
  d0.obsCont.xCampo = "Lote \"A\"";
  d0.obsCont.xTexto = "L1";
  d0.obsFisco.xCampo = "Fisco";
  d0.obsFisco.xTexto = "F1";

  TDetCollectionItem& d1 = nfe.det[1];
  TveicProd& v = d1.prod.veicProd;
  v.tpOp = toVendaConcessionaria;
  v.chassi = "9BWZZZ377VT004251";
  v.cCor = "01";
  v.xCor = "PRETO";
  v.pot = "100";
  v.cilin = "1600";
  v.pesoL = "1000";
  v.pesoB = "1100";
  v.nSerie = "123";
  v.tpComb = "16";
  v.nMotor = "M1";
  v.CMT = "1500";
  v.dist = "2500";
  v.anoMod = 2019;
  v.anoFab = 2018;
  v.tpPint = "S";
  v.tpVeic = 6;
  v.espVeic = 1;
  v.VIN = "N";
  v.condVeic = cvAcabado;
  v.cMod = "123456";
  v.cCorDENATRAN = "02";
  v.lota = 5;
  v.tpRest = 0;

  TDetCollectionItem& d2 = nfe.det[2];
  TArmaCollectionItem& a = d2.prod.arma.Add();
  a.tpArma = tarUsoPermitido;
  a.nSerie = "S1";
  a.nCano = "C1";
  a.descr = "PISTOLA";
  // The per-quantity forms of PIS, COFINS and COFINSST.
  d2.imposto.PIS.CST = pis03;
  // Quantity times unit rate: 10 x 0.1000 = 1.00 for PIS here, 10 x 0.3000 = 3.00 for COFINS and
  // 10 x 0.2000 = 2.00 for COFINSST below. The percentage form of COFINSST is on the first item,
  // since one group holds one form.
  d2.imposto.PIS.qBCProd = V("10.0000");
  d2.imposto.PIS.vAliqProd = V("0.1000");
  d2.imposto.PIS.vPIS = V("1.00");
  d2.imposto.COFINS.CST = cof49;
  d2.imposto.COFINS.qBCProd = V("10.0000");
  d2.imposto.COFINS.vAliqProd = V("0.3000");
  d2.imposto.COFINS.vCOFINS = V("3.00");
  d2.imposto.COFINSST.qBCProd = V("10.0000");
  d2.imposto.COFINSST.vAliqProd = V("0.2000");
  d2.imposto.COFINSST.vCOFINS = V("2.00");

  TDetCollectionItem& d3 = nfe.det[3];
  TComb& c = d3.prod.comb;
  c.cProdANP = 320102001;
  c.descANP = "GASOLINA C COMUM";
  c.pGLP = V("0");
  c.CODIF = "123";
  c.qTemp = V("100.0000");
  c.UFCons = "SP";
  c.ICMSCons.UFcons = "SP";
  c.CIDE.qBCProd = V("100.0000");
  c.CIDE.vAliqProd = V("0.1000");
  c.CIDE.vCIDE = V("10.00");
  c.encerrante.nBico = 1;
  c.encerrante.nTanque = 2;
  // The two meter readings differ by 100, the same quantity as qTemp and the CIDE base above.
  c.encerrante.vEncIni = V("1000.000");
  c.encerrante.vEncFin = V("1100.000");
  TorigCombCollectionItem& origem = c.origComb.Add();
  origem.indImport = iimImportado;
  origem.cUFOrig = 35;
  origem.pOrig = V("100.0000");

  TDetCollectionItem& d4 = nfe.det[4];
  d4.imposto.ISSQN.vBC = V("10.00");
  d4.imposto.ISSQN.vAliq = V("5.00");
  d4.imposto.ISSQN.vISSQN = V("0.50");
  d4.imposto.ISSQN.cMunFG = 3550308;
  d4.imposto.ISSQN.cListServ = "01.01";
  d4.imposto.ISSQN.indISS = exiExigivel;
  d4.imposto.ISSQN.indIncentivo = iiNao;

  nfe.total.ISSQNtot.vServ = V("10.00");
  nfe.total.ISSQNtot.vBC = V("10.00");
  nfe.total.ISSQNtot.vISS = V("0.50");
  nfe.total.ISSQNtot.dCompet = platform::EncodeDateTime(2018, 12, 1);
  nfe.total.ISSQNtot.cRegTrib = RTISSMEEPP;
  nfe.total.retTrib.vRetPIS = V("1.00");
  nfe.total.retTrib.vIRRF = V("2.00");

  nfe.transp.retTransp.vServ = V("50.00");
  nfe.transp.retTransp.vBCRet = V("50.00");
  nfe.transp.retTransp.pICMSRet = V("12.00");
  nfe.transp.retTransp.vICMSRet = V("6.00");
  nfe.transp.retTransp.CFOP = "5352";
  nfe.transp.retTransp.cMunFG = 3550308;
  nfe.transp.veicTransp.placa = "ABC1234";
  nfe.transp.veicTransp.UF = "SP";
  nfe.transp.veicTransp.RNTC = "12345678";
  TReboqueCollectionItem& reb = nfe.transp.reboque.Add();
  reb.placa = "DEF5678";
  reb.UF = "SP";
  TVolCollectionItem& vol = nfe.transp.vol[0];
  vol.marca = "MARCA";
  vol.nVol = "1/2";
  // Two seals, so that the nested list inside a volume is tested with more than one entry.
  vol.lacres.Add().nLacre = "LACRE1";
  vol.lacres.Add().nLacre = "LACRE2";
  TDupCollectionItem& dup = nfe.cobr.dup.Add();
  dup.nDup = "002";
  dup.dVenc = platform::EncodeDateTime(2019, 2, 1);
  dup.vDup = V("1.00");

  TpagCollectionItem& pag = nfe.pag.Add();
  pag.indPag = ipPrazo;
  pag.tPag = fpCartaoCredito;
  pag.vPag = V("1.00");
  pag.tpIntegra = tinIntegrado;
  pag.CNPJ = "11444777000161";
  pag.tBand = bcVisa;
  pag.cAut = "AUT1";
  pag.xPag = "CARTAO DA LOJA";
  pag.dPag = platform::EncodeDateTime(2018, 12, 1);
  pag.CNPJPag = "11222333000181";
  pag.UFPag = "SP";
  pag.CNPJReceb = "11444777000161";
  pag.idTermPag = "TERM-01";
  // The change belongs to the payment list itself and not to one payment, so the reader has to
  // fill it apart from the entries.
  nfe.pag.vTroco = V("0.50");
  nfe.infIntermed.CNPJ = "11444777000161";
  nfe.infIntermed.idCadIntTran = "LOJA1";
  nfe.infAdic.infAdFisco = "FISCO";
  nfe.infAdic.infCpl = "OBRIGADO";
  TobsFiscoCollectionItem& of = nfe.infAdic.obsFisco.Add();
  of.xCampo = "Campo";
  of.xTexto = "Texto";
  TprocRefCollectionItem& pr = nfe.infAdic.procRef.Add();
  pr.nProc = "123";
  pr.indProc = ipcSEFAZ;
  nfe.exporta.UFSaidaPais = "SP";
  nfe.exporta.xLocExporta = "SANTOS";
  nfe.exporta.xLocDespacho = "PORTO";
  nfe.compra.xNEmp = "EMP1";
  nfe.compra.xPed = "PED1";
  nfe.compra.xCont = "CONT1";
  nfe.cana.safra = "2018/2019";
  nfe.cana.ref = "12/2018";
  TForDiaCollectionItem& fd = nfe.cana.forDia.Add();
  fd.dia = 1;
  fd.qtde = V("10.0000");
  // The sugar cane figures add up: 10 this month and 5 before make 15, and 100.00 less deductions
  // of 1.00 leaves 99.00.
  nfe.cana.qTotMes = 10;
  nfe.cana.qTotAnt = 5;
  nfe.cana.qTotGer = 15;
  TDeducCollectionItem& dd = nfe.cana.deduc.Add();
  dd.xDed = "DED";
  dd.vDed = V("1.00");
  nfe.cana.vFor = V("100.00");
  nfe.cana.vTotDed = V("1.00");
  nfe.cana.vLiqFor = V("99.00");
  nfe.agropecuario.guiaTransito.UFGuia = "SP";
  nfe.agropecuario.guiaTransito.tpGuia = tpgGTA;
  nfe.agropecuario.guiaTransito.serieGuia = "1";
  nfe.agropecuario.guiaTransito.nGuia = "123";
  // Comes last because it fills in entries added above, such as DI[0], rastro[0] and med[0].
  OsDemaisCampos(nfe);
}

TEST(TNFeRIdaVolta, NoteWithEveryGroupRewritesToTheSameBytes) {
  TNFe original;
  TodosOsGrupos(original);
  fixtures::ProtocoloAutorizacao(original);
  // Set after the protocol fixture, so that nothing it fills in can replace these two optional
  // message fields.
  original.protNFe.cMsg = 200;
  original.protNFe.xMsg = "Mensagem da SEFAZ";
  const std::string xml = Escrever(original);
  // Comparing two written texts cannot reveal a group the writer leaves out, since it would be
  // absent from both. So each group is first looked for in the text. Marks without a closing
  // bracket belong to elements with attributes, and marks such as "<nDraw>2020" or "<email>local@"
  // are tied to a value set above.
  for (const char* grupo :
       {"<NFref>", "<refNFeSig>", "<dhCont>", "<xJust>", "<refNFP>", "<refCTe>", "<refECF>", "<avulsa>", "<gCred>", "<detExport>", "<exportInd>",
        "<origComb>", "<PISQtde>", "<COFINSOutr><CST>49</CST><qBCProd>", "<COFINSST><qBCProd>", "<retirada>", "<entrega>", "<autXML>", "<DI>", "<adi>", "<rastro>", "<med>",
        "<veicProd>", "<arma>", "<comb>", "<encerrante>", "<ICMSUFDest>", "<IPITrib>", "<II>",
        "<PISST>", "<COFINSST>", "<ISSQN>", "<impostoDevol>", "<obsItem>", "<ISSQNtot>",
        "<retTrib>", "<retTransp>", "<veicTransp>", "<reboque>", "<lacres>", "<dup>", "<card>",
        "<vTroco>", "<infIntermed>", "<obsFisco", "<procRef>", "<exporta>", "<compra>", "<cana>",
        "<forDia", "<deduc>", "<agropecuario>", "<protNFe", "<ISUF>", "<email>local@",
        "<cBarra>", "<cBarraTrib>", "<CNPJFab>", "<EXTIPI>", "<nFCI>", "<nRECOPI>", "<UFTerceiro>",
        "<vDescDI>", "<nDraw>2020", "<cAgreg>", "<xMotivoIsencao>", "<CNPJProd>", "<qSelo>",
        "<vDespAdu>", "<vIOF>", "<vBCFCPUFDest>", "<vICMSUFRemet>", "<indSomaPISST>",
        "<indSomaCOFINSST>", "<vBCFCP>", "<pRedBCST>", "<vFCPST>", "<vICMSSTDeson>",
        "<motDesICMSST>", "<vICMSDeson>", "<indDeduzDeson>1", "<qUnid>", "<pBio>",
        "<nBomba>", "<vDeducao>", "<vDescCond>", "<vISSRet>", "<cServico>", "<nProcesso>",
        "<cBenefRBC>", "<pFCPDif>", "<vFCPEfet>", "<pGNn>", "<vPart>", "<vFCPSTRet>",
        "<pRedBCEfet>", "<vICMSEfet>", "<pRedAdRem>", "<motRedAdRem>", "<xPag>", "<CNPJPag>",
        "<UFPag>", "<CNPJReceb>", "<idTermPag>", "<cMsg>200", "<xMsg>"}) {
    // An EXPECT, so one run names every mark that is absent instead of stopping at the first.
    EXPECT_NE(xml.find(grupo), std::string::npos) << grupo << " not written";
  }
  EXPECT_EQ(Diferenca(Reescrever(xml), xml), "");
}

TEST(TNFeRIdaVolta, OlderLayoutsWithEveryGroupRewriteToTheSameBytes) {
  for (double versao : {3.10, 3.00, 2.00}) {
    SCOPED_TRACE(versao);
    TNFe original;
    TodosOsGrupos(original);
    // The version is changed after the document is filled, so each older layout gets the full 4.00
    // content and the writer picks what that layout holds. Fields it has no place for are dropped
    // in the first writing and so cannot differ in the second.
    original.infNFe.versao = versao;
    // The older layouts name the place of export with these two fields, while the 4.00 content
    // above uses UFSaidaPais and xLocExporta.
    original.exporta.UFEmbarq = "SP";
    original.exporta.xLocEmbarq = "SANTOS";
    // Only the time of day counts here: 1899-12-30 is day zero of Delphi-style date values, so
    // this stands for 11:00 with no date.
    original.ide.hSaiEnt = platform::EncodeDateTime(1899, 12, 30, 11, 0, 0);
    // Two asymmetries of these layouts: the writer puts the ST-transfer of
    // situation 60 in ICMS60, where nothing tells it from a plain 60, and it
    // writes the recipient's IM, which the reader takes from 3.00 on.
    for (TDetCollectionItem& item : original.det)
      if (item.imposto.ICMS.CST == cstRep60) item.imposto.ICMS.CST = cst60;
    // 3.00 and 2.00 are exact in binary, so this comparison is reliable: of the three versions
    // only 2.00 passes it.
    if (versao < 3.0) original.dest.IM.clear();
    // Only layout 2.00 writes the service item's cSitTrib (3.00 has no field
    // that marks a service item).
    if (versao < 3.0) original.det[4].imposto.ISSQN.cSitTrib = ISSQNcSitTribNORMAL;
    fixtures::ProtocoloAutorizacao(original);
    const std::string xml = Escrever(original);
    ASSERT_NE(xml.find("<nfeProc"), std::string::npos);
    EXPECT_EQ(Diferenca(Reescrever(xml), xml), "");
  }
}

// The reader empties each list before it fills it: a note read again into
// the same document (a retried load) has no item, payment or volume twice.
TEST(TNFeRIdaVolta, ReadingTheSameNoteTwiceIntoOneDocumentDoublesNoList) {
  // The older layouts need none of the adjustments made in the test above. Here one reading is
  // compared with another, not with the original, so whatever a layout cannot carry is lost on
  // both sides alike.
  for (double versao : {4.00, 3.10, 3.00, 2.00}) {
    SCOPED_TRACE(versao);
    TNFe original;
    TodosOsGrupos(original);
    original.infNFe.versao = versao;
    fixtures::ProtocoloAutorizacao(original);
    const std::string xml = Escrever(original);
    TNFe umaVez;
    Ler(umaVez, xml);
    TNFe duasVezes;
    Ler(duasVezes, xml);
    Ler(duasVezes, xml);
    // The item count is checked on its own for a plain message; the comparison of the written
    // texts then covers the other lists, since a doubled entry would be written twice.
    EXPECT_EQ(duasVezes.det.Count(), umaVez.det.Count());
    EXPECT_EQ(Diferenca(Escrever(duasVezes), Escrever(umaVez)), "");
  }
}

TEST(TNFeRIdaVolta, TechnicalResponsibleWithCsrtHashRewritesWithoutTheToken) {
  // Issued with the token configured; read back and written where it is not.
  TNFe original;
  fixtures::NFe400GruposICMS(original);
  original.infRespTec.CNPJ = "11222333000181";
  original.infRespTec.xContato = "Suporte";
  original.infRespTec.email = "a@b.com.br";
  original.infRespTec.fone = "1133334444";
  TNFeW escritor(original);
  // The identifier and the token are given to this writer and not to the document. Escrever builds
  // a new writer without them, so the second text can hold the hash only if the reader stored it
  // in the document and the writer reuses it.
  escritor.SetIdCSRT(1);
  escritor.SetCSRT("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO");
  escritor.GerarXml();
  const std::string xml = escritor.Gerador().ArquivoFormatoXML();
  // The identifier 1 is written with two digits, as 01. The check also makes sure that there is a
  // hash to lose before the round trip is judged.
  ASSERT_NE(xml.find("<idCSRT>01</idCSRT><hashCSRT>"), std::string::npos);
  EXPECT_EQ(Diferenca(Reescrever(xml), xml), "");
}

// The writer puts the signature template in, xmlsec1 signs it, and the
// protocol wraps it: the shape of an authorised note as this system stores it.
std::string NotaAutorizada(const testes::AssinadorTeste& assinador,
                           const std::function<void(TNFe&)>& preencher) {
  TNFe nfe;
  preencher(nfe);
  // taSempre asks for the signature block although the note has no signature yet; the signer needs
  // that block in place to fill in its values.
  const std::string assinado = assinador.Assinar(Escrever(nfe, taSempre));
  TNFe lida;
  // The signed text is read back so that the document itself holds the signature; the final
  // Escrever then writes it by its default option. The protocol is added after signing and stands
  // outside infNFe, so it does not disturb what was signed.
  Ler(lida, assinado);
  fixtures::ProtocoloAutorizacao(lida);
  return Escrever(lida);
}

TEST(TNFeRIdaVolta, SignedProcessedNoteRewritesToTheSameBytesAndVerifies) {
  testes::AssinadorTeste assinador;
  // The loop below picks by position, so these indexes depend on the order in Fixtures.
  const std::vector<Fixture> todas = Fixtures();
  // The three shapes of signed content: NFC-e with the QR code in CDATA, the
  // NF-e with every ICMS group, and a 3.10 NFC-e with its older QR code.
  for (const Fixture& f : {todas[0], todas[1], todas[3]}) {
    SCOPED_TRACE(f.nome);
    const std::string proc = NotaAutorizada(assinador, f.preencher);
    ASSERT_NE(proc.find("<SignatureValue>"), std::string::npos);
    ASSERT_NE(proc.find("<protNFe"), std::string::npos);
    std::string saida;
    // Verified before and after rewriting: the first check shows that the stored note is valid to
    // begin with, so a failure of the second points at the rewriting.
    EXPECT_TRUE(assinador.Verificar(proc, saida)) << saida;
    const std::string reescrito = Reescrever(proc);
    EXPECT_EQ(Diferenca(reescrito, proc), "");
    EXPECT_TRUE(assinador.Verificar(reescrito, saida)) << saida;
  }
}

// A signature covers an element's text nodes only (the canonical form drops
// comments and writes CDATA as text), so a value is read as the text the
// signature covers: "1<!---->.0000" is 1.0000, never 0. A non-empty value
// that is not a number is refused; only an empty one reads 0.
TEST(TextoDosNosTest, ValuesReadAsTheTextNodesTheSignatureCoversAndNonNumbersAreRefused) {
  testes::AssinadorTeste assinador;
  TNFe modelo;
  fixtures::NFCe400(modelo);
  const std::string assinado = assinador.Assinar(Escrever(modelo, taSempre));
  TNFe original;
  Ler(original, assinado);
  // The expected values come from an unchanged reading of the same signed note, so each altered
  // copy is held against what the reader gives for the plain one.
  const Currency qCom = original.det[0].prod.qCom;
  const Currency vProd = original.det[0].prod.vProd;
  // A zero quantity would make the test pass even for a reader that turns the altered text into 0.
  ASSERT_NE(qCom, Currency());

  // Finds the first qCom, that of det[0]; 6 is the length of the tag, so `abre` is the first byte
  // of the value and `fecha` the byte just after it.
  const size_t abre = assinado.find("<qCom>") + 6;
  const size_t fecha = assinado.find("</qCom>", abre);
  const std::string texto = assinado.substr(abre, fecha - abre);
  // The markup goes in at the decimal point, so a reader that stops at it would see only the whole
  // part. Without a point the substr calls below would throw, hence the assertion.
  const size_t ponto = texto.find('.');
  ASSERT_NE(ponto, std::string::npos) << texto;
  // Replaces only the content of that one qCom and leaves every other byte of the signed note as
  // it was.
  auto comQCom = [&](const std::string& conteudo) {
    return assinado.substr(0, abre) + conteudo + assinado.substr(fecha);
  };
  const struct {
    const char* nome;
    std::string conteudo;
    bool assinaturaValida;  // the canonical form is unchanged
  } casos[] = {
      {"empty comment", texto.substr(0, ponto) + "<!---->" + texto.substr(ponto), true},
      {"comment holding a number", "<!-- 0 -->" + texto + "<!--9-->", true},
      {"CDATA", "<![CDATA[" + texto + "]]>", true},
      {"processing instruction", texto.substr(0, ponto) + "<?x 0?>" + texto.substr(ponto), false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    const std::string xml = comQCom(c.conteudo);
    std::string saida;
    // An instruction is kept by the canonical form, so in that case the signature is not checked
    // and only the value read counts.
    if (c.assinaturaValida) {
      EXPECT_TRUE(assinador.Verificar(xml, saida)) << saida;
    }
    TNFe lida;
    Ler(lida, xml);
    EXPECT_EQ(lida.det[0].prod.qCom, qCom);
    EXPECT_EQ(lida.det[0].prod.vProd, vProd);
  }

  // Each text is non-empty and is no number as a whole, though two of them begin like one. Only
  // LerXml stands inside EXPECT_THROW, so an exception raised earlier would not pass for the
  // refusal.
  for (const char* lixo : {"1,0x", "abc", "1.0.0.x"}) {
    SCOPED_TRACE(lixo);
    TNFe lida;
    TNFeR leitor(lida);
    leitor.Leitor().SetArquivo(comQCom(lixo));
    EXPECT_THROW(leitor.LerXml(), EConvertError);
  }
  TNFe vazia;
  Ler(vazia, comQCom(""));
  EXPECT_EQ(vazia.det[0].prod.qCom, Currency());
}

// `xml` re-indented by xmllint, the way viewers and other issuers' programs
// store notes after signing; line breaks become CR LF.
std::string Indentado(const std::string& xml) {
  testes::PastaTemporaria pasta;
  const std::string arquivo = pasta.Gravar("nota.xml", xml);
  std::string saida;
  // The --format option puts line breaks and spaces between elements. They become text nodes
  // inside infNFe, so the digest of the stored text no longer matches.
  if (testes::Executar("xmllint --format '" + arquivo + "' 2>/dev/null", saida) != 0)
    throw std::runtime_error("xmllint --format: " + saida);
  std::string crlf;
  // A carriage return goes before each line feed. XML parsers turn the pair back into one line
  // feed, so this tests a reader that works on the raw bytes.
  for (char c : saida) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  return crlf;
}

// The protNFe of an authorisation reply: its own namespace declaration and
// an infProt with Id, as the tax authority sends it.
std::string ComProtocoloDaResposta(std::string proc) {
  // Works on its own copy of the note, which must already hold a protNFe: substr throws when the
  // opening tag is not found. The 10 and the 7 used here are the lengths of "</protNFe>" and
  // "<chNFe>".
  const size_t inicio = proc.find("<protNFe");
  const size_t fim = proc.find("</protNFe>") + 10;
  std::string prot = proc.substr(inicio, fim - inicio);
  const size_t chave = prot.find("<chNFe>") + 7;
  // The 44-digit access key is carried over, so the new protocol still belongs to this note;
  // everything else in it is fixed text.
  const std::string chNFe = prot.substr(chave, 44);
  prot =
      "<protNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
      "<infProt Id=\"ID135180000000001\"><tpAmb>1</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic>"
      "<chNFe>" + chNFe + "</chNFe><dhRecbto>2018-12-01T10:20:30-02:00</dhRecbto>"
      "<nProt>135180000000001</nProt><digVal>Qm9ndXNEaWdlc3RWYWx1ZTEyMzQ1Njc=</digVal>"
      "<cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>";
  return proc.replace(inicio, fim - inicio, prot);
}

TEST(TNFeRIdaVolta, PrettyPrintedAuthorisedNoteRewritesToWhatItsSignatureCovers) {
  testes::AssinadorTeste assinador;
  const std::vector<Fixture> todas = Fixtures();
  for (const Fixture& f : {todas[0], todas[4]}) {
    SCOPED_TRACE(f.nome);
    const std::string proc = NotaAutorizada(assinador, f.preencher);
    const std::string real = Indentado(ComProtocoloDaResposta(proc));
    // xmllint indents by two spaces a level, so infNFe, two levels below nfeProc, starts after
    // four. This shows that the note really was re-indented and has CR LF line ends.
    ASSERT_NE(real.find("\r\n    <infNFe"), std::string::npos) << real.substr(0, 400);
    std::string saida;
    // The stored text must fail to verify; otherwise the later success would say nothing about the
    // rewriting having removed the indentation.
    ASSERT_FALSE(assinador.Verificar(real, saida))
        << "the indentation inside infNFe breaks the stored signature";

    TNFe nfe;
    Ler(nfe, real);
    EXPECT_EQ(nfe.protNFe.nProt, "135180000000001");
    EXPECT_EQ(nfe.protNFe.cStat, 100);
    if (std::string(f.nome).starts_with("NFCe")) {
      EXPECT_FALSE(nfe.infNFeSupl.qrCode.empty());
    }
    const std::string reescrito = Escrever(nfe);
    EXPECT_TRUE(assinador.Verificar(reescrito, saida)) << saida;
    // Only the signed element is compared, because the protocol was replaced on purpose and the
    // whole texts differ.
    EXPECT_EQ(Diferenca(InfNFe(reescrito), InfNFe(proc)), "");
  }
}


// Markup that is no element (a comment, an instruction, CDATA, a DTD) can be
// put into a signed note without touching what the signature covers, or
// changing it only by an instruction; whatever it holds that reads like an
// element is never read as one, and CDATA is its text. So what the note's
// reader gives is always what was signed.
TEST(TNFeRMarcacaoSemElementoTest, SignedNFCeReadsTheValuesItsSignatureCovers) {
  testes::AssinadorTeste assinador;
  TNFe modelo;
  fixtures::NFCe400(modelo);
  // Both texts hold escaped markup that looks like a field. They test that escaped text is not
  // taken for an element, and give the CDATA cases something to write in another form with the
  // same meaning.
  modelo.ide.natOp = "VENDA <nNF>999</nNF>";
  modelo.det[0].prod.xProd = "PRODUTO & <xProd>FALSO</xProd>";
  const std::string assinado = assinador.Assinar(Escrever(modelo, taSempre));
  std::string saida;
  ASSERT_TRUE(assinador.Verificar(assinado, saida)) << saida;
  TNFe original;
  Ler(original, assinado);
  // These fixed values differ from the false 9999.99 and 999 planted below, so a reader that picks
  // up a planted one cannot pass.
  ASSERT_EQ(original.total.ICMSTot.vNF, Currency::ParseOrZero("40.25"));
  ASSERT_EQ(original.ide.nNF, 1001);

  // Inserts text right after the first occurrence of the mark, so "</det>" means after the first
  // item. A mark that is not found gives empty text, which the loop reports as a failed case.
  auto depoisDe = [&](const std::string& marca, const std::string& inserido) {
    const size_t p = assinado.find(marca);
    return p == std::string::npos ? std::string() : assinado.substr(0, p + marca.size()) + inserido +
                                                        assinado.substr(p + marca.size());
  };
  auto trocado = [&](const std::string& de, const std::string& para) {
    const size_t p = assinado.find(de);
    return p == std::string::npos ? std::string() : assinado.substr(0, p) + para + assinado.substr(p + de.size());
  };
  const std::string cdataNatOp = "<![CDATA[VENDA <nNF>999</nNF>]]>";
  const struct {
    const char* caso;
    std::string xml;
    bool assinaturaValida;  // an instruction is part of the canonical form, so it breaks the signature
  } casos[] = {
      {"comentário com vNF antes de vBC", depoisDe("<ICMSTot>", "<!--<vNF>9999.99</vNF>-->"), true},
      {"comentário com xProd antes do produto", depoisDe("<prod>", "<!--<xProd>FALSO</xProd>-->"), true},
      {"comentário com um total inteiro antes dos itens",
       trocado("<det nItem=\"1\">", "<!--<total><ICMSTot><vNF>9999.99</vNF></ICMSTot></total>--><det nItem=\"1\">"),
       true},
      {"comentário com um item a mais", trocado("<det nItem=\"1\">", "<!--<det nItem=\"9\"><prod><xProd>FALSO</xProd>"
                                                                     "</prod></det>--><det nItem=\"1\">"),
       true},
      {"comentário com outro infAdic antes do total",
       depoisDe("</det>", "<!--<infAdic><infCpl>FALSO</infCpl></infAdic>-->"), true},
      {"instrução com vNF", depoisDe("<ICMSTot>", "<?x <vNF>9999.99</vNF>?>"), false},
      {"CDATA com nNF na natureza da operação", trocado("VENDA &lt;nNF&gt;999&lt;/nNF&gt;", cdataNatOp), true},
      {"CDATA com xProd no produto",
       trocado("PRODUTO &amp; &lt;xProd&gt;FALSO&lt;/xProd&gt;", "<![CDATA[PRODUTO & <xProd>FALSO</xProd>]]>"),
       true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    EXPECT_FALSE(c.xml.empty()) << "the mark to change is missing from the signed note";
    if (c.xml.empty()) continue;
    // Unlike the qCom test, this one also requires the instruction case to fail verification, so
    // the table's claim is checked both ways.
    EXPECT_EQ(assinador.Verificar(c.xml, saida), c.assinaturaValida) << saida;
    TNFe lida;
    Ler(lida, c.xml);
    EXPECT_EQ(lida.total.ICMSTot.vNF, original.total.ICMSTot.vNF);
    EXPECT_EQ(lida.ide.nNF, 1001);
    EXPECT_EQ(lida.ide.natOp, "VENDA <nNF>999</nNF>");
    // The commented-out item would make this 4 if it were read, and would put nItem 9 first in the
    // list.
    EXPECT_EQ(lida.det.Count(), 3);
    // Keeps the lines below from reaching det[1] in a list that is too short, while the remaining
    // cases still run.
    if (lida.det.Count() < 2) continue;
    EXPECT_EQ(lida.det[0].prod.nItem, 1);
    EXPECT_EQ(lida.det[0].prod.xProd, "PRODUTO & <xProd>FALSO</xProd>");
    EXPECT_EQ(lida.det[1].prod.xProd, "PRODUTO P002");
    EXPECT_EQ(lida.infAdic.infCpl, "Obrigado pela preferencia");
    EXPECT_EQ(lida.infNFeSupl.qrCode, original.infNFeSupl.qrCode);
    if (c.assinaturaValida) {
      // Written back, it is the note that was signed.
      EXPECT_EQ(Diferenca(InfNFe(Escrever(lida)), InfNFe(assinado)), "");
    }
  }
}

// The layout's widest whole numbers (qVol up to 15 digits, qSelo up to 12)
// read and write back whole; digits beyond 64 bits are refused, never read
// as another number.
TEST(TNFeRInteiroLargoTest, WidestWholeNumberFieldsReadAndWriteBackWhole) {
  // The values sit past 32-bit limits: 2147483648 is one more than the largest signed 32-bit
  // number, and 4294967296 is 2 to the 32nd, which cut to 32 bits would become 0.
  const struct {
    const char* campo;
    int64_t valor;
  } casos[] = {
      {"qVol", 99999999999},  {"qVol", 999999999999999}, {"qVol", 2147483648},
      {"qSelo", 999999999999}, {"qSelo", 4294967296},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.campo) + " " + std::to_string(c.valor));
    TNFe nfe;
    fixtures::NFe400ComItens(nfe, 2);
    TVolCollectionItem& vol = nfe.transp.vol.Add();
    // Only the field under test gets the wide value; the other gets a small one (3 or 5), so both
    // elements are present in every case.
    vol.qVol = std::string(c.campo) == "qVol" ? c.valor : 3;
    vol.esp = "CAIXA";
    nfe.det[1].imposto.IPI.cSelo = "SELO";
    nfe.det[1].imposto.IPI.qSelo = std::string(c.campo) == "qSelo" ? c.valor : 5;
    const std::string xml = Escrever(nfe);
    const std::string escrito = "<" + std::string(c.campo) + ">" + std::to_string(c.valor) + "</" + c.campo + ">";
    // Must hold before going on: the replacement further down searches for this same text and
    // would throw if it were absent.
    ASSERT_NE(xml.find(escrito), std::string::npos);

    TNFe lida;
    Ler(lida, xml);
    ASSERT_EQ(lida.transp.vol.Count(), 1);
    EXPECT_EQ(lida.transp.vol[0].qVol, vol.qVol);
    EXPECT_EQ(lida.det[1].imposto.IPI.qSelo, nfe.det[1].imposto.IPI.qSelo);
    EXPECT_EQ(Diferenca(Escrever(lida), xml), "");

    // Twenty nines are about 10 to the 20th, beyond both the signed (about 9.2 x 10^18) and the
    // unsigned (about 1.8 x 10^19) 64-bit range. The rest of the note stays as it was read above,
    // so the refusal comes from this field.
    std::string largo = xml;
    largo.replace(largo.find(escrito), escrito.size(),
                  "<" + std::string(c.campo) + ">99999999999999999999</" + c.campo + ">");
    TNFe recusada;
    TNFeR leitor(recusada);
    leitor.Leitor().SetArquivo(largo);
    EXPECT_THROW(leitor.LerXml(), EConvertError);
  }
}

}  // namespace
}  // namespace nfe
