// The one mechanism behind every code conversion of the fiscal documents: two
// parallel tables (code texts, member ordinals) scanned in both directions.
// Pure functions over constant tables; safe from any thread.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace nfe {

// Code of the LAST row whose ordinal equals `value`; empty text when none.
// Requires: texts.size() == ordinais.size().
std::string EnumParaTexto(int value, std::span<const std::string_view> texts,
                          std::span<const int> ordinais);

// Ordinal of the LAST row whose code equals `text` ignoring letter case (whole
// text, no trimming). When no row matches, `ok` is false and the ordinal of the
// FIRST row is returned; never raises.
// Requires: texts.size() == ordinais.size() and both non-empty.
int TextoParaEnum(bool& ok, std::string_view text, std::span<const std::string_view> texts,
                  std::span<const int> ordinais);

// The text at position `value`, no search.
// Requires: 0 <= value < texts.size().
std::string EnumParaTextoPorIndice(int value, std::span<const std::string_view> texts);

// True when the two UTF-8 texts are equal ignoring the case of ASCII letters
// and of the Latin-1 letters U+00C0..U+00FE (the comparison the code tables use).
bool MesmoTextoSemCaixa(std::string_view a, std::string_view b);

}  // namespace nfe
