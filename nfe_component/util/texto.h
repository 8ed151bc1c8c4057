// Text helpers shared by the XML writers and readers: the text filters every
// written text field passes through, zero filling, searching, and small UTF-8
// helpers (code-point counting, digits only, trimming).
// Pure functions; safe from any thread. Texts are UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace nfe {

// The filter of the string-template generator, in this order: accent folding
// (when RetirarAcentos: U+00C0..U+00FF letters to plain letters, then anything
// that is not printable ASCII, backspace, LF or CR becomes one blank per code
// point), XML escaping (& < > " '), blank collapsing (when RetirarEspacos), line
// breaks (when TrocarQuebras: CR LF and CR become LF, then LF becomes
// QuebraLinha unless it is LF itself; an empty QuebraLinha deletes them),
// trimming of blanks and control characters at both ends.
std::string FiltrarTextoGerador(bool RetirarEspacos, std::string_view text, bool RetirarAcentos,
                                bool TrocarQuebras = true, std::string_view QuebraLinha = "");

// True when both filters give `text` back as it is, whatever their options:
// printable ASCII with nothing to escape, no blank at either end and no two
// blanks in a row (most fields: numbers, codes, dates, plain names). The
// writer then copies the text without filtering it.
bool FiltroPreserva(std::string_view text);

// The same filter without the escaping step (the DOM escapes on output).
std::string FiltrarTextoDOM(bool RetirarEspacos, std::string_view text, bool RetirarAcentos,
                            bool TrocarQuebras = true, std::string_view QuebraLinha = "");

// The last `width` characters of `width` zeros followed by the decimal text of
// `number`: PreencherZeros(7, 3) = "007", PreencherZeros(12345, 3) = "345".
// A width of 0 or less gives "".
std::string PreencherZeros(int64_t number, int width);

// 1-based byte position of the first occurrence of `pattern` starting at or
// after `offset` (1 = ordinary search); 0 when none or `pattern` is empty.
int PosAPartirDe(std::string_view pattern, std::string_view text, int offset = 1);

// 0-based position of the first `padrao` in `texto` at or after `desde`;
// std::string_view::npos when none (0-based `desde`, as string_view::find
// answers, an empty pattern at `desde`). Skips ahead by the pattern's length
// (memmem), where find stops at every occurrence of its first byte: in
// markup, at every tag.
size_t Localizar(std::string_view texto, std::string_view padrao, size_t desde = 0);

// Replaces in `texto` every occurrence of `de`, left to right and without
// overlap, with `para`; the replacement text is not searched again. An empty
// `de` changes nothing.
void SubstituirTodos(std::string& texto, std::string_view de, std::string_view para);

// Every character of `text` that is an ASCII digit, in order.
std::string SomenteNumeros(std::string_view text);

// True when `text` is not empty and made of ASCII digits only.
bool EhNumerico(std::string_view text);

// `text` without leading and trailing bytes <= ' ' (blanks and control characters).
std::string Trim(std::string_view text);

// Number of code points of UTF-8 `text` (each malformed byte counts as one):
// the "characters of the single-byte text" of the fiscal layouts.
int ContarCaracteres(std::string_view text);

// The letters and digits of UTF-8 `text`, in order: ASCII letters and digits
// and the accented letters of the shops' character set (Latin-1 letters and
// the Latin Extended-A ones such as "Š" and "Œ"), kept whole; everything else
// (blanks, punctuation, malformed bytes) goes.
std::string LetrasEDigitos(std::string_view text);

// ASCII letters upper-cased; every other byte unchanged.
std::string MaiusculasAscii(std::string_view text);
// ASCII letters lower-cased; every other byte unchanged.
std::string MinusculasAscii(std::string_view text);

// `text` without the accents of U+00C0..U+00FF letters (other characters kept),
// and with letters upper-cased (ASCII): the form names are compared in.
std::string NormalizarNome(std::string_view text);

}  // namespace nfe
