// Forms of the values that the NF-e model and writers insert into XML text
// they build by hand (protocol fragments, attribute values): escaped text and
// dates without UTC offset. Pure functions; any thread.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/date_time.h"

namespace nfe {

// Text content: "&", "<" and ">" as entities; anything else unchanged, so a
// clean value keeps its bytes.
std::string EscaparTextoXml(std::string_view text);

// Attribute value in double quotes: as EscaparTextoXml plus '"'.
std::string EscaparAtributoXml(std::string_view text);

// "yyyy-mm-ddThh:nn:ss" of a day count (no UTC offset).
std::string DataHoraSemFuso(platform::TDateTime value);

}  // namespace nfe
