// Test support only: switches the process locale for a scope, so formatting can
// be shown not to depend on it. The Brazilian locale is taken from the system,
// or from the copy the build compiles beside the tests when the system lacks it.
// Not thread-safe (the process locale is global); tests only.
#pragma once

#include <gtest/gtest.h>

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

// Fixture of tests that must give the same answers under every test locale;
// instantiate with INSTANTIATE_SOB_LOCALES(Suite).
class TesteSobLocale : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (!AtivarLocale(GetParam())) GTEST_SKIP() << "locale " << GetParam() << " ausente";
  }

 private:
  LocaleEscopo escopo_;
};

inline std::string NomeLocale(const ::testing::TestParamInfo<const char*>& info) {
  return info.param[0] == 'C' ? "C" : "ptBR";
}

#define INSTANTIATE_SOB_LOCALES(Suite)                                                  \
  INSTANTIATE_TEST_SUITE_P(Locales, Suite, ::testing::ValuesIn(::nfe::teste::kLocalesTeste), \
                           ::nfe::teste::NomeLocale)

}  // namespace nfe::teste
