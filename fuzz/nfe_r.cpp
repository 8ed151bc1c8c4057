// The NF-e reader over a note or an nfeProc from another issuer's software:
// any text either fills the document or raises one of the reader's documented
// errors (all platform::Error).
#include <cstddef>
#include <cstdint>
#include <string>

#include "nfe_component/model/nfe.h"
#include "nfe_component/reader/nfe_r.h"
#include "platform/core/error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  nfe::TNFe nota;
  nfe::TNFeR leitor(nota);
  leitor.Leitor().SetArquivo(std::string(reinterpret_cast<const char*>(data), size));
  try {
    (void)leitor.LerXml();
  } catch (const platform::Error&) {
  }
  return 0;
}
