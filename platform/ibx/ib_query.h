// Queries of the InterBase Express stand-in: TIBQuery (a forward-only query
// with named parameters and fields) and TIBSQL (a one-off statement), run in
// a TIBTransaction over platform::db. Each owns its prepared statement; the
// database and transaction it points at must outlive an open query.
// Single-threaded.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/statement.h"
#include "platform/db/value.h"
#include "platform/ibx/ib_database.h"

namespace platform::ibx {

// One named parameter or field value.
struct TParam {
  std::string Name;
  platform::db::Value Value;

  bool IsNull() const { return Value.IsNull(); }
  void Clear() { Value = {}; }
  // Text as FormatValue renders it; empty for null.
  std::string AsString() const;
  void SetAsString(std::string text) { Value = platform::db::Value(std::move(text)); }
  void LoadFromBytes(std::string bytes) { Value = platform::db::Value(platform::db::Binary{std::move(bytes)}); }
};
using TField = TParam;

// What a result column of an open query holds (the engine's description),
// known even when its values are null.
struct TFieldDef {
  std::string Name;
  platform::db::ColumnType Type;
  bool Blob = false;
};

class TParams {
 public:
  void Clear() { items_.clear(); }
  int Count() const { return static_cast<int>(items_.size()); }
  TParam& Add(std::string name);
  TParam& operator[](int index) { return items_.at(static_cast<size_t>(index)); }
  const TParam& operator[](int index) const { return items_.at(static_cast<size_t>(index)); }
  // First item of that name (case-insensitive); null when absent.
  TParam* FindParam(std::string_view name);
  // Throws platform::db::DbError (kUsage) when absent.
  TParam& ParamByName(std::string_view name);
  std::vector<TParam>::iterator begin() { return items_.begin(); }
  std::vector<TParam>::iterator end() { return items_.end(); }

 private:
  std::vector<TParam> items_;
};
using TFields = TParams;

class TIBQuery {
 public:
  TIBQuery() = default;
  TIBQuery(const TIBQuery&) = delete;
  TIBQuery& operator=(const TIBQuery&) = delete;

  TIBDatabase* Database = nullptr;
  TIBTransaction* Transaction = nullptr;
  bool UniDirectional = true;  // rows are never kept: always forward-only here

  const std::vector<std::string>& SQL() const { return sql_; }
  // Closes and unprepares; the parameter list stays (the caller rebuilds it).
  void SetSQL(std::vector<std::string> lines);
  std::string SQLText() const;

  // On: ":NAME" are parameters (bound from Params by name). Off: the text
  // runs exactly as written (routine bodies use ":VARIABLE" themselves).
  bool ParamCheck = true;
  TParams& Params() { return params_; }
  TFields& Fields() { return fields_; }
  // The columns of the open query, in select order; empty when closed.
  const std::vector<TFieldDef>& FieldDefs() const { return fieldDefs_; }

  bool Active() const { return statement_ != nullptr; }
  bool Eof() const { return eof_; }
  // All throw platform::db::DbError; they require a Transaction in progress.
  void Prepare();
  void Open();
  void Close();
  void First();  // forward-only: reopens when rows were passed
  void Next();
  void Last();
  void ExecSQL();
  TParam& ParamByName(std::string_view name) { return params_.ParamByName(name); }
  TField& FieldByName(std::string_view name) { return fields_.ParamByName(name); }

 private:
  platform::db::Transaction& Current();
  void BindAndExecute();
  void ReadRow();

  std::vector<std::string> sql_;
  TParams params_;
  TFields fields_;
  std::vector<TFieldDef> fieldDefs_;
  std::unique_ptr<platform::db::Statement> statement_;
  bool eof_ = true;
  bool passedFirst_ = false;
};

// A one-off statement in its own read-only transaction of the database.
class TIBSQL {
 public:
  TIBDatabase* Database = nullptr;
  std::vector<std::string> SQL;

  // Runs the statement and reads its first row. Throws DbError.
  void ExecQuery();
  TField& FieldByName(std::string_view name) { return fields_.ParamByName(name); }
  void Close() { fields_.Clear(); }

 private:
  TFields fields_;
};

}  // namespace platform::ibx
