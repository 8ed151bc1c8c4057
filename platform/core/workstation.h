// Identifiers of this workstation: the text the programs record as the
// machine a cash session or terminal belongs to (`MacAddress`) and the
// hardware identifier stored, enciphered, in TERMINAL.TERM_HARDWARE. Both come
// from the system's machine id; the environment may fix them (tests, cloned
// machines). Pure reads; safe from any thread.
#pragma once

#include <string>

namespace platform {

// Environment values that override the machine id readings.
inline constexpr char kEnvMacAddress[] = "VAREJON_MAC_ADDRESS";
inline constexpr char kEnvHardwareId[] = "VAREJON_HARDWARE_ID";

// `VAREJON_MAC_ADDRESS` when set; else six bytes of the machine id as
// "XX-XX-XX-XX-XX-XX" (upper-case hex); else "00-00-00-00-00-00".
std::string WorkstationMacAddress();

// `VAREJON_HARDWARE_ID` when set; else the first 16 hex digits of the machine
// id in upper case; else "0000000000000000".
std::string WorkstationHardwareId();

}  // namespace platform
