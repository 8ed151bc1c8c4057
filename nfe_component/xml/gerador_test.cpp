/*
 * Checks the text TGerador produces by writing fields and groups and comparing XML, TXT, alerts,
 * tag path and current ID with exact expected values. Cases about one field kind or option sit in
 * a table, and each row gets a fresh generator in every locale the helper runs. The other tests
 * follow state that builds up over several calls on one generator: groups must be closed in
 * reverse order for path, ID and indentation to come back to their earlier values. Number
 * formatting has a second check, which writes the same number from integer units and from text and
 * requires equal XML.
 */
#include "nfe_component/xml/gerador.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "nfe_component/xml/test_locale.h"
#include "platform/core/date_time.h"

namespace nfe {
namespace {

// One row of the field table. `escrever` may set options before it writes, and `alertas` is
// compared as a whole list, so an empty one asserts that the field raised no alert.
struct Caso {
  const char* nome;
  std::function<void(TGerador&)> escrever;
  std::string xml;
  std::vector<std::string> alertas;
};

// Alerts in the default format, with an empty tag path.
std::string Alerta(const std::string& id, const std::string& tag, const std::string& descricao,
                   const std::string& msg) {
  // An open group path would stand between "TAG:" and " ID:", as in "TAG:<NFe><emit> ID:C03/...";
  // table rows open no group, so nothing stands there. The final period is added here, so `msg` is
  // passed without it.
  return "TAG: ID:" + id + "/" + tag + "(" + descricao + ") - " + msg + ".";
}

// GerarCampo takes kind, ID, tag, minimum and maximum length, occurrence, value, then description,
// parse flag and attribute. Occurrence 1 writes a field even when it is zero or empty, 0 leaves
// such a field out without an alert, and -1 skips it whatever its value. A length or content
// problem adds an alert but the field is still written.
std::vector<Caso> CasosDeCampo() {
  return {
      {"OptionalZeroIntegerIsOmitted",
       [](TGerador& g) { g.GerarCampo(fcInteiro, "B01", "nNF", 1, 9, 0, 0); },
       "",
       {}},
      {"RequiredZeroIntegerIsWritten",
       [](TGerador& g) { g.GerarCampo(fcInteiro, "B01", "nNF", 1, 9, 1, 0); },
       "<nNF>0</nNF>",
       {}},
      {"IntegerPaddedToMinimum",
       [](TGerador& g) { g.GerarCampo(fcInteiro, "B02", "serie", 3, 3, 1, 7); },
       "<serie>007</serie>",
       {}},
      {"IntegerBeyond32BitsIsZero",
       [](TGerador& g) { g.GerarCampo(fcInteiro, "B08", "nNF", 1, 11, 1, int64_t{12345678901}); },
       "<nNF>0</nNF>",
       {}},
      {"IntegerFromNonNumericTextIsZero",
       [](TGerador& g) { g.GerarCampo(fcInteiro, "B02", "serie", 1, 3, 1, "1a"); },
       "<serie>0</serie>",
       {}},
      {"RequiredEmptyTextShortForm",
       [](TGerador& g) { g.GerarCampo(fcTexto, "C03", "xNome", 1, 60, 1, "", "Razão Social"); },
       "<xNome/>",
       {Alerta("C03", "xNome", "Razão Social", "Nenhum valor informado")}},
      {"RequiredEmptyTextLongForm",
       [](TGerador& g) {
         // The row before leaves this option alone and gets <xNome/>, so the short form is the
         // default. The alert is the same in both forms.
         g.Opcoes().SetTagVaziaNoFormatoResumido(false);
         g.GerarCampo(fcTexto, "C03", "xNome", 1, 60, 1, "", "Razão Social");
       },
       "<xNome></xNome>",
       {Alerta("C03", "xNome", "Razão Social", "Nenhum valor informado")}},
      {"TooShortTextAlertCarriesValue",
       [](TGerador& g) { g.GerarCampo(fcTexto, "C04", "xFant", 2, 60, 1, "a", "Fantasia"); },
       "<xFant>a</xFant>",
       {Alerta("C04", "xFant", "Fantasia", "Tamanho menor que o mínimo permitido [a]")}},
      {"OptionalEmptyTextWithMinimumIsSilent",
       [](TGerador& g) { g.GerarCampo(fcTexto, "C04", "xFant", 2, 60, 0, ""); },
       "",
       {}},
      {"TextLengthCountsCharactersNotBytes",
       [](TGerador& g) {
         // "ação" has 4 characters but 6 bytes in UTF-8, and the maximum is 4, so counting bytes
         // would raise an alert. Accents must be kept for this: "acao" has 4 of each and would
         // prove nothing.
         g.Opcoes().SetRetirarAcentos(false);
         g.GerarCampo(fcTexto, "C05", "xLgr", 1, 4, 1, "ação");
       },
       "<xLgr>ação</xLgr>",
       {}},
      {"TextIsFilteredAndEscaped",
       [](TGerador& g) { g.GerarCampo(fcTexto, "C05", "xLgr", 1, 60, 1, " Pão  &  <Cia> "); },
       "<xLgr>Pao &amp; &lt;Cia&gt;</xLgr>",
       {}},
      {"UnparsedTextIsWrittenAsGiven",
       [](TGerador& g) {
         // The final false turns off filtering and escaping; otherwise the "<" and "&" of the
         // CDATA section would be escaped as in the row above. The empty string before it fills
         // the description's place.
         g.GerarCampo(fcTexto, "Z01", "qrCode", 1, 600, 1, "<![CDATA[a&b]]>", "", false);
       },
       "<qrCode><![CDATA[a&b]]></qrCode>",
       {}},
      {"DecimalWithTwoPlaces",
       [](TGerador& g) { g.GerarCampo(fcDec2, "W16", "vProd", 1, 15, 1, 1.5); },
       "<vProd>1.50</vProd>",
       {}},
      {"DecimalFromFixedPointRoundsHalfAwayFromZero",
       [](TGerador& g) {
         // Decimal(12345, 4) is 1.2345, which is below the half and gives 1.23.
         g.GerarCampo(fcDec2, "W16", "vProd", 1, 15, 1, ValorCampo::Decimal(12345, 4));
         // -1.2350 is an exact half: away from zero gives -1.24, where rounding halves upwards
         // would give -1.23.
         g.GerarCampo(fcDec2, "W16", "vDesc", 1, 15, 1, ValorCampo::Decimal(-12350, 4));
         // Passed as a double, 2.0005 must still count as a half. The result 2.001 also rules out
         // rounding halves to even, which would give 2.000.
         g.GerarCampo(fcDec3, "W16", "qCom", 1, 15, 1, 2.0005);
         g.GerarCampo(fcDec10, "I10", "vUnCom", 1, 21, 1, ValorCampo::Decimal(99999, 4));
       },
       "<vProd>1.23</vProd><vDesc>-1.24</vDesc><qCom>2.001</qCom>"
       "<vUnCom>9.9999000000</vUnCom>",
       {}},
      {"SuppressedDecimalsWriteWholeValuesAsIntegers",
       [](TGerador& g) {
         // The option drops the decimals of a whole value alone: 2.0 becomes "2", while 2.5 keeps
         // both places as "2.50", not "2.5".
         g.Opcoes().SetSuprimirDecimais(true);
         g.GerarCampo(fcDec2, "W16", "vProd", 1, 15, 1, 2.0);
         g.GerarCampo(fcDec2, "W16", "vFrete", 1, 15, 1, 2.5);
       },
       "<vProd>2</vProd><vFrete>2.50</vFrete>",
       {}},
      {"DecimalOverMaximumIsWrittenWithAlert",
       [](TGerador& g) { g.GerarCampo(fcDec2, "W16", "vProd", 1, 5, 1, 1234.5, "Valor"); },
       "<vProd>1234.50</vProd>",
       {Alerta("W16", "vProd", "Valor", "Tamanho maior que o máximo permitido [1234.5]")}},
      {"DecimalCommaAsSeparatorOption",
       [](TGerador& g) {
         // The separator comes from this option and not from the locale, so the row must give the
         // comma in each locale run.
         g.Opcoes().SetDecimalChar(',');
         g.GerarCampo(fcDec4, "I10", "vUn", 1, 15, 1, ValorCampo::Decimal(15, 1));
       },
       "<vUn>1,5000</vUn>",
       {}},
      {"OptionalZeroDecimalIsOmitted",
       [](TGerador& g) { g.GerarCampo(fcDec2, "W16", "vST", 1, 15, 0, ValorCampo::Decimal(0, 4)); },
       "",
       {}},
      {"DecimalFromUnreadableTextIsZero",
       [](TGerador& g) { g.GerarCampo(fcDec4, "W16", "vST", 1, 15, 1, "abc"); },
       "<vST>0.00</vST>",
       {}},
      {"UnreadableDecimalIsReportedAsZero",
       [](TGerador& g) { g.GerarCampo(fcDec2, "W16", "vST", 1, 2, 1, "abc", "Valor"); },
       "<vST>0.00</vST>",
       {Alerta("W16", "vST", "Valor", "Tamanho maior que o máximo permitido [0]")}},
      {"SevenPlacesAndDayFirstCompactDate",
       [](TGerador& g) {
         g.GerarCampo(fcDec7, "X01", "pX", 1, 15, 1, 0.1234567);
         // 6 May has different day and month numbers, so 06052024 can be told from the month-first
         // 05062024.
         g.GerarCampo(fcDataDDMMAAAA, "X02", "dX", 8, 8, 1,
                      ValorCampo::DataHora(platform::EncodeDateTime(2024, 5, 6)));
       },
       "<pX>0.1234567</pX><dX>06052024</dX>",
       {}},
      {"DateAndTimeKinds",
       [](TGerador& g) {
         // Each component has a different number, so two swapped parts would show in the result.
         // The minimum and maximum below equal the exact width of each format, so a result of
         // another length would also raise an alert.
         ValorCampo v = ValorCampo::DataHora(platform::EncodeDateTime(2024, 5, 6, 7, 8, 9));
         g.GerarCampo(fcData, "", "d", 10, 10, 1, v);
         g.GerarCampo(fcDataHora, "", "dh", 19, 19, 1, v);
         g.GerarCampo(fcHora, "", "h", 8, 8, 1, v);
         g.GerarCampo(fcDataCompacta, "", "dc", 8, 8, 1, v);
         g.GerarCampo(fcHoraCompacta, "", "hc", 6, 6, 1, v);
         g.GerarCampo(fcDataBR, "", "br", 10, 10, 1, v);
         g.GerarCampo(fcDataHoraCompacta, "", "dhc", 14, 14, 1, v);
       },
       "<d>2024-05-06</d><dh>2024-05-06T07:08:09</dh><h>07:08:09</h><dc>20240506</dc>"
       "<hc>070809</hc><br>06/05/2024</br><dhc>20240506070809</dhc>",
       {}},
      {"MidnightOptionalTimeIsOmitted",
       [](TGerador& g) {
         // The value has a date, but fcHora looks at the time part, and midnight counts as zero,
         // so the optional field is left out.
         g.GerarCampo(fcHora, "B10", "hSaiEnt", 8, 8, 0,
                      ValorCampo::DataHora(platform::EncodeDateTime(2024, 5, 6)));
         // For a date kind, the zero date-time is the empty value.
         g.GerarCampo(fcData, "B10", "dSaiEnt", 10, 10, 0, ValorCampo::DataHora(0));
       },
       "",
       {}},
      {"DigitsKindAlertsOnNonDigits",
       [](TGerador& g) { g.GerarCampo(fcDigitos, "B16", "AAMM", 4, 4, 1, "24-5", "Ano e Mês"); },
       "<AAMM>24-5</AAMM>",
       {Alerta("B16", "AAMM", "Ano e Mês", "Conteúdo inválido")}},
      {"BooleanAndRawTextAndNumberText",
       [](TGerador& g) {
         g.GerarCampo(fcBooleano, "", "b", 0, 5, 1, true);
         // The spaces around "x" must survive, unlike in the fcTexto row, where they are trimmed.
         g.GerarCampo(fcTextoBruto, "", "r", 0, 9, 1, " x ", "", false);
         // Text digits are filled with zeros on the left up to the minimum length: "42" with
         // minimum 5 gives 00042.
         g.GerarCampo(fcNumeroTexto, "", "n", 5, 5, 1, "42");
       },
       "<b>true</b><r> x </r><n>00042</n>",
       {}},
      {"NegativeOccurrenceSkipsEverything",
       [](TGerador& g) { g.GerarCampo(fcTexto, "C03", "xNome", 1, 2, -1, "abcdef"); },
       "",
       {}},
      {"AttributeFollowsTagName",
       [](TGerador& g) {
         // The attribute comes with spaces on both sides, yet the tag has one space before it and
         // none before ">".
         g.GerarCampo(fcTexto, "Z04", "xTexto", 1, 60, 1, "obs", "", true, " xCampo=\"a\" ");
       },
       "<xTexto xCampo=\"a\">obs</xTexto>",
       {}},
      {"CpfWithSeparatorsIsWrittenAsDigits",
       [](TGerador& g) { g.GerarCampoCNPJCPF("C02", "C02a", "123.456.789-09"); },
       "<CPF>12345678909</CPF>",
       {}},
      {"ShortCpfIsPaddedAndChecked",
       [](TGerador& g) { g.GerarCampoCNPJCPF("C02", "C02a", "123"); },
       "<CPF>00000000123</CPF>",
       {Alerta("C02a", "CPF", "CPF", "Conteúdo inválido")}},
      {"ThirteenDigitsWithoutPaddingStayCnpj",
       [](TGerador& g) { g.GerarCampoCNPJCPF("C02", "C02a", "1234567890123", true, false); },
       "<CNPJ>1234567890123</CNPJ>",
       {Alerta("C02", "CNPJ", "CNPJ", "Conteúdo inválido"),
        Alerta("C02-C02a", "CNPJ-CPF", "CNPJ/CPF", "Conteúdo inválido")}},
      {"DigitsBeyondFourteenAreCut",
       [](TGerador& g) { g.GerarCampoCNPJCPF("C02", "C02a", "112223330001819"); },
       "<CNPJ>11222333000181</CNPJ>",
       {}},
      {"RequiredEmptyCnpjIsFourteenZeros",
       [](TGerador& g) { g.GerarCampoCNPJCPF("C02", "C02a", ""); },
       "<CNPJ>00000000000000</CNPJ>",
       {Alerta("C02", "CNPJ", "CNPJ", "Conteúdo inválido")}},
      {"ValidCnpjHasNoAlert",
       [](TGerador& g) { g.GerarCampoCNPJCPF("C02", "C02a", "11.222.333/0001-81"); },
       "<CNPJ>11222333000181</CNPJ>",
       {}},
      {"ForeignPartyWritesEmptyCnpj",
       [](TGerador& g) { g.GerarCampoCNPJ("B17", "123", 2496); },
       "<CNPJ/>",
       {}},
      {"BrazilianPartyCnpjIsChecked",
       [](TGerador& g) { g.GerarCampoCNPJ("B17", "11222333000180", 1058); },
       "<CNPJ>11222333000180</CNPJ>",
       {Alerta("B17", "CNPJ", "CNPJ(MF)", "Conteúdo inválido")}},
  };
}

// Number and date text must not depend on the process locale, so the whole table is repeated in
// each one. Failures use EXPECT, so one bad row does not hide the rows after it.
TEST(TGeradorTest, FieldGoldensAreTheSameUnderEveryLocale) {
  std::vector<std::string> locales = teste::EmCadaLocale([] {
    for (const Caso& caso : CasosDeCampo()) {
      // Adds the row's name to a failure message, as the assertions below are shared by all rows.
      SCOPED_TRACE(caso.nome);
      // A new generator per row keeps options, XML and alerts of one row out of the next.
      TGerador g;
      caso.escrever(g);
      EXPECT_EQ(g.ArquivoFormatoXML(), caso.xml);
      EXPECT_EQ(g.ListaDeAlertas(), caso.alertas);
    }
  });
  // Without the second locale, whose decimal separator is a comma, the table could pass while
  // proving little, so a missing locale is a failure and not a skip.
  EXPECT_EQ(locales.size(), 2u) << "pt_BR.UTF-8 could not be made available";
}

// Integers and Decimals are written from their units: the same text as the
// same number given as text, for every kind, rounding, sign and option.
TEST(TGeradorTest, NumbersWrittenFromTheirUnitsMatchTheSameNumberAsText) {
  // Pairs of units and decimal places, so {15000, 4} is 1.5. Among them are values that round to
  // zero at two places (-0.0005), values that carry into a new digit (9.9995 to 10.00), and both
  // ends of int64_t.
  const std::vector<std::pair<int64_t, int>> valores = {
      {0, 0}, {0, 4}, {1, 0}, {-1, 0}, {15000, 4}, {-5, 4}, {5, 4}, {-49999, 4}, {12345678, 4},
      {99995, 4}, {-99995, 4}, {125, 3}, {7, 10}, {123456789012345678, 18}, {-3, 1},
      {INT64_MAX, 0}, {INT64_MIN, 0}, {INT64_MAX, 18}, {INT64_MIN, 18}, {42, 0}};
  // Builds the plain decimal text without floating point, so that it is exact for every pair. For
  // -5 with 4 places: "5" is padded to "00005", the point makes it "0.0005", and the sign gives
  // "-0.0005".
  auto texto = [](int64_t unidades, int casas) {
    const bool negativo = unidades < 0;
    // Negating INT64_MIN as a signed number would overflow; subtracting from 0 in uint64_t wraps
    // to the right magnitude, 9223372036854775808.
    std::string digitos = std::to_string(negativo ? 0 - static_cast<uint64_t>(unidades)
                                                  : static_cast<uint64_t>(unidades));
    // Pads to one digit more than the decimal places, so a digit stands before the point: "125"
    // with 3 places becomes "0125", then "0.125".
    if (static_cast<int>(digitos.size()) <= casas) digitos.insert(0, static_cast<size_t>(casas) - digitos.size() + 1, '0');
    if (casas > 0) digitos.insert(digitos.size() - static_cast<size_t>(casas), ".");
    return (negativo ? "-" : "") + digitos;
  };
  for (const auto& [unidades, casas] : valores) {
    for (TpcnFormatoCampo kind : {fcDec2, fcDec3, fcDec4, fcDec10}) {
      for (bool suprimir : {false, true}) {
        for (int ocorrencia : {0, 1}) {
          TGerador porUnidades, porTexto;
          porUnidades.Opcoes().SetSuprimirDecimais(suprimir);
          porTexto.Opcoes().SetSuprimirDecimais(suprimir);
          // Pairs with no decimal places go through the plain integer constructor, so both integer
          // and Decimal values are compared with text.
          const ValorCampo valor = casas == 0 ? ValorCampo(unidades) : ValorCampo::Decimal(unidades, casas);
          porUnidades.GerarCampo(kind, "X", "v", 1, 30, ocorrencia, valor);
          porTexto.GerarCampo(kind, "X", "v", 1, 30, ocorrencia, ValorCampo(texto(unidades, casas)));
          EXPECT_EQ(porUnidades.ArquivoFormatoXML(), porTexto.ArquivoFormatoXML())
              << texto(unidades, casas) << " kind " << kind << " suprimir " << suprimir;
          // Compares how many alerts there are, not their wording.
          EXPECT_EQ(porUnidades.ListaDeAlertas().size(), porTexto.ListaDeAlertas().size());
        }
      }
    }
  }
}

TEST(TGeradorTest, AlertCarriesTheOpenGroupPath) {
  TGerador g;
  // Names are listed between bars. The infNFe group opened below then leaves no entry, so the
  // alert's path goes from <NFe> straight to <emit>.
  g.SetTagsForaDoCaminho("|infNFe versao|");
  g.GerarGrupo("NFe");
  g.GerarGrupo("infNFe versao=\"4.00\" Id=\"NFe1\"");
  g.GerarGrupo("emit", "C01");
  // An empty required field gives one alert, for the missing value, and none for being under the
  // minimum of 2. The trailing space of the description is gone in the alert.
  g.GerarCampo(fcTexto, "C03", "xNome", 2, 60, 1, "", "Razão Social ");
  // Writing field C03 leaves the group's ID as the current one.
  EXPECT_EQ(g.IDNivel(), "C01");
  // ASSERT stops the test here, because reading element 0 of an empty list is undefined.
  ASSERT_EQ(g.ListaDeAlertas().size(), 1u);
  EXPECT_EQ(g.ListaDeAlertas()[0],
            "TAG:<NFe><emit> ID:C03/xNome(Razão Social) - Nenhum valor informado.");
  g.GerarGrupo("/emit");
  // The groups still open were given no ID, so none is current after emit closes.
  EXPECT_EQ(g.IDNivel(), "");
  // A message made of blanks adds no alert; the count stays at 1.
  g.AdicionarAlerta("X", "Y", "Z", "   ");
  EXPECT_EQ(g.ListaDeAlertas().size(), 1u);
}

TEST(TGeradorTest, TagPathFollowsGroupsAsWritten) {
  TGerador g;
  g.GerarGrupo("NFe");
  const std::string antes = g.CaminhoTags();
  // The path keeps the attribute text, and "/det" below still removes this entry, which differs
  // from obsCont further down.
  g.GerarGrupo("det nItem=\"1\"");
  g.GerarGrupo("prod");
  EXPECT_EQ(g.CaminhoTags(), "<NFe><det nItem=\"1\"><prod>");
  g.GerarGrupo("/prod");
  g.GerarGrupo("/det");
  EXPECT_EQ(g.CaminhoTags(), antes);

  g.GerarGrupo("ide");
  g.GerarGrupo("/ide");
  EXPECT_EQ(g.CaminhoTags(), antes);

  // An entry opened with attributes is not found again by its bare name.
  g.GerarGrupo("obsCont xCampo=\"a\"");
  g.GerarGrupo("/obsCont");
  EXPECT_EQ(g.CaminhoTags(), antes + "<obsCont xCampo=\"a\">");

  TGerador h;
  // With the name listed here, opening obsCont adds no path entry, so there is none left after it
  // closes. The XML still gets both tags.
  h.SetTagsForaDoCaminho("|obsCont|");
  h.GerarGrupo("obsCont xCampo=\"a\"");
  h.GerarGrupo("/obsCont");
  EXPECT_EQ(h.CaminhoTags(), "");
  EXPECT_EQ(h.ArquivoFormatoXML(), "<obsCont xCampo=\"a\"></obsCont>");
}

TEST(TGeradorTest, PrefixGoesBeforeEveryTagName) {
  TGerador g;
  // Callers go on passing bare names. For "/ide" the prefix goes after the slash, giving
  // </nfe:ide>.
  g.SetPrefixo("nfe:");
  g.GerarGrupo("ide", "B01");
  g.GerarCampo(fcInteiro, "B02", "cUF", 2, 2, 1, 35);
  g.GerarGrupo("/ide");
  EXPECT_EQ(g.ArquivoFormatoXML(), "<nfe:ide><nfe:cUF>35</nfe:cUF></nfe:ide>");
}

TEST(TGeradorTest, IndentedOutputPutsEachElementOnItsOwnLine) {
  TGerador g;
  g.Opcoes().SetIdentarXML(true);
  // Two spaces per open level: c, inside a and b, gets four, and a closing tag lines up with its
  // opening tag. Lines end in CRLF.
  g.Opcoes().SetTamanhoIdentacao(2);
  g.GerarGrupo("a");
  g.GerarGrupo("b");
  g.GerarCampo(fcTexto, "", "c", 1, 9, 1, "x");
  g.GerarGrupo("/b");
  g.GerarGrupo("/a");
  EXPECT_EQ(g.ArquivoFormatoXML(), "<a>\r\n  <b>\r\n    <c>x</c>\r\n  </b>\r\n</a>\r\n");
  // Balanced groups must bring the level back to zero, or whatever is written next would start
  // indented.
  EXPECT_EQ(g.Opcoes().NivelAtual(), 0);
}

TEST(TGeradorTest, OnlyValidatingWritesNothingButStillAlerts) {
  TGerador g;
  // Checks still run in this mode: the empty required field adds its alert while the XML stays
  // empty.
  g.Opcoes().SetSomenteValidar(true);
  g.GerarCampo(fcTexto, "C03", "xNome", 1, 60, 1, "");
  EXPECT_EQ(g.ArquivoFormatoXML(), "");
  EXPECT_EQ(g.ListaDeAlertas().size(), 1u);
}

TEST(TGeradorTest, DateKindRaisesForTextThatIsNotADate) {
  TGerador g;
  // Unreadable text for a date kind throws, whereas for the integer and decimal kinds in the table
  // it is written as zero.
  EXPECT_THROW(g.GerarCampo(fcData, "B09", "dEmi", 10, 10, 1, "ontem"), EConvertError);
  // The generator can be used after the exception, and the failed field has left nothing in the
  // XML.
  g.GerarCampo(fcData, "B09", "dEmi", 10, 10, 1, "2024-05-06");
  EXPECT_EQ(g.ArquivoFormatoXML(), "<dEmi>2024-05-06</dEmi>");
}

TEST(TGeradorTest, SavesTheXmlWithALineBreak) {
  // The process ID in the name keeps test runs going on at the same time from sharing a file.
  const auto caminho = std::filesystem::temp_directory_path() /
                       ("gerador-" + std::to_string(::getpid()) + ".xml");
  TGerador g;
  g.GerarTexto("<a/>");
  EXPECT_TRUE(g.SalvarArquivo(caminho.string()));
  // Binary mode keeps the CRLF as stored, where a text-mode read could turn it into a plain line
  // feed.
  std::ifstream arquivo(caminho, std::ios::binary);
  std::stringstream conteudo;
  conteudo << arquivo.rdbuf();
  EXPECT_EQ(conteudo.str(), "<a/>\r\n");
  std::filesystem::remove(caminho);
  // A file that cannot be created is reported by an exception, not by a false result.
  EXPECT_THROW(g.SalvarArquivo("/nonexistent-dir/x.xml"), platform::FileError);
}

TEST(TGeradorTest, TxtRenderingFillsLayoutFields) {
  TGerador g;
  // Each layout line starts with the group ID in angle brackets, which ties it to the ID given to
  // GerarGrupo. A field's place is its name followed by the bytes C2 A8, the UTF-8 form of U+00A8.
  g.LayoutArquivoTXT() = {"<A01>A|versao\xC2\xA8|Id\xC2\xA8", "<B01>IDE|cUF\xC2\xA8|cNF\xC2\xA8",
                          "<Z01>Z|xObs\xC2\xA8"};
  // The attribute text can fill places too: versao gives the 4.00 of the first record.
  g.GerarGrupo("infNFe versao=\"4.00\" Id=\"NFe1\"", "A01");
  g.GerarGrupo("ide", "B01");
  g.GerarCampo(fcInteiro, "B02", "cUF", 2, 2, 1, 35);
  // The zero padding to the minimum of 8 applies to the TXT as well, hence 00000012.
  g.GerarCampo(fcInteiro, "B03", "cNF", 8, 8, 1, 12);
  g.GerarGrupo("/ide");
  // A record whose group wrote no field is dropped.
  g.GerarGrupo("obs", "Z01");
  g.GerarGrupo("/obs");
  g.GerarGrupo("/infNFe");
  g.ConcluirTXT("NFe1");
  EXPECT_EQ(g.ArquivoFormatoTXT(), "A|4.00|\r\nIDe|35|00000012\r\n");
}

// A group's fields written after one of its sub-groups still reach the
// group's own record; a self-closed element leaves the enclosing IDs alone.
TEST(TGeradorTest, ClosingASubGroupMakesTheEnclosingGroupCurrentAgain) {
  TGerador g;
  // The C01 record has one field written before the enderEmit sub-group and one after it, which is
  // the situation under test.
  g.LayoutArquivoTXT() = {"<C01>C|xNome\xC2\xA8|IE\xC2\xA8", "<C05>C05|xLgr\xC2\xA8"};
  g.GerarGrupo("NFe");
  g.GerarGrupo("emit", "C01");
  g.GerarCampo(fcTexto, "C03", "xNome", 2, 60, 1, "LOJA");
  g.GerarGrupo("enderEmit", "C05");
  g.GerarCampo(fcTexto, "C06", "xLgr", 2, 60, 1, "RUA A");
  // The trailing slash marks an element that closes itself. Its ID becomes current, but no
  // matching close follows, so the next close must belong to enderEmit.
  g.GerarGrupo("marca/", "C99");
  EXPECT_EQ(g.IDNivel(), "C99");
  g.GerarGrupo("/enderEmit");
  // Closing enderEmit brings back the ID of emit, not C99 and not an empty one.
  EXPECT_EQ(g.IDNivel(), "C01");
  // If C05 were still current, this value would miss its place in the C01 record.
  g.GerarCampo(fcTexto, "C17", "IE", 0, 14, 1, "110042490114");
  g.GerarGrupo("/emit");
  EXPECT_EQ(g.IDNivel(), "");
  g.GerarGrupo("/NFe");
  g.GerarGrupo("/NFe");  // one close too many: nothing is current
  EXPECT_EQ(g.IDNivel(), "");
  g.ConcluirTXT("NFe1");
  // IE was written after xLgr, yet it stands in the C record, which comes first. C99 has no layout
  // line and adds no record.
  EXPECT_EQ(g.ArquivoFormatoTXT(), "C|LOJA|110042490114\r\nC05|RUA A\r\n");
}

}  // namespace
}  // namespace nfe
