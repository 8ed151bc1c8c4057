/*
 * Checks the exact decimal form with its rounding, the written texts and the conversions between
 * kinds. The first two groups run under both the C and the Brazilian locale, since a
 * locale-dependent call would change the decimal separator; the conversions run once, under the
 * current one.
 */
#include "nfe_component/xml/valor_campo.h"

#include <gtest/gtest.h>

#include "nfe_component/xml/exceptions.h"
#include "nfe_component/xml/test_locale.h"

namespace nfe {
namespace {

TEST(ValorCampoTest, DecimalFormattingRoundsHalfAwayFromZeroUnderEveryLocale) {
  // Several rows sit on an edge: 9.9950 carries into a new digit, -0.0040 becomes a zero without
  // sign, and 2.675 and 1.005 are stored slightly below their decimal values, so binary rounding
  // would give 2.67 and 1.00.
  struct Caso {
    ValorCampo valor;
    int casas;
    const char* esperado;
  } casos[] = {
      {ValorCampo::Decimal(15000, 4), 2, "1.50"},
      {ValorCampo::Decimal(12345, 4), 3, "1.235"},
      {ValorCampo::Decimal(-12345, 4), 3, "-1.235"},
      {ValorCampo::Decimal(99950, 4), 2, "10.00"},
      {ValorCampo::Decimal(-40, 4), 2, "0.00"},
      {ValorCampo::Decimal(50, 4), 2, "0.01"},
      {ValorCampo(2.675), 2, "2.68"},
      {ValorCampo(1.005), 2, "1.01"},
      {ValorCampo(-0.5), 0, "-1"},
      {ValorCampo(1e20), 2, "100000000000000000000.00"},
      {ValorCampo(1e-7), 8, "0.00000010"},
      {ValorCampo(7), 2, "7.00"},
      {ValorCampo("12,5"), 3, "12.500"},
  };
  teste::EmCadaLocale([&] {
    for (const Caso& caso : casos) {
      SCOPED_TRACE(caso.esperado);
      auto exato = caso.valor.ComoDecimalExato();
      // A missing form leaves the lambda here, before the dereference on the next step.
      ASSERT_TRUE(exato.has_value());
      EXPECT_EQ(numero::FormatarDecimal(*exato, caso.casas, '.'), caso.esperado);
    }
  });
}

TEST(ValorCampoTest, TextForms) {
  teste::EmCadaLocale([] {
    EXPECT_EQ(ValorCampo(1234.5).AsString(), "1234.5");
    EXPECT_EQ(ValorCampo::Decimal(20000, 4).AsString(), "2");
    EXPECT_EQ(ValorCampo::Decimal(-500, 4).AsString(), "-0.05");
    EXPECT_EQ(ValorCampo(int64_t{-42}).AsString(), "-42");
    EXPECT_EQ(ValorCampo(true).AsString(), "True");
    EXPECT_EQ(ValorCampo().AsString(), "");
    EXPECT_EQ(ValorCampo::DataHora(platform::EncodeDateTime(2024, 5, 6, 7, 8, 9)).AsString(),
              "06/05/2024 07:08:09");
  });
}

TEST(ValorCampoTest, Conversions) {
  EXPECT_EQ(ValorCampo("12,3456").AsEscalado(4), 123456);
  // With its negative twin below, this tells half away from zero apart from truncation and from
  // half to even, which would both give 2.
  EXPECT_EQ(ValorCampo(2.5).AsInt64(), 3);
  EXPECT_EQ(ValorCampo(-2.5).AsInt64(), -3);
  EXPECT_EQ(ValorCampo("x").AsEscalado(2), 0);
  // Keeping only the low 32 bits would give 705032704 instead of 0.
  EXPECT_EQ(ValorCampo(int64_t{5000000000}).AsInteger(), 0);
  EXPECT_DOUBLE_EQ(ValorCampo::Decimal(15, 1).AsDouble(), 1.5);
  EXPECT_TRUE(ValorCampo("TRUE").AsBoolean());
  EXPECT_DOUBLE_EQ(ValorCampo("2024-05-06T07:08:09").AsDateTime(),
                   platform::EncodeDateTime(2024, 5, 6, 7, 8, 9));
  EXPECT_DOUBLE_EQ(ValorCampo("06/05/2024").AsDateTime(), platform::EncodeDateTime(2024, 5, 6));
  EXPECT_THROW(ValorCampo("2024-02-30").AsDateTime(), EConvertError);
  EXPECT_FALSE(ValorCampo("1.2.3").ComoDecimalExato().has_value());
}

}  // namespace
}  // namespace nfe
