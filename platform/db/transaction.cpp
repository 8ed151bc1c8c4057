/*
 * Owns a transaction of the Firebird client API through handle_, which is nonzero while the
 * transaction is active. The options become a parameter buffer that starts it; later calls take
 * the handle from Handle(), which throws when none is active. A successful commit or rollback
 * makes the client library zero the handle, so the destructor has nothing left to undo.
 */
#include "platform/db/transaction.h"

#include "platform/db/detail.h"
#include "platform/db/error.h"
#include "platform/db/statement.h"

namespace platform::db {

// The class stores the handle as an unsigned int and passes its address to the API as a
// transaction handle, so the sizes must agree.
static_assert(sizeof(isc_tr_handle) == sizeof(unsigned int));

namespace {

std::string BuildTpb(const TransactionOptions& options) {
  std::string tpb;
  tpb.push_back(isc_tpb_version3);
  tpb.push_back(options.readOnly ? isc_tpb_read : isc_tpb_write);
  switch (options.isolation) {
    case Isolation::kReadCommitted:
      tpb.push_back(isc_tpb_read_committed);
      // Readers get a row's last committed version even while another transaction has an
      // uncommitted change on it.
      tpb.push_back(isc_tpb_rec_version);
      break;
    case Isolation::kSnapshot:
      tpb.push_back(isc_tpb_concurrency);
      break;
    case Isolation::kConsistency:
      tpb.push_back(isc_tpb_consistency);
      break;
  }
  tpb.push_back(options.wait ? isc_tpb_wait : isc_tpb_nowait);
  if (options.wait && options.lockTimeoutSeconds > 0) {
    tpb.push_back(isc_tpb_lock_timeout);
    // The length of the value, then the seconds with the lowest byte first: 300 is written as 44,
    // 1, 0, 0.
    tpb.push_back(4);
    for (int i = 0; i < 4; ++i) tpb.push_back(static_cast<char>((options.lockTimeoutSeconds >> (8 * i)) & 0xFF));
  }
  return tpb;
}

}  // namespace

Transaction::Transaction(const Connection& connection, TransactionOptions options)
    : state_(connection.State()) {
  std::string tpb = BuildTpb(options);
  ISC_STATUS_ARRAY status{};
  isc_start_transaction(status, &handle_, 1, &state_->handle, static_cast<unsigned short>(tpb.size()),
                        tpb.data());
  ThrowOnError(status, "start transaction");
}

Transaction::Transaction(Transaction&& other) noexcept
    : state_(std::move(other.state_)), handle_(std::exchange(other.handle_, 0)) {}

// The target's own active transaction is rolled back first, since overwriting its handle would
// lose it. A failure is reported instead of thrown because the operator is noexcept.
Transaction& Transaction::operator=(Transaction&& other) noexcept {
  if (this != &other) {
    if (handle_ != 0) {
      ISC_STATUS_ARRAY status{};
      if (isc_rollback_transaction(status, &handle_) != 0) detail::ReportReleaseFailure(status, "rollback");
    }
    state_ = std::move(other.state_);
    handle_ = std::exchange(other.handle_, 0);
  }
  return *this;
}

Transaction::~Transaction() {
  if (handle_ == 0) return;
  ISC_STATUS_ARRAY status{};
  if (isc_rollback_transaction(status, &handle_) != 0) detail::ReportReleaseFailure(status, "rollback");
}

unsigned int* Transaction::Handle() {
  if (handle_ == 0) ThrowUsage("transação não está ativa");
  return &handle_;
}

void Transaction::ExecuteImmediate(std::string_view sql) {
  std::string engineSql = state_->ToDatabase(sql);
  ISC_STATUS_ARRAY status{};
  // The length 0 makes the API read the text up to its terminating null.
  isc_dsql_execute_immediate(status, &state_->handle, Handle(), 0, engineSql.c_str(),
                             static_cast<unsigned short>(state_->dialect), nullptr);
  ThrowOnError(status, "execute", sql);
}

void Transaction::Commit() {
  ISC_STATUS_ARRAY status{};
  isc_commit_transaction(status, Handle());
  ThrowOnError(status, "commit");
}

void Transaction::Rollback() {
  ISC_STATUS_ARRAY status{};
  isc_rollback_transaction(status, Handle());
  ThrowOnError(status, "rollback");
}

// The handle stays nonzero afterwards, so work done after this call still needs a commit or the
// destructor rolls it back.
void Transaction::CommitRetaining() {
  ISC_STATUS_ARRAY status{};
  isc_commit_retaining(status, Handle());
  ThrowOnError(status, "commit retaining");
}

int64_t Transaction::Execute(std::string_view sql, const Params& params) {
  Statement statement(*this, sql);
  for (const auto& [name, value] : params) statement.Set(name, value);
  statement.Execute();
  return statement.RowsAffected();
}

int64_t ExecuteAutoCommit(const Connection& connection, std::string_view sql, const Params& params) {
  Transaction transaction(connection);
  int64_t rows = transaction.Execute(sql, params);
  transaction.Commit();
  return rows;
}

}  // namespace platform::db
