// What the SaibWeb coupon worker takes from a stored note row: the note's
// file name reduced to a plain base name, the digits of its access key, the
// entry of its compressed XML container that the row names, and the repair of
// a row stored without access key. Pure functions over values; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "shared/xmlzip/xml_zip.h"

namespace transmitter {

// The file name a row's NTFI_ARQUIVO_XML names: trimmed, reduced to the part
// after its last "/" or "\"; empty when nothing usable remains (".", "..",
// names with control characters).
std::string NomeBaseArquivo(std::string_view valor);

// True for exactly 44 decimal digits.
bool ChaveValida(std::string_view chave);

// The bytes of the container's entry named `nome`; the only entry when the
// container holds one whose name differs; nothing when the container holds
// no such entry. Throws shared::XmlZipError on a damaged or oversized
// container.
std::optional<std::string> EntradaDaNota(std::string_view container, std::string_view nome,
                                         const shared::XmlZipLimits& limites = {});

// The access key the note's XML names: the value of its first Id attribute
// (Id="NFe" followed by the key); nothing unless that is 44 digits.
std::optional<std::string> ChaveDoXml(std::string_view xml);

// The repair of a row without access key: the key read from the last entry
// of the stored container, the file name "<key>-nfe.xml" and a new container
// holding the same bytes under that name (its other entries kept), so the
// row keeps naming the file its own container holds.
struct ReparoChave {
  std::string chave;
  std::string arquivo;
  std::string xml;
  std::string container;
};
// Nothing when the container is empty or its XML names no valid key.
// Throws shared::XmlZipError on a damaged or oversized container.
std::optional<ReparoChave> PlanejarReparoChave(std::string_view container, const shared::XmlZipLimits& limites = {});

// Standard Base64 (RFC 4648 alphabet, padded, no line breaks).
std::string Base64(std::string_view bytes);

}  // namespace transmitter
