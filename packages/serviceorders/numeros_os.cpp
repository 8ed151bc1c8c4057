/*
 * Turns ids, amounts and typed text into the exact forms a service order stores, shows or sends to
 * SQL. The functions keep no state, and text is converted without the process locale, so a comma
 * decimal mark in the environment cannot leak into an SQL literal. Amounts are scaled by a power
 * of ten in long double, settled as whole units and scaled back.
 */
#include "packages/serviceorders/numeros_os.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <system_error>


namespace packages::serviceorders {

namespace {

long double Potencia10(int n) {
  long double p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

// Fixed notation with a "." whatever the process locale (the host takes its
// locale from the shop's environment, where the decimal mark is a comma).
std::string ComCasas(double valor, int casas) {
  // The largest double has 309 digits before the point, so there is room for sign, point and
  // ordinary decimals; if the text does not fit, the result is "0".
  char buffer[400];
  const auto [fim, ec] = std::to_chars(buffer, buffer + sizeof buffer, valor, std::chars_format::fixed, casas < 0 ? 0 : casas);
  return ec == std::errc() ? std::string(buffer, fim) : std::string("0");
}

}  // namespace

// Expects only the characters 0 to 9. For "00123" the sum is 3*2 + 2*3 + 1*4 = 16, the remainder 5
// and the digit 6.
int DigitoModulo11(std::string_view digitos) {
  int soma = 0;
  int peso = 2;
  for (auto it = digitos.rbegin(); it != digitos.rend(); ++it) {
    soma += (*it - '0') * peso;
    peso = peso == 9 ? 2 : peso + 1;
  }
  const int resto = soma % 11;
  return resto > 1 ? 11 - resto : 0;
}

std::string Gera_Num_OS(int64_t id) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%05lld", static_cast<long long>(id));
  std::string numero = buffer;
  const int d1 = DigitoModulo11(numero);
  const int d2 = DigitoModulo11(numero + std::to_string(d1));
  return numero + "-" + std::to_string(d1) + std::to_string(d2);
}

double Truncar(double valor, int casas) {
  // Written as a negation so that NaN also gives 0.
  if (!(valor > 0)) return 0;
  // Rounded at 2n decimals as a whole number of 10^-2n units, then the last
  // n digits dropped.
  const long double escalado = std::roundl(static_cast<long double>(valor) * Potencia10(2 * casas));
  const int64_t inteiro = static_cast<int64_t>(escalado) / static_cast<int64_t>(Potencia10(casas));
  return static_cast<double>(inteiro / Potencia10(casas));
}

std::string mStrtoFloat(std::string_view texto, int casas) {
  std::string limpo;
  for (char c : texto) {
    // Points are thousands separators here, so "12.5" reads as 125.
    if (c != '.') limpo += c;
  }
  // Blanks and line ends around the typed text do not count.
  size_t a = 0;
  size_t b = limpo.size();
  while (a < b && static_cast<unsigned char>(limpo[a]) <= ' ') ++a;
  while (b > a && static_cast<unsigned char>(limpo[b - 1]) <= ' ') --b;
  limpo = limpo.substr(a, b - a);
  if (limpo.empty()) return "0";
  for (char& c : limpo) {
    if (c == ',') c = '.';
  }
  // Read in the "C" notation whatever the process locale; no hexadecimal.
  double valor = 0;
  // from_chars does not accept a leading plus sign.
  const char* inicio = limpo.data() + (limpo.front() == '+' ? 1 : 0);
  const auto [fim, ec] = std::from_chars(inicio, limpo.data() + limpo.size(), valor, std::chars_format::general);
  // Stopping before the end rejects text such as "12abc" or "1,2,3"; the finite check is needed
  // because "inf" and "nan" do parse.
  if (ec != std::errc() || fim != limpo.data() + limpo.size() || valor == 0 || !std::isfinite(valor)) return "0";
  std::string saida = ComCasas(valor, casas);
  for (char& c : saida) {
    if (c == '.') c = ',';
  }
  return saida;
}

std::string FormataFloatSQL(double valor, int casas) {
  if (valor == 0) return "0";
  return ComCasas(valor, casas);
}

double RoundABNT(double valor, int casas) {
  const long double p = Potencia10(casas);
  const long double escalado = static_cast<long double>(valor) * p;
  const long double base = std::floor(escalado);
  const long double fracao = escalado - base;
  constexpr long double kTolerancia = 0.00001L;
  long double inteiro = base;
  // Binary doubles seldom hold a tie exactly, hence the tolerance. At two decimals 2.345 gives
  // 2.34 and 2.355 gives 2.36.
  if (std::fabs(fracao - 0.5L) < kTolerancia) {
    inteiro = std::fmod(base, 2.0L) == 0 ? base : base + 1;
  } else if (fracao > 0.5L) {
    inteiro = base + 1;
  }
  return static_cast<double>(inteiro / p);
}

std::string TextoQuantidade(double quantidade) {
  std::string texto = ComCasas(quantidade, 4);
  while (!texto.empty() && texto.back() == '0') texto.pop_back();
  if (!texto.empty() && texto.back() == '.') texto.pop_back();
  // A tiny negative such as -0.00001 is cut down to "-0".
  if (texto == "-0") texto = "0";
  return texto;
}

}  // namespace packages::serviceorders
