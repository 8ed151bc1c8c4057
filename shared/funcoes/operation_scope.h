// OperationScope: one unit of work of a package operation (a payment with its
// cash movement, stock update and stored rows). It owns a transaction on the
// helper's connection and makes it the helper's scope, so every helper member
// called while it lives writes there; the owner ends it with Commit() last,
// and leaving the block without Commit() rolls everything back. A scope opened
// while another is active on the same helper joins it: its Commit() and
// Rollback() leave the outer owner to decide. Independent of StartCommit's
// transaction: ending one never ends the other's pending work.
// Lives on the helper's thread, inside the helper's lifetime.
#pragma once

#include <memory>

#include "platform/db/transaction.h"
#include "shared/funcoes/funcoes.h"

namespace shared {

class OperationScope {
 public:
  // Starts the transaction on funcoes.Conexao(). Throws DbError (kUsage
  // with no open connection).
  explicit OperationScope(TFuncoes& funcoes, platform::db::TransactionOptions options = {});
  OperationScope(const OperationScope&) = delete;
  OperationScope& operator=(const OperationScope&) = delete;
  // Rolls back work not committed and gives the helper its previous scope.
  // Never throws.
  ~OperationScope();

  // Commits the operation's work and ends the scope. Throws DbError; after a
  // failed commit the work is still pending and the destructor rolls it back.
  void Commit();
  // Drops the operation's work and ends the scope. Never throws.
  void Rollback() noexcept;

  bool Joined() const { return own_ == nullptr; }
  platform::db::Transaction& Transaction() { return *active_; }

 private:
  void Leave() noexcept;

  TFuncoes& funcoes_;
  std::unique_ptr<platform::db::Transaction> own_;  // null when joined
  platform::db::Transaction* active_;
  platform::db::Transaction* previous_;
  bool left_ = false;
};

}  // namespace shared
