// CancelamentoOS: cancelling a service order from the browse or by command.
// A till order (state 1) goes back to its last in-progress phase with its
// payments reversed; any other becomes cancelled (state 3) in a chosen
// cancellation phase, with its authorised invoice cancelled first, its
// payments reversed and its parts returned to stock. The reversal, the stock
// returns and the order write share one transaction: the first failure
// undoes all of them. UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "packages/serviceorders/dm_os_simplificada.h"
#include "packages/serviceorders/estoque_os.h"
#include "packages/serviceorders/nota_fiscal_os.h"
#include "packages/serviceorders/pagamentos_os.h"

namespace packages::serviceorders {

class CancelamentoOS {
 public:
  CancelamentoOS(TdmOs_Simplificada& dm, EstoqueOS& estoque, PagamentosOS& pagamentos, NotaFiscalOS& nota);

  // The cancellation phase chooser: writes the chosen phase into the order
  // (OSSP_OSFS_ID, OSSP_OSFS_EMPR_ID, FASE, OSSP_STATUS). Unset: the search
  // window over cdsPesq_Encerr.
  std::function<void(TdmOs_Simplificada&)> OnEscolheFase;

  // Cancels order `osId` of the company (opened into the data module).
  // True when the order was cancelled (or, in state 1, sent back to work).
  bool ProcessarCancelamento(int64_t osId);
  // The reason asked in the input box; nullopt when refused. With an
  // authorised invoice fewer than 15 characters count as refused.
  std::optional<std::string> GetMotivoCancelamentoVenda(bool notaAutorizada);
  // Command mode: "<anything>;<order id>". Sets WindowsReturn to "OK;" when
  // the order was cancelled, "ERROR;" otherwise.
  void ExecutaComando(std::string_view parametros);
  // The last cancellation got past the refusals to the choice of the
  // cancellation phase: the order may have changed, so the list shows it alone.
  bool EscolheuFase() const { return escolheuFase_; }

 private:
  // Runs `passos` and GravaOS in one transaction; on any failure the order is
  // given back as it was, the reason shown, and false returned.
  bool GravaEmUmaTransacao(const std::function<void()>& passos);
  bool VoltaParaAndamento(int32_t caixa);
  // `estado`: the order's state when the cancellation began.
  bool Cancela(int32_t caixa, int64_t estado, bool eraEncerrada);
  // The order's state as stored now (-1: not there).
  int64_t EstadoGravado(int64_t osId);
  // What the order's payments not reversed add up to, as stored.
  double PagoQueFica(int64_t osId);
  void EscolheFase();

  TdmOs_Simplificada& dm_;
  EstoqueOS& estoque_;
  PagamentosOS& pagamentos_;
  NotaFiscalOS& nota_;
  TFuncoes& f_;
  bool concluido_ = false;
  bool escolheuFase_ = false;
};

}  // namespace packages::serviceorders
