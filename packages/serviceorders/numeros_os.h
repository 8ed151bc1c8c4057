// The number rules of a service order that need no database: the order
// number with its two modulo-11 check digits, the truncation of item totals,
// typed numbers and SQL number literals, and the ABNT rounding of totals.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace packages::serviceorders {

// The modulo-11 check digit of a digit string: weights 2..9 from the right,
// repeating; 11 - (sum mod 11), or 0 when the remainder is 0 or 1.
int DigitoModulo11(std::string_view digitos);

// `id` written with at least five digits, "-", then two check digits (the
// second over the text followed by the first): 123 gives "00123-60".
std::string Gera_Num_OS(int64_t id);

// Rounds at 2n decimals, then cuts to n decimals; 0 for values not above 0.
// 64-bit integers, so totals of any realistic size keep their value.
double Truncar(double valor, int casas);

// Typed number ("1.234,5") normalised to n decimals with a comma and no
// thousands separator ("1234,50"); "0" when it does not read or is 0.
std::string mStrtoFloat(std::string_view texto, int casas);

// Number as an SQL literal with n decimals ("1234.50"); 0 gives "0".
std::string FormataFloatSQL(double valor, int casas);

// Rounds to `casas` decimals with the ABNT rule (ties to the even digit, a
// tie judged within 0.00001).
double RoundABNT(double valor, int casas);

// Quantity as the stock routine reads it: "5", "-6", "2.5".
std::string TextoQuantidade(double quantidade);

}  // namespace packages::serviceorders
