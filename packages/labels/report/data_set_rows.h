// DataSetRows: some rows of a cached-update data set, in a given order, as the
// rows a label document prints. Refers to the data set without owning it; it
// must outlive this object and keep its fields. Same thread rule as the data set.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "packages/labels/report/label_document.h"
#include "platform/db/data_set.h"

namespace packages::labels {

class DataSetRows : public LabelSource {
 public:
  // `rows` are indexes into `dataSet`, printed in this order.
  DataSetRows(const platform::db::DataSet& dataSet, std::vector<size_t> rows);

  size_t Count() const override { return rows_.size(); }
  const platform::db::Value* Field(size_t row, const std::string& field) const override;

 private:
  const platform::db::DataSet& dataSet_;
  std::vector<size_t> rows_;
  std::unordered_map<std::string, size_t> fields_;  // upper-case name -> index
};

}  // namespace packages::labels
