// OutraVersaoAutorizada: the authority holds an authorisation for a note's
// key whose digest is not the one of the note we signed. The same key is
// kept when a note is corrected and signed again, so the authority may have
// authorised an earlier version whose answer was lost; its protocol is not
// this note's and must never be stored with it. What the note log keeps of
// it (the key and protocol a cancellation of the authorised version needs)
// and what the user is told. Plain text building; any thread.
#pragma once

#include <cstdint>
#include <string>

namespace transmitter {

struct OutraVersaoAutorizada {
  std::string chave;
  std::string protocolo;
  std::string digestAutorizado;  // the protocol's digVal; empty when it brings none
  std::string digestNota;        // the DigestValue of the note we signed
};

// The note-log text: what happened, the key, the protocol and both digests.
std::string RegistroOutraVersao(const OutraVersaoAutorizada& outra);

// The user's words (banner and tile): what happened to note `numero` and
// what can be done.
std::string AvisoOutraVersao(int32_t numero, const OutraVersaoAutorizada& outra);

}  // namespace transmitter
