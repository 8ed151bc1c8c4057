// OperacaoFaturamentoOS: the billing operation an order is invoiced under,
// confirmed in the emission dialog. The company's operations (OPERACAO_FAT)
// are listed for the search window; a chosen or typed one is written into
// the order at once, so the invoice generator reads it. A typed code is
// compared with the list, never put into SQL. UI thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "packages/common/funcoes.h"
#include "platform/db/data_set.h"

namespace packages::serviceorders {

struct OperacaoFat {
  std::optional<int64_t> id;
  std::optional<int64_t> empresa;
  std::string descricao;
};

class OperacaoFaturamentoOS {
 public:
  OperacaoFaturamentoOS(TFuncoes& funcoes, int64_t osId, int32_t empresa);

  platform::db::DataSet cdsPesq_Op_Fat;

  // The order's operation as stored now.
  OperacaoFat Atual();
  // The search window; the chosen one (or none: cleared) is written.
  OperacaoFat Busca();
  // A typed code: found, written; empty or unknown, cleared.
  OperacaoFat PorCodigo(const std::string& codigo);

 private:
  void Reabre();
  // Writes `op` into the order (OSSP_OPFT_ID, OSSP_OPFT_EMPR_ID).
  OperacaoFat OperacaoFatPreenche(const OperacaoFat& op);

  TFuncoes& f_;
  int64_t osId_;
  int32_t empresa_;
};

}  // namespace packages::serviceorders
