/*
 * Checks the document-number functions with valid numbers and near misses, including the state
 * registrations, whose rules are implemented separately from the other checks. Tables of cases
 * drive the larger tests, and SCOPED_TRACE names the failing entry. The GTIN cases compare
 * complete error texts, so rewording a message breaks them.
 */
#include "nfe_component/util/documentos.h"

#include <gtest/gtest.h>

#include "nfe_component/util/locale_teste.h"

namespace nfe {
namespace {

// The parameter comes from the fixture's base, and each TEST_P body runs again for every value of
// it.
class Documentos : public teste::TesteSobLocale {};

TEST_P(Documentos, CnpjAndCpfCheckDigits) {
  EXPECT_TRUE(ValidarCNPJ("11222333000181"));
  EXPECT_FALSE(ValidarCNPJ("11222333000182"));
  EXPECT_FALSE(ValidarCNPJ("00000000000000"));
  EXPECT_FALSE(ValidarCNPJ("11.222.333/0001-81"));  // punctuation only in the Conferir form
  EXPECT_FALSE(ValidarCNPJ(""));
  EXPECT_TRUE(ValidarCPF("52998224725"));
  EXPECT_FALSE(ValidarCPF("52998224726"));
  // Equal digits satisfy both check digits, so this covers the separate refusal of such numbers.
  EXPECT_FALSE(ValidarCPF("11111111111"));
  EXPECT_FALSE(ValidarCPF("00000000000"));
  EXPECT_FALSE(ValidarCPF(""));
  EXPECT_TRUE(ConferirCNPJ("11.222.333/0001-81"));
  EXPECT_TRUE(ConferirCPF("529.982.247-25"));
  EXPECT_FALSE(ConferirCPF(""));
  EXPECT_TRUE(ConferirCNPJouCPF("529.982.247-25"));
  EXPECT_TRUE(ConferirCNPJouCPF("11222333000181"));
  // Thirteen digits match neither length, so neither check is tried.
  EXPECT_FALSE(ConferirCNPJouCPF("1122233300018"));
}

TEST_P(Documentos, StateRegistrationPerState) {
  struct Caso {
    const char* uf;
    const char* ie;
  };
  // States with more than one layout or modulus appear more than once: BA has two 8-digit numbers
  // and a 9-digit one, and PE, RN, RO and SP each show two forms.
  const Caso validas[] = {
      {"AC", "01.004.823/001-12"}, {"AL", "240000048"},       {"AP", "030123459"},
      {"AM", "999999990"},         {"BA", "123456-63"},       {"BA", "612345-57"},
      {"BA", "1000003-06"},        {"CE", "06000001-5"},      {"DF", "07300001001-09"},
      {"ES", "99999999-0"},        {"GO", "10.987.654-7"},    {"MA", "12000038-5"},
      {"MT", "0013000001-9"},      {"MS", "283115947"},       {"MG", "062.307.904/0081"},
      {"PA", "15-999999-5"},       {"PB", "06000001-5"},      {"PR", "123.45678-50"},
      {"PE", "0321418-40"},        {"PE", "18.1.001.0000004-9"}, {"PI", "19.301.656-7"},
      {"RJ", "99.999.99-3"},       {"RN", "20.040.040-1"},    {"RN", "20.0.040.040-0"},
      {"RS", "224/3658792"},       {"RO", "0000000062521-3"}, {"RO", "101.62521-3"},
      {"RR", "24006628-1"},        {"SC", "251.040.852"},     {"SP", "110.042.490.114"},
      {"SP", "P-01100424.3/002"},  {"SE", "27123456-3"},      {"TO", "29010227836"},
  };
  for (const auto& c : validas) {
    SCOPED_TRACE(std::string(c.uf) + " " + c.ie);
    EXPECT_TRUE(ConferirInscricaoEstadual(c.ie, c.uf));
    // The same registration with its last digit changed fails (the rural
    // producer's registration of SP ends in a sequence, not a check digit).
    if (std::string(c.ie)[0] == 'P') continue;
    std::string alterada = c.ie;
    char& ultimo = alterada.back();
    // Moves to the next digit, wrapping 9 to 0, so the altered number keeps its length and
    // punctuation and only the check digit is wrong.
    ultimo = static_cast<char>('0' + (ultimo - '0' + 1) % 10);
    EXPECT_FALSE(ConferirInscricaoEstadual(alterada, c.uf));
  }
  // The eighth digit after the P went from 4 to 3, so the weighted sum drops from 91 to 81 and
  // calls for 4 where the number has 3.
  EXPECT_FALSE(ConferirInscricaoEstadual("P-01100423.3/002", "SP"));
  EXPECT_TRUE(ConferirInscricaoEstadual("isento", "SP"));
  // The state is looked up before the word is recognised, so an unknown state fails even for an
  // exempt taxpayer.
  EXPECT_FALSE(ConferirInscricaoEstadual("ISENTO", "XX"));
  EXPECT_FALSE(ConferirInscricaoEstadual("110042490114", "sp"));
  EXPECT_FALSE(ConferirInscricaoEstadual("", "SP"));
  EXPECT_FALSE(ConferirInscricaoEstadual("11004249011A", "SP"));
  // Valid for SP, but RJ takes eight digits only.
  EXPECT_FALSE(ConferirInscricaoEstadual("110042490114", "RJ"));
}

TEST_P(Documentos, SuframaRegistration) {
  EXPECT_TRUE(ConferirInscricaoSuframa("100100040"));
  // Characters other than digits are ignored here, wherever they stand.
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
  // The refused codes fail at successive steps. The last two have correct check digits, which is
  // what lets them reach the prefix step; with a wrong one they would get the shorter message.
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
    // Ties the boolean form to the text form, so the two can't drift apart.
    EXPECT_EQ(GTINValido(c.codigo), std::string(c.erro).empty());
  }
}

// Supplies the parameters; without an instantiation the TEST_P bodies above would not run.
INSTANTIATE_SOB_LOCALES(Documentos);

}  // namespace
}  // namespace nfe
