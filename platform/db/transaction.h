// Transaction: one Firebird transaction the caller owns. Move-only; Commit()
// or Rollback() end it explicitly, and the destructor rolls back one still
// active (never commits, never throws). Same thread rule as its connection.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/value.h"

namespace platform::db {

enum class Isolation {
  kReadCommitted,  // sees what others committed; the data-access default of the shops' programs
  kSnapshot,       // one stable view for the whole transaction
  kConsistency,    // snapshot that also locks the tables it reads
};

struct TransactionOptions {
  Isolation isolation = Isolation::kReadCommitted;
  bool readOnly = false;
  bool wait = true;             // wait for a conflicting lock instead of failing at once
  int lockTimeoutSeconds = 0;   // with wait: 0 waits as long as it takes
};

// Named parameter values, e.g. {{"ID", 5}, {"NOME", "Ação"}}.
using Params = std::vector<std::pair<std::string, Value>>;

class Transaction {
 public:
  // Starts a transaction on `connection`. Throws DbError.
  explicit Transaction(const Connection& connection, TransactionOptions options = {});
  Transaction(Transaction&&) noexcept;
  Transaction& operator=(Transaction&&) noexcept;
  ~Transaction();

  bool IsActive() const { return handle_ != 0; }

  // Requires: IsActive() (DbError kUsage otherwise). Throws DbError; after a
  // failed Commit the transaction is still active and the owner rolls it back.
  void Commit();
  void Rollback();
  // Commits but keeps the transaction (and its cursors) open.
  void CommitRetaining();

  // Prepares and runs one statement with named parameters; returns the number
  // of rows it inserted, updated or deleted. Throws DbError.
  int64_t Execute(std::string_view sql, const Params& params = {});
  // Runs one statement exactly as written, without reading ":NAME" as a
  // parameter: routine and trigger bodies use ":VARIABLE" for their own
  // variables. Throws DbError (with the SQL text).
  void ExecuteImmediate(std::string_view sql);

  // For the layer's own classes.
  const std::shared_ptr<detail::AttachmentState>& State() const { return state_; }
  unsigned int* Handle();

 private:
  std::shared_ptr<detail::AttachmentState> state_;
  unsigned int handle_ = 0;
};

// Runs one statement in a transaction of its own and commits it: what a
// statement run outside an explicit transaction did under the shops'
// data-access layer (auto-commit). Returns rows affected. Throws DbError; the
// statement's work is rolled back then.
int64_t ExecuteAutoCommit(const Connection& connection, std::string_view sql, const Params& params = {});

}  // namespace platform::db
