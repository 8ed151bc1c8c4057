// The check that an authority's protocol vouches for the note we signed, the
// same wherever a protocol reaches a loaded note (authorisation reply,
// receipt query, situation query), and the words that tell the clerk when it
// does not. Stateless; any thread.
#pragma once

#include <string>

#include "nfe_component/codes/exceptions.h"

namespace nfe {

class NotaFiscal;

// How the protocol's digVal is set against the note's DigestValue.
enum class ComparacaoDigest {
  kExata,     // byte for byte; a note without a signature is never the authorised one
  kSemCaixa,  // without regard to case, only when both are present
};

// Where the protocol comes from. The reply to our own send (the authorisation
// reply, the receipt query of the batch we sent) answers the very note sent:
// a protocol there without digVal can mean nothing else. A query by key may
// meet another version the authority holds under the same key: there a
// protocol without digVal confirms no version at all.
enum class OrigemProtocolo {
  kRespostaAoEnvio,
  kConsultaPorChave,
};

// The refusal of ConferirDigestProtocolo: the authority's protocol is not
// known to vouch for the note we signed (it brings another digVal, or, on a
// query, none). It carries the protocol, which the caller keeps: the version
// the authority holds is cancelled with it.
class EDigestNaoConfere : public EFiscalNFeException {
 public:
  EDigestNaoConfere(const std::string& mensagem, std::string chave, std::string nProt, int cStat, bool semDigest)
      : EFiscalNFeException(mensagem),
        chave_(std::move(chave)),
        nProt_(std::move(nProt)),
        cStat_(cStat),
        semDigest_(semDigest) {}
  const std::string& Chave() const { return chave_; }      // the note's key digits
  const std::string& Protocolo() const { return nProt_; }  // the protocol's nProt (may be empty)
  int CStat() const { return cStat_; }                     // the protocol's status
  // True when the protocol brought no digVal: nothing says which version it
  // authorises. False when it names another document than the stored one.
  bool SemDigest() const { return semDigest_; }

 private:
  std::string chave_;
  std::string nProt_;
  int cStat_ = 0;
  bool semDigest_ = false;
};

// With `validar` (the settings' ValidarDigest) on, throws EDigestNaoConfere
// when the protocol may not be joined to `nota`:
// - its `digVal` differs from the DigestValue of the note's signature
//   ("DigestValue do documento <key digits> não confere."); with kExata a
//   protocol that authorises a note without a signature always differs;
// - on a query (kConsultaPorChave), a protocol that authorises (`cStat` 100
//   or 150) a signed note without any digVal ("...não traz o digVal...").
// Returns normally otherwise; the note is never changed. `nProt` is the
// protocol's number, carried by the exception.
void ConferirDigestProtocolo(bool validar, const NotaFiscal& nota, int cStat, const std::string& digVal,
                             const std::string& nProt, ComparacaoDigest comparacao, OrigemProtocolo origem);

// What the clerk is told when the authority holds another version of the
// note (the refusal above): that it authorised another version, that the
// note was not taken as authorised, the key and protocol, and what can be
// done. Lines joined by CR LF.
std::string MensagemOutraVersaoAutorizada(const std::string& chave, const std::string& nProt);

// What the clerk is told when a query's authorisation brings no digVal: the
// answer does not say which version of the note the authority authorised,
// so the stored one was not taken as authorised; the key, the protocol and
// what can be done. Lines joined by CR LF.
std::string MensagemAutorizacaoSemDigest(const std::string& chave, const std::string& nProt);

}  // namespace nfe
