// Test support: the NF-e tests' name for running code under the C and the
// Brazilian locale (see platform/testing/test_locale.h).
#pragma once

#include "platform/testing/test_locale.h"

namespace nfe::teste {

inline std::vector<std::string> EmCadaLocale(const std::function<void()>& corpo) {
  return platform::testing::RunUnderEachLocale(corpo);
}

}  // namespace nfe::teste
