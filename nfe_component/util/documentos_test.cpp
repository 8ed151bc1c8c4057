#include "nfe_component/util/documentos.h"

#include <gtest/gtest.h>

#include "nfe_component/util/locale_teste.h"

namespace nfe {
namespace {

class Documentos : public teste::TesteSobLocale {};

TEST_P(Documentos, CnpjAndCpfCheckDigits) {
  EXPECT_TRUE(ValidarCNPJ("11222333000181"));
  EXPECT_FALSE(ValidarCNPJ("11222333000182"));
  EXPECT_FALSE(ValidarCNPJ("00000000000000"));
  EXPECT_FALSE(ValidarCNPJ("11.222.333/0001-81"));  // punctuation only in the Conferir form
  EXPECT_FALSE(ValidarCNPJ(""));
  EXPECT_TRUE(ValidarCPF("52998224725"));
  EXPECT_FALSE(ValidarCPF("52998224726"));
  EXPECT_FALSE(ValidarCPF("11111111111"));
  EXPECT_FALSE(ValidarCPF("00000000000"));
  EXPECT_FALSE(ValidarCPF(""));
  EXPECT_TRUE(ConferirCNPJ("11.222.333/0001-81"));
  EXPECT_TRUE(ConferirCPF("529.982.247-25"));
  EXPECT_FALSE(ConferirCPF(""));
  EXPECT_TRUE(ConferirCNPJouCPF("529.982.247-25"));
  EXPECT_TRUE(ConferirCNPJouCPF("11222333000181"));
  EXPECT_FALSE(ConferirCNPJouCPF("1122233300018"));
}

TEST_P(Documentos, SuframaRegistration) {
  EXPECT_TRUE(ConferirInscricaoSuframa("100100040"));
  EXPECT_TRUE(ConferirInscricaoSuframa("10.0100.040"));
  EXPECT_FALSE(ConferirInscricaoSuframa("100100041"));
  EXPECT_FALSE(ConferirInscricaoSuframa("10010004"));
  EXPECT_FALSE(ConferirInscricaoSuframa(""));
}

TEST_P(Documentos, GtinAnswersWithItsErrorTexts) {
  struct Caso {
    const char* codigo;
    const char* erro;
  };
  const Caso casos[] = {
      {"7894900011517", ""},
      {"7894-900011517", ""},  // the hyphen is dropped
      {"036000291452", ""},
      {"96385074", ""},
      {"17894900011514", ""},
      {"7894900011518", "Código GTIN inválido."},
      {"789490001151A", "Código GTIN inválido, o código GTIN deve conter somente números."},
      {"SEM GTIN", "Código GTIN inválido, o código GTIN deve conter somente números."},
      {"", "Código GTIN inválido, o código GTIN deve ter 8, 12, 13 ou 14 caracteres."},
      {"1234567890", "Código GTIN inválido, o código GTIN deve ter 8, 12, 13 ou 14 caracteres."},
      {"123", "Código GTIN inválido, o código GTIN deve ter 8, 12, 13 ou 14 caracteres."},
      {"2000000000008", "Prefixo \"200\" do GTIN \"2000000000008\" informado inválido"},
      {"9800000000007", "Prefixo \"980\" do GTIN \"9800000000007\" informado inválido"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.codigo);
    EXPECT_EQ(ValidarGTIN(c.codigo), c.erro);
    EXPECT_EQ(GTINValido(c.codigo), std::string(c.erro).empty());
  }
}

INSTANTIATE_SOB_LOCALES(Documentos);

}  // namespace
}  // namespace nfe
