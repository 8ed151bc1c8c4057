/*
 * Looks for the note in two passes, so an exact name wins even when a variant in other case stands
 * before it in the list.
 */
#include "shared/xmlzip/entrada_nomeada.h"

#include <string>

namespace shared {

namespace {

// Folds A to Z only, whatever the locale; the UTF-8 bytes of accented letters must match exactly.
bool IguaisSemCaixa(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

size_t EntradaDaNota(const std::vector<XmlZipEntry>& entradas, std::string_view nome) {
  for (size_t i = 0; i < entradas.size(); ++i) {
    if (entradas[i].name == nome) return i;
  }
  // The size is never a valid index and so means "none yet"; the loop runs on after a match to
  // detect a second.
  size_t achada = entradas.size();
  for (size_t i = 0; i < entradas.size(); ++i) {
    if (!IguaisSemCaixa(entradas[i].name, nome)) continue;
    if (achada != entradas.size()) {
      throw XmlZipError("O XML armazenado da nota contém mais de um arquivo \"" + std::string(nome) +
                        "\" (diferentes só em maiúsculas e minúsculas).");
    }
    achada = i;
  }
  if (achada == entradas.size()) {
    throw XmlZipError("O XML armazenado da nota não contém o arquivo \"" + std::string(nome) + "\".");
  }
  return achada;
}

}  // namespace shared
