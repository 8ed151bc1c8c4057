// Texts the NF-e module's actions share in their messages.
#pragma once

namespace packages::nfe {

// Line break of the messages shown and of the texts written into the notes.
inline constexpr char kCrLf[] = "\r\n";

inline constexpr char kNenhumaSelecionada[] = "Nenhuma Nota Fiscal foi selecionada";

}  // namespace packages::nfe
