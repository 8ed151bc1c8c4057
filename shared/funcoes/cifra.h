// The helper's two reversible ciphers. `Criptografar` gives the stored form
// of menu texts and passwords (MENU_DESCRICAO, USER_SENHA) and turns a stored
// form back: applied twice it gives the text again. `Crypt` turns a
// workstation identifier into the text kept in TERMINAL.TERM_HARDWARE and
// back. They hide texts from a casual look, they are not encryption; their
// results must never be logged either. Pure functions; any thread.
#pragma once

#include <string>
#include <string_view>

namespace shared {

// Maps each WIN1252 character of UTF-8 `texto` through one fixed pairing of
// printable characters: the result has as many characters, only printable
// ones where the text had printable ones, blanks stay blanks and no letter or
// digit becomes a blank (so trimming a stored form loses nothing). Quotes,
// ";" and "\" are never produced from, nor turned into, other characters.
// Characters WIN1252 cannot hold become "?" first.
std::string Criptografar(std::string_view texto);

// Mode "E": upper-case hexadecimal of the WIN1252 bytes of Criptografar(texto).
// Mode "D": the reverse; "" for a text that is not such hexadecimal.
// Any other mode gives "".
std::string Crypt(std::string_view modo, std::string_view texto);

}  // namespace shared
