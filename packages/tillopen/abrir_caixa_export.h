// The routine outside programs fetch by name from the tillopen package to
// open this workstation's cash session without the form. It needs the host
// running in the same process (its main form holds "funcBasico"); the reason
// of a refusal comes back as NUL-terminated UTF-16 in the caller's buffer of
// `capacidade` code units (cut to fit). No exception crosses it.
#pragma once

#include <cstddef>

extern "C" {
bool AbrirCaixa(char16_t* mensagem, size_t capacidade, double valor);
}
