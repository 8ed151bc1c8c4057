/*
 * Exercises the field, number, alert and signature builders through a small concrete subclass,
 * comparing serialised text and exact alert lists. The field table runs each row on a fresh
 * writer, since alerts pile up on the instance; the options test changes settings through Opcoes()
 * before building fields. The number test switches padding on and off to separate the two alert
 * paths. The last test places a signature under a root, saves the document and parses the text
 * back, covering both directions.
 */
#include "nfe_component/xml/fiscal_xml_writer.h"

#include <gtest/gtest.h>

#include "nfe_component/xml/leitura_dom.h"
#include "nfe_component/xml/test_locale.h"

namespace nfe {
namespace {

class EscritorDeTeste : public TFiscalXmlWriter {
 public:
  bool GerarXml() override { return ListaDeAlertas().empty(); }
  // The field alone, serialised as the writer's document would.
  std::string Campo(TipoCampo tipo, int min, int max, int ocorrencia, const ValorCampo& valor,
                    std::string_view atributo = {}) {
    // ID, tag and description are fixed, so the alerts expected from this helper must carry E1,
    // campo and Descrição. Text filtering is on.
    auto no = AddNode(tipo, "E1", "campo", min, max, ocorrencia, valor, "Descrição", true,
                      atributo);
    // The marker tells a missing element from an empty one, which would serialise as a campo tag
    // without content.
    return no ? no->GetOuterXml() : std::string("(nada)");
  }

 protected:
  std::unique_ptr<TFiscalXmlWriterOptions> CreateOptions() override {
    return std::make_unique<TFiscalXmlWriterOptions>();
  }
};

// Mirrors the default alert format. %TAGNIVEL% stays literal because AddAlert has no replacement
// for it, and the description comes before the message in both the parameters and the text.
std::string AlertaComNivel(const std::string& id, const std::string& tag, const std::string& descricao,
                   const std::string& msg) {
  return "TAG:%TAGNIVEL% ID:" + id + "/" + tag + "(" + descricao + ") - " + msg + ".";
}

TEST(TFiscalXmlWriterTest, FieldElementsAndAlerts) {
  // Month, day, hour, minute and second all differ, so a swapped pair would show: 2024-05-06
  // against 06/05/2024.
  const ValorCampo kMomento = ValorCampo::DataHora(platform::EncodeDateTime(2024, 5, 6, 7, 8, 9));
  struct Caso {
    const char* nome;
    TipoCampo tipo;
    int min, max, ocorrencia;
    ValorCampo valor;
    std::string xml;
    std::vector<std::string> alertas;
  };
  // Several rows fix boundaries that are easy to shift. Dec2 with max 4 accepts 12.50, because the
  // separator raises the limit to 5, but max 3 rejects the six characters of 125.00. An optional
  // integer 0 is left out, while a required decimal 0 is written as 0.00. A one-character text
  // under the minimum passes and a two-character one is reported. Raw text is measured with its
  // spaces, so [ ab ] exceeds 3 although the written element holds ab.
  const std::vector<Caso> casos = {
      {"NegativeOccurrence", TipoCampo::Texto, 1, 2, -1, "muito longo", "(nada)", {}},
      {"RequiredEmpty", TipoCampo::Texto, 1, 60, 1, "", "<campo/>",
       {AlertaComNivel("E1", "campo", "Descrição", "Nenhum valor informado")}},
      {"OptionalEmpty", TipoCampo::Texto, 1, 60, 0, "", "(nada)", {}},
      {"OneCharacterUnderMinimumIsNotReported", TipoCampo::Texto, 2, 60, 1, "a",
       "<campo>a</campo>", {}},
      {"TwoCharactersUnderMinimum", TipoCampo::Texto, 3, 60, 1, "ab", "<campo>ab</campo>",
       {AlertaComNivel("E1", "campo", "Descrição", "Tamanho menor que o mínimo permitido [ab]")}},
      {"Decimal", TipoCampo::Dec2, 1, 15, 1, 1.5, "<campo>1.50</campo>", {}},
      {"DecimalWithExtraPlaces", TipoCampo::Dec2, 1, 15, 1, ValorCampo::Decimal(12345, 4),
       "<campo>1.23</campo>",
       {AlertaComNivel("E1", "campo", "Descrição", "Numero máximo de casas decimais permitidas 2")}},
      {"IntegerPadded", TipoCampo::Inteiro, 3, 3, 1, 7, "<campo>007</campo>", {}},
      {"OptionalZeroInteger", TipoCampo::Inteiro, 1, 3, 0, 0, "(nada)", {}},
      {"TextIsFilteredButEscapedByTheDocument", TipoCampo::Texto, 1, 60, 1, "Ação  & <b>\r\nx",
       "<campo>Acao &amp; &lt;b&gt;;x</campo>", {}},
      {"DateTime", TipoCampo::DataHora, 19, 19, 1,
       ValorCampo::DataHora(platform::EncodeDateTime(2024, 5, 6, 7, 8, 9)),
       "<campo>2024-05-06T07:08:09</campo>", {}},
      {"Date", TipoCampo::Data, 10, 10, 1, kMomento, "<campo>2024-05-06</campo>", {}},
      {"Time", TipoCampo::Hora, 8, 8, 1, kMomento, "<campo>07:08:09</campo>", {}},
      {"CompactDate", TipoCampo::DataCompacta, 8, 8, 1, kMomento, "<campo>20240506</campo>", {}},
      {"CompactTime", TipoCampo::HoraCompacta, 6, 6, 1, kMomento, "<campo>070809</campo>", {}},
      {"BrazilianDate", TipoCampo::DataBR, 10, 10, 1, kMomento, "<campo>06/05/2024</campo>", {}},
      {"OptionalEmptyDateIsOmitted", TipoCampo::Data, 10, 10, 0, ValorCampo::DataHora(0),
       "(nada)", {}},
      {"OptionalMidnightIsOmitted", TipoCampo::Hora, 8, 8, 0,
       ValorCampo::DataHora(platform::EncodeDateTime(2024, 5, 6)), "(nada)", {}},
      {"ZeroPaddedText", TipoCampo::TextoZeros, 5, 5, 1, "42", "<campo>00042</campo>", {}},
      {"Integer64", TipoCampo::Inteiro64, 1, 15, 1, int64_t{12345678901},
       "<campo>12345678901</campo>", {}},
      {"IntegerBeyond32BitsIsZero", TipoCampo::Inteiro, 1, 15, 1, int64_t{12345678901},
       "<campo>0</campo>", {}},
      {"Digits", TipoCampo::Digitos, 1, 10, 1, "12a", "<campo>12a</campo>",
       {AlertaComNivel("E1", "campo", "Descrição", "Conteúdo inválido")}},
      {"Boolean", TipoCampo::Booleano, 0, 5, 1, false, "<campo>false</campo>", {}},
      {"UnformattedTypeWritesAnEmptyElement", TipoCampo::DataHoraAlternativa, 0, 5, 0, "x",
       "<campo/>", {}},
      {"OverMaximum", TipoCampo::Texto, 1, 3, 0, "abcd", "<campo>abcd</campo>",
       {AlertaComNivel("E1", "campo", "Descrição", "Tamanho maior que o máximo permitido [abcd]")}},
      {"DecimalMaximumCountsTheSeparator", TipoCampo::Dec2, 1, 4, 1, ValorCampo::Decimal(125, 1),
       "<campo>12.50</campo>", {}},
      {"DecimalOverMaximum", TipoCampo::Dec2, 1, 3, 1, ValorCampo::Decimal(1250, 1),
       "<campo>125.00</campo>",
       {AlertaComNivel("E1", "campo", "Descrição", "Tamanho maior que o máximo permitido [125]")}},
      {"AccentedLettersCountOnce", TipoCampo::Texto, 4, 4, 1, "Ação", "<campo>Acao</campo>", {}},
      {"RawTextIsMeasuredUntrimmed", TipoCampo::TextoBruto, 1, 3, 1, " ab ", "<campo>ab</campo>",
       {AlertaComNivel("E1", "campo", "Descrição", "Tamanho maior que o máximo permitido [ ab ]")}},
      {"UnreadableDecimalIsZero", TipoCampo::Dec2, 1, 15, 1, "abc", "<campo>0.00</campo>", {}},
      {"UnreadableIntegerIsZero", TipoCampo::Inteiro, 1, 15, 1, "abc", "<campo>0</campo>", {}},
      {"RequiredZeroDecimalIsWritten", TipoCampo::Dec2, 1, 15, 1, 0, "<campo>0.00</campo>", {}},
      {"RequiredEmptyWithoutMinimumIsNotReported", TipoCampo::Texto, 0, 60, 1, "", "<campo/>", {}},
      {"TextHoldingACDataSectionIsWrittenAsOne", TipoCampo::Texto, 1, 60, 1,
       "<![CDATA[a&b]]>", "<campo><![CDATA[a&b]]></campo>", {}},
  };
  // The whole table runs inside the callback, so the expected texts must hold unchanged for each
  // locale the helper sets, decimal separator included.
  teste::EmCadaLocale([&] {
    for (const Caso& caso : casos) {
      SCOPED_TRACE(caso.nome);
      // A new writer per row keeps the alerts of one row out of the next comparison.
      EscritorDeTeste escritor;
      EXPECT_EQ(escritor.Campo(caso.tipo, caso.min, caso.max, caso.ocorrencia, caso.valor),
                caso.xml);
      EXPECT_EQ(escritor.ListaDeAlertas(), caso.alertas);
    }
  });
}

TEST(TFiscalXmlWriterTest, OptionsAndAttribute) {
  EscritorDeTeste escritor;
  escritor.Opcoes().SetSuprimirDecimais(true);
  // Only whole values lose their decimals: 2.0 becomes 2, but 2.5 keeps both places as 2.50.
  EXPECT_EQ(escritor.Campo(TipoCampo::Dec2, 1, 15, 1, 2.0), "<campo>2</campo>");
  EXPECT_EQ(escritor.Campo(TipoCampo::Dec2, 1, 15, 1, 2.5), "<campo>2.50</campo>");
  // Spaces around the name, the equals sign and the quoted value are trimmed and the outer quotes
  // dropped; the space inside a b survives.
  EXPECT_EQ(escritor.Campo(TipoCampo::Texto, 1, 15, 1, "v", " xCampo = \"a b\" "),
            "<campo xCampo=\"a b\">v</campo>");

  EscritorDeTeste outras;
  outras.Opcoes().SetDecimalChar(',');
  outras.Opcoes().SetRetirarAcentos(false);
  outras.Opcoes().SetRetirarEspacos(false);
  outras.Opcoes().SetQuebraLinha("|");
  EXPECT_EQ(outras.Campo(TipoCampo::Dec2, 1, 15, 1, 1.5), "<campo>1,50</campo>");
  // With both removals off, the accents and the double space stay, and just the line break is
  // replaced by the configured mark.
  EXPECT_EQ(outras.Campo(TipoCampo::Texto, 1, 60, 1, "Ação  x\ny"), "<campo>Ação  x|y</campo>");
  outras.Opcoes().SetFormatoAlerta("%ID%:%TAG%:%MSG%:%DESCRICAO%:%TAGNIVEL%");
  outras.AddAlert("E9", "t", "falhou", "  desc  ");
  EXPECT_EQ(outras.ListaDeAlertas(), std::vector<std::string>{"E9:t:falhou:desc:%TAGNIVEL%"});

  // Only checks: the alerts are raised, no element is made.
  EscritorDeTeste validar;
  validar.Opcoes().SetSomenteValidar(true);
  EXPECT_EQ(validar.Campo(TipoCampo::Texto, 1, 2, 1, "abc"), "(nada)");
  // A required empty text gives no element here, whereas outside validation it would give an empty
  // one.
  EXPECT_EQ(validar.Campo(TipoCampo::Texto, 1, 2, 1, ""), "(nada)");
  EXPECT_EQ(validar.ListaDeAlertas(),
            (std::vector<std::string>{
                AlertaComNivel("E1", "campo", "Descrição", "Tamanho maior que o máximo permitido [abc]"),
                AlertaComNivel("E1", "campo", "Descrição", "Nenhum valor informado")}));
}

TEST(TFiscalXmlWriterTest, CnpjCpfByNumberOfDigits) {
  EscritorDeTeste escritor;
  // Three digits fall on the CPF side and gain eight leading zeros. The length is then 11, so the
  // invalid content is reported once.
  auto cpf = escritor.AddNodeCNPJCPF("E02", "E03", "123");
  ASSERT_NE(cpf, nullptr);
  EXPECT_EQ(cpf->GetOuterXml(), "<CPF>00000000123</CPF>");
  EXPECT_EQ(escritor.ListaDeAlertas(),
            std::vector<std::string>{AlertaComNivel("E03", "CPF", "CPF", "Conteúdo inválido")});

  EscritorDeTeste outro;
  auto cnpj = outro.AddNodeCNPJCPF("E02", "E03", "1122233300018");
  EXPECT_EQ(cnpj->GetOuterXml(), "<CNPJ>01122233300018</CNPJ>");

  // Without padding: a number of digits that is neither a CPF nor a CNPJ is
  // written as it is and reported twice; an optional empty number is left out.
  EscritorDeTeste semZeros;
  EXPECT_EQ(semZeros.AddNodeCNPJCPF("E02", "E03", "123", true, false)->GetOuterXml(),
            "<CPF>123</CPF>");
  EXPECT_EQ(semZeros.AddNodeCNPJCPF("E02", "E03", "1122233300018", true, false)->GetOuterXml(),
            "<CNPJ>1122233300018</CNPJ>");
  // With no digits both number checks are skipped, so this call adds nothing to the list compared
  // below.
  EXPECT_EQ(semZeros.AddNodeCNPJCPF("E02", "E03", "", false, false), nullptr);
  // For each of the two bad numbers the alert under its own tag comes first, then the one for the
  // length with the joined IDs.
  EXPECT_EQ(semZeros.ListaDeAlertas(),
            (std::vector<std::string>{
                AlertaComNivel("E03", "CPF", "CPF", "Conteúdo inválido"),
                AlertaComNivel("E02-E03", "CNPJ-CPF", "CNPJ/CPF", "Conteúdo inválido"),
                AlertaComNivel("E02", "CNPJ", "CNPJ", "Conteúdo inválido"),
                AlertaComNivel("E02-E03", "CNPJ-CPF", "CNPJ/CPF", "Conteúdo inválido")}));

  EscritorDeTeste valido;
  // Punctuation is stripped before counting, leaving 14 digits with valid check digits.
  EXPECT_EQ(valido.AddNodeCNPJCPF("E02", "E03", "11.222.333/0001-81")->GetOuterXml(),
            "<CNPJ>11222333000181</CNPJ>");
  EXPECT_TRUE(valido.ListaDeAlertas().empty());
}

TEST(TFiscalXmlWriterTest, BlankAlertIsIgnoredAndPrefixIsApplied) {
  EscritorDeTeste escritor;
  escritor.AddAlert("A", "B", "  ", "C");
  EXPECT_TRUE(escritor.ListaDeAlertas().empty());
  escritor.SetPrefixo("ns");
  EXPECT_EQ(escritor.CreateElement("evento")->GetName(), "ns:evento");
}

TEST(TFiscalXmlWriterTest, SignatureSubtreeReadsBack) {
  EscritorDeTeste escritor;
  // Setting a prefix shows the difference between the two paths: evento carries it, while
  // Signature and its children do not.
  escritor.SetPrefixo("ignorado");
  TSignature assinatura;
  assinatura.SetURI("#ID1101113524");
  assinatura.SetDigestValue("ZGln");
  assinatura.SetSignatureValue("c2ln");
  assinatura.SetX509Certificate("Y2VydA==");
  TFiscalXmlNode* raiz = escritor.Document().SetRoot(escritor.CreateElement("evento"));
  raiz->AppendChild(escritor.CreateSignatureNode(assinatura));
  const std::string xml = escritor.Document().SaveToXml();
  // Empty elements appear with separate start and end tags and there is no XML declaration, both
  // from the save options set in the writer's constructor. Comparing the full string also fixes
  // the order of the transforms and children.
  EXPECT_EQ(xml,
            "<ignorado:evento><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
            "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\">"
            "</CanonicalizationMethod><SignatureMethod "
            "Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"></SignatureMethod>"
            "<Reference URI=\"#ID1101113524\"><Transforms><Transform "
            "Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"></Transform>"
            "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\">"
            "</Transform></Transforms><DigestMethod "
            "Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"></DigestMethod>"
            "<DigestValue>ZGln</DigestValue></Reference></SignedInfo>"
            "<SignatureValue>c2ln</SignatureValue><KeyInfo><X509Data>"
            "<X509Certificate>Y2VydA==</X509Certificate></X509Data></KeyInfo></Signature>"
            "</ignorado:evento>\n");

  // A separate document parses the saved text, so the comparison cannot succeed through nodes
  // shared with the writer.
  TFiscalXmlDocument lido;
  lido.LoadFromXml(xml);
  TSignature copia;
  LerAssinatura(lido.Root()->Children().FindAnyNs("Signature"), copia);
  EXPECT_EQ(copia.URI(), assinatura.URI());
  EXPECT_EQ(copia.DigestValue(), "ZGln");
  EXPECT_EQ(copia.SignatureValue(), "c2ln");
  EXPECT_EQ(copia.X509Certificate(), "Y2VydA==");
}

}  // namespace
}  // namespace nfe
