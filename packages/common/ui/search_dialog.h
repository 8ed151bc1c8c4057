// The host's search window (Busca_Registro with no condition): the rows of a
// data set in a grid, narrowed as the user types, one chosen with OK, Enter
// or a double click. UI thread only.
#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#include "platform/db/data_set.h"

namespace packages::ui {

// Shows `dataSet` modally over `parent`; the chosen row (an index of the data
// set), or nullopt when the user gave up. `onShown` runs once the window is
// showing (tests drive it there). The data set is only read.
std::optional<size_t> EscolheRegistro(QWidget* parent, const platform::db::DataSet& dataSet,
                                      const std::function<void(QWidget* janela)>& onShown = {});

}  // namespace packages::ui
