/*
 * Both openers pass an address through UrlAceitavel before they start xdg-open or record it, so
 * the test double refuses what the real one refuses.
 */
#include "platform/desktop/url_opener.h"

#include <QProcess>
#include <QString>
#include <QStringList>

namespace platform {

bool UrlAceitavel(std::string_view url) {
  const bool esquema = url.starts_with("http://") || url.starts_with("https://");
  if (!esquema) return false;
  for (unsigned char c : url) {
    // The unsigned type matters: as signed char, UTF-8 bytes from 0x80 up would be negative and
    // count as blanks.
    if (c <= ' ' || c == 0x7f) return false;
  }
  return true;
}

bool XdgUrlOpener::Abrir(std::string_view url) {
  if (!UrlAceitavel(url)) return false;
  return QProcess::startDetached(QStringLiteral("xdg-open"),
                                 QStringList{QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size()))});
}

bool RecordingUrlOpener::Abrir(std::string_view url) {
  if (!UrlAceitavel(url)) return false;
  std::lock_guard lock(mutex_);
  abertos_.emplace_back(url);
  return true;
}

std::vector<std::string> RecordingUrlOpener::Abertos() const {
  std::lock_guard lock(mutex_);
  // The copy is made while the lock is held.
  return abertos_;
}

}  // namespace platform
