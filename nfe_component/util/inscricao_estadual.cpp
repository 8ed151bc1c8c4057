// State registration (IE) check digits, one rule per state as each state's
// tax authority publishes it.
#include <map>
#include <string>
#include <vector>

#include "nfe_component/util/documentos.h"
#include "nfe_component/util/texto.h"

namespace nfe {
namespace {

using Digitos = std::vector<int>;

// Does no checking: ConferirInscricaoEstadual has already refused non-digits, and SP removes its
// leading P before calling this.
Digitos ParaDigitos(std::string_view s) {
  Digitos d;
  for (char c : s) d.push_back(c - '0');
  return d;
}

int Soma(const Digitos& d, size_t quantidade, std::initializer_list<int> pesos) {
  int soma = 0;
  size_t i = 0;
  for (int peso : pesos) {
    // Stops at whichever ends first, the weights or `quantidade`, so the two should agree for a
    // full sum.
    if (i >= quantidade) break;
    soma += d[i++] * peso;
  }
  return soma;
}

// Weights n, n-1, ..., 2 over the first n-1 digits.
int SomaDecrescente(const Digitos& d, int primeiroPeso, size_t inicio = 0) {
  int soma = 0;
  int peso = primeiroPeso;
  // Reads primeiroPeso - 1 digits from `inicio`, so a first weight of 9 takes eight. The caller
  // must have checked that many are present.
  for (size_t i = inicio; peso >= 2; ++i, --peso) soma += d[i] * peso;
  return soma;
}

// 11 - remainder, 0 when the remainder is 0 or 1.
int Modulo11(int soma) {
  const int r = soma % 11;
  return r < 2 ? 0 : 11 - r;
}

// 11 - remainder, 0 when that is 10 or 11.
int Modulo11Zero(int soma) {
  // Remainders 0 and 1 are the ones that give 11 and 10, so the results equal those of Modulo11.
  const int v = 11 - soma % 11;
  return v >= 10 ? 0 : v;
}

// 11 - remainder, less 10 when that is 10 or 11.
int Modulo11MenosDez(int soma) {
  const int v = 11 - soma % 11;
  // Unlike the two helpers above, this gives 1 for remainder 0; remainder 1 still gives 0.
  return v >= 10 ? v - 10 : v;
}

// substr stops at the end of a short text, so no length check is needed first. An empty prefix
// matches any text.
bool Comeca(std::string_view s, std::string_view prefixo) { return s.substr(0, prefixo.size()) == prefixo; }

bool AC(std::string_view s) {
  if (s.size() != 13 || !Comeca(s, "01")) return false;
  const Digitos d = ParaDigitos(s);
  // The second sum includes the first check digit. For 0100482300112 the sums are 120 and 141,
  // giving 1 and 2.
  return d[11] == Modulo11Zero(Soma(d, 11, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2})) &&
         d[12] == Modulo11Zero(Soma(d, 12, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
}

bool AL(std::string_view s) {
  if (s.size() != 9 || !Comeca(s, "24")) return false;
  const Digitos d = ParaDigitos(s);
  // Multiplying by 10 is the same as negating modulo 11, so this yields 11 minus the remainder
  // without a subtraction. For 240000048 the sum 58 gives 580 % 11 = 8.
  int v = SomaDecrescente(d, 9) * 10 % 11;
  if (v == 10) v = 0;
  return d[8] == v;
}

bool AP(std::string_view s) {
  if (s.size() != 9 || !Comeca(s, "03")) return false;
  const Digitos d = ParaDigitos(s);
  const int numero = std::stoi(std::string(s.substr(0, 8)));
  int p = 0;
  int dd = 0;
  // stoi drops the leading zero, so the bounds have seven digits. 03012345 falls in the first
  // range: 5 + 74 = 79, remainder 2, digit 9.
  if (numero >= 3000001 && numero <= 3017000) {
    p = 5;
  } else if (numero >= 3017001 && numero <= 3019022) {
    p = 9;
    dd = 1;
  }
  int v = 11 - (p + SomaDecrescente(d, 9)) % 11;
  if (v == 10) v = 0;
  // `dd` counts only when the remainder is 0, and is 1 only in the second range.
  if (v == 11) v = dd;
  return d[8] == v;
}

bool AM(std::string_view s) {
  if (s.size() != 9) return false;
  const Digitos d = ParaDigitos(s);
  const int soma = SomaDecrescente(d, 9);
  // A sum of 0 asks for 11, which no digit equals, so nine zeros are refused although Modulo11
  // alone would accept them.
  return d[8] == (soma < 11 ? 11 - soma : Modulo11(soma));
}

bool BA(std::string_view s) {
  if (s.size() != 8 && s.size() != 9) return false;
  const Digitos d = ParaDigitos(s);
  const size_t base = s.size() - 2;
  // The digit that selects the modulus is the second one in the nine-digit form and the first in
  // the eight-digit form; 6, 7 and 9 select modulo 11.
  const int chave = s.size() == 9 ? d[1] : d[0];
  const bool modulo10 = chave <= 5 || chave == 8;
  auto digito = [&](const Digitos& ds, int primeiroPeso) {
    const int soma = SomaDecrescente(ds, primeiroPeso);
    return modulo10 ? (10 - soma % 10) % 10 : Modulo11(soma);
  };
  // The second check digit comes first and takes part in the first.
  Digitos corpo(d.begin(), d.begin() + static_cast<long>(base));
  // For 12345663 the body 123456 sums to 77, so the last digit is 3. With that 3 appended the sum
  // is 104, so the digit before it is 6.
  const int d2 = digito(corpo, static_cast<int>(base) + 1);
  corpo.push_back(d2);
  const int d1 = digito(corpo, static_cast<int>(base) + 2);
  return d[base] == d1 && d[base + 1] == d2;
}

bool CE_PB_SE(std::string_view s) {
  if (s.size() != 9) return false;
  const Digitos d = ParaDigitos(s);
  return d[8] == Modulo11Zero(SomaDecrescente(d, 9));
}

bool DF(std::string_view s) {
  if (s.size() != 13 || !Comeca(s, "07")) return false;
  const Digitos d = ParaDigitos(s);
  return d[11] == Modulo11Zero(Soma(d, 11, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2})) &&
         d[12] == Modulo11Zero(Soma(d, 12, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
}

// Shared by the states with nine digits and a plain modulo 11; an empty prefix accepts any start.
bool Nove(std::string_view s, std::string_view prefixo) {
  if (s.size() != 9 || !Comeca(s, prefixo)) return false;
  const Digitos d = ParaDigitos(s);
  return d[8] == Modulo11(SomaDecrescente(d, 9));
}

bool GO(std::string_view s) {
  if (s.size() != 9) return false;
  const std::string_view p = s.substr(0, 2);
  // Comparing as text gives numeric order here because both sides have two characters.
  if (p != "10" && p != "11" && p != "15" && !(p >= "20" && p <= "29")) return false;
  const Digitos d = ParaDigitos(s);
  // This one number is valid with either check digit, so it bypasses the calculation.
  if (s.substr(0, 8) == "11094402") return d[8] == 0 || d[8] == 1;
  const int r = SomaDecrescente(d, 9) % 11;
  const int numero = std::stoi(std::string(s.substr(0, 8)));
  int v = 11 - r;
  if (r == 0) v = 0;
  // Remainder 1 would give 10. It becomes 1 inside this range of numbers and 0 outside it.
  if (r == 1) v = (numero >= 10103105 && numero <= 10119997) ? 1 : 0;
  return d[8] == v;
}

bool MT(std::string_view s) {
  if (s.size() > 11) return false;
  // The length test must come first, since 11 - size is unsigned and would wrap for longer input.
  // Padding lets a number written without its leading zeros pass.
  std::string c(11 - s.size(), '0');
  c += s;
  const Digitos d = ParaDigitos(c);
  return d[10] == Modulo11(Soma(d, 10, {3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
}

bool MS(std::string_view s) {
  if (s.size() != 9 || (!Comeca(s, "28") && !Comeca(s, "50"))) return false;
  const Digitos d = ParaDigitos(s);
  const int r = SomaDecrescente(d, 9) % 11;
  const int v = (r == 0 || 11 - r > 9) ? 0 : 11 - r;
  return d[8] == v;
}

bool MG(std::string_view s) {
  if (s.size() != 13) return false;
  const Digitos d = ParaDigitos(s);
  // First digit: the municipality code gets a "0" after it, then weights 1
  // and 2 alternate and the digits of each product are added.
  Digitos y(d.begin(), d.begin() + 3);
  y.push_back(0);
  y.insert(y.end(), d.begin() + 3, d.begin() + 11);
  // For 0623079040081 the expanded digits are 062030790400; the products contribute 3, 2, 3, 7, 9
  // and 8, in total 32, so the digit is 8.
  int soma = 0;
  for (size_t i = 0; i < y.size(); ++i) {
    const int produto = y[i] * (i % 2 == 0 ? 1 : 2);
    soma += produto / 10 + produto % 10;
  }
  const int d1 = (10 - soma % 10) % 10;
  Digitos x(d.begin(), d.begin() + 11);
  // The second sum uses the computed digit, and both are compared with the given ones at the end.
  x.push_back(d1);
  const int d2 = Modulo11(Soma(x, 12, {3, 2, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
  return d[11] == d1 && d[12] == d2;
}

bool PR(std::string_view s) {
  if (s.size() != 10) return false;
  const Digitos d = ParaDigitos(s);
  return d[8] == Modulo11(Soma(d, 8, {3, 2, 7, 6, 5, 4, 3, 2})) &&
         d[9] == Modulo11(Soma(d, 9, {4, 3, 2, 7, 6, 5, 4, 3, 2}));
}

bool PE(std::string_view s) {
  const Digitos d = ParaDigitos(s);
  // In the nine-digit form the first check digit is the eighth, and it takes part in the second
  // sum.
  if (s.size() == 9) {
    return d[7] == Modulo11(SomaDecrescente(d, 8)) && d[8] == Modulo11(SomaDecrescente(d, 9));
  }
  if (s.size() == 14) {
    return d[13] == Modulo11MenosDez(Soma(d, 13, {5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2}));
  }
  return false;
}

bool PI(std::string_view s) {
  if (s.size() != 9 || !Comeca(s, "19")) return false;
  const Digitos d = ParaDigitos(s);
  return d[8] == Modulo11Zero(SomaDecrescente(d, 9));
}

bool RJ(std::string_view s) {
  if (s.size() != 8) return false;
  const Digitos d = ParaDigitos(s);
  return d[7] == Modulo11(Soma(d, 7, {2, 7, 6, 5, 4, 3, 2}));
}

bool RN(std::string_view s) {
  if ((s.size() != 9 && s.size() != 10) || !Comeca(s, "20")) return false;
  const Digitos d = ParaDigitos(s);
  const size_t k = s.size() - 1;
  // The first weight follows the length, 9 or 10, so the last body digit has weight 2 in both
  // forms.
  int v = SomaDecrescente(d, static_cast<int>(k) + 1) * 10 % 11;
  if (v == 10) v = 0;
  return d[k] == v;
}

bool RS(std::string_view s) {
  if (s.size() != 10) return false;
  const Digitos d = ParaDigitos(s);
  return d[9] == Modulo11Zero(Soma(d, 9, {2, 9, 8, 7, 6, 5, 4, 3, 2}));
}

bool RO(std::string_view s) {
  const Digitos d = ParaDigitos(s);
  if (s.size() == 14) {
    return d[13] == Modulo11MenosDez(Soma(d, 13, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
  }
  if (s.size() == 9) {
    // Former layout: the municipality code (first three digits) stays out.
    return d[8] == Modulo11MenosDez(SomaDecrescente(d, 6, 3));
  }
  return false;
}

bool RR(std::string_view s) {
  if (s.size() != 9 || !Comeca(s, "24")) return false;
  const Digitos d = ParaDigitos(s);
  // The remainder modulo 9 is itself the digit: 24006628 sums to 154, which leaves 1.
  return d[8] == Soma(d, 8, {1, 2, 3, 4, 5, 6, 7, 8}) % 9;
}

bool SP(std::string_view s) {
  const bool rural = !s.empty() && s[0] == 'P';
  const std::string_view numero = rural ? s.substr(1) : s;
  if (numero.size() != 12 || !EhNumerico(numero)) return false;
  const Digitos d = ParaDigitos(numero);
  // The final % 10 turns remainder 10 into 0, as in 110042490114, where the sum is 164.
  if (d[8] != Soma(d, 8, {1, 3, 4, 5, 6, 7, 8, 10}) % 11 % 10) return false;
  // A rural registration has only the ninth digit checked; its last three may be anything numeric.
  return rural || d[11] == Soma(d, 11, {3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2}) % 11 % 10;
}

bool TO(std::string_view s) {
  const Digitos d = ParaDigitos(s);
  if (s.size() == 11) {
    // Former layout: digits 3-4 give the company type and stay out.
    const std::string_view tipo = s.substr(2, 2);
    if (tipo != "01" && tipo != "02" && tipo != "03" && tipo != "99") return false;
    // For 29010227836 the digits 29022783 sum to 170, remainder 5, digit 6.
    Digitos y{d[0], d[1], d[4], d[5], d[6], d[7], d[8], d[9]};
    return d[10] == Modulo11(SomaDecrescente(y, 9));
  }
  if (s.size() == 9) return d[8] == Modulo11(SomaDecrescente(d, 9));
  return false;
}

using Regra = bool (*)(std::string_view);

const std::map<std::string_view, Regra>& Regras() {
  // Built once, on the first call. The keys view string literals, which live as long as the
  // program, and the lookup is case-sensitive.
  static const std::map<std::string_view, Regra> regras = {
      {"AC", AC}, {"AL", AL}, {"AP", AP}, {"AM", AM}, {"BA", BA}, {"CE", CE_PB_SE},
      {"DF", DF}, {"ES", [](std::string_view s) { return Nove(s, ""); }},
      {"GO", GO}, {"MA", [](std::string_view s) { return Nove(s, "12"); }},
      {"MT", MT}, {"MS", MS}, {"MG", MG},
      {"PA", [](std::string_view s) { return Nove(s, "15"); }},
      {"PB", CE_PB_SE}, {"PR", PR}, {"PE", PE}, {"PI", PI}, {"RJ", RJ}, {"RN", RN},
      {"RS", RS}, {"RO", RO}, {"RR", RR},
      {"SC", [](std::string_view s) { return Nove(s, ""); }},
      {"SP", SP}, {"SE", CE_PB_SE}, {"TO", TO}};
  return regras;
}

}  // namespace

bool ConferirInscricaoEstadual(std::string_view IE, std::string_view UF) {
  const auto& regras = Regras();
  const auto regra = regras.find(UF);
  if (regra == regras.end()) return false;
  const std::string limpo = MaiusculasAscii(Trim(IE));
  if (limpo == "ISENTO") return true;
  std::string s;
  for (char c : limpo) {
    if (c != '.' && c != '/' && c != '-' && c != ' ') s += c;
  }
  if (s.empty()) return false;
  // The P is let through for SP only; elsewhere it fails the digit check below. The empty text is
  // ruled out above, so s[0] exists.
  const bool rural = UF == "SP" && s[0] == 'P';
  if (!EhNumerico(rural ? std::string_view(s).substr(1) : std::string_view(s))) return false;
  return regra->second(s);
}

}  // namespace nfe
