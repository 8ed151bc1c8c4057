// Checks of Brazilian document numbers used by the fiscal layouts: CNPJ, CPF,
// state registration (IE), SUFRAMA registration, and the GS1 GTIN check with its error texts. Pure functions; never raise; safe from any thread.
#pragma once

#include <string>
#include <string_view>

namespace nfe {

// 14 digits (nothing else), not all zeros, right mod-11 check digits.
bool ValidarCNPJ(std::string_view text);
// 11 digits (nothing else), not eleven equal digits, right mod-11 check digits.
bool ValidarCPF(std::string_view text);

// As ValidarCNPJ / ValidarCPF after dropping ".", "/" and "-" (the usual
// punctuation of the numbers); an empty text is invalid.
bool ConferirCNPJ(std::string_view text);
bool ConferirCPF(std::string_view text);
// CPF for 11 digits, CNPJ for 14 (after the punctuation is dropped); else false.
bool ConferirCNPJouCPF(std::string_view text);

// State registration (IE) of state `UF` (upper-case abbreviation) by that
// state's published check-digit rule; ".", "/", "-" and blanks are ignored.
// "ISENTO" (any case) is accepted for every state. False for an unknown state.
bool ConferirInscricaoEstadual(std::string_view IE, std::string_view UF);

// SUFRAMA registration: at least nine digits (other characters ignored) whose
// ninth is the mod-11 digit of the first eight (weights 9..2; 0 above 9).
bool ConferirInscricaoSuframa(std::string_view isuf);

// GTIN check: "" when acceptable, else one of the error texts
// "Código GTIN inválido, o código GTIN deve conter somente números.",
// "Código GTIN inválido, o código GTIN deve ter 8, 12, 13 ou 14 caracteres.",
// "Código GTIN inválido." (wrong GS1 check digit) or
// "Prefixo \"<prefix>\" do GTIN \"<code>\" informado inválido" (GS1 prefix not
// allocated to a GS1 member organisation or general use). ".", "/" and "-" are
// dropped first.
std::string ValidarGTIN(std::string_view codigo);

// True when ValidarGTIN gives no error text.
bool GTINValido(std::string_view codigo);

}  // namespace nfe
