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
  kExata,     // byte for byte; a digVal against an unsigned note differs too
  kSemCaixa,  // without regard to case, only when both are present
};

// The refusal of ConferirDigestProtocolo: the authority's protocol vouches
// for another document than the note we signed (another digVal, or an
// authorisation without one). It carries the protocol, which the caller keeps:
// the version the authority holds is cancelled with it.
class EDigestNaoConfere : public EFiscalNFeException {
 public:
  EDigestNaoConfere(const std::string& mensagem, std::string chave, std::string nProt, int cStat)
      : EFiscalNFeException(mensagem), chave_(std::move(chave)), nProt_(std::move(nProt)), cStat_(cStat) {}
  const std::string& Chave() const { return chave_; }      // the note's key digits
  const std::string& Protocolo() const { return nProt_; }  // the protocol's nProt (may be empty)
  int CStat() const { return cStat_; }                     // the protocol's status

 private:
  std::string chave_;
  std::string nProt_;
  int cStat_ = 0;
};

// With `validar` (the settings' ValidarDigest) on, throws EDigestNaoConfere
// "DigestValue do documento <key digits> não confere..." when the protocol's
// `digVal` differs from the DigestValue of `nota`'s signature, or when a
// protocol that authorises (`cStat` 100 or 150) a note we signed carries no
// digVal at all: such a protocol would vouch for whatever document it is
// joined to. Returns normally otherwise; the note is never changed. `nProt`
// is the protocol's number, carried by the exception.
void ConferirDigestProtocolo(bool validar, const NotaFiscal& nota, int cStat, const std::string& digVal,
                             const std::string& nProt, ComparacaoDigest comparacao);
// The same without the protocol's number (the exception carries none).
void ConferirDigestProtocolo(bool validar, const NotaFiscal& nota, int cStat, const std::string& digVal,
                             ComparacaoDigest comparacao);

// What the clerk is told when the authority holds another version of the
// note (the refusal above): that it authorised another version, that the
// note was not taken as authorised, the key and protocol, and what can be
// done. Lines joined by CR LF.
std::string MensagemOutraVersaoAutorizada(const std::string& chave, const std::string& nProt);

}  // namespace nfe
