/*
 * Answers a printed row number and a field name with a value of the data set, through a name index
 * built once at construction.
 */
#include "packages/labels/report/data_set_rows.h"

#include <cctype>

namespace packages::labels {

DataSetRows::DataSetRows(const platform::db::DataSet& dataSet, std::vector<size_t> rows)
    : dataSet_(dataSet), rows_(std::move(rows)) {
  for (size_t i = 0; i < dataSet_.FieldCount(); ++i) {
    std::string name = dataSet_.FieldName(i);
    for (auto& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    fields_.emplace(std::move(name), i);
  }
}

// Null for a row past the list or an unknown name; `field` must come in upper case, as the index
// does.
const platform::db::Value* DataSetRows::Field(size_t row, const std::string& field) const {
  if (row >= rows_.size()) return nullptr;
  auto it = fields_.find(field);
  if (it == fields_.end()) return nullptr;
  return &dataSet_.GetAt(rows_[row], it->second);
}

}  // namespace packages::labels
