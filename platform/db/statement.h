// Statement: one prepared SQL statement with named parameters (:NAME) and
// typed reads of its rows; text in and out is UTF-8, converted here to the
// database's single-byte text. Move-only owner of the statement handle and its
// buffers (prepare once, execute many); the transaction it runs in must outlive
// it and stay in place. Same thread rule as its connection.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/date_time.h"
#include "platform/db/decimal.h"
#include "platform/db/value.h"

namespace platform::db {

class Transaction;

// What a result column holds, as the engine describes it: the kind of Value
// it reads as, and what the kind alone does not tell.
struct ColumnType {
  // kInteger (also BOOLEAN, as 0/1), kDecimal (NUMERIC/DECIMAL with places),
  // kDouble, kText (also text BLOBs), kBinary (octets, binary BLOBs),
  // kTimestamp (TIMESTAMP, DATE, TIME), or kNull for an untyped NULL.
  Value::Kind kind = Value::Kind::kNull;
  int scale = 0;           // declared decimal places of a numeric column
  bool dateOnly = false;   // a DATE column of dialect 3: no time of day
  bool timeOnly = false;   // a TIME column: a time of day alone
  bool boolean = false;    // a BOOLEAN column
  bool nullable = true;    // false when the column is declared NOT NULL
  friend bool operator==(const ColumnType&, const ColumnType&) = default;
};

class Statement {
 public:
  // Prepares `sql` in `transaction`. Throws DbError (the engine's message and
  // the SQL text).
  Statement(Transaction& transaction, std::string_view sql);
  Statement(Statement&&) noexcept;
  Statement& operator=(Statement&&) noexcept;
  ~Statement();

  // Runs this prepared statement in `transaction` from now on (a transaction
  // of the same attachment), sparing the engine a new prepare; an open cursor
  // is closed, bound values are kept. False, and nothing changed, when
  // `transaction` belongs to another attachment (a reopened connection).
  // Throws DbError (kUsage) when `transaction` is not active.
  bool Rebind(Transaction& transaction);

  // Binds every occurrence of :name. Throws DbError (kUsage) when the
  // statement has no such parameter.
  void Set(std::string_view name, Value value);
  bool HasParam(std::string_view name) const;
  // Forgets every bound value.
  void ClearParams();

  // Runs the statement; a SELECT opens its cursor, a statement with RETURNING
  // or an EXECUTE PROCEDURE yields its single row through Fetch().
  // Throws DbError (kUsage before execution when a parameter is not bound).
  void Execute();
  // Moves to the next result row; false when there is none. Throws DbError.
  bool Fetch();
  // Closes a SELECT's cursor before its transaction ends: a statement kept
  // for the next transaction is then rebound without closing it again, which
  // the client library answers by raising an error inside. Throws DbError.
  void CloseCursor();
  // Rows inserted, updated or deleted by the last Execute.
  int64_t RowsAffected();

  bool IsSelect() const;
  int ColumnCount() const;
  // The column's alias (or name), as the engine reports it.
  const std::string& ColumnName(int column) const;
  // Index of the column with this alias, compared without regard to case.
  // Throws DbError (kUsage) when absent.
  int ColumnIndex(std::string_view name) const;
  // The table a result column comes from and its name there, as the engine
  // describes them: "" for a column computed by an expression.
  const std::string& ColumnRelation(int column) const;
  const std::string& ColumnOrigin(int column) const;
  // Declared decimal places of a numeric column (0 for others).
  int ColumnScale(int column) const;
  // The column's declared type, scale and nullability.
  ColumnType GetColumnType(int column) const;
  // BLOB columns cannot be compared in a WHERE clause.
  bool ColumnIsBlob(int column) const;
  // Values stored as binary floating point (DOUBLE PRECISION, FLOAT, and
  // dialect-1 NUMERIC wider than 9 digits): equality tests on them are unsafe.
  bool ColumnIsApproximate(int column) const;

  // The current row's value, typed by the column (BLOBs read here).
  // Requires: a row fetched. Throws DbError.
  Value Get(int column);
  Value Get(std::string_view name) { return Get(ColumnIndex(name)); }
  bool IsNull(int column) const;

  // Typed reads; nullopt for NULL. A value that cannot become the wanted type
  // throws DbError (kUsage). Decimals of DOUBLE PRECISION columns with a
  // declared scale are rounded to that scale; integers read from decimals
  // are rounded, halves away from zero.
  std::optional<int32_t> GetInt(int column);
  std::optional<int64_t> GetInt64(int column);
  std::optional<Decimal> GetDecimal(int column);
  std::optional<double> GetDouble(int column);
  // Text columns as UTF-8; other columns as their display text (FormatValue).
  std::optional<std::string> GetText(int column);
  std::optional<platform::TDateTime> GetDateTime(int column);
  std::optional<std::string> GetBinary(int column);

  std::optional<int32_t> GetInt(std::string_view name) { return GetInt(ColumnIndex(name)); }
  std::optional<int64_t> GetInt64(std::string_view name) { return GetInt64(ColumnIndex(name)); }
  std::optional<Decimal> GetDecimal(std::string_view name) { return GetDecimal(ColumnIndex(name)); }
  std::optional<double> GetDouble(std::string_view name) { return GetDouble(ColumnIndex(name)); }
  std::optional<std::string> GetText(std::string_view name) { return GetText(ColumnIndex(name)); }
  std::optional<platform::TDateTime> GetDateTime(std::string_view name) { return GetDateTime(ColumnIndex(name)); }
  std::optional<std::string> GetBinary(std::string_view name) { return GetBinary(ColumnIndex(name)); }

  const std::string& Sql() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::db
