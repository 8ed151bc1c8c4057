// FormRegistry: the host's map from form and data module class names to the
// factories the packages registered. Names compare without regard to case, as the menus
// spell them freely. Each entry remembers the package that added it, so the
// entries of a package go when it is unloaded. Host side; UI thread only.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "packages/common/package_module.h"

namespace packages {

class FormRegistry : public PackageRegistry {
 public:
  // `log` receives refusals (duplicates); may be empty.
  explicit FormRegistry(std::function<void(const std::string&)> log = {});

  // Entries added until EndPackage are credited to `package`.
  void BeginPackage(std::string package) { current_ = std::move(package); }
  void EndPackage() { current_.clear(); }

  bool RegisterForm(std::string_view className, FormFactory factory) override;
  bool RegisterDataModule(std::string_view className, DataModuleFactory factory) override;

  // The factory of a class, or null when none is registered.
  const FormFactory* Find(std::string_view className) const;
  // The factory of a data module class, or null when none is registered.
  const DataModuleFactory* FindDataModule(std::string_view className) const;
  // The package a class came from ("" for one registered by the host itself).
  std::string PackageOf(std::string_view className) const;
  // The form classes a package registered (its data modules are no forms).
  std::vector<std::string> ClassesOf(std::string_view package) const;
  // Forgets every form and data module class the package registered.
  void RemovePackage(std::string_view package);

 private:
  struct Entry {
    std::string className;  // as registered
    std::string package;
    FormFactory factory;
  };
  std::function<void(const std::string&)> log_;
  std::string current_;
  struct DataModuleEntry {
    std::string className;
    std::string package;
    DataModuleFactory factory;
  };
  // False, logged, when `key` is empty, the factory missing or the name
  // taken by a form or a data module: one class name means one thing.
  bool Acceptable(const std::string& key, std::string_view className, bool hasFactory) const;

  std::map<std::string, Entry> entries_;                    // by upper-cased name
  std::map<std::string, DataModuleEntry> dataModules_;      // by upper-cased name
};

}  // namespace packages
