/*
 * Checks the DOM readers on nodes of really parsed XML rather than on bare strings, so that
 * trimming, CDATA and child lookup are covered along with the conversions. Most cases wrap a text
 * in a small document through the fixture and compare the typed result. The expected values also
 * pin down which bad inputs read as 0 and which raise.
 */
#include "nfe_component/xml/leitura_dom.h"

#include <gtest/gtest.h>

#include "nfe_component/xml/exceptions.h"
#include "nfe_component/xml/test_locale.h"
#include "platform/core/date_time.h"

namespace nfe {
namespace {

// No() returns a node owned by doc_, which the next call loads again, so each node has to be used
// before another is asked for.
class LeituraDomTest : public ::testing::Test {
 protected:
  const TFiscalXmlNode* No(const std::string& conteudo) {
    doc_.LoadFromXml("<r><v>" + conteudo + "</v></r>");
    return doc_.Root()->Children().Find("v");
  }
  TFiscalXmlDocument doc_;
};

TEST_F(LeituraDomTest, TypedContent) {
  teste::EmCadaLocale([&] {
    EXPECT_EQ(LerConteudoTag(No(" texto "), TipoCampo::Texto).AsString(), "texto");
    EXPECT_EQ(LerConteudoTag(nullptr, TipoCampo::Texto).AsString(), "");
    // Only the digits count, so the minus sign is lost.
    EXPECT_EQ(LerConteudoTag(No("-15"), TipoCampo::Inteiro).AsInt64(), 15);
    EXPECT_EQ(LerConteudoTag(No(""), TipoCampo::Inteiro).AsInt64(), 0);
    // Too large for 32 bits gives 0, not a truncated number; the 64-bit type on the next line
    // keeps it.
    EXPECT_EQ(LerConteudoTag(No("99999999999"), TipoCampo::Inteiro).AsInt64(), 0);
    EXPECT_EQ(LerConteudoTag(No("99999999999"), TipoCampo::Inteiro64).AsInt64(), 99999999999);
    // AsEscalado(2) counts hundredths: 1234.56 is 123456.
    EXPECT_EQ(LerConteudoTag(No("1.234,56"), TipoCampo::Dec2).AsEscalado(2), 123456);
    EXPECT_EQ(LerConteudoTag(No("0.1234567890"), TipoCampo::Dec10).AsEscalado(10), 1234567890);
    // An empty decimal, or one that is not a number, reads as 0 without raising.
    for (const char* texto : {"", "abc", "-", "R$ 5", "1,2x"}) {
      SCOPED_TRACE(texto);
      EXPECT_EQ(LerConteudoTag(No(texto), TipoCampo::Dec2).AsDouble(), 0);
      EXPECT_EQ(LerConteudoTag(No(texto), TipoCampo::Dec6).AsEscalado(6), 0);
    }
    EXPECT_TRUE(LerConteudoTag(No("TRUE"), TipoCampo::Booleano).AsBoolean());
    EXPECT_FALSE(LerConteudoTag(No("sim"), TipoCampo::Booleano).AsBoolean());
    EXPECT_EQ(LerConteudoTag(No("<![CDATA[a&b]]>"), TipoCampo::Texto).AsString(), "a&b");
  });
}

TEST_F(LeituraDomTest, DatesDropOffsetZuluAndFractions) {
  const platform::TDateTime momento = platform::EncodeDateTime(2024, 5, 6, 7, 8, 9);
  const platform::TDateTime dia = platform::EncodeDateTime(2024, 5, 6);
  // The rows with offsets -03:00 and +01:00 expect the same moment, because the clock time is kept
  // as written. "05/06/2024" as DataHoraMDA is 6 May, the month being first.
  struct Caso {
    const char* texto;
    TipoCampo tipo;
    platform::TDateTime esperado;
  } casos[] = {
      {"2024-05-06T07:08:09-03:00", TipoCampo::DataHora, momento},
      {"2024-05-06T07:08:09+01:00", TipoCampo::DataHora, momento},
      {"2024-05-06T07:08:09.123Z", TipoCampo::DataHora, momento},
      {"2024-05-06 07:08:09", TipoCampo::DataHora, momento},
      {"2024-05-06", TipoCampo::Data, dia},
      {"20240506", TipoCampo::Data, dia},
      {"202405", TipoCampo::Data, platform::EncodeDateTime(2024, 5, 1)},
      {"06/05/2024 07:08:09", TipoCampo::DataBR, momento},
      {"05/06/2024", TipoCampo::DataHoraMDA, dia},
      {"06052024", TipoCampo::DataBR, dia},
      {"052024", TipoCampo::DataBR, platform::EncodeDateTime(2024, 5, 1)},
      {"05062024", TipoCampo::DataHoraMDA, dia},
      {"0000-00-00", TipoCampo::Data, 0},
      {"", TipoCampo::DataHora, 0},
      {"07:08:09", TipoCampo::Hora, momento - dia},
      {"0708", TipoCampo::HoraCompacta, (7 * 60 + 8) / 1440.0},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.texto);
    // The tolerance of 1e-8 day is under a millisecond, while an error of one second (about
    // 1.2e-5) would fail.
    EXPECT_NEAR(LerConteudoTag(No(caso.texto), caso.tipo).AsDateTime(), caso.esperado, 1e-8);
  }
  EXPECT_THROW(LerConteudoTag(No("2024-13-06"), TipoCampo::Data), EConvertError);
  // "ontem" contains a "t", so it is split like a date-time; the piece before it has no separators
  // and raises.
  EXPECT_THROW(LerConteudoTag(No("ontem"), TipoCampo::DataHora), EConvertError);
  EXPECT_THROW(LerConteudoTag(No("xx:08:09"), TipoCampo::Hora), EConvertError);
}

TEST_F(LeituraDomTest, UnknownTypeRaisesWithNodeName) {
  try {
    // The cast makes a value that no case of the switch handles, which is the one way to reach the
    // final throw.
    LerConteudoTag(No("abc"), static_cast<TipoCampo>(23));
    FAIL();
  } catch (const platform::Error& e) {
    EXPECT_STREQ(e.what(), "Node <v> com conteúdo inválido. abc");
  }
}

TEST_F(LeituraDomTest, CnpjCpfEnvironmentAndAttributes) {
  // CNPJ is present but blank, so the CPF must be taken.
  doc_.LoadFromXml("<dest a=\" x \"><CNPJ> </CNPJ><CPF>12345678909</CPF></dest>");
  EXPECT_EQ(LerCNPJCPF(doc_.Root()), "12345678909");
  EXPECT_EQ(ObterValorAtributo(doc_.Root()->Attributes().Find("a")), "x");
  EXPECT_EQ(ObterValorAtributo(nullptr), "");
  EXPECT_EQ(LerCNPJCPF(nullptr), "");

  bool ok = true;
  EXPECT_EQ(StrToTipoAmbiente(ok, "2"), taHomologacao);
  EXPECT_TRUE(ok);
  EXPECT_EQ(StrToTipoAmbiente(ok, "3"), taProducao);
  EXPECT_FALSE(ok);
  EXPECT_EQ(TipoAmbienteToStr(taHomologacao), "2");
}

TEST_F(LeituraDomTest, SignatureWithMissingPartsGivesEmptyValues) {
  TSignature assinatura;
  // The old URI shows both behaviours: a null node keeps it, while a Signature without Reference
  // clears it further down.
  assinatura.SetURI("#velho");
  LerAssinatura(nullptr, assinatura);
  EXPECT_EQ(assinatura.URI(), "#velho");

  doc_.LoadFromXml("<Signature><SignatureValue> abc </SignatureValue></Signature>");
  LerAssinatura(doc_.Root(), assinatura);
  EXPECT_EQ(assinatura.URI(), "");
  EXPECT_EQ(assinatura.DigestValue(), "");
  EXPECT_EQ(assinatura.SignatureValue(), "abc");
  EXPECT_EQ(assinatura.X509Certificate(), "");
}

}  // namespace
}  // namespace nfe
