// The check that an authority's protocol vouches for the note we signed, the
// same wherever a protocol reaches a loaded note (authorisation reply,
// receipt query, situation query). Stateless; any thread.
#pragma once

#include <string>

namespace nfe {

class NotaFiscal;

// How the protocol's digVal is set against the note's DigestValue.
enum class ComparacaoDigest {
  kExata,     // byte for byte; a digVal against an unsigned note differs too
  kSemCaixa,  // without regard to case, only when both are present
};

// With `validar` (the settings' ValidarDigest) on, throws EFiscalNFeException
// "DigestValue do documento <key digits> não confere..." when the protocol's
// `digVal` differs from the DigestValue of `nota`'s signature, or when a
// protocol that authorises (`cStat` 100 or 150) a note we signed carries no
// digVal at all: such a protocol would vouch for whatever document it is
// joined to. Returns normally otherwise; the note is never changed.
void ConferirDigestProtocolo(bool validar, const NotaFiscal& nota, int cStat, const std::string& digVal,
                             ComparacaoDigest comparacao);

}  // namespace nfe
