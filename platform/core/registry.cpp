/*
 * Keeps registry keys as sections of one ini file per root, and their values as entries. OpenKey
 * chooses the current key, which the reads and writes then use. The file's content is not held
 * between calls: each read or write loads it again, and a write changes one entry and saves the
 * file.
 */
#include "platform/core/registry.h"

#include <charconv>
#include <stdexcept>

#include "platform/core/settings_rewrite_guard.h"

namespace platform {

namespace {

// Keys compare without regard to case, as section names do; a leading or
// trailing separator names the same key.
std::string NormaliseKey(std::string_view key) {
  while (!key.empty() && key.front() == '\\') key.remove_prefix(1);
  while (!key.empty() && key.back() == '\\') key.remove_suffix(1);
  // Only the ends are trimmed: "\Software\Varejon\" becomes "Software\Varejon", its case kept. A
  // name of nothing but separators becomes empty, which OpenKey refuses.
  return std::string(key);
}

// An empty section marks a key that exists without values.
constexpr char kKeyMarker[] = "@key";

}  // namespace

Registry::Registry(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::filesystem::path Registry::FileOf(RegistryRoot root) const {
  return folder_ / (root == RegistryRoot::kCurrentUser ? "HKEY_CURRENT_USER.reg.ini" : "HKEY_LOCAL_MACHINE.reg.ini");
}

bool Registry::KeyExists(RegistryRoot root, std::string_view key) const {
  return IniFile::Load(FileOf(root)).SectionExists(NormaliseKey(key));
}

bool Registry::OpenKey(RegistryRoot root, std::string_view key, bool criar) {
  const std::string name = NormaliseKey(key);
  if (name.empty()) return false;
  IniFile file = IniFile::Load(FileOf(root));
  if (!file.SectionExists(name)) {
    if (!criar) return false;
    // A file closed to this user read as empty: saving would lose every key.
    ExigeLeituraAntesDeGravar(FileOf(root));
    std::filesystem::create_directories(folder_);
    file.WriteString(name, kKeyMarker, "1");
    file.Save(FileOf(root));
  }
  // Reached only once the key is in the file; a false return or a throw before this leaves the
  // earlier key current.
  current_ = OpenedKey{root, name};
  return true;
}

std::optional<std::string> Registry::ReadString(std::string_view name) const {
  if (!current_) return std::nullopt;
  IniFile file = IniFile::Load(FileOf(current_->root));
  // Asked first because the "" default below would make a missing value look like a stored empty
  // one.
  if (!file.ValueExists(current_->key, name)) return std::nullopt;
  return file.ReadString(current_->key, name, "");
}

std::optional<int32_t> Registry::ReadInteger(std::string_view name) const {
  std::optional<std::string> text = ReadString(name);
  if (!text) return std::nullopt;
  int32_t value = 0;
  auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
  // The whole text must be the number: "443" gives 443, while "443x", an empty text or 2147483648,
  // beyond int32_t, gives nullopt.
  if (ec != std::errc() || end != text->data() + text->size()) return std::nullopt;
  return value;
}

bool Registry::ValueExists(std::string_view name) const { return ReadString(name).has_value(); }

void Registry::WriteString(std::string_view name, std::string_view value) { Write(name, std::string(value)); }

void Registry::WriteInteger(std::string_view name, int32_t value) { Write(name, std::to_string(value)); }

void Registry::Write(std::string_view name, std::string value) {
  if (!current_) throw std::logic_error("Registry: nenhuma chave aberta para gravar " + std::string(name));
  ExigeLeituraAntesDeGravar(FileOf(current_->root));
  // Loaded afresh so that entries another object has saved since are kept when the file is written
  // back.
  IniFile file = IniFile::Load(FileOf(current_->root));
  file.WriteString(current_->key, name, value);
  std::filesystem::create_directories(folder_);
  file.Save(FileOf(current_->root));
  // Recorded last, so a save that throws leaves no entry in Writes.
  writes_.push_back(RegistryWrite{current_->root, current_->key, std::string(name), std::move(value)});
}

}  // namespace platform
