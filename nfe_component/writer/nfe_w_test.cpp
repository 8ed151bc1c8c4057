// Frame and header of the NF-e writer: envelope, key, QR code, signature,
// offsets of date-times, identification and parties.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "nfe_component/testing/notas_exemplo.h"
#include "nfe_component/util/chave_acesso.h"
#include "nfe_component/writer/nfe_w.h"
#include "nfe_component/writer/nfe_w_test_util.h"

namespace nfe {
namespace {

using testes::Contem;
using testes::DocumentoMinimo;
using testes::Trecho;

// Writes the note and returns a copy of the text, so it outlives the local writer. A writer passed
// in must have been built over the same note, because nfe itself is used only for the local one.
// The note is not const: writing fills in its key and other fields.
std::string Escrever(TNFe& nfe, TNFeW* writer = nullptr) {
  TNFeW local(nfe);
  TNFeW& w = writer ? *writer : local;
  w.GerarXml();
  return w.Gerador().ArquivoFormatoXML();
}

// Uses a fresh writer each time, so the result holds only the alerts of this one run.
std::string TodosAlertas(TNFe& nfe) {
  TNFeW w(nfe);
  w.GerarXml();
  return testes::Alertas(w);
}

// Writes one note three times: without a protocol, with one, and with one in an older layout. The
// expected texts use infNFe.Id after the first write, since that is when the key is in place.
TEST(TNFeWFrameTest, RootIsNFeWithoutProtocolAndNfeProcWithIt) {
  TNFe nfe;
  fixtures::NFCe400(nfe);
  const std::string semProtocolo = Escrever(nfe);
  EXPECT_EQ(semProtocolo.rfind("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe "
                               "versao=\"4.00\" Id=\"" + nfe.infNFe.Id + "\"><ide>", 0),
            0u);
  fixtures::ProtocoloAutorizacao(nfe);
  const std::string comProtocolo = Escrever(nfe);
  EXPECT_EQ(comProtocolo.rfind("<nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
                               "<NFe xmlns=",
                               0),
            0u);
  // substr(3) drops the NFe prefix of the Id, leaving the 44 digits that chNFe carries.
  EXPECT_TRUE(Contem(comProtocolo,
                     "</NFe><protNFe versao=\"4.00\"><infProt><tpAmb>1</tpAmb><verAplic>"
                     "SP_NFE_PL009_V4</verAplic><chNFe>" + nfe.infNFe.Id.substr(3) +
                         "</chNFe><dhRecbto>2018-12-01T10:20:30-02:00</dhRecbto><nProt>"
                         "135180000000001</nProt><digVal>Qm9ndXNEaWdlc3RWYWx1ZTEyMzQ1Njc=</digVal>"
                         "<cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt>"
                         "</protNFe></nfeProc>"));

  // Before 3.10 the receipt time has no offset; a message goes after the reason.
  // Values read back from a reply stay text.
  nfe.infNFe.versao = 3.00;
  // cMsg is left at zero and is still expected in the output: the presence of xMsg brings both
  // elements.
  nfe.protNFe.xMsg = "Aviso";
  nfe.protNFe.verAplic = "SP<NFE>&V4";
  nfe.protNFe.digVal = "a&b";
  const std::string antigo = Escrever(nfe);
  EXPECT_EQ(antigo.rfind("<nfeProc versao=\"3.00\" xmlns=", 0), 0u);
  EXPECT_TRUE(Contem(antigo, "<protNFe versao=\"3.00\"><infProt>"));
  EXPECT_TRUE(Contem(antigo, "<verAplic>SP&lt;NFE&gt;&amp;V4</verAplic>"));
  EXPECT_TRUE(Contem(antigo, "<dhRecbto>2018-12-01T10:20:30</dhRecbto>"));
  EXPECT_TRUE(Contem(antigo, "<digVal>a&amp;b</digVal>"));
  EXPECT_TRUE(Contem(antigo, "<xMotivo>Autorizado o uso da NF-e</xMotivo><cMsg>0</cMsg>"
                             "<xMsg>Aviso</xMsg></infProt></protNFe></nfeProc>"));
}

// An empty natOp provokes one alert in a note that has a protocol. GerarXml then returns false,
// yet the document is there and can be read.
TEST(TNFeWFrameTest, AlertPathLeavesOutTheEnvelopeAndLineBreaksBecomeBars) {
  TNFe nfe;
  DocumentoMinimo(nfe, 4.00);
  nfe.ide.natOp = "";
  // Covers both kinds of line break. The pair of carriage return and line feed gives one bar, not
  // two, and the accent of the last line is expected to be gone.
  nfe.infAdic.infCpl = "Obrigado\r\nVolte sempre\nAté logo";
  fixtures::ProtocoloAutorizacao(nfe);
  TNFeW w(nfe);
  EXPECT_FALSE(w.GerarXml());
  EXPECT_EQ(testes::Alertas(w),
            "TAG:<nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><ide> "
            "ID:B04/natOp(Descrição da Natureza da Operação) - Nenhum valor informado.\n");
  EXPECT_TRUE(Contem(w.Gerador().ArquivoFormatoXML(),
                     "<infCpl>Obrigado|Volte sempre|Ate logo</infCpl>"));
}

// The fixture's code has the parameter form and is expected bare. A plain run of 120 letters does
// not have it and must come out inside CDATA. Layout 3.10 then shows the same wrapping without
// urlChave.
TEST(TNFeWFrameTest, QrCodeIsWrappedInCDataUnlessItCarriesTheParameterForm) {
  TNFe nfe;
  fixtures::NFCe400(nfe);
  const std::string comP = nfe.infNFeSupl.qrCode;
  EXPECT_TRUE(Contem(Escrever(nfe), "<infNFeSupl><qrCode>" + comP + "</qrCode><urlChave>"
                                    "https://www.nfce.fazenda.sp.gov.br/consulta</urlChave>"
                                    "</infNFeSupl>"));
  const std::string semP(120, 'x');
  nfe.infNFeSupl.qrCode = semP;
  EXPECT_TRUE(Contem(Escrever(nfe), "<qrCode><![CDATA[" + semP + "]]></qrCode>"));
  nfe.infNFe.versao = 3.10;
  const std::string v310 = Escrever(nfe);
  EXPECT_TRUE(Contem(v310, "<infNFeSupl><qrCode><![CDATA["));
  EXPECT_FALSE(Contem(v310, "<urlChave>"));
}

// Zero and a negative number both mean that the code is still to be drawn. The drawn value has to
// agree in three places: the key, the note's own fields and the XML.
TEST(TNFeWFrameTest, ZeroNumericCodeIsDrawnAndWrittenBackWithTheCheckDigit) {
  for (const int cNF : {0, -1}) {
    SCOPED_TRACE(cNF);
    TNFe nfe;
    DocumentoMinimo(nfe, 4.00);
    nfe.ide.cNF = cNF;
    const std::string xml = Escrever(nfe);
    const std::string chave = nfe.infNFe.Id.substr(3);
    EXPECT_TRUE(ValidarChaveAcesso(chave));
    EXPECT_GT(nfe.ide.cNF, 0);
    EXPECT_EQ(nfe.ide.cNF, ExtrairCodigoNumericoChave(chave));
    EXPECT_EQ(nfe.ide.cDV, chave.back() - '0');
    // In the 44-digit key the numeric code takes the 8 digits from position 35, and the check
    // digit is the last one, at position 43.
    EXPECT_TRUE(Contem(xml, "<cNF>" + chave.substr(35, 8) + "</cNF>"));
    EXPECT_TRUE(Contem(xml, "<cDV>" + chave.substr(43, 1) + "</cDV>"));
  }
}

// Writes the same note twice. The second time a standalone issuer is present, and its CNPJ takes
// the place of the issuer's in the key, which is computed anew at each write.
TEST(TNFeWFrameTest, KeyCarriesTheStandaloneIssuerAndTheEmissionTypesCode) {
  TNFe nfe;
  DocumentoMinimo(nfe, 4.00);
  nfe.ide.tpEmis = teOffLine;
  Escrever(nfe);
  // The 3 skips the NFe prefix. State and year-month take 6 digits, so the 14 digits of the CNPJ
  // start at position 6 of the key; the emission type is the single digit at position 34.
  EXPECT_EQ(nfe.infNFe.Id.substr(3 + 6, 14), "11222333000181");
  EXPECT_EQ(nfe.infNFe.Id[3 + 34], '9');
  nfe.avulsa.CNPJ = "11444777000161";
  Escrever(nfe);
  EXPECT_EQ(nfe.infNFe.Id.substr(3 + 6, 14), "11444777000161");
  EXPECT_TRUE(ValidarChaveAcesso(nfe.infNFe.Id.substr(3)));
}

// The table gives, for each option, whether the element is expected in the three states. The
// second part checks the writer without any option set, the reference to the key, and the
// indentation.
TEST(TNFeWFrameTest, SignatureByOptionAndSignedState) {
  // Written or not for an unsigned, a partly signed and a signed document.
  struct Caso {
    TpcnTagAssinatura opcao;
    bool semAssinatura, parcial, assinada;
  };
  // A partly signed note, with a digest but no value or certificate, counts neither as signed nor
  // as unsigned: both of the conditional options leave the element out.
  for (const Caso& c : {Caso{taNunca, false, false, false}, Caso{taSempre, true, true, true},
                        Caso{taSomenteSeAssinada, false, false, true},
                        Caso{taSomenteParaNaoAssinada, true, false, false}}) {
    SCOPED_TRACE(static_cast<int>(c.opcao));
    TNFe nfe;
    DocumentoMinimo(nfe, 4.00);
    TNFeW w(nfe);
    w.Opcoes().SetGerarTagAssinatura(c.opcao);
    EXPECT_EQ(Contem(Escrever(nfe, &w), "</infNFe><Signature"), c.semAssinatura);
    // The signature is changed after the writer was built, and the next write sees it. The writer
    // works on the note itself, not on a copy.
    nfe.Signature.SetDigestValue("ZGln");
    EXPECT_EQ(Contem(Escrever(nfe, &w), "</infNFe><Signature"), c.parcial);
    nfe.Signature.SetSignatureValue("c2ln");
    nfe.Signature.SetX509Certificate("Y2VydA==");
    EXPECT_EQ(Contem(Escrever(nfe, &w), "</infNFe><Signature"), c.assinada);
  }

  TNFe nfe;
  DocumentoMinimo(nfe, 4.00);
  // Without an option set, an unsigned note gets no Signature element and a signed one does.
  EXPECT_FALSE(Contem(Escrever(nfe), "<Signature"));
  nfe.Signature.SetDigestValue("ZGln");
  nfe.Signature.SetSignatureValue("c2ln");
  nfe.Signature.SetX509Certificate("Y2VydA==");
  const std::string assinado = Escrever(nfe);
  EXPECT_TRUE(Contem(assinado, "<Reference URI=\"#NFe" + nfe.infNFe.Id.substr(3) + "\">"));
  EXPECT_TRUE(Contem(assinado, "<DigestValue>ZGln</DigestValue>"));
  EXPECT_EQ(nfe.Signature.URI(), "#NFe" + nfe.infNFe.Id.substr(3));
  TNFeW w(nfe);
  w.Opcoes().SetGerarTagAssinatura(taNunca);
  EXPECT_FALSE(Contem(Escrever(nfe, &w), "<Signature"));

  // The signature follows the writer's indentation at every write.
  TNFeW indentado(nfe);
  // The option is switched on and off on one writer, so a setting remembered from the first write
  // would show up in the second.
  indentado.Gerador().Opcoes().SetIdentarXML(true);
  EXPECT_TRUE(Contem(Escrever(nfe, &indentado), "<SignedInfo>\r\n"));
  indentado.Gerador().Opcoes().SetIdentarXML(false);
  EXPECT_FALSE(Contem(Escrever(nfe, &indentado), "\r\n"));
}

// The offset has to come from the state and from the date in the note, not from the machine or the
// day of the run.
TEST(TNFeWFrameTest, DateTimesCarryTheIssuingStatesOffsetAtThatDate) {
  struct Caso {
    int cUF;
    int mes;
    const char* zona;
    const char* esperado;
  };
  // In December 2018 daylight saving time was in force in São Paulo (35) and Mato Grosso (51) but
  // not in Amazonas (13). São Paulo is thus -02:00 in December and -03:00 in July. The last row
  // shows a named zone winning over the state.
  const Caso casos[] = {
      {35, 12, "", "2018-12-01T10:15:00-02:00"},  {35, 7, "", "2018-07-01T10:15:00-03:00"},
      {13, 12, "", "2018-12-01T10:15:00-04:00"},  {51, 12, "", "2018-12-01T10:15:00-03:00"},
      {35, 12, "America/Manaus", "2018-12-01T10:15:00-04:00"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.cUF) + " " + c.zona);
    TNFe nfe;
    DocumentoMinimo(nfe, 4.00);
    nfe.ide.cUF = c.cUF;
    nfe.ide.dhEmi = platform::EncodeDateTime(2018, c.mes, 1, 10, 15, 0);
    nfe.ide.dhSaiEnt = nfe.ide.dhEmi;
    TNFeW w(nfe);
    // The rows with an empty zone leave the choice to the issuing state.
    w.FusosHorarios().SetOverride(c.zona);
    const std::string xml = Escrever(nfe, &w);
    EXPECT_TRUE(Contem(xml, std::string("<dhEmi>") + c.esperado + "</dhEmi>"));
    EXPECT_TRUE(Contem(xml, std::string("<dhSaiEnt>") + c.esperado + "</dhSaiEnt>"));
  }
}

// Four threads write at the same time, alternating between two states with different offsets. Time
// zone data shared between writers would let one state's offset appear in the other's note.
TEST(TNFeWFrameTest, WritersOnSeveralThreadsKeepTheirOwnStatesOffset) {
  std::string resultados[4];
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // The index is captured by value because the loop goes on changing it. The array is captured
    // by reference, and each thread touches only its own element, so no lock is needed.
    threads.emplace_back([t, &resultados] {
      for (int i = 0; i < 20; ++i) {
        TNFe nfe;
        DocumentoMinimo(nfe, 4.00);
        nfe.ide.cUF = t % 2 == 0 ? 35 : 13;
        TNFeW w(nfe);
        w.GerarXml();
        resultados[t] = Trecho(w.Gerador().ArquivoFormatoXML(), "<dhEmi>", "</dhEmi>");
        // A wrong offset ends the thread at once and leaves the bad value in place. Otherwise a
        // later, correct round would overwrite it and the failure would be lost.
        if (resultados[t] != (t % 2 == 0 ? "<dhEmi>2018-12-01T10:15:00-02:00</dhEmi>"
                                         : "<dhEmi>2018-12-01T10:15:00-04:00</dhEmi>")) {
          return;
        }
      }
    });
  }
  // All threads must have finished before their results are read.
  for (auto& th : threads) th.join();
  EXPECT_EQ(resultados[0], "<dhEmi>2018-12-01T10:15:00-02:00</dhEmi>");
  EXPECT_EQ(resultados[1], "<dhEmi>2018-12-01T10:15:00-04:00</dhEmi>");
  EXPECT_EQ(resultados[2], "<dhEmi>2018-12-01T10:15:00-02:00</dhEmi>");
  EXPECT_EQ(resultados[3], "<dhEmi>2018-12-01T10:15:00-04:00</dhEmi>");
}

// Three layouts are compared: 3.00 with date, time and offset, 2.00 with a date and a separate
// exit time, and 3.10 with the recipient's indicator.
TEST(TNFeWFrameTest, LayoutVersionDecidesDateFormsAndRecipientIndicator) {
  TNFe nfe;
  DocumentoMinimo(nfe, 3.00);
  nfe.dest.indIEDest = inNaoContribuinte;
  std::string xml = Escrever(nfe);
  EXPECT_TRUE(Contem(xml, "<dhEmi>2018-12-01T10:15:00-02:00</dhEmi>"));
  EXPECT_FALSE(Contem(xml, "<indIEDest>"));
  // Writing in 3.00 not only leaves the indicator out but also resets it in the note. That is why
  // the same note, written in 3.10 further down, gives 1 and not the value set at the start.
  EXPECT_EQ(nfe.dest.indIEDest, inContribuinte);
  TNFe antigo;
  DocumentoMinimo(antigo, 2.00);
  antigo.ide.dhSaiEnt = platform::EncodeDateTime(2018, 12, 2);
  // Only the time of day of this value reaches the output; its date does not appear.
  antigo.ide.hSaiEnt = platform::EncodeDateTime(1899, 12, 30, 8, 30, 0);
  xml = Escrever(antigo);
  EXPECT_TRUE(Contem(xml, "<dEmi>2018-12-01</dEmi><dSaiEnt>2018-12-02</dSaiEnt>"
                          "<hSaiEnt>08:30:00</hSaiEnt><tpNF>1</tpNF><cMunFG>3550308</cMunFG>"
                          "<tpImp>1</tpImp>"));
  EXPECT_TRUE(Contem(xml, "<indPag>0</indPag>"));
  // The number 3.1 must be printed with two decimals, since the version attribute reads 3.10.
  nfe.infNFe.versao = 3.1;
  xml = Escrever(nfe);
  EXPECT_TRUE(Contem(xml, "<indIEDest>1</indIEDest>"));
  EXPECT_TRUE(Contem(xml, "versao=\"3.10\""));
}

// The two models differ in what is replaced. The NFC-e gets the fixed text in the first item's
// description and keeps the second; the NF-e gets it in the recipient's name and keeps its
// product.
TEST(TNFeWFrameTest, HomologationReplacesRecipientNameAndFirstNFCeDescription) {
  TNFe nfce;
  fixtures::NFCe400(nfce);
  nfce.ide.tpAmb = taHomologacao;
  std::string xml = Escrever(nfce);
  EXPECT_TRUE(Contem(xml, "<det nItem=\"1\"><prod><cProd>P001</cProd><cEAN>SEM GTIN</cEAN>"
                          "<xProd>NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR "
                          "FISCAL</xProd>"));
  EXPECT_TRUE(Contem(xml, "<xProd>PRODUTO P002</xProd>"));
  TNFe nfe;
  DocumentoMinimo(nfe, 4.00);
  nfe.ide.tpAmb = taHomologacao;
  xml = Escrever(nfe);
  EXPECT_TRUE(Contem(xml, "<xNome>NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"
                          "</xNome>"));
  EXPECT_TRUE(Contem(xml, "<xProd>PRODUTO</xProd>"));
}

// Follows the recipient through a series of states: absent, document only, blank street, no
// document, foreign country, unknown country, country zero, and a blank foreign identification.
// The notes are changed step by step, so each check builds on the settings before it.
TEST(TNFeWFrameTest, RecipientPresenceAndForeignAddress) {
  TNFe nfce;
  fixtures::NFCe400(nfce);
  EXPECT_FALSE(Contem(Escrever(nfce), "<dest>"));
  nfce.dest.CNPJCPF = "52998224725";
  EXPECT_TRUE(Contem(Escrever(nfce), "<dest><CPF>52998224725</CPF><indIEDest>1</indIEDest>"));
  nfce.dest.enderDest.xLgr = "   ";  // a street of only blanks is no address
  EXPECT_TRUE(Contem(Escrever(nfce), "<dest><CPF>52998224725</CPF><indIEDest>1</indIEDest>"))
      << Trecho(Escrever(nfce), "<dest>", "</dest>");
  nfce.dest.enderDest.xLgr.clear();
  // An NF-e always names its recipient: without a document the alert says so.
  TNFe semDocumento;
  DocumentoMinimo(semDocumento, 4.00);
  semDocumento.dest.CNPJCPF = "";
  semDocumento.dest.xNome = "";
  // With neither document nor name, the NF-e still writes the element, with a CNPJ of zeros and an
  // empty name, and raises one alert for each of the two.
  EXPECT_TRUE(Contem(Escrever(semDocumento), "<dest><CNPJ>00000000000000</CNPJ><xNome/><enderDest>"))
      << Trecho(Escrever(semDocumento), "<dest>", "</dest>");
  const std::string avisosDest = TodosAlertas(semDocumento);
  EXPECT_TRUE(Contem(avisosDest, "ID:E02/CNPJ(") && Contem(avisosDest, "ID:E04/xNome("))
      << avisosDest;

  TNFe nfe;
  DocumentoMinimo(nfe, 4.00);
  // A foreign country overrides what the note says: the recipient is identified by idEstrangeiro,
  // although a CNPJ is filled, and the municipality becomes 9999999, EXTERIOR, EX.
  nfe.dest.enderDest.cPais = 1600;
  nfe.dest.enderDest.xPais = "CHINA";
  std::string xml = Escrever(nfe);
  EXPECT_TRUE(Contem(xml, "<dest><idEstrangeiro/><xNome>CLIENTE</xNome>"));
  EXPECT_TRUE(Contem(xml, "<cMun>9999999</cMun><xMun>EXTERIOR</xMun><UF>EX</UF>"));
  EXPECT_TRUE(Contem(xml, "<cPais>1600</cPais><xPais>CHINA</xPais>"));
  nfe.dest.enderDest.cPais = 9998;  // not a country of the list
  EXPECT_TRUE(Contem(TodosAlertas(nfe), "ID:E14/cPais(Código do País) - Conteúdo inválido."));
  // With country zero the CNPJ identifies the recipient again, while the municipality still reads
  // EXTERIOR.
  nfe.dest.enderDest.cPais = 0;
  xml = Escrever(nfe);
  EXPECT_TRUE(Contem(xml, "<dest><CNPJ>11444777000161</CNPJ>"));
  EXPECT_TRUE(Contem(xml, "<xMun>EXTERIOR</xMun>"));
  // A foreign identification of only blanks does not push the CNPJ out.
  nfe.dest.enderDest.cPais = 1058;
  nfe.dest.idEstrangeiro = "  \r\n";
  EXPECT_TRUE(Contem(Escrever(nfe), "<dest><CNPJ>11444777000161</CNPJ><xNome>"))
      << Trecho(Escrever(nfe), "<dest>", "</xNome>");
}

// The pick-up place has the foreign country 1600, yet its municipality must stay 3550308 and not
// turn into EXTERIOR, because the adjustment goes by the issuer's country.
TEST(TNFeWFrameTest, PickUpIsAdjustedWithTheIssuersCountryDeliveryIsNot) {
  TNFe nfe;
  DocumentoMinimo(nfe, 4.00);
  for (TRetirada* r : {&nfe.retirada}) {
    r->CNPJCPF = "11444777000161";
    r->xLgr = "RUA A";
    r->nro = "1";
    r->xBairro = "B";
    r->cMun = 3550308;
    r->xMun = "SAO PAULO";
    r->UF = "SP";
    r->cPais = 1600;
  }
  nfe.entrega.CNPJCPF = "11444777000161";
  nfe.entrega.xLgr = "RUA B";
  nfe.entrega.nro = "2";
  nfe.entrega.xBairro = "C";
  nfe.entrega.cMun = 3550308;
  nfe.entrega.xMun = "SAO PAULO";
  nfe.entrega.UF = "SP";
  nfe.entrega.IE = "ISENTO";
  const std::string xml = Escrever(nfe);
  EXPECT_TRUE(Contem(xml, "<retirada><CNPJ>11444777000161</CNPJ><xLgr>RUA A</xLgr><nro>1</nro>"
                          "<xBairro>B</xBairro><cMun>3550308</cMun><xMun>SAO PAULO</xMun>"
                          "<UF>SP</UF><cPais>1600</cPais></retirada>"));
  EXPECT_TRUE(Contem(xml, "<entrega><CNPJ>11444777000161</CNPJ><xLgr>RUA B</xLgr><nro>2</nro>"
                          "<xBairro>C</xBairro><cMun>3550308</cMun><xMun>SAO PAULO</xMun>"
                          "<UF>SP</UF><IE>ISENTO</IE></entrega>"));
}

// Takes the kinds of referenced document in turn, on one note whose list is cleared between the
// parts. The version is also switched, since some checks and date forms depend on it.
TEST(TNFeWFrameTest, ReferencedDocumentsAndTheirChecks) {
  TNFe nfe;
  DocumentoMinimo(nfe, 4.00);
  TNFrefCollectionItem& r1 = nfe.ide.NFref.Add();
  r1.refNFe = "35181211222333000181550010000000101123456706";
  TNFrefCollectionItem& r2 = nfe.ide.NFref.Add();
  r2.refNF.cUF = 35;
  // Month 13 is chosen to trigger the period alert. The value is written all the same.
  r2.refNF.AAMM = "1813";
  r2.refNF.CNPJ = "11222333000181";
  // Model 2 is written as 02. It is accepted in layout 4.00 and reported in 3.10, which the two
  // alert checks below confirm.
  r2.refNF.mod = 2;
  r2.refNF.serie = 1;
  r2.refNF.nNF = 5;
  const std::string xml = Escrever(nfe);
  EXPECT_TRUE(Contem(xml, "<procEmi>0</procEmi><verProc>teste</verProc><NFref><refNFe>"
                          "35181211222333000181550010000000101123456706</refNFe></NFref><NFref>"
                          "<refNF><cUF>35</cUF><AAMM>1813</AAMM><CNPJ>11222333000181</CNPJ>"
                          "<mod>02</mod><serie>1</serie><nNF>5</nNF></refNF></NFref></ide>"));
  const std::string alertas = TodosAlertas(nfe);
  EXPECT_TRUE(Contem(alertas, "ID:B16/AAMM(Ano e Mês) - Periodo inválido.")) << alertas;
  EXPECT_FALSE(Contem(alertas, "Modelo de documento inválido")) << alertas;
  nfe.infNFe.versao = 3.10;
  EXPECT_TRUE(Contem(TodosAlertas(nfe), "Modelo de documento inválido"));

  // A producer's note and a fiscal coupon, whose model, counters and ECF
  // number are texts written as integers; contingency data comes before them.
  nfe.infNFe.versao = 4.00;
  nfe.ide.NFref.Clear();
  TNFrefCollectionItem& produtor = nfe.ide.NFref.Add();
  produtor.refNFP.cUF = 35;
  produtor.refNFP.AAMM = "1811";
  // Eleven digits make this a CPF, so the producer's reference is expected with a CPF element and
  // not a CNPJ.
  produtor.refNFP.CNPJCPF = "52998224725";
  produtor.refNFP.IE = "ISENTO";
  produtor.refNFP.mod = "04";
  produtor.refNFP.nNF = 7;
  TNFrefCollectionItem& cupom = nfe.ide.NFref.Add();
  cupom.refECF.mod = ECFModRef2C;
  cupom.refECF.nECF = "001";
  cupom.refECF.nCOO = "000123";
  nfe.ide.dhCont = platform::EncodeDateTime(2018, 12, 1, 9, 0, 0);
  nfe.ide.xJust = "SEM CONEXAO COM A SEFAZ DO ESTADO";
  EXPECT_TRUE(Contem(Escrever(nfe),
                     "<verProc>teste</verProc><dhCont>2018-12-01T09:00:00-02:00</dhCont><xJust>SEM "
                     "CONEXAO COM A SEFAZ DO ESTADO</xJust><NFref><refNFP><cUF>35</cUF><AAMM>1811"
                     "</AAMM><CPF>52998224725</CPF><IE>ISENTO</IE><mod>04</mod><serie>0</serie>"
                     "<nNF>7</nNF></refNFP></NFref><NFref><refECF><mod>2C</mod><nECF>001</nECF>"
                     "<nCOO>000123</nCOO></refECF></NFref></ide>"))
      << Trecho(Escrever(nfe), "<verProc>", "</ide>");
  nfe.infNFe.versao = 2.00;
  EXPECT_TRUE(Contem(Escrever(nfe), "<dhCont>2018-12-01T09:00:00</dhCont><xJust>"));
  // A zero date and an empty reason together take the contingency data out again before the next
  // part.
  nfe.ide.dhCont = 0;
  nfe.ide.xJust.clear();
  nfe.infNFe.versao = 4.00;

  // A signed note's key is written unchecked; the 1000th reference is still
  // written and the list is reported once.
  nfe.infNFe.versao = 4.00;
  nfe.ide.NFref.Clear();
  TNFrefCollectionItem& assinada = nfe.ide.NFref.Add();
  assinada.refNFe = " ";  // a blank key leaves the place to the signed note's key
  assinada.refNFeSig = "35181211222333000181550010000000101123456700";
  // With the signed reference above this makes 1000 entries, one more than the 999 allowed.
  for (int i = 0; i < 999; ++i) nfe.ide.NFref.Add().refCTe = "35181111222333000181570010000000011000000019";
  TNFeW w(nfe);
  w.GerarXml();
  const std::string& escrito = w.Gerador().ArquivoFormatoXML();
  EXPECT_TRUE(Contem(escrito, "<NFref><refNFeSig>35181211222333000181550010000000101123456700"
                              "</refNFeSig></NFref>"));
  EXPECT_TRUE(Contem(escrito, "<NFref><refCTe>35181111222333000181570010000000011000000019"
                              "</refCTe></NFref></ide>"));
  const std::string avisos = testes::Alertas(w);
  EXPECT_FALSE(Contem(avisos, "refNFeSig")) << avisos;
  EXPECT_TRUE(Contem(avisos, "ID:B12a/NFref(Quantidade de Documento Fiscal) - Número de "
                             "ocorrências maior que o máximo permitido - Máximo 999."))
      << avisos;
}

// An import declaration by a third party, with blanks around its own state.
void Importacao(TNFe& nfe, const char* ufTerceiro) {
  TDICollectionItem& di = nfe.det[0].prod.DI.Add();
  di.nDI = "1";
  // One date serves for both the registration and the clearance.
  di.dDI = di.dDesemb = platform::EncodeDateTime(2018, 11, 1);
  di.xLocDesemb = "SANTOS";
  di.UFDesemb = "SP ";
  di.tpViaTransp = tvAerea;
  di.tpIntermedio = fiContaOrdem;
  di.CNPJ = "11444777000161";
  di.UFTerceiro = ufTerceiro;
  di.cExportador = "EXP";
}

// A value with blanks or a line break around it is written without them, and
// its check reads it as written: a right value gives no alert.
TEST(TNFeWFrameTest, ChecksReadValuesAsTheyAreWritten) {
  // The filler is a plain function pointer, so the lambdas in the table must not capture anything;
  // all they need comes in through the note.
  struct Caso {
    const char* nome;
    void (*preencher)(TNFe&);
    const char* escrito;
  };
  const Caso casos[] = {
      {"UFEmitente", [](TNFe& n) { n.emit.enderEmit.UF = "SP "; }, "<UF>SP</UF><CEP>01001000"},
      {"UFDestinatario", [](TNFe& n) { n.dest.enderDest.UF = " SP\r\n"; }, "<xMun>SAO PAULO</xMun><UF>SP</UF><cPais>1058</cPais>"},
      {"UFAvulsa",
       [](TNFe& n) {
         n.avulsa.CNPJ = "11222333000181";
         n.avulsa.xOrgao = "SEFAZ";
         n.avulsa.matr = "1";
         n.avulsa.xAgente = "AGENTE";
         n.avulsa.UF = "SP ";
         n.avulsa.repEmi = "REP";
       },
       "<xAgente>AGENTE</xAgente><UF>SP</UF>"},
      {"UFRetirada",
       [](TNFe& n) {
         n.retirada.CNPJCPF = "11444777000161";
         n.retirada.xLgr = "RUA A";
         n.retirada.nro = "1";
         n.retirada.xBairro = "B";
         n.retirada.cMun = 3550308;
         n.retirada.xMun = "SAO PAULO";
         n.retirada.UF = "SP\r\n";
       },
       "<xMun>SAO PAULO</xMun><UF>SP</UF></retirada>"},
      {"AnoMesNotaReferenciada",
       [](TNFe& n) {
         TRefNF& r = n.ide.NFref.Add().refNF;
         r.cUF = 35;
         r.AAMM = "1812 ";
         r.CNPJ = "11222333000181";
         r.mod = 1;
         r.serie = 1;
         r.nNF = 1;
       },
       "<AAMM>1812</AAMM>"},
      {"NVE", [](TNFe& n) { n.det[0].prod.NVE.Add().NVE = "AB1234 "; }, "<NVE>AB1234</NVE>"},
      {"UFsImportacao", [](TNFe& n) { Importacao(n, " RJ"); },
       "<UFDesemb>SP</UFDesemb><dDesemb>2018-11-01</dDesemb><tpViaTransp>4</tpViaTransp>"
       "<tpIntermedio>2</tpIntermedio><CNPJ>11444777000161</CNPJ><UFTerceiro>RJ</UFTerceiro>"},
      // A third party's state in blanks is an absent one: not written, not checked.
      {"UFTerceiroEmBranco", [](TNFe& n) { Importacao(n, "  "); },
       "<CNPJ>11444777000161</CNPJ><cExportador>"},
      {"UFConsumoCombustivel",
       [](TNFe& n) {
         n.det[0].prod.comb.cProdANP = 320102001;
         n.det[0].prod.comb.descANP = "GASOLINA";
         n.det[0].prod.comb.UFCons = "SP ";
       },
       "<UFCons>SP</UFCons>"},
  };
  // Every row starts from a fresh minimal note, so the value with blanks is the only thing that
  // can raise an alert. The result of GerarXml thus tells whether the check saw the trimmed value.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TNFe nfe;
    DocumentoMinimo(nfe, 4.00);
    c.preencher(nfe);
    TNFeW w(nfe);
    EXPECT_TRUE(w.GerarXml()) << testes::Alertas(w);
    EXPECT_TRUE(Contem(w.Gerador().ArquivoFormatoXML(), c.escrito));
  }
}

// The guide alone is written. As soon as a prescription is added, the group holds the prescription
// only and the guide is left out, although it is still filled in the note.
TEST(TNFeWFrameTest, AgriculturalGroupWritesPrescriptionsBeforeTransitGuide) {
  TNFe nfe;
  DocumentoMinimo(nfe, 4.00);
  nfe.agropecuario.guiaTransito.tpGuia = tpgGTA;
  nfe.agropecuario.guiaTransito.UFGuia = "SP";
  nfe.agropecuario.guiaTransito.nGuia = "123";
  EXPECT_TRUE(Contem(Escrever(nfe), "<agropecuario><guiaTransito><tpGuia>1</tpGuia><UFGuia>SP"
                                    "</UFGuia><nGuia>123</nGuia></guiaTransito></agropecuario>"
                                    "</infNFe>"));
  TdefensivoCollectionItem& d = nfe.agropecuario.defensivo.Add();
  d.nReceituario = "R1";
  d.CPFRespTec = "52998224725";
  const std::string xml = Escrever(nfe);
  EXPECT_TRUE(Contem(xml, "<agropecuario><defensivo><nReceituario>R1</nReceituario><CPFRespTec>"
                          "52998224725</CPFRespTec></defensivo></agropecuario>"));
  EXPECT_FALSE(Contem(xml, "<guiaTransito>"));
}

}  // namespace
}  // namespace nfe

namespace nfe {
namespace {

TEST(TNFeWMunicipioTest, NormalisationLooksUpCodeByNameAndNameByCode) {
  // The process id in the folder name keeps test processes running at the same time from sharing,
  // or deleting, each other's table.
  const std::filesystem::path pasta =
      std::filesystem::temp_directory_path() / ("municipios_" + std::to_string(::getpid()));
  std::filesystem::create_directories(pasta);
  // The table has one municipality per line as code, name and state. The stream is a temporary,
  // closed at the end of the statement, so the file is complete before a writer reads it.
  std::ofstream(pasta / "FiscalIBGE.txt") << "3550308;SAO PAULO;SP\n1302603;MANAUS;AM\n";
  TNFe nfe;
  DocumentoMinimo(nfe, 4.00);
  // The issuer has a name without a code and the recipient a code without name or state, one for
  // each direction of the lookup.
  nfe.emit.enderEmit.cMun = 0;
  nfe.emit.enderEmit.xMun = "São Paulo";
  nfe.dest.enderDest.cMun = 1302603;
  nfe.dest.enderDest.xMun = "";
  nfe.dest.enderDest.UF = "";
  // The control case: without the option the missing code stays 0. It must run first, while the
  // note is still as set up above.
  TNFeW sem(nfe);
  sem.GerarXml();
  EXPECT_TRUE(testes::Contem(sem.Gerador().ArquivoFormatoXML(), "<cMun>0</cMun>"));
  TNFeW w(nfe);
  w.Opcoes().SetNormatizarMunicipios(true);
  w.Opcoes().SetPathArquivoMunicipios(pasta.string());
  const std::string xml = Escrever(nfe, &w);
  // The lookup matches São Paulo with the table's SAO PAULO, ignoring accent and case. The XML
  // keeps the note's own spelling without the accent, so the name is not replaced by the table's.
  EXPECT_TRUE(testes::Contem(xml, "<enderEmit><xLgr>RUA DAS FLORES</xLgr><nro>100</nro><xBairro>"
                                  "CENTRO</xBairro><cMun>3550308</cMun><xMun>Sao Paulo</xMun>"));
  EXPECT_TRUE(testes::Contem(xml, "<cMun>1302603</cMun><xMun>MANAUS</xMun><UF>AM</UF>"));
  // Blanks and line breaks around the stored name and state do not hide the
  // municipality, and a name of only blanks counts as no name.
  nfe.emit.enderEmit.xMun = " SAO PAULO\r\n";
  nfe.emit.enderEmit.UF = "SP ";
  nfe.dest.enderDest.xMun = " \r\n";
  TNFeW brancos(nfe);
  brancos.Opcoes().SetNormatizarMunicipios(true);
  brancos.Opcoes().SetPathArquivoMunicipios(pasta.string());
  const std::string xmlBrancos = Escrever(nfe, &brancos);
  // The folder goes only after the last write that needs the table, and before the checks, whose
  // outcome then has no influence on the clean-up.
  std::filesystem::remove_all(pasta);
  EXPECT_TRUE(testes::Contem(xmlBrancos, "<cMun>3550308</cMun><xMun>SAO PAULO</xMun><UF>SP</UF>"))
      << testes::Trecho(xmlBrancos, "<enderEmit>", "</enderEmit>");
  EXPECT_TRUE(testes::Contem(xmlBrancos, "<cMun>1302603</cMun><xMun>MANAUS</xMun><UF>AM</UF>"))
      << testes::Trecho(xmlBrancos, "<enderDest>", "</enderDest>");
}

}  // namespace
}  // namespace nfe

namespace nfe {
namespace {

// One writer runs with the rendering off, on and off again. The last run must empty both the text
// and its layout, so nothing may be carried over from the run before.
TEST(TNFeWTxtTest, TxtRenderingOnlyWhenAskedFor) {
  TNFe nfe;
  DocumentoMinimo(nfe, 4.00);
  TNFeW w(nfe);
  w.GerarXml();
  EXPECT_TRUE(w.Gerador().ArquivoFormatoTXT().empty());
  w.Opcoes().SetGerarTXTSimultaneamente(true);
  w.GerarXml();
  EXPECT_FALSE(w.Gerador().ArquivoFormatoTXT().empty());
  EXPECT_EQ(w.Gerador().ArquivoFormatoTXT().rfind("A|4.00|" + nfe.infNFe.Id, 0), 0u);
  w.Opcoes().SetGerarTXTSimultaneamente(false);
  w.GerarXml();
  EXPECT_TRUE(w.Gerador().ArquivoFormatoTXT().empty());
  // The layout of the run before is not kept for the next one.
  EXPECT_TRUE(w.Gerador().LayoutArquivoTXT().empty());
}

}  // namespace
}  // namespace nfe

namespace nfe {
namespace {

// Records of a TXT rendering, one per line.
std::vector<std::string> LinhasTXT(const std::string& txt) {
  std::vector<std::string> linhas;
  std::string atual;
  for (char c : txt) {
    // Either character ends a record and empty records are dropped, so a carriage return with its
    // line feed counts as one break. Blank lines disappear for the same reason.
    if (c == '\r' || c == '\n') {
      if (!atual.empty()) linhas.push_back(atual);
      atual.clear();
    } else {
      atual += c;
    }
  }
  // Keeps a last record that has no line break after it.
  if (!atual.empty()) linhas.push_back(atual);
  return linhas;
}

// The part before the first bar. Without a bar, find gives npos and the whole line is the name.
std::string NomeRegistro(const std::string& linha) { return linha.substr(0, linha.find('|')); }

// A note that opens most of the writer's groups in every layout: a
// referenced note, pick-up place, authorised party, two fully taxed items
// and a third one with an import declaration, ICMS 40 with its relief, PIS
// and COFINS not taxed and an observation; carrier, vehicle, volumes with a
// seal, bill with an instalment, a card payment, additional data, export and
// purchase.
void NotaDeTodosOsGrupos(TNFe& nfe, double versao, int modelo) {
  DocumentoMinimo(nfe, versao, crtRegimeNormal, modelo);
  nfe.ide.indPag = ipVista;
  // Both fields are set because the layouts read the time from different places: 2.00 writes
  // 08:30:00 on its own, while 3.10 and 4.00 write it as part of the date-time.
  if (modelo == 55) {
    nfe.ide.dhSaiEnt = platform::EncodeDateTime(2018, 12, 2, 8, 30, 0);
    nfe.ide.hSaiEnt = nfe.ide.dhSaiEnt;
  }
  TRefNF& ref = nfe.ide.NFref.Add().refNF;
  ref.cUF = 35;
  ref.AAMM = "1811";
  ref.CNPJ = "11222333000181";
  ref.mod = 1;
  ref.serie = 2;
  ref.nNF = 345;
  nfe.retirada.CNPJCPF = "11444777000161";
  nfe.retirada.xLgr = "RUA DO DEPOSITO";
  nfe.retirada.nro = "5";
  nfe.retirada.xBairro = "CENTRO";
  nfe.retirada.cMun = 3550308;
  nfe.retirada.xMun = "SAO PAULO";
  nfe.retirada.UF = "SP";
  nfe.retirada.cPais = 1058;
  nfe.autXML.Add().CNPJCPF = "12345678909";
  // The same product in every item.
  const auto produto = [](TProd& p, int nItem) {
    p.nItem = nItem;
    p.cProd = "1";
    p.cEAN = "SEM GTIN";
    p.xProd = "PRODUTO";
    p.NCM = "61091000";
    p.setCFOP("5102");
    p.uCom = "UN";
    p.qCom = Currency::Units(1);
    // A whole number here is expected as 10.0000 in layout 1.10 and as 10.0000000000 in 2.00, so
    // the same note shows how the unit price's decimals depend on the layout.
    p.vUnCom = 10;
    p.vProd = Currency::Units(10);
    p.cEANTrib = "SEM GTIN";
    p.uTrib = "UN";
    p.qTrib = Currency::Units(1);
    p.vUnTrib = 10;
  };
  nfe.det[0].infAdProd = "Lote 1000";
  for (int i = 0; i < 2; ++i) {
    // The minimal note already has its first item, which is filled here; only the second is added.
    TDetCollectionItem& d = i == 0 ? nfe.det[0] : nfe.det.Add();
    produto(d.prod, i + 1);
    d.prod.xPed = "PED" + std::to_string(i + 1);
    TImposto& imp = d.imposto;
    imp.vTotTrib = Currency::ParseOrZero("3.10");
    imp.ICMS.CST = cst00;
    imp.ICMS.modBC = dbiValorOperacao;
    imp.ICMS.vBC = Currency::Units(10);
    imp.ICMS.pICMS = Currency::Units(18);
    // The taxes follow from a base of 10: 18 percent is 1.80, 5 percent is 0.50, 1.65 percent is
    // 0.165 and is rounded to 0.17, and 7.6 percent is 0.76.
    imp.ICMS.vICMS = Currency::ParseOrZero("1.80");
    imp.IPI.cEnq = "999";
    imp.IPI.CST = ipi50;
    imp.IPI.vBC = Currency::Units(10);
    imp.IPI.pIPI = Currency::Units(5);
    imp.IPI.vIPI = Currency::ParseOrZero("0.50");
    imp.PIS.CST = pis01;
    imp.PIS.vBC = Currency::Units(10);
    imp.PIS.pPIS = Currency::ParseOrZero("1.65");
    imp.PIS.vPIS = Currency::ParseOrZero("0.17");
    imp.COFINS.CST = cof01;
    imp.COFINS.vBC = Currency::Units(10);
    imp.COFINS.pCOFINS = Currency::ParseOrZero("7.6");
    imp.COFINS.vCOFINS = Currency::ParseOrZero("0.76");
  }
  TDetCollectionItem& d3 = nfe.det.Add();
  produto(d3.prod, 3);
  TDICollectionItem& di = d3.prod.DI.Add();
  di.nDI = "1820000001";
  di.dDI = platform::EncodeDateTime(2018, 11, 20);
  di.xLocDesemb = "SANTOS";
  di.UFDesemb = "SP";
  di.dDesemb = platform::EncodeDateTime(2018, 11, 22);
  di.tpViaTransp = tvRodoviaria;
  di.tpIntermedio = fiContaPropria;
  di.cExportador = "EXP01";
  TAdiCollectionItem& adi = di.adi.Add();
  adi.nAdicao = 1;
  adi.nSeqAdic = 1;
  adi.cFabricante = "FAB01";
  d3.imposto.ICMS.CST = cst40;
  d3.imposto.ICMS.vICMS = Currency::ParseOrZero("1.20");
  d3.imposto.ICMS.vICMSDeson = Currency::ParseOrZero("1.20");
  d3.imposto.ICMS.motDesICMS = mdiProdutorAgropecuario;
  // CST 07 is in the untaxed range, so this item gives the records Q04 and S04 where the first two
  // give Q02 and S02. It has no IPI values, hence no O records.
  d3.imposto.PIS.CST = pis07;
  d3.imposto.COFINS.CST = cof07;
  d3.obsCont.xCampo = "Garantia";
  d3.obsCont.xTexto = "12 meses";
  TICMSTot& t = nfe.total.ICMSTot;
  // The totals fit the items: two bases of 10, twice 1.80 of ICMS, three products of 10 and twice
  // 0.50 of IPI, which makes 30 plus 1, or 31. The bill, its instalment and the payment use the
  // same 31.
  t.vBC = Currency::Units(20);
  t.vICMS = Currency::ParseOrZero("3.60");
  t.vProd = Currency::Units(30);
  t.vIPI = Currency::Units(1);
  t.vNF = Currency::Units(31);
  nfe.transp.modFrete = mfContaEmitente;
  nfe.transp.transporta.CNPJCPF = "11444777000161";
  nfe.transp.transporta.xNome = "TRANSPORTES LTDA";
  nfe.transp.veicTransp.placa = "ABC1234";
  nfe.transp.veicTransp.UF = "SP";
  TVolCollectionItem& vol = nfe.transp.vol.Add();
  vol.qVol = 2;
  vol.esp = "CAIXA";
  vol.lacres.Add().nLacre = "L-001";
  nfe.cobr.fat.nFat = "F1";
  nfe.cobr.fat.vOrig = Currency::Units(31);
  nfe.cobr.fat.vLiq = Currency::Units(31);
  TDupCollectionItem& dup = nfe.cobr.dup.Add();
  dup.nDup = "001";
  dup.dVenc = platform::EncodeDateTime(2019, 1, 2);
  dup.vDup = Currency::Units(31);
  TpagCollectionItem& pag = nfe.pag.Add();
  pag.tPag = fpCartaoCredito;
  pag.vPag = Currency::Units(31);
  pag.tpIntegra = tinNaoIntegrado;
  pag.tBand = bcVisa;
  pag.cAut = "A1";
  nfe.infAdic.infCpl = "Obrigado";
  TobsContCollectionItem& obs = nfe.infAdic.obsCont.Add();
  obs.xCampo = "Pedido";
  obs.xTexto = "123";
  nfe.exporta.UFEmbarq = "SP";
  nfe.exporta.xLocEmbarq = "SANTOS";
  nfe.exporta.UFSaidaPais = "SP";
  nfe.exporta.xLocExporta = "SANTOS";
  nfe.compra.xPed = "P-77";
}

// How a layout renders that note: every record, in the order written, and
// the whole text of the records where the layouts differ.
struct CasoTXT {
  // The two lists are checked differently: registros must match the complete sequence of record
  // names, or is left empty to skip that check, while each entry of linhas only has to occur
  // somewhere.
  double versao;
  int modelo;
  std::vector<std::string> registros;
  std::vector<std::string> linhas;
};

// The TXT rendering of a full note: one record per group the writer filled,
// carrying the group's values, in the order the groups are written, in each
// layout.
TEST(TNFeWTxtTest, EveryFilledGroupGivesItsRecordWithItsValues) {
  // The records of one fully taxed item. IPI, PIS and COFINS each give an outer record and one for
  // the chosen subgroup, such as O01 and O07.
  const std::vector<std::string> item = {"H", "I", "M", "N", "N02", "O01", "O07",
                                         "Q", "Q02", "S", "S02"};
  // Builds the expected sequence: the header, the taxed item twice, the third item, then the
  // closing records. The items give 11 plus 11 plus 13 names, and only the ICMS 40 record's name
  // is left to the caller.
  const auto registros = [&](std::vector<std::string> antes, const std::string& icms40,
                             std::vector<std::string> depois) {
    std::vector<std::string> r = std::move(antes);
    for (int i = 0; i < 2; ++i) r.insert(r.end(), item.begin(), item.end());
    for (const char* n : {"H", "I", "I18", "I25", "M", "N"}) r.push_back(n);
    r.push_back(icms40);
    for (const char* n : {"Q", "Q04", "S", "S04", "VA01", "VA02"}) r.push_back(n);
    r.insert(r.end(), depois.begin(), depois.end());
    return r;
  };
  const std::vector<std::string> cabecalho = {"A", "B", "B14", "C", "C02", "C05", "E",
                                              "E02", "E05", "F01", "G50"};
  // Differs from cabecalho only by the leading NOTA FISCAL record, which layouts 1.10 and 2.00
  // have.
  const std::vector<std::string> cabecalhoAntigo = {"NOTA FISCAL", "A", "B", "B14", "C",
                                                    "C02", "C05", "E", "E02", "E05", "F01",
                                                    "G50"};
  const std::vector<std::string> fim = {"W", "W02", "X", "X03", "X18", "X26", "X33", "Y",
                                        "Y02", "Y07"};
  const auto mais = [](std::vector<std::string> a, std::vector<std::string> b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const std::vector<CasoTXT> casos = {
      {1.10, 55, registros(cabecalhoAntigo, "N06", mais(fim, {"Z", "Z04", "ZA01", "ZB01"})),
       {"B|35|12345670|VENDA|0|55|1|10|2018-12-01|2018-12-02|1|3550308|1|1|7|1|1|0|teste",
        "C|LOJA EXEMPLO LTDA||110042490114|||",
        "I|1|SEM GTIN|PRODUTO|61091000||5102|UN|1.0000|10.0000|10.00|SEM GTIN|UN|1.0000|"
        "10.0000|||||PED1|",
        "I18|1820000001|2018-11-20|SANTOS|SP|2018-11-22|EXP01", "N06|0|40|1.20|3",
        "O01|||||999", "ZA01|SP|SANTOS"}},
      {2.00, 55, registros(cabecalhoAntigo, "N06", mais(fim, {"Z", "Z04", "ZA01", "ZB01"})),
       {"B|35|12345670|VENDA|0|55|1|10|2018-12-01|2018-12-02|08:30:00|1|3550308|1|1|7|1|1|0|"
        "teste||",
        "C|LOJA EXEMPLO LTDA||110042490114||||3",
        "I|1|SEM GTIN|PRODUTO|61091000||5102|UN|1.0000|10.0000000000|10.00|SEM GTIN|UN|1.0000|"
        "10.0000000000|||||1|PED1|",
        "ZA01|SP|SANTOS"}},
      {3.10, 55, registros(cabecalho, "N06", mais(fim, {"Z", "Z04", "ZA01", "ZB01"})),
       {"B|35|12345670|VENDA|0|55|1|10|2018-12-01T10:15:00-02:00|2018-12-02T08:30:00-02:00|1|"
        "1|3550308|1|1|7|1|1|0|0|0|teste||",
        "E|CLIENTE|9||||", "I18|1820000001|2018-11-20|SANTOS|SP|2018-11-22|7||1||||EXP01",
        "N02|0|00|3|10.00|18.0000|1.80",
        "W02|20.00|3.60|0.00||||0.00|0.00|30.00|0.00|0.00|0.00|0.00|1.00|0.00|0.00|0.00|31.00|",
        "ZA01|SP|SANTOS|"}},
      // Before 4.00 only the NFC-e carries payments, one pag group each.
      {3.10, 65, {}, {"YA|03||31.00|||", "YA04|2||01|A1||"}},
      {4.00, 55,
       registros(cabecalho, "N06",
                 mais(fim, {"YA", "YA01a", "YA04", "Z", "Z04", "ZA01", "ZB01"})),
       {"B|35|12345670|VENDA|55|1|10|2018-12-01T10:15:00-02:00|2018-12-02T08:30:00-02:00|1|1|"
        "3550308|1|1|7|1|1|0|0|0|teste||",
        "N02|0|00|3|10.00|18.0000|1.80||", "N06|0|40|1.20|3|", "O01||||999", "YA|",
        "YA01a||03||31.00|||", "YA04|2||01|A1||", "Z04|Pedido|123", "ZA01|SP|SANTOS|"}},
  };
  for (const CasoTXT& caso : casos) {
    SCOPED_TRACE(testing::Message() << caso.versao << " modelo " << caso.modelo);
    TNFe nfe;
    // The note is built anew for each layout, because writing changes fields of the note and would
    // otherwise carry them into the next case.
    NotaDeTodosOsGrupos(nfe, caso.versao, caso.modelo);
    TNFeW w(nfe);
    w.Opcoes().SetGerarTXTSimultaneamente(true);
    w.GerarXml();
    const std::vector<std::string> linhas = LinhasTXT(w.Gerador().ArquivoFormatoTXT());
    // All records joined in one text, mainly so that a failing check can print the whole
    // rendering.
    std::string todas;
    std::vector<std::string> nomes;
    for (const auto& l : linhas) {
      todas += l + "\n";
      nomes.push_back(NomeRegistro(l));
    }
    if (!caso.registros.empty()) {
      EXPECT_EQ(nomes, caso.registros) << todas;
    }
    for (const std::string& esperada : caso.linhas) {
      // Compares whole records, so one extra or missing bar at the end is enough to fail.
      EXPECT_NE(std::find(linhas.begin(), linhas.end(), esperada), linhas.end())
          << esperada << "\n" << todas;
    }
    // The first item's IPI carries its values; every field found its place.
    const auto ipi = std::find_if(linhas.begin(), linhas.end(),
                                  [](const std::string& l) { return NomeRegistro(l) == "O07"; });
    // GerarIPI writes nothing for other models, so the record is looked for only in model 55. The
    // ASSERT has to stop the test if it is missing, since the iterator is dereferenced next.
    if (caso.modelo == 55) {
      ASSERT_NE(ipi, linhas.end()) << todas;
      // The rate follows the layout: two decimals in 1.10 and 2.00, four in 3.10 and 4.00.
      const std::string pIPI = caso.versao > 3 ? "5.0000" : "5.00";
      EXPECT_EQ(*ipi, "O07|50|10.00|" + pIPI + "|0.50||");
    }
    EXPECT_EQ(todas.find("¨"), std::string::npos) << todas;
  }
}

}  // namespace
}  // namespace nfe
