// LogWriter: appends stamped lines to one of the programs' log files, passing
// the file gate first. Lines are "[dd/mm/yyyy hh:mm:ss:zz]-text" ended by
// CR LF, written in WIN1252 like the programs' other local files.
// Holds only the path; safe to share between threads.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/core/date_time.h"
#include "platform/core/file_gate.h"

namespace platform {

// The log line for `text` written at the local time `quando`, CR LF included.
std::string FormatLogLine(TDateTime quando, std::string_view text);

class LogWriter {
 public:
  // An empty `path` makes every write drop its line.
  explicit LogWriter(std::filesystem::path path, int attempts = kGateAttempts);

  const std::filesystem::path& Path() const { return path_; }

  // Appends `text` (UTF-8) stamped with the current local time. Returns false,
  // dropping the line, when the path is empty or the gate was never granted;
  // throws FileError when the file cannot be appended to.
  bool Write(std::string_view text) const;
  // The same with a given stamp.
  bool WriteAt(TDateTime quando, std::string_view text) const;
  // Appends lines made together, each stamped as Write does, in their order
  // through one pass of the gate and one write.
  bool WriteLines(std::initializer_list<std::string_view> texts) const;

 private:
  bool Append(const std::string& bytes) const;

  std::filesystem::path path_;
  int attempts_;
};

}  // namespace platform
