// Whole-file text reading and writing for the programs' local files, which
// are WIN1252 on disk while the code works in UTF-8, with atomic replacement
// on write. Free functions; safe from any thread (guard shared files with
// FileGate).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// How the bytes of a file map to the UTF-8 text of the code.
enum class TextEncoding {
  // Bytes are kept exactly as given, both ways.
  kAsIs,
  // WIN1252 on disk: lines that are not well-formed UTF-8 are read as WIN1252
  // (so a file mixing both reads right) and text is written back as WIN1252.
  kWin1252,
};

// The file's text; nothing when it is missing or cannot be read (callers that
// must tell why use ReadWholeFile).
std::optional<std::string> ReadTextFile(const std::filesystem::path& path,
                                        TextEncoding encoding = TextEncoding::kWin1252);

// `bytes` after the line-by-line WIN1252 reading described above.
std::string DecodeLocalText(std::string_view bytes);

// Replaces the file with `text` through ReplaceFileAtomically. Throws
// FileError when it cannot be written.
void WriteTextFile(const std::filesystem::path& path, std::string_view text,
                   TextEncoding encoding = TextEncoding::kWin1252);

}  // namespace platform
