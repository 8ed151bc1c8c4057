// The one way the programs read a file whole and replace a file's content.
// Free functions; safe from any thread (guard files other processes share
// with FileGate).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The file's bytes exactly as stored. Throws FileError naming the file when it
// is missing, is not a regular file or cannot be read: an empty result always
// means an empty file.
std::string ReadWholeFile(const std::filesystem::path& path);

// As ReadWholeFile, but nothing when the file does not exist (for files that
// are created on first use); any other failure still throws FileError.
std::optional<std::string> ReadWholeFileIfExists(const std::filesystem::path& path);

// Replaces the file's content with `bytes` through a temporary file in the
// same folder, flushed to disk and renamed over it, so the file holds the old
// or the new content and never a part of either. The file gets `mode` when
// given (the temporary file is never more open than that), else keeps the old
// file's permissions (for a new one, what open() gives under the process's
// umask: 0644 under 022, 0600 under the programs' 077). Throws FileError naming the file
// when it cannot be written; the old file is then left as it was.
void ReplaceFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                           std::optional<unsigned> mode = std::nullopt);

// As ReplaceFileAtomically, without waiting for the disk: readers still see
// the old or the new content and never a part of either, but after a power
// cut the file may hold neither. Only for copies kept for diagnosis whose
// data is stored durably elsewhere; the flush is what costs a busy road. A
// file that does not exist yet is written unnamed and named when whole,
// without a temporary name and a rename.
void ReplaceFileForReaders(const std::filesystem::path& path, std::string_view bytes,
                           std::optional<unsigned> mode = std::nullopt);

}  // namespace platform
