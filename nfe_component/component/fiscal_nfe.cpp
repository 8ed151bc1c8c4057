/*
 * Coordinates the work on NF-e and NFC-e documents: it owns the loaded notes, the event batch and
 * the web services, and the three share one another by reference. Sending runs from the notes
 * (sign, validate) to the services and then, if asked, to the linked printer. Events are first
 * completed from the loaded notes, or by a query, and then sent as one batch. The remaining
 * functions classify status codes and turn the configuration into service addresses, versions and
 * schema files. Errors go through LevantarErro, which a log hook may absorb, so code after such a
 * call can still run.
 */
#include "nfe_component/component/fiscal_nfe.h"

#include "nfe_component/codes/conversao_nfe.h"
#include "nfe_component/component/dfe_report.h"
#include "nfe_component/util/numero.h"
#include "nfe_component/util/texto.h"
#include "nfe_component/webservices/carta_correcao.h"
#include "nfe_component/webservices/inut_nfe.h"
#include "nfe_component/webservices/web_services.h"

namespace nfe {

TFiscalNFe::TFiscalNFe() {
  // Runs in this constructor's body, where virtual calls already reach this class's overrides.
  Inicializar();
  notasFiscais_ = std::make_unique<TNotasFiscais>(*this);
  cartaCorrecao_ = std::make_unique<TCartaCorrecao>();
  eventoNFe_ = std::make_unique<TEventoNFe>();
  inutNFe_ = std::make_unique<TinutNFe>();
  // Built last because it takes references to the notes and the event batch, which must already
  // exist.
  webServices_ = std::make_unique<TWebServices>(*this, *notasFiscais_, *eventoNFe_);
}

TFiscalNFe::~TFiscalNFe() {
  // The services refer to the notes and the event batch: they go first.
  webServices_.reset();
  inutNFe_.reset();
  eventoNFe_.reset();
  cartaCorrecao_.reset();
  notasFiscais_.reset();
  // Clears the report's back link, which would otherwise point to a destroyed component.
  SetDANFE(nullptr);
}

std::unique_ptr<TConfiguracoes> TFiscalNFe::CriarConfiguracoes() { return std::make_unique<TConfiguracoesNFe>(this); }

void TFiscalNFe::AlterarStatus(uint8_t value) {
  if (value == status_) return;
  // Stored before the callback runs, so a handler that reads Status() sees the new value. Setting
  // 9 twice notifies once.
  status_ = value;
  if (OnStatusChange) OnStatusChange(*this);
}

void TFiscalNFe::SetDANFE(TFiscalDFeDANFeReport* report) {
  if (report == danfe_) return;
  if (report != nullptr) {
    // The report makes the link from its side; as a friend class it can reach danfe_, so nothing
    // more is set here.
    report->SetFiscalNFe(this);
    return;
  }
  // The back link is cleared only if it still points here; a report since linked to another
  // component keeps that link.
  if (danfe_ != nullptr && danfe_->fiscalNFe_ == this) danfe_->fiscalNFe_ = nullptr;
  danfe_ = nullptr;
}

std::string TFiscalNFe::NomeSchemaServico(const std::string& servico) const { return ServicoToSchema(servico); }

std::string TFiscalNFe::NomeModeloDFe() const { return ModeloDFToPrefixo(Configuracoes().Geral().ModeloDF()); }

std::string TFiscalNFe::NamespaceDFe() const { return kNamespaceNFe; }

void TFiscalNFe::EnviarPorEmail(const std::string& para, const std::string& assunto,
                                const std::vector<std::string>& mensagem, const std::vector<std::string>& cc,
                                const std::vector<std::string>& anexos, const std::string* stream,
                                const std::string& nomeStream, const std::vector<std::string>& listaA,
                                const std::vector<std::string>& listaB) {
  AlterarStatus(9);
  try {
    TFiscalDFe::EnviarPorEmail(para, assunto, mensagem, cc, anexos, stream, nomeStream, listaA, listaB);
  } catch (...) {
    // The status returns to idle before the rethrow, so the caller gets the original error with
    // the component no longer marked as sending.
    AlterarStatus(0);
    throw;
  }
  AlterarStatus(0);
}

bool TFiscalNFe::EhConfirmada(int cStat) { return cStat == 100 || cStat == 150; }

bool TFiscalNFe::EhProcessada(int cStat) { return cStat == 100 || cStat == 150; }

bool TFiscalNFe::EhCancelada(int cStat) { return cStat == 101 || cStat == 135 || cStat == 151 || cStat == 155; }

bool TFiscalNFe::UsaAutorizacao(TpcnVersaoDF versao, TpcnModeloDF modelo, int cUF) {
  // Only NFC-e 3.10 depends on the state. The strict comparison below leaves 3.00 out, while NF-e
  // 3.10 and both models at 4.00 pass.
  if (modelo == moNFCe && versao == ve310) return cUF != 13;
  return VersaoDFToDbl(versao) > 3.0;
}

TpcnVersaoQrCode TFiscalNFe::VersaoQRCodeEfetiva(TpcnVersaoQrCode configurada, double versaoDF) {
  if (versaoDF < 4.0) return veqr000;
  // Relies on the enum's order: at layout 4.00 a configured veqr000 is raised to veqr100, and a
  // higher setting is kept.
  return configurada > veqr100 ? configurada : veqr100;
}

void TFiscalNFe::LerServicoLayout(TLayOutNFe layout, double& versao, std::string& url, std::string& servico,
                                  std::string& soapAction) {
  const auto& c = Configuracoes();
  std::string uf = c.WebServices().UF();
  // In these two contingencies the virtual authority's table entry replaces that of the configured
  // state.
  if (c.Geral().FormaEmissao() == teSVCAN) uf = "SVC-AN";
  if (c.Geral().FormaEmissao() == teSVCRS) uf = "SVC-RS";
  versao = VersaoDFToDbl(c.Geral().VersaoDF());
  url.clear();
  servico.clear();
  soapAction.clear();
  LerServicoDaTabela(NomeModeloDFe(), uf, c.WebServices().Ambiente(), LayOutToServico(layout), versao, url, servico,
                     soapAction);
}

std::string TFiscalNFe::VersaoServicoLayout(TLayOutNFe layout) {
  const auto& c = Configuracoes();
  const double versao = LerVersaoServico(NomeModeloDFe(), c.WebServices().UF(), c.WebServices().Ambiente(),
                                         LayOutToServico(layout), VersaoDFToDbl(c.Geral().VersaoDF()));
  return FormatarDecimal(versao, 2);
}

std::string TFiscalNFe::NomeArquivoSchemaEvento(TSchemaNFe schema, double versao) const {
  if (versao == 0) return {};
  std::string nome = Configuracoes().Arquivos().PathSchemas() + TpEventoToSchemaEvento(schema);
  // The EPEC schema name carries the model, so version 1.0 for NFC-e ends in "NFCe_v1.00.xsd".
  if (schema == schEnvEPEC) nome += NomeModeloDFe();
  return nome + "_v" + FormatarDecimal(versao, 2) + ".xsd";
}

std::string TFiscalNFe::CaminhoSchemaLayout(TLayOutNFe layout, double versao) {
  const std::string schema = NomeSchemaServico(LayOutToServico(layout));
  if (schema.empty()) return {};
  std::string arquivo;
  LocalizarArquivoSchema(schema, versao, arquivo);
  return arquivo;
}

bool TFiscalNFe::Enviar(int64_t lote, bool imprimir, bool sincrono, bool zipado) {
  return Enviar(std::to_string(lote), imprimir, sincrono, zipado);
}

bool TFiscalNFe::Enviar(const std::string& lote, bool imprimir, bool sincrono, bool zipado) {
  // Both replies are cleared before the checks, so a batch refused below does not leave an earlier
  // batch's result in place.
  webServices_->Recepcao.Limpar();
  webServices_->RetRecepcao.Limpar();
  if (notasFiscais_->Count() <= 0) LevantarErro("ERRO: Nenhuma NF-e adicionada ao Lote");
  if (notasFiscais_->Count() > 50) {
    LevantarErro("ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: " +
                 std::to_string(notasFiscais_->Count()));
  }
  // Signing regenerates each note's XML, so validation must follow it to check the text that is
  // sent. An exception in either step stops the batch before transmission.
  notasFiscais_->Assinar();
  notasFiscais_->Validar();
  const bool resultado = webServices_->EnviarLote(lote, sincrono, zipado);
  if (imprimir && danfe_ != nullptr) {
    for (int i = 0; i < notasFiscais_->Count(); ++i) {
      // Tested after sending, when the protocol's status is known: only notes with 100 or 150 are
      // printed.
      if (notasFiscais_->Items(i).Confirmada()) notasFiscais_->Items(i).Imprimir();
    }
  }
  return resultado;
}

bool TFiscalNFe::DistribuicaoDFePorUltNSU(int cUFAutor, const std::string& cnpjCpf, const std::string& ultNSU) {
  TDistribuicaoDFe& servico = webServices_->DistribuicaoDFe;
  // Clearing comes first so that it cannot undo the parameters set below.
  servico.Limpar();
  servico.cUFAutor = cUFAutor;
  servico.CNPJCPF = cnpjCpf;
  servico.ultNSU = ultNSU;
  return servico.ExecutarServico();
}

bool TFiscalNFe::EnviarEvento(int64_t idLote) {
  TEventoNFe& eventos = *eventoNFe_;
  const int quantidade = static_cast<int>(eventos.Evento.size());
  if (quantidade <= 0) LevantarErro("ERRO: Nenhum Evento adicionado ao Lote");
  if (quantidade > 20) {
    LevantarErro("ERRO: Conjunto de Eventos transmitidos (máximo de 20) excedido. Quantidade atual: " +
                 std::to_string(quantidade));
  }
  TNFeEnvEvento& servico = webServices_->EnvEvento;
  servico.idLote = idLote;
  for (auto& item : eventos.Evento) {
    TInfEvento& evento = item->InfEvento;
    // Zero counts as not filled in, so the event becomes the first of its sequence.
    if (evento.nSeqEvento == 0) evento.nSeqEvento = 1;
    evento.tpAmb = Configuracoes().WebServices().Ambiente();
    // Without loaded notes there is nothing to complete from: the event keeps the caller's key,
    // author and protocol.
    if (notasFiscais_->Count() == 0) continue;
    const std::string chave = SomenteNumeros(evento.chNFe);
    // An event without a key takes the first loaded note.
    int j = 0;
    if (!chave.empty()) {
      // -1 means not found and also keeps the search going until the first match. Both sides are
      // compared as digits only, so a key written with an "NFe" prefix still matches.
      j = -1;
      for (int i = 0; i < notasFiscais_->Count() && j < 0; ++i) {
        if (notasFiscais_->Items(i).NumID() == chave) j = i;
      }
      if (j < 0) {
        LevantarErro("Não existe NFe com a chave [" + chave + "] carregada");
        // Handled by the log hook: this event is sent as the caller left it.
        continue;
      }
    }
    NotaFiscal& nota = notasFiscais_->Items(j);
    if (Trim(evento.CNPJ).empty()) evento.CNPJ = nota.NFe().emit.CNPJCPF;
    if (chave.empty()) evento.chNFe = nota.NumID();
    // A cancellation needs the protocol of the authorisation. The event's own value wins, then the
    // note's, and only when both are blank is the authority queried.
    if (evento.tpEvento == teCancelamento && Trim(evento.detEvento.nProt).empty()) {
      evento.detEvento.nProt = nota.NFe().protNFe.nProt;
      if (Trim(evento.detEvento.nProt).empty()) {
        TNFeConsulta& consulta = webServices_->Consulta;
        // Uses the event's key, which is why an empty one was filled from the note above.
        consulta.SetNFeChave(evento.chNFe);
        if (!consulta.ExecutarServico()) LevantarErro(consulta.Mensagem);
        evento.detEvento.nProt = consulta.Protocolo;
      }
    }
  }
  const bool resultado = servico.ExecutarServico();
  // False reaches the caller only when the log hook absorbs this error.
  if (!resultado) LevantarErro(servico.Mensagem);
  return resultado;
}

bool TFiscalNFe::Consultar(const std::string& chave, bool extrairEventos) {
  if (notasFiscais_->Count() == 0 && chave.empty()) {
    LevantarErro("ERRO: Nenhuma Nota Fiscal Eletrônica ou Chave Informada!");
    return true;
  }
  TNFeConsulta& consulta = webServices_->Consulta;
  if (!chave.empty()) {
    notasFiscais_->Clear();
    consulta.SetNFeChave(chave);
    consulta.ExtrairEventos = extrairEventos;
    // The result is not checked here; the caller reads the outcome from the query service.
    consulta.ExecutarServico();
    return true;
  }
  // One query object serves all notes in turn, so the key and the event flag are set again before
  // each run.
  for (int i = 0; i < notasFiscais_->Count(); ++i) {
    consulta.SetNFeChave(notasFiscais_->Items(i).NumID());
    consulta.ExtrairEventos = extrairEventos;
    consulta.ExecutarServico();
  }
  return true;
}

}  // namespace nfe
