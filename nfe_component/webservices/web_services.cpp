#include "nfe_component/webservices/web_services.h"

#include "nfe_component/component/fiscal_nfe.h"
#include "nfe_component/util/documentos.h"
#include "nfe_component/util/texto.h"

namespace nfe {

TWebServices::TWebServices(TFiscalNFe& componente, TNotasFiscais& notas, TEventoNFe& eventos)
    : StatusServico(componente),
      Recepcao(componente, notas),
      RetRecepcao(componente, notas),
      Consulta(componente, notas),
      Inutilizacao(componente),
      EnvEvento(componente, eventos),
      ConsultaCadastro(componente),
      AdministrarCSCNFCe(componente),
      DistribuicaoDFe(componente),
      EnvioWebService(componente),
      componente_(componente) {}

bool TWebServices::EnviarLote(const std::string& lote, bool sincrono, bool zipado) {
  Recepcao.Limpar();
  RetRecepcao.Limpar();
  Recepcao.Lote = lote;
  Recepcao.Sincrono = sincrono;
  Recepcao.Zipado = zipado;
  if (!Recepcao.ExecutarServico()) {
    Recepcao.LevantarErro(Recepcao.Mensagem);
    // The hook took the error: a receipt may still be due.
  }
  // An NFC-e batch is answered synchronously even when asked otherwise: no
  // receipt to poll then.
  if ((sincrono || Recepcao.Sincrono) && (Recepcao.Recibo.empty() || Recepcao.cStat != 103)) return true;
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
