// The compressed XML container ("XmlZip") that the point of sale, the nfe module
// and the transmitter's workers store in NOTAS_FISCAIS.NTFI_XML and
// NTFI_XML_CANCELAMENTO: one zlib stream holding a count and, per entry, a name,
// the data and an end mark. Pure functions over values and files; any thread.
#pragma once

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace shared {

// One file inside a container. `name` is UTF-8 here; the container holds it in
// WIN1252. `data` is the file's bytes, unchanged.
struct XmlZipEntry {
  std::string name;
  std::string data;

  bool operator==(const XmlZipEntry&) const = default;
};

// A container that cannot be written or read: damaged or truncated stream,
// forged sizes, unsafe entry names, files that cannot be opened.
class XmlZipError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// How much a container may inflate to, as a whole and per entry: a few
// hundred kilobytes of zlib can name gigabytes of zeros, so every reader stops
// at these sizes, whatever the container announces. A setting of the programs
// that unpack containers; the defaults suit any note.
struct XmlZipLimits {
  static constexpr size_t kDefaultBytes = 64u * 1024 * 1024;
  size_t maxInflatedBytes = kDefaultBytes;
  size_t maxEntryBytes = kDefaultBytes;
};

// Returns the container bytes holding `entries` in the given order (an empty
// list gives a container with count 0). The stream is deflate at level 9,
// window bits 15, memory level 8, default strategy, so it starts with 78 DA.
// Throws XmlZipError when a name is not a plain file name (the rule the reader
// applies) or a name or a file is too large for the 32-bit fields.
std::string ComprimirBytes(const std::vector<XmlZipEntry>& entries);

// Returns the entries of the container `blob`, in stored order. Memory stays
// within `limits` (plus one inflation chunk).
// Throws XmlZipError on a damaged or truncated stream, on content or an entry
// larger than `limits`, on a count or size that the blob cannot hold, and on
// an entry name that is not a plain file name (platform::IsPlainFileName:
// entry names become file names).
// The end mark's value is not checked; a checksum that is present must match.
std::vector<XmlZipEntry> DescomprimirBytes(std::string_view blob, const XmlZipLimits& limits = {});

// Creates or replaces `containerPath` with one container holding `files`
// (possibly none) in the given order, each under its name without folder.
// The container is written under a temporary name beside it and renamed only
// when complete, so a failure leaves any earlier container untouched.
// Throws XmlZipError when a file cannot be read or the container written.
void Comprimir(const std::filesystem::path& containerPath,
               const std::vector<std::filesystem::path>& files);

// Writes every entry of the container file `containerPath` into `targetFolder`
// under its entry name (replacing existing files). `lastFile` receives the full
// path of the last entry written and keeps its value when there is none.
// The whole container is checked before the first file is written, so a bad
// container writes nothing. Throws XmlZipError as DescomprimirBytes does, or
// when a file cannot be read or written.
void Descomprimir(const std::filesystem::path& containerPath,
                  const std::filesystem::path& targetFolder,
                  std::string& lastFile, const XmlZipLimits& limits = {});

// platform::ReadWholeFile with its failure raised as XmlZipError, for the
// container's callers that handle only that.
std::string ReadFileBytes(const std::filesystem::path& path);

// platform::ReplaceFileAtomically with its failure raised as XmlZipError.
void WriteFileReplacing(const std::filesystem::path& path, std::string_view bytes);

}  // namespace shared
