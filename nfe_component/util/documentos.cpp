/*
 * Checks CNPJ, CPF, SUFRAMA and GTIN numbers by recomputing their check digits. The Validar forms
 * of CNPJ and CPF take bare digits, and the Conferir forms strip punctuation and hand over to
 * them. The GTIN check instead returns an error text, empty on success, and goes from characters
 * to length to check digit to prefix, so the first failure decides the message. Apart from
 * constant tables nothing is shared between calls.
 */
#include "nfe_component/util/documentos.h"

#include <utility>

#include "nfe_component/util/texto.h"

namespace nfe {
namespace {

// Mod-11 digit over `digitos` with the given weights (one per digit): 0 when
// the remainder is 0 or 1.
int DigitoModulo11(std::string_view digitos, const int* pesos) {
  int soma = 0;
  // Weights are matched to digits from the left, so `pesos` must hold at least as many entries as
  // there are digits. For the CNPJ body 112223330001 the sum is 102, the remainder 3 and the digit
  // 8.
  for (size_t i = 0; i < digitos.size(); ++i) soma += (digitos[i] - '0') * pesos[i];
  const int resto = soma % 11;
  return resto < 2 ? 0 : 11 - resto;
}

// Only these three characters go. Blanks, letters and other signs stay in, so that the later digit
// or length checks can refuse them.
std::string SemPontuacao(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != '.' && c != '/' && c != '-') out += c;
  }
  return out;
}

// GS1 prefixes (first three digits of the 13-digit form) allocated to GS1
// member organisations or to general use, from the published allocation list.
// Restricted-circulation ranges (020-029, 040-049, 200-299), coupons and
// refund receipts (050-059, 980-999) and unallocated ranges are refused.
constexpr std::pair<int, int> kPrefixosGS1[] = {
    {0, 19},    {30, 39},   {60, 139},  {300, 379}, {380, 380}, {383, 383}, {385, 385},
    {387, 387}, {389, 389}, {390, 390}, {400, 440}, {450, 459}, {460, 469}, {470, 470},
    {471, 471}, {474, 474}, {475, 475}, {476, 476}, {477, 477}, {478, 478}, {479, 479},
    {480, 480}, {481, 481}, {482, 482}, {483, 483}, {484, 484}, {485, 485}, {486, 486},
    {487, 487}, {488, 488}, {489, 489}, {490, 499}, {500, 509}, {520, 521}, {528, 528},
    {529, 529}, {530, 530}, {531, 531}, {535, 535}, {539, 539}, {540, 549}, {560, 560},
    {569, 569}, {570, 579}, {590, 590}, {594, 594}, {599, 599}, {600, 601}, {603, 603},
    {604, 604}, {608, 608}, {609, 609}, {611, 611}, {613, 613}, {615, 615}, {616, 616},
    {617, 617}, {618, 618}, {619, 619}, {620, 620}, {621, 621}, {622, 622}, {623, 623},
    {624, 624}, {625, 625}, {626, 626}, {627, 627}, {628, 628}, {629, 629}, {630, 630},
    {631, 631}, {640, 649}, {680, 681}, {690, 699}, {700, 709}, {729, 729},
    {730, 739}, {740, 740}, {741, 741}, {742, 742}, {743, 743}, {744, 744}, {745, 745},
    {746, 746}, {750, 750}, {754, 755}, {759, 759}, {760, 769}, {770, 771}, {773, 773},
    {775, 775}, {777, 777}, {778, 779}, {780, 780}, {784, 784}, {786, 786}, {789, 790},
    {800, 839}, {840, 849}, {850, 850}, {858, 858}, {859, 859}, {860, 860}, {865, 865},
    {867, 867}, {868, 869}, {870, 879}, {880, 880}, {883, 883}, {884, 884}, {885, 885},
    {888, 888}, {890, 890}, {893, 893}, {896, 896}, {899, 899}, {900, 919}, {930, 939},
    {940, 949}, {950, 950}, {951, 951}, {955, 955}, {958, 958}, {960, 969}, {977, 977},
    {978, 979}};

// Both ends of a range are accepted, and a prefix that falls between the rows is refused.
bool PrefixoGS1Aceito(int prefixo) {
  for (const auto& [de, ate] : kPrefixosGS1) {
    if (prefixo >= de && prefixo <= ate) return true;
  }
  return false;
}

}  // namespace

bool ValidarCNPJ(std::string_view text) {
  if (text.size() != 14 || !EhNumerico(text)) return false;
  // Fourteen zeros sum to 0 and would satisfy both check digits, so they are refused explicitly.
  if (text == "00000000000000") return false;
  static constexpr int kPesos1[] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
  static constexpr int kPesos2[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
  // The second digit is computed over the first 13, which include the first check digit.
  return DigitoModulo11(text.substr(0, 12), kPesos1) == text[12] - '0' &&
         DigitoModulo11(text.substr(0, 13), kPesos2) == text[13] - '0';
}

bool ValidarCPF(std::string_view text) {
  if (text.size() != 11 || !EhNumerico(text)) return false;
  // Eleven equal digits pass the arithmetic: nine ones sum to 54, remainder 10, digit 1, and the
  // second digit comes out as 1 too. The length test above makes text[0] valid.
  if (text.find_first_not_of(text[0]) == std::string_view::npos) return false;
  static constexpr int kPesos1[] = {10, 9, 8, 7, 6, 5, 4, 3, 2};
  static constexpr int kPesos2[] = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
  return DigitoModulo11(text.substr(0, 9), kPesos1) == text[9] - '0' &&
         DigitoModulo11(text.substr(0, 10), kPesos2) == text[10] - '0';
}

bool ConferirCNPJ(std::string_view text) { return ValidarCNPJ(SemPontuacao(text)); }

bool ConferirCPF(std::string_view text) { return ValidarCPF(SemPontuacao(text)); }

bool ConferirCNPJouCPF(std::string_view text) {
  const std::string d = SemPontuacao(text);
  if (d.size() == 11) return ValidarCPF(d);
  if (d.size() == 14) return ValidarCNPJ(d);
  return false;
}

bool ConferirInscricaoSuframa(std::string_view isuf) {
  const std::string d = SomenteNumeros(isuf);
  // Digits after the ninth are not looked at.
  if (d.size() < 9) return false;
  int soma = 0;
  for (int i = 0; i < 8; ++i) soma += (d[static_cast<size_t>(i)] - '0') * (9 - i);
  int dv = 11 - soma % 11;
  // Remainders 1 and 0 give 10 and 11, which become 0. For 100100040 the sum is 9 + 6 + 8 = 23,
  // remainder 1, so the digit is 0.
  if (dv > 9) dv = 0;
  return d[8] - '0' == dv;
}

std::string ValidarGTIN(std::string_view codigo) {
  const std::string c = SemPontuacao(codigo);
  // An empty code skips this message and gets the one about length.
  if (!c.empty() && !EhNumerico(c)) return "Código GTIN inválido, o código GTIN deve conter somente números.";
  if (c.size() != 8 && c.size() != 12 && c.size() != 13 && c.size() != 14) {
    return "Código GTIN inválido, o código GTIN deve ter 8, 12, 13 ou 14 caracteres.";
  }
  // GS1 check digit: body padded to 13 digits, weights 3 and 1 alternating
  // from the first digit.
  std::string corpo = c.substr(0, c.size() - 1);
  // The length check leaves a body of 7 to 13 digits, so the count can't go below zero. Padding on
  // the left puts the last body digit at index 12, with weight 3, for all four lengths.
  corpo.insert(0, 13 - corpo.size(), '0');
  int soma = 0;
  for (size_t i = 0; i < corpo.size(); ++i) soma += (corpo[i] - '0') * (i % 2 == 0 ? 3 : 1);
  // The outer modulo turns 10 into 0. The body of 96385074 sums to 86, giving 4.
  const int dv = (10 - soma % 10) % 10;
  if (c.back() - '0' != dv) return "Código GTIN inválido.";
  // The GS1 prefix: first three digits of a GTIN-8 or GTIN-13, of the 13-digit
  // form of a GTIN-12, and after the indicator digit of a GTIN-14.
  std::string prefixo;
  switch (c.size()) {
    case 8: prefixo = c.substr(0, 3); break;
    // 036000291452 yields "003", which is prefix 3.
    case 12: prefixo = "0" + c.substr(0, 2); break;
    case 13: prefixo = c.substr(0, 3); break;
    default: prefixo = c.substr(1, 3); break;
  }
  const int p = std::stoi(prefixo);
  if (!PrefixoGS1Aceito(p)) {
    // The prefix is printed as a number, without leading zeros, while the code appears as the
    // caller wrote it, punctuation included.
    return "Prefixo \"" + std::to_string(p) + "\" do GTIN \"" + std::string(codigo) +
           "\" informado inválido";
  }
  return {};
}

bool GTINValido(std::string_view codigo) { return ValidarGTIN(codigo).empty(); }

}  // namespace nfe
