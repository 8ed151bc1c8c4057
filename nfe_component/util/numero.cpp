#include "nfe_component/util/numero.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

#include "nfe_component/util/texto.h"

namespace nfe {
namespace {

using Int128 = __int128;

Int128 Potencia10(int n) {
  Int128 p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

std::string Int128ParaTexto(Int128 v) {
  if (v == 0) return "0";
  if (v < 0) return {};  // callers pass magnitudes
  // Filled from the end; 128-bit division only while the value needs it
  // (money always fits in 64 bits).
  char buf[48];
  char* const fim = buf + sizeof buf;
  char* p = fim;
  while (v > static_cast<Int128>(UINT64_MAX)) {
    *--p = static_cast<char>('0' + static_cast<int>(v % 10));
    v /= 10;
  }
  for (uint64_t u = static_cast<uint64_t>(v); u > 0; u /= 10) *--p = static_cast<char>('0' + u % 10);
  return std::string(p, fim);
}

// Rounds `magnitude` (non-negative, `de` places) to `para` places, half up on
// the magnitude: half away from zero once the sign is put back.
Int128 ArredondarMagnitude(Int128 magnitude, int de, int para) {
  if (para >= de) return magnitude * Potencia10(para - de);
  const Int128 d = Potencia10(de - para);
  Int128 q = magnitude / d;
  if ((magnitude % d) * 2 >= d) ++q;
  return q;
}

std::string MontarTexto(bool negativo, Int128 magnitude, int casas, char separador) {
  std::string digitos = Int128ParaTexto(magnitude);
  if (static_cast<int>(digitos.size()) <= casas) {
    digitos.insert(0, static_cast<size_t>(casas) + 1 - digitos.size(), '0');
  }
  std::string out;
  if (negativo && magnitude != 0) out += '-';
  out.append(digitos, 0, digitos.size() - static_cast<size_t>(casas));
  if (casas > 0) {
    out += separador;
    out.append(digitos, digitos.size() - static_cast<size_t>(casas), std::string::npos);
  }
  return out;
}

// Splits a decimal text (digits, optional "." fraction, optional sign, no
// exponent) into sign, magnitude and number of places. False when malformed.
bool LerDecimalSimples(std::string_view s, bool& negativo, std::string& inteiros,
                       std::string& fracao) {
  negativo = false;
  inteiros.clear();
  fracao.clear();
  size_t i = 0;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
    negativo = s[i] == '-';
    ++i;
  }
  bool ponto = false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      (ponto ? fracao : inteiros) += c;
    } else if (c == '.' && !ponto) {
      ponto = true;
    } else {
      return false;
    }
  }
  return !(inteiros.empty() && fracao.empty());
}

// Keeps only the last of several separators and makes it a point.
std::string NormalizarSeparadores(std::string_view texto) {
  std::string s = Trim(texto);
  for (char& c : s) {
    if (c == ',') c = '.';
  }
  const size_t ultimo = s.rfind('.');
  if (ultimo == std::string::npos) return s;
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '.' && i != ultimo) continue;
    out += s[i];
  }
  return out;
}

}  // namespace

int64_t ArredondarEscalado(int64_t valorEscalado, int escalaOrigem, int escalaDestino) {
  const bool negativo = valorEscalado < 0;
  Int128 m = valorEscalado;
  if (negativo) m = -m;
  const Int128 r = ArredondarMagnitude(m, escalaOrigem, escalaDestino);
  return static_cast<int64_t>(negativo ? -r : r);
}

std::string FormatarDecimal(int64_t valorEscalado, int escala, int casas, char separadorDecimal) {
  const bool negativo = valorEscalado < 0;
  Int128 m = valorEscalado;
  if (negativo) m = -m;
  return MontarTexto(negativo, ArredondarMagnitude(m, escala, casas), casas, separadorDecimal);
}

std::string FormatarDecimal(double valor, int casas, char separadorDecimal) {
  if (!std::isfinite(valor)) return MontarTexto(false, 0, casas, separadorDecimal);
  // The shortest text that reads back as `valor` is what a person typed; rounding
  // that text (not the binary value) keeps 1.005 at "1.01".
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, valor, std::chars_format::fixed);
  std::string_view texto(buf, static_cast<size_t>(r.ptr - buf));
  bool negativo = false;
  std::string inteiros;
  std::string fracao;
  if (r.ec != std::errc() || !LerDecimalSimples(texto, negativo, inteiros, fracao)) {
    return MontarTexto(false, 0, casas, separadorDecimal);
  }
  std::string digitos = inteiros + fracao;
  const int lugares = static_cast<int>(fracao.size());
  if (lugares <= casas) {
    digitos.append(static_cast<size_t>(casas - lugares), '0');
  } else {
    const bool sobe = digitos[digitos.size() - static_cast<size_t>(lugares - casas)] >= '5';
    digitos.resize(digitos.size() - static_cast<size_t>(lugares - casas));
    if (sobe) {
      size_t i = digitos.size();
      while (i > 0) {
        --i;
        if (digitos[i] == '9') {
          digitos[i] = '0';
        } else {
          ++digitos[i];
          break;
        }
        if (i == 0) digitos.insert(digitos.begin(), '1');
      }
      if (digitos.empty()) digitos = "1";
    }
  }
  // Strip leading zeros but keep one digit before the separator.
  size_t zeros = 0;
  while (zeros + 1 + static_cast<size_t>(casas) < digitos.size() && digitos[zeros] == '0') ++zeros;
  digitos.erase(0, zeros);
  if (digitos.size() <= static_cast<size_t>(casas)) {
    digitos.insert(0, static_cast<size_t>(casas) + 1 - digitos.size(), '0');
  }
  const bool zero = digitos.find_first_not_of('0') == std::string::npos;
  std::string out;
  if (negativo && !zero) out += '-';
  out.append(digitos, 0, digitos.size() - static_cast<size_t>(casas));
  if (casas > 0) {
    out += separadorDecimal;
    out.append(digitos, digitos.size() - static_cast<size_t>(casas), std::string::npos);
  }
  return out;
}

std::string DoubleParaTexto(double valor) {
  if (!std::isfinite(valor)) return "0";
  char buf[400];
  const double a = std::fabs(valor);
  const auto formato =
      (a == 0 || (a >= 1e-6 && a < 1e21)) ? std::chars_format::fixed : std::chars_format::general;
  const auto r = std::to_chars(buf, buf + sizeof buf, valor, formato);
  return std::string(buf, static_cast<size_t>(r.ptr - buf));
}

bool TextoParaDouble(std::string_view texto, double& valor) {
  std::string s = NormalizarSeparadores(texto);
  if (s.empty()) return false;
  bool negativo = false;
  size_t i = 0;
  if (s[0] == '-' || s[0] == '+') {
    negativo = s[0] == '-';
    i = 1;
  }
  if (i >= s.size() || s[i] == '-' || s[i] == '+') return false;
  double v = 0;
  const char* inicio = s.data() + i;
  const char* fim = s.data() + s.size();
  const auto r = std::from_chars(inicio, fim, v);
  if (r.ec != std::errc() || r.ptr != fim || !std::isfinite(v)) return false;
  valor = negativo ? -v : v;
  return true;
}

bool TextoParaEscalado(std::string_view texto, int escala, int64_t& valorEscalado) {
  bool negativo = false;
  std::string inteiros;
  std::string fracao;
  if (!LerDecimalSimples(NormalizarSeparadores(texto), negativo, inteiros, fracao)) return false;
  // An integer part of more than 19 significant digits never fits, and only
  // the first place beyond `escala` decides the rounding: bounding both keeps
  // the arithmetic inside 128 bits however long the text is.
  const size_t significativo = inteiros.find_first_not_of('0');
  if (significativo != std::string::npos && inteiros.size() - significativo > 19) return false;
  if (escala >= 0 && fracao.size() > static_cast<size_t>(escala) + 1) {
    fracao.resize(static_cast<size_t>(escala) + 1);
  }
  Int128 m = 0;
  const Int128 limite = static_cast<Int128>(std::numeric_limits<int64_t>::max());
  for (char c : inteiros + fracao) m = m * 10 + (c - '0');
  m = ArredondarMagnitude(m, static_cast<int>(fracao.size()), escala);
  if (m > limite) return false;
  valorEscalado = static_cast<int64_t>(negativo ? -m : m);
  return true;
}

}  // namespace nfe
