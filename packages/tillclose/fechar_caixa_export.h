// The routine outside programs fetch by name from the tillclose package to
// close this workstation's cash session without the form. It needs the host
// running in the same process; the reason of a failure comes back as
// NUL-terminated UTF-16 in the caller's buffer of `capacidade` code units
// (empty after a closing, even one that left a notice). No exception
// crosses it.
#pragma once

#include <cstddef>

extern "C" {
bool FecharCaixa(char16_t* mensagem, size_t capacidade);
}
