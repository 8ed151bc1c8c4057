#include "nfe_component/reader/conversao_estrita.h"

#include <charconv>
#include <cstdint>
#include <limits>

#include "nfe_component/xml/exceptions.h"

namespace nfe {

namespace {

bool EhBranco(char c) { return static_cast<unsigned char>(c) <= ' '; }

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
  while (!resto.empty() && EhBranco(resto.front())) resto.remove_prefix(1);
  if (auto valor = InteiroComSinal(resto)) return *valor;
  throw EConvertError("'" + std::string(texto) + "' is not a valid integer value");
}

int VariantParaInteiro(std::string_view texto) {
  std::string_view resto = texto;
  while (!resto.empty() && EhBranco(resto.front())) resto.remove_prefix(1);
  while (!resto.empty() && EhBranco(resto.back())) resto.remove_suffix(1);
  if (auto valor = InteiroComSinal(resto)) return *valor;
  throw EVariantTypeCastError("Could not convert variant of type (String) into type (Integer)");
}

std::optional<ValorCampo::DecimalExato> DecimalDeTexto(std::string_view texto) {
  std::string normal(texto);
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
  return numero::LerDecimal(normal);
}

int64_t EscaladoQuatroCasas(const ValorCampo::DecimalExato& valor) {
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
    if (erro != std::errc()) return 0;
  }
  for (int i = casas; i < 4; ++i) {
    if (escalado > std::numeric_limits<int64_t>::max() / 10) return 0;
    escalado *= 10;
  }
  if (arredondaParaCima) {
    if (escalado == std::numeric_limits<int64_t>::max()) return 0;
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
  std::from_chars(texto.data(), texto.data() + texto.size(), resultado);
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
