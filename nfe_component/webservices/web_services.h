// TWebServices: one instance of each tax-authority service of an NF-e
// component, created with it and reused for every call, and the compound
// operations callers use: EnviarLote (authorise the loaded notes) and
// Inutiliza (void a number range). Owned by TFiscalNFe; one thread at a time.
#pragma once

#include <string>

#include "nfe_component/webservices/nfe_consulta.h"
#include "nfe_component/webservices/nfe_env_evento.h"
#include "nfe_component/webservices/nfe_inutilizacao.h"
#include "nfe_component/webservices/nfe_recepcao.h"
#include "nfe_component/webservices/nfe_ret_recepcao.h"
#include "nfe_component/webservices/nfe_servicos_cadastro.h"
#include "nfe_component/webservices/nfe_status_servico.h"

namespace nfe {

class TWebServices {
 public:
  TWebServices(TFiscalNFe& componente, TNotasFiscais& notas, TEventoNFe& eventos);

  // Authorises the loaded notes as batch `lote`; an answer with a receipt
  // (103) is polled until processed. Returns true when the authority
  // authorised them. Throws EFiscalDFeException with the service's Mensagem
  // for a rejection (the authority's reason, or "Nota(s) não confirmadas:"
  // with one line per note), unless the log hook marks it handled: then the
  // result is false (never success for a rejected batch).
  bool EnviarLote(const std::string& lote, bool sincrono = false, bool zipado = false);
  // Voids the range. Throws EFiscalNFeException "CNPJ: <digits>, inválido."
  // for a bad CNPJ/CPF, the justification errors, and EFiscalDFeException
  // with the authority's xMotivo when the range is not voided.
  void Inutiliza(const std::string& cnpj, const std::string& justificativa, int ano, int modelo, int serie,
                 int numeroInicial, int numeroFinal);

  TNFeStatusServico StatusServico;
  TNFeRecepcao Recepcao;
  TNFeRetRecepcao RetRecepcao;
  TNFeRecibo Recibo;
  TNFeConsulta Consulta;
  TNFeInutilizacao Inutilizacao;
  TNFeConsultaCadastro ConsultaCadastro;
  TNFeEnvEvento EnvEvento;
  TAdministrarCSCNFCe AdministrarCSCNFCe;
  TDistribuicaoDFe DistribuicaoDFe;
  TNFeEnvioWebService EnvioWebService;

 private:
  TFiscalNFe& componente_;
};

}  // namespace nfe
