#include "nfe_component/reader/conversao_estrita.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

#include "nfe_component/xml/exceptions.h"

namespace nfe {

namespace {

bool EhBrancoOuControle(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Sign and digits with nothing else; nullopt outside 32 bits.
std::optional<int> InteiroComSinal(std::string_view texto) {
  bool negativo = false;
  if (!texto.empty() && (texto.front() == '-' || texto.front() == '+')) {
    negativo = texto.front() == '-';
    texto.remove_prefix(1);
  }
  if (texto.empty()) return std::nullopt;
  int64_t valor = 0;
  for (char c : texto) {
    if (c < '0' || c > '9') return std::nullopt;
    valor = valor * 10 + (c - '0');
    if (valor > int64_t{std::numeric_limits<int32_t>::max()} + 1) return std::nullopt;
  }
  if (negativo) valor = -valor;
  if (valor < std::numeric_limits<int32_t>::min() || valor > std::numeric_limits<int32_t>::max())
    return std::nullopt;
  return static_cast<int>(valor);
}

}  // namespace

int StrToIntEstrito(std::string_view texto) {
  std::string_view resto = texto;
  while (!resto.empty() && EhBrancoOuControle(resto.front())) resto.remove_prefix(1);
  if (auto valor = InteiroComSinal(resto)) return *valor;
  throw EConvertError("'" + std::string(texto) + "' is not a valid integer value");
}

int VariantParaInteiro(std::string_view texto) {
  std::string_view resto = texto;
  while (!resto.empty() && EhBrancoOuControle(resto.front())) resto.remove_prefix(1);
  while (!resto.empty() && EhBrancoOuControle(resto.back())) resto.remove_suffix(1);
  if (auto valor = InteiroComSinal(resto)) return *valor;
  throw EVariantTypeCastError("Could not convert variant of type (String) into type (Integer)");
}

namespace {

// Exponents beyond this already put any value out of every field's range (or
// below its last place); capping them bounds the digits a text can ask for.
constexpr long kMaiorExpoente = 4000;

// Splits "<mantissa>e<exponent>" ("E" too); the whole text and exponent 0
// when there is no exponent. False when the exponent is not a signed integer.
bool SepararExpoente(std::string_view texto, std::string_view& mantissa, long& expoente) {
  mantissa = texto;
  expoente = 0;
  const size_t e = texto.find_first_of("eE");
  if (e == std::string_view::npos) return true;
  mantissa = texto.substr(0, e);
  std::string_view resto = texto.substr(e + 1);
  while (!resto.empty() && EhBrancoOuControle(resto.back())) resto.remove_suffix(1);
  bool negativo = false;
  if (!resto.empty() && (resto.front() == '-' || resto.front() == '+')) {
    negativo = resto.front() == '-';
    resto.remove_prefix(1);
  }
  if (resto.empty()) return false;
  for (char c : resto) {
    if (c < '0' || c > '9') return false;
    if (expoente <= kMaiorExpoente) expoente = expoente * 10 + (c - '0');
  }
  expoente = std::min(expoente, kMaiorExpoente);
  if (negativo) expoente = -expoente;
  return true;
}

}  // namespace

std::optional<ValorCampo::DecimalExato> DecimalDeTexto(std::string_view texto) {
  std::string_view mantissa;
  long expoente = 0;
  if (!SepararExpoente(texto, mantissa, expoente)) return std::nullopt;
  std::string normal(mantissa);
  for (char& c : normal)
    if (c == ',') c = '.';
  // Thousands separators: only the last separator counts.
  const size_t ultimo = normal.rfind('.');
  if (ultimo != std::string::npos) {
    std::string semMilhar;
    semMilhar.reserve(normal.size());
    for (size_t i = 0; i < normal.size(); ++i)
      if (normal[i] != '.' || i == ultimo) semMilhar += normal[i];
    normal = std::move(semMilhar);
  }
  auto valor = numero::LerDecimal(normal);
  if (!valor || expoente == 0) return valor;
  // The exponent moves the separator: fewer places, or zeros appended.
  long casas = valor->casas - expoente;
  if (casas < 0) {
    valor->digitos.append(static_cast<size_t>(-casas), '0');
    casas = 0;
  }
  valor->casas = static_cast<int>(casas);
  return valor;
}

std::optional<int64_t> EscaladoQuatroCasas(const ValorCampo::DecimalExato& valor) {
  std::string_view digitos = valor.digitos;
  int casas = valor.casas;
  bool arredondaParaCima = false;
  if (casas > 4) {
    const size_t descartadas = static_cast<size_t>(casas - 4);
    // Fewer digits than dropped places: the parser stripped leading zeros, so
    // the value is below half a ten-thousandth.
    if (digitos.size() < descartadas) return 0;
    const size_t corte = digitos.size() - descartadas;
    arredondaParaCima = digitos[corte] >= '5';
    digitos = digitos.substr(0, corte);
    casas = 4;
  }
  int64_t escalado = 0;
  if (!digitos.empty()) {
    auto [p, erro] = std::from_chars(digitos.data(), digitos.data() + digitos.size(), escalado);
    (void)p;
    if (erro != std::errc()) return std::nullopt;
  }
  for (int i = casas; i < 4; ++i) {
    if (escalado > std::numeric_limits<int64_t>::max() / 10) return std::nullopt;
    escalado *= 10;
  }
  if (arredondaParaCima) {
    if (escalado == std::numeric_limits<int64_t>::max()) return std::nullopt;
    ++escalado;
  }
  return valor.negativo ? -escalado : escalado;
}

double ParaDouble(const ValorCampo::DecimalExato& valor) {
  std::string texto = valor.digitos;
  if (valor.casas > 0) {
    if (texto.size() <= static_cast<size_t>(valor.casas))
      texto.insert(0, static_cast<size_t>(valor.casas) - texto.size() + 1, '0');
    texto.insert(texto.size() - static_cast<size_t>(valor.casas), 1, '.');
  }
  double resultado = 0;
  const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), resultado);
  (void)fim;
  if (erro == std::errc::result_out_of_range) {
    // Too large with whole digits, too small without: from_chars leaves the
    // result untouched either way.
    const bool inteiro = valor.digitos.size() > static_cast<size_t>(valor.casas) &&
                         valor.digitos.find_first_not_of('0') <
                             valor.digitos.size() - static_cast<size_t>(valor.casas);
    resultado = inteiro ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return valor.negativo ? -resultado : resultado;
}

std::string TextoDecimalCurto(const ValorCampo::DecimalExato& valor) {
  const std::string_view digitos = valor.digitos;
  const size_t casas = static_cast<size_t>(valor.casas);
  // Integer part and the places, the latter padded with the zeros the parser
  // stripped in front ("5" with 2 places is 0.05).
  std::string_view inteiro = digitos.size() > casas ? digitos.substr(0, digitos.size() - casas)
                                                    : std::string_view();
  std::string fracao(casas > digitos.size() ? casas - digitos.size() : 0, '0');
  fracao.append(digitos.substr(inteiro.size()));
  while (!fracao.empty() && fracao.back() == '0') fracao.pop_back();
  while (inteiro.size() > 1 && inteiro.front() == '0') inteiro.remove_prefix(1);

  std::string texto;
  if (valor.negativo && (!(inteiro.empty() || inteiro == "0") || !fracao.empty()))
    texto.push_back('-');
  if (inteiro.empty()) texto.push_back('0');
  else texto.append(inteiro);
  if (!fracao.empty()) {
    texto.push_back('.');
    texto.append(fracao);
  }
  return texto;
}

}  // namespace nfe
