/*
 * Keeps the rows of a query in memory, lets them be edited there, and writes the changes back as
 * DELETE, UPDATE and INSERT statements located by key. Opening describes the columns, reads rows
 * at once or through a cursor that is read further on demand, and hands both to Load. Public row
 * numbers are positions among the rows on show; Raw turns them into positions in rows_, through
 * view_ when a filter is set. Each row carries its state, the stored values set aside on its first
 * change, and marks for cells not yet read. ApplyUpdates, CancelUpdates and MergeChangeLog settle
 * pending changes, and they read the cursor to its end first.
 */
#include "platform/db/data_set.h"

#include <algorithm>

#include "platform/core/ascii_text.h"
#include "platform/db/error.h"
#include "platform/db/identifier.h"
#include "platform/db/statement.h"

namespace platform::db {

namespace {

constexpr size_t kMaxIdentifierLength = 63;

// Without an error limit these two kinds are reported as conflicts; any other error leaves
// ApplyUpdates as an exception.
bool IsWriteConflict(const DbError& e) {
  return e.Kind() == ErrorKind::kUpdateConflict || e.Kind() == ErrorKind::kConstraintViolation;
}

// Under an error limit any refusal of one row is that row's problem; only a
// lost attachment or our own misuse stops the whole store.
bool IsRowRefusal(const DbError& e) {
  return e.Kind() != ErrorKind::kConnectionLost && e.Kind() != ErrorKind::kUsage;
}

std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

// Table and key names become part of the SQL text, where they cannot be bound as parameters, so
// anything but a plain identifier is refused here.
DataSet::DataSet(std::string table, std::vector<std::string> keyFields)
    : table_(std::move(table)), keyFields_(std::move(keyFields)) {
  if (!IsPlainIdentifier(table_, kMaxIdentifierLength)) ThrowUsage("nome de tabela inválido: " + table_);
  if (keyFields_.empty()) ThrowUsage("tabela " + table_ + " sem campos de chave");
  for (const auto& key : keyFields_) {
    if (!IsPlainIdentifier(key, kMaxIdentifierLength)) ThrowUsage("nome de campo inválido: " + key);
  }
}

DataSet DataSet::EmMemoria(std::vector<std::pair<std::string, ColumnType>> fields) {
  // The placeholder names only satisfy the constructor's checks and are cleared again; a set in
  // memory has neither table nor key.
  DataSet ds("MEMORIA", {"MEMORIA"});
  ds.keyFields_.clear();
  ds.table_.clear();
  ds.memoryOnly_ = true;
  for (auto& [name, type] : fields) {
    if (!IsPlainIdentifier(name, kMaxIdentifierLength)) ThrowUsage("nome de campo inválido: " + name);
    // Not in the update and not calculated: the fields hold ordinary values that have no column to
    // be stored in.
    ds.fields_.push_back({name, true, type, false, false, name});
  }
  return ds;
}

// Takes effect at the next open, when Describe adds the field after the columns of the query.
void DataSet::AddCalculatedField(std::string name, ColumnType type) {
  if (!IsPlainIdentifier(name, kMaxIdentifierLength)) ThrowUsage("nome de campo inválido: " + name);
  calculated_.emplace_back(std::move(name), type);
}

void DataSet::ReadOnDemand(std::vector<std::string> fields, std::function<const Connection&()> connection) {
  if (memoryOnly_) ThrowUsage("conjunto de dados em memória não lê campos sob demanda");
  // The checks come before the assignments, so a refused call leaves the former choice in place.
  // Whether a name occurs in the query is not checked, here or at opening.
  for (const auto& name : fields) {
    if (!IsPlainIdentifier(name, kMaxIdentifierLength)) ThrowUsage("nome de campo inválido: " + name);
  }
  if (!fields.empty() && !connection) ThrowUsage("campos sob demanda sem conexão: " + table_);
  onDemand_ = std::move(fields);
  onDemandConnection_ = std::move(connection);
}

void DataSet::ReadRestOfRowOnDemand(std::function<const Connection&()> connection) {
  if (memoryOnly_) ThrowUsage("conjunto de dados em memória não lê campos sob demanda");
  if (!connection) ThrowUsage("campos sob demanda sem conexão: " + table_);
  restConnection_ = std::move(connection);
}

void DataSet::Open(Transaction& transaction, std::string_view sql, const Params& params) {
  if (memoryOnly_) ThrowUsage("conjunto de dados em memória não abre consultas", sql);
  // Everything is read into locals first. If the query fails, the rows and any cursor the set
  // already had are still there.
  Statement statement(transaction, sql);
  for (const auto& [name, value] : params) statement.Set(name, value);
  statement.Execute();
  Layout layout = Describe(transaction, statement, sql);
  std::vector<Row> rows;
  while (statement.Fetch()) rows.push_back(ReadRow(statement, layout, rows.size()));
  DropCursor();
  Load(std::move(layout), std::move(rows), sql, params);
}

void DataSet::OpenGradually(const Connection& connection, std::string_view sql, const Params& params,
                            size_t firstRows) {
  if (memoryOnly_) ThrowUsage("conjunto de dados em memória não abre consultas", sql);
  // A snapshot, so the rows read later belong to the same list as the first.
  auto cursor = std::make_unique<Cursor>(
      Cursor{Transaction(connection, TransactionOptions{.isolation = Isolation::kSnapshot, .readOnly = true}), {}});
  // The statement refers to the transaction beside it. The cursor lives on the heap, so both keep
  // their addresses when its ownership passes to reading_.
  cursor->statement = std::make_unique<Statement>(cursor->transaction, sql);
  Statement& statement = *cursor->statement;
  for (const auto& [name, value] : params) statement.Set(name, value);
  statement.Execute();
  Layout layout = Describe(cursor->transaction, statement, sql);
  std::vector<Row> rows;
  bool end = false;
  // A filter has to judge the rows before they can be numbered, so with one set the query is read
  // to its end. Otherwise reading stops at firstRows without looking further: with 50 asked for
  // and 50 stored, the end is found by the next fetch.
  while (!end && (filter_ || rows.size() < firstRows)) {
    end = !statement.Fetch();
    if (!end) rows.push_back(ReadRow(statement, layout, rows.size()));
  }
  DropCursor();
  // The new cursor is not in reading_ yet, so a calculation handler that asks for RowCount()
  // during Load gets the rows read so far instead of starting a fetch.
  Load(std::move(layout), std::move(rows), sql, params);
  if (end) {
    // The statement goes before the transaction it runs in is committed.
    cursor->statement.reset();
    cursor->transaction.Commit();
  } else {
    reading_.cursor = std::move(cursor);
  }
}

// Lays the fields out in three runs: the columns of the query, the calculated fields, then the
// table columns the query left out. With 3 columns, 1 calculated field and 2 left out, restStart
// is 4 and width is 6. ReadRow and ReadRest count on this order.
DataSet::Layout DataSet::Describe(Transaction& transaction, const Statement& statement, std::string_view sql) const {
  Layout layout;
  std::vector<Field>& fields = layout.fields;
  for (int i = 0; i < statement.ColumnCount(); ++i) {
    const std::string& name = statement.ColumnName(i);
    if (!IsPlainIdentifier(name, kMaxIdentifierLength)) {
      ThrowUsage("coluna sem nome simples no conjunto de dados: " + name, sql);
    }
    // What the engine says the column is: only a column of the update table,
    // under its own name there, can be written back.
    const std::string relation = TrimRight(statement.ColumnRelation(i));
    const std::string origin = TrimRight(statement.ColumnOrigin(i));
    const bool inUpdate = EqualsIgnoreCase(relation, table_) && IsPlainIdentifier(origin, kMaxIdentifierLength);
    // Blobs and approximate numbers are marked as not comparable, which keeps them out of the
    // WHERE checks of ApplyUpdates.
    fields.push_back({name, !statement.ColumnIsBlob(i) && !statement.ColumnIsApproximate(i), statement.GetColumnType(i),
                      inUpdate, false, inUpdate ? origin : name});
  }
  const size_t loadedColumns = fields.size();
  for (const auto& [name, type] : calculated_) fields.push_back({name, false, type, false, true, name});
  layout.restStart = fields.size();
  if (restConnection_) {
    // The table's own description gives the names and types of what was left out.
    Statement table(transaction, "SELECT * FROM " + table_);
    for (int i = 0; i < table.ColumnCount(); ++i) {
      const std::string origin = TrimRight(table.ColumnOrigin(i));
      // A column is left out when its name is not plain or is already taken, either as the origin
      // of a loaded column or as the name of a field.
      bool shown = !IsPlainIdentifier(origin, kMaxIdentifierLength);
      for (size_t f = 0; f < layout.restStart && !shown; ++f) {
        shown = (fields[f].inUpdate && EqualsIgnoreCase(fields[f].origin, origin)) ||
                EqualsIgnoreCase(fields[f].name, origin);
      }
      if (shown) continue;
      fields.push_back(
          {origin, !table.ColumnIsBlob(i) && !table.ColumnIsApproximate(i), table.GetColumnType(i), true, false, origin});
    }
  }
  for (const auto& key : keyFields_) {
    size_t index = fields.size();
    // The key must be among the columns of the query itself: the rest of a row and its cells on
    // demand are fetched by key, so the key cannot be read late.
    for (size_t i = 0; i < loadedColumns; ++i) {
      if (EqualsIgnoreCase(fields[i].name, key)) index = i;
    }
    if (index == fields.size()) ThrowUsage("campo de chave ausente da consulta: " + key, sql);
    layout.keyIndexes.push_back(index);
  }
  layout.width = fields.size();
  layout.onDemand.assign(loadedColumns, false);
  for (const auto& name : onDemand_) {
    for (size_t i = 0; i < loadedColumns; ++i) {
      if (!EqualsIgnoreCase(fields[i].name, name)) continue;
      // Read later by key from the update table: it must come from there.
      if (!fields[i].inUpdate) ThrowUsage("campo sob demanda fora da tabela " + table_ + ": " + name, sql);
      layout.onDemand[i] = true;
      layout.anyOnDemand = true;
    }
  }
  return layout;
}

// Used for the first rows and for those fetched later. `ordinal` is the row's place in the stored
// order, which CancelUpdates restores.
DataSet::Row DataSet::ReadRow(Statement& statement, const Layout& layout, size_t ordinal) {
  Row row;
  row.ordinal = ordinal;
  row.values.reserve(layout.restStart);
  // Without columns on demand `cells` stays empty, which stands for "everything here is read" and
  // saves the vector in each row.
  if (layout.anyOnDemand) row.cells.assign(layout.width, Cell::kRead);
  for (int i = 0; i < statement.ColumnCount(); ++i) {
    if (layout.onDemand[static_cast<size_t>(i)]) {
      // A null needs no reading; otherwise only the engine's reference was fetched.
      row.values.emplace_back();
      if (!statement.IsNull(i)) row.cells[static_cast<size_t>(i)] = Cell::kUnread;
    } else {
      row.values.push_back(statement.Get(i));
    }
  }
  // Adds nulls for the calculated fields. The columns left out of the query get no place until
  // ReadRest widens the row.
  row.values.resize(layout.restStart);
  return row;
}

// Replaces the content of the set; reached once the new rows have been read without error.
void DataSet::Load(Layout layout, std::vector<Row> rows, std::string_view sql, const Params& params) {
  fields_ = std::move(layout.fields);
  restStart_ = layout.restStart;
  keyIndexes_ = std::move(layout.keyIndexes);
  // Kept for the rows the cursor still holds.
  layout_.onDemand = std::move(layout.onDemand);
  layout_.anyOnDemand = layout.anyOnDemand;
  layout_.restStart = layout.restStart;
  layout_.width = fields_.size();
  rows_ = std::move(rows);
  deleted_.clear();
  // Every row is calculated, shown or not, before the filter (which may read
  // calculated fields) picks the rows on show.
  std::function<bool(const FieldLookup&)> filter = std::move(filter_);
  // A moved-from std::function has no guaranteed state, so it is cleared. While it is empty, shown
  // and raw row numbers are the same, and Calcula reaches every row.
  filter_ = nullptr;
  view_.clear();
  for (size_t i = 0; i < rows_.size(); ++i) Calcula(i);
  filter_ = std::move(filter);
  Refiltra();
  open_ = true;
  lastQuery_ = std::string(sql);
  lastParams_ = params;
  // The first query becomes the command text, so Open(transaction) can repeat it later. A text set
  // beforehand is kept.
  if (commandText_.empty()) {
    commandText_ = std::string(sql);
    commandParams_ = params;
  }
}

// Returns how many rows were added. When exactly `count` rows were left, the cursor stays open;
// the next call then returns 0 and announces the end.
size_t DataSet::FetchMore(size_t count) {
  if (!reading_.cursor || count == 0) return 0;
  std::vector<Row> rows;
  bool end = false;
  try {
    while (rows.size() < count && !(end = !reading_.cursor->statement->Fetch())) {
      // While a cursor is open rows_ holds nothing but stored rows, because Append and Delete read
      // to the end first. Its size plus the batch so far is therefore the right order number.
      rows.push_back(ReadRow(*reading_.cursor->statement, layout_, rows_.size() + rows.size()));
    }
    if (end) {
      reading_.cursor->statement.reset();
      reading_.cursor->transaction.Commit();
      reading_.cursor.reset();
    }
  } catch (...) {
    // What was read stays; the set no longer waits for a cursor that failed.
    reading_.cursor.reset();
    throw;
  }
  const size_t read = rows.size();
  if (read > 0) {
    // Both ends are included: 50 rows present and 20 read announces 50 to 69.
    const size_t first = rows_.size();
    const size_t last = first + read - 1;
    if (BeforeRowsFetched) BeforeRowsFetched(first, last);
    for (Row& row : rows) {
      rows_.push_back(std::move(row));
      Calcula(rows_.size() - 1);
    }
    if (AfterRowsFetched) AfterRowsFetched(first, last);
  }
  if (end && AfterLastRowFetched) AfterLastRowFetched();
  return read;
}

void DataSet::FetchAll() {
  constexpr size_t kBatch = 4096;  // each batch is announced to the grids
  while (reading_.cursor) FetchMore(kBatch);
}

void DataSet::Complete() const {
  // Sets live in data modules and forms, never in const storage.
  if (reading_.cursor) const_cast<DataSet*>(this)->FetchAll();
}

// Copying is allowed once reading has finished, and the copy starts without a cursor. An open one
// has a single owner and cannot be shared.
DataSet::CursorSlot::CursorSlot(const CursorSlot& other) {
  if (other.cursor) ThrowUsage("conjunto de dados ainda lendo linhas não pode ser copiado");
}

DataSet::CursorSlot& DataSet::CursorSlot::operator=(const CursorSlot& other) {
  if (other.cursor) ThrowUsage("conjunto de dados ainda lendo linhas não pode ser copiado");
  // The target gives up its own cursor, which belonged to the rows being replaced.
  cursor.reset();
  return *this;
}

// The transaction ends without a commit, which loses nothing as it is read-only.
void DataSet::DropCursor() { reading_.cursor.reset(); }

void DataSet::Close() {
  // Rows in memory could not be read again, so closing leaves them alone.
  if (memoryOnly_) return;
  DropCursor();
  rows_.clear();
  deleted_.clear();
  view_.clear();
  open_ = false;
}

// Reads whatever the cursor still holds, which can be long on a large query; RowsFetched() does
// not.
size_t DataSet::RowCount() const {
  Complete();
  return RowsFetched();
}

void DataSet::SetCommandText(std::string sql, Params params) {
  commandText_ = std::move(sql);
  commandParams_ = std::move(params);
}

void DataSet::Open(Transaction& transaction) {
  if (commandText_.empty()) ThrowUsage("conjunto de dados sem consulta para abrir: " + table_);
  // Copies, because Load runs the calculation handler, which receives this set and could replace
  // the command text while it is being used.
  const std::string sql = commandText_;
  const Params params = commandParams_;
  Open(transaction, sql, params);
}

// Also serves as the range check of FieldType's neighbours: InUpdate, GetAt and SetAt call it just
// to have a bad index refused.
const std::string& DataSet::FieldName(size_t field) const {
  if (field >= fields_.size()) ThrowUsage("campo inexistente no conjunto de dados");
  return fields_[field].name;
}

const ColumnType& DataSet::FieldType(size_t field) const {
  if (field >= fields_.size()) ThrowUsage("campo inexistente no conjunto de dados");
  return fields_[field].type;
}

void DataSet::SetFieldDisplays(std::vector<FieldDisplay> displays) {
  displays_.clear();
  // Goes through SetFieldDisplay, so when a field is named twice the later display replaces the
  // earlier one in its place.
  for (FieldDisplay& display : displays) SetFieldDisplay(std::move(display));
}

void DataSet::SetFieldDisplay(FieldDisplay display) {
  for (FieldDisplay& known : displays_) {
    if (EqualsIgnoreCase(known.field, display.field)) {
      known = std::move(display);
      return;
    }
  }
  displays_.push_back(std::move(display));
}

// Ignores case and returns the first field of that name; an unknown name throws instead of giving
// a special index.
size_t DataSet::FieldIndex(std::string_view name) const {
  for (size_t i = 0; i < fields_.size(); ++i) {
    if (EqualsIgnoreCase(fields_[i].name, name)) return i;
  }
  ThrowUsage("campo inexistente no conjunto de dados: " + std::string(name));
}

bool DataSet::InUpdate(size_t field) const {
  FieldName(field);
  return fields_[field].inUpdate;
}

// Changes the fields as loaded. The next open describes them anew, so the choice has to be made
// again after it.
void DataSet::SetInUpdate(std::string_view field, bool inUpdate) {
  Field& f = fields_[FieldIndex(field)];
  if (inUpdate && (f.calculated || memoryOnly_)) ThrowUsage("campo calculado não é gravado: " + f.name);
  f.inUpdate = inUpdate;
}

size_t DataSet::Raw(size_t row) const {
  // A row past those read brings the rows up to it.
  if (row >= RowsFetched() && reading_.cursor) const_cast<DataSet*>(this)->FetchMore(row + 1 - RowsFetched());
  if (row >= RowsFetched()) ThrowUsage("linha inexistente no conjunto de dados");
  // A filter and an open cursor never occur together, since setting a filter reads to the end.
  // With a filter, the fetch above is therefore not reached.
  return filter_ ? view_[row] : row;
}

// The reference lasts until rows are added or removed, and asking for a row not yet read adds
// rows.
DataSet::Row& DataSet::RowAt(size_t row) { return rows_[Raw(row)]; }

const DataSet::Row& DataSet::RowAt(size_t row) const { return rows_[Raw(row)]; }

const Value& DataSet::Get(size_t row, std::string_view field) const { return CellOf(RowAt(row), FieldIndex(field)); }

const Value& DataSet::GetStored(size_t row, std::string_view field) const {
  return Original(RowAt(row), FieldIndex(field));
}

const Value& DataSet::GetAt(size_t row, size_t field) const {
  FieldName(field);
  return CellOf(RowAt(row), field);
}

// For a key of two fields this gives "A = :K0 AND B = :K1"; BindKey fills the same marks in the
// same order.
std::string DataSet::KeyCondition() const {
  std::string where;
  for (size_t k = 0; k < keyIndexes_.size(); ++k) {
    if (k > 0) where += " AND ";
    where += fields_[keyIndexes_[k]].origin + " = :K" + std::to_string(k);
  }
  return where;
}

void DataSet::BindKey(Statement& statement, const Row& row) const {
  // The stored key, not the edited one: after a key field was changed, the database still knows
  // the row by its old value.
  const std::vector<Value> key = KeyOf(row, true);
  for (size_t k = 0; k < key.size(); ++k) statement.Set("K" + std::to_string(k), key[k]);
}

// Fetches in one query the columns the opening query left out, for a single row. It runs in a
// transaction of its own, so the values are those stored now, not those of when the list was read.
void DataSet::ReadRest(const Row& row) const {
  Transaction transaction(restConnection_(), TransactionOptions{.readOnly = true});
  std::string sql = "SELECT ";
  for (size_t f = restStart_; f < fields_.size(); ++f) sql += (f > restStart_ ? ", " : "") + fields_[f].origin;
  Statement statement(transaction, sql + " FROM " + table_ + " WHERE " + KeyCondition());
  BindKey(statement, row);
  statement.Execute();
  // A row removed meanwhile reads as nulls.
  const bool found = statement.Fetch();
  // As in CellOf: keeping what was read is no change of the set.
  Row& cached = const_cast<Row&>(row);
  // Widened even when no row was found, so a removed row is not queried again on each access.
  cached.values.resize(fields_.size());
  for (size_t f = restStart_; f < fields_.size() && found; ++f) {
    // The SELECT begins at restStart_: with restStart_ 4, field 6 is column 2.
    const int column = static_cast<int>(f - restStart_);
    const bool onDemand = std::any_of(onDemand_.begin(), onDemand_.end(),
                                      [&](const std::string& name) { return EqualsIgnoreCase(name, fields_[f].name); });
    if (!onDemand) {
      cached.values[f] = statement.Get(column);
    } else if (!statement.IsNull(column)) {
      // The query itself had nothing on demand, so the row has no marks yet; all its other cells
      // count as read.
      if (cached.cells.empty()) cached.cells.assign(fields_.size(), Cell::kRead);
      cached.cells[f] = Cell::kUnread;
    }
  }
  transaction.Commit();
  if (!cached.original.empty()) {
    // The stored copy must stay as wide as the current values and equal in the new fields, or they
    // would look changed.
    cached.original.resize(fields_.size());
    std::copy(cached.values.begin() + static_cast<std::ptrdiff_t>(restStart_), cached.values.end(),
              cached.original.begin() + static_cast<std::ptrdiff_t>(restStart_));
  }
}

// The rest of the row comes first because ReadRest may leave the wanted cell marked as unread, and
// the check after it then fetches that cell.
const Value& DataSet::CellOf(const Row& row, size_t field) const {
  if (RestUnread(row, field)) ReadRest(row);
  if (row.cells.empty() || row.cells[field] != Cell::kUnread) return row.values[field];
  Transaction transaction(onDemandConnection_(), TransactionOptions{.readOnly = true});
  Statement statement(transaction, "SELECT " + fields_[field].origin + " FROM " + table_ + " WHERE " + KeyCondition());
  BindKey(statement, row);
  statement.Execute();
  Value value;  // a row removed meanwhile reads as null
  if (statement.Fetch()) value = statement.Get(0);
  transaction.Commit();
  // Rows live in rows_ and loaded_, never in const storage: keeping what was
  // read is not a change of the set.
  Row& cached = const_cast<Row&>(row);
  // Put into the stored copy as well, otherwise a value that was merely read would pass for a
  // change.
  if (!cached.original.empty()) cached.original[field] = value;
  cached.values[field] = std::move(value);
  cached.cells[field] = Cell::kRead;
  return cached.values[field];
}

bool DataSet::Changed(const Row& row, size_t field) const {
  if (RestUnread(row, field)) return false;     // never seen, never set
  if (fields_[field].calculated) return false;  // computed, never stored
  // A value set without knowing the stored one cannot be compared, so it counts as changed. An
  // unread cell does not.
  if (!row.cells.empty() && row.cells[field] != Cell::kRead) return row.cells[field] == Cell::kSetBlind;
  return !row.original.empty() && row.values[field] != row.original[field];
}

// An empty `original` means the row has not been changed, so its current values are the stored
// ones.
const Value& DataSet::Original(const Row& row, size_t field) {
  return row.original.empty() ? row.values[field] : row.original[field];
}

bool DataSet::AnyChange(const Row& row) const {
  // Runs over the width of the row, not of the set: columns left out and never fetched have no
  // value to compare.
  for (size_t f = 0; f < row.values.size(); ++f) {
    if (Changed(row, f)) return true;
  }
  return false;
}

// Declares the current values to be the stored ones. Cells set blind become read, as their content
// is now known.
void DataSet::Stored(Row& row) {
  row.original = {};
  row.state = RowState::kUnchanged;
  for (Cell& cell : row.cells) {
    if (cell == Cell::kSetBlind) cell = Cell::kRead;
  }
}

RowState DataSet::State(size_t row) const { return RowAt(row).state; }

void DataSet::Set(size_t row, std::string_view field, Value value) { SetAt(row, FieldIndex(field), std::move(value)); }

void DataSet::SetAt(size_t row, size_t index, Value value) {
  Row& r = RowAt(row);
  FieldName(index);
  // Set like any other: the row's stored values are known first.
  if (RestUnread(r, index)) ReadRest(r);
  // Comes before the comparison, so setting an equal value still puts the row into editing, though
  // not into the modified state.
  ComecaEdicao(r);
  if (!r.cells.empty() && r.cells[index] == Cell::kUnread) {
    // The stored value stays unknown; what is set is written regardless.
    r.cells[index] = Cell::kSetBlind;
  } else if (r.values[index] == value) {
    return;
  }
  // The stored values are kept aside on the row's first change.
  if (r.original.empty() && r.state != RowState::kInserted && !fields_[index].calculated) r.original = r.values;
  r.values[index] = std::move(value);
  // An appended row stays kInserted whatever is set in it, and a calculated field never makes a
  // row modified.
  if (r.state == RowState::kUnchanged && !fields_[index].calculated) r.state = RowState::kModified;
}

// Takes a position in rows_, unlike the public methods, and looks up where the row is on show.
void DataSet::Calcula(size_t rawRow) {
  if (!OnCalcFields || calculated_.empty()) return;
  // The handler sees the row through the public, on-show indexes.
  size_t shown = rawRow;
  if (filter_) {
    shown = view_.size();
    for (size_t i = 0; i < view_.size(); ++i) {
      if (view_[i] == rawRow) shown = i;
    }
    if (shown == view_.size()) return;  // hidden rows are calculated when shown
  }
  // Calculating is no edit of the row.
  const RowState before = rows_[rawRow].state;
  const bool editing = rows_[rawRow].editing;
  OnCalcFields(*this, shown);
  rows_[rawRow].state = before;
  rows_[rawRow].editing = editing;
}

size_t DataSet::Append() {
  Complete();  // a new row goes after every stored one
  Row row;
  // Full width from the start, so nothing of a new row is looked for in the database.
  row.values.resize(fields_.size());
  row.state = RowState::kInserted;
  row.editing = true;
  rows_.push_back(std::move(row));
  // Shown whether or not it passes the filter, which is not asked here.
  if (filter_) view_.push_back(rows_.size() - 1);
  const size_t shown = RowCount() - 1;
  if (OnNewRecord) {
    try {
      // If the handler throws, the half-filled row is removed and the set is as before the call.
      OnNewRecord(*this, shown);
    } catch (...) {
      rows_.pop_back();
      if (filter_) view_.pop_back();
      throw;
    }
  }
  return shown;
}

size_t DataSet::Edit(size_t row) {
  // An empty set gets a new row, so callers must go on with the returned number. RowsFetched() is
  // asked first because RowCount() would read the whole query.
  if (RowsFetched() == 0 && RowCount() == 0) return Append();
  ComecaEdicao(RowAt(row));
  return row;
}

void DataSet::ComecaEdicao(Row& r) {
  // An edit in progress keeps its first copy, so Cancel goes back to the beginning of the edit and
  // not to the latest Set.
  if (r.editing) return;
  r.editing = true;
  r.antes = std::make_shared<Row::AntesDaEdicao>(Row::AntesDaEdicao{r.values, r.original, r.state});
}

bool DataSet::Editing(size_t row) const { return RowAt(row).editing; }

void DataSet::Cancel(size_t row) {
  // Goes back to where this edit began; changes posted earlier remain, and CancelUpdates is what
  // undoes those.
  Row& r = RowAt(row);
  if (!r.editing) return;
  if (!r.antes) {  // appended and never posted: it just goes
    const size_t raw = Raw(row);
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(raw));
    if (filter_) {
      view_.erase(view_.begin() + static_cast<std::ptrdiff_t>(row));
      // view_ holds positions in rows_, which move down behind the erased row: from {0, 2, 5},
      // removing raw row 2 leaves {0, 4}.
      for (size_t& v : view_) {
        if (v > raw) --v;
      }
    }
    return;
  }
  r.values = std::move(r.antes->values);
  r.original = std::move(r.antes->original);
  r.state = r.antes->state;
  r.antes.reset();
  r.editing = false;
}

void DataSet::Post(size_t row) {
  // Refuses a missing row before the handler sees it. The row is looked up again afterwards,
  // because the handler may add rows and so move them in memory.
  RowAt(row);
  if (BeforePost) BeforePost(*this, row);
  Row& r = RowAt(row);
  r.editing = false;
  r.antes.reset();
  // A field set and then set back leaves nothing to store, so the row does not stay modified.
  if (r.state == RowState::kModified && !AnyChange(r)) r.state = RowState::kUnchanged;
  Calcula(Raw(row));
}

void DataSet::Delete(size_t row) {
  // The handler can keep the row by returning false.
  if (BeforeDelete && !BeforeDelete(*this, row)) return;
  Complete();  // rows keep their stored order numbers
  const size_t raw = Raw(row);
  Row r = std::move(rows_[raw]);
  rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(raw));
  if (filter_) {
    view_.erase(view_.begin() + static_cast<std::ptrdiff_t>(row));
    for (size_t& v : view_) {
      if (v > raw) --v;
    }
  }
  // An appended row never reached the database, so no trace of it is needed. A stored one is kept
  // for its key and for CancelUpdates.
  if (r.state == RowState::kInserted) return;
  r.state = RowState::kDeleted;
  r.editing = false;
  deleted_.push_back(std::move(r));
}

// An open edit counts as a change even if no value differs yet. Rows not fetched cannot have
// changes, so the cursor is left alone.
bool DataSet::HasChanges() const {
  if (!deleted_.empty()) return true;
  for (const Row& r : rows_) {
    if (r.state != RowState::kUnchanged || r.editing) return true;
  }
  return false;
}

std::optional<size_t> DataSet::Locate(std::string_view fields, const std::vector<Value>& values) const {
  std::vector<size_t> indexes;
  size_t start = 0;
  // Names are separated by ';' and may have blanks around them: "ID; NOME" gives two fields. With
  // <= a trailing ';' yields one empty name, which is skipped.
  while (start <= fields.size()) {
    size_t end = fields.find(';', start);
    if (end == std::string_view::npos) end = fields.size();
    std::string name(fields.substr(start, end - start));
    while (!name.empty() && name.front() == ' ') name.erase(0, 1);
    name = TrimRight(name);
    if (!name.empty()) indexes.push_back(FieldIndex(name));
    start = end + 1;
  }
  if (indexes.size() != values.size() || indexes.empty()) ThrowUsage("Locate: campos e valores não correspondem");
  std::vector<std::string> wanted;
  // Compared as text without trailing blanks, so a padded "AB  " is found by "AB".
  for (const Value& v : values) wanted.push_back(TrimRight(FormatValue(v)));
  for (size_t row = 0; row < RowCount(); ++row) {
    const Row& r = RowAt(row);
    bool match = true;
    for (size_t i = 0; i < indexes.size() && match; ++i) {
      const Value& cell = CellOf(r, indexes[i]);
      // Null is compared separately, so that it matches null alone and not a value whose text
      // happens to be the same.
      match = cell.IsNull() == values[i].IsNull() && TrimRight(FormatValue(cell)) == wanted[i];
    }
    if (match) return row;
  }
  return std::nullopt;
}

void DataSet::SetFilter(std::function<bool(const FieldLookup& row)> filter) {
  // From here on row numbers depend on the filter, so no row may be waiting in the cursor. An
  // empty function shows all rows again.
  Complete();
  filter_ = std::move(filter);
  Refiltra();
}

// Rebuilds view_ in the order of rows_. Set and Post do not run it, so a row edited out of the
// filter's condition stays on show until the filter is applied again.
void DataSet::Refiltra() {
  view_.clear();
  if (!filter_) return;
  for (size_t i = 0; i < rows_.size(); ++i) {
    const Row& r = rows_[i];
    FieldLookup lookup = [&](const std::string& upperName) -> const Value* {
      for (size_t f = 0; f < fields_.size(); ++f) {
        // Goes through CellOf, so a filter that asks for a field on demand costs a query for each
        // such row.
        if (EqualsIgnoreCase(fields_[f].name, upperName)) return &CellOf(r, f);
      }
      return nullptr;
    };
    if (filter_(lookup)) view_.push_back(i);
  }
}

std::vector<Value> DataSet::KeyOf(const Row& row, bool original) const {
  std::vector<Value> key;
  for (size_t index : keyIndexes_) key.push_back(original ? Original(row, index) : row.values[index]);
  return key;
}

// Numbers the stored rows afresh after changes were accepted. Pending new rows get no number, as
// CancelUpdates drops them; pending deletes are numbered after the others.
void DataSet::TakeIn() {
  size_t ordinal = 0;
  for (Row& row : rows_) {
    if (row.state != RowState::kInserted) row.ordinal = ordinal++;
  }
  for (Row& row : deleted_) row.ordinal = ordinal++;
}

// Writes within the caller's transaction and neither commits nor rolls back, so the caller decides
// what becomes of statements that ran before a conflict.
ApplyResult DataSet::ApplyUpdates(Transaction& transaction, int maxErrors) {
  if (memoryOnly_) ThrowUsage("conjunto de dados em memória não grava no banco");
  // Stored rows are numbered again afterwards: none may still be unread.
  Complete();
  // Edits still open are posted first. Rows on show go through Post and its handlers.
  for (size_t i = 0; i < RowCount(); ++i) {
    if (RowAt(i).editing) Post(i);
  }
  for (Row& row : rows_) {
    if (row.editing) {  // rows the filter hides are posted too
      row.editing = false;
      row.antes.reset();
      if (row.state == RowState::kModified && !AnyChange(row)) row.state = RowState::kUnchanged;
    }
  }
  ApplyResult result;
  const bool rowByRow = maxErrors != kAllOrNothing;

  std::string keyWhere;
  for (size_t k = 0; k < keyFields_.size(); ++k) {
    if (k > 0) keyWhere += " AND ";
    keyWhere += fields_[keyIndexes_[k]].origin + " = :K" + std::to_string(k);
  }
  auto bindKey = [this](Params& params, const Row& row) {
    std::vector<Value> key = KeyOf(row, true);
    for (size_t k = 0; k < key.size(); ++k) params.emplace_back("K" + std::to_string(k), key[k]);
  };
  std::vector<bool> locating(fields_.size(), false);
  // An unknown name throws here, before anything has been written.
  for (const std::string& name : locatedAlsoBy_) locating[FieldIndex(name)] = true;
  // The loaded values a row must still hold, as the update mode asks (key
  // only: those of the fields named to locate it besides the key).
  auto checkWhere = [this, &locating](Params& params, const Row& row, bool changedOnly) {
    const bool keyOnly = updateMode_ == UpdateMode::kWhereKeyOnly;
    std::string check;
    for (size_t f = 0; f < fields_.size(); ++f) {
      const Field& field = fields_[f];
      if (!field.inUpdate || !field.comparable) continue;
      if (keyOnly && !locating[f]) continue;
      bool isKey = false;
      for (size_t k : keyIndexes_) isKey = isKey || k == f;
      // The key is already in the WHERE clause.
      if (isKey) continue;
      if (RestUnread(row, f)) continue;  // its stored value was never seen
      // An unread or blindly set cell has no known stored value to check against.
      if (!row.cells.empty() && row.cells[f] != Cell::kRead) continue;
      if (changedOnly && !Changed(row, f)) continue;
      const Value& stored = Original(row, f);
      if (stored.IsNull()) {
        // In SQL "= NULL" is never true, so a stored null needs its own test.
        check += " AND " + field.origin + " IS NULL";
      } else {
        // The letters keep the marks apart within one statement: for field 2, :V2 is the new value
        // and :O2 the stored one, while :K0 belongs to the key.
        check += " AND " + field.origin + " = :O" + std::to_string(f);
        params.emplace_back("O" + std::to_string(f), stored);
      }
    }
    return check;
  };
  // A limit of 3 ends the work after the third conflict; 0 or less sets none. Rows not reached
  // stay pending.
  auto stop = [&] { return maxErrors > 0 && static_cast<int>(result.conflicts.size()) >= maxErrors; };
  // Runs one row's statement; true when it was written.
  auto run = [&](RowState state, const Row& row, const std::string& sql, const Params& params) {
    // A new row is reported by its current key, since it has no stored one; other rows by the key
    // the database knows.
    ApplyConflict conflict{state, KeyOf(row, state != RowState::kInserted), {}};
    if (OnStatement) OnStatement(sql);
    try {
      // The key and the checks should hit exactly one row. Zero means that it is gone or that a
      // checked value differs.
      if (transaction.Execute(sql, params) == 1) {
        ++result.applied;
        return true;
      }
      conflict.message = "registro alterado ou excluído por outro usuário";
      conflict.changedMeanwhile = true;
    } catch (const DbError& e) {
      if (!(rowByRow ? IsRowRefusal(e) : IsWriteConflict(e))) throw;
      conflict.message = e.Message();
    }
    result.conflicts.push_back(conflict);
    if (rowByRow && OnReconcileError) OnReconcileError(*this, conflict);
    return false;
  };

  std::vector<bool> deletedDone(deleted_.size(), false);
  // Deletes run before updates and inserts, so a new row can take a key that a deleted one gives
  // up.
  for (size_t i = 0; i < deleted_.size() && !stop(); ++i) {
    const Row& row = deleted_[i];
    Params params;
    bindKey(params, row);
    // Under kWhereChanged a delete is located by the key alone.
    std::string check = updateMode_ != UpdateMode::kWhereChanged ? checkWhere(params, row, false) : std::string();
    deletedDone[i] = run(RowState::kDeleted, row, "DELETE FROM " + table_ + " WHERE " + keyWhere + check, params);
  }
  std::vector<bool> rowDone(rows_.size(), false);
  for (size_t i = 0; i < rows_.size() && !stop(); ++i) {
    const Row& row = rows_[i];
    if (row.state != RowState::kModified) continue;
    Params params;
    std::string set;
    for (size_t f = 0; f < fields_.size(); ++f) {
      // Just the changed columns are written, so another user's change to a different column is
      // not overwritten.
      if (!fields_[f].inUpdate || !Changed(row, f)) continue;
      std::string n = std::to_string(f);
      if (!set.empty()) set += ", ";
      set += fields_[f].origin + " = :V" + n;
      params.emplace_back("V" + n, row.values[f]);
    }
    if (set.empty()) {  // only shown columns changed: nothing to store
      rowDone[i] = true;
      continue;
    }
    bindKey(params, row);
    const std::string check = checkWhere(params, row, updateMode_ == UpdateMode::kWhereChanged);
    rowDone[i] = run(RowState::kModified, row, "UPDATE " + table_ + " SET " + set + " WHERE " + keyWhere + check, params);
  }
  for (size_t i = 0; i < rows_.size() && !stop(); ++i) {
    const Row& row = rows_[i];
    if (row.state != RowState::kInserted) continue;
    Params params;
    std::string names;
    std::string marks;
    for (size_t f = 0; f < fields_.size(); ++f) {
      if (!fields_[f].inUpdate || row.values[f].IsNull()) continue;  // leave column defaults in place
      std::string n = std::to_string(f);
      if (!names.empty()) {
        names += ", ";
        marks += ", ";
      }
      names += fields_[f].origin;
      marks += ":V" + n;
      params.emplace_back("V" + n, row.values[f]);
    }
    if (names.empty()) ThrowUsage("registro novo sem valores em " + table_);
    rowDone[i] = run(RowState::kInserted, row, "INSERT INTO " + table_ + " (" + names + ") VALUES (" + marks + ")",
                     params);
  }

  if (!rowByRow) {
    // Without success nothing is taken in: the rows keep their pending state and can be applied
    // again after a rollback.
    if (result.Ok()) {
      deleted_.clear();
      for (Row& row : rows_) Stored(row);
      TakeIn();
    }
    return result;
  }
  // Row by row: what was written is taken in, the rest stays pending.
  std::vector<Row> pendingDeletes;
  for (size_t i = 0; i < deleted_.size(); ++i) {
    // Holds those refused as well as those never reached because of the limit.
    if (!deletedDone[i]) pendingDeletes.push_back(std::move(deleted_[i]));
  }
  deleted_ = std::move(pendingDeletes);
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (rowDone[i]) Stored(rows_[i]);
  }
  TakeIn();
  return result;
}

void DataSet::CancelUpdates() {
  Complete();
  std::vector<Row> stored;
  stored.reserve(rows_.size() + deleted_.size());
  auto restore = [&](Row& row) {
    // A new row is not carried over, which is how it disappears.
    if (row.state == RowState::kInserted) return;
    if (!row.original.empty()) row.values = std::move(row.original);
    row.original = {};
    row.state = RowState::kUnchanged;
    row.editing = false;
    row.antes.reset();
    for (Cell& cell : row.cells) {
      if (cell == Cell::kSetBlind) cell = Cell::kUnread;  // what is stored was never seen
    }
    stored.push_back(std::move(row));
  };
  for (Row& row : rows_) restore(row);
  for (Row& row : deleted_) restore(row);
  // Puts deleted rows back in their places: with row 1 of 0, 1, 2 deleted, the list is 0, 2, 1
  // before sorting.
  std::sort(stored.begin(), stored.end(), [](const Row& a, const Row& b) { return a.ordinal < b.ordinal; });
  rows_ = std::move(stored);
  deleted_.clear();
  // Positions in rows_ have changed, so the old view_ no longer fits.
  Refiltra();
}

// Accepts the pending changes as if they were stored, without writing anything. A later
// ApplyUpdates will not send them, and CancelUpdates cannot undo them.
void DataSet::MergeChangeLog() {
  Complete();
  for (size_t i = 0; i < RowCount(); ++i) {
    if (RowAt(i).editing) Post(i);
  }
  deleted_.clear();
  // Reaches the rows hidden by the filter too, whose edits the loop above did not post.
  for (Row& row : rows_) {
    row.editing = false;
    row.antes.reset();
    Stored(row);
  }
  // Follows Stored, which makes new rows ordinary ones, so that they get an order number as well.
  TakeIn();
}

}  // namespace platform::db
