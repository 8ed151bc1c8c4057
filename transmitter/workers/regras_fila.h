// Where the NFC-e queue rules live: the program's path with ".ini" (uplinker
// beside uplinker.ini). The rule editor writes the file and the NFC-e worker
// reads it through this one function, so a renamed program still finds the
// rules its editor saved. Pure function; any thread.
#pragma once

#include <filesystem>

namespace transmitter {

// `programa`: the program's path (folder and executable name).
std::filesystem::path ArquivoRegrasFila(const std::filesystem::path& programa);

}  // namespace transmitter
