// The mapping's small rules: truncation, cNF, masks, the INI readers, and the
// CPF/CNPJ/GTIN checks compared with an independent Python reference.
#include "nfe_component/mapeamento/rotinas_fiscais.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "nfe_component/testing/conferencia_xml.h"
#include "platform/testing/run_tool.h"

namespace nfe::mapeamento {
namespace {

// The parse result is dereferenced unchecked, so pass only texts that parse. Expected values go
// through it too, which keeps the comparisons in Currency rather than in floating point.
Currency C(const char* texto) { return *Currency::Parse(texto); }

TEST(TruncarTest, TruncatesFromTwoPlacesAndRoundsToWholeUnits) {
  struct Caso {
    const char* valor;
    int casas;
    const char* esperado;
  };
  // Zero places rounds where the others cut: 13.5 gives 14, while 2.3456 at three places gives
  // 2.345 and not 2.346. A negative value comes back as zero.
  const Caso casos[] = {
      {"10.999", 2, "10.99"},  {"1.2346", 4, "1.2346"}, {"1.2346", 3, "1.234"}, {"13.45", 0, "13"},
      {"13.5", 0, "14"},       {"-5", 2, "0"},          {"0", 2, "0"},          {"0.004", 2, "0"},
      {"0.0001", 4, "0.0001"}, {"1.23456", 4, "1.2346"}, {"2.3456", 3, "2.345"}, {"1.999", 2, "1.99"},
      // Beyond the 32-bit range the shops' programs overflowed at.
      {"21474836.48", 2, "21474836.48"}, {"21474836.489", 2, "21474836.48"}, {"99999999999.9999", 0, "100000000000"},
      // One place: written with two (rounded), then one cut off.
      {"1.2346", 1, "1.2"}, {"1.2951", 1, "1.3"},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(Truncar(C(c.valor), c.casas), C(c.esperado)) << c.valor << " / " << c.casas;
  }
}

TEST(TruncarTest, ProductIsHeldWithFourPlacesBeforeTruncating) {
  // 3 x 3.3333 is 9.9999, which must be cut to 9.99; a product rounded to two places first would
  // give 10.00.
  EXPECT_EQ(Truncar(Multiplicar(C("3"), C("3.3333")), 2), C("9.99"));
  // The exact product is 1.23462345; the digits past the fourth place are gone before anyone
  // truncates.
  EXPECT_EQ(Multiplicar(C("1.2345"), C("1.0001")), C("1.2346"));
  EXPECT_EQ(CalculaTransparencia(C("13.45"), C("100")), C("13.45"));
  // 33.33 per cent of 13.45 is 4.482885, kept as 4.48.
  EXPECT_EQ(CalculaTransparencia(C("13.45"), C("33.33")), C("4.48"));
}

// The result is a number, so the padding zeros vanish from it: note 56 of origin 2 is 0000056
// followed by 2, hence 562. A seven-digit note number fills all eight digits.
TEST(GerarcNFTest, PadsTheNumberToSevenAndAppendsTheOrigin) {
  EXPECT_EQ(GerarcNF(0, 1234), 12340);
  EXPECT_EQ(GerarcNF(2, 56), 562);
  EXPECT_EQ(GerarcNF(0, 0), 0);
  EXPECT_EQ(GerarcNF(1, 9999999), 99999991);
}

TEST(GerarcNFTest, AForbiddenCodeGetsTheSameSubstituteEveryTime) {
  struct Caso {
    int64_t cNF;
    int64_t nNF;
    bool permitido;
  };
  // Refused here are repeated digits, running sequences up or down (90123456 wraps past 9), a code
  // equal to the note's own number, and one of nine digits. 562 shows the dependence on the
  // number: refused for note 562, allowed for note 563.
  const Caso casos[] = {{0, 5, false},        {11111111, 5, false}, {12345678, 5, false}, {87654321, 5, false},
                        {90123456, 5, false}, {562, 562, false},    {562, 563, true},     {12340, 7, true},
                        {100000000, 1, false}};
  for (const Caso& c : casos) {
    EXPECT_EQ(CNFPermitido(c.cNF, c.nNF), c.permitido) << c.cNF;
    const int64_t substituto = CNFSubstituto(c.cNF, c.nNF, 1);
    EXPECT_TRUE(CNFPermitido(substituto, c.nNF)) << c.cNF;
    // A second call with the same arguments must agree, so a code worked out again for the same
    // note does not change.
    EXPECT_EQ(substituto, CNFSubstituto(c.cNF, c.nNF, 1));
    // An allowed code has to come through untouched; only refused ones are replaced.
    if (c.permitido) {
      EXPECT_EQ(substituto, c.cNF);
    }
  }
  // The substitute depends on the note number as well, so these two notes sharing the refused code
  // 0 do not end up with the same one.
  EXPECT_NE(CNFSubstituto(0, 5, 1), CNFSubstituto(0, 6, 1));
}

TEST(PartilhaIcmsTest, SharesOfTheRateDifferenceFollowTheYear) {
  struct Caso {
    int ano;
    bool partilha;
    double origem;
    double destino;
  };
  // Before 2016 the outputs keep what the caller had in them (-1).
  const Caso casos[] = {{2015, false, -1, -1}, {2016, true, 60, 40}, {2017, true, 40, 60},
                        {2018, true, 20, 80},  {2019, true, 0, 100},  {2031, true, 0, 100}};
  for (const Caso& c : casos) {
    // Set afresh for each year, so that shares left by the previous case cannot pass for an
    // untouched output.
    double origem = -1, destino = -1;
    EXPECT_EQ(PartilhaIcms(c.ano, origem, destino), c.partilha) << c.ano;
    EXPECT_EQ(origem, c.origem) << c.ano;
    EXPECT_EQ(destino, c.destino) << c.ano;
  }
}

// Not a full clean-up: in these cases two hyphens go but a third stays, only one slash and one
// space go, and dots are kept. A dotted CNPJ therefore keeps its dots.
TEST(RemoveMascarasTest, RemovesTheFirstOccurrenceOfEachMark) {
  EXPECT_EQ(RemoveMascaras("(11) 4567-8901"), "1145678901");
  EXPECT_EQ(RemoveMascaras("A-B-C/D/E"), "ABCD/E");
  EXPECT_EQ(RemoveMascaras("12.345.678/0001-95"), "12.345.678000195");
  EXPECT_EQ(RemoveMascaras("a_b\\c|d e f"), "abcde f");
  EXPECT_EQ(RemoveMascaras("a-b-c-d"), "abc-d");
  EXPECT_EQ(RemoveMascaras(""), "");
}

TEST(LeituraIniTest, ReadsTheFiscalInformationAndTheReferencedKey) {
  EXPECT_EQ(GetNfeInfoFiscal("[INFOADFISCO]\r\nINFOADFISCO=Texto do fisco\r\n"), "Texto do fisco");
  EXPECT_EQ(GetNfeInfoFiscal("qualquer texto"), "");
  EXPECT_EQ(GetNfeReferencia("[REFNFE]\nCHAVE_ACESSO=3519\n"), "NFe3519");
  // An empty key must give an empty text, not the bare "NFe" prefix.
  EXPECT_EQ(GetNfeReferencia("[REFNFE]\nCHAVE_ACESSO=\n"), "");
}

TEST(LeituraIniTest, RateTextsFollowTheMachineSeparator) {
  EXPECT_EQ(LerAliquota("13,45", ','), C("13.45"));
  // A text with the other separator reads as zero instead of raising an error or being taken for
  // 1345.
  EXPECT_EQ(LerAliquota("13.45", ','), Currency());
  EXPECT_EQ(LerAliquota("13.45", '.'), C("13.45"));
  EXPECT_EQ(LerAliquota("abc", ','), Currency());
  EXPECT_EQ(FormatarValor(C("13"), 2, ','), "13,00");
}

// Marks are stripped before the length is judged, so the hyphenated code passes, while ten digits
// fail whatever the last one is.
TEST(DocumentosTest, GtinRulesOnHandPickedCodes) {
  EXPECT_TRUE(ValidarCodBarras("7891000315507"));
  EXPECT_FALSE(ValidarCodBarras("7891000315508"));
  EXPECT_TRUE(ValidarCodBarras("789100031-5507"));
  EXPECT_FALSE(ValidarCodBarras("7891000315"));
  EXPECT_FALSE(ValidarCodBarras("123"));
  EXPECT_FALSE(ValidarCodBarras(""));
  EXPECT_TRUE(ValidarCodBarras("96385074"));
  EXPECT_TRUE(CNPJValido("12.345.678/0001-95"));
  EXPECT_FALSE(CNPJValido(""));
  EXPECT_TRUE(CpfValido("111.444.777-35"));
}

// 10,000 random inputs of each kind, judged by our checks and by a short
// Python program written from the published check-digit rules.
TEST(DocumentosTest, AgreeWithAPythonReferenceOnRandomInputs) {
  nfe::testes::PastaTemporaria pasta;
  // The fixed seed, used without library distributions, gives the same inputs on every run, so a
  // disagreement can be reproduced.
  std::mt19937 gerador(20261214);
  std::ostringstream entradas, nossos;
  const auto aleatorio = [&](size_t tamanho) {
    std::string s;
    for (size_t i = 0; i < tamanho; ++i) {
      const int r = static_cast<int>(gerador() % 100);
      // Out of 100 draws, 94 give a digit, 3 a dot, 2 a hyphen and 1 an "x", which no check strips
      // and which must therefore cause a refusal.
      s.push_back(r < 94 ? static_cast<char>('0' + gerador() % 10) : (r < 97 ? '.' : (r < 99 ? '-' : 'x')));
    }
    return s;
  };
  // Appends two modulo 11 check digits; the second weighs the first as well, so its list is one
  // longer. For 111444777 the sums are 162 and 204, the remainders 8 and 6, and the digits 3 and
  // 5. A body holding a mark still gets two digits, and the result is simply one more input to
  // refuse.
  const auto comDigitos = [&](std::string corpo, const std::vector<int>& pesos1, const std::vector<int>& pesos2) {
    for (const auto* pesos : {&pesos1, &pesos2}) {
      int soma = 0;
      for (size_t i = 0; i < corpo.size(); ++i) soma += (corpo[i] - '0') * (*pesos)[i];
      const int resto = soma % 11;
      corpo.push_back(static_cast<char>('0' + (resto < 2 ? 0 : 11 - resto)));
    }
    return corpo;
  };
  for (int i = 0; i < 10000; ++i) {
    std::string cpf, cnpj, gtin;
    // Random digits rarely satisfy both check digits, about once in a hundred, so every third
    // round computes them; otherwise the accepting path would hardly be compared.
    if (i % 3 == 0) {
      cpf = comDigitos(aleatorio(9).substr(0, 9), {10, 9, 8, 7, 6, 5, 4, 3, 2}, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2});
      cnpj = comDigitos(aleatorio(12).substr(0, 12), {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2},
                        {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
    } else {
      cpf = aleatorio(9 + gerador() % 5);
      cnpj = aleatorio(12 + gerador() % 5);
    }
    // Lengths 7 and 10 are no GTIN lengths, though ten characters with two marks strip down to
    // eight. No check digit is computed here, as about one in ten fits by chance.
    static const size_t kTamanhos[] = {7, 8, 12, 13, 14, 10};
    gtin = aleatorio(kTamanhos[gerador() % 6]);
    // The script splits each line on blanks into exactly three fields, which holds because no
    // generated text is empty or contains a space.
    entradas << cpf << ' ' << cnpj << ' ' << gtin << '\n';
    nossos << CpfValido(cpf) << CNPJValido(cnpj) << ValidarCodBarras(gtin) << '\n';
  }
  pasta.Gravar("entradas.txt", entradas.str());
  // The Python lines must stay at the left margin, since indentation is part of the program. Its
  // rules differ by document: a CPF of equal digits is refused, a CNPJ only when all zeros. The
  // GTIN body is padded to 13 digits so that weight 3 always falls on its last digit.
  pasta.Gravar("referencia.py", R"PY(
import sys
def limpa(s): return s.replace('.', '').replace('/', '').replace('-', '')
def dv(corpo, pesos):
    r = sum(int(c) * p for c, p in zip(corpo, pesos)) % 11
    return 0 if r < 2 else 11 - r
def cpf(s):
    s = limpa(s)
    if len(s) != 11 or not s.isdigit() or len(set(s)) == 1: return 0
    return int(dv(s[:9], range(10, 1, -1)) == int(s[9]) and dv(s[:10], range(11, 1, -1)) == int(s[10]))
def cnpj(s):
    s = limpa(s)
    if len(s) != 14 or not s.isdigit() or set(s) == {'0'}: return 0
    p1 = [5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2]
    return int(dv(s[:12], p1) == int(s[12]) and dv(s[:13], [6] + p1) == int(s[13]))
def gtin(s):
    s = limpa(s)
    if len(s) not in (8, 12, 13, 14) or not s.isdigit(): return 0
    corpo = s[:-1].rjust(13, '0')
    soma = sum(int(c) * (3 if i % 2 == 0 else 1) for i, c in enumerate(corpo))
    return int((10 - soma % 10) % 10 == int(s[-1]))
for linha in open(sys.argv[1]):
    a, b, c = linha.split()
    print(f"{cpf(a)}{cnpj(b)}{gtin(c)}")
)PY");
  std::string saida;
  // Stops here if the script fails, showing its output, so that a broken run is not reported as a
  // disagreement between the checks.
  ASSERT_EQ(nfe::testes::Executar(platform::testing::Python3() + " " + (pasta.Caminho() / "referencia.py").string() + " " +
                                      (pasta.Caminho() / "entradas.txt").string(),
                                  saida),
            0)
      << saida;
  // Both texts hold one line of three 0 or 1 flags per input, in input order, so the first
  // differing line number points to the line of entradas.txt at issue.
  EXPECT_EQ(saida, nossos.str());
}

}  // namespace
}  // namespace nfe::mapeamento
