// Local-time helpers of the security layer: the current local date-time and a
// UTC calendar time converted to local time, as TDateTime. Thread-safe.
#pragma once

#include <ctime>

#include "platform/core/date_time.h"

namespace nfe {

platform::TDateTime AgoraLocal();
// `utc` holds a UTC calendar time; returns it as local time.
platform::TDateTime UtcParaLocal(const struct tm& utc);

}  // namespace nfe
