// Small rules the NF-e and NFC-e mappings apply to every note or item: the
// truncation of amounts and quantities, the random-code part of the access key
// (cNF), the CPF/CNPJ/GTIN checks, mask removal, the approximate-tax figures
// and the readers of the INI texts a note carries. Pure functions on
// nfe::Currency (never binary floating point); any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "nfe_component/model/currency.h"

namespace nfe::mapeamento {

// Brings `valor` to `decimais` places (0..4): zero or negative gives 0;
// otherwise the value is written with 2 x decimais places (the last rounded
// half away from zero) and the extra places are cut off. For two or more
// places this truncates (10.999 -> 10.99); for none it rounds (13.5 -> 14).
Currency Truncar(Currency valor, int decimais);

// The same rule on a number as the database holds it (a binary floating
// value, which may carry more places than an amount): `valor` written with
// 2 x decimais places (its first 15 significant digits, the last place
// rounded half away from zero), the extra places then cut off, once. So
// 13.49996 to 0 places is 13 and 1.2349994 to 3 places is 1.234, where
// first bringing the number to an amount's four places would round it up.
// `decimais` 0..4; zero, negative or not a number gives 0; a value too large
// for the count of places throws std::range_error.
Currency TruncarNumero(double valor, int decimais);

// a x b held with four decimals, rounded half away from zero.
Currency Multiplicar(Currency a, Currency b);

// The number left-padded with "0" to seven characters followed by the origin,
// read as an integer: (0, 1234) gives 12340, (2, 56) gives 562.
int64_t GerarcNF(int origem, int64_t numero);

// Shares of the interstate ICMS rate difference for the year of the note:
// origin and destination percentages (2016 60/40 up to 0/100 from 2019 on).
// Before 2016 there were no shares: false, and both are left as they are.
bool PartilhaIcms(int ano, double& origem, double& destino);

// False for a cNF the published rules forbid: equal to the note number, all
// digits the same, or the ascending/descending runs ("12345678", "87654321", ...).
bool CNFPermitido(int64_t cNF, int64_t nNF);
// A permitted cNF derived only from (cNF, nNF, serie), so rebuilding a note
// gives the same access key again. Returns `cNF` itself when it is permitted.
int64_t CNFSubstituto(int64_t cNF, int64_t nNF, int serie);

// The text without, in this order, the first "/", "-", " ", "-", "_", "(",
// ")", "\" and "|" (only the first occurrence of each; dots stay).
std::string RemoveMascaras(std::string_view texto);

// Check digits after dropping ".", "/" and "-"; an empty text is invalid.
bool CpfValido(std::string_view texto);
bool CNPJValido(std::string_view texto);
// GTIN: after dropping ".", "/" and "-", only digits, 8, 12, 13 or 14 of them,
// the last equal to the GS1 check digit of the others.
bool ValidarCodBarras(std::string_view texto);

// A rate text written with `separador` as decimal separator ("13,45"); 0 when
// it does not parse (a point on a comma machine does not).
Currency LerAliquota(std::string_view texto, char separador);
// `aliquota` percent of `valor`, truncated to two places.
Currency CalculaTransparencia(Currency aliquota, Currency valor);
// `valor` with `casas` decimals and `separador` (format "0.00").
std::string FormatarValor(Currency valor, int casas, char separador);

// Value of `chave` in `secao` of the INI text; "" when missing.
std::string LerValorIni(std::string_view texto, std::string_view secao, std::string_view chave);
// INFOADFISCO/INFOADFISCO of the note's fiscal-information text.
std::string GetNfeInfoFiscal(std::string_view texto);
// "NFe" + REFNFE/CHAVE_ACESSO, "" when the key is empty.
std::string GetNfeReferencia(std::string_view texto);

}  // namespace nfe::mapeamento
