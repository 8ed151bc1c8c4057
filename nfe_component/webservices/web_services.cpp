/*
 * Binds the NF-e services to one component and chains them into the two compound operations.
 * Sending a batch runs the reception service and, when it leaves a receipt to follow, passes that
 * receipt to the polling service. Voiding checks the taxpayer's number, fills the service's fields
 * and runs it. The service objects are reused, so each operation sets its inputs again before
 * running.
 */
#include "nfe_component/webservices/web_services.h"

#include "nfe_component/component/fiscal_nfe.h"
#include "nfe_component/util/documentos.h"
#include "nfe_component/util/texto.h"

namespace nfe {

TWebServices::TWebServices(TFiscalNFe& componente, TNotasFiscais& notas, TEventoNFe& eventos)
    : StatusServico(componente),
      Recepcao(componente, notas),
      RetRecepcao(componente, notas),
      Recibo(componente, notas),
      Consulta(componente, notas),
      Inutilizacao(componente),
      ConsultaCadastro(componente),
      EnvEvento(componente, eventos),
      AdministrarCSCNFCe(componente),
      DistribuicaoDFe(componente),
      EnvioWebService(componente),
      componente_(componente) {}

bool TWebServices::EnviarLote(const std::string& lote, bool sincrono, bool zipado) {
  // Both are cleared, since a receipt or status left from the last batch would decide the branch
  // below.
  Recepcao.Limpar();
  RetRecepcao.Limpar();
  Recepcao.Lote = lote;
  Recepcao.Sincrono = sincrono;
  Recepcao.Zipado = zipado;
  const bool autorizado = Recepcao.ExecutarServico();
  if (!autorizado) {
    // When the log hook takes the error, a receipt may still be due.
    Recepcao.LevantarErro(Recepcao.Mensagem);
  }
  // An NFC-e batch is answered synchronously even when asked otherwise: no
  // receipt to poll then. A rejection taken by the log hook stays false.
  if ((sincrono || Recepcao.Sincrono) && (Recepcao.Recibo.empty() || Recepcao.cStat != 103)) return autorizado;
  RetRecepcao.Recibo = Recepcao.Recibo;
  if (!RetRecepcao.ExecutarServico()) {
    RetRecepcao.LevantarErro(RetRecepcao.Mensagem);
    return false;
  }
  return true;
}

void TWebServices::Inutiliza(const std::string& cnpj, const std::string& justificativa, int ano, int modelo, int serie,
                             int numeroInicial, int numeroFinal) {
  const std::string digitos = SomenteNumeros(cnpj);
  // The count of digits picks the rule: 14 digits are checked as a CNPJ, 11 or fewer as a CPF.
  const bool valido = digitos.size() > 11 ? ValidarCNPJ(digitos) : ValidarCPF(digitos);
  if (!valido) throw EFiscalNFeException("CNPJ: " + digitos + ", inválido.");
  Inutilizacao.CNPJ = digitos;
  Inutilizacao.Modelo = modelo;
  Inutilizacao.Serie = serie;
  Inutilizacao.Ano = ano;
  Inutilizacao.NumeroInicial = numeroInicial;
  Inutilizacao.NumeroFinal = numeroFinal;
  Inutilizacao.SetJustificativa(justificativa);
  if (!Inutilizacao.ExecutarServico()) Inutilizacao.LevantarErro(Inutilizacao.Mensagem);
}

}  // namespace nfe
