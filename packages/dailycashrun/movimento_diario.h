// MovimentoDiario: the data module of the daily movement run. It lists the
// company's closed cash sessions not yet reconciled (at most 500, oldest
// first) and, for the chosen one, its payments by origin in six lists; it
// checks whether reversals among those payments will give cash back (which
// needs an open session on this workstation); and it runs the postings
// session by session, each session in one transaction of its own with its
// reconciled mark, so that a session is either posted and marked or left
// untouched, and a later run never posts it twice. Plain class; UI thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "packages/common/funcoes.h"
#include "packages/dailycashrun/gerador_movimento.h"
#include "platform/db/data_set.h"

namespace packages::dailycashrun {

// What a run did.
struct ResultadoMovimento {
  bool semCaixas = false;  // nothing was listed
  int conciliados = 0;     // sessions posted and marked
  bool completo = false;   // every listed session was posted
  std::string erro;        // why the run stopped early
};

class MovimentoDiario {
 public:
  explicit MovimentoDiario(TFuncoes& funcoes);

  TFuncoes& Funcoes() const { return funcoes_; }

  // ---- Lists -------------------------------------------------------------------------
  platform::db::DataSet& CaixasNaoConciliados() { return caixas_; }
  platform::db::DataSet& Conveniados() { return conveniados_; }
  platform::db::DataSet& AcertosOrdemServico() { return acertosOs_; }
  platform::db::DataSet& AcertosContasReceber() { return acertosCreceber_; }
  platform::db::DataSet& AcertosPedidos() { return acertosPedidos_; }
  platform::db::DataSet& AcertosContasPagar() { return acertosCpagar_; }
  platform::db::DataSet& AcertosNfEntrada() { return acertosNfEntrada_; }

  // Lists the sessions of the current company; how many. Throws DbError.
  size_t AbreCaixasNaoConciliados();
  // The listed session on row `linha`, if any.
  std::optional<Sessao> SessaoDaLinha(size_t linha) const;
  std::vector<Sessao> Sessoes() const;
  // Re-opens the six payment lists for `sessao`. Throws DbError.
  void AbreListas(const Sessao& sessao);
  // Empties the six payment lists.
  void FechaListas();

  // ---- Open-cash check ---------------------------------------------------------------------
  // Walks the listed sessions (calling `passo` with the count after each)
  // and tells whether reversals in them will give cash back. A failure of
  // the check is reported ("Erro no processo de verificação dos acertos.")
  // and counts as no need.
  bool VerificaCaixaAberto(const std::function<void(size_t)>& passo = {});
  bool boolPrecisaCaixaAberto() const { return precisaCaixaAberto_; }

  // ---- The run ------------------------------------------------------------------------------
  // Loads the company's interest and fine values (0 without a settings
  // row); a failure is reported and keeps the values held.
  void RetornaJuros();
  const JurosMora& Juros() const { return jurosMora_; }
  // Posts the listed sessions in order, each in its own transaction with
  // its reconciled mark, calling `passo` before each; stops at the first
  // session that fails (nothing of it stays) and tells why.
  ResultadoMovimento GerarMovimento(const std::function<void(size_t)>& passo = {});

  // ---- Cost-centre lookups -------------------------------------------------------------------
  // The newest cash-book balance of cost centre `centro` (0 without rows)
  // and whether it may go negative. Throws DbError.
  platform::db::Decimal SaldoCentroCusto(int32_t centro, bool& negativo);
  // The current-account cost centre of customer `cliente`: false and -1
  // when the customer has none. Throws DbError.
  bool NumeroCentroCusto(int32_t cliente, int32_t& centro);

 private:
  TFuncoes& funcoes_;
  platform::db::DataSet caixas_;
  platform::db::DataSet conveniados_;
  platform::db::DataSet acertosOs_;
  platform::db::DataSet acertosCreceber_;
  platform::db::DataSet acertosPedidos_;
  platform::db::DataSet acertosCpagar_;
  platform::db::DataSet acertosNfEntrada_;
  JurosMora jurosMora_;
  bool precisaCaixaAberto_ = false;
};

}  // namespace packages::dailycashrun
