#include "platform/core/utf8_case.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Utf8Case, UpperCasesAccentedLettersAndLeavesTheRest) {
  const struct {
    const char* texto;
    const char* esperado;
  } casos[] = {
      {"#ERRO: Não foi possível fazer a cópia de segurança", "#ERRO: NÃO FOI POSSÍVEL FAZER A CÓPIA DE SEGURANÇA"},
      {"atenção àquela ênfase ü ñ ÿ œ š ž", "ATENÇÃO ÀQUELA ÊNFASE Ü Ñ Ÿ Œ Š Ž"},
      {"÷ ß µ € 12,50", "÷ ß µ € 12,50"},  // no capital in the set: unchanged
      {"JÁ MAIÚSCULO", "JÁ MAIÚSCULO"},
      {"", ""},
      // Broken UTF-8 passes through byte for byte.
      {"a\xC3", "A\xC3"},
      {"\xE7\x61", "\xE7" "A"},
      {"\xC0\xA1x", "\xC0\xA1X"},
  };
  for (const auto& c : casos) EXPECT_EQ(ToUpperUtf8(c.texto), c.esperado) << c.texto;
}

}  // namespace
}  // namespace platform
