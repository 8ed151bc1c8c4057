// Strict number conversions of the NF-e reader: the places where a value that
// is not a number must stop the reading instead of turning into 0. Pure
// functions; safe from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "nfe_component/xml/valor_campo.h"
#include "platform/core/error.h"

namespace nfe {

// A text value that cannot become the integer a field needs (the conversion
// of a loosely typed value, as opposed to EConvertError's text conversions).
class EVariantTypeCastError : public platform::Error {
 public:
  using platform::Error::Error;
};

// The integer of `texto`: optional leading blanks, an optional sign and
// decimal digits only, within 32 bits.
// Throws: EConvertError "'<texto>' is not a valid integer value" otherwise.
int StrToIntEstrito(std::string_view texto);

// The integer of a text value (blanks around it allowed, optional sign,
// decimal digits, within 32 bits).
// Throws: EVariantTypeCastError
//   "Could not convert variant of type (String) into type (Integer)" otherwise.
int VariantParaInteiro(std::string_view texto);

// The decimal of `texto` read with "." and "," both as separator; when several
// separators occur all but the last are dropped ("1.234,56" is 1234.56). An
// exponent may follow ("1e308", "2,5E-3"). nullopt when the text is empty or
// not such a number.
std::optional<ValorCampo::DecimalExato> DecimalDeTexto(std::string_view texto);

// `valor` x 10^4 rounded half away from zero (a Currency raw value); nullopt
// when it does not fit in 64 bits.
std::optional<int64_t> EscaladoQuatroCasas(const ValorCampo::DecimalExato& valor);

// `valor` as the nearest double (infinite when beyond the double range).
double ParaDouble(const ValorCampo::DecimalExato& valor);

// The shortest decimal text of `valor`: "1" for 1.00, "1.5" for 1.50, "0" for
// zero; "-" in front of a negative value.
std::string TextoDecimalCurto(const ValorCampo::DecimalExato& valor);

}  // namespace nfe
