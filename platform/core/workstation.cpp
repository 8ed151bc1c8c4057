/*
 * Derives two identifiers for the machine, each taken from an environment variable if it is not
 * empty, else from the hex digits of the machine id, else a string of zeros. Nothing is cached, so
 * each call reads the sources again.
 */
#include "platform/core/workstation.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/core/error.h"
#include "platform/core/whole_file.h"

namespace platform {

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

// The hex digits of the system's machine id (systemd's, then D-Bus's).
std::string MachineIdHex() {
  for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    std::string line;
    try {
      line = ReadWholeFile(path);
    } catch (const FileError&) {
      continue;
    }
    // Keeps the first line only; without a newline find gives npos and min leaves the length as it
    // is.
    line.resize(std::min(line.size(), line.find('\n')));
    std::string hex;
    for (char c : line) {
      if (std::isxdigit(static_cast<unsigned char>(c))) hex += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    // A file with fewer than 16 digits is passed over for the next path, so callers get either an
    // empty string or enough digits for both identifiers.
    if (hex.size() >= 16) return hex;
  }
  return {};
}

}  // namespace

std::string WorkstationMacAddress() {
  std::string fixed = Environment(kEnvMacAddress);
  if (!fixed.empty()) return fixed;
  std::string hex = MachineIdHex();
  if (hex.size() < 12) return "00-00-00-00-00-00";
  std::string mac;
  // Digits "0123456789AB" become "01-23-45-67-89-AB".
  for (size_t i = 0; i < 12; i += 2) {
    if (!mac.empty()) mac += '-';
    mac += hex.substr(i, 2);
  }
  return mac;
}

std::string WorkstationHardwareId() {
  std::string fixed = Environment(kEnvHardwareId);
  if (!fixed.empty()) return fixed;
  std::string hex = MachineIdHex();
  if (hex.size() < 16) return "0000000000000000";
  return hex.substr(0, 16);
}

}  // namespace platform
