/*
 * Packs one file into a ZIP archive built whole in memory and written out in a single step at the
 * end. The source is read and compressed first, because the local header that precedes the data
 * already needs the checksum and both sizes. After header, name and data come the central
 * directory record, which repeats those values, and the end record that locates the directory.
 * Sizes are checked before they are narrowed to the format's fields.
 */
#include "packages/nfe/zip_local.h"

#include <zlib.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "shared/xmlzip/xml_zip.h"

namespace packages::nfe {

namespace {

// Low byte first, as ZIP requires, whatever the machine's byte order: 0x0800 is written as 00 08.
void U16(std::string& out, uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void U32(std::string& out, uint32_t v) {
  U16(out, v & 0xFFFF);
  U16(out, v >> 16);
}

// Compresses in one call: deflateBound gives the worst-case size, so Z_FINISH has room to reach
// Z_STREAM_END. The input length is narrowed to uInt, so the caller must check it first.
std::string Deflate(const std::string& dados) {
  z_stream z{};
  // Raw deflate (negative window bits): ZIP entries carry no zlib header.
  if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("Falha ao compactar o anexo.");
  }
  std::string saida(deflateBound(&z, static_cast<uLong>(dados.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.data()));
  z.avail_in = static_cast<uInt>(dados.size());
  z.next_out = reinterpret_cast<Bytef*>(saida.data());
  z.avail_out = static_cast<uInt>(saida.size());
  const int r = deflate(&z, Z_FINISH);
  // The buffer is cut to the bytes really produced, and the stream is released before the result
  // is tested, so a failure does not leak it.
  saida.resize(z.total_out);
  deflateEnd(&z);
  if (r != Z_STREAM_END) throw std::runtime_error("Falha ao compactar o anexo.");
  return saida;
}

}  // namespace

void LocalZipFile(const std::filesystem::path& origem, const std::filesystem::path& destino) {
  const std::string dados = shared::ReadFileBytes(origem);
  const std::string nome = origem.filename().string();
  // One below the 32-bit maximum, because 0xFFFFFFFF in a size field tells readers to look for a
  // Zip64 record.
  constexpr size_t kMax = std::numeric_limits<uint32_t>::max() - 1;
  if (dados.size() > kMax || nome.size() > 0xFFFF) throw std::runtime_error("Arquivo grande demais para o anexo.");
  const std::string comprimido = Deflate(dados);
  if (comprimido.size() > kMax) throw std::runtime_error("Arquivo grande demais para o anexo.");
  // Taken over the uncompressed bytes, since an unzip tool checks it after inflating.
  const uint32_t crc = static_cast<uint32_t>(
      crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(dados.data()), static_cast<uInt>(dados.size())));
  // 1 Jan 2000 00:00 in DOS format: the archive does not carry the file's time.
  const uint32_t hora = 0, data = ((2000 - 1980) << 9) | (1 << 5) | 1;
  std::string zip;
  U32(zip, 0x04034b50);
  U16(zip, 20);
  U16(zip, 0x0800);  // the name is UTF-8
  U16(zip, 8);
  U16(zip, hora);
  U16(zip, data);
  U32(zip, crc);
  U32(zip, static_cast<uint32_t>(comprimido.size()));
  U32(zip, static_cast<uint32_t>(dados.size()));
  U16(zip, static_cast<uint32_t>(nome.size()));
  U16(zip, 0);
  zip += nome;
  zip += comprimido;
  // Must be read before the central record is appended: the end record stores this offset, and the
  // directory's length is measured from it.
  const uint32_t inicioCentral = static_cast<uint32_t>(zip.size());
  U32(zip, 0x02014b50);
  U16(zip, 20);
  U16(zip, 20);
  U16(zip, 0x0800);
  U16(zip, 8);
  U16(zip, hora);
  U16(zip, data);
  U32(zip, crc);
  U32(zip, static_cast<uint32_t>(comprimido.size()));
  U32(zip, static_cast<uint32_t>(dados.size()));
  U16(zip, static_cast<uint32_t>(nome.size()));
  U16(zip, 0);
  U16(zip, 0);
  U16(zip, 0);
  U16(zip, 0);
  U32(zip, 0);
  // Offset of the local header, which is zero because the only entry starts the archive.
  U32(zip, 0);
  zip += nome;
  const uint32_t tamanhoCentral = static_cast<uint32_t>(zip.size()) - inicioCentral;
  U32(zip, 0x06054b50);
  U16(zip, 0);
  U16(zip, 0);
  U16(zip, 1);
  U16(zip, 1);
  U32(zip, tamanhoCentral);
  U32(zip, inicioCentral);
  U16(zip, 0);
  shared::WriteFileReplacing(destino, zip);
}

}  // namespace packages::nfe
