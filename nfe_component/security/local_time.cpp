/*
 * Builds TDateTime values from C calendar times, for the present moment and for a UTC time moved
 * to the process's time zone.
 */
#include "nfe_component/security/local_time.h"

namespace nfe {

namespace {

platform::TDateTime DeTm(const struct tm& t) {
  // A leap second, 60, is held at 59.
  return platform::EncodeDateTime(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min,
                                  t.tm_sec > 59 ? 59 : t.tm_sec);
}

}  // namespace

platform::TDateTime AgoraLocal() {
  time_t now = time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  return DeTm(local);
}

platform::TDateTime UtcParaLocal(const struct tm& utc) {
  // timegm rewrites its argument, so it gets a copy.
  struct tm copy = utc;
  time_t seconds = timegm(&copy);
  struct tm local {};
  localtime_r(&seconds, &local);
  return DeTm(local);
}

}  // namespace nfe
