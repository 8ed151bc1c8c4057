// Text rules of the service desk's messages and stored names (UTF-8 in and
// out): upper case that also lifts the accented Latin-1 letters, and the
// accents taken off those letters.
#pragma once

#include <string>
#include <string_view>

namespace packages::serviceorders {

std::string Maiusculas(std::string_view texto);
// "São João D'Ávila" gives "Sao Joao D'Avila"; other characters stay.
std::string TiraAcentos(std::string_view texto);

}  // namespace packages::serviceorders
