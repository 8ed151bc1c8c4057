// Opening a web address in the user's default browser. XdgUrlOpener runs
// "xdg-open" detached, with the address as one argument (no shell);
// RecordingUrlOpener is the test double, which never starts a browser.
// Any thread.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // True when the opener could be started. Only http and https addresses are
  // opened; anything else is refused (false).
  virtual bool Abrir(std::string_view url) = 0;
};

class XdgUrlOpener : public UrlOpener {
 public:
  bool Abrir(std::string_view url) override;
};

class RecordingUrlOpener : public UrlOpener {
 public:
  bool Abrir(std::string_view url) override;
  std::vector<std::string> Abertos() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> abertos_;
};

// True for an address the openers accept: "http://" or "https://" followed
// by text without control characters or blanks.
bool UrlAceitavel(std::string_view url);

}  // namespace platform
