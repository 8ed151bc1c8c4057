/*
 * Exercises the coded-field checks with accepted values next to refused ones that differ in a
 * single respect, such as the check digit, the length or the year. The year-dependent checks get a
 * fixed clock from RelogioNoAno, so their results don't depend on the day the tests run. The tests
 * share no state and can run in any order.
 */
#include "nfe_component/util/conferencias.h"

#include <gtest/gtest.h>

#include "nfe_component/util/locale_teste.h"

#include <ctime>

namespace nfe {
namespace {

// Being a parameterised fixture, it makes the TEST_P bodies run once for each parameter supplied
// by the macro at the end.
class Conferencias : public teste::TesteSobLocale {};

Relogio RelogioNoAno(int ano) {
  // The year is captured by value, so the clock stays valid after this function returns.
  return [ano] {
    std::tm t{};
    t.tm_year = ano - 1900;
    // Months count from zero, so 5 is June. Noon in mid-year keeps the date far from a year
    // boundary, and mktime reads it as local time, just as the checked code converts it back.
    t.tm_mon = 5;
    t.tm_mday = 15;
    t.tm_hour = 12;
    return std::chrono::system_clock::from_time_t(std::mktime(&t));
  };
}

TEST_P(Conferencias, StateCodesAndAbbreviations) {
  for (int c : {12, 27, 16, 13, 29, 23, 53, 32, 52, 21, 51, 50, 31, 15, 25, 41, 26, 22, 33, 24,
                43, 11, 14, 42, 35, 28, 17, 90, 91}) {
    EXPECT_TRUE(ConferirCodigoUF(c)) << c;
  }
  // Values outside the table, including a listed code with its sign reversed.
  for (int c : {0, 10, 18, 99, -35}) EXPECT_FALSE(ConferirCodigoUF(c)) << c;
  EXPECT_TRUE(ConferirSiglaUF("SP"));
  EXPECT_TRUE(ConferirSiglaUF("EX"));
  EXPECT_FALSE(ConferirSiglaUF("sp"));
  EXPECT_FALSE(ConferirSiglaUF(""));
  EXPECT_FALSE(ConferirSiglaUF("XX"));
  EXPECT_TRUE(ConferirAnoMes("2401"));
  EXPECT_FALSE(ConferirAnoMes("2400"));
  EXPECT_FALSE(ConferirAnoMes("24011"));
}

TEST_P(Conferencias, MunicipalityCodes) {
  EXPECT_TRUE(ConferirCodigoMunicipio(3550308));  // São Paulo
  EXPECT_TRUE(ConferirCodigoMunicipio(3304557));  // Rio de Janeiro
  EXPECT_FALSE(ConferirCodigoMunicipio(3550309));
  EXPECT_TRUE(ConferirCodigoMunicipio(9999999));
  for (int excecao : {2201919, 2202251, 2201988, 2611533, 3117836, 3152131, 4305871, 5203939,
                      5203962}) {
    SCOPED_TRACE(excecao);
    EXPECT_TRUE(ConferirCodigoMunicipio(excecao));
    // Raises only the last digit, wrapping 9 to 0, so 2201919 becomes 2201910: the stem still
    // matches the exception but the full code doesn't.
    EXPECT_FALSE(ConferirCodigoMunicipio(excecao / 10 * 10 + (excecao % 10 + 1) % 10));
  }
  EXPECT_FALSE(ConferirCodigoMunicipio(3500000));  // digits 3-6 "0000"
  EXPECT_FALSE(ConferirCodigoMunicipio(9912345));  // no such state
  // Six digits fall below the lower bound of 1000000.
  EXPECT_FALSE(ConferirCodigoMunicipio(355030));
  EXPECT_FALSE(ConferirCodigoMunicipio(0));
}

TEST_P(Conferencias, CountryCodes) {
  EXPECT_EQ(ConferirCodigoPais(1058), 1);  // Brazil
  EXPECT_EQ(ConferirCodigoPais(132), 1);   // written 0132
  EXPECT_EQ(ConferirCodigoPais(9946), 1);
  EXPECT_EQ(ConferirCodigoPais(1236), 0);  // not listed, right check digit
  EXPECT_EQ(ConferirCodigoPais(0), 0);     // remainder 0 with a 0 digit
  EXPECT_EQ(ConferirCodigoPais(1234), -1);
  // Read as 0001, whose first three digits leave remainder 0 and so need a final 0.
  EXPECT_EQ(ConferirCodigoPais(1), -1);
  EXPECT_EQ(ConferirCodigoPais(12345), -1);
}

TEST_P(Conferencias, ExportRegistrationDependsOnInjectedYear) {
  const auto em2026 = RelogioNoAno(2026);
  EXPECT_TRUE(ConferirNumeroRE("", em2026));
  EXPECT_TRUE(ConferirNumeroRE("000000000000", em2026));
  EXPECT_TRUE(ConferirNumeroRE("261234567001", em2026));
  EXPECT_TRUE(ConferirNumeroRE("251234567999", em2026));
  // One year ahead is accepted as well as one year behind; 24 in the next case is two years away.
  EXPECT_TRUE(ConferirNumeroRE("271234567001", em2026));
  EXPECT_FALSE(ConferirNumeroRE("241234567001", em2026));
  EXPECT_FALSE(ConferirNumeroRE("261234567000", em2026));
  EXPECT_FALSE(ConferirNumeroRE("26123456700", em2026));
  EXPECT_FALSE(ConferirNumeroRE("26123456700a", em2026));
  EXPECT_TRUE(ConferirNumeroRE("991234567001", RelogioNoAno(2000)));  // across the century
  EXPECT_FALSE(ConferirNumeroRE("261234567001", RelogioNoAno(2030)));
}

TEST_P(Conferencias, DrawbackNumbers) {
  const auto em2026 = RelogioNoAno(2026);
  EXPECT_TRUE(ConferirNumeroDrawback("260000019", em2026));
  EXPECT_TRUE(ConferirNumeroDrawback("20260000019", em2026));  // 11 digits lose the first two
  EXPECT_TRUE(ConferirNumeroDrawback("26.000001-9", em2026));
  // Two years is the last accepted distance for drawback, and the next line goes one year past it.
  EXPECT_TRUE(ConferirNumeroDrawback("260000019", RelogioNoAno(2028)));
  EXPECT_FALSE(ConferirNumeroDrawback("260000019", RelogioNoAno(2029)));
  EXPECT_FALSE(ConferirNumeroDrawback("260000018", em2026));
  // Ten digits are neither the short form nor the one that loses its first two.
  EXPECT_FALSE(ConferirNumeroDrawback("2600000190", em2026));
  EXPECT_FALSE(ConferirNumeroDrawback("", em2026));
}

TEST_P(Conferencias, RecopiNvePreviousModelsAndServiceItems) {
  // The first 18 digits sum to 359, remainder 7; with that 7 included the sum is 398, remainder 2.
  EXPECT_TRUE(ConferirNumeroRECOPI("20120815093000000172"));
  EXPECT_FALSE(ConferirNumeroRECOPI("20120815093000000173"));
  // Here the 19th digit is wrong, while the case above it breaks the 20th.
  EXPECT_FALSE(ConferirNumeroRECOPI("20120815093000000162"));
  EXPECT_FALSE(ConferirNumeroRECOPI("2012081509300000017"));
  EXPECT_TRUE(ConferirCodigoNVE("AA1234"));
  EXPECT_TRUE(ConferirCodigoNVE("ab0001"));
  EXPECT_FALSE(ConferirCodigoNVE("A12345"));
  EXPECT_FALSE(ConferirCodigoNVE("AA123"));
  EXPECT_FALSE(ConferirCodigoNVE("AA12345"));
  EXPECT_FALSE(ConferirModeloNFReferenciada(2, 3.10));
  EXPECT_TRUE(ConferirModeloNFReferenciada(2, 4.00));
  EXPECT_TRUE(ConferirModeloNFReferenciada(1, 3.10));
  EXPECT_FALSE(ConferirModeloNFReferenciada(4, 4.00));
  // "722" and "716" are the two ends of the second range of group 7.
  for (const char* item : {"1401", "14.01", "1.01", "0101", "101", "1409", "1715", "4001", "2503",
                           "722", "716"}) {
    EXPECT_TRUE(ConferirItemListaServico(item)) << item;
  }
  // "714" and "1707" fall in gaps inside their groups, "301" lies before the first item of group
  // 3, and "2505" is past the last of group 25.
  for (const char* item : {"1414", "1707", "301", "4101", "714", "0", "", "a1", "2505"}) {
    EXPECT_FALSE(ConferirItemListaServico(item)) << item;
  }
}

INSTANTIATE_SOB_LOCALES(Conferencias);

}  // namespace
}  // namespace nfe
