// AberturaCaixa: opening this workstation's cash session (the data module
// and opening steps behind the form Tftillopen and the exported AbrirCaixa).
// The session row, the opening-fund movement and the cash-book entry are
// written in one transaction of the opening's own, so a failure leaves none
// of them; SaibWeb and the Omie withdrawal come first, and a withdrawal left
// without its session is named in the message. Plain class; UI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "packages/common/caixa_servicos.h"
#include "packages/common/funcoes.h"

namespace packages::tillopen {

class AberturaCaixa {
 public:
  AberturaCaixa(TFuncoes& funcoes, ServicosCaixa servicos);

  TFuncoes& Funcoes() const { return funcoes_; }

  // ---- Lookups (a database error is shown and gives the neutral value) ---------
  // USER_NOME_COMPLETO of the current user, "" when none.
  std::string NomeUsuario();
  // Terminal number of this workstation: TERMINAL.TERM_ID of its serial, 1
  // without a row.
  int32_t GetIdTerminal();
  // Balance the opening may draw from: the Omie petty-cash account when
  // Omie is active and `valor` > 0 (`erro` tells why it is unknown), else
  // the last cash-book balance of cost centre 0.
  double RetornaValorSaldoUltimoLivroCaixa(double valor, std::string& erro);
  // Whether cost centre 0 may go negative; always false with Omie active.
  bool PermiteValorNegativoCentroDeCusto();
  bool OmieAtivo() { return funcoes_.GetAtivoOmie(); }
  // Reads CONF_SAIBWEB into the SaibWeb client; true when token and base
  // address are both set. SincronizaCaixa() then tells CSWE_SINCRONIZA_CAIXA.
  bool GetSaibWebAtivo();
  int32_t SincronizaCaixa() const { return config_.sincronizaCaixa; }

  // ---- Sessions of this user elsewhere ------------------------------------------
  // True when the user has an open session of the company on another
  // terminal (with Caixa_Empr: any open session of the company).
  bool JaTemUmCaixa(int32_t usuario, int32_t empresa, const std::string& estacao);
  // Moves that session to `estacao`; true when it moved.
  bool AbreCaixaAqui(int32_t usuario, int32_t empresa, const std::string& estacao);

  // ---- Opening ------------------------------------------------------------------
  // A fund above 0 is booked on the company's account "10006" of cost
  // centre 0: without it the opening would lose the fund from the closing
  // and the cash book. False, with what is missing and how to add it in
  // `mensagem`, when `valor` > 0 and the account is not there.
  bool ContaDoFundo(double valor, std::string& mensagem);
  // Opens a session with fund `valor` drawn from balance `saldo` (the one
  // the caller checked; the cash-book entry carries on from the last balance
  // as it stands when it is written). False with the reason in `mensagem`;
  // never throws.
  bool AbrirCaixa(double valor, double saldo, std::string& mensagem);
  // The opening as outside programs ask for it: refuses a negative fund and
  // a terminal that already has a session, checks the balance without
  // asking, opens.
  bool AbrirCaixaExterno(double valor, std::string& mensagem);

  // ---- The previous session -----------------------------------------------------
  // Id of the company's most recent session, of user `usuario` (its id as
  // text) unless `todos`; 0 when there is none. A database error (or a user
  // id that is not a number) is shown and gives 0.
  int32_t RetornaUltimoCaixa(const std::string& usuario, bool todos);
  // The cash total of the current user's most recent session (any user's
  // with Caixa_Empr): its opening fund plus what was paid into it in cash
  // and cheques (payment types 1 and 2) by service orders, receivables,
  // payables, sales orders and cheque batches; supplies and withdrawals do
  // not count. 0 without a session. A database error is shown and gives 0.
  double ConfereValorAbertura();

  // Computer name (at most 50 characters), "" when it cannot be read.
  static std::string NomeComputador();

 private:
  double SaldoCaixinhaOmie(std::string& erro);
  bool SaqueCaixinhaOmie(int32_t caixa, int32_t terminal, double valor, std::string& erro);
  // After a withdrawal whose session could not be written: gives the fund
  // back to the petty cash and adds to `mensagem` whether it went back or
  // must be reversed in Omie by hand.
  void DevolveSuprimentoOmie(int32_t caixa, int32_t terminal, double valor, const std::string& causa,
                             std::string& mensagem);
  bool AbrirCaixaSaibWeb(const std::string& caixa);
  void Grava(int32_t caixa, double valor, bool omie, platform::TDateTime agora);

  TFuncoes& funcoes_;
  ServicosCaixa servicos_;
  shared::saibweb::TSaibWebConfig config_;
};

}  // namespace packages::tillopen
