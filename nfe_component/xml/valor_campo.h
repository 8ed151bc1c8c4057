// ValorCampo: the loosely typed value that the XML generator takes and the tag
// and DOM readers return (text, integer, exact decimal, binary floating point,
// date-time, Boolean or nothing), with conversions that never depend on the
// process locale. A plain value type; copies may be used from any thread.
#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/date_time.h"

namespace nfe {

class ValorCampo {
 public:
  enum class Tipo : uint8_t { Nulo, Texto, Inteiro, Decimal, Real, DataHora, Booleano };

  ValorCampo() = default;
  ValorCampo(std::string texto) : tipo_(Tipo::Texto), texto_(std::move(texto)) {}
  ValorCampo(std::string_view texto) : tipo_(Tipo::Texto), texto_(texto) {}
  ValorCampo(const char* texto) : tipo_(Tipo::Texto), texto_(texto ? texto : "") {}
  template <std::integral I>
    requires(!std::same_as<I, bool> && !std::same_as<I, char>)
  ValorCampo(I inteiro) : tipo_(Tipo::Inteiro), inteiro_(static_cast<int64_t>(inteiro)) {}
  ValorCampo(bool booleano) : tipo_(Tipo::Booleano), inteiro_(booleano ? 1 : 0) {}
  // Binary floating point (unit values with many places). Formatted from its
  // shortest round-trip decimal text, so 2.675 rounds as the decimal 2.675.
  ValorCampo(double real) : tipo_(Tipo::Real), real_(real) {}

  // The exact decimal `unidades` / 10^casas (money x 10000 is Decimal(raw, 4)).
  // Requires: 0 <= casas <= 18.
  static ValorCampo Decimal(int64_t unidades, int casas);
  // A day count since 1899-12-30 meant as a date-time.
  static ValorCampo DataHora(platform::TDateTime valor);

  Tipo TipoValor() const { return tipo_; }
  // The text of a Texto value, without a copy (empty for the other kinds).
  std::string_view TextoProprio() const { return texto_; }
  bool IsNulo() const { return tipo_ == Tipo::Nulo; }

  // The value as text: texts as they are; integers in decimal; decimals and
  // reals with "." and no trailing zeros ("1234.5", "2"); dates as
  // "dd/mm/yyyy" or "dd/mm/yyyy hh:nn:ss"; Booleans as "True"/"False";
  // nothing as "".
  std::string AsString() const;
  // Integers as they are; decimals and reals rounded half away from zero;
  // texts read as a whole decimal integer (0 when they are not); Booleans 0/1.
  int64_t AsInt64() const;
  // AsInt64 narrowed; 0 when it does not fit in 32 bits.
  int32_t AsInteger() const;
  // Numbers as double; texts read with "." or "," as separator (0 when not a
  // number); dates as their day count.
  double AsDouble() const;
  // The value scaled by 10^casas and rounded half away from zero
  // (AsEscalado(4) gives a Currency raw value). 0 for non-numbers or overflow.
  int64_t AsEscalado(int casas) const;
  // Dates and numbers as a day count; texts "yyyy-mm-dd[Thh:nn:ss]" or
  // "dd/mm/yyyy[ hh:nn:ss]"; nothing as 0 (the empty date).
  // Throws: EConvertError for a text that is not such a date.
  platform::TDateTime AsDateTime() const;
  // Booleans as they are; numbers true when not zero; texts true for "true"
  // or "1" in any letter case.
  bool AsBoolean() const;

  // Exact decimal form of a numeric value or numeric text: digits without
  // sign, and the count of them after the separator. Empty for non-numbers.
  struct DecimalExato {
    bool negativo = false;
    std::string digitos;  // at least one digit
    int casas = 0;
  };
  std::optional<DecimalExato> ComoDecimalExato() const;
  // An integer, Boolean or Decimal as `unidades` / 10^`casas`, without
  // building the exact form's digits; false for the other kinds.
  bool UnidadesECasas(int64_t& unidades, int& casas) const;

  friend bool operator==(const ValorCampo& a, const ValorCampo& b) = default;

 private:
  Tipo tipo_ = Tipo::Nulo;
  std::string texto_;
  int64_t inteiro_ = 0;  // Inteiro, Booleano, and the units of Decimal
  int casas_ = 0;        // Decimal
  double real_ = 0;      // Real, DataHora
};

// Locale-free number text helpers shared by the generator and the readers.
namespace numero {

// `valor` rounded half away from zero to exactly `casas` places, with
// `separador` and at least one digit before it; no thousands separator.
std::string FormatarDecimal(const ValorCampo::DecimalExato& valor, int casas, char separador);

// Parses "[-+]digits[(.|,)digits]" (blanks around allowed). nullopt otherwise.
std::optional<ValorCampo::DecimalExato> LerDecimal(std::string_view texto);

// True when the exact value is zero.
bool EhZero(const ValorCampo::DecimalExato& valor);

// True when the exact value has no non-zero digit after the separator.
bool EhInteiro(const ValorCampo::DecimalExato& valor);

// Parses an optionally signed decimal integer that must fill the whole text.
std::optional<int64_t> LerInteiro(std::string_view texto);

}  // namespace numero

}  // namespace nfe
