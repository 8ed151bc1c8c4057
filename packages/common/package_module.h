// What a package and the host agree on: the one exported C entry point of a
// package, the interface version, and the registry a package's Register adds
// its form classes and data modules to. A package calls nothing of the host before Register;
// no exception crosses the entry point (VAREJON_PACKAGE catches them). Used on
// the user-interface thread.
//
// A package source ends with
//   namespace packages::exemplo { void Register(packages::PackageRegistry& r); }
//   VAREJON_PACKAGE("exemplo", packages::exemplo::Register)
// and tests link the package's sources and call its Register directly.
#pragma once

#include <cstddef>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <string_view>

class QWidget;

namespace packages {

// Raised when the host and a package were built against different host
// layers. 2: the registry takes data modules too.
inline constexpr int kPackageInterfaceVersion = 2;
inline constexpr char kPackageEntryPoint[] = "VarejonPackageEntry";

// Builds a form of a registered class. `mainForm` is the host's main form,
// on which the form finds "funcBasico" and the other host objects, and the
// parent of the new form. May throw; the host reports it.
using FormFactory = std::function<std::unique_ptr<QWidget>(QWidget* mainForm)>;

// What a data module registered by name is to whoever creates it by that
// name: an object it owns and frees. The package's own code knows the class.
class DataModule {
 public:
  virtual ~DataModule() = default;
};

// Builds a data module of a registered class on the host's helper found on
// `mainForm` ("funcBasico"). May throw; the caller reports it.
using DataModuleFactory = std::function<std::unique_ptr<DataModule>(QWidget* mainForm)>;

class PackageRegistry {
 public:
  virtual ~PackageRegistry() = default;
  // Registers a form class by the name menus and settings spell
  // ("TFConfiguracoes"). False when the name is taken: the first keeps it,
  // the refusal is logged.
  virtual bool RegisterForm(std::string_view className, FormFactory factory) = 0;
  // Registers a data module class by name ("TdmOs_Simplificada"), under the
  // same rules: the first keeps a name, a second is logged and refused.
  virtual bool RegisterDataModule(std::string_view className, DataModuleFactory factory) = 0;
};

using RegisterFunction = void (*)(PackageRegistry& registry);

}  // namespace packages

extern "C" {
struct VarejonPackageDescriptor {
  int interfaceVersion;
  const char* name;
  // Runs the package's Register on a packages::PackageRegistry. 0 when it
  // completed; otherwise the reason in `erro` (NUL-terminated, at most
  // `erroSize` bytes) and non-zero. Never throws.
  int (*registerPackage)(packages::PackageRegistry* registry, char* erro, size_t erroSize);
};
}

#define VAREJON_PACKAGE_CONCAT_(a, b) a##b
#define VAREJON_PACKAGE(NAME, REGISTER)                                                             \
  namespace {                                                                                        \
  int VarejonRegisterTrampoline(packages::PackageRegistry* registry, char* erro, size_t erroSize) { \
    try {                                                                                            \
      REGISTER(*registry);                                                                           \
      return 0;                                                                                      \
    } catch (const std::exception& e) {                                                              \
      std::snprintf(erro, erroSize, "%s", e.what());                                                 \
    } catch (...) {                                                                                  \
      std::snprintf(erro, erroSize, "%s", "exceção desconhecida");                                   \
    }                                                                                                \
    return 1;                                                                                        \
  }                                                                                                  \
  const VarejonPackageDescriptor kVarejonPackageDescriptor = {packages::kPackageInterfaceVersion,   \
                                                               NAME, &VarejonRegisterTrampoline};    \
  }                                                                                                  \
  extern "C" __attribute__((visibility("default"))) const VarejonPackageDescriptor*                 \
  VarejonPackageEntry() {                                                                            \
    return &kVarejonPackageDescriptor;                                                               \
  }
