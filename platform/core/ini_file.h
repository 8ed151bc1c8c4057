// IniFile: an in-memory profile (".ini") file with the Windows rules the shops'
// files follow: section and key names compare without regard to case, sections
// and keys stay in file order, values are kept as written, lines end in CR LF.
// A value object; not synchronised (guard shared files with FileGate).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/text_file.h"

namespace platform {

// How the bytes of a profile file map to the UTF-8 strings of an IniFile.
using IniEncoding = TextEncoding;

class IniFile {
 public:
  IniFile() = default;

  // Returns the file at `path`; a missing or unreadable file gives an empty
  // IniFile, as a profile file that does not exist reads as all defaults.
  static IniFile Load(const std::filesystem::path& path,
                      IniEncoding encoding = IniEncoding::kAsIs);

  // Parses `text` (lines ended by CR LF, LF or CR).
  static IniFile FromText(std::string_view text);

  // The whole file as text, every line ended by CR LF; lines that were read
  // and not changed keep their spacing.
  std::string ToText() const;

  // Writes the file through a temporary file in the same folder renamed over
  // `path`, so readers see either the old or the new content.
  // Throws FileError when the file cannot be written.
  void Save(const std::filesystem::path& path, IniEncoding encoding = IniEncoding::kAsIs) const;

  // Value of `key` in `section` (first match, names without regard to case)
  // with surrounding blanks removed; `defaultValue` when either is missing.
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view defaultValue = {}) const;
  // Decimal (or "$"/"0x" hexadecimal) integer; `defaultValue` when missing or
  // not a 32-bit integer.
  int32_t ReadInteger(std::string_view section, std::string_view key,
                      int32_t defaultValue = 0) const;
  // ReadInteger(...) != 0, so only numbers count: "True" reads as the default.
  bool ReadBool(std::string_view section, std::string_view key, bool defaultValue = false) const;

  // Sets `key` in `section`, replacing its value in place or appending the key
  // after the section's last key; a missing section is appended at the end.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int64_t value);
  // Writes "1" or "0".
  void WriteBool(std::string_view section, std::string_view key, bool value);

  // Names of all sections, in file order.
  std::vector<std::string> ReadSections() const;
  // Key names of `section` in file order (empty when the section is missing).
  std::vector<std::string> ReadSection(std::string_view section) const;
  // "key=value" for every key of `section`, in file order.
  std::vector<std::string> ReadSectionValues(std::string_view section) const;

  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  // Removes the section with all its lines; no effect when missing.
  void EraseSection(std::string_view section);
  // Removes the key's line; no effect when missing.
  void DeleteKey(std::string_view section, std::string_view key);

 private:
  struct Line {
    // A key line holds key and value; any other line (blank, comment, text
    // without "=") is not a key. `raw` is the line as read: lines nobody
    // changed are written back exactly so (a key line gets key=value once
    // its value is changed, and when it was added).
    bool isKey = false;
    std::string key;
    std::string value;
    std::string raw;
  };
  struct Section {
    std::string name;
    std::vector<Line> lines;
    std::string header;  // the header line as read; empty for an added section
  };

  const Section* FindSection(std::string_view name) const;
  Section* FindSection(std::string_view name);

  // Lines before the first section header.
  std::vector<Line> preamble_;
  std::vector<Section> sections_;
};

// Compares two names the way profile files do: ASCII letters without regard
// to case, every other byte exactly.
bool SameIniName(std::string_view a, std::string_view b);

}  // namespace platform
