// Text routines the packages use on texts that go into fiscal documents and
// lists (document numbers are checked by nfe_component/util/documentos.h).
// Pure functions on UTF-8 text; any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace shared {

// `texto` with each line break (CR LF, CR, LF, or the Unicode line and
// paragraph separators) as one blank, so the words either side of it stay
// apart in a one-line field.
std::string QuebrasDeLinhaEmBranco(std::string_view texto);

// `texto` without accents and the characters documents refuse: accented
// letters become their plain letter ("Á" "A", "ç" "c"), "ª" "a", "º" and "°"
// "o"; a line break becomes one blank (QuebrasDeLinhaEmBranco); printable
// ASCII stays except & < > " ' which go, as does every other character.
std::string EliminaCaracteres(std::string_view texto);

// `texto` as a note's complementary information is stored once edited: each
// line (cut at CR LF, CR or LF) through EliminaCaracteres and in upper case,
// the lines joined with "\n". Whoever looks for a text in what that edit
// stored compares both through this.
std::string InformacaoComplementarNormalizada(std::string_view texto);

// `texto` cut at every `separador`: "a;;b" gives "a", "", "b"; "" gives one
// empty part; an empty separator gives the whole text. `limite` > 0 caps the
// number of parts, the last one keeping the rest.
std::vector<std::string> split(std::string_view separador, std::string_view texto, int limite = 0);

}  // namespace shared
