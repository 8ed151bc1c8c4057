/*
 * Composes access keys by appending fixed-width fields and takes them apart again by position.
 * Composition ends with DigitoDe, which weighs the 43 digits already in place; validation
 * recomputes that digit before it looks at state, month and emitter document. The cutting
 * functions share Copiar, whose positions count from 1, and DocumentoEmitente, which decides for
 * both validation and extraction whether the key holds a CPF or a CNPJ. The only shared mutable
 * state is the random engine behind Gerador.
 */
#include "nfe_component/util/chave_acesso.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <random>

#include "nfe_component/util/conferencias.h"
#include "nfe_component/util/documentos.h"
#include "nfe_component/util/texto.h"

namespace nfe {
namespace {

// Weights 2 to 9 repeat from the right; the leftmost group is cut to 4, 3, 2 because 43 = 5 * 8 +
// 3. Index i here belongs to index i of the key.
constexpr std::string_view kPesosChave = "4329876543298765432987654329876543298765432";

// Compared as numbers, so 1234567 stands for the eight-place 01234567, whose leading zero is lost.
constexpr std::array<int64_t, 20> kExcluidos8 = {
    0,        11111111, 22222222, 33333333, 44444444, 55555555, 66666666,
    77777777, 88888888, 99999999, 12345678, 23456789, 34567890, 45678901,
    56789012, 67890123, 78901234, 89012345, 90123456, 1234567};
constexpr std::array<int64_t, 20> kExcluidos7 = {
    0,       1111111, 2222222, 3333333, 4444444, 5555555, 6666666, 7777777, 8888888, 9999999,
    1234567, 2345678, 3456789, 4567890, 5678901, 6789012, 7890123, 8901234, 9012345, 123456};

// Copy(s, posicao, quantidade) with 1-based positions; empty or shorter when
// the text does not reach that far.
std::string Copiar(std::string_view s, size_t posicao, size_t quantidade) {
  // Needed before substr, which throws when the start lies past the end; position 0 would wrap
  // around in the subtraction.
  if (posicao == 0 || posicao > s.size()) return {};
  return std::string(s.substr(posicao - 1, quantidade));
}

int ParaInteiro(std::string_view s) {
  // Nine digits, at most 999999999, fit an int. Longer text gives 0, just like text that is not
  // numeric.
  if (!EhNumerico(s) || s.size() > 9) return 0;
  int v = 0;
  for (char c : s) v = v * 10 + (c - '0');
  return v;
}

int64_t ParaInteiro64(std::string_view s) {
  // Eighteen digits are sure to fit an int64_t; nineteen may not.
  if (!EhNumerico(s) || s.size() > 18) return 0;
  int64_t v = 0;
  for (char c : s) v = v * 10 + (c - '0');
  return v;
}

// Expects ASCII digits only. Weights are matched from the left, so a text shorter than 43 digits
// gets the weights of the key's left end.
int DigitoDe(std::string_view digitos43) {
  int soma = 0;
  for (size_t i = 0; i < digitos43.size() && i < kPesosChave.size(); ++i) {
    soma += (digitos43[i] - '0') * (kPesosChave[i] - '0');
  }
  const int resto = soma % 11;
  // Remainders 0 and 1 would give 11 and 10, which are not single digits, so both become 0.
  // Remainder 2 gives 9 and remainder 10 gives 1.
  return resto <= 1 ? 0 : 11 - resto;
}

// The process-wide generator of numeric codes, seeded once on first use.
struct GeradorAleatorio {
  std::mutex mutex;
  // Drawing changes the engine's state, so it must be used only while mutex is held.
  std::mt19937_64 motor{std::random_device{}()};
};

GeradorAleatorio& Gerador() {
  static GeradorAleatorio gerador;
  return gerador;
}

// Negative numbers become 0, which keeps a minus sign out of the key.
std::string Campo(int64_t numero, int largura) { return PreencherZeros(std::max<int64_t>(0, numero), largura); }

// Expects digits only. A CPF fills the last 11 of the 14 document places, hence position 10
// instead of 7: 12345678901234 is read as 45678901234. The length of the result tells the
// validator which check to apply.
std::string DocumentoEmitente(const std::string& d) {
  const int modelo = ParaInteiro(Copiar(d, 21, 2));
  const int serie = ExtrairSerieChaveAcesso(d);
  const int emissao = ExtrairTipoEmissaoChaveAcesso(d);
  const std::string cpf = Copiar(d, 10, 11);
  const std::string cnpj = Copiar(d, 7, 14);
  switch (modelo) {
    case 55:
    case 65:
      // Digit 30 is the fifth digit of nNF, as in 000020001. With emission type 3 it decides alone
      // and the series is not looked at.
      if (emissao == 3) return Copiar(d, 30, 1) == "2" ? cpf : cnpj;
      return (serie >= 910 && serie <= 969) ? cpf : cnpj;
    case 57:
      return emissao == 3 ? cpf : cnpj;
    case 58:
      return (serie >= 920 && serie <= 969) ? cpf : cnpj;
    default:
      return cnpj;
  }
}

}  // namespace

bool CodigoNumericoValido(int64_t codigo, int64_t nNF, int digitos) {
  if (codigo == nNF) return false;
  if (digitos == 8) {
    return std::find(kExcluidos8.begin(), kExcluidos8.end(), codigo) == kExcluidos8.end();
  }
  if (digitos == 7) {
    return std::find(kExcluidos7.begin(), kExcluidos7.end(), codigo) == kExcluidos7.end();
  }
  return true;
}

int64_t GerarCodigoNumerico(int64_t nNF, int digitos) {
  digitos = std::clamp(digitos, 1, 9);
  int64_t maior = 1;
  for (int i = 0; i < digitos; ++i) maior *= 10;
  // The upper bound for 8 digits is 99999998, so a code of all nines is never drawn.
  maior -= 2;
  std::uniform_int_distribution<int64_t> distribuicao(0, maior);
  auto& g = Gerador();
  std::lock_guard lock(g.mutex);
  // Redraws until a code passes. Even at one digit this ends: nine values (0 to 8) are possible
  // and only nNF is refused.
  while (true) {
    const int64_t r = distribuicao(g.motor);
    if (CodigoNumericoValido(r, nNF, digitos)) return r;
  }
}

std::string MontarChaveAcesso(int cUF, platform::TDateTime dhEmi, std::string_view CNPJ,
                              int serie, int64_t nNF, int tpEmis, int64_t codigo, int modelo,
                              int site) {
  // The other fields and the check digit take 36 places, so 8, or 1 for the site plus 7, brings
  // the key to 44.
  const int larguraCodigo = site == -1 ? 8 : 7;
  // Folding -1 into 0 first leaves only values below -1 for the last branch.
  if (codigo == -1) codigo = 0;
  if (codigo == 0) {
    // With a site digit the code has 7 places: draw it at that width so the
    // key keeps 44 digits and the excluded 7-digit codes are honoured.
    codigo = GerarCodigoNumerico(nNF, larguraCodigo);
  } else if (codigo < -1) {
    codigo = 0;
  }
  const platform::DateTimeParts data = platform::DecodeDateTime(dhEmi);
  std::string chave = Campo(cUF, 2) + Campo(data.year % 100, 2) + Campo(data.month, 2);
  std::string documento = SomenteNumeros(CNPJ);
  // Pads on the left, so a CPF gets three zeros in front and ends where DocumentoEmitente reads
  // it. Longer input keeps its last 14 digits.
  if (documento.size() < 14) documento.insert(0, 14 - documento.size(), '0');
  chave += documento.substr(documento.size() - 14);
  chave += Campo(modelo, 2) + Campo(serie, 3) + Campo(nNF, 9) + Campo(tpEmis, 1);
  // Only -1 omits the site; a lower value is written as 0 by Campo.
  if (site != -1) chave += Campo(site, 1);
  chave += Campo(codigo, larguraCodigo);
  chave += static_cast<char>('0' + DigitoDe(chave));
  return chave;
}

bool GerarDigitoChave(int& digito, std::string_view chave43) {
  const std::string d = SomenteNumeros(chave43);
  digito = DigitoDe(d.substr(0, std::min<size_t>(d.size(), 43)));
  return d.size() == 43;
}

bool CalcularDigitoChave(int& digito, std::string_view chave43) {
  // Set before the test, so a refused input leaves 0 in digito.
  digito = 0;
  if (chave43.size() != 43 || !EhNumerico(chave43)) return false;
  digito = DigitoDe(chave43);
  return true;
}

bool ValidarChaveAcesso(std::string_view chave) {
  const std::string d = SomenteNumeros(chave);
  if (d.size() != 44) return false;
  int digito = -1;
  // The length test above makes index 43 valid and guarantees the 43 digits GerarDigitoChave asks
  // for.
  if (!GerarDigitoChave(digito, d.substr(0, 43)) || digito != d[43] - '0') return false;
  if (!ValidarCodigoUF(ParaInteiro(d.substr(0, 2)))) return false;
  if (!ValidarAAMM(d.substr(2, 4))) return false;
  const std::string documento = DocumentoEmitente(d);
  return documento.size() == 11 ? ValidarCPF(documento) : ValidarCNPJ(documento);
}

bool ConferirChaveAcesso(std::string_view chave) { return ValidarChaveAcesso(chave); }

// Cuts the text without removing non-digits, so an "NFe" prefix shifts the result;
// ExtrairModeloChave strips it first.
std::string ExtrairModeloChaveAcesso(std::string_view chave) { return Copiar(chave, 21, 2); }

int ExtrairSerieChaveAcesso(std::string_view chave) {
  const std::string d = SomenteNumeros(chave);
  return ParaInteiro(Copiar(d, 21, 2) == "59" ? Copiar(d, 23, 9) : Copiar(d, 23, 3));
}

int ExtrairTipoEmissaoChaveAcesso(std::string_view chave) {
  const std::string d = SomenteNumeros(chave);
  if (Copiar(d, 21, 2) == "59") return 0;
  return ParaInteiro(Copiar(d, 35, 1));
}

std::string ExtrairCNPJCPFChaveAcesso(std::string_view chave) {
  return DocumentoEmitente(SomenteNumeros(chave));
}

std::string ExtrairModeloChave(std::string_view chave) {
  return Copiar(SomenteNumeros(chave), 21, 2);
}

int ExtrairCodigoUFChave(std::string_view chave) {
  return ParaInteiro(Copiar(SomenteNumeros(chave), 1, 2));
}

int ExtrairSerieChave(std::string_view chave) { return ExtrairSerieChaveAcesso(chave); }

int ExtrairTipoEmissaoChave(std::string_view chave) { return ExtrairTipoEmissaoChaveAcesso(chave); }

std::string ExtrairCNPJChave(std::string_view chave) { return ExtrairCNPJCPFChaveAcesso(chave); }

int64_t ExtrairCodigoNumericoChave(std::string_view chave) {
  const std::string d = SomenteNumeros(chave);
  const int modelo = ParaInteiro(Copiar(d, 21, 2));
  if (modelo == 59) return ParaInteiro64(Copiar(d, 38, 6));
  if (modelo == 62 || modelo == 66 || modelo == 99) return ParaInteiro64(Copiar(d, 37, 7));
  // If the key has a site digit, this cut includes it: site 8 with code 1234567 gives 81234567,
  // and the caller must take it modulo 10000000.
  return ParaInteiro64(Copiar(d, 36, 8));
}

int ExtrairDigitoChave(std::string_view chave) {
  const std::string d = SomenteNumeros(chave);
  return d.empty() ? 0 : d.back() - '0';
}

bool ValidarNumeros(std::string_view text) { return EhNumerico(text); }

bool ValidarAAMM(std::string_view text) {
  // The length is tested first because the month is read from fixed indexes.
  if (text.size() != 4 || !EhNumerico(text)) return false;
  const int mes = (text[2] - '0') * 10 + (text[3] - '0');
  return mes >= 1 && mes <= 12;
}

bool ValidarCodigoUF(int codigo) { return ConferirCodigoUF(codigo); }

}  // namespace nfe
