// Whole documents written from the fixtures, signed with xmlsec1 and checked
// against the official schemas with libxml2 and xmllint.
#include <functional>

#include <gtest/gtest.h>

#include "nfe_component/testing/conferencia_xml.h"
#include "nfe_component/testing/notas_exemplo.h"
#include "nfe_component/writer/nfe_w.h"
#include "nfe_component/writer/nfe_w_test_util.h"

namespace nfe {
namespace {

using testes::AssinadorTeste;
using testes::ErrosSchema;
using testes::ErrosXmllint;

// One signer serves all tests of the program. The local static is built at the first call, so a
// run that signs nothing does not create it.
const AssinadorTeste& Assinador() {
  static const AssinadorTeste assinador;
  return assinador;
}

// Writes with the empty signature template, then signs the result.
std::string EscreverEAssinar(TNFeW& w) {
  // The note is unsigned, so the template has to be forced with taSempre; the signer then works on
  // the text that contains it. The success of GerarXml is an EXPECT, which lets the schema errors
  // be shown as well.
  w.Opcoes().SetGerarTagAssinatura(taSempre);
  EXPECT_TRUE(w.GerarXml()) << testes::Alertas(w);
  return Assinador().Assinar(w.Gerador().ArquivoFormatoXML());
}

// One row of the tables below. The name becomes part of the test name, so it must be unique in its
// table and made of letters, digits or underscores, as GoogleTest requires.
struct CasoSchema {
  const char* nome;
  std::function<void(TNFe&)> preencher;
  const char* schema;
};

// The checks every fixture goes through.
void ConferirDocumento(const CasoSchema& caso) {
  TNFe nfe;
  caso.preencher(nfe);
  TNFeW w(nfe);
  const std::string assinado = EscreverEAssinar(w);
  // Both helpers return the error text, empty for a valid document, so a failure prints what the
  // validator said. The last check asks the signer to verify its own signature, with its output as
  // the message.
  EXPECT_EQ(ErrosSchema(assinado, caso.schema), "");
  EXPECT_EQ(ErrosXmllint(assinado, caso.schema), "");
  std::string saida;
  EXPECT_TRUE(Assinador().Verificar(assinado, saida)) << saida;
}

std::string NomeCaso(const ::testing::TestParamInfo<CasoSchema>& info) {
  return std::string(info.param.nome);
}

// Two empty fixtures keep the layouts apart: each is instantiated with its own table and can be
// filtered by its suite name.
class Layout400SchemaTest : public ::testing::TestWithParam<CasoSchema> {};
class Layout310SchemaTest : public ::testing::TestWithParam<CasoSchema> {};

TEST_P(Layout400SchemaTest, SignedDocumentPassesTheSchemaAndVerifies) { ConferirDocumento(GetParam()); }
TEST_P(Layout310SchemaTest, SignedDocumentPassesTheSchemaAndVerifies) { ConferirDocumento(GetParam()); }

// Amounts are given as text so that a value such as 16.20 never passes through a binary
// floating-point number.
Currency Quantia(const char* t) { return Currency::ParseOrZero(t); }

// Every ICMS group of the fixture with the optional blocks of layout 4.00
// filled: the poverty-fund trios, the reliefs with their deduction flag, the
// deferred fund, the retained fund and the effective values.
void GruposICMSComBlocosOpcionais(TNFe& nfe) {
  // Starts from the plain fixture and changes its items in place. The lambdas below each fill one
  // optional block, and the switch combines them according to the CST.
  fixtures::NFe400GruposICMS(nfe);
  for (TDetCollectionItem& d : nfe.det) {
    TICMS& i = d.imposto.ICMS;
    // The figures agree with each other: 2 percent of 100 is 2, and for the ST fund 2 percent of
    // 140 is 2.80.
    const auto fcp = [&] { i.vBCFCP = Quantia("100"); i.pFCP = Quantia("2"); i.vFCP = Quantia("2"); };
    const auto fcpST = [&] { i.vBCFCPST = Quantia("140"); i.pFCPST = Quantia("2"); i.vFCPST = Quantia("2.80"); };
    const auto fcpRetido = [&] {
      i.vBCFCPSTRet = Quantia("100"); i.pFCPSTRet = Quantia("2"); i.vFCPSTRet = Quantia("2");
    };
    const auto efetivo = [&] {
      // A base of 100 reduced by 10 percent leaves 90, and 18 percent of 90 is 16.20.
      i.pRedBCEfet = Quantia("10"); i.vBCEfet = Quantia("90"); i.pICMSEfet = Quantia("18"); i.vICMSEfet = Quantia("16.20");
    };
    // The deduction flag is a parameter so that the cases below cover yes, no and not informed.
    const auto desoneracao = [&](TpcnIndDeduzDeson deduz) {
      i.vICMSDeson = Quantia("1"); i.motDesICMS = mdiOutros; i.indDeduzDeson = deduz;
    };
    const auto desoneracaoST = [&] { i.vICMSSTDeson = Quantia("1"); i.motDesICMSST = mdiOutros; };
    switch (i.CST) {
      case cst10: fcp(); fcpST(); desoneracaoST(); break;
      case cst20: fcp(); desoneracao(iddSim); break;
      case cst30: fcpST(); desoneracao(iddNao); break;
      case cst40: desoneracao(iddSim); break;
      case cst51:
        fcp(); i.cBenefRBC = "SP123456";
        // Half of the fund's 2.00 is deferred, which leaves 1.00 deferred and 1.00 effective.
        i.pFCPDif = Quantia("50"); i.vFCPDif = Quantia("1"); i.vFCPEfet = Quantia("1");
        break;
      case cst60: case cstRep41: case cstRep60: fcpRetido(); efetivo(); break;
      case cst70: fcp(); fcpST(); desoneracao(iddNenhum); desoneracaoST(); break;
      case cst90:
        // The fund's trio rides on the ST block in the layout.
        i.vBCST = Quantia("140"); i.pICMSST = Quantia("18"); i.vICMSST = Quantia("4.80");
        fcp(); fcpST(); desoneracao(iddSim); desoneracaoST();
        break;
      case cstPart90: fcpST(); break;
      case cst15: i.pRedAdRem = Quantia("10"); i.motRedAdRem = mrarOutros; break;
      default: break;
    }
  }
}

// The Simples Nacional groups with their poverty-fund and effective blocks.
void SimplesNacionalComBlocosOpcionais(TNFe& nfe) {
  fixtures::NFe400SimplesNacional(nfe);
  for (TDetCollectionItem& d : nfe.det) {
    TICMS& i = d.imposto.ICMS;
    switch (i.CSOSN) {
      case csosn900:
        i.vBCST = Quantia("70"); i.pICMSST = Quantia("18"); i.vICMSST = Quantia("3.60");
        // The fall-through is intended: 900 needs the ST values set just above and also the fund's
        // trio that 201 and 202 get. It therefore has to stand before them.
        [[fallthrough]];
      case csosn201: case csosn202:
        i.vBCFCPST = Quantia("70"); i.pFCPST = Quantia("2"); i.vFCPST = Quantia("1.40");
        break;
      case csosn500:
        i.vBCFCPSTRet = Quantia("50"); i.pFCPSTRet = Quantia("2"); i.vFCPSTRet = Quantia("1");
        // Same arithmetic as before on a base of 50: less 10 percent it is 45, and 18 percent of
        // that is 8.10.
        i.pRedBCEfet = Quantia("10"); i.vBCEfet = Quantia("45"); i.pICMSEfet = Quantia("18"); i.vICMSEfet = Quantia("8.10");
        break;
      default: break;
    }
  }
}

// The same groups in layout 3.10, which knows neither the single-phase fuel
// groups nor an ST transfer of 60: the reliefs of that layout, and a CST 51
// item without deferral.
void GruposICMSLayout310(TNFe& nfe) {
  fixtures::NFe400GruposICMS(nfe);
  nfe.infNFe.versao = 3.10;
  // Runs from the last item to the first because Delete shifts the later items down. Going
  // forwards, removing item 2 would bring item 3 into its place and the loop would step over it.
  for (int n = nfe.det.Count() - 1; n >= 0; --n) {
    const TpcnCSTIcms cst = nfe.det[n].imposto.ICMS.CST;
    if (cst == cst02 || cst == cst15 || cst == cst53 || cst == cst61 || cst == cstRep60) {
      nfe.det.Delete(n);
    }
  }
  for (TDetCollectionItem& d : nfe.det) {
    d.prod.cEAN = "";  // "SEM GTIN" came with layout 4.00
    d.prod.cEANTrib = "";
    TICMS& i = d.imposto.ICMS;
    switch (i.CST) {
      case cst20: case cst30: case cst40: case cst70: case cst90:
        i.vICMSDeson = Quantia("1"); i.motDesICMS = mdiOutros;
        break;
      // The fixture's deferral is set back to zero, and the full tax is given instead: 18 on a
      // base of 100.
      case cst51: i.pDif = Currency(); i.vICMSDif = Currency(); i.vICMS = Quantia("18"); break;
      default: break;
    }
  }
}

// A new document needs only a row here; the instantiation below turns each row into a test of its
// own, named after its first column.
const CasoSchema kDocumentos400[] = {
    {"NFCe400", fixtures::NFCe400, "nfe_v4.00.xsd"},
    {"NFe400GruposICMS", fixtures::NFe400GruposICMS, "nfe_v4.00.xsd"},
    {"NFe400SimplesNacional", fixtures::NFe400SimplesNacional, "nfe_v4.00.xsd"},
    {"NFe400GruposICMSComBlocosOpcionais", GruposICMSComBlocosOpcionais, "nfe_v4.00.xsd"},
    {"NFe400SimplesNacionalComBlocosOpcionais", SimplesNacionalComBlocosOpcionais,
     "nfe_v4.00.xsd"},
};
const CasoSchema kDocumentos310[] = {
    {"NFCe310", fixtures::NFCe310, "nfe_v3.10.xsd"},
    {"NFe310", fixtures::NFe310, "nfe_v3.10.xsd"},
    {"NFe310GruposICMS", GruposICMSLayout310, "nfe_v3.10.xsd"},
};

INSTANTIATE_TEST_SUITE_P(Fixtures, Layout400SchemaTest, ::testing::ValuesIn(kDocumentos400),
                         NomeCaso);
INSTANTIATE_TEST_SUITE_P(Fixtures, Layout310SchemaTest, ::testing::ValuesIn(kDocumentos310),
                         NomeCaso);

TEST(NFCeSchemaTest, NFCeFixtureHasThreeItemsTwoPaymentsACardAndNoRecipient) {
  TNFe nfe;
  fixtures::NFCe400(nfe);
  TNFeW w(nfe);
  ASSERT_TRUE(w.GerarXml()) << testes::Alertas(w);
  const std::string& xml = w.Gerador().ArquivoFormatoXML();
  EXPECT_FALSE(testes::Contem(xml, "<dest>"));
  EXPECT_TRUE(testes::Contem(xml, "<det nItem=\"3\">"));
  EXPECT_TRUE(testes::Contem(xml, "<CSOSN>102</CSOSN>"));
  EXPECT_TRUE(testes::Contem(xml, "<detPag><tPag>01</tPag>"));
  EXPECT_TRUE(testes::Contem(xml, "<detPag><tPag>03</tPag><vPag>20.00</vPag><card>"));
  // Unsigned and with the default signature option: no Signature element.
  EXPECT_FALSE(testes::Contem(xml, "<Signature"));
}

// Goes through two documents. The first is written and signed with special characters in
// attributes; the second is the same note carrying that signature plus a protocol, and must still
// verify.
TEST(EscapingSchemaTest, QuoteInFieldNameAndAmpersandInReasonStayWellFormedAndValid) {
  TNFe nfe;
  fixtures::NFe400GruposICMS(nfe);
  nfe.infAdic.obsCont[0].xCampo = "Pedido \"A\" & <B>";
  TobsFiscoCollectionItem& fisco = nfe.infAdic.obsFisco.Add();
  fisco.xCampo = "Lei \"X\"";
  fisco.xTexto = "Art. 1";
  nfe.det[0].obsCont.xCampo = "Lote \"7\"";
  nfe.det[0].obsCont.xTexto = "L7";
  TNFeW w(nfe);
  const std::string assinado = EscreverEAssinar(w);
  EXPECT_TRUE(testes::Contem(assinado, "xCampo=\"Pedido &quot;A&quot; &amp; &lt;B&gt;\""));
  EXPECT_EQ(ErrosSchema(assinado, "nfe_v4.00.xsd"), "");

  // The same document with a protocol whose reason holds "&".
  nfe.Signature.SetDigestValue(testes::TrechoAte(assinado, "<DigestValue>", "</DigestValue>")
                                   .substr(13));
  nfe.Signature.SetSignatureValue(
      testes::TrechoAte(assinado, "<SignatureValue>", "</SignatureValue>").substr(16));
  nfe.Signature.SetX509Certificate(
      testes::TrechoAte(assinado, "<X509Certificate>", "</X509Certificate>").substr(17));
  // The protocol is added after signing. It stands outside infNFe, the element the signature
  // refers to, so the signature holds as long as the second writer repeats infNFe unchanged.
  fixtures::ProtocoloAutorizacao(nfe);
  nfe.protNFe.xMotivo = "Autorizado o uso da NF-e & entregue";
  nfe.protNFe.xMsg = "Mensagem <da> SEFAZ";
  nfe.protNFe.cMsg = 1;
  TNFeW w2(nfe);
  ASSERT_TRUE(w2.GerarXml()) << testes::Alertas(w2);
  const std::string proc = w2.Gerador().ArquivoFormatoXML();
  EXPECT_EQ(testes::ErrosBemFormado(proc), "");
  EXPECT_TRUE(testes::Contem(proc, "<xMotivo>Autorizado o uso da NF-e &amp; entregue</xMotivo>"));
  // With a protocol the root is nfeProc, hence the other schema file.
  EXPECT_EQ(ErrosSchema(proc, "procNFe_v4.00.xsd"), "");
  std::string saida;
  EXPECT_TRUE(Assinador().Verificar(proc, saida)) << saida;
}

}  // namespace
}  // namespace nfe

namespace nfe {
namespace {

// Kept forms that the layout rejects: the schema is what reports them.
TEST(KeptFormsSchemaTest, BareIcmsGroupAndEmptyPaymentGroupAreRejectedByTheSchema) {
  TNFe nfe;
  fixtures::NFCe400(nfe);
  // The fixture's items carry a CSOSN. The normal regime makes the writer use the CST instead,
  // which is how CST 45 reaches the output.
  nfe.emit.CRT = crtRegimeNormal;
  nfe.det[0].imposto.ICMS.CST = cst45;
  nfe.pag.Clear();
  TNFeW w(nfe);
  w.Opcoes().SetGerarTagAssinatura(taSempre);
  // The result is not tested: what counts here is the text produced and what the schema says about
  // it.
  w.GerarXml();
  const std::string& xml = w.Gerador().ArquivoFormatoXML();
  EXPECT_TRUE(testes::Contem(xml, "<ICMS><ICMS><orig>0</orig><CST>45</CST></ICMS></ICMS>"));
  EXPECT_TRUE(testes::Contem(xml, "<pag></pag>"));
  const std::string erros = ErrosSchema(xml, "nfe_v4.00.xsd");
  // libxml2 names an element with its namespace in braces before the local name, so the brace at
  // the start pins the match to the whole local name.
  EXPECT_TRUE(testes::Contem(erros, "}ICMS': This element is not expected")) << erros;
  EXPECT_TRUE(testes::Contem(erros, "}pag': Missing child element")) << erros;
}

}  // namespace
}  // namespace nfe
