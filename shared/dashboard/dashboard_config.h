// TDashboardConfig: how TDashboardInterface reaches the maker's dashboard
// service for one company, filled from the installation's dashboard access
// settings and the company's store id. A plain value; copy freely.
#pragma once

#include <cstdint>
#include <string>

namespace shared::dashboard {

struct TDashboardConfig {
  std::string server;     // base address; request paths are appended to it
  std::string token;      // sent raw as the Authorization header; a secret
  int32_t timeout = 0;    // connect, send and receive time-out in ms; 0: 30 s
  int32_t empresaId = 0;  // the local company
  int32_t lojaId = -999;  // store id at the service; -999 never configured, -1 none
};

}  // namespace shared::dashboard
