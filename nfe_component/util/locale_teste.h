// Test support only: switches the process locale for a scope, so formatting can
// be shown not to depend on it. The Brazilian locale is taken from the system,
// or from the copy the build compiles beside the tests when the system lacks it.
// Not thread-safe (the process locale is global); tests only.
#pragma once

#include <clocale>
#include <cstdlib>
#include <string>

namespace nfe::teste {

// Switches LC_ALL to `nome`; false when the locale is not available.
inline bool AtivarLocale(const char* nome) {
  if (std::setlocale(LC_ALL, nome) != nullptr) return true;
#ifdef VAREJON_TEST_LOCPATH
  ::setenv("LOCPATH", VAREJON_TEST_LOCPATH, 1);
  if (std::setlocale(LC_ALL, nome) != nullptr) return true;
#endif
  return false;
}

// Restores the locale that was active when it was built.
class LocaleEscopo {
 public:
  LocaleEscopo() {
    const char* atual = std::setlocale(LC_ALL, nullptr);
    anterior_ = atual != nullptr ? atual : "C";
  }
  ~LocaleEscopo() { std::setlocale(LC_ALL, anterior_.c_str()); }
  LocaleEscopo(const LocaleEscopo&) = delete;
  LocaleEscopo& operator=(const LocaleEscopo&) = delete;

 private:
  std::string anterior_;
};

inline constexpr const char* kLocalesTeste[] = {"C", "pt_BR.UTF-8"};

}  // namespace nfe::teste
