/*
 * Loads a note file as UTF-8 text and, as a separate step left to the caller, strips the default
 * NF-e namespace declarations.
 */
#include "bench/arquivo_nota.h"


#include "nfe_component/util/texto.h"
#include "platform/core/whole_file.h"
#include "platform/core/win1252.h"

namespace nfe::bench {

std::string LerArquivoNota(const std::filesystem::path& caminho) {
  std::string texto = platform::ReadWholeFile(caminho);
  // The mark goes first, since the test for <?xml below looks at the very start of the text.
  if (texto.starts_with("\xEF\xBB\xBF")) texto.erase(0, 3);
  // Notes declared in a single-byte encoding are brought to the UTF-8 the
  // document model holds.
  const size_t fimDeclaracao = texto.starts_with("<?xml") ? texto.find("?>") : std::string::npos;
  if (fimDeclaracao != std::string::npos) {
    const std::string declaracao = MinusculasAscii(texto.substr(0, fimDeclaracao));
    if (declaracao.find("iso-8859-1") != std::string::npos ||
        declaracao.find("windows-1252") != std::string::npos)
      texto = platform::Win1252ToUtf8(texto);
  }
  return texto;
}

std::string SemNamespaceNFe(std::string texto) {
  const std::string declaracao = " xmlns=\"http://www.portalfiscal.inf.br/nfe\"";
  // The search resumes at the erase position, where the following text has moved up.
  for (size_t p = texto.find(declaracao); p != std::string::npos; p = texto.find(declaracao, p))
    texto.erase(p, declaracao.size());
  return texto;
}

}  // namespace nfe::bench
