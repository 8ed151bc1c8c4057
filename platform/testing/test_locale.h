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

namespace platform::testing {

class LocaleFolder {
 public:
  ~LocaleFolder() {
    std::error_code ec;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
  }
  bool Activate() {
    if (std::setlocale(LC_ALL, "pt_BR.UTF-8") || std::setlocale(LC_ALL, "pt_BR.utf8"))
      return true;
#ifdef VAREJON_TEST_LOCPATH
    ::setenv("LOCPATH", VAREJON_TEST_LOCPATH, 1);
    if (std::setlocale(LC_ALL, "pt_BR.UTF-8")) return true;
#endif
    if (folder_.empty()) {
      folder_ = std::filesystem::temp_directory_path() /
               ("varejon-locale-" + std::to_string(::getpid()));
      std::filesystem::create_directories(folder_);
      std::string command = "localedef -i pt_BR -f UTF-8 '" + (folder_ / "pt_BR.UTF-8").string() +
                            "' >/dev/null 2>&1";
      if (std::system(command.c_str()) != 0) return false;
      ::setenv("LOCPATH", folder_.c_str(), 1);
    }
    return std::setlocale(LC_ALL, "pt_BR.UTF-8") != nullptr;
  }

 private:
  std::filesystem::path folder_;
};

// The locale names under which `body` ran (pt_BR is skipped only when it
// cannot be made available at all).
inline std::vector<std::string> RunUnderEachLocale(const std::function<void()>& body) {
  static LocaleFolder folder;
  std::vector<std::string> used;
  std::setlocale(LC_ALL, "C");
  body();
  used.push_back("C");
  if (folder.Activate()) {
    body();
    used.push_back("pt_BR.UTF-8");
  }
  std::setlocale(LC_ALL, "C");
  return used;
}

}  // namespace platform::testing
