/*
 * Pins down the strict number conversions from both sides: texts that must convert, with the value
 * expected, and texts that must be refused, by exception with its exact message or by an empty
 * optional. The integer conversions are called directly. Decimals go through DecimalDeTexto first,
 * and its result is then handed to EscaladoQuatroCasas, TextoDecimalCurto or ParaDouble, so a
 * wrong value there can come from either step.
 */
#include "nfe_component/reader/conversao_estrita.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>

#include "nfe_component/xml/exceptions.h"

namespace nfe {
namespace {

TEST(StrToIntEstrito, AcceptsLeadingBlanksZerosAndSign) {
  // Both ends of the 32-bit range are covered. The lowest is written as -2147483647 - 1 because
  // the literal 2147483648 does not fit an int even before the minus applies.
  const struct {
    const char* texto;
    int valor;
  } casos[] = {{"1", 1}, {"01", 1}, {" 7", 7}, {"-5", -5}, {"+8", 8}, {"2147483647", 2147483647},
               {"-2147483648", -2147483647 - 1}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(StrToIntEstrito(c.texto), c.valor);
  }
}

TEST(StrToIntEstrito, RaisesConvertErrorNamingTheText) {
  // "1 " is refused although " 7" is accepted: blanks may only lead here, while VariantParaInteiro
  // takes them on both sides. "2147483648" is one past the largest int.
  for (const char* texto : {"", "abc", "1 ", "1.5", "2147483648", "-", "0x1"}) {
    SCOPED_TRACE(texto);
    try {
      StrToIntEstrito(texto);
      // Without this a conversion that returns normally would let the case pass unnoticed.
      ADD_FAILURE() << "no exception";
    } catch (const EConvertError& e) {
      EXPECT_EQ(std::string(e.what()), "'" + std::string(texto) + "' is not a valid integer value");
    }
  }
}

TEST(VariantParaInteiro, AcceptsBlanksAroundAndRaisesVariantErrorOtherwise) {
  EXPECT_EQ(VariantParaInteiro(" 3550308 "), 3550308);
  EXPECT_EQ(VariantParaInteiro("-12"), -12);
  for (const char* texto : {"", "   ", "35a", "3.5"}) {
    SCOPED_TRACE(texto);
    try {
      VariantParaInteiro(texto);
      ADD_FAILURE() << "no exception";
    } catch (const EVariantTypeCastError& e) {
      EXPECT_STREQ(e.what(), "Could not convert variant of type (String) into type (Integer)");
    }
  }
}

TEST(DecimalDeTexto, TakesPointOrCommaAndDropsThousandsSeparators) {
  // Scaling rounds half away from zero: -1.23455 x 10^4 is -12345.5 and gives -12346, 0.00005
  // gives 0.5 and so 1, 0.00004 gives 0.4 and so 0. The short text is made from the unrounded
  // decimal and keeps such places.
  const struct {
    const char* texto;
    int64_t escalado;  // x 10^4
    const char* curto;
  } casos[] = {
      {"1.234,56", 12345600, "1234.56"}, {"1,234.56", 12345600, "1234.56"},
      {"12,5", 125000, "12.5"},          {"1.00", 10000, "1"},
      {"0", 0, "0"},                     {"-3.10", -31000, "-3.1"},
      {"0.00005", 1, "0.00005"},         {"0.00004", 0, "0.00004"},
      {"-1.23455", -12346, "-1.23455"},  {"0.000001", 0, "0.000001"},
      {" 7 ", 70000, "7"},               {"1234567890.1234567891", 12345678901235, "1234567890.1234567891"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    auto valor = DecimalDeTexto(c.texto);
    // Stops the test here, since the lines below dereference the optional.
    ASSERT_TRUE(valor.has_value());
    EXPECT_EQ(EscaladoQuatroCasas(*valor), c.escalado);
    EXPECT_EQ(TextoDecimalCurto(*valor), c.curto);
  }
  for (const char* texto : {"", "abc", "1.2.x", "--1"}) {
    SCOPED_TRACE(texto);
    EXPECT_FALSE(DecimalDeTexto(texto).has_value());
  }
}

// Exponents move the separator; numbers beyond 64 bits of ten-thousandths
// have no scaled value (the reader then refuses them).
TEST(DecimalDeTextoLimitesTest, ExponentsReadAndOverflowHasNoScaledValue) {
  // 922337203685477.5807 x 10^4 is exactly INT64_MAX, so one more ten-thousandth has no scaled
  // value. A huge negative exponent is no overflow: it rounds to 0.
  const struct {
    const char* texto;
    std::optional<int64_t> escalado;
  } casos[] = {
      {"1e2", 1000000},
      {"2,5E-3", 25},
      {"1.5e+1", 150000},
      {"922337203685477.5807", INT64_MAX},
      {"922337203685477.5808", std::nullopt},
      {"12345678901234567890123", std::nullopt},
      {"1e308", std::nullopt},
      {"1e999999999", std::nullopt},
      {"1e-999999999", 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    auto valor = DecimalDeTexto(c.texto);
    ASSERT_TRUE(valor.has_value());
    EXPECT_EQ(EscaladoQuatroCasas(*valor), c.escalado);
  }
  // The text itself parses, so only the infinite double tells a caller that the number is out of
  // range.
  EXPECT_TRUE(std::isinf(ParaDouble(*DecimalDeTexto("1e999"))));
  for (const char* texto : {"1e", "1e+", "e5", "1e2.5", "1ee2"}) {
    SCOPED_TRACE(texto);
    EXPECT_FALSE(DecimalDeTexto(texto).has_value());
  }
}

TEST(DecimalDeTexto, KeepsTenPlacesForRealFields) {
  // A value scaled to four places would keep just 12.3457 of this.
  EXPECT_DOUBLE_EQ(ParaDouble(*DecimalDeTexto("12.3456789012")), 12.3456789012);
  EXPECT_DOUBLE_EQ(ParaDouble(*DecimalDeTexto("0,0000000001")), 1e-10);
  EXPECT_DOUBLE_EQ(ParaDouble(*DecimalDeTexto("-2.5")), -2.5);
}

}  // namespace
}  // namespace nfe
