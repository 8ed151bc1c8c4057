/*
 * Checks the written date forms and the zero filling with values that would expose a lost leading
 * zero or a count of bytes.
 */
#include "nfe_component/xml/texto_campo.h"

#include <gtest/gtest.h>

namespace nfe {
namespace {

TEST(TextoCampo, DateFormsKeepLeadingZeros) {
  const DataCampo d = FormasDataCampo(platform::EncodeDateTime(2024, 5, 6, 7, 8, 9));
  EXPECT_EQ(d.data, "2024-05-06");
  EXPECT_EQ(d.hora, "07:08:09");
  EXPECT_EQ(d.dataBR, "06/05/2024");
  EXPECT_FALSE(d.dataVazia);
  EXPECT_FALSE(d.horaVazia);
}

TEST(TextoCampo, DayZeroIsAnEmptyDateAndMidnightAnEmptyTime) {
  // Day count 0 is midnight of 1899-12-30, so both flags are set; one second later is enough to
  // clear the time flag.
  const DataCampo zero = FormasDataCampo(0);
  EXPECT_EQ(zero.data, "1899-12-30");
  EXPECT_TRUE(zero.dataVazia);
  EXPECT_TRUE(zero.horaVazia);
  EXPECT_FALSE(FormasDataCampo(platform::EncodeDateTime(1899, 12, 30, 0, 0, 1)).horaVazia);
}

TEST(TextoCampo, ZeroFillingCountsCharactersNotBytes) {
  EXPECT_EQ(PreencherAEsquerda("12", 4), "0012");
  EXPECT_EQ(PreencherAEsquerda("ção", 4), "0ção");
  EXPECT_EQ(PreencherAEsquerda("12345", 4), "12345");
  EXPECT_EQ(PreencherAEsquerda("", 0), "");
}

}  // namespace
}  // namespace nfe
