// NF-e TXT import layouts per layout version, as the string-template generator
// consumes them (one upper-cased line per record). Pure; safe from any thread.
#pragma once

#include <string>
#include <string_view>

namespace nfe {

// Layout text of "1.10", "2.00", "3.10" or "4.00" (exact comparison), each line
// ended by a line break; "" for any other version text.
std::string LayoutTXTNFe(std::string_view versao);

}  // namespace nfe
