#include "shared/funcoes/texto_documento.h"

#include <gtest/gtest.h>

namespace shared {
namespace {

// Check digits computed independently (plain mod-11 as the tax authority
// publishes it), including numbers whose remainder gives digit 0.
TEST(ValidaCPF_CNPJ, FollowsTheMod11CheckDigits) {
  struct Caso {
    const char* texto;
    bool valido;
  };
  const Caso casos[] = {
      {"529.982.247-25", true},     {"52998224725", true},         {"529.982.247-24", false},
      {"111.444.777-35", true},     {"000.000.001-91", true},      {"111.111.111-11", false},
      {"11.222.333/0001-81", true}, {"11222333000181", true},      {"11.222.333/0001-80", false},
      {"00.000.000/0001-91", true}, {"00.000.000/0000-00", false}, {"123", false},
      {"", false},                  {"5299822472a", false},        {"529982247250", false},
  };
  for (const Caso& caso : casos) {
    EXPECT_EQ(ValidaCPF_CNPJ(caso.texto), caso.valido) << caso.texto;
  }
}

TEST(EliminaCaracteres, FoldsAccentsAndDropsWhatDocumentsRefuse) {
  EXPECT_EQ(EliminaCaracteres("ÁçÕü&ª"), "AcOua");
  EXPECT_EQ(EliminaCaracteres("Pão & Cia <Ltda> \"nº 5\" D'Ávila"), "Pao  Cia Ltda no 5 DAvila");
  EXPECT_EQ(EliminaCaracteres("€ ×÷ ß"), "  ss");
}

TEST(TextoDocumento, DigitsReplaceAndSplit) {
  EXPECT_EQ(SomenteNumeros("(11) 98765-4321 ramal 2"), "119876543212");
  EXPECT_EQ(Busca_Troca("a;b;;c", ";", "|"), "a|b||c");
  EXPECT_EQ(Busca_Troca("aaa", "aa", "a"), "aa");
  EXPECT_EQ(Busca_Troca("abc", "", "x"), "abc");
  EXPECT_EQ(split(";", "1;2;;3"), (std::vector<std::string>{"1", "2", "", "3"}));
  EXPECT_EQ(split(";", ""), (std::vector<std::string>{""}));
  EXPECT_EQ(split(";", "a;b;c", 2), (std::vector<std::string>{"a", "b;c"}));
  EXPECT_EQ(split("", "a;b"), (std::vector<std::string>{"a;b"}));
}

}  // namespace
}  // namespace shared
