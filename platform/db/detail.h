// Internal to the database layer: the attachment state shared by a connection
// and the transactions, statements and BLOBs made on it, so that the engine
// handle outlives every object that uses it. Not for callers.
#pragma once

#include <ibase.h>

#include <string>
#include <string_view>

namespace platform::db::detail {

struct AttachmentState {
  isc_db_handle handle = 0;
  int dialect = 1;
  bool convertText = true;  // the attachment's text is WIN1252 bytes

  AttachmentState() = default;
  AttachmentState(const AttachmentState&) = delete;
  AttachmentState& operator=(const AttachmentState&) = delete;
  ~AttachmentState();  // detaches; never throws

  std::string ToDatabase(std::string_view utf8) const;
  std::string FromDatabase(std::string_view bytes) const;
};

// Reports a failure to release an engine resource where no exception may be
// thrown (destructors). Writes the engine's message, nothing else.
void ReportReleaseFailure(const ISC_STATUS* status, const char* what) noexcept;

}  // namespace platform::db::detail
