/*
 * Checks the order-number, truncation, rounding and text helpers of numeros_os.h. Check digits are
 * tested twice, against fixed numbers and against a second calculation done here, so a slip in one
 * method does not hide in the other. The text cases run under each locale because the result must
 * not depend on the host's decimal mark.
 */
#include "packages/serviceorders/numeros_os.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/testing/test_locale.h"

namespace packages::serviceorders {
namespace {

// An independent modulo-11 check digit: weights 2..9 cycling from the right.
int Oraculo(const std::string& digitos) {
  const int pesos[] = {2, 3, 4, 5, 6, 7, 8, 9};
  int soma = 0;
  for (size_t i = 0; i < digitos.size(); ++i) soma += (digitos[digitos.size() - 1 - i] - '0') * pesos[i % 8];
  const int r = soma % 11;
  // Remainders 0 and 1 both give digit 0. For "00001" the sum is 1*2 = 2, so the digit is 9; for
  // "000019" it is 9*2 + 1*3 = 21, remainder 10, so the digit is 1, hence "00001-91".
  return r > 1 ? 11 - r : 0;
}

TEST(NumerosOs, OrderNumberCarriesTwoModulo11CheckDigits) {
  struct Caso {
    int64_t id;
    const char* numero;
  };
  for (const Caso& c : {Caso{1, "00001-91"}, Caso{123, "00123-60"}, Caso{100000, "100000-46"}}) {
    EXPECT_EQ(Gera_Num_OS(c.id), c.numero) << c.id;
  }
  for (int64_t id : {0LL, 7LL, 99999LL, 123456789LL, 2147483647LL}) {
    const std::string numero = Gera_Num_OS(id);
    const std::string base = numero.substr(0, numero.find('-'));
    const int d1 = Oraculo(base);
    EXPECT_EQ(numero, base + "-" + std::to_string(d1) + std::to_string(Oraculo(base + std::to_string(d1)))) << id;
    EXPECT_GE(base.size(), 5u);
  }
}

TEST(NumerosOs, TruncarRoundsAtFourPlacesThenCutsToTwo) {
  struct Caso {
    double valor;
    double esperado;
  };
  // 1.23996 becomes 1.2400 at four places and keeps 1.24, while 1.2399 is cut to 1.23. Negative
  // input gives 0.
  for (const Caso& c : {Caso{0.005, 0}, Caso{1.23996, 1.24}, Caso{1.2399, 1.23}, Caso{-3, 0}, Caso{0, 0},
                        Caso{3 * 3.335, 10.00}, Caso{3 * 10.339, 31.01}, Caso{2 * 8.0, 16.0},
                        // Beyond 2^31 cents the total keeps its value.
                        Caso{21474836.48, 21474836.48}, Caso{98765432.109, 98765432.1}, Caso{3e10 + 0.129, 3e10 + 0.12}}) {
    EXPECT_DOUBLE_EQ(Truncar(c.valor, 2), c.esperado) << c.valor;
  }
}

// The same texts under the C locale and under a Brazilian one (the host
// takes the shop's locale, whose decimal mark is a comma).
TEST(NumerosOs, TypedNumbersAndSqlLiterals) {
  platform::testing::RunUnderEachLocale([] {
    EXPECT_EQ(mStrtoFloat("1.234,5", 2), "1234,50");
    EXPECT_EQ(mStrtoFloat("10,50", 2), "10,50");
    EXPECT_EQ(mStrtoFloat(" 7,5\r\n", 2), "7,50");
    EXPECT_EQ(mStrtoFloat("abc", 2), "0");
    EXPECT_EQ(mStrtoFloat("0x10", 2), "0");
    EXPECT_EQ(mStrtoFloat("0,00", 2), "0");
    EXPECT_EQ(mStrtoFloat("", 2), "0");
    EXPECT_EQ(FormataFloatSQL(1234.5, 2), "1234.50");
    EXPECT_EQ(FormataFloatSQL(0, 2), "0");
    EXPECT_EQ(TextoQuantidade(-6), "-6");
    EXPECT_EQ(TextoQuantidade(2.5), "2.5");
  });
  // 1.125 is an exact tie and goes to the even digit, 1.12.
  EXPECT_DOUBLE_EQ(RoundABNT(1.125, 2), 1.12);
  EXPECT_DOUBLE_EQ(RoundABNT(1.135, 2), 1.14);
  EXPECT_DOUBLE_EQ(RoundABNT(1.126, 2), 1.13);
}

}  // namespace
}  // namespace packages::serviceorders
