// Fuzz target: loading note files (bare NFe, nfeProc, several documents in one
// text, with or without byte-order mark and declaration) into the note list.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "nfe_component/component/fiscal_nfe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static nfe::TFiscalNFe* componente = new nfe::TFiscalNFe();
  componente->NotasFiscais().Clear();
  try {
    componente->NotasFiscais().LoadFromString(std::string(reinterpret_cast<const char*>(data), size), false);
  } catch (const std::exception&) {
    // Refusing malformed text is the expected outcome; crashes are not.
  }
  return 0;
}
