/*
 * Derives the rules file's path purely from the program's path.
 */
#include "transmitter/workers/regras_fila.h"

namespace transmitter {

std::filesystem::path ArquivoRegrasFila(const std::filesystem::path& programa) {
  std::filesystem::path arquivo = programa;
  // Only the last extension goes: `a.b.exe` gives `a.b.ini`, `a.b` gives `a.ini`.
  arquivo.replace_extension(".ini");
  return arquivo;
}

}  // namespace transmitter
