/*
 * Reduces a stored file name to its last path component, picks one entry out of a compressed
 * container, and plans the repair of a row that lacks its key. The repair unpacks the container,
 * reads the key from the last entry's XML and packs the entries again, so the key, file name and
 * container it returns agree with each other. Nothing is kept between calls. Missing data comes
 * back as an empty string or nullopt, while container errors leave as exceptions.
 */
#include "transmitter/workers/envia_saib/nota_armazenada.h"

#include <algorithm>
#include <cctype>

#include "platform/core/base64.h"
#include "platform/core/plain_name.h"

namespace transmitter {

std::string NomeBaseArquivo(std::string_view valor) {
  const auto inicio = valor.find_first_not_of(" \t\r\n");
  if (inicio == std::string_view::npos) return {};
  valor = valor.substr(inicio, valor.find_last_not_of(" \t\r\n") - inicio + 1);
  // Either separator counts, so a Windows path is cut too. "pasta/.." leaves "..", which
  // IsPlainFileName then refuses.
  const auto barra = valor.find_last_of("/\\");
  if (barra != std::string_view::npos) valor = valor.substr(barra + 1);
  std::string nome(valor);
  return platform::IsPlainFileName(nome) ? nome : std::string();
}

bool ChaveValida(std::string_view chave) {
  return chave.size() == 44 && std::all_of(chave.begin(), chave.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<std::string> EntradaDaNota(std::string_view container, std::string_view nome,
                                         const shared::XmlZipLimits& limites) {
  std::vector<shared::XmlZipEntry> entradas = shared::DescomprimirBytes(container, limites);
  for (shared::XmlZipEntry& entrada : entradas) {
    if (entrada.name == nome) return std::move(entrada.data);
  }
  // Reached only when no name matched, so nothing has been moved out yet. With two or more entries
  // there is no telling which one is the note.
  if (entradas.size() == 1) return std::move(entradas.front().data);
  return std::nullopt;
}

std::optional<std::string> ChaveDoXml(std::string_view xml) {
  constexpr std::string_view kMarca = "Id=\"";
  const auto pos = xml.find(kMarca);
  if (pos == std::string_view::npos) return std::nullopt;
  const auto inicio = pos + kMarca.size();
  const auto fim = xml.find('"', inicio);
  if (fim == std::string_view::npos) return std::nullopt;
  const std::string_view valor = xml.substr(inicio, fim - inicio);
  // A value that passes is 47 characters long: the three dropped below plus the 44 digits. This
  // test keeps substr(3) from throwing on a shorter one.
  if (valor.size() < 3) return std::nullopt;
  std::string chave(valor.substr(3));
  if (!ChaveValida(chave)) return std::nullopt;
  return chave;
}

std::optional<ReparoChave> PlanejarReparoChave(std::string_view container, const shared::XmlZipLimits& limites) {
  std::vector<shared::XmlZipEntry> entradas = shared::DescomprimirBytes(container, limites);
  if (entradas.empty()) return std::nullopt;
  std::optional<std::string> chave = ChaveDoXml(entradas.back().data);
  if (!chave) return std::nullopt;
  ReparoChave reparo;
  reparo.chave = std::move(*chave);
  reparo.arquivo = reparo.chave + "-nfe.xml";
  // Copied, not moved: the same bytes go into the new container further down.
  reparo.xml = entradas.back().data;
  // Only the note's entry is renamed; whatever else the container keeps stays
  // in it, less an older entry under the new name that would shadow the note.
  std::vector<shared::XmlZipEntry> mantidas;
  // Stops before the last entry, which is the note and is appended under its new name, so it stays
  // last.
  for (size_t i = 0; i + 1 < entradas.size(); ++i) {
    if (entradas[i].name != reparo.arquivo) mantidas.push_back(std::move(entradas[i]));
  }
  mantidas.push_back({reparo.arquivo, std::move(entradas.back().data)});
  reparo.container = shared::ComprimirBytes(mantidas);
  return reparo;
}

std::string Base64(std::string_view bytes) { return platform::Base64Codifica(bytes); }

}  // namespace transmitter
