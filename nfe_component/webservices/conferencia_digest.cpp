/*
 * Sets the digVal of an authority's protocol against the digest in the stored note's signature,
 * refuses by throwing EDigestNaoConfere, and words the refusal for the user. The checks run in a
 * fixed order (unsigned note, absent digVal, comparison), and each relies on the earlier ones
 * having already left the function. The two message builders share one middle block with the key
 * and the protocol number.
 */
#include "nfe_component/webservices/conferencia_digest.h"

#include "nfe_component/component/fiscal_nfe.h"
#include "nfe_component/component/notas_fiscais.h"
#include "nfe_component/util/texto.h"

namespace nfe {

void ConferirDigestProtocolo(bool validar, const NotaFiscal& nota, int cStat, const std::string& digVal,
                             const std::string& nProt, ComparacaoDigest comparacao, OrigemProtocolo origem) {
  if (!validar) return;
  const std::string& digestNota = nota.NFe().Signature.DigestValue();
  const std::string naoConfere = "DigestValue do documento " + nota.NumID() + " não confere";
  const bool autoriza = TFiscalNFe::EhProcessada(cStat);
  // Nobody signed the stored note: whatever the authority authorised under
  // its key, it was not this document.
  if (comparacao == ComparacaoDigest::kExata && digestNota.empty() && autoriza) {
    // This has to come before the check for an empty digVal, which returns normally for a reply to
    // our own send: an authorised but unsigned note would pass there.
    throw EDigestNaoConfere(naoConfere + ": a nota guardada não está assinada.", nota.NumID(), nProt, cStat, false);
  }
  if (digVal.empty()) {
    // A protocol without digVal is refused only when all three conditions hold. Statuses that do
    // not authorise pass, and so does an unsigned note under kSemCaixa.
    if (origem == OrigemProtocolo::kConsultaPorChave && autoriza && !digestNota.empty()) {
      throw EDigestNaoConfere("O protocolo de autorização do documento " + nota.NumID() +
                                  " não traz o digVal: nada confirma qual versão a SEFAZ autorizou.",
                              nota.NumID(), nProt, cStat, true);
    }
    return;
  }
  // digVal is not empty from here on. Under kExata an unsigned note therefore fails whatever the
  // status, while under kSemCaixa a missing note digest counts as agreement. "aBc=" against "ABC="
  // agrees only under kSemCaixa.
  const bool confere = comparacao == ComparacaoDigest::kExata
                           ? digVal == digestNota
                           : digestNota.empty() || MinusculasAscii(digVal) == MinusculasAscii(digestNota);
  if (!confere) throw EDigestNaoConfere(naoConfere + ".", nota.NumID(), nProt, cStat, false);
}

namespace {

// The middle of the messages about an authorisation this program did not
// accept: what was left undone and the key and protocol the user needs.
std::string NaoMarcadaChaveProtocolo(const std::string& chave, const std::string& nProt) {
  // The number may be empty, and the line then says so instead of ending in a blank.
  const std::string protocolo = nProt.empty() ? std::string("(a resposta não trouxe o número)") : nProt;
  // The block closes its own last line with CR LF, so callers must break the line before it and
  // can append directly after it.
  return "A nota não foi marcada como autorizada.\r\n"
         "Chave:     " + chave + "\r\n"
         "Protocolo: " + protocolo + "\r\n";
}

}  // namespace

std::string MensagemOutraVersaoAutorizada(const std::string& chave, const std::string& nProt) {
  return "A SEFAZ autorizou outra versão desta nota, não a que está gravada aqui: o conteúdo que ela guarda "
         "é diferente.\r\n" +
         NaoMarcadaChaveProtocolo(chave, nProt) +
         "A versão autorizada vale como nota emitida. Para desfazê-la, cancele-a com esta chave e este "
         "protocolo (é o que o cancelamento pede) e emita a nota corrigida com outro número; se a versão "
         "autorizada estiver certa, obtenha o XML dela na SEFAZ antes de imprimir ou enviar a nota.";
}

std::string MensagemAutorizacaoSemDigest(const std::string& chave, const std::string& nProt) {
  return "A SEFAZ tem esta chave autorizada, mas a resposta não traz o digest (digVal) que confirmaria qual "
         "versão da nota ela autorizou.\r\n" +
         NaoMarcadaChaveProtocolo(chave, nProt) +
         "Consulte a chave no portal da SEFAZ: se a nota de lá for a gravada aqui, consulte a situação de novo "
         "mais tarde; se for outra, ela vale como nota emitida: cancele-a com esta chave e este protocolo e emita "
         "a nota corrigida com outro número.";
}

}  // namespace nfe
