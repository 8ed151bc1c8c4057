#include "shared/xmlzip/xml_zip.h"

#include <zlib.h>

#include <cstdint>
#include <limits>
#include <memory>

#include "platform/core/ascii_text.h"
#include "platform/core/error.h"
#include "platform/core/plain_name.h"
#include "platform/core/whole_file.h"
#include "platform/core/win1252.h"

namespace shared {
namespace {

namespace fs = std::filesystem;

constexpr int kLevel = 9;
constexpr int kWindowBits = 15;
constexpr int kMemLevel = 8;
// Smallest entry: name length, size and end mark with one name byte.
constexpr size_t kMinEntryBytes = 4 + 1 + 4 + 1;

void AppendInt32(std::string& out, int32_t value) {
  const auto u = static_cast<uint32_t>(value);
  out.push_back(static_cast<char>(u & 0xFF));
  out.push_back(static_cast<char>((u >> 8) & 0xFF));
  out.push_back(static_cast<char>((u >> 16) & 0xFF));
  out.push_back(static_cast<char>((u >> 24) & 0xFF));
}

int32_t CheckedLength(size_t length, const std::string& what) {
  if (length > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
    throw XmlZipError("XmlZip: " + what + " grande demais para o contêiner");
  }
  return static_cast<int32_t>(length);
}

std::string ZlibMessage(const z_stream& zs, int rc) {
  if (zs.msg != nullptr) return zs.msg;
  return "código zlib " + std::to_string(rc);
}

struct InflateEnd {
  void operator()(z_stream* zs) const { inflateEnd(zs); }
};

// One compressor per thread, reset for every container: starting a level-9
// stream (some 270 KB allocated and cleared, then given back) cost more than
// compressing a note. A reset stream writes the same bytes as a new one.
class Compressor {
 public:
  Compressor() { rc_ = deflateInit2(&zs_, kLevel, Z_DEFLATED, kWindowBits, kMemLevel, Z_DEFAULT_STRATEGY); }
  ~Compressor() {
    if (rc_ == Z_OK) deflateEnd(&zs_);
  }
  Compressor(const Compressor&) = delete;
  Compressor& operator=(const Compressor&) = delete;

  // The stream, ready for a new container.
  z_stream& Reset() {
    if (rc_ != Z_OK) throw XmlZipError("XmlZip: falha ao iniciar a compressão (" + ZlibMessage(zs_, rc_) + ")");
    const int rc = deflateReset(&zs_);
    if (rc != Z_OK) throw XmlZipError("XmlZip: falha ao iniciar a compressão (" + ZlibMessage(zs_, rc) + ")");
    return zs_;
  }

 private:
  z_stream zs_{};
  int rc_ = Z_OK;
};

std::string Deflate(std::string_view raw) {
  if (raw.size() > std::numeric_limits<uInt>::max() / 2) {
    throw XmlZipError("XmlZip: conteúdo grande demais para o contêiner");
  }
  thread_local Compressor compressor;
  z_stream& zs = compressor.Reset();
  std::string out(deflateBound(&zs, static_cast<uLong>(raw.size())), '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
  zs.avail_in = static_cast<uInt>(raw.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&zs, Z_FINISH);
  if (rc != Z_STREAM_END) throw XmlZipError("XmlZip: falha na compressão (" + ZlibMessage(zs, rc) + ")");
  out.resize(zs.total_out);
  return out;
}

// Inflates the whole blob, up to `maxBytes`. Memory grows only with data
// actually decoded, never with a size announced inside the container, and
// decoding stops past `maxBytes`, so neither a forged header nor a small
// stream of a huge run of zeros can force a large allocation. A stream cut short after its data (no trailer) is
// returned as far as it goes; the caller then finds out whether the entries
// are complete. Corrupt data, including a checksum mismatch, throws.
std::string Inflate(std::string_view blob, size_t maxBytes) {
  if (blob.empty()) throw XmlZipError("XmlZip truncado: contêiner vazio");
  if (blob.size() > std::numeric_limits<uInt>::max()) throw XmlZipError("XmlZip: contêiner grande demais");

  z_stream zs{};
  int rc = inflateInit2(&zs, kWindowBits);
  if (rc != Z_OK) throw XmlZipError("XmlZip: falha ao iniciar a descompressão (" + ZlibMessage(zs, rc) + ")");
  std::unique_ptr<z_stream, InflateEnd> guard(&zs);

  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(blob.data()));
  zs.avail_in = static_cast<uInt>(blob.size());

  std::string out;
  char chunk[16384];
  for (;;) {
    zs.next_out = reinterpret_cast<Bytef*>(chunk);
    zs.avail_out = sizeof chunk;
    rc = inflate(&zs, Z_NO_FLUSH);
    out.append(chunk, sizeof chunk - zs.avail_out);
    if (out.size() > maxBytes) {
      throw XmlZipError("XmlZip: conteúdo descompactado maior que o limite de " + std::to_string(maxBytes) +
                        " bytes");
    }
    if (rc == Z_STREAM_END) return out;
    if (rc == Z_OK) continue;
    if (rc == Z_BUF_ERROR && zs.avail_in == 0) return out;  // input ended early
    throw XmlZipError("XmlZip danificado: fluxo zlib inválido (" + ZlibMessage(zs, rc) + ")");
  }
}

class Reader {
 public:
  explicit Reader(std::string_view data) : data_(data) {}

  size_t Remaining() const { return data_.size() - pos_; }

  int32_t Int32(const char* what) {
    Need(4, what);
    uint32_t u = 0;
    for (int i = 3; i >= 0; --i) u = (u << 8) | static_cast<uint8_t>(data_[pos_ + i]);
    pos_ += 4;
    return static_cast<int32_t>(u);
  }

  std::string_view Bytes(size_t n, const char* what) {
    Need(n, what);
    auto view = data_.substr(pos_, n);
    pos_ += n;
    return view;
  }

 private:
  void Need(size_t n, const char* what) {
    if (Remaining() < n) {
      throw XmlZipError(std::string("XmlZip truncado: faltam dados ao ler ") + what);
    }
  }

  std::string_view data_;
  size_t pos_ = 0;
};

// Entry names become file names, so the writer and the reader hold them to
// the same plain-name rule.
void CheckEntryName(std::string_view name) {
  if (!platform::IsPlainFileName(name)) {
    std::string shown = platform::Win1252ToUtf8(name);
    for (char& c : shown) {
      if (c == '\0') c = '?';
    }
    throw XmlZipError("XmlZip: nome de arquivo inválido no contêiner: \"" + shown + "\"");
  }
}

}  // namespace

std::string ComprimirBytes(const std::vector<XmlZipEntry>& entries) {
  std::string raw;
  AppendInt32(raw, CheckedLength(entries.size(), "número de arquivos"));
  for (const auto& entry : entries) {
    const std::string name = platform::Utf8ToWin1252(entry.name);
    CheckEntryName(name);
    AppendInt32(raw, CheckedLength(name.size(), "nome \"" + entry.name + "\""));
    raw += name;
    AppendInt32(raw, CheckedLength(entry.data.size(), "arquivo \"" + entry.name + "\""));
    raw += entry.data;
    raw.push_back('\0');
  }
  return Deflate(raw);
}

std::vector<XmlZipEntry> DescomprimirBytes(std::string_view blob, const XmlZipLimits& limits) {
  const std::string raw = Inflate(blob, limits.maxInflatedBytes);
  Reader reader(raw);
  const int32_t count = reader.Int32("o número de arquivos");
  // A negative count reads as no entry, as the format's other readers do.
  if (count > 0 && static_cast<size_t>(count) > reader.Remaining() / kMinEntryBytes) {
    throw XmlZipError("XmlZip danificado: número de arquivos (" + std::to_string(count) +
                      ") maior que o contêiner comporta");
  }
  std::vector<XmlZipEntry> entries;
  entries.reserve(count > 0 ? static_cast<size_t>(count) : 0);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t nameLength = reader.Int32("o tamanho do nome");
    if (nameLength < 0 || static_cast<size_t>(nameLength) > reader.Remaining()) {
      throw XmlZipError("XmlZip danificado: tamanho de nome inválido (" + std::to_string(nameLength) + ")");
    }
    const std::string_view name = reader.Bytes(static_cast<size_t>(nameLength), "o nome");
    CheckEntryName(name);
    const int32_t size = reader.Int32("o tamanho do arquivo");
    if (size < 0 || static_cast<size_t>(size) > reader.Remaining()) {
      throw XmlZipError("XmlZip danificado: tamanho de arquivo inválido (" + std::to_string(size) + ")");
    }
    if (static_cast<size_t>(size) > limits.maxEntryBytes) {
      throw XmlZipError("XmlZip: arquivo \"" + platform::Win1252ToUtf8(name) + "\" maior que o limite de " +
                        std::to_string(limits.maxEntryBytes) + " bytes");
    }
    XmlZipEntry entry;
    entry.name = platform::Win1252ToUtf8(name);
    entry.data = std::string(reader.Bytes(static_cast<size_t>(size), "os dados"));
    reader.Bytes(1, "a marca de fim");  // any value is accepted
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::string ReadFileBytes(const fs::path& path) {
  try {
    return platform::ReadWholeFile(path);
  } catch (const platform::FileError& e) {
    throw XmlZipError(e.what());
  }
}

void WriteFileReplacing(const fs::path& path, std::string_view bytes) {
  try {
    platform::ReplaceFileAtomically(path, bytes);
  } catch (const platform::FileError& e) {
    throw XmlZipError(e.what());
  }
}

void Comprimir(const fs::path& containerPath, const std::vector<fs::path>& files) {
  std::vector<XmlZipEntry> entries;
  entries.reserve(files.size());
  for (const auto& file : files) {
    entries.push_back({file.filename().string(), ReadFileBytes(file)});
  }
  WriteFileReplacing(containerPath, ComprimirBytes(entries));
}

void Descomprimir(const fs::path& containerPath, const fs::path& targetFolder, std::string& lastFile,
                  const XmlZipLimits& limits) {
  const auto entries = DescomprimirBytes(ReadFileBytes(containerPath), limits);
  for (const auto& entry : entries) {
    const fs::path target = targetFolder / fs::path(entry.name);
    WriteFileReplacing(target, entry.data);
    lastFile = target.string();
  }
}

}  // namespace shared
