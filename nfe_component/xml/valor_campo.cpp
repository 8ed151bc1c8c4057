/*
 * Converts a loosely typed value to text, integer, double, date or Boolean. Decimal work goes
 * through one exact form: a sign, a digit string and a count of places. Doubles enter it by their
 * shortest round-trip text, so FormatarDecimal rounds characters and not binary fractions. tipo_
 * tells which member holds the value, and the conversions branch on it. What cannot be read
 * becomes 0, false or empty, except for date text, which throws. Numbers are parsed by <charconv>
 * or by the digit loops here, neither of which looks at the locale.
 */
#include "nfe_component/xml/valor_campo.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <system_error>

#include "nfe_component/xml/exceptions.h"
#include "platform/core/ascii_text.h"

namespace nfe {

namespace {

// Stops before the last digit, so "000" becomes "0" and a non-empty text never turns empty.
std::string SemZerosAEsquerda(std::string digitos) {
  size_t i = 0;
  while (i + 1 < digitos.size() && digitos[i] == '0') ++i;
  return digitos.substr(i);
}

// The shortest decimal text that reads back as `real`, in exact form.
std::optional<ValorCampo::DecimalExato> DecimalDeReal(double real) {
  // Infinity and NaN have no digits to give; AsString and AsEscalado turn this nullopt into 0.
  if (!std::isfinite(real)) return std::nullopt;
  char buffer[64];
  // The scientific format is asked for because it always carries an exponent, which the search for
  // "e" below relies on.
  auto [fim, erro] = std::to_chars(buffer, buffer + sizeof buffer, real,
                                   std::chars_format::scientific);
  if (erro != std::errc()) return std::nullopt;
  std::string_view texto(buffer, static_cast<size_t>(fim - buffer));
  ValorCampo::DecimalExato valor;
  if (!texto.empty() && texto.front() == '-') {
    valor.negativo = true;
    texto.remove_prefix(1);
  }
  size_t e = texto.find('e');
  std::string_view mantissa = texto.substr(0, e);
  int expoente = 0;
  // from_chars accepts a minus sign but not a plus, so the "+" of "e+03" has to be stepped over.
  std::from_chars(texto.data() + e + 1 + (texto[e + 1] == '+' ? 1 : 0),
                  texto.data() + texto.size(), expoente);
  std::string digitos;
  int casasMantissa = 0;
  bool depoisDoPonto = false;
  for (char c : mantissa) {
    if (c == '.') {
      depoisDoPonto = true;
    } else {
      digitos += c;
      if (depoisDoPonto) ++casasMantissa;
    }
  }
  // 1234.5 arrives as "1.2345e+03": four mantissa places less an exponent of 3 leave one place for
  // the digits 12345. 1e20 gives -20, which becomes twenty appended zeros and no places.
  int casas = casasMantissa - expoente;
  if (casas < 0) {
    digitos.append(static_cast<size_t>(-casas), '0');
    casas = 0;
  }
  valor.digitos = SemZerosAEsquerda(digitos);
  valor.casas = casas;
  if (numero::EhZero(valor)) valor.negativo = false;
  return valor;
}

ValorCampo::DecimalExato DecimalDeInteiro(int64_t unidades, int casas) {
  ValorCampo::DecimalExato valor;
  valor.negativo = unidades < 0;
  // Negating in unsigned arithmetic also covers the lowest int64_t, whose magnitude does not fit
  // in the signed type.
  uint64_t absoluto = valor.negativo ? 0 - static_cast<uint64_t>(unidades)
                                     : static_cast<uint64_t>(unidades);
  valor.digitos = std::to_string(absoluto);
  valor.casas = casas;
  return valor;
}

// Text of an exact decimal with "." and without trailing fraction zeros.
std::string TextoCurto(const ValorCampo::DecimalExato& valor) {
  std::string digitos = valor.digitos;
  int casas = valor.casas;
  while (casas > 0 && digitos.size() > 1 && digitos.back() == '0') {
    digitos.pop_back();
    --casas;
  }
  // A lone "0" is not shortened by the loop above, so without this Decimal(0, 4) would be written
  // "0.0000".
  if (casas > 0 && digitos == "0") casas = 0;
  // Puts at least one digit before the separator. Decimal(-500, 4) is down to "5" with 2 places
  // here, becomes "005" and is written "-0.05".
  if (static_cast<int>(digitos.size()) <= casas)
    digitos.insert(0, static_cast<size_t>(casas) - digitos.size() + 1, '0');
  std::string texto = digitos.substr(0, digitos.size() - static_cast<size_t>(casas));
  if (casas > 0) texto += '.' + digitos.substr(digitos.size() - static_cast<size_t>(casas));
  if (valor.negativo && !numero::EhZero(valor)) texto.insert(0, 1, '-');
  return texto;
}

std::string DoisDigitosData(int n) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%02d", n);
  return buffer;
}

std::optional<platform::TDateTime> LerDataTexto(std::string_view texto) {
  auto numeroEm = [&](size_t pos, size_t n) -> std::optional<int> {
    if (pos + n > texto.size()) return std::nullopt;
    int v = 0;
    for (size_t i = pos; i < pos + n; ++i) {
      if (texto[i] < '0' || texto[i] > '9') return std::nullopt;
      v = v * 10 + (texto[i] - '0');
    }
    return v;
  };
  std::optional<int> ano, mes, dia;
  size_t inicioHora = 0;
  // The separators alone pick the order of the fields: "-" at offsets 4 and 7 means year first,
  // "/" at 2 and 5 means day first.
  if (texto.size() >= 10 && texto[4] == '-' && texto[7] == '-') {
    ano = numeroEm(0, 4), mes = numeroEm(5, 2), dia = numeroEm(8, 2);
    inicioHora = 11;
  } else if (texto.size() >= 10 && texto[2] == '/' && texto[5] == '/') {
    dia = numeroEm(0, 2), mes = numeroEm(3, 2), ano = numeroEm(6, 4);
    inicioHora = 11;
  } else {
    return std::nullopt;
  }
  // The calendar check comes before encoding, so a well-formed but impossible date such as
  // "2024-02-30" is refused.
  if (!ano || !mes || !dia || !platform::IsValidDate(*ano, *mes, *dia)) return std::nullopt;
  int h = 0, m = 0, s = 0;
  if (texto.size() > 10) {
    if (texto[10] != 'T' && texto[10] != ' ') return std::nullopt;
    auto hh = numeroEm(inicioHora, 2), mm = numeroEm(inicioHora + 3, 2);
    if (!hh || !mm) return std::nullopt;
    h = *hh, m = *mm;
    // Seconds are optional: "2024-05-06 07:08" is read as 07:08:00. Text after the seconds, such
    // as a zone offset, takes no part in the result.
    if (auto ss = numeroEm(inicioHora + 6, 2)) s = *ss;
    if (h > 23 || m > 59 || s > 59) return std::nullopt;
  }
  return platform::EncodeDateTime(*ano, *mes, *dia, h, m, s);
}

}  // namespace

ValorCampo ValorCampo::Decimal(int64_t unidades, int casas) {
  // 10^18 is the largest power of ten that an int64_t can hold.
  if (casas < 0 || casas > 18) throw std::invalid_argument("ValorCampo::Decimal: casas");
  ValorCampo v;
  v.tipo_ = Tipo::Decimal;
  v.inteiro_ = unidades;
  v.casas_ = casas;
  return v;
}

ValorCampo ValorCampo::DataHora(platform::TDateTime valor) {
  ValorCampo v;
  v.tipo_ = Tipo::DataHora;
  v.real_ = valor;
  return v;
}

bool ValorCampo::UnidadesECasas(int64_t& unidades, int& casas) const {
  // On false both outputs keep what the caller had in them.
  if (tipo_ != Tipo::Inteiro && tipo_ != Tipo::Booleano && tipo_ != Tipo::Decimal) return false;
  unidades = inteiro_;
  casas = tipo_ == Tipo::Decimal ? casas_ : 0;
  return true;
}

std::optional<ValorCampo::DecimalExato> ValorCampo::ComoDecimalExato() const {
  switch (tipo_) {
    case Tipo::Inteiro:
    case Tipo::Booleano:
      return DecimalDeInteiro(inteiro_, 0);
    case Tipo::Decimal:
      return DecimalDeInteiro(inteiro_, casas_);
    case Tipo::Real:
    case Tipo::DataHora:
      // A date-time takes part as its day count, time of day included as the fraction.
      return DecimalDeReal(real_);
    case Tipo::Texto:
      return numero::LerDecimal(texto_);
    case Tipo::Nulo:
      return std::nullopt;
  }
  return std::nullopt;
}

std::string ValorCampo::AsString() const {
  switch (tipo_) {
    case Tipo::Nulo:
      return {};
    case Tipo::Texto:
      return texto_;
    case Tipo::Inteiro:
      return std::to_string(inteiro_);
    case Tipo::Booleano:
      return inteiro_ ? "True" : "False";
    case Tipo::Decimal:
    case Tipo::Real: {
      auto exato = ComoDecimalExato();
      // A Decimal has an exact form whatever its units, so the "0" stands for a real that is
      // infinite or NaN.
      return exato ? TextoCurto(*exato) : std::string("0");
    }
    case Tipo::DataHora: {
      platform::DateTimeParts p = platform::DecodeDateTime(real_);
      std::string texto = DoisDigitosData(p.day) + "/" + DoisDigitosData(p.month) + "/" + std::to_string(p.year);
      if (p.hour || p.minute || p.second)
        texto += " " + DoisDigitosData(p.hour) + ":" + DoisDigitosData(p.minute) + ":" + DoisDigitosData(p.second);
      return texto;
    }
  }
  return {};
}

int64_t ValorCampo::AsInt64() const {
  switch (tipo_) {
    case Tipo::Nulo:
      return 0;
    case Tipo::Inteiro:
    case Tipo::Booleano:
      return inteiro_;
    case Tipo::Texto:
      // Texts are not rounded here: "12,5" gives 0, while AsEscalado(0) reads the same text as a
      // decimal and gives 13.
      return numero::LerInteiro(texto_).value_or(0);
    default:
      return AsEscalado(0);
  }
}

int32_t ValorCampo::AsInteger() const {
  int64_t v = AsInt64();
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
    return 0;
  return static_cast<int32_t>(v);
}

double ValorCampo::AsDouble() const {
  switch (tipo_) {
    case Tipo::Nulo:
      return 0;
    case Tipo::Real:
    case Tipo::DataHora:
      return real_;
    case Tipo::Inteiro:
    case Tipo::Booleano:
      return static_cast<double>(inteiro_);
    case Tipo::Decimal:
    case Tipo::Texto: {
      auto exato = ComoDecimalExato();
      if (!exato) return 0;
      // Parsing the decimal text rounds once, to the nearest double. Dividing the units by a power
      // of ten could round twice, as large units are not exact in a double.
      std::string texto = TextoCurto(*exato);
      double v = 0;
      std::from_chars(texto.data(), texto.data() + texto.size(), v);
      return v;
    }
  }
  return 0;
}

int64_t ValorCampo::AsEscalado(int casas) const {
  // Integers have nothing to round, so they are multiplied up directly; each step is checked, and
  // an overflow gives 0 instead of a wrapped value.
  if (tipo_ == Tipo::Inteiro || tipo_ == Tipo::Booleano) {
    int64_t v = inteiro_;
    for (int i = 0; i < casas; ++i) {
      if (__builtin_mul_overflow(v, int64_t{10}, &v)) return 0;
    }
    return v;
  }
  auto exato = ComoDecimalExato();
  if (!exato) return 0;
  // Formatting does the rounding, and dropping the separator does the scaling: "12,3456" at 4
  // places gives "12.3456" and then 123456.
  std::string texto = numero::FormatarDecimal(*exato, casas, '.');
  std::string digitos;
  for (char c : texto)
    if (c >= '0' && c <= '9') digitos += c;
  // No int64_t has more than 19 digits. Nineteen nines still fit in uint64_t, so the remaining
  // overflows are caught by the limit test below.
  if (digitos.size() > 19) return 0;
  uint64_t absoluto = 0;
  auto [p, erro] = std::from_chars(digitos.data(), digitos.data() + digitos.size(), absoluto);
  (void)p;
  if (erro != std::errc() ||
      absoluto > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
    return 0;
  int64_t v = static_cast<int64_t>(absoluto);
  return texto.front() == '-' ? -v : v;
}

platform::TDateTime ValorCampo::AsDateTime() const {
  switch (tipo_) {
    case Tipo::Nulo:
      return 0;
    case Tipo::Texto: {
      std::string_view texto = platform::TrimControls(texto_);
      // A text with nothing left after trimming counts as the empty date, like a null value, and
      // does not throw.
      if (texto.empty()) return 0;
      if (auto data = LerDataTexto(texto)) return *data;
      throw EConvertError("'" + texto_ + "' is not a valid date and time");
    }
    default:
      return AsDouble();
  }
}

bool ValorCampo::AsBoolean() const {
  switch (tipo_) {
    case Tipo::Nulo:
      return false;
    case Tipo::Texto: {
      // The text is compared and not read as a number, so "2" and "01" are false although the
      // integer 2 is true.
      const std::string texto = platform::ToLower(platform::TrimControls(texto_));
      return texto == "true" || texto == "1";
    }
    case Tipo::Inteiro:
    case Tipo::Booleano:
      return inteiro_ != 0;
    default:
      return AsDouble() != 0;
  }
}

namespace numero {

// An empty digit string, as in a fresh DecimalExato, counts as zero too.
bool EhZero(const ValorCampo::DecimalExato& valor) {
  return valor.digitos.find_first_not_of('0') == std::string::npos;
}

bool EhInteiro(const ValorCampo::DecimalExato& valor) {
  if (valor.casas <= 0) return true;
  size_t n = valor.digitos.size();
  size_t casas = static_cast<size_t>(valor.casas);
  // With as many places as digits or more, every digit is a fraction digit: "5" with 2 places is
  // 0.05. For "1500" with 2 places the check starts at offset 2 and finds only zeros.
  size_t inicio = casas >= n ? 0 : n - casas;
  return valor.digitos.find_first_not_of('0', inicio) == std::string::npos;
}

std::string FormatarDecimal(const ValorCampo::DecimalExato& valor, int casas, char separador) {
  if (casas < 0) casas = 0;
  std::string digitos = valor.digitos.empty() ? std::string("0") : valor.digitos;
  int atuais = valor.casas;
  if (atuais < casas) {
    digitos.append(static_cast<size_t>(casas - atuais), '0');
  } else if (atuais > casas) {
    // Half away from zero: look at the first dropped digit only, since the
    // magnitude is what is rounded and the sign is put back afterwards.
    size_t cortar = static_cast<size_t>(atuais - casas);
    // Makes the first dropped digit the right one. 0.0000001 cut to 2 places drops five digits but
    // has one; as "00001" it drops a 0 first and does not round up.
    if (cortar > digitos.size()) digitos.insert(0, cortar - digitos.size(), '0');
    char primeiroCortado = digitos[digitos.size() - cortar];
    digitos.erase(digitos.size() - cortar);
    if (digitos.empty()) digitos = "0";
    if (primeiroCortado >= '5') {
      // Carries through the nines: 9.9950 to 2 places keeps "999", turns it into "000" and gains a
      // "1" in front, giving "10.00".
      int i = static_cast<int>(digitos.size()) - 1;
      for (; i >= 0; --i) {
        if (digitos[static_cast<size_t>(i)] == '9') {
          digitos[static_cast<size_t>(i)] = '0';
        } else {
          ++digitos[static_cast<size_t>(i)];
          break;
        }
      }
      if (i < 0) digitos.insert(0, 1, '1');
    }
  }
  if (static_cast<int>(digitos.size()) <= casas)
    digitos.insert(0, static_cast<size_t>(casas) - digitos.size() + 1, '0');
  // Leading zeros go only from the part before the separator; after it they hold decimal places.
  digitos = SemZerosAEsquerda(digitos.substr(0, digitos.size() - static_cast<size_t>(casas))) +
            digitos.substr(digitos.size() - static_cast<size_t>(casas));
  std::string texto = digitos.substr(0, digitos.size() - static_cast<size_t>(casas));
  if (casas > 0) {
    texto += separador;
    texto += digitos.substr(digitos.size() - static_cast<size_t>(casas));
  }
  // The sign is decided on the rounded text, so -0.0040 at 2 places comes out as "0.00" and not
  // "-0.00".
  bool zero = texto.find_first_of("123456789") == std::string::npos;
  if (valor.negativo && !zero) texto.insert(0, 1, '-');
  return texto;
}

std::optional<ValorCampo::DecimalExato> LerDecimal(std::string_view texto) {
  texto = platform::TrimControls(texto);
  ValorCampo::DecimalExato valor;
  if (!texto.empty() && (texto.front() == '-' || texto.front() == '+')) {
    valor.negativo = texto.front() == '-';
    texto.remove_prefix(1);
  }
  // The first "." or "," is the decimal separator and a second one refuses the text: "1.234" is a
  // little over one, and "1.234,56" is no number. ".5" and "5." are accepted, a separator alone is
  // not.
  bool separador = false;
  bool algumDigito = false;
  for (char c : texto) {
    if (c >= '0' && c <= '9') {
      valor.digitos += c;
      algumDigito = true;
      if (separador) ++valor.casas;
    } else if ((c == '.' || c == ',') && !separador) {
      separador = true;
    } else {
      return std::nullopt;
    }
  }
  if (!algumDigito) return std::nullopt;
  // This can leave fewer digits than places: "0,05" becomes "5" with 2 places, a form that the
  // formatting functions pad again.
  valor.digitos = SemZerosAEsquerda(valor.digitos);
  if (EhZero(valor)) valor.negativo = false;
  return valor;
}

std::optional<int64_t> LerInteiro(std::string_view texto) {
  texto = platform::TrimControls(texto);
  if (!texto.empty() && texto.front() == '+') texto.remove_prefix(1);
  if (texto.empty()) return std::nullopt;
  int64_t v = 0;
  auto [p, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), v);
  // The parse must end at the end of the text, so "12,5" and "12abc" are refused and not read as
  // 12.
  if (erro != std::errc() || p != texto.data() + texto.size()) return std::nullopt;
  return v;
}

}  // namespace numero

}  // namespace nfe
