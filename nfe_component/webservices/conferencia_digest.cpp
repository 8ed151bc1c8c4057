#include "nfe_component/webservices/conferencia_digest.h"

#include "nfe_component/codes/exceptions.h"
#include "nfe_component/component/fiscal_nfe.h"
#include "nfe_component/component/notas_fiscais.h"
#include "nfe_component/util/texto.h"

namespace nfe {

void ConferirDigestProtocolo(bool validar, const NotaFiscal& nota, int cStat, const std::string& digVal,
                             ComparacaoDigest comparacao) {
  if (!validar) return;
  const std::string& digestNota = nota.NFe().Signature.DigestValue();
  const std::string naoConfere = "DigestValue do documento " + nota.NumID() + " não confere";
  if (digVal.empty()) {
    if (TFiscalNFe::EhProcessada(cStat) && !digestNota.empty()) {
      throw EFiscalNFeException(naoConfere + ": o protocolo de autorização não traz o digVal.");
    }
    return;
  }
  const bool confere = comparacao == ComparacaoDigest::kExata
                           ? digVal == digestNota
                           : digestNota.empty() || MinusculasAscii(digVal) == MinusculasAscii(digestNota);
  if (!confere) throw EFiscalNFeException(naoConfere + ".");
}

}  // namespace nfe
