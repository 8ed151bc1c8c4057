// Registry: the Windows registry as the packages use it (open a key under
// HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE, read and write values), kept in
// one profile file per root in a folder the caller names. Every write is
// recorded so tests and the user's log can see what a package changed.
// Each write saves the root's file at once. One object per thread; two
// objects on one folder see each other's saved writes when they reopen a key.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ini_file.h"

namespace platform {

enum class RegistryRoot { kCurrentUser, kLocalMachine };

struct RegistryWrite {
  RegistryRoot root = RegistryRoot::kCurrentUser;
  std::string key;    // as the caller named it, "\\"-separated
  std::string name;   // value name
  std::string value;  // text form of what was written
};

class Registry {
 public:
  // `folder` holds "HKEY_CURRENT_USER.reg.ini" and "HKEY_LOCAL_MACHINE.reg.ini".
  explicit Registry(std::filesystem::path folder);

  // Makes `key` the current key. A key that does not exist is created when
  // `criar`, else the call fails: false, and the current key is unchanged.
  // Creating throws FileError, writing nothing, when the root's file cannot
  // be read by this user.
  bool OpenKey(RegistryRoot root, std::string_view key, bool criar);
  void CloseKey() { current_.reset(); }
  bool KeyExists(RegistryRoot root, std::string_view key) const;

  // Reads of the current key: nullopt when no key is open or the value is missing.
  std::optional<std::string> ReadString(std::string_view name) const;
  std::optional<int32_t> ReadInteger(std::string_view name) const;
  bool ValueExists(std::string_view name) const;

  // Writes to the current key and saves. Throws std::logic_error with no key
  // open, FileError when the file cannot be read by this user (nothing is
  // written then) or cannot be written.
  void WriteString(std::string_view name, std::string_view value);
  void WriteInteger(std::string_view name, int32_t value);

  const std::vector<RegistryWrite>& Writes() const { return writes_; }

 private:
  struct OpenedKey {
    RegistryRoot root;
    std::string key;
  };
  std::filesystem::path FileOf(RegistryRoot root) const;
  void Write(std::string_view name, std::string value);

  std::filesystem::path folder_;
  std::optional<OpenedKey> current_;
  std::vector<RegistryWrite> writes_;
};

}  // namespace platform
