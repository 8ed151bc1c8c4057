// The records the host's cash, stock and reversal members take: one cash
// movement (CAIXA_MOV), one cash-book entry (LIVRO_CAIXA), one payment to
// reverse (TLancamentoFinanceiro) and its origin. Plain values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/date_time.h"
#include "platform/db/decimal.h"

namespace packages {

// Where a financial posting comes from.
enum class TOrigemLancamentoFinanceiro : uint8_t {
  olfNenhuma = 0,
  olfPedido = 1,          // sales-order payment
  olfServiceOrders = 2,   // service-order payment
  olfContasPagar = 3,     // payable payment
  olfContasReceber = 4,   // receivable payment
};

// Kind of account-plan entry a posting goes to.
enum class TTipoPlanoContas : uint8_t { tpcReceita = 1, tpcDespesa = 2 };

// The origin as the GENERICA type of a cash movement (CAMV_GENE_TGEN_ID_TAB_MOV):
// sales order 21, service order 9, payable 17, receivable 16; 0 for none.
int OrigemLancamentoFinanceiroToInt(TOrigemLancamentoFinanceiro origem);

// One payment to reverse.
struct TLancamentoFinanceiro {
  TOrigemLancamentoFinanceiro origem = TOrigemLancamentoFinanceiro::olfNenhuma;
  int32_t caixa = 0;         // CAMV_CAIX_ID of the payment's movement, 0 when none
  int32_t acerto = 0;        // ACER_ID
  int32_t contaReceber = 0;  // CREC_ID born from the payment, 0 when none
  int32_t formaPagamento = 0;
  std::string descricao;
  double valor = 0;          // ACER_VALOR_DOC
  std::string situacaoAcerto;
  std::string situacaoContaReceber;  // "F" settled, "" none
};

// The 17 columns of CAIXA_MOV, in table order.
struct CaixaMov {
  int32_t id = 0;
  int32_t empresa = 0;
  int32_t caixaId = 0;
  int32_t caixaEmpresa = 0;
  std::optional<int32_t> planoId;
  std::optional<int32_t> planoEmpresa;
  std::optional<int32_t> planoCentroCusto;
  std::optional<int32_t> planoCentroCustoEmpresa;
  platform::db::Decimal valor;
  int32_t origemEmpresa = 0;  // GENERICA triple of the origin
  int32_t origemTipo = 0;
  int32_t origemId = 0;
  int32_t campo1 = 0;  // the origin row's key
  int32_t campo2 = 0;
  int32_t campo3 = 0;
  platform::TDateTime cadastro = 0;
  int32_t usuario = 0;
};

// The 17 columns of LIVRO_CAIXA, in table order.
struct LivroCaixaMov {
  int32_t id = 0;
  int32_t empresa = 0;
  std::optional<int32_t> planoId;
  std::optional<int32_t> planoEmpresa;
  std::optional<int32_t> planoCentroCusto;
  std::optional<int32_t> planoCentroCustoEmpresa;
  int32_t origemEmpresa = 0;
  int32_t origemTipo = 0;
  int32_t origemId = 0;
  int32_t campo1 = 0;
  int32_t campo2 = 0;
  int32_t campo3 = 0;
  platform::TDateTime lancamento = 0;
  platform::db::Decimal valor;
  platform::db::Decimal saldo;
  platform::TDateTime cadastro = 0;
  int32_t usuario = 0;
};

}  // namespace packages
