/*
 * Turns a kept event into container bytes and back. The writer puts the ini entry first and the
 * XML second, and the reader insists on exactly that order and those names. Bare XML is recognised
 * before any decompression is tried.
 */
#include "transmitter/workers/nfce/evento_guardado.h"

#include <exception>
#include <vector>

#include "platform/core/ini_file.h"
#include "shared/xmlzip/xml_zip.h"

namespace transmitter {

namespace {

constexpr char kEntradaRegistro[] = "evento.ini";
constexpr char kEntradaEvento[] = "evento.xml";
constexpr char kSecao[] = "Evento";
// Far above any event document.
constexpr size_t kMaiorEventoGuardado = 1024 * 1024;

std::string_view SemInicio(std::string_view bytes) {
  // Only the view moves forward; the caller's bytes stay whole, so bare XML is returned with its
  // mark and blanks.
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  while (!bytes.empty() && (bytes.front() == ' ' || bytes.front() == '\t' || bytes.front() == '\r' ||
                            bytes.front() == '\n')) {
    bytes.remove_prefix(1);
  }
  return bytes;
}

}  // namespace

std::string BytesEventoGuardado(const EventoGuardado& e) {
  platform::IniFile ini;
  std::string banco;
  // A line break would split the ini value over two lines, so each one becomes a space; the reader
  // does the same.
  for (char c : e.banco) banco += (c == '\r' || c == '\n') ? ' ' : c;
  ini.WriteString(kSecao, "Banco", banco);
  return shared::ComprimirBytes({{kEntradaRegistro, ini.ToText()}, {kEntradaEvento, e.xml}});
}

std::optional<EventoGuardado> LerEventoGuardado(std::string_view bytes) {
  if (SemInicio(bytes).starts_with("<")) {
    if (bytes.size() > kMaiorEventoGuardado) return std::nullopt;
    return EventoGuardado{{}, std::string(bytes)};
  }
  try {
    shared::XmlZipLimits limites;
    // Two entries are expected, so the total allowed is twice the limit for one.
    limites.maxInflatedBytes = kMaiorEventoGuardado * 2;
    limites.maxEntryBytes = kMaiorEventoGuardado;
    const std::vector<shared::XmlZipEntry> entradas = shared::DescomprimirBytes(bytes, limites);
    if (entradas.size() != 2 || entradas[0].name != kEntradaRegistro || entradas[1].name != kEntradaEvento ||
        !SemInicio(entradas[1].data).starts_with("<")) {
      return std::nullopt;
    }
    const platform::IniFile ini = platform::IniFile::FromText(entradas[0].data);
    EventoGuardado e{ini.ReadString(kSecao, "Banco", ""), entradas[1].data};
    for (char& c : e.banco) {
      if (c == '\r' || c == '\n') c = ' ';
    }
    return e;
  } catch (const std::exception&) {
    // Bytes that cannot be unpacked or parsed give the same empty result as a container with the
    // wrong entries.
    return std::nullopt;
  }
}

}  // namespace transmitter
