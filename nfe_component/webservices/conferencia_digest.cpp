#include "nfe_component/webservices/conferencia_digest.h"

#include "nfe_component/component/fiscal_nfe.h"
#include "nfe_component/component/notas_fiscais.h"
#include "nfe_component/util/texto.h"

namespace nfe {

void ConferirDigestProtocolo(bool validar, const NotaFiscal& nota, int cStat, const std::string& digVal,
                             const std::string& nProt, ComparacaoDigest comparacao) {
  if (!validar) return;
  const std::string& digestNota = nota.NFe().Signature.DigestValue();
  const std::string naoConfere = "DigestValue do documento " + nota.NumID() + " não confere";
  if (digVal.empty()) {
    if (TFiscalNFe::EhProcessada(cStat) && !digestNota.empty()) {
      throw EDigestNaoConfere(naoConfere + ": o protocolo de autorização não traz o digVal.", nota.NumID(), nProt,
                              cStat);
    }
    return;
  }
  const bool confere = comparacao == ComparacaoDigest::kExata
                           ? digVal == digestNota
                           : digestNota.empty() || MinusculasAscii(digVal) == MinusculasAscii(digestNota);
  if (!confere) throw EDigestNaoConfere(naoConfere + ".", nota.NumID(), nProt, cStat);
}

void ConferirDigestProtocolo(bool validar, const NotaFiscal& nota, int cStat, const std::string& digVal,
                             ComparacaoDigest comparacao) {
  ConferirDigestProtocolo(validar, nota, cStat, digVal, std::string(), comparacao);
}

std::string MensagemOutraVersaoAutorizada(const std::string& chave, const std::string& nProt) {
  const std::string protocolo = nProt.empty() ? std::string("(a resposta não trouxe o número)") : nProt;
  return "A SEFAZ autorizou outra versão desta nota, não a que está gravada aqui: o conteúdo que ela guarda "
         "é diferente.\r\n"
         "A nota não foi marcada como autorizada.\r\n"
         "Chave:     " + chave + "\r\n"
         "Protocolo: " + protocolo + "\r\n"
         "A versão autorizada vale como nota emitida. Para desfazê-la, cancele-a com esta chave e este "
         "protocolo (é o que o cancelamento pede) e emita a nota corrigida com outro número; se a versão "
         "autorizada estiver certa, obtenha o XML dela na SEFAZ antes de imprimir ou enviar a nota.";
}

}  // namespace nfe
