// DataSet: the cached-update record set forms and data modules work on. A
// query loads rows; edits, appends and deletes stay local until
// ApplyUpdates writes them in the caller's transaction, keyed by the primary
// key, with parameterised statements. A plain value owner; one thread at a
// time.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/db/value.h"

namespace platform::db {

enum class RowState { kUnchanged, kInserted, kModified, kDeleted };

struct ApplyConflict {
  RowState state = RowState::kUnchanged;  // the change that could not be written
  std::vector<Value> key;                 // the row's key values
  std::string message;
};

struct [[nodiscard]] ApplyResult {
  int applied = 0;
  std::vector<ApplyConflict> conflicts;
  bool Ok() const { return conflicts.empty(); }
};

class DataSet {
 public:
  // Changes go to `table`, rows are found by `keyFields`. Both must be plain
  // identifiers (letters, digits, '_', '$'); DbError (kUsage) otherwise.
  DataSet(std::string table, std::vector<std::string> keyFields);

  // Runs `sql` in `transaction` and loads every row, forgetting earlier rows
  // and changes. Throws DbError; requires the key fields among the columns.
  void Open(Transaction& transaction, std::string_view sql, const Params& params = {});

  size_t FieldCount() const { return fields_.size(); }
  const std::string& FieldName(size_t field) const;
  // Index of a field, name without regard to case; DbError (kUsage) when absent.
  size_t FieldIndex(std::string_view name) const;
  // The field's declared type, scale and nullability, recorded when the data
  // set opened, so a null cell or a new row still knows what it takes.
  const ColumnType& FieldType(size_t field) const;

  // Rows on show: loaded and appended ones, deleted ones left out.
  size_t RowCount() const { return rows_.size(); }
  const Value& Get(size_t row, std::string_view field) const;
  // By field index, for grids and record forms.
  const Value& GetAt(size_t row, size_t field) const;
  RowState State(size_t row) const;

  // Changes one field; the row is being edited until Post.
  void Set(size_t row, std::string_view field, Value value);
  void SetAt(size_t row, size_t field, Value value);
  // Adds an empty (all null) row being edited and returns its index.
  size_t Append();
  // Ends editing the row: runs BeforePost first, which may fill fields (the
  // key from a generator, the registration date) or throw to refuse.
  void Post(size_t row);
  // Marks the row deleted and takes it off show (an appended row just goes).
  void Delete(size_t row);

  bool HasChanges() const;

  // Posts rows still being edited, then writes deletes, updates and inserts
  // in `transaction`. An update or delete matches the key and, for updates,
  // the loaded values of the changed fields, so a row someone else changed or
  // removed meanwhile is reported as a conflict instead of overwritten; a key
  // clash or lock conflict is reported too. When every change was written
  // the cache takes them in as unchanged rows; with any conflict the cache is
  // left as it was and the owner should roll the transaction back. Never
  // commits. Other database failures throw DbError.
  ApplyResult ApplyUpdates(Transaction& transaction);

  // Drops every local change, back to the rows as loaded.
  void CancelUpdates();

  // Called by Post (also the implicit ones of ApplyUpdates).
  std::function<void(DataSet&, size_t row)> BeforePost;

 private:
  struct Field {
    std::string name;
    bool comparable = true;  // usable in a WHERE equality
    ColumnType type;
  };
  struct Row {
    std::vector<Value> values;
    std::vector<Value> original;
    RowState state = RowState::kUnchanged;
    bool editing = false;
  };

  Row& RowAt(size_t row);
  const Row& RowAt(size_t row) const;
  std::vector<Value> KeyOf(const Row& row, bool original) const;

  std::string table_;
  std::vector<std::string> keyFields_;
  std::vector<size_t> keyIndexes_;
  std::vector<Field> fields_;
  std::vector<Row> rows_;
  std::vector<Row> deleted_;
  std::vector<Row> loaded_;
};

}  // namespace platform::db
