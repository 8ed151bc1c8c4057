// Field checks the NF-e writer applies to coded fields: state, month, municipality
// and country codes, export (RE), drawback and RECOPI numbers, NVE, service-list
// items, referenced-note models. Pure functions; never raise; safe from any
// thread. The year-dependent checks take an injectable clock.
#pragma once

#include <chrono>
#include <functional>
#include <string_view>

namespace nfe {

// The current time; empty means the system clock.
using Relogio = std::function<std::chrono::system_clock::time_point()>;

// One of the 27 IBGE state codes, or 90 or 91.
bool ConferirCodigoUF(int codigo);
// Exactly one of the 27 state abbreviations or "EX" (upper case).
bool ConferirSiglaUF(std::string_view sigla);
// 4 digits whose last two are a month 01-12.
bool ConferirAnoMes(std::string_view aamm);
// 9999999 (abroad); exactly one of the nine IBGE codes whose check digit breaks
// the rule; otherwise 7 digits, a state code, digits 3-6 not "0000" and the
// mod-10 check digit (weights 1,2,1,2,1,2).
bool ConferirCodigoMunicipio(int codigo);
// 1 when the code (4 digits, zero-padded) is in the country table of the
// layout; 0 when it is not but its 4th digit is the mod-11 digit of the first
// three (weights 4, 3, 2); -1 otherwise.
int ConferirCodigoPais(int codigo);
// "" or "000000000000"; else 12 digits starting with a two-digit year within one
// year of the current one and with a sequence 001-999 in positions 10-12.
bool ConferirNumeroRE(std::string_view nRE, const Relogio& relogio = {});
// Digits of `nDraw` (11 digits lose their first two): 9 digits, a two-digit year
// within two years of the current one, and the mod-11 check digit of the first
// eight (weights 2..9 from the right; 0 when the remainder is 0 or 1).
bool ConferirNumeroDrawback(std::string_view nDraw, const Relogio& relogio = {});
// Digits of `nRECOPI`: exactly 20; digit 19 is the mod-11 digit of the first 18
// (weights 1..18 from the right) and digit 20 that of the first 19.
bool ConferirNumeroRECOPI(std::string_view nRECOPI);
// 6 characters: two ASCII letters then four digits.
bool ConferirCodigoNVE(std::string_view nve);
// The service item (as "1401", "14.01" or "1.01") is in the municipal service
// tax list of the federal complementary law.
bool ConferirItemListaServico(std::string_view item);
// From layout 4.00 model 1 or 2; before only model 1.
bool ConferirModeloNFReferenciada(int modelo, double versao);

}  // namespace nfe
