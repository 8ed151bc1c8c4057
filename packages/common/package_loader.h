// PackageLoader: loads packages (shared objects) for the host, checks their
// interface version, runs their Register into the host's FormRegistry and
// unloads them again. Loads are counted per file: a package already loaded is
// only counted again (its Register ran once), and it is closed when the last
// user unloads it, after its form classes were taken out of the registry. No
// object made by a package may outlive its unload. A package that fails at
// any step is logged, left unloaded, and the host goes on. UI thread only.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "packages/common/form_registry.h"
#include "platform/core/shared_library.h"

namespace packages {

struct [[nodiscard]] PackageLoad {
  bool ok = false;
  std::string pacote;  // the name the package gave itself, when it got that far
  std::string erro;    // why it was refused, in the user's terms
};

class PackageLoader {
 public:
  PackageLoader(FormRegistry& registry, std::function<void(const std::string&)> log = {});
  PackageLoader(const PackageLoader&) = delete;
  PackageLoader& operator=(const PackageLoader&) = delete;
  // Unloads whatever is still loaded.
  ~PackageLoader();

  // Loads the package at `path` (or counts one more use of it). Refused,
  // with the reason, when the file cannot be loaded, exports no entry point,
  // was built for another interface version, shares its name with a loaded
  // package, or its Register fails (whatever it had registered is removed).
  PackageLoad Load(const std::filesystem::path& path);

  // Counts one use less; at none, removes its classes and closes it. No
  // effect for a path not loaded.
  void Unload(const std::filesystem::path& path);

  bool IsLoaded(const std::filesystem::path& path) const;
  int LoadedCount() const { return static_cast<int>(loaded_.size()); }

 private:
  struct Loaded {
    std::string name;
    platform::SharedLibrary library;
    int uses = 0;
  };
  static std::string KeyOf(const std::filesystem::path& path);
  PackageLoad Refuse(const std::filesystem::path& path, std::string pacote, std::string erro);

  FormRegistry& registry_;
  std::function<void(const std::string&)> log_;
  std::map<std::string, Loaded> loaded_;
};

}  // namespace packages
