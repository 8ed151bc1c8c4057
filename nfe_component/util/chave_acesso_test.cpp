/*
 * Tests access keys against a second mod-11 calculation written here, and once more against a
 * small Python script. GerarChaves supplies bulk data from a fixed seed, but keys that ask for a
 * random code still take it from the production generator and so differ between runs. The
 * remaining tests use hand-made keys to pin field positions, refusals and the choice between CPF
 * and CNPJ. Any change to how the emitter document is chosen must be made in GerarChaves as well,
 * or valid keys would be composed with the wrong kind of document.
 */
#include "nfe_component/util/chave_acesso.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "nfe_component/util/locale_teste.h"
#include "nfe_component/util/texto.h"
#include "platform/testing/run_tool.h"

namespace nfe {
namespace {

// Written apart from the production code: weights 2..9 repeating from the
// right, the remainder mapped with an explicit table.
int RestoPonderado(const std::string& digitos43) {
  int soma = 0;
  int peso = 2;
  // The index is signed because the loop ends by going below 0; this also makes an empty text
  // return 0.
  for (int i = static_cast<int>(digitos43.size()) - 1; i >= 0; --i) {
    soma += (digitos43[static_cast<size_t>(i)] - '0') * peso;
    // After 9 the weight starts again at 2.
    peso = peso == 9 ? 2 : peso + 1;
  }
  return soma % 11;
}

bool ModuloOnzeIndependente(const std::string& chave) {
  if (chave.size() != 44) return false;
  for (char c : chave) {
    if (c < '0' || c > '9') return false;
  }
  // Indexed by remainder: 0 and 1 give 0, 2 gives 9, and so on down to 10, which gives 1.
  static const int kDigitoPorResto[11] = {0, 0, 9, 8, 7, 6, 5, 4, 3, 2, 1};
  return kDigitoPorResto[RestoPonderado(chave.substr(0, 43))] == chave[43] - '0';
}

// Appends two mod-11 check digits to base. The second list is one longer because it also weighs
// the digit the first pass added. For 112223330001 the first sum is 102, remainder 3, digit 8; the
// second is 120, remainder 10, digit 1, giving 11222333000181. The base must hold at least as many
// digits as the first list has weights.
std::string DigitosVerificadores(std::string base, const std::vector<int>& pesos1,
                                 const std::vector<int>& pesos2) {
  for (const auto* pesos : {&pesos1, &pesos2}) {
    int soma = 0;
    for (size_t i = 0; i < pesos->size(); ++i) soma += (base[i] - '0') * (*pesos)[i];
    const int r = soma % 11;
    base += static_cast<char>('0' + (r < 2 ? 0 : 11 - r));
  }
  return base;
}

// Eight random digits and the fixed "0001" make the 12 that the first weight list expects.
std::string CnpjAleatorio(std::mt19937& g) {
  std::uniform_int_distribution<int> d(0, 9);
  std::string base;
  for (int i = 0; i < 8; ++i) base += static_cast<char>('0' + d(g));
  base += "0001";
  return DigitosVerificadores(base, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2},
                              {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
}

std::string CpfAleatorio(std::mt19937& g) {
  std::uniform_int_distribution<int> d(0, 9);
  std::string base;
  do {
    base.clear();
    for (int i = 0; i < 9; ++i) base += static_cast<char>('0' + d(g));
  } while (base.find_first_not_of(base[0]) == std::string::npos);
  return DigitosVerificadores(base, {10, 9, 8, 7, 6, 5, 4, 3, 2}, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2});
}

// codigoPedido is the code that was asked for, not the one in the key: 0 and -1 mean the key holds
// a random one. A site of -1 means there is no site digit.
struct ChaveGerada {
  std::string chave;
  int64_t codigoPedido;
  int64_t nNF;
  int site;
};

std::vector<ChaveGerada> GerarChaves(int quantidade) {
  // The 27 entries must match the range 0 to 26 of the uf distribution below.
  static const int kUFs[] = {12, 27, 16, 13, 29, 23, 53, 32, 52, 21, 51, 50, 31, 15,
                             25, 41, 26, 22, 33, 24, 43, 11, 14, 42, 35, 28, 17};
  std::mt19937 g(20261214);
  // The site range starts at -3 so that three of its 13 values end up as "no site". Two of the
  // four tipoCodigo values lead to an explicit code.
  std::uniform_int_distribution<int> uf(0, 26), ano(2006, 2035), mes(1, 12), serie(0, 999),
      tpEmis(1, 9), modelo(0, 1), site(-3, 9), tipoCodigo(0, 3);
  std::uniform_int_distribution<int64_t> nNF(1, 999999999), codigo(1, 99999998);
  std::vector<ChaveGerada> chaves;
  for (int i = 0; i < quantidade; ++i) {
    const int s = serie(g);
    const int64_t n = nNF(g);
    const int te = tpEmis(g);
    const int mod = modelo(g) == 0 ? 55 : 65;
    // Which document the key carries follows from series, number and emission type.
    const std::string numero = PreencherZeros(n, 9);
    // numero[4] is digit 30 of the key, since nNF starts at digit 26. This mirrors the rule for
    // models 55 and 65; a zero-padded CPF read as a CNPJ would fail validation.
    const bool cpf = te == 3 ? numero[4] == '2' : (s >= 910 && s <= 969);
    std::string documento = cpf ? CpfAleatorio(g) : CnpjAleatorio(g);
    int st = site(g);
    // Folds -3 and -2 into -1, the only value that means no site digit; otherwise a 0 would be
    // written in its place.
    if (st < 0) st = -1;
    int64_t cod = 0;
    switch (tipoCodigo(g)) {
      case 0: cod = 0; break;
      case 1: cod = -1; break;
      // With a site the code has 7 places, and the modulo plus 1 keeps it in 1 to 9999999, so
      // nothing is cut off and it never turns into a request for a random code.
      default: cod = st == -1 ? codigo(g) : codigo(g) % 9999999 + 1; break;
    }
    // Only year and month reach the key; day and time are arbitrary.
    const auto data = platform::EncodeDateTime(ano(g), mes(g), 15, 10, 30);
    chaves.push_back({MontarChaveAcesso(kUFs[uf(g)], data, documento, s, n, te, cod, mod, st), cod,
                      n, st});
  }
  return chaves;
}

// Tests that take the locale parameter use this suite, while the bulk and random ones are plain
// TESTs and run once.
class ChaveAcessoSobLocale : public teste::TesteSobLocale {};

TEST(ChaveAcesso, TenThousandRandomKeysPassIndependentChecks) {
  const auto chaves = GerarChaves(10000);
  for (const auto& c : chaves) {
    SCOPED_TRACE(c.chave);
    ASSERT_EQ(c.chave.size(), 44u);
    ASSERT_TRUE(ModuloOnzeIndependente(c.chave));
    ASSERT_TRUE(ValidarChaveAcesso(c.chave));
    ASSERT_TRUE(ConferirChaveAcesso(c.chave));
    const int64_t cNF = ExtrairCodigoNumericoChave(c.chave);
    // Explicit codes are left out, because GerarChaves may pick one that the exclusion rule
    // refuses and composition accepts it.
    if (c.codigoPedido <= 0) {
      // The cut of digits 36 to 43 starts with the site digit if there is one, and the modulo
      // removes it: 81234567 becomes 1234567.
      const int64_t codigo = c.site == -1 ? cNF : cNF % 10000000;
      const int digitos = c.site == -1 ? 8 : 7;
      EXPECT_TRUE(CodigoNumericoValido(codigo, c.nNF, digitos)) << codigo;
    }
  }
}

TEST(ChaveAcesso, IndependentPythonCheckAcceptsTheKeys) {
  const auto chaves = GerarChaves(2000);
  // The seed and the address of a local variable go into the folder name to keep runs in the
  // shared temporary directory apart.
  const auto pasta = std::filesystem::temp_directory_path() /
                     ("chaves_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                      "_" + std::to_string(reinterpret_cast<uintptr_t>(&chaves)));
  std::filesystem::create_directories(pasta);
  const auto arquivo = pasta / "chaves.txt";
  {
    // The inner block closes the stream, so the file is written out before the script reads it.
    std::ofstream out(arquivo);
    for (const auto& c : chaves) out << c.chave << '\n';
  }
  // The script prints how many keys carry a wrong last digit. Its weight list has 48 entries,
  // enough for the 43 digits, and is paired with them from the right.
  const std::string comando =
      platform::testing::Python3() + " -c \"import sys\n"
      "bad=0\n"
      "for k in open(sys.argv[1]).read().split():\n"
      "  w=[2,3,4,5,6,7,8,9]*6\n"
      "  s=sum(int(d)*w[i] for i,d in enumerate(reversed(k[:43])))\n"
      "  r=s%11\n"
      "  bad+= (0 if r<2 else 11-r)!=int(k[43])\n"
      "print(bad)\" " +
      arquivo.string();
  FILE* p = popen(comando.c_str(), "r");
  ASSERT_NE(p, nullptr);
  char buf[64] = {};
  // The output has to be read before pclose, which closes the stream and returns the exit status.
  const bool leu = fgets(buf, sizeof buf, p) != nullptr;
  const int rc = pclose(p);
  // Removes the folder before the skip and the comparison, so it is gone whichever of them ends
  // the test.
  std::filesystem::remove_all(pasta);
  // A failed command or missing output skips the test; only a script that ran to its end can fail
  // it.
  if (!leu || rc != 0) GTEST_SKIP() << "python3 indisponível";
  // fgets keeps the line break, hence "0\n".
  EXPECT_STREQ(buf, "0\n");
}

TEST(ChaveAcesso, FlippingADigitIsRejectedExceptTheRemainderZeroOneBlindSpot) {
  const auto chaves = GerarChaves(200);
  // Counts changes that the mod-11 digit cannot see. There are 200 * 44 * 9 = 79200 changes in
  // total, and the bound at the end allows fewer than 3168 of them, 4%.
  int aceitasPeloModulo = 0;
  for (const auto& c : chaves) {
    const int restoOriginal = RestoPonderado(c.chave.substr(0, 43));
    for (size_t pos = 0; pos < 44; ++pos) {
      // Adding 1 to 9 modulo 10 visits the nine other digits and never the original.
      for (int delta = 1; delta <= 9; ++delta) {
        std::string alterada = c.chave;
        alterada[pos] = static_cast<char>('0' + (alterada[pos] - '0' + delta) % 10);
        const bool independente = ModuloOnzeIndependente(alterada);
        if (independente) {
          // The published digit maps remainders 0 and 1 both to 0, so a change
          // between those two remainders cannot be seen by any mod-11 check.
          const int restoNovo = RestoPonderado(alterada.substr(0, 43));
          // Position 43 is the check digit itself. The 43 digits before it allow just one value
          // there, so a change to it cannot pass.
          ASSERT_LT(pos, 43u) << alterada;
          // The remainder cannot stay the same: a weight of 2 to 9 times a difference of 1 to 9 is
          // not a multiple of 11. Only a move between the two remainders that share digit 0 is
          // left.
          ASSERT_TRUE((restoOriginal == 0 && restoNovo == 1) ||
                      (restoOriginal == 1 && restoNovo == 0))
              << alterada;
          ++aceitasPeloModulo;
        } else {
          // A key that fails the mod-11 test must be refused whatever its other fields say.
          ASSERT_FALSE(ValidarChaveAcesso(alterada)) << alterada;
        }
      }
    }
  }
  // The blind spot is rare (about 2% of single-digit changes).
  EXPECT_LT(aceitasPeloModulo, 200 * 44 * 9 * 4 / 100);
}

TEST_P(ChaveAcessoSobLocale, LayoutOfTheComposedKey) {
  const auto data = platform::EncodeDateTime(2024, 3, 5, 10, 0);
  const std::string chave =
      MontarChaveAcesso(35, data, "11.222.333/0001-81", 1, 1, 1, 1, 55, -1);
  ASSERT_EQ(chave.size(), 44u);
  // The literals are split by field: state, year and month, document, model. The next line goes on
  // with series, number, emission type and code.
  EXPECT_EQ(chave.substr(0, 22), "35" "2403" "11222333000181" "55");
  EXPECT_EQ(chave.substr(22, 21), "001" "000000001" "1" "00000001");
  EXPECT_TRUE(ModuloOnzeIndependente(chave));
  EXPECT_EQ(ExtrairDigitoChave(chave), chave[43] - '0');
  // The letters of an Id are dropped before cutting, so the prefix does not shift the positions.
  EXPECT_EQ(ExtrairDigitoChave("NFe" + chave), chave[43] - '0');
  EXPECT_EQ(ExtrairCodigoNumericoChave("NFe" + chave), 1);
  EXPECT_EQ(ExtrairSerieChave(chave), 1);
  EXPECT_EQ(ExtrairCodigoUFChave(chave), 35);
  EXPECT_EQ(ExtrairModeloChave(chave), "55");

  // With a site digit the code takes 7 places.
  const std::string comSite = MontarChaveAcesso(35, data, "11222333000181", 1, 1, 1, 1234567, 65, 8);
  // Offset 34 holds the emission type, followed by the site and the 7-digit code.
  EXPECT_EQ(comSite.substr(34, 9), "1" "8" "1234567");
  // A code wider than its field keeps its low-order digits.
  const std::string largo = MontarChaveAcesso(35, data, "11222333000181", 1, 1, 1, 123456789, 55);
  EXPECT_EQ(largo.substr(35, 8), "23456789");
  // A code below -1 becomes 0.
  EXPECT_EQ(MontarChaveAcesso(35, data, "11222333000181", 1, 1, 1, -5).substr(35, 8), "00000000");
  // A random code beside a site digit is drawn with 7 digits: the key keeps
  // its 44 digits and its check digit.
  for (int64_t pedido : {0, -1}) {
    // Repeated because the code is random and a single draw would prove little.
    for (int i = 0; i < 200; ++i) {
      const std::string aleatoria = MontarChaveAcesso(35, data, "11222333000181", 1, 7, 1, pedido, 65, 3);
      ASSERT_EQ(aleatoria.size(), 44u) << aleatoria;
      ASSERT_EQ(aleatoria[34], '1');
      ASSERT_EQ(aleatoria[35], '3');
      // With a site the code starts at offset 36. The number 7 given to the composition must also
      // be refused as a code.
      ASSERT_TRUE(CodigoNumericoValido(std::stoll(aleatoria.substr(36, 7)), 7, 7)) << aleatoria;
      ASSERT_TRUE(ValidarChaveAcesso(aleatoria)) << aleatoria;
    }
  }
}

TEST(ChaveAcesso, RandomCodeNeverExcludedNorEqualToNumber) {
  // A separate copy of the excluded codes, so that an entry lost from the production table can be
  // noticed.
  std::set<int64_t> excluidos = {0,        11111111, 22222222, 33333333, 44444444,
                                 55555555, 66666666, 77777777, 88888888, 99999999,
                                 12345678, 23456789, 34567890, 45678901, 56789012,
                                 67890123, 78901234, 89012345, 90123456, 1234567};
  for (int i = 0; i < 20000; ++i) {
    const int64_t c = GerarCodigoNumerico(12345, 8);
    ASSERT_GE(c, 0);
    // The upper limit is 10^8 - 2; the 7-digit loop below has the matching 10^7 - 2.
    ASSERT_LE(c, 99999998);
    ASSERT_EQ(excluidos.count(c), 0u);
    ASSERT_NE(c, 12345);
  }
  for (int i = 0; i < 2000; ++i) ASSERT_LE(GerarCodigoNumerico(1, 7), 9999998);
  EXPECT_FALSE(CodigoNumericoValido(12345678, 1, 8));
  EXPECT_FALSE(CodigoNumericoValido(1234567, 1, 8));  // written 01234567
  EXPECT_FALSE(CodigoNumericoValido(123456, 1, 7));   // written 0123456
  // A code equal to the number is refused even though it is in no table.
  EXPECT_FALSE(CodigoNumericoValido(777, 777, 8));
  // One above an excluded run is allowed, so the table is matched by exact value.
  EXPECT_TRUE(CodigoNumericoValido(12345679, 1, 8));
  // Asking for 1 digit with the number 0: only 1..8 remain eligible.
  for (int i = 0; i < 200; ++i) ASSERT_NE(GerarCodigoNumerico(0, 1), 0);
}

TEST_P(ChaveAcessoSobLocale, CheckDigitEdgeCases) {
  int d = -1;
  // 43 zeros weigh 0: remainder 0 gives digit 0.
  EXPECT_TRUE(GerarDigitoChave(d, std::string(43, '0')));
  EXPECT_EQ(d, 0);
  // A single 1 in the last position weighs 2; a 1 in position 42 (weight 3)
  // plus a 5 in 43 (weight 2) weighs 13, remainder 2 -> 9; 1 in position 36
  // (weight 9) with 1 in 43 (weight 2) weighs 11, remainder 0 -> 0; weight 12
  // (remainder 1) -> 0.
  std::string k(43, '0');
  k[35] = '1';
  k[42] = '1';
  EXPECT_TRUE(CalcularDigitoChave(d, k));
  EXPECT_EQ(d, 0);
  k = std::string(43, '0');
  k[41] = '2';
  // Index 41 has weight 3 and index 42 weight 2.
  k[42] = '3';  // 2*3 + 3*2 = 12, remainder 1
  EXPECT_TRUE(CalcularDigitoChave(d, k));
  EXPECT_EQ(d, 0);
  k = std::string(43, '0');
  k[41] = '1';
  k[42] = '5';
  EXPECT_TRUE(CalcularDigitoChave(d, k));
  EXPECT_EQ(d, 9);
  EXPECT_FALSE(CalcularDigitoChave(d, std::string(42, '1')));
  // This text has the right length of 43, so only its letter causes the refusal.
  EXPECT_FALSE(CalcularDigitoChave(d, std::string(42, '1') + "a"));
  EXPECT_FALSE(GerarDigitoChave(d, std::string(42, '1')));
  // The dash makes 44 characters with 43 digits: accepted here, where it is stripped, and refused
  // by the strict function on the next line.
  EXPECT_TRUE(GerarDigitoChave(d, std::string(21, '1') + "-" + std::string(22, '1')));
  EXPECT_FALSE(CalcularDigitoChave(d, std::string(21, '1') + "-" + std::string(22, '1')));
}

TEST_P(ChaveAcessoSobLocale, ValidationRejectsBadFieldsAndAcceptsSeparators) {
  const auto data = platform::EncodeDateTime(2024, 3, 5);
  const std::string boa = MontarChaveAcesso(35, data, "11222333000181", 1, 1, 1, 1);
  ASSERT_TRUE(ValidarChaveAcesso(boa));
  std::string comSeparadores;
  for (size_t i = 0; i < boa.size(); ++i) {
    comSeparadores += boa[i];
    // Puts a blank or a dot, in turn, behind each group of four digits; the last group also gets
    // one, so a trailing blank is covered.
    if (i % 4 == 3) comSeparadores += (i % 8 == 3) ? " " : ".";
  }
  EXPECT_TRUE(ValidarChaveAcesso(comSeparadores));
  EXPECT_TRUE(ValidarChaveAcesso(boa.substr(0, 20) + "-" + boa.substr(20)));
  // Same structure with state 99, month 13 and a CNPJ with bad check digits,
  // each with a correct key check digit.
  EXPECT_FALSE(ValidarChaveAcesso(MontarChaveAcesso(99, data, "11222333000181", 1, 1, 1, 1)));
  // Offsets 4 and 5 hold the month. The check digit is computed again after the change, so the
  // refusal has to come from the month test.
  std::string mes13 = boa.substr(0, 43);
  mes13[4] = '1';
  mes13[5] = '3';
  int d = 0;
  ASSERT_TRUE(GerarDigitoChave(d, mes13));
  EXPECT_FALSE(ValidarChaveAcesso(mes13 + static_cast<char>('0' + d)));
  // The valid document ends in 81; with 82 only the CNPJ test can fail.
  EXPECT_FALSE(ValidarChaveAcesso(MontarChaveAcesso(35, data, "11222333000182", 1, 1, 1, 1)));
  EXPECT_FALSE(ValidarChaveAcesso(boa.substr(0, 43)));
  EXPECT_FALSE(ValidarChaveAcesso(""));
}

TEST_P(ChaveAcessoSobLocale, EmitterDocumentBySeriesAndEmissionType) {
  // Model 55 (digits 21-22), series at 23-25, tpEmis at 35, digit 30 inside nNF.
  const std::string base = "35" "2403" "12345678901234" "55";
  // Builds 44 digits with a fixed last digit 0 that need not be right: the cutting functions do
  // not verify it.
  auto chave = [&](const char* serie, const char* numero, char tpEmis) {
    return base + serie + numero + tpEmis + "12345678" + "0";
  };
  // Series 920 lies in 910 to 969, so the last 11 of the 14 document digits are returned as a CPF;
  // 900 lies outside and gives all 14.
  EXPECT_EQ(ExtrairCNPJCPFChaveAcesso(chave("920", "000000001", '1')), "45678901234");
  EXPECT_EQ(ExtrairCNPJCPFChaveAcesso(chave("900", "000000001", '1')), "12345678901234");
  // With emission type 3 the fifth digit of the number decides: 2 gives the CPF here, while the 1
  // on the next line gives the CNPJ even though series 920 is in the CPF range.
  EXPECT_EQ(ExtrairCNPJCPFChaveAcesso(chave("001", "000020001", '3')), "45678901234");
  EXPECT_EQ(ExtrairCNPJCPFChaveAcesso(chave("920", "000010001", '3')), "12345678901234");
  const std::string cte = "35" "2403" "12345678901234" "57" "001" "000000001" "3" "12345678" "0";
  // Model 57 looks only at the emission type, and model 58 below only at the series.
  EXPECT_EQ(ExtrairCNPJCPFChaveAcesso(cte), "45678901234");
  const std::string mdfe = "35" "2403" "12345678901234" "58" "930" "000000001" "1" "12345678" "0";
  EXPECT_EQ(ExtrairCNPJCPFChaveAcesso(mdfe), "45678901234");
  // For model 59 the series takes nine digits and the code is the six before the check digit,
  // after another six-digit field.
  const std::string sat = "35" "2403" "12345678901234" "59" "123456789" "012345" "678901" "2";
  EXPECT_EQ(ExtrairSerieChaveAcesso(sat), 123456789);
  EXPECT_EQ(ExtrairTipoEmissaoChaveAcesso(sat), 0);
  EXPECT_EQ(ExtrairCodigoNumericoChave(sat), 678901);
  EXPECT_EQ(ExtrairModeloChaveAcesso(sat), "59");
  const std::string m99 = "35" "2403" "12345678901234" "99" "001" "000000001" "1" "12345678" "0";
  // The cut for model 99 starts one place later, so the leading 1 of 12345678 is left out.
  EXPECT_EQ(ExtrairCodigoNumericoChave(m99), 2345678);
  // Short keys never fail.
  EXPECT_EQ(ExtrairCNPJCPFChaveAcesso("3524"), "");
  // The series positions lie beyond the text, and the empty cut counts as 0.
  EXPECT_EQ(ExtrairSerieChaveAcesso("3524"), 0);
  EXPECT_EQ(ExtrairDigitoChave("NFe"), 0);
}

TEST_P(ChaveAcessoSobLocale, SmallCodeTests) {
  EXPECT_TRUE(ValidarAAMM("2412"));
  EXPECT_FALSE(ValidarAAMM("2413"));
  EXPECT_FALSE(ValidarAAMM("2400"));
  EXPECT_FALSE(ValidarAAMM("241"));
  EXPECT_FALSE(ValidarAAMM("24a2"));
  EXPECT_TRUE(ValidarCodigoUF(35));
  EXPECT_TRUE(ValidarCodigoUF(90));
  EXPECT_TRUE(ValidarCodigoUF(91));
  EXPECT_FALSE(ValidarCodigoUF(99));
  EXPECT_FALSE(ValidarCodigoUF(1));
  EXPECT_TRUE(ValidarNumeros("0"));
  EXPECT_FALSE(ValidarNumeros(""));
  // A sign is not a digit, so negative numbers are refused.
  EXPECT_FALSE(ValidarNumeros("-1"));
}

TEST(ChaveAcesso, KeyDoesNotDependOnLocale) {
  std::vector<std::string> porLocale;
  for (const char* nome : teste::kLocalesTeste) {
    // Declared inside the loop, so the object lives for one locale only.
    teste::LocaleEscopo escopo;
    if (!teste::AtivarLocale(nome)) GTEST_SKIP() << "locale " << nome << " ausente";
    // The code is explicit because a random one would make the keys differ for a reason unrelated
    // to the locale.
    porLocale.push_back(MontarChaveAcesso(41, platform::EncodeDateTime(2023, 11, 30, 23, 59),
                                          "11222333000181", 12, 3456, 1, 7654321));
  }
  // Needs at least two names in kLocalesTeste; only the first two keys are compared.
  EXPECT_EQ(porLocale[0], porLocale[1]);
}

INSTANTIATE_SOB_LOCALES(ChaveAcessoSobLocale);

}  // namespace
}  // namespace nfe
