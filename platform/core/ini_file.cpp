/*
 * Turns profile text into a preamble and an ordered list of sections, answers reads and edits on
 * that list, and turns it back into text. Parsing keeps each line as read beside its trimmed key
 * and value; changing a value clears that copy, and writing uses the copy where it is still there.
 * The numeric and boolean calls are layers over ReadString and WriteString.
 */
#include "platform/core/ini_file.h"

#include <charconv>
#include <utility>

#include "platform/core/ascii_text.h"

namespace platform {
namespace {

// The views point into `text`, which must outlive them. CR LF counts as one line end, so
// "a\r\n\nb" gives "a", "" and "b"; a final line end adds no empty line after it.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      lines.push_back(text.substr(start, i - start));
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

}  // namespace

bool SameIniName(std::string_view a, std::string_view b) { return EqualsIgnoreCase(a, b); }

IniFile IniFile::FromText(std::string_view text) {
  IniFile ini;
  // A UTF-8 byte-order mark written by an editor is not part of the first name.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  for (std::string_view raw : SplitLines(text)) {
    const std::string_view trimmed = TrimBlanks(raw);
    // Chosen afresh for each line, since adding a section may move the others in memory; the
    // header branch leaves without using this reference.
    std::vector<Line>& target = ini.sections_.empty() ? ini.preamble_ : ini.sections_.back().lines;
    if (!trimmed.empty() && trimmed.front() == '[') {
      const size_t close = trimmed.find(']');
      // Without a closing bracket the line falls through and is kept as an ordinary one. Text
      // after the bracket survives only in the header as read.
      if (close != std::string_view::npos) {
        ini.sections_.push_back(
            Section{std::string(TrimBlanks(trimmed.substr(1, close - 1))), {}, std::string(raw)});
        continue;
      }
    }
    Line line;
    line.raw = std::string(raw);
    const size_t eq = trimmed.find('=');
    const bool comment = !trimmed.empty() && trimmed.front() == ';';
    // The first "=" splits the line, so ERRO2=a=b=c has the value a=b=c; a line that starts with
    // "=" has no name and stays plain text.
    if (!comment && eq != std::string_view::npos && eq > 0) {
      line.isKey = true;
      line.key = std::string(TrimBlanks(trimmed.substr(0, eq)));
      line.value = std::string(TrimBlanks(trimmed.substr(eq + 1)));
    }
    target.push_back(std::move(line));
  }
  return ini;
}

IniFile IniFile::Load(const std::filesystem::path& path, IniEncoding encoding) {
  return FromText(ReadTextFile(path, encoding).value_or(std::string()));
}

std::string IniFile::ToText() const {
  std::string out;
  auto writeLines = [&out](const std::vector<Line>& lines) {
    for (const Line& line : lines) {
      // A key line that was read holds at least its "=", so an empty raw can only mean that it was
      // added or changed.
      if (line.isKey && line.raw.empty()) {
        out.append(line.key).append("=").append(line.value);
      } else {
        out.append(line.raw);
      }
      out.append("\r\n");
    }
  };
  writeLines(preamble_);
  for (const Section& section : sections_) {
    if (section.header.empty()) {
      out.append("[").append(section.name).append("]");
    } else {
      out.append(section.header);
    }
    out.append("\r\n");
    writeLines(section.lines);
  }
  return out;
}

void IniFile::Save(const std::filesystem::path& path, IniEncoding encoding) const {
  WriteTextFile(path, ToText(), encoding);
}

// With duplicate sections the first one in the file wins. The pointer is good only until sections_
// is next changed.
const IniFile::Section* IniFile::FindSection(std::string_view name) const {
  const std::string_view wanted = TrimBlanks(name);
  for (const Section& section : sections_) {
    if (SameIniName(section.name, wanted)) return &section;
  }
  return nullptr;
}

IniFile::Section* IniFile::FindSection(std::string_view name) {
  return const_cast<Section*>(std::as_const(*this).FindSection(name));
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
  if (const Section* s = FindSection(section)) {
    const std::string_view wanted = TrimBlanks(key);
    for (const Line& line : s->lines) {
      if (line.isKey && SameIniName(line.key, wanted)) return line.value;
    }
  }
  return std::string(defaultValue);
}

int32_t IniFile::ReadInteger(std::string_view section, std::string_view key,
                             int32_t defaultValue) const {
  if (!ValueExists(section, key)) return defaultValue;
  const std::string text = ReadString(section, key);
  std::string_view digits = text;
  bool negative = false;
  if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  int base = 10;
  if (!digits.empty() && digits.front() == '$') {
    base = 16;
    digits.remove_prefix(1);
  } else if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    base = 16;
    digits.remove_prefix(2);
  }
  // A bare "$" or a lone sign leaves nothing to parse. A bare "0x" is too short for the
  // hexadecimal branch and fails below at the "x".
  if (digits.empty()) return defaultValue;
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
  // from_chars stops at the first character it cannot use, so the end must be reached: 12a stops
  // at "a" and gives the default.
  if (ec != std::errc() || end != digits.data() + digits.size()) return defaultValue;
  if (negative) value = -value;
  // Parsing in 64 bits lets -2147483648 through, as 2147483648 is negated before this check, and
  // turns 99999999999 away.
  if (value < INT32_MIN || value > INT32_MAX) return defaultValue;
  return static_cast<int32_t>(value);
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const {
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

// Looks for the key while noting the spot after the last key seen. For the lines b=1, a=2 and a
// blank one, insertAt ends at 2, so a new key lands before the blank; with no keys it stays 0,
// right under the header.
void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  const std::string_view name = TrimBlanks(key);
  Section* s = FindSection(section);
  if (s == nullptr) {
    sections_.push_back(Section{std::string(TrimBlanks(section)), {}, {}});
    s = &sections_.back();
  }
  size_t insertAt = 0;
  for (size_t i = 0; i < s->lines.size(); ++i) {
    Line& line = s->lines[i];
    if (!line.isKey) continue;
    if (SameIniName(line.key, name)) {
      // An equal value leaves raw alone, so the line keeps its spacing when saved.
      if (line.value != value) {
        line.value = std::string(value);
        line.raw.clear();  // rewritten as key=value
      }
      return;
    }
    insertAt = i + 1;
  }
  Line line;
  line.isKey = true;
  line.key = std::string(name);
  line.value = std::string(value);
  s->lines.insert(s->lines.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(line));
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int64_t value) {
  WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

std::vector<std::string> IniFile::ReadSections() const {
  std::vector<std::string> names;
  for (const Section& section : sections_) names.push_back(section.name);
  return names;
}

std::vector<std::string> IniFile::ReadSection(std::string_view section) const {
  std::vector<std::string> keys;
  if (const Section* s = FindSection(section)) {
    for (const Line& line : s->lines) {
      if (line.isKey) keys.push_back(line.key);
    }
  }
  return keys;
}

std::vector<std::string> IniFile::ReadSectionValues(std::string_view section) const {
  std::vector<std::string> values;
  if (const Section* s = FindSection(section)) {
    for (const Line& line : s->lines) {
      if (line.isKey) values.push_back(line.key + "=" + line.value);
    }
  }
  return values;
}

bool IniFile::SectionExists(std::string_view section) const { return FindSection(section) != nullptr; }

// Tells a key with an empty value from a missing one, which ReadString with its default of ""
// cannot.
bool IniFile::ValueExists(std::string_view section, std::string_view key) const {
  if (const Section* s = FindSection(section)) {
    const std::string_view wanted = TrimBlanks(key);
    for (const Line& line : s->lines) {
      if (line.isKey && SameIniName(line.key, wanted)) return true;
    }
  }
  return false;
}

// Removes all sections with the name, where the other calls stop at the first.
void IniFile::EraseSection(std::string_view section) {
  const std::string_view wanted = TrimBlanks(section);
  std::erase_if(sections_, [&](const Section& s) { return SameIniName(s.name, wanted); });
}

void IniFile::DeleteKey(std::string_view section, std::string_view key) {
  if (Section* s = FindSection(section)) {
    const std::string_view wanted = TrimBlanks(key);
    for (auto it = s->lines.begin(); it != s->lines.end(); ++it) {
      // Only the first match goes; the loop must end here because erase invalidates the iterator.
      if (it->isKey && SameIniName(it->key, wanted)) {
        s->lines.erase(it);
        return;
      }
    }
  }
}

}  // namespace platform
