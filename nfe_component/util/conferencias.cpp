/*
 * Accepts or refuses coded NF-e field values by looking them up in constant tables, by recomputing
 * their check digits, or both. The municipality check calls the state check on its first two
 * digits, so the two share one table. The export and drawback checks read the current year through
 * the clock passed in and compare two-digit years around the century. Lengths are tested before
 * characters are indexed, and nothing is kept between calls.
 */
#include "nfe_component/util/conferencias.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <string>

#include "nfe_component/util/texto.h"

namespace nfe {
namespace {

// ConferirCodigoMunicipio tests its first two digits against this table too, so an edit here also
// changes which municipality codes pass.
constexpr std::array<int, 29> kCodigosUF = {12, 27, 16, 13, 29, 23, 53, 32, 52, 21,
                                            51, 50, 31, 15, 25, 41, 26, 22, 33, 24,
                                            43, 11, 14, 42, 35, 28, 17, 90, 91};

// The declared size must equal the number of entries: a spare slot would hold an empty view, and
// ConferirSiglaUF("") would then return true.
constexpr std::array<std::string_view, 28> kSiglasUF = {
    "AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PA",
    "PB", "PR", "PE", "PI", "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO", "EX"};

// IBGE codes whose check digit does not follow the rule but are valid as issued.
constexpr std::array<int, 9> kMunicipiosExcecao = {2201919, 2202251, 2201988, 2611533, 3117836,
                                                   3152131, 4305871, 5203939, 5203962};

// Country table of the NF-e layout (BACEN codes).
constexpr std::array<int, 254> kPaises = {
    9946, 132,  7560, 175,  230,  370,  400,  418,  434,  477,  531,  590,  639,  647,  655,
    698,  728,  736,  779,  809,  9950, 817,  833,  850,  876,  884,  2291, 906,  973,  990,
    981,  1015, 1058, 1082, 1112, 310,  1155, 1198, 1279, 1457, 1414, 1490, 1511, 1546, 1376,
    1538, 7889, 1589, 1600, 1635, 5118, 7412, 1651, 1694, 1732, 1775, 8885, 1830, 1872, 1902,
    1937, 1961, 1988, 1953, 1996, 2003, 2321, 7838, 2356, 2402, 6874, 2445, 2399, 2437, 2470,
    2461, 2453, 2496, 2518, 7544, 2534, 2550, 2593, 8702, 2674, 2712, 1619, 2755, 2810, 2852,
    2895, 2917, 2933, 2976, 3018, 3050, 3093, 3131, 3174, 1504, 3379, 3255, 3298, 3344, 3310,
    3417, 3450, 3514, 3557, 3573, 3611, 3654, 3727, 3697, 3751, 3794, 3832, 3867, 3913, 3999,
    1508, 3964, 4030, 4111, 4200, 4235, 4260, 4278, 4316, 4340, 4383, 4405, 4421, 4456, 4472,
    4499, 4502, 4525, 4553, 4588, 4618, 4642, 4677, 3595, 4723, 4740, 4766, 4774, 4855, 4880,
    4885, 4936, 930,  4995, 4901, 5053, 4944, 4952, 4979, 4985, 5010, 5070, 5088, 5177, 5215,
    5258, 5282, 5312, 5355, 5380, 5428, 5487, 5568, 9970, 5665, 5738, 5754, 5780, 5800, 5452,
    5762, 5860, 5894, 5932, 5991, 6033, 6114, 6076, 9903, 6238, 6254, 6289, 6408, 6475, 6602,
    6700, 6750, 6769, 6858, 6781, 6777, 6904, 6912, 6971, 7102, 7153, 6955, 6980, 6998, 699,
    7005, 7200, 7056, 7285, 7358, 7370, 7315, 7447, 7480, 7501, 7595, 7600, 7641, 7676, 7706,
    7722, 7765, 7803, 7919, 7820, 7951, 8001, 8109, 8052, 8150, 8206, 8230, 8249, 8273, 8281,
    8311, 8338, 8451, 8478, 5517, 8486, 8508, 8583, 8630, 8664, 8737, 8907, 6653, 8958};

// Items of the municipal service list (group * 100 + item), by group.
struct FaixaServico {
  int grupo;
  // Both ends of the range are inclusive.
  int de;
  int ate;
};
// A group with a gap takes two rows: group 7 stops at 13 and resumes at 16, so 7.14 and 7.15 are
// refused, as is 17.07.
constexpr FaixaServico kListaServicos[] = {
    {1, 1, 8},   {2, 1, 1},   {3, 2, 5},   {4, 1, 23},  {5, 1, 9},   {6, 1, 5},   {7, 1, 13},
    {7, 16, 22}, {8, 1, 2},   {9, 1, 3},   {10, 1, 10}, {11, 1, 4},  {12, 1, 17}, {13, 2, 5},
    {14, 1, 13}, {15, 1, 18}, {16, 1, 1},  {17, 1, 6},  {17, 8, 24}, {18, 1, 1},  {19, 1, 1},
    {20, 1, 3},  {21, 1, 1},  {22, 1, 1},  {23, 1, 1},  {24, 1, 1},  {25, 1, 4},  {26, 1, 1},
    {27, 1, 1},  {28, 1, 1},  {29, 1, 1},  {30, 1, 1},  {31, 1, 1},  {32, 1, 1},  {33, 1, 1},
    {34, 1, 1},  {35, 1, 1},  {36, 1, 1},  {37, 1, 1},  {38, 1, 1},  {39, 1, 1},  {40, 1, 1}};

// An empty Relogio tests false and falls back to the system clock. The year is taken in local
// time, so it changes at local midnight; 2026 gives tm_year 126 and a result of 26.
int AnoAtualDoisDigitos(const Relogio& relogio) {
  const auto agora = relogio ? relogio() : std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(agora);
  std::tm partes{};
  localtime_r(&t, &partes);
  return (partes.tm_year + 1900) % 100;
}

// Distance between two two-digit years, across the turn of the century.
int DistanciaAnos(int a, int b) {
  const int d = a > b ? a - b : b - a;
  // The shorter way round the 100-year circle wins: 99 and 0 differ by 99 directly but by 1 across
  // the century.
  return std::min(d, 100 - d);
}

// Reads two characters unchecked, so callers must first make sure that at least two digits are
// there.
int DoisDigitos(std::string_view s) { return (s[0] - '0') * 10 + (s[1] - '0'); }

// Mod-11 check digit with weights 2..9 from the right, repeating; 0 when the
// remainder is 0 or 1.
int DigitoPesos2a9(std::string_view digitos) {
  int soma = 0;
  int peso = 2;
  for (size_t i = digitos.size(); i > 0; --i) {
    soma += (digitos[i - 1] - '0') * peso;
    // For 26000001 the sum is 1*2 + 6*8 + 2*9 = 68, the remainder 2 and the digit 9.
    peso = peso == 9 ? 2 : peso + 1;
  }
  const int resto = soma % 11;
  return resto < 2 ? 0 : 11 - resto;
}

// RECOPI check digit: weights 1, 2, 3, ... from the right; the digit is the
// remainder mod 11, 0 when that is 10.
int DigitoRECOPI(std::string_view digitos) {
  int soma = 0;
  int peso = 1;
  for (size_t i = digitos.size(); i > 0; --i) soma += (digitos[i - 1] - '0') * peso++;
  const int resto = soma % 11;
  return resto == 10 ? 0 : resto;
}

}  // namespace

bool ConferirCodigoUF(int codigo) {
  return std::find(kCodigosUF.begin(), kCodigosUF.end(), codigo) != kCodigosUF.end();
}

bool ConferirSiglaUF(std::string_view sigla) {
  return std::find(kSiglasUF.begin(), kSiglasUF.end(), sigla) != kSiglasUF.end();
}

bool ConferirAnoMes(std::string_view aamm) {
  if (aamm.size() != 4 || !EhNumerico(aamm)) return false;
  const int mes = DoisDigitos(aamm.substr(2));
  return mes >= 1 && mes <= 12;
}

bool ConferirCodigoMunicipio(int codigo) {
  // Must come before the state lookup, which would refuse the prefix 99.
  if (codigo == 9999999) return true;
  for (int excecao : kMunicipiosExcecao) {
    // Matching on the first six digits makes an exception replace the rule for that stem: 2201919
    // passes, while 2201911, which the arithmetic below would accept, is refused.
    if (codigo / 10 == excecao / 10) return codigo == excecao;
  }
  // Guarantees exactly seven digits, which the fixed positions read below rely on.
  if (codigo < 1000000 || codigo > 9999999) return false;
  const std::string d = std::to_string(codigo);
  if (!ConferirCodigoUF(DoisDigitos(d))) return false;
  if (d.substr(2, 4) == "0000") return false;
  int soma = 0;
  for (int i = 0; i < 6; ++i) {
    const int produto = (d[static_cast<size_t>(i)] - '0') * (i % 2 == 0 ? 1 : 2);
    // Adds the digits of a two-digit product. For 3550308 the terms are 3, 1 (from 10), 5, 0, 3
    // and 0; the sum 12 gives check digit 8.
    soma += produto / 10 + produto % 10;
  }
  const int dv = (10 - soma % 10) % 10;
  return d[6] - '0' == dv;
}

int ConferirCodigoPais(int codigo) {
  // The table has priority, so a listed code returns 1 whether or not its last digit fits the
  // arithmetic.
  if (std::find(kPaises.begin(), kPaises.end(), codigo) != kPaises.end()) return 1;
  if (codigo < 0 || codigo > 9999) return -1;
  const std::string d = PreencherZeros(codigo, 4);
  const int soma = (d[0] - '0') * 4 + (d[1] - '0') * 3 + (d[2] - '0') * 2;
  const int resto = soma % 11;
  const int quarto = d[3] - '0';
  // Remainders 0 and 1 would call for 11 or 10, which no single digit can match, so they need a 0
  // instead. For 1236 the sum is 4 + 6 + 6 = 16, the remainder 5 and the digit 6.
  if ((resto <= 1 && quarto == 0) || 11 - resto == quarto) return 0;
  return -1;
}

bool ConferirNumeroRE(std::string_view nRE, const Relogio& relogio) {
  if (nRE.empty() || nRE == "000000000000") return true;
  if (nRE.size() != 12 || !EhNumerico(nRE)) return false;
  if (DistanciaAnos(DoisDigitos(nRE), AnoAtualDoisDigitos(relogio)) > 1) return false;
  // Three digits cannot exceed 999, so in effect only the sequence 000 fails here.
  const int sequencia = std::stoi(std::string(nRE.substr(9, 3)));
  return sequencia >= 1 && sequencia <= 999;
}

bool ConferirNumeroDrawback(std::string_view nDraw, const Relogio& relogio) {
  std::string d = SomenteNumeros(nDraw);
  // Turns a four-digit year into the short form: 20260000019 becomes 260000019.
  if (d.size() == 11) d.erase(0, 2);
  if (d.size() != 9) return false;
  if (DistanciaAnos(DoisDigitos(d), AnoAtualDoisDigitos(relogio)) > 2) return false;
  return DigitoPesos2a9(d.substr(0, 8)) == d[8] - '0';
}

bool ConferirNumeroRECOPI(std::string_view nRECOPI) {
  const std::string d = SomenteNumeros(nRECOPI);
  if (d.size() != 20) return false;
  // The second call covers the 19th digit as well, so that digit has to be right for both
  // comparisons to hold.
  return DigitoRECOPI(d.substr(0, 18)) == d[18] - '0' &&
         DigitoRECOPI(d.substr(0, 19)) == d[19] - '0';
}

bool ConferirCodigoNVE(std::string_view nve) {
  if (nve.size() != 6) return false;
  for (size_t i = 0; i < 2; ++i) {
    const char c = nve[i];
    // Explicit ranges keep the test to ASCII letters whatever the locale, which isalpha would not.
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  }
  return EhNumerico(nve.substr(2));
}

bool ConferirItemListaServico(std::string_view item) {
  std::string s;
  for (char c : item) {
    if (c != '.') s += c;
  }
  if (!EhNumerico(s) || s.size() > 4) return false;
  // The last two digits are the item, so "14.01" and "1401" both give group 14, item 1. "1.1"
  // becomes 11, that is group 0, and matches no row.
  const int n = std::stoi(s);
  const int grupo = n / 100;
  const int numero = n % 100;
  for (const auto& f : kListaServicos) {
    if (f.grupo == grupo && numero >= f.de && numero <= f.ate) return true;
  }
  return false;
}

bool ConferirModeloNFReferenciada(int modelo, double versao) {
  if (versao >= 4.0) return modelo == 1 || modelo == 2;
  return modelo == 1;
}

}  // namespace nfe
