// FiltrarOS_SQL: the service-order list of the browse: every order of the
// company with its customer, equipment, phone, technicians, price table,
// phase, billing operation and invoice, narrowed by the filters given. Every
// typed value travels as a bound parameter and the phase types as a checked
// list of integers, so nothing typed can change the statement.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "packages/serviceorders/dm_os_simplificada.h"
#include "platform/core/date_time.h"

namespace packages::serviceorders {

// The phase-type text "(0,0,2)" as integers; nullopt when it is anything
// else ("" gives an empty list: no phase filter).
std::optional<std::vector<int>> LeFases(std::string_view fases);

// Rebuilds and reopens dm.cdsOs_Simplificada as the list. Dates are 0 when
// not given. Returns whether any condition was added (the list's Filtered).
bool FiltrarOS_SQL(TdmOs_Simplificada& dm, std::string_view osId, std::string_view numero,
                   std::string_view clienteId, std::string_view fases, platform::TDateTime entradaDe,
                   platform::TDateTime entradaAte, platform::TDateTime saidaDe, platform::TDateTime saidaAte);

}  // namespace packages::serviceorders
