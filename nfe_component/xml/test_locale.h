// Test support: runs a piece of code under the C locale and under a Brazilian
// locale (decimal comma), to show that output does not depend on LC_ALL.
// When the system has no pt_BR locale, the copy the build compiled is used, or
// else one is compiled into a temporary folder (removed at exit); both are
// found through LOCPATH.
#pragma once

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

namespace nfe::teste {

class PastaLocale {
 public:
  ~PastaLocale() {
    std::error_code ec;
    if (!pasta_.empty()) std::filesystem::remove_all(pasta_, ec);
  }
  bool Ativar() {
    if (std::setlocale(LC_ALL, "pt_BR.UTF-8") || std::setlocale(LC_ALL, "pt_BR.utf8"))
      return true;
#ifdef VAREJON_TEST_LOCPATH
    ::setenv("LOCPATH", VAREJON_TEST_LOCPATH, 1);
    if (std::setlocale(LC_ALL, "pt_BR.UTF-8")) return true;
#endif
    if (pasta_.empty()) {
      pasta_ = std::filesystem::temp_directory_path() /
               ("varejon-locale-" + std::to_string(::getpid()));
      std::filesystem::create_directories(pasta_);
      std::string comando = "localedef -i pt_BR -f UTF-8 '" + (pasta_ / "pt_BR.UTF-8").string() +
                            "' >/dev/null 2>&1";
      if (std::system(comando.c_str()) != 0) return false;
      ::setenv("LOCPATH", pasta_.c_str(), 1);
    }
    return std::setlocale(LC_ALL, "pt_BR.UTF-8") != nullptr;
  }

 private:
  std::filesystem::path pasta_;
};

// The locale names under which `corpo` ran (pt_BR is skipped only when it
// cannot be made available at all).
inline std::vector<std::string> EmCadaLocale(const std::function<void()>& corpo) {
  static PastaLocale pasta;
  std::vector<std::string> usados;
  std::setlocale(LC_ALL, "C");
  corpo();
  usados.push_back("C");
  if (pasta.Ativar()) {
    corpo();
    usados.push_back("pt_BR.UTF-8");
  }
  std::setlocale(LC_ALL, "C");
  return usados;
}

}  // namespace nfe::teste
