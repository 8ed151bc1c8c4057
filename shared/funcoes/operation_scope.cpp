#include "shared/funcoes/operation_scope.h"

#include "platform/db/error.h"

namespace shared {

OperationScope::OperationScope(TFuncoes& funcoes, platform::db::TransactionOptions options)
    : funcoes_(funcoes), active_(funcoes.Escopo()), previous_(funcoes.Escopo()) {
  if (active_ == nullptr) {
    if (funcoes.Conexao() == nullptr || !funcoes.Conexao()->IsOpen()) {
      platform::db::ThrowUsage("TFuncoes sem conexão com o banco de dados");
    }
    own_ = std::make_unique<platform::db::Transaction>(*funcoes.Conexao(), options);
    active_ = own_.get();
    funcoes_.SetEscopo(active_);
  }
}

OperationScope::~OperationScope() { Rollback(); }

void OperationScope::Commit() {
  if (left_) platform::db::ThrowUsage("OperationScope: a operação já foi encerrada");
  if (own_) own_->Commit();
  Leave();
}

void OperationScope::Rollback() noexcept {
  if (left_) return;
  if (own_ && own_->IsActive()) {
    try {
      own_->Rollback();
    } catch (...) {
      // The transaction's own destructor retries and logs; a rollback that
      // fails here has lost the attachment, and with it the work.
    }
  }
  Leave();
}

void OperationScope::Leave() noexcept {
  left_ = true;
  if (own_) funcoes_.SetEscopo(previous_);
}

}  // namespace shared
