// The 44-digit access key of NF-e/NFC-e (and the other DFe models): composing it
// with a random numeric code, its mod-11 check digit, validation and the parts
// cut out of it. Pure functions except the random code, which draws from one
// process-wide generator under a lock; all safe from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/date_time.h"

namespace nfe {

// ---- Composition ----

// The 44-digit key: cUF(2) + YYMM of dhEmi + CNPJ/CPF digits left-padded to 14
// + modelo(2) + serie(3) + nNF(9) + tpEmis(1) + [site(1) + codigo(7) | codigo(8)]
// + check digit. Numbers are zero-padded; a number wider than its field keeps
// its low-order digits. codigo -1 or 0 asks for a random code (never excluded,
// never equal to nNF, of 7 digits when a site digit is given); a codigo below -1
// becomes 0. site -1 means no site digit. Never raises.
std::string MontarChaveAcesso(int cUF, platform::TDateTime dhEmi, std::string_view CNPJ,
                              int serie, int64_t nNF, int tpEmis, int64_t codigo,
                              int modelo = 55, int site = -1);

// A random code of at most `digitos` digits (0 .. 10^digitos - 2) that passes
// CodigoNumericoValido. Requires: 1 <= digitos <= 9.
int64_t GerarCodigoNumerico(int64_t nNF, int digitos = 8);

// False when `codigo` equals nNF or is one of the excluded codes of that length
// (0, repeated digits, ascending runs such as 12345678 / 1234567); else true.
bool CodigoNumericoValido(int64_t codigo, int64_t nNF, int digitos = 8);

// ---- Check digit ----

// Mod-11 digit (weights 4329876543298765432987654329876543298765432; 0 when
// the remainder is 0 or 1) of the digits of `chave43` (non-digits removed
// first). True only when exactly 43 digits were there; `digito` must not be
// used otherwise.
bool GerarDigitoChave(int& digito, std::string_view chave43);

// As GerarDigitoChave, without removing non-digits: true only when `chave43`
// is exactly 43 ASCII digits.
bool CalcularDigitoChave(int& digito, std::string_view chave43);

// ---- Validation (never raise; non-digits are removed first) ----

// 44 digits, right check digit, state code, YYMM, and the emitter's CNPJ/CPF
// (see ExtrairCNPJCPFChaveAcesso) passing its check digits.
bool ValidarChaveAcesso(std::string_view chave);
// The same test under its other name.
bool ConferirChaveAcesso(std::string_view chave);

// ---- Parts of a key ----

// Characters 21-22 of `chave` as they stand.
std::string ExtrairModeloChaveAcesso(std::string_view chave);
// Digits 23-25 (23-31 for model "59") as an integer; 0 when not numeric.
int ExtrairSerieChaveAcesso(std::string_view chave);
// Digit 35 as an integer (0 for model "59" or when not numeric).
int ExtrairTipoEmissaoChaveAcesso(std::string_view chave);
// The emitter's document: digits 10-20 (CPF) or 7-20 (CNPJ) chosen by model,
// series and emission type: models 55/65 with tpEmis 3 -> CPF when digit 30 is
// 2; otherwise CPF for series 910-969; model 57 CPF when tpEmis 3; model 58 CPF
// for series 920-969; other models CNPJ. Short keys give partial or empty text.
std::string ExtrairCNPJCPFChaveAcesso(std::string_view chave);

// Same cuts under the names the DFe services use (digits of the key or of an
// Id such as "NFe" + key).
std::string ExtrairModeloChave(std::string_view chave);
int ExtrairCodigoUFChave(std::string_view chave);
int ExtrairSerieChave(std::string_view chave);
int ExtrairTipoEmissaoChave(std::string_view chave);
std::string ExtrairCNPJChave(std::string_view chave);
// Digits 36-43 (38-43 for model 59, 37-43 for models 62, 66 and 99); 0 when
// not numeric.
int64_t ExtrairCodigoNumericoChave(std::string_view chave);
// Value of the last digit; 0 when the text has no digit.
int ExtrairDigitoChave(std::string_view chave);

// ---- Small code tests of the key fields ----

// Not empty and all digits 0-9.
bool ValidarNumeros(std::string_view text);
// Exactly 4 digits whose last two are a month 01-12.
bool ValidarAAMM(std::string_view text);
// One of the 27 IBGE state codes, or 90 or 91.
bool ValidarCodigoUF(int codigo);

}  // namespace nfe
