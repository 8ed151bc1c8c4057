/*
 * Keeps form and data module factories in two maps keyed by the upper-cased class name, which
 * registration and lookup build the same way. Both Register methods pass through Acceptable before
 * storing, and credit the entry to whatever current_ holds at that moment, the empty name outside
 * BeginPackage and EndPackage. RemovePackage later erases by that stored name.
 */
#include "packages/common/form_registry.h"

#include "platform/core/ascii_text.h"

namespace packages {

FormRegistry::FormRegistry(std::function<void(const std::string&)> log) : log_(std::move(log)) {}

// The first registration wins: a second one is refused even when it comes from the same package,
// and the existing entry stays as it was.
bool FormRegistry::Acceptable(const std::string& key, std::string_view className, bool hasFactory) const {
  if (key.empty() || !hasFactory) {
    if (log_) log_("Registro de formulário recusado: nome ou fábrica vazios (pacote " + current_ + ")");
    return false;
  }
  std::string owner;
  if (auto found = entries_.find(key); found != entries_.end()) {
    owner = found->second.package;
  } else if (auto module = dataModules_.find(key); module != dataModules_.end()) {
    owner = module->second.package;
  } else {
    return true;
  }
  if (log_) {
    log_("Classe " + std::string(className) + " já registrada pelo pacote " + owner + "; registro do pacote " +
         current_ + " recusado");
  }
  return false;
}

bool FormRegistry::RegisterForm(std::string_view className, FormFactory factory) {
  const std::string key = platform::ToUpper(className);
  if (!Acceptable(key, className, static_cast<bool>(factory))) return false;
  // The factory is moved only here, after the check has tested it, and the key is known to be free
  // in both maps.
  entries_.emplace(key, Entry{std::string(className), current_, std::move(factory)});
  return true;
}

bool FormRegistry::RegisterDataModule(std::string_view className, DataModuleFactory factory) {
  const std::string key = platform::ToUpper(className);
  if (!Acceptable(key, className, static_cast<bool>(factory))) return false;
  dataModules_.emplace(key, DataModuleEntry{std::string(className), current_, std::move(factory)});
  return true;
}

const DataModuleFactory* FormRegistry::FindDataModule(std::string_view className) const {
  auto found = dataModules_.find(platform::ToUpper(className));
  return found == dataModules_.end() ? nullptr : &found->second.factory;
}

const FormFactory* FormRegistry::Find(std::string_view className) const {
  auto found = entries_.find(platform::ToUpper(className));
  // Points into the map's own entry: registering other classes leaves it valid, removing the
  // owning package does not.
  return found == entries_.end() ? nullptr : &found->second.factory;
}

std::string FormRegistry::PackageOf(std::string_view className) const {
  auto found = entries_.find(platform::ToUpper(className));
  // Searches forms only, so a data module's name gives the same empty text as an unknown class.
  return found == entries_.end() ? std::string() : found->second.package;
}

std::vector<std::string> FormRegistry::ClassesOf(std::string_view package) const {
  std::vector<std::string> classes;
  for (const auto& [key, entry] : entries_) {
    if (entry.package == package) classes.push_back(entry.className);
  }
  return classes;
}

// Package names are compared exactly, case included, unlike class names. An empty name matches the
// entries registered outside any package.
void FormRegistry::RemovePackage(std::string_view package) {
  std::erase_if(entries_, [&](const auto& item) { return item.second.package == package; });
  std::erase_if(dataModules_, [&](const auto& item) { return item.second.package == package; });
}

}  // namespace packages
