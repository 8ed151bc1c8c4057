#include "shared/omie_client/omie_texto.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/core/ascii_text.h"
#include "shared/omie/soap_message.h"

namespace shared::omie {

namespace {

// Bare letter of a Latin-1 code point, or 0 when it has none to lose.
char SemAcento(unsigned cp) {
  if (cp >= 0xC0 && cp <= 0xC4) return 'A';
  if (cp == 0xC7) return 'C';
  if (cp >= 0xC8 && cp <= 0xCB) return 'E';
  if (cp >= 0xCC && cp <= 0xCF) return 'I';
  if (cp == 0xD1) return 'N';
  if (cp >= 0xD2 && cp <= 0xD6) return 'O';
  if (cp >= 0xD9 && cp <= 0xDC) return 'U';
  if (cp >= 0xE0 && cp <= 0xE4) return 'a';
  if (cp == 0xE7) return 'c';
  if (cp >= 0xE8 && cp <= 0xEB) return 'e';
  if (cp >= 0xEC && cp <= 0xEF) return 'i';
  if (cp == 0xF1) return 'n';
  if (cp >= 0xF2 && cp <= 0xF6) return 'o';
  if (cp >= 0xF9 && cp <= 0xFC) return 'u';
  return 0;
}

// Length of the UTF-8 sequence that starts with `lead` (1 for stray bytes).
size_t TamanhoUtf8(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

void TrocarTodos(std::string& texto, std::string_view de, std::string_view para) {
  for (size_t pos = texto.find(de); pos != std::string::npos; pos = texto.find(de, pos + para.size())) {
    texto.replace(pos, de.size(), para);
  }
}

}  // namespace

double LerDecimal(std::string_view texto) {
  std::string limpo;
  for (char c : platform::TrimSpace(texto)) {
    if (c != ',') limpo += c;
  }
  if (!limpo.empty() && limpo.front() == '+') limpo.erase(0, 1);
  double valor = 0;
  const char* fim = limpo.data() + limpo.size();
  auto [ptr, ec] = std::from_chars(limpo.data(), fim, valor);
  if (ec != std::errc() || ptr != fim || !std::isfinite(valor)) return 0;
  return valor;
}

double DecimalDoCampo(const SoapMessage& resposta, const char* campo) {
  return LerDecimal(resposta.Decimal(campo).value_or(""));
}

std::string TextoDecimal(double x) {
  if (x == 0 || !std::isfinite(x)) return "0";
  // The general format keeps 15 significant digits: a sum or product such
  // as 10.1 + 20.2 is written 30.3, not with the binary noise of its last
  // digits. Any decimal of 15 digits survives the trip through a double, so
  // the shortest text of the rounded value is that decimal.
  // Written and read back without the C library's locale, which may put a
  // comma for the point.
  char cientifico[64];
  const auto escrito = std::to_chars(cientifico, cientifico + sizeof cientifico, x, std::chars_format::scientific, 14);
  double arredondado = x;
  std::from_chars(cientifico, escrito.ptr, arredondado, std::chars_format::scientific);
  char buf[400];
  auto [fim, ec] = std::to_chars(buf, buf + sizeof buf, arredondado, std::chars_format::fixed);
  if (ec != std::errc()) return "0";
  return std::string(buf, fim);
}

namespace {
thread_local int arredondamentoParaCima = 0;
}  // namespace

ArredondamentoParaCima::ArredondamentoParaCima() { ++arredondamentoParaCima; }
ArredondamentoParaCima::~ArredondamentoParaCima() { Restaurar(); }
void ArredondamentoParaCima::Restaurar() {
  if (ativo_) --arredondamentoParaCima;
  ativo_ = false;
}

std::string FormatValor(int casas, double x) {
  if (!(x > 0)) return "0";
  if (arredondamentoParaCima > 0) {
    const double escala = std::pow(10.0, casas);
    // A value already at that many decimals (18.00 stored as 17.9999...)
    // stays; anything beyond goes up one unit of the last decimal.
    const double escalado = x * escala;
    const double perto = std::nearbyint(escalado);
    x = (std::fabs(escalado - perto) < 1e-7 * std::max(1.0, std::fabs(escalado)) ? perto : std::ceil(escalado)) / escala;
  }
  // A point whatever the locale the program runs under (a Brazilian one
  // would give a comma, and the statement would not parse).
  char buf[400];
  const auto [fim, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, std::max(casas, 0));
  if (ec != std::errc()) return "0";
  return std::string(buf, fim);
}

std::string RemoveAcentos(std::string_view texto) {
  std::string out;
  out.reserve(texto.size());
  for (size_t i = 0; i < texto.size();) {
    const unsigned char c = static_cast<unsigned char>(texto[i]);
    const size_t n = std::min(TamanhoUtf8(c), texto.size() - i);
    if (c == ';') {
      out += ',';
    } else if (n == 2) {
      const unsigned cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(texto[i + 1]) & 0x3Fu);
      const char bare = SemAcento(cp);
      if (bare != 0) {
        out += bare;
      } else {
        out.append(texto.substr(i, n));
      }
    } else {
      out.append(texto.substr(i, n));
    }
    i += n;
  }
  return out;
}

std::string EscapaXML(std::string_view texto) {
  // Control characters go with the blanks: the SOAP layer could not carry
  // them, and a digest taken of this text must cover what is sent.
  std::string s(platform::TrimControls(texto));
  TrocarTodos(s, "&", "&amp;");
  TrocarTodos(s, ">", "&gt;");
  TrocarTodos(s, "<", "&lt;");
  TrocarTodos(s, "\"", "&quot;");
  TrocarTodos(s, "'", "&apos;");
  TrocarTodos(s, "|", "&#124;");
  return s;
}

std::string QuotedStr(std::string_view texto) {
  std::string out = "'";
  for (char c : texto) {
    if (c == '\'') out += '\'';
    out += c;
  }
  out += '\'';
  return out;
}

std::string SomenteNumeros(std::string_view texto) { return platform::OnlyDigits(texto); }

std::string Primeiros(std::string_view texto, size_t n) {
  size_t i = 0;
  for (size_t contados = 0; i < texto.size() && contados < n; ++contados) {
    i += std::min(TamanhoUtf8(static_cast<unsigned char>(texto[i])), texto.size() - i);
  }
  return std::string(texto.substr(0, i));
}

std::string Aparado(std::string_view texto) { return std::string(platform::TrimSpace(texto)); }

std::string Maiusculas(std::string_view texto) { return platform::ToUpper(texto); }

bool CpfCnpjValido(std::string_view d) {
  auto digito = [&](size_t i) { return d[i] - '0'; };
  if (d.size() == 11) {
    bool iguais = true;
    for (char c : d) iguais = iguais && c == d[0];
    if (iguais) return false;
    for (size_t n = 9; n <= 10; ++n) {
      int soma = 0;
      for (size_t i = 0; i < n; ++i) soma += digito(i) * static_cast<int>(n + 1 - i);
      int dv = (soma * 10) % 11;
      if (dv == 10) dv = 0;
      if (dv != digito(n)) return false;
    }
    return true;
  }
  if (d.size() == 14) {
    bool iguais = true;
    for (char c : d) iguais = iguais && c == d[0];
    if (iguais) return false;
    static const int kPesos1[12] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int kPesos2[13] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    int soma = 0;
    for (size_t i = 0; i < 12; ++i) soma += digito(i) * kPesos1[i];
    int dv = soma % 11 < 2 ? 0 : 11 - soma % 11;
    if (dv != digito(12)) return false;
    soma = 0;
    for (size_t i = 0; i < 13; ++i) soma += digito(i) * kPesos2[i];
    dv = soma % 11 < 2 ? 0 : 11 - soma % 11;
    return dv == digito(13);
  }
  return false;
}

long long LerInteiro(std::string_view texto, long long padrao) {
  std::string_view t = platform::TrimSpace(texto);
  long long v = 0;
  auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec != std::errc() || ptr != t.data() + t.size() || t.empty()) return padrao;
  return v;
}

}  // namespace shared::omie

namespace shared::omie {
double ArredondarPar(double valor) {
  const double base = std::floor(valor);
  const double resto = valor - base;
  if (resto > 0.5) return base + 1;
  if (resto < 0.5) return base;
  return std::fmod(base, 2.0) == 0 ? base : base + 1;
}
}  // namespace shared::omie
