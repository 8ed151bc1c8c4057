/*
 * Runs SQL text through platform::db statements and copies the current row into named fields. In
 * TIBQuery, Open prepares, binds, executes and reads the first row; Next and Last go on from
 * there, while eof_ and passedFirst_ record the position. Only the current row is held, so going
 * back means running the query again. TIBSQL does all its work in one call and keeps just the
 * first row's values.
 */
#include "platform/ibx/ib_query.h"

#include "platform/core/ascii_text.h"
#include "platform/db/error.h"
#include "platform/db/transaction.h"

namespace platform::ibx {

namespace {

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += "\r\n";
    text += lines[i];
  }
  return text;
}

}  // namespace

std::string TParam::AsString() const { return platform::db::FormatValue(Value); }

TParam& TParams::Add(std::string name) {
  items_.push_back(TParam{std::move(name), {}});
  // The reference lasts until the next Add, which may move the items.
  return items_.back();
}

TParam* TParams::FindParam(std::string_view name) {
  for (auto& item : items_)
    if (EqualsIgnoreCase(item.Name, name)) return &item;
  return nullptr;
}

TParam& TParams::ParamByName(std::string_view name) {
  TParam* param = FindParam(name);
  if (param == nullptr) platform::db::ThrowUsage("Field or parameter '" + std::string(name) + "' not found");
  return *param;
}

void TIBQuery::SetSQL(std::vector<std::string> lines) {
  // The prepared statement belongs to the old text, and Prepare would go on using it.
  Close();
  sql_ = std::move(lines);
}

std::string TIBQuery::SQLText() const { return JoinLines(sql_); }

platform::db::Transaction& TIBQuery::Current() {
  if (Transaction == nullptr) platform::db::ThrowUsage("query has no transaction");
  return Transaction->Current();
}

void TIBQuery::Prepare() {
  if (statement_) return;
  statement_ = std::make_unique<platform::db::Statement>(Current(), SQLText());
}

void TIBQuery::BindAndExecute() {
  Prepare();
  // Clears values bound by an earlier run; then list entries the statement does not name are
  // skipped, not treated as errors.
  statement_->ClearParams();
  for (auto& param : params_)
    if (statement_->HasParam(param.Name)) statement_->Set(param.Name, param.Value);
  statement_->Execute();
  fieldDefs_.clear();
  if (statement_->IsSelect())
    for (int i = 0; i < statement_->ColumnCount(); ++i)
      fieldDefs_.push_back(TFieldDef{statement_->ColumnName(i), statement_->GetColumnType(i), statement_->ColumnIsBlob(i)});
}

void TIBQuery::ReadRow() {
  if (!statement_->Fetch()) {
    // Past the last row there are no fields, so FieldByName throws.
    fields_.Clear();
    eof_ = true;
    return;
  }
  eof_ = false;
  // Rows of one statement keep their columns: only the values are read anew.
  if (fields_.Count() == statement_->ColumnCount()) {
    for (int i = 0; i < statement_->ColumnCount(); ++i) fields_[i].Value = statement_->Get(i);
    return;
  }
  fields_.Clear();
  for (int i = 0; i < statement_->ColumnCount(); ++i) fields_.Add(statement_->ColumnName(i)).Value = statement_->Get(i);
}

void TIBQuery::Open() {
  Close();
  BindAndExecute();
  passedFirst_ = false;
  ReadRow();
}

void TIBQuery::Close() {
  statement_.reset();
  fields_.Clear();
  fieldDefs_.clear();
  eof_ = true;
}

void TIBQuery::First() {
  // While still on the first row there is nothing to rewind, and the query is not run again.
  if (passedFirst_) Open();
}

void TIBQuery::Next() {
  if (!statement_ || eof_) return;
  passedFirst_ = true;
  ReadRow();
}

void TIBQuery::Last() {
  while (statement_ && !eof_) {
    // The end shows only when a read fails, and that read clears fields_, so each row is copied
    // first. With three rows, the reads bring rows 2 and 3, the next fails, and row 3 is put back
    // with eof_ false.
    TFields current = fields_;
    ReadRow();
    if (eof_) {
      fields_ = current;
      eof_ = false;
      return;
    }
    passedFirst_ = true;
  }
}

void TIBQuery::ExecSQL() {
  if (!ParamCheck) {
    Close();
    // Bypasses the prepared statement and params_, so colons in the text are not taken as
    // parameters.
    Current().ExecuteImmediate(SQLText());
    return;
  }
  Close();
  BindAndExecute();
  statement_.reset();
}

void TIBSQL::ExecQuery() {
  if (Database == nullptr) platform::db::ThrowUsage("statement has no database");
  fields_.Clear();
  platform::db::Transaction transaction(Database->Connection(), {.readOnly = true});
  {
    // The inner block ends the statement's life before the transaction commits.
    platform::db::Statement statement(transaction, JoinLines(SQL));
    statement.Execute();
    if (statement.Fetch()) {
      for (int i = 0; i < statement.ColumnCount(); ++i) fields_.Add(statement.ColumnName(i)).Value = statement.Get(i);
    } else {
      // Without a row the columns are still added, with null values, so FieldByName finds them.
      for (int i = 0; i < statement.ColumnCount(); ++i) fields_.Add(statement.ColumnName(i));
    }
  }
  transaction.Commit();
}

}  // namespace platform::ibx
