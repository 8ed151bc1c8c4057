#include "platform/db/data_set.h"

#include "platform/core/ascii_text.h"
#include "platform/db/error.h"
#include "platform/db/identifier.h"
#include "platform/db/statement.h"

namespace platform::db {

namespace {

constexpr size_t kMaxIdentifierLength = 63;

bool IsWriteConflict(const DbError& e) {
  return e.Kind() == ErrorKind::kUpdateConflict || e.Kind() == ErrorKind::kConstraintViolation;
}

}  // namespace

DataSet::DataSet(std::string table, std::vector<std::string> keyFields)
    : table_(std::move(table)), keyFields_(std::move(keyFields)) {
  if (!IsPlainIdentifier(table_, kMaxIdentifierLength)) ThrowUsage("nome de tabela inválido: " + table_);
  if (keyFields_.empty()) ThrowUsage("tabela " + table_ + " sem campos de chave");
  for (const auto& key : keyFields_) {
    if (!IsPlainIdentifier(key, kMaxIdentifierLength)) ThrowUsage("nome de campo inválido: " + key);
  }
}

void DataSet::Open(Transaction& transaction, std::string_view sql, const Params& params) {
  Statement statement(transaction, sql);
  for (const auto& [name, value] : params) statement.Set(name, value);
  statement.Execute();
  std::vector<Field> fields;
  for (int i = 0; i < statement.ColumnCount(); ++i) {
    const std::string& name = statement.ColumnName(i);
    if (!IsPlainIdentifier(name, kMaxIdentifierLength)) {
      ThrowUsage("coluna sem nome simples no conjunto de dados: " + name, sql);
    }
    fields.push_back({name, !statement.ColumnIsBlob(i) && !statement.ColumnIsApproximate(i), statement.GetColumnType(i)});
  }
  std::vector<size_t> keyIndexes;
  for (const auto& key : keyFields_) {
    size_t index = fields.size();
    for (size_t i = 0; i < fields.size(); ++i) {
      if (EqualsIgnoreCase(fields[i].name, key)) index = i;
    }
    if (index == fields.size()) ThrowUsage("campo de chave ausente da consulta: " + key, sql);
    keyIndexes.push_back(index);
  }
  std::vector<Row> rows;
  while (statement.Fetch()) {
    Row row;
    for (int i = 0; i < statement.ColumnCount(); ++i) row.values.push_back(statement.Get(i));
    row.original = row.values;
    rows.push_back(std::move(row));
  }
  fields_ = std::move(fields);
  keyIndexes_ = std::move(keyIndexes);
  rows_ = rows;
  loaded_ = std::move(rows);
  deleted_.clear();
}

const std::string& DataSet::FieldName(size_t field) const {
  if (field >= fields_.size()) ThrowUsage("campo inexistente no conjunto de dados");
  return fields_[field].name;
}

const ColumnType& DataSet::FieldType(size_t field) const {
  if (field >= fields_.size()) ThrowUsage("campo inexistente no conjunto de dados");
  return fields_[field].type;
}

size_t DataSet::FieldIndex(std::string_view name) const {
  for (size_t i = 0; i < fields_.size(); ++i) {
    if (EqualsIgnoreCase(fields_[i].name, name)) return i;
  }
  ThrowUsage("campo inexistente no conjunto de dados: " + std::string(name));
}

DataSet::Row& DataSet::RowAt(size_t row) {
  if (row >= rows_.size()) ThrowUsage("linha inexistente no conjunto de dados");
  return rows_[row];
}

const DataSet::Row& DataSet::RowAt(size_t row) const {
  if (row >= rows_.size()) ThrowUsage("linha inexistente no conjunto de dados");
  return rows_[row];
}

const Value& DataSet::Get(size_t row, std::string_view field) const { return RowAt(row).values[FieldIndex(field)]; }

const Value& DataSet::GetAt(size_t row, size_t field) const {
  FieldName(field);
  return RowAt(row).values[field];
}

RowState DataSet::State(size_t row) const { return RowAt(row).state; }

void DataSet::Set(size_t row, std::string_view field, Value value) { SetAt(row, FieldIndex(field), std::move(value)); }

void DataSet::SetAt(size_t row, size_t index, Value value) {
  Row& r = RowAt(row);
  FieldName(index);
  r.editing = true;
  if (r.values[index] == value) return;
  r.values[index] = std::move(value);
  if (r.state == RowState::kUnchanged) r.state = RowState::kModified;
}

size_t DataSet::Append() {
  Row row;
  row.values.resize(fields_.size());
  row.state = RowState::kInserted;
  row.editing = true;
  rows_.push_back(std::move(row));
  return rows_.size() - 1;
}

void DataSet::Post(size_t row) {
  RowAt(row);
  if (BeforePost) BeforePost(*this, row);
  Row& r = RowAt(row);
  r.editing = false;
  if (r.state == RowState::kModified && r.values == r.original) r.state = RowState::kUnchanged;
}

void DataSet::Delete(size_t row) {
  Row r = std::move(RowAt(row));
  rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(row));
  if (r.state == RowState::kInserted) return;
  r.state = RowState::kDeleted;
  r.editing = false;
  deleted_.push_back(std::move(r));
}

bool DataSet::HasChanges() const {
  if (!deleted_.empty()) return true;
  for (const Row& r : rows_) {
    if (r.state != RowState::kUnchanged || r.editing) return true;
  }
  return false;
}

std::vector<Value> DataSet::KeyOf(const Row& row, bool original) const {
  std::vector<Value> key;
  for (size_t index : keyIndexes_) key.push_back(original ? row.original[index] : row.values[index]);
  return key;
}

ApplyResult DataSet::ApplyUpdates(Transaction& transaction) {
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].editing) Post(i);
  }
  ApplyResult result;

  std::string keyWhere;
  for (size_t k = 0; k < keyFields_.size(); ++k) {
    if (k > 0) keyWhere += " AND ";
    keyWhere += fields_[keyIndexes_[k]].name + " = :K" + std::to_string(k);
  }
  auto bindKey = [this](Params& params, const Row& row) {
    std::vector<Value> key = KeyOf(row, true);
    for (size_t k = 0; k < key.size(); ++k) params.emplace_back("K" + std::to_string(k), key[k]);
  };
  auto run = [&](RowState state, const Row& row, const std::string& sql, const Params& params) {
    try {
      if (transaction.Execute(sql, params) == 1) {
        ++result.applied;
      } else {
        result.conflicts.push_back({state, KeyOf(row, state != RowState::kInserted),
                                    "registro alterado ou excluído por outro usuário"});
      }
    } catch (const DbError& e) {
      if (!IsWriteConflict(e)) throw;
      result.conflicts.push_back({state, KeyOf(row, state != RowState::kInserted), e.Message()});
    }
  };

  for (const Row& row : deleted_) {
    Params params;
    bindKey(params, row);
    run(RowState::kDeleted, row, "DELETE FROM " + table_ + " WHERE " + keyWhere, params);
  }
  for (const Row& row : rows_) {
    if (row.state != RowState::kModified) continue;
    Params params;
    std::string set;
    std::string check;
    for (size_t f = 0; f < fields_.size(); ++f) {
      if (row.values[f] == row.original[f]) continue;
      std::string n = std::to_string(f);
      if (!set.empty()) set += ", ";
      set += fields_[f].name + " = :V" + n;
      params.emplace_back("V" + n, row.values[f]);
      if (fields_[f].comparable) {
        if (row.original[f].IsNull()) {
          check += " AND " + fields_[f].name + " IS NULL";
        } else {
          check += " AND " + fields_[f].name + " = :O" + n;
          params.emplace_back("O" + n, row.original[f]);
        }
      }
    }
    bindKey(params, row);
    run(RowState::kModified, row, "UPDATE " + table_ + " SET " + set + " WHERE " + keyWhere + check, params);
  }
  for (const Row& row : rows_) {
    if (row.state != RowState::kInserted) continue;
    Params params;
    std::string names;
    std::string marks;
    for (size_t f = 0; f < fields_.size(); ++f) {
      if (row.values[f].IsNull()) continue;  // leave column defaults in place
      std::string n = std::to_string(f);
      if (!names.empty()) {
        names += ", ";
        marks += ", ";
      }
      names += fields_[f].name;
      marks += ":V" + n;
      params.emplace_back("V" + n, row.values[f]);
    }
    if (names.empty()) ThrowUsage("registro novo sem valores em " + table_);
    run(RowState::kInserted, row, "INSERT INTO " + table_ + " (" + names + ") VALUES (" + marks + ")", params);
  }

  if (result.Ok()) {
    deleted_.clear();
    for (Row& row : rows_) {
      row.original = row.values;
      row.state = RowState::kUnchanged;
    }
    loaded_ = rows_;
  }
  return result;
}

void DataSet::CancelUpdates() {
  rows_ = loaded_;
  deleted_.clear();
}

}  // namespace platform::db
