// Trimming and case folding of ASCII letters and white space, the same under
// every process locale (the GUI programs take LC_ALL from the environment).
// Bytes above 0x7F pass through untouched, so UTF-8 and WIN1252 text keep
// their accented letters. Pure functions; safe from any thread.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// True for ' ', '\t', '\n', '\v', '\f' and '\r': the white space of the "C" locale.
bool IsAsciiSpace(char c);

// The trimming functions return a view into `text`: keep `text` alive while
// the result is used.

// `text` without leading and trailing white space as IsAsciiSpace sees it.
std::string_view TrimSpace(std::string_view text);
// TrimSpace as a string of its own, for a result kept beyond `text`.
inline std::string TrimSpaceCopy(std::string_view text) { return std::string(TrimSpace(text)); }

// `text` without leading and trailing spaces and tabs only; line breaks and
// other control characters stay (ini lines, settings, HTTP header fields).
std::string_view TrimBlanks(std::string_view text);

// `text` without leading and trailing bytes from 0x00 to 0x20: every control
// character and the space. Bytes above 0x7F are never trimmed, so a field
// ending in an accented letter keeps it (the shops' text fields).
std::string_view TrimControls(std::string_view text);

// `c` with 'a'..'z' mapped to 'A'..'Z' (ToUpperAscii) or 'A'..'Z' to 'a'..'z' (ToLowerAscii).
char ToUpperAscii(char c);
char ToLowerAscii(char c);

// A copy of `text` with its ASCII letters upper- or lower-cased.
std::string ToUpper(std::string_view text);
std::string ToLower(std::string_view text);

// The ASCII digits of `text`, in order; everything else dropped (masks of
// CPF, CNPJ, postal codes, access keys).
std::string OnlyDigits(std::string_view text);

// `text` on one line, for a log line or a message built around it: each LF
// becomes a space and each CR is dropped (the database's messages may break
// lines with CR LF, the windows with LF).
std::string OnOneLine(std::string_view text);

// True when `a` and `b` differ at most in the case of ASCII letters.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// True when `text` begins with `prefix`, ignoring the case of ASCII letters.
bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix);

}  // namespace platform
