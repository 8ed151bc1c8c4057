// Locale-independent decimal formatting and parsing for the fiscal layouts:
// money and quantities are fixed-point integers; rounding is half away from zero.
// Pure functions; never look at the process locale; safe from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace nfe {

// Scale of the document model's money and quantities (value x 10 000).
inline constexpr int kEscalaMoeda = 4;

// `valorEscalado` / 10^escala written with exactly `casas` decimal places
// (rounded half away from zero), at least one digit before the separator, no
// thousands separator: FormatarDecimal(15000, 4, 2) = "1.50",
// FormatarDecimal(-5, 4, 3) = "-0.001" (half away from zero), and "-0.00" never
// appears (a value that rounds to zero is written unsigned).
// Requires: 0 <= escala <= 18, 0 <= casas <= 18.
std::string FormatarDecimal(int64_t valorEscalado, int escala, int casas,
                            char separadorDecimal = '.');

// `valor` written with exactly `casas` places: the shortest decimal text that
// reads back as `valor` is rounded half away from zero (so 1.005 gives "1.01").
// Non-finite values give "0" with `casas` zeros.
// Requires: 0 <= casas <= 18.
std::string FormatarDecimal(double valor, int casas, char separadorDecimal = '.');

// The shortest decimal text that reads back as `valor`, with "." (no exponent
// for ordinary magnitudes): 1234.5 gives "1234.5", 2.0 gives "2".
std::string DoubleParaTexto(double valor);

// Rounds `valorEscalado` (at `escalaOrigem` places) to `escalaDestino` places,
// half away from zero. Requires: escalas 0..18; escalaDestino <= escalaOrigem.
int64_t ArredondarEscalado(int64_t valorEscalado, int escalaOrigem, int escalaDestino);

// Reads a decimal text accepting "." or "," as separator (when several
// separators appear, all but the last are dropped: "1.234,56" -> 1234.56),
// "inf" and "nan" refused,
// an optional leading sign, surrounding blanks ignored. False (and `valor`
// untouched) for an empty or non-numeric text.
bool TextoParaDouble(std::string_view texto, double& valor);

// As TextoParaDouble into a fixed-point integer at `escala` places, rounding
// extra places half away from zero. False on empty, non-numeric or overflow.
bool TextoParaEscalado(std::string_view texto, int escala, int64_t& valorEscalado);

}  // namespace nfe
