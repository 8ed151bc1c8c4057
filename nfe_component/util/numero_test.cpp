/*
 * Checks decimal formatting, rounding and parsing against tables of literal results, chosen around
 * rounding ties, signs and range limits. The NumeroSobLocale tests run once per locale in
 * kLocalesTeste, so output that followed the process locale would fail in one of the runs. The
 * long-text test needs no parameter and runs once. Table rows are traced with their expected or
 * input text, which identifies a failing row.
 */
#include "nfe_component/util/numero.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nfe_component/util/locale_teste.h"

namespace nfe {
namespace {

class NumeroSobLocale : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    // Skipping here keeps the test body from running, so a machine without the locale reports a
    // skip and not a failure.
    if (!teste::AtivarLocale(GetParam())) GTEST_SKIP() << "locale " << GetParam() << " ausente";
  }
  // As a member it is built before SetUp activates the locale and destroyed after the test body
  // ends.
  teste::LocaleEscopo escopo_;
};

TEST_P(NumeroSobLocale, FormatsFixedPointHalfAwayFromZero) {
  struct Caso {
    int64_t valor;
    int escala;
    int casas;
    const char* esperado;
  };
  // 12345 is 1.2345 and drops to 1.23, while 12350 is an exact tie and moves away from zero to
  // 1.24. -49 rounds to zero and loses its sign; -50 is the first value to reach -0.01. INT64_MIN
  // matters because its magnitude does not fit in int64_t.
  const Caso casos[] = {
      {15000, 4, 2, "1.50"},          {12345, 4, 2, "1.23"},        {12350, 4, 2, "1.24"},
      {-12350, 4, 2, "-1.24"},        {-49, 4, 2, "0.00"},          {-50, 4, 2, "-0.01"},
      {5, 4, 3, "0.001"},             {-5, 4, 3, "-0.001"},         {12345678, 4, 4, "1234.5678"},
      {12345678, 4, 0, "1235"},       {12345678, 4, 10, "1234.5678000000"},
      {0, 4, 2, "0.00"},              {INT64_MAX, 4, 2, "922337203685477.58"},
      {INT64_MIN, 4, 2, "-922337203685477.58"}, {7, 0, 2, "7.00"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.esperado);
    EXPECT_EQ(FormatarDecimal(c.valor, c.escala, c.casas), c.esperado);
  }
  EXPECT_EQ(FormatarDecimal(int64_t{15000}, 4, 2, ','), "1,50");
  // The result stays an integer at the new scale: 123 stands for 1.23.
  EXPECT_EQ(ArredondarEscalado(12345, 4, 2), 123);
  EXPECT_EQ(ArredondarEscalado(-12350, 4, 2), -124);
}

TEST_P(NumeroSobLocale, FormatsDoublesFromTheirShortestText) {
  struct Caso {
    double valor;
    int casas;
    const char* esperado;
  };
  // The double nearest 1.005 lies slightly below it, so rounding the binary value would give 1.00;
  // rounding the shortest text gives 1.01. 9.995 carries into a new integer digit, and 1e-7 and
  // 1e20 must come out without an exponent.
  const Caso casos[] = {
      {1.5, 2, "1.50"},       {1.005, 2, "1.01"},     {2.675, 2, "2.68"},   {-2.675, 2, "-2.68"},
      {0.5, 0, "1"},          {-0.5, 0, "-1"},        {9.995, 2, "10.00"},  {99.5, 0, "100"},
      {1234.5, 2, "1234.50"}, {-0.001, 2, "0.00"},    {0.0, 4, "0.0000"},   {1e-7, 7, "0.0000001"},
      {123456789.123456, 10, "123456789.1234560000"}, {1e20, 1, "100000000000000000000.0"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.esperado);
    EXPECT_EQ(FormatarDecimal(c.valor, c.casas), c.esperado);
  }
  EXPECT_EQ(DoubleParaTexto(1234.5), "1234.5");
  EXPECT_EQ(DoubleParaTexto(2.0), "2");
  EXPECT_EQ(DoubleParaTexto(-0.25), "-0.25");
}

TEST_P(NumeroSobLocale, ReadsEitherSeparator) {
  double v = 0;
  EXPECT_TRUE(TextoParaDouble("1.234,56", v));
  EXPECT_DOUBLE_EQ(v, 1234.56);
  EXPECT_TRUE(TextoParaDouble("1,234.56", v));
  EXPECT_DOUBLE_EQ(v, 1234.56);
  EXPECT_TRUE(TextoParaDouble(" -3,5 ", v));
  EXPECT_DOUBLE_EQ(v, -3.5);
  EXPECT_TRUE(TextoParaDouble("1.2.3", v));
  EXPECT_DOUBLE_EQ(v, 12.3);
  // A sentinel: the refused texts below must leave it at 9.
  v = 9;
  EXPECT_FALSE(TextoParaDouble("", v));
  EXPECT_FALSE(TextoParaDouble("abc", v));
  EXPECT_FALSE(TextoParaDouble("--1", v));
  EXPECT_FALSE(TextoParaDouble("inf", v));
  EXPECT_FALSE(TextoParaDouble("nan", v));
  EXPECT_EQ(v, 9);

  int64_t e = 0;
  EXPECT_TRUE(TextoParaEscalado("1.234,56", 4, e));
  EXPECT_EQ(e, 12345600);
  // Half a unit at four places, so the tie becomes 1, and -1 for the negative text.
  EXPECT_TRUE(TextoParaEscalado("0.00005", 4, e));
  EXPECT_EQ(e, 1);
  EXPECT_TRUE(TextoParaEscalado("-0.00005", 4, e));
  EXPECT_EQ(e, -1);
  EXPECT_TRUE(TextoParaEscalado("12", 2, e));
  EXPECT_EQ(e, 1200);
  EXPECT_FALSE(TextoParaEscalado("1e5", 4, e));
  EXPECT_FALSE(TextoParaEscalado("99999999999999999999", 4, e));
}

// A value read from outside may carry any number of places or leading zeros:
// the reading must stay exact (or refuse) whatever the length of the text.
TEST(TextoParaEscaladoTest, LongTextsReadAsTheirValue) {
  struct Caso {
    std::string texto;
    int escala;
    bool lido;
    int64_t esperado;
  };
  // The "-2.00004999..." row catches rounding twice: cutting it to -2.00005 first would give
  // -20001. The last two rows straddle INT64_MAX, where 922337203685477.58075 overflows only once
  // its tie rounds up.
  const std::vector<Caso> casos = {
      {"0." + std::string(45, '0') + "1", 4, true, 0},
      {"1." + std::string(60, '0'), 4, true, 10000},
      {"2.4999" + std::string(40, '9'), 4, true, 25000},
      {"-2.00004" + std::string(40, '9'), 4, true, -20000},
      {"-2.00005" + std::string(40, '0'), 4, true, -20001},
      {std::string(40, '0') + "1,5", 4, true, 15000},
      {"9." + std::string(50, '9'), 18, false, 0},
      {"1." + std::string(50, '0'), 18, true, 1000000000000000000},
      {std::string(35, '9'), 4, false, 0},
      {std::string(35, '9'), 0, false, 0},
      {"922337203685477.5807", 4, true, 9223372036854775807},
      {"922337203685477.58075", 4, false, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto + " @" + std::to_string(c.escala));
    int64_t e = 7;
    EXPECT_EQ(TextoParaEscalado(c.texto, c.escala, e), c.lido);
    if (c.lido) {
      EXPECT_EQ(e, c.esperado);
    }
  }
}

// The suffix depends only on the first letter, and test names must be unique, so a second locale
// not starting with 'C' would need its own name here.
INSTANTIATE_TEST_SUITE_P(Locales, NumeroSobLocale, ::testing::ValuesIn(teste::kLocalesTeste),
                         [](const auto& info) {
                           return std::string(info.param[0] == 'C' ? "C" : "ptBR");
                         });

}  // namespace
}  // namespace nfe
