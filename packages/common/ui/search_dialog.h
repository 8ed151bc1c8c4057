// The host's search window (Busca_Registro with no condition): the rows of a
// data set in a grid, narrowed as the user types, one chosen with OK, Enter
// or a double click. The grid shows the fields the data set declares for
// people (FieldDisplays: titles, formats, masks, in that order) and hides the
// rest; a set that declares none shows every field. The window is as wide as
// its columns need, within the screen; the wait box steps aside while it is
// up. UI thread only.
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
