/*
 * Serves database statements from memory. A registered entry hands the same caller-owned
 * CannedServer to the databases and queries it creates, so the transaction and statement logs
 * gather in one place. A query joins its SQL into one text, logs it, and on Open uses it as the
 * key to a stored result, which Next steps through and Close lets go.
 */
#include "updater/testing/canned_binding.h"

#include <cctype>

#include <stdexcept>

namespace updater::testing {

using namespace updater::comparer;

namespace {

class CannedDatabase : public TDBCDatabase {
 public:
  CannedDatabase(TDBCConnection& connection, CannedServer& server) : TDBCDatabase(connection), server_(server) {}
  bool GetConnected() const override { return connected_; }
  void SetConnected(bool value) override {
    connected_ = value;
    // Detaching ends the transaction without logging it, so a "start" can stand with no "commit"
    // or "rollback" after it.
    if (!value) inTransaction_ = false;
  }
  void StartTransaction() override { Record("start", true); }
  void Commit() override { Record("commit", false); }
  void Rollback() override { Record("rollback", false); }
  bool InTransaction() const override { return inTransaction_; }

 private:
  void Record(const char* what, bool open) {
    server_.transactions.push_back(what);
    inTransaction_ = open;
  }

  CannedServer& server_;
  bool connected_ = false;
  bool inTransaction_ = false;
};

class CannedEntry : public TDBCAbstractConnection {
 public:
  CannedEntry(TconnectionType type, CannedServer& server) : server_(server) { ConnectionType = type; }
  std::string ClassName() const override { return "CannedEntry"; }
  std::unique_ptr<TDBCDatabase> CreateDatabaseObject(TDBCConnection& connection) override {
    return std::make_unique<CannedDatabase>(connection, server_);
  }
  std::unique_ptr<TDBCQuery> CreateQuery() override { return std::make_unique<CannedQuery>(server_); }

 private:
  CannedServer& server_;
};

}  // namespace

std::string CannedQuery::Text() const {
  std::string text;
  // Lines are joined with no separator: "select a" and "from t" become "select afrom t". Keys in
  // results and failing must be spelled the same way.
  for (const auto& line : sql_) text += line;
  return text;
}

void CannedQuery::Open() {
  const std::string text = Text();
  // Logged before the lookup, so a statement that throws still shows in the record.
  ran.push_back(text);
  auto it = results.find(text);
  if (it == results.end()) throw std::runtime_error("no such table");
  // Points into the map itself, so the entry must stay there until Close or the next Open.
  current_ = &it->second;
  row_ = 0;
  defs_.clear();
  for (size_t i = 0; i < current_->columns.size(); ++i) {
    platform::ibx::TFieldDef def;
    def.Name = current_->columns[i];
    // The blob list may be shorter than the columns; a missing flag counts as false.
    def.Blob = i < current_->blobs.size() && current_->blobs[i];
    defs_.push_back(def);
  }
  Load();
}

void CannedQuery::Next() {
  ++row_;
  Load();
}

void CannedQuery::Close() {
  current_ = nullptr;
  fields_.Clear();
}

void CannedQuery::SetSQL(std::vector<std::string> lines) {
  sql_ = std::move(lines);
  if (!server_->recordParams || !paramCheck_) return;
  params_.Clear();
  for (const std::string& line : sql_)
    for (size_t at = line.find(':'); at != std::string::npos; at = line.find(':', at + 1)) {
      size_t end = at + 1;
      while (end < line.size() && (std::isalnum(static_cast<unsigned char>(line[end])) || line[end] == '_' || line[end] == '$'))
        ++end;
      std::string name = line.substr(at + 1, end - at - 1);
      // A repeated marker gives one parameter: "a=:ID or b=:ID" adds ID once.
      if (!name.empty() && params_.FindParam(name) == nullptr) params_.Add(name);
    }
}

void CannedQuery::ExecSQL() {
  std::string text = Text();
  if (server_->recordParams && params_.Count() > 0) {
    std::string values;
    for (const auto& param : params_) values += (values.empty() ? "" : ", ") + param.Name + "=" + param.AsString();
    text += " [" + values + "]";
  }
  ran.push_back(text);
  // With recorded parameters the values are part of the match: failing must hold "delete from t
  // where a=:A [A=5]", not the bare statement.
  if (server_->failing.contains(text)) throw std::runtime_error("statement refused");
}

void CannedQuery::Load() {
  fields_.Clear();
  if (current_ == nullptr) return;
  for (size_t i = 0; i < current_->columns.size(); ++i) {
    auto& field = fields_.Add(current_->columns[i]);
    // Past the last row the fields still exist by name but get no value. A row needs a cell for
    // each column, as the index is unchecked.
    if (row_ < current_->rows.size()) field.SetAsString(current_->rows[row_][i]);
  }
}

bool RegisterCannedBinding(TDBCConnectionRegistry& registry, const std::string& name, TconnectionType type,
                           CannedServer& server) {
  return registry.RegisterConnectionType(name, std::make_unique<CannedEntry>(type, server));
}

}  // namespace updater::testing
