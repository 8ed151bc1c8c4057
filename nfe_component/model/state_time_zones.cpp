/*
 * Turns a Brazilian state and a wall-clock time into a UTC offset, in minutes or as text. A linear
 * search of a constant table gives the zone name, OffsetOfZone settles which zone really applies,
 * and the platform library computes the offset for that local time. The override is the only state
 * an instance holds; it changes the offsets but not the static zone lookups.
 */
#include "nfe_component/model/state_time_zones.h"

#include <array>

#include "platform/core/time_zone.h"

namespace nfe {

namespace {

struct EstadoFuso {
  int codigo;
  const char* sigla;
  const char* zona;
};

// The tzdata zone whose history (daylight saving included) each state
// followed; states split between zones take the zone of their capital.
constexpr std::array<EstadoFuso, 27> kEstados{{
    {12, "AC", "America/Rio_Branco"},  {27, "AL", "America/Maceio"},
    {16, "AP", "America/Belem"},       {13, "AM", "America/Manaus"},
    {29, "BA", "America/Bahia"},       {23, "CE", "America/Fortaleza"},
    {53, "DF", "America/Sao_Paulo"},   {32, "ES", "America/Sao_Paulo"},
    {52, "GO", "America/Sao_Paulo"},   {21, "MA", "America/Fortaleza"},
    {51, "MT", "America/Cuiaba"},      {50, "MS", "America/Campo_Grande"},
    {31, "MG", "America/Sao_Paulo"},   {15, "PA", "America/Belem"},
    {25, "PB", "America/Fortaleza"},   {41, "PR", "America/Sao_Paulo"},
    {26, "PE", "America/Recife"},      {22, "PI", "America/Fortaleza"},
    {33, "RJ", "America/Sao_Paulo"},   {24, "RN", "America/Fortaleza"},
    {43, "RS", "America/Sao_Paulo"},   {11, "RO", "America/Porto_Velho"},
    {14, "RR", "America/Boa_Vista"},   {42, "SC", "America/Sao_Paulo"},
    {35, "SP", "America/Sao_Paulo"},   {28, "SE", "America/Maceio"},
    {17, "TO", "America/Araguaina"},
}};

constexpr const char* kBrasilia = "America/Sao_Paulo";

}  // namespace

std::string_view StateTimeZones::ZoneOfState(int cUF) {
  for (const EstadoFuso& e : kEstados) {
    if (e.codigo == cUF) return e.zona;
  }
  // No match is reported as an empty view, which OffsetOfZone later replaces with the Brasília
  // zone, so an unknown code raises no error here.
  return {};
}

std::string_view StateTimeZones::ZoneOfUF(std::string_view uf) {
  for (const EstadoFuso& e : kEstados) {
    // The comparison is exact and case-sensitive: "sp" matches no row and ends in the empty view.
    if (uf == e.sigla) return e.zona;
  }
  return {};
}

void StateTimeZones::SetOverride(std::string ianaZone) { override_ = std::move(ianaZone); }

int StateTimeZones::OffsetOfZone(std::string_view zone, platform::TDateTime local) const {
  // The override comes before the empty check, so it also covers unknown states: with
  // "America/Manaus" set, code 99 gets Manaus, and without it the Brasília zone.
  if (!override_.empty()) zone = override_;
  if (zone.empty()) zone = kBrasilia;
  return platform::TimeZone::Get(zone).OffsetMinutesAtLocal(local);
}

int StateTimeZones::OffsetMinutes(int cUF, platform::TDateTime local) {
  return OffsetOfZone(ZoneOfState(cUF), local);
}

int StateTimeZones::OffsetMinutesUF(std::string_view uf, platform::TDateTime local) {
  return OffsetOfZone(ZoneOfUF(uf), local);
}

std::string StateTimeZones::OffsetText(int cUF, platform::TDateTime local) {
  return FormatOffset(OffsetMinutes(cUF, local));
}

std::string StateTimeZones::OffsetTextUF(std::string_view uf, platform::TDateTime local) {
  return FormatOffset(OffsetMinutesUF(uf, local));
}

std::string StateTimeZones::FormatOffset(int minutes) { return platform::FormatUtcOffset(minutes); }

}  // namespace nfe
