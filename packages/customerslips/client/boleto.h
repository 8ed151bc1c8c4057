// TBoleto, TBoletosConfig and TBoletosResp: the values the bank-slip service
// client TBoletosInterface takes and gives back. Plain values; copy freely.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace packages::customerslips {

// One slip as the service holds it. Dates are texts "dd/mm/yyyy"; `Pago` is
// the receivable's status letter as the service knows it ("A", "F", ...).
struct TBoleto {
  int32_t Id = 0;
  int32_t CrecId = 0;
  int32_t EmprId = 0;
  int32_t ClieId = 0;
  int32_t CecuId = 0;
  int32_t PlctId = 0;
  std::string NossoNumero;
  std::string DataVencimento;
  std::string DataPagamento;
  std::string DataEmissao;
  double ValorCobrado = 0;
  double ValorPago = 0;
  std::string Pago;
  double JurosReal = 0;
  double Juros = 0;
  double Multa = 0;
  std::string Demostrativo1;
  std::string Demostrativo2;
  std::string Demostrativo3;
  std::string Instrucao1;
  std::string Instrucao2;
  std::string Instrucao3;
  std::string Instrucao4;
  std::string Assunto;
  std::string Email_Copia;
  std::string Email;
  std::string NomeCliente;
  std::string Endereco;
  std::string CidadeUfCep;
  std::string Cidade;
  std::string Uf;
  std::string Cep;
  std::string Cnpj;
  std::string Iid;
  std::string Url;
};

// Settings of the client: `tipo` 1, the Authorization value and the service's
// base address (both from "varejon.ini", [VarejonBoletos] Auth and Url), and
// the company whose slips the calls name: receivable ids repeat from one
// company of an installation to the next, so a slip is known at the service
// by both.
struct TBoletosConfig {
  int32_t tipo = 0;
  std::string auth;  // a secret: sent only as the Authorization header
  std::string url;
  int32_t empresa = 0;
};

// The reply of every call: the flag, the service's message and detail texts
// and, for the listing, the slips. A call that got no usable reply has
// `sucesso` false and says why in `mensagem`.
struct TBoletosResp {
  bool sucesso = false;
  std::string mensagem;
  std::string detalhe;
  std::vector<TBoleto> boletos;
};

}  // namespace packages::customerslips
