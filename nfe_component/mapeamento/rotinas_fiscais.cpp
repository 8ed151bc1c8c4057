/*
 * The amount functions work on counts of ten-thousandths, round by integer division and widen
 * products to 128 bits so that the intermediate result cannot overflow. The functions keep no
 * state between calls, so they can be called in any order. Rounding goes through
 * DividirArredondando, and the truncating functions then drop places with plain integer division.
 * The cNF substitute is found by testing candidates against the same rule that rejects the
 * original.
 */
#include "nfe_component/mapeamento/rotinas_fiscais.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "nfe_component/util/documentos.h"
#include "platform/core/ini_file.h"

namespace nfe::mapeamento {

namespace {

// An int64_t holds powers only up to 10^18, so callers must keep n at 18 or below; zero or a
// negative n gives 1.
int64_t Pot10(int n) {
  int64_t p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

// a / b rounded half away from zero (b > 0).
__int128 DividirArredondando(__int128 a, __int128 b) {
  // Integer division drops towards zero and the remainder takes the sign of a, so negative values
  // need their own test: -15 / 10 gives q = -1 and r = -5, which becomes -2.
  const __int128 q = a / b;
  const __int128 r = a % b;
  if (r * 2 >= b) return q + 1;
  if (r * 2 <= -b) return q - 1;
  return q;
}

// Other characters stay in, so the digit check in ValidarCodBarras still rejects them.
std::string SemPontuacao(std::string_view texto) {
  std::string out;
  for (char c : texto) {
    if (c != '.' && c != '/' && c != '-') out.push_back(c);
  }
  return out;
}

}  // namespace

Currency Truncar(Currency valor, int decimais) {
  if (valor.Raw() <= 0) return Currency();
  if (decimais < 0) decimais = 0;
  if (decimais > 4) decimais = 4;
  // With one place, 1.96 (raw 19600) is written as 196 hundredths and cut to 1.9, while 1.996 (raw
  // 19960) first rounds to 200 and gives 2.0.
  const int dobro = 2 * decimais;
  // Written with twice the places: only n = 0 and 1 round there, as four
  // places are all a Currency holds; the extra places are then cut off.
  const int64_t cortado = dobro <= 4
                              ? static_cast<int64_t>(DividirArredondando(valor.Raw(), Pot10(4 - dobro))) /
                                    Pot10(decimais)
                              : valor.Raw() / Pot10(4 - decimais);
  return Currency::FromRaw(cortado * Pot10(4 - decimais));
}

Currency TruncarNumero(double valor, int decimais) {
  // Written as a negated test so that NaN, which fails every comparison, also leaves here.
  if (!(valor > 0)) return Currency();
  if (decimais < 0) decimais = 0;
  if (decimais > 4) decimais = 4;
  // Any value a note can hold is cut: a 32-bit reading of the cut number
  // would refuse quantities above 2 147 483.647 and values above
  // 21 474 836.47, which are real sales; only what 15 significant digits
  // cannot write is refused.
  if (!std::isfinite(valor) || valor >= 1e15) throw std::range_error("valor fora da faixa para truncar");
  // The 15 significant digits the number is written with, as an integer
  // `digitos` times 10^(expoente - 14).
  char texto[32];
  // One digit before the separator and fourteen after it give the 15 digits; the loop below skips
  // the separator, whatever character the locale uses.
  std::snprintf(texto, sizeof texto, "%.14e", valor);
  __int128 digitos = 0;
  const char* c = texto;
  for (; *c != 'e'; ++c) {
    if (*c >= '0' && *c <= '9') digitos = digitos * 10 + (*c - '0');
  }
  const int expoente = std::atoi(c + 1);
  // Written with 2 x decimais places: an integer count of 10^-(2 x decimais).
  const int escala = expoente - 14 + 2 * decimais;
  // For 1.2349994 and 3 places, digitos is 123499940000000 and escala is -8, so escrito becomes
  // 1234999, cortado 1234 and the raw result 12340.
  __int128 escrito = digitos;
  if (escala >= 0) {
    for (int i = 0; i < escala; ++i) escrito *= 10;
  } else if (escala < -18) {
    // Fifteen digits divided by 10^19 or more are far below one half, and Pot10 could not hold
    // that divisor.
    escrito = 0;
  } else {
    escrito = DividirArredondando(digitos, Pot10(-escala));
  }
  // Cut off the extra places: an integer count of 10^-decimais.
  const __int128 cortado = escrito / Pot10(decimais);
  const __int128 bruto = cortado * Pot10(4 - decimais);
  // The earlier limit of 1e15 is looser than a Currency, whose raw count ends near 922 trillion
  // units, so the final count is checked again.
  if (bruto > INT64_MAX) throw std::range_error("valor fora da faixa para truncar");
  return Currency::FromRaw(static_cast<int64_t>(bruto));
}

// The product of two raw counts carries eight decimals, and one division brings it back to four:
// 1.5 x 0.3333 is 49995000, then 4999.5, then 0.5000.
Currency Multiplicar(Currency a, Currency b) {
  return Currency::FromRaw(
      static_cast<int64_t>(DividirArredondando(static_cast<__int128>(a.Raw()) * b.Raw(), Currency::kScale)));
}

int64_t GerarcNF(int origem, int64_t numero) {
  std::string texto = std::to_string(numero);
  // Seven is a minimum width: longer numbers are not cut, so the result can exceed the eight
  // digits CNFPermitido accepts.
  if (texto.size() < 7) texto.insert(0, 7 - texto.size(), '0');
  texto += std::to_string(origem);
  try {
    return std::stoll(texto);
  } catch (const std::exception&) {
    return 0;
  }
}

bool PartilhaIcms(int ano, double& origem, double& destino) {
  if (ano < 2016) return false;
  switch (ano) {
    case 2016: origem = 60; destino = 40; break;
    case 2017: origem = 40; destino = 60; break;
    case 2018: origem = 20; destino = 80; break;
    default: origem = 0; destino = 100; break;
  }
  return true;
}

bool CNFPermitido(int64_t cNF, int64_t nNF) {
  if (cNF < 0 || cNF > 99999999) return false;
  if (cNF == nNF) return false;
  char texto[16];
  // Padding makes the run tests see all eight digits: 1234567 is judged as 01234567, a rising run.
  // The range check above ensures exactly eight characters.
  std::snprintf(texto, sizeof texto, "%08lld", static_cast<long long>(cNF));
  bool iguais = true, sobe = true, desce = true;
  for (int i = 1; i < 8; ++i) {
    const int anterior = texto[i - 1] - '0';
    const int atual = texto[i] - '0';
    iguais = iguais && atual == anterior;
    // The modulo lets runs wrap around, so 78901234 counts as rising and 21098765 as falling.
    sobe = sobe && atual == (anterior + 1) % 10;
    desce = desce && atual == (anterior + 9) % 10;
  }
  return !(iguais || sobe || desce);
}

int64_t CNFSubstituto(int64_t cNF, int64_t nNF, int serie) {
  if (CNFPermitido(cNF, nNF)) return cNF;
  // FNV-1a over the three numbers and an attempt counter: the same note
  // always gets the same substitute.
  for (uint64_t tentativa = 0;; ++tentativa) {
    // Changing the constants, the order of the parts or the byte order would give a rebuilt note a
    // different cNF, and so a different access key.
    uint64_t h = 1469598103934665603ull;
    for (uint64_t parte : {static_cast<uint64_t>(cNF), static_cast<uint64_t>(nNF),
                           static_cast<uint64_t>(static_cast<int64_t>(serie)), tentativa}) {
      for (int i = 0; i < 8; ++i) {
        // Bytes are taken by shifting, lowest first, so the result does not depend on the
        // machine's byte order.
        h ^= (parte >> (8 * i)) & 0xFF;
        h *= 1099511628211ull;
      }
    }
    const int64_t candidato = static_cast<int64_t>(h % 100000000ull);
    // A forbidden candidate only raises tentativa, which changes the hash for the next round.
    if (CNFPermitido(candidato, nNF)) return candidato;
  }
}

std::string RemoveMascaras(std::string_view texto) {
  std::string out(texto);
  // The hyphen is listed twice, so up to two are removed: "1-2-3-4" becomes "123-4".
  for (const char* marca : {"/", "-", " ", "-", "_", "(", ")", "\\", "|"}) {
    const auto pos = out.find(marca);
    if (pos != std::string::npos) out.erase(pos, 1);
  }
  return out;
}

bool CpfValido(std::string_view texto) { return nfe::ConferirCPF(texto); }
bool CNPJValido(std::string_view texto) { return nfe::ConferirCNPJ(texto); }

bool ValidarCodBarras(std::string_view texto) {
  const std::string codigo = SemPontuacao(texto);
  const size_t n = codigo.size();
  if (n != 8 && n != 12 && n != 13 && n != 14) return false;
  for (char c : codigo) {
    if (c < '0' || c > '9') return false;
  }
  // The body padded to 13 digits, weights 3 and 1 from the first digit.
  const std::string corpo = std::string(13 - (n - 1), '0') + codigo.substr(0, n - 1);
  // For "12345670" the padded body is 0000001234567, the sum is 60 and the digit is 0. Left
  // padding keeps the last body digit at weight 3 for every length.
  int soma = 0;
  for (size_t i = 0; i < corpo.size(); ++i) soma += (corpo[i] - '0') * (i % 2 == 0 ? 3 : 1);
  // The outer modulo turns 10 into 0 when the sum is a multiple of ten.
  const int digito = (10 - soma % 10) % 10;
  return digito == codigo.back() - '0';
}

Currency LerAliquota(std::string_view texto, char separador) {
  std::string limpo;
  const char outro = separador == ',' ? '.' : ',';
  for (char c : texto) {
    // Currency::Parse accepts both separators, so the wrong one must be refused here.
    if (c == outro) return Currency();
    limpo.push_back(c == separador ? '.' : c);
  }
  const auto inicio = limpo.find_first_not_of(' ');
  if (inicio == std::string::npos) return Currency();
  limpo = limpo.substr(inicio, limpo.find_last_not_of(' ') - inicio + 1);
  return Currency::Parse(limpo).value_or(Currency());
}

Currency CalculaTransparencia(Currency aliquota, Currency valor) {
  const __int128 produto = static_cast<__int128>(aliquota.Raw()) * valor.Raw();
  // Dividing by a further 100 applies the percentage: 13.45 percent of 10.00 gives 1.3450, which
  // is then cut to 1.34.
  const Currency bruto = Currency::FromRaw(static_cast<int64_t>(DividirArredondando(produto, Currency::kScale * 100)));
  return Truncar(bruto, 2);
}

std::string FormatarValor(Currency valor, int casas, char separador) {
  std::string texto = valor.ToString(casas);
  for (char& c : texto) {
    if (c == '.') c = separador;
  }
  return texto;
}

std::string LerValorIni(std::string_view texto, std::string_view secao, std::string_view chave) {
  return platform::IniFile::FromText(texto).ReadString(secao, chave);
}

std::string GetNfeInfoFiscal(std::string_view texto) { return LerValorIni(texto, "INFOADFISCO", "INFOADFISCO"); }

std::string GetNfeReferencia(std::string_view texto) {
  const std::string chave = LerValorIni(texto, "REFNFE", "CHAVE_ACESSO");
  return chave.empty() ? std::string() : "NFe" + chave;
}

}  // namespace nfe::mapeamento
