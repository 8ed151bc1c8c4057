/*
 * Turns text into stamped WIN1252 lines and appends them to the log while holding its gate. The
 * public writes only prepare bytes, and all of them end in Append, which alone touches the file. A
 * gate not granted gives false, while an error on the open file throws.
 */
#include "platform/core/log_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/core/error.h"
#include "platform/core/win1252.h"

namespace platform {

std::string FormatLogLine(TDateTime quando, std::string_view text) {
  std::string line = "[" + FormatDateTime("dd/mm/yyyy hh:mm:ss:zz", quando) + "]-";
  line.append(text);
  line.append("\r\n");
  return line;
}

LogWriter::LogWriter(std::filesystem::path path, int attempts)
    : path_(std::move(path)), attempts_(attempts) {}

bool LogWriter::Write(std::string_view text) const { return WriteAt(Now(), text); }

bool LogWriter::WriteAt(TDateTime quando, std::string_view text) const {
  if (path_.empty()) return false;
  return Append(Utf8ToWin1252(FormatLogLine(quando, text)));
}

bool LogWriter::WriteLines(std::initializer_list<std::string_view> texts) const {
  if (path_.empty()) return false;
  // Read once, so lines made together carry the same stamp.
  const TDateTime quando = Now();
  std::string lines;
  for (const std::string_view text : texts) lines += Utf8ToWin1252(FormatLogLine(quando, text));
  return Append(lines);
}

bool LogWriter::Append(const std::string& bytes) const {
  // Lives until Append returns, so a text that takes several writes still goes out under one gate.
  const FileGate gate = FileGate::Acquire(path_, attempts_);
  if (!gate) return false;
  // The gate holds the log open already: it appends through that descriptor.
  const int fd = gate.Descriptor();
  // In append mode the system places each write at the file's current end, wherever the
  // descriptor's position was.
  if (::fcntl(fd, F_SETFL, O_APPEND) != 0) {
    throw FileError("Não foi possível abrir o log \"" + path_.string() + "\": " + std::strerror(errno));
  }
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      const std::string reason = std::strerror(errno);
      throw FileError("Não foi possível gravar o log \"" + path_.string() + "\": " + reason);
    }
    // A write may take only part: if 60 of 100 bytes went out, the next turn sends the other 40.
    written += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace platform
