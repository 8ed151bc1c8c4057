// Text routines the packages use on document numbers and on texts that go
// into fiscal documents and lists. Pure functions on UTF-8 text; any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace shared {

// The digits of `texto`, in order.
std::string SomenteNumeros(std::string_view texto);

// True for a valid CPF (11 digits) or CNPJ (14 digits): punctuation is
// ignored, both mod-11 check digits must match, and numbers made of one
// repeated digit are refused.
bool ValidaCPF_CNPJ(std::string_view texto);

// `texto` without accents and the characters documents refuse: accented
// letters become their plain letter ("Á" "A", "ç" "c"), "ª" "a", "º" and "°"
// "o"; printable ASCII stays except & < > " ' which go, as does every other
// character.
std::string EliminaCaracteres(std::string_view texto);

// Every occurrence of `busca` replaced by `troca` (an empty `busca` changes nothing).
std::string Busca_Troca(std::string_view texto, std::string_view busca, std::string_view troca);

// `texto` cut at every `separador`: "a;;b" gives "a", "", "b"; "" gives one
// empty part; an empty separator gives the whole text. `limite` > 0 caps the
// number of parts, the last one keeping the rest.
std::vector<std::string> split(std::string_view separador, std::string_view texto, int limite = 0);

}  // namespace shared
