// Frame and header of the NF-e writer: envelope, key, QR code, signature,
// offsets of date-times, identification and parties.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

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

std::string Escrever(TNFe& nfe, TNFeW* writer = nullptr) {
  TNFeW local(nfe);
  TNFeW& w = writer ? *writer : local;
  w.GerarXml();
  return w.Gerador().ArquivoFormatoXML();
}

std::string TodosAlertas(TNFe& nfe) {
  TNFeW w(nfe);
  w.GerarXml();
  return testes::Alertas(w);
}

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
  EXPECT_TRUE(Contem(comProtocolo,
                     "</NFe><protNFe versao=\"4.00\"><infProt><tpAmb>1</tpAmb><verAplic>"
                     "SP_NFE_PL009_V4</verAplic><chNFe>" + nfe.infNFe.Id.substr(3) +
                         "</chNFe><dhRecbto>2018-12-01T10:20:30-02:00</dhRecbto><nProt>"
                         "135180000000001</nProt><digVal>Qm9ndXNEaWdlc3RWYWx1ZTEyMzQ1Njc=</digVal>"
                         "<cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt>"
                         "</protNFe></nfeProc>"));
}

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
    EXPECT_TRUE(Contem(xml, "<cNF>" + chave.substr(35, 8) + "</cNF>"));
    EXPECT_TRUE(Contem(xml, "<cDV>" + chave.substr(43, 1) + "</cDV>"));
  }
}

TEST(TNFeWFrameTest, SignatureByOptionAndSignedState) {
  TNFe nfe;
  DocumentoMinimo(nfe, 4.00);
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
}

TEST(TNFeWFrameTest, DateTimesCarryTheIssuingStatesOffsetAtThatDate) {
  struct Caso {
    int cUF;
    int mes;
    const char* zona;
    const char* esperado;
  };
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
    w.FusosHorarios().SetOverride(c.zona);
    const std::string xml = Escrever(nfe, &w);
    EXPECT_TRUE(Contem(xml, std::string("<dhEmi>") + c.esperado + "</dhEmi>"));
    EXPECT_TRUE(Contem(xml, std::string("<dhSaiEnt>") + c.esperado + "</dhSaiEnt>"));
  }
}

TEST(TNFeWFrameTest, WritersOnSeveralThreadsKeepTheirOwnStatesOffset) {
  std::string resultados[4];
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &resultados] {
      for (int i = 0; i < 20; ++i) {
        TNFe nfe;
        DocumentoMinimo(nfe, 4.00);
        nfe.ide.cUF = t % 2 == 0 ? 35 : 13;
        TNFeW w(nfe);
        w.GerarXml();
        resultados[t] = Trecho(w.Gerador().ArquivoFormatoXML(), "<dhEmi>", "</dhEmi>");
        if (resultados[t] != (t % 2 == 0 ? "<dhEmi>2018-12-01T10:15:00-02:00</dhEmi>"
                                         : "<dhEmi>2018-12-01T10:15:00-04:00</dhEmi>")) {
          return;
        }
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(resultados[0], "<dhEmi>2018-12-01T10:15:00-02:00</dhEmi>");
  EXPECT_EQ(resultados[1], "<dhEmi>2018-12-01T10:15:00-04:00</dhEmi>");
  EXPECT_EQ(resultados[2], "<dhEmi>2018-12-01T10:15:00-02:00</dhEmi>");
  EXPECT_EQ(resultados[3], "<dhEmi>2018-12-01T10:15:00-04:00</dhEmi>");
}

TEST(TNFeWFrameTest, LayoutVersionDecidesDateFormsAndRecipientIndicator) {
  TNFe nfe;
  DocumentoMinimo(nfe, 3.00);
  nfe.dest.indIEDest = inNaoContribuinte;
  std::string xml = Escrever(nfe);
  EXPECT_TRUE(Contem(xml, "<dhEmi>2018-12-01T10:15:00-02:00</dhEmi>"));
  EXPECT_FALSE(Contem(xml, "<indIEDest>"));
  EXPECT_EQ(nfe.dest.indIEDest, inContribuinte);
  TNFe antigo;
  DocumentoMinimo(antigo, 2.00);
  antigo.ide.dhSaiEnt = platform::EncodeDateTime(2018, 12, 2);
  antigo.ide.hSaiEnt = platform::EncodeDateTime(1899, 12, 30, 8, 30, 0);
  xml = Escrever(antigo);
  EXPECT_TRUE(Contem(xml, "<dEmi>2018-12-01</dEmi><dSaiEnt>2018-12-02</dSaiEnt>"
                          "<hSaiEnt>08:30:00</hSaiEnt><tpNF>1</tpNF><cMunFG>3550308</cMunFG>"
                          "<tpImp>1</tpImp>"));
  EXPECT_TRUE(Contem(xml, "<indPag>0</indPag>"));
  nfe.infNFe.versao = 3.1;
  xml = Escrever(nfe);
  EXPECT_TRUE(Contem(xml, "<indIEDest>1</indIEDest>"));
  EXPECT_TRUE(Contem(xml, "versao=\"3.10\""));
}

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

TEST(TNFeWFrameTest, RecipientPresenceAndForeignAddress) {
  TNFe nfce;
  fixtures::NFCe400(nfce);
  EXPECT_FALSE(Contem(Escrever(nfce), "<dest>"));
  nfce.dest.CNPJCPF = "52998224725";
  EXPECT_TRUE(Contem(Escrever(nfce), "<dest><CPF>52998224725</CPF><indIEDest>1</indIEDest>"));

  TNFe nfe;
  DocumentoMinimo(nfe, 4.00);
  nfe.dest.enderDest.cPais = 1600;
  nfe.dest.enderDest.xPais = "CHINA";
  std::string xml = Escrever(nfe);
  EXPECT_TRUE(Contem(xml, "<dest><idEstrangeiro/><xNome>CLIENTE</xNome>"));
  EXPECT_TRUE(Contem(xml, "<cMun>9999999</cMun><xMun>EXTERIOR</xMun><UF>EX</UF>"));
  EXPECT_TRUE(Contem(xml, "<cPais>1600</cPais><xPais>CHINA</xPais>"));
  nfe.dest.enderDest.cPais = 0;
  xml = Escrever(nfe);
  EXPECT_TRUE(Contem(xml, "<dest><CNPJ>11444777000161</CNPJ>"));
  EXPECT_TRUE(Contem(xml, "<xMun>EXTERIOR</xMun>"));
}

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

TEST(TNFeWFrameTest, ReferencedDocumentsAndTheirChecks) {
  TNFe nfe;
  DocumentoMinimo(nfe, 4.00);
  TNFrefCollectionItem& r1 = nfe.ide.NFref.Add();
  r1.refNFe = "35181211222333000181550010000000101123456706";
  TNFrefCollectionItem& r2 = nfe.ide.NFref.Add();
  r2.refNF.cUF = 35;
  r2.refNF.AAMM = "1813";
  r2.refNF.CNPJ = "11222333000181";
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
}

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
  const std::filesystem::path pasta =
      std::filesystem::temp_directory_path() / ("municipios_" + std::to_string(::getpid()));
  std::filesystem::create_directories(pasta);
  std::ofstream(pasta / "FiscalIBGE.txt") << "3550308;SAO PAULO;SP\n1302603;MANAUS;AM\n";
  TNFe nfe;
  DocumentoMinimo(nfe, 4.00);
  nfe.emit.enderEmit.cMun = 0;
  nfe.emit.enderEmit.xMun = "São Paulo";
  nfe.dest.enderDest.cMun = 1302603;
  nfe.dest.enderDest.xMun = "";
  nfe.dest.enderDest.UF = "";
  TNFeW sem(nfe);
  sem.GerarXml();
  EXPECT_TRUE(testes::Contem(sem.Gerador().ArquivoFormatoXML(), "<cMun>0</cMun>"));
  TNFeW w(nfe);
  w.Opcoes().SetNormatizarMunicipios(true);
  w.Opcoes().SetPathArquivoMunicipios(pasta.string());
  const std::string xml = Escrever(nfe, &w);
  std::filesystem::remove_all(pasta);
  EXPECT_TRUE(testes::Contem(xml, "<enderEmit><xLgr>RUA DAS FLORES</xLgr><nro>100</nro><xBairro>"
                                  "CENTRO</xBairro><cMun>3550308</cMun><xMun>Sao Paulo</xMun>"));
  EXPECT_TRUE(testes::Contem(xml, "<cMun>1302603</cMun><xMun>MANAUS</xMun><UF>AM</UF>"));
}

}  // namespace
}  // namespace nfe

namespace nfe {
namespace {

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
}

}  // namespace
}  // namespace nfe

namespace nfe {
namespace {

// The TXT rendering of a full note: one record per group the writer filled,
// carrying the group's values, in the order the groups are written.
TEST(TNFeWTxtTest, EveryFilledGroupGivesItsRecordWithItsValues) {
  TNFe nfe;
  fixtures::NFe400ComItens(nfe, 2);
  TNFeW w(nfe);
  w.Opcoes().SetGerarTXTSimultaneamente(true);
  w.GerarXml();
  std::vector<std::string> linhas;
  std::string atual;
  for (char c : w.Gerador().ArquivoFormatoTXT()) {
    if (c == '\r' || c == '\n') {
      if (!atual.empty()) linhas.push_back(atual);
      atual.clear();
    } else {
      atual += c;
    }
  }
  if (!atual.empty()) linhas.push_back(atual);
  auto registros = [&](const std::string& nome) {
    std::vector<size_t> onde;
    for (size_t i = 0; i < linhas.size(); ++i) {
      if (linhas[i].rfind(nome + "|", 0) == 0 || linhas[i] == nome) onde.push_back(i);
    }
    return onde;
  };
  std::string todas;
  for (const auto& l : linhas) todas += l + "\n";
  // Per item: product, ICMS 00, IPI, PIS and COFINS.
  for (const char* nome : {"I", "N02", "O07", "Q02", "S02"}) {
    EXPECT_EQ(registros(nome).size(), 2u) << nome << "\n" << todas;
  }
  ASSERT_EQ(registros("O07").size(), 2u) << todas;
  const std::string& ipi = linhas[registros("O07")[0]];
  EXPECT_NE(ipi.find("|" + nfe.det[0].imposto.IPI.vIPI.ToString(2)), std::string::npos) << ipi;
  // Written order: the item's groups before the totals, transport and additional data.
  const std::vector<const char*> ordem = {"A", "B", "C", "I", "N02", "O07", "Q02", "W02", "X"};
  size_t anterior = 0;
  for (const char* nome : ordem) {
    const auto onde = registros(nome);
    ASSERT_FALSE(onde.empty()) << nome << "\n" << todas;
    EXPECT_GE(onde[0], anterior) << nome << "\n" << todas;
    anterior = onde[0];
  }
  // No placeholder survives.
  EXPECT_EQ(todas.find("¨"), std::string::npos) << todas;
}

}  // namespace
}  // namespace nfe
