// The run-time ini that held the NFC-e queue rules before the database kept
// them: the program's path with ".ini" (uplinker beside uplinker.ini). The
// NFC-e worker imports its rules from there while the database has none,
// and the rule editor shows them meanwhile, both through this one function,
// so a renamed program still finds them. Pure function; any thread.
#pragma once

#include <filesystem>

namespace transmitter {

// `programa`: the program's path (folder and executable name).
std::filesystem::path ArquivoRegrasFila(const std::filesystem::path& programa);

}  // namespace transmitter
