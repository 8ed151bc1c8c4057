#include "shared/funcoes/texto_documento.h"

#include <gtest/gtest.h>

namespace shared {
namespace {

TEST(EliminaCaracteres, FoldsAccentsAndDropsWhatDocumentsRefuse) {
  EXPECT_EQ(EliminaCaracteres("ÁçÕü&ª"), "AcOua");
  EXPECT_EQ(EliminaCaracteres("Pão & Cia <Ltda> \"nº 5\" D'Ávila"), "Pao  Cia Ltda no 5 DAvila");
  EXPECT_EQ(EliminaCaracteres("€ ×÷ ß"), "  ss");
  // Characters outside the documents' code page go, without a "?" in their place.
  EXPECT_EQ(EliminaCaracteres("Café ☕ 😀 São ✓ Ω"), "Cafe   Sao  ");
  EXPECT_EQ(EliminaCaracteres("Qual?"), "Qual?");
}

// A line break keeps the words it separates apart, as one blank, whichever
// way it was written; a tab still goes.
TEST(EliminaCaracteres, ALineBreakBecomesOneBlank) {
  struct Caso {
    const char* texto;
    const char* esperado;
  } casos[] = {
      {"DE\r\nESTOQUE", "DE ESTOQUE"},
      {"DE\nESTOQUE", "DE ESTOQUE"},
      {"DE\rESTOQUE", "DE ESTOQUE"},
      {"DE\r\n\r\nESTOQUE", "DE  ESTOQUE"},
      {"DE\xE2\x80\xA8" "ESTOQUE", "DE ESTOQUE"},
      {"DE\xE2\x80\xA9" "ESTOQUE", "DE ESTOQUE"},
      {"DE\tESTOQUE", "DEESTOQUE"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(EliminaCaracteres(c.texto), c.esperado);
  }
  EXPECT_EQ(QuebrasDeLinhaEmBranco("Ação\r\nDE\tçã"), "Ação DE\tçã");
}

TEST(TextoDocumento, SplitKeepsEmptyPartsAndHonoursTheLimit) {
  EXPECT_EQ(split(";", "1;2;;3"), (std::vector<std::string>{"1", "2", "", "3"}));
  EXPECT_EQ(split(";", ""), (std::vector<std::string>{""}));
  EXPECT_EQ(split(";", "a;b;c", 2), (std::vector<std::string>{"a", "b;c"}));
  EXPECT_EQ(split("", "a;b"), (std::vector<std::string>{"a;b"}));
}

}  // namespace
}  // namespace shared
