// Test support: a connection binding without a server. Its queries answer
// each statement from a table of canned results and record every statement
// opened or executed, so that what a component asks another server can be
// checked without that server. Not thread-safe; one test at a time.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "updater/comparer/dbc_connection.h"

namespace updater::testing {

// The canned answers and the record of what was asked.
struct CannedServer {
  struct Result {
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;
    std::vector<bool> blobs;
  };
  std::map<std::string, Result> results;  // by the statement's text
  std::set<std::string> failing;          // statements that raise
  std::vector<std::string> ran;           // opened or executed, in order
  // "start", "commit" and "rollback" of the connection's transaction, in order.
  std::vector<std::string> transactions;
  // When set, ":NAME" markers of a statement become its parameters (with the
  // parameter check on) and an executed statement is recorded with their
  // values after it: "text [NAME=value, ...]".
  bool recordParams = false;
};

// A query over a CannedServer: Open of a statement without a result throws
// std::runtime_error ("no such table"), so does ExecSQL of a failing one.
class CannedQuery : public comparer::TDBCQuery {
  // First: the references below are bound to it.
  std::shared_ptr<CannedServer> server_;

 public:
  using Result = CannedServer::Result;
  // A query with answers of its own.
  CannedQuery() : CannedQuery(std::make_shared<CannedServer>()) {}
  // A query over answers the caller keeps.
  explicit CannedQuery(CannedServer& server) : CannedQuery(std::shared_ptr<CannedServer>(&server, [](CannedServer*) {})) {}

  std::map<std::string, Result>& results;
  std::vector<std::string>& ran;

  std::vector<std::string> SQL() const override { return sql_; }
  void SetSQL(std::vector<std::string> lines) override;
  void SetParamCheck(bool value) override { paramCheck_ = value; }
  bool ParamCheck() const override { return paramCheck_; }
  comparer::TDBCParams& Params() override { return params_; }
  bool Eof() const override { return current_ == nullptr || row_ >= current_->rows.size(); }
  comparer::TDBCParams& Fields() override { return fields_; }
  const std::vector<platform::ibx::TFieldDef>& FieldDefs() const override { return defs_; }
  comparer::TDBCParam& FieldByName(const std::string& name) override { return fields_.ParamByName(name); }
  void Open() override;
  void Next() override;
  void Close() override;
  void ExecSQL() override;

 private:
  explicit CannedQuery(std::shared_ptr<CannedServer> server)
      : server_(std::move(server)), results(server_->results), ran(server_->ran) {}
  std::string Text() const;
  void Load();

  std::vector<std::string> sql_;
  const Result* current_ = nullptr;
  size_t row_ = 0;
  comparer::TDBCParams fields_;
  comparer::TDBCParams params_;
  bool paramCheck_ = true;
  std::vector<platform::ibx::TFieldDef> defs_;
};

// Registers, under `name`, a binding of connection type `type` whose
// database attaches and detaches at once and whose queries answer from
// `server`.
// Requires: `server` outlives the registry's connections.
bool RegisterCannedBinding(comparer::TDBCConnectionRegistry& registry, const std::string& name,
                           comparer::TconnectionType type, CannedServer& server);

}  // namespace updater::testing
