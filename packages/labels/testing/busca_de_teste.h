// The host's record search as the label tests need it before the host layer
// answers: with a condition of the form "F = n [OR G = n]" (parentheses
// allowed around it) the first matching row; without one, the next queued
// choice of the user. Records every condition it was given. Test support.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/data_set.h"

namespace packages::labels::testing {

class BuscaDeTeste {
 public:
  std::deque<std::optional<size_t>> escolhas;
  std::vector<std::string> condicoes;

  std::string operator()(const platform::db::DataSet& ds, std::string_view campos, std::string_view condicao);
};

}  // namespace packages::labels::testing
