#include "packages/serviceorders/numeros_os.h"

#include <cmath>
#include <cstdio>
#include <string>


namespace packages::serviceorders {

namespace {

long double Potencia10(int n) {
  long double p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

std::string ComCasas(double valor, int casas) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", casas < 0 ? 0 : casas, valor);
  return buffer;
}

}  // namespace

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
    if (c != '.') limpo += c;
  }
  if (limpo.empty()) return "0";
  for (char& c : limpo) {
    if (c == ',') c = '.';
  }
  char* fim = nullptr;
  const double valor = std::strtod(limpo.c_str(), &fim);
  if (fim == limpo.c_str() || *fim != '\0' || valor == 0 || !std::isfinite(valor)) return "0";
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
  if (std::fabs(fracao - 0.5L) < kTolerancia) {
    inteiro = std::fmod(base, 2.0L) == 0 ? base : base + 1;
  } else if (fracao > 0.5L) {
    inteiro = base + 1;
  }
  return static_cast<double>(inteiro / p);
}

std::string TextoQuantidade(double quantidade) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.4f", quantidade);
  std::string texto = buffer;
  while (!texto.empty() && texto.back() == '0') texto.pop_back();
  if (!texto.empty() && texto.back() == '.') texto.pop_back();
  if (texto == "-0") texto = "0";
  return texto;
}

}  // namespace packages::serviceorders
