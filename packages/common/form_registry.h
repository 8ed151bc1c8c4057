// FormRegistry: the host's map from form class names to the factories the
// packages registered. Names compare without regard to case, as the menus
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

  // The factory of a class, or null when none is registered.
  const FormFactory* Find(std::string_view className) const;
  // The package a class came from ("" for one registered by the host itself).
  std::string PackageOf(std::string_view className) const;
  std::vector<std::string> ClassesOf(std::string_view package) const;
  // Forgets every class the package registered.
  void RemovePackage(std::string_view package);

 private:
  struct Entry {
    std::string className;  // as registered
    std::string package;
    FormFactory factory;
  };
  std::function<void(const std::string&)> log_;
  std::string current_;
  std::map<std::string, Entry> entries_;  // by upper-cased name
};

}  // namespace packages
