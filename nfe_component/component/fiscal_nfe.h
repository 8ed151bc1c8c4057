// TFiscalNFe: the one object through which the system works with NF-e (model
// 55) and NFC-e (model 65) documents: its configuration, the loaded notes
// (NotasFiscais), the link to a DANFE printer, the classification of status
// codes, the service and schema look-ups the web services call, and the
// NFC-e QR code. One instance per thread (the NFC-e worker owns one per
// worker thread); it takes no locks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "nfe_component/component/fiscal_dfe.h"
#include "nfe_component/component/notas_fiscais.h"
#include "nfe_component/model/nfe.h"

namespace nfe {

class TFiscalDFeDANFeReport;
class TWebServices;
class TEventoNFe;
class TCartaCorrecao;
class TinutNFe;

// The NF-e namespace of the published standard.
inline constexpr const char* kNamespaceNFe = "http://www.portalfiscal.inf.br/nfe";

class TFiscalNFe : public TFiscalDFe {
 public:
  TFiscalNFe();
  ~TFiscalNFe() override;

  TConfiguracoesNFe& Configuracoes() { return static_cast<TConfiguracoesNFe&>(TFiscalDFe::Configuracoes()); }
  const TConfiguracoesNFe& Configuracoes() const {
    return static_cast<const TConfiguracoesNFe&>(TFiscalDFe::Configuracoes());
  }

  // 0 idle, 9 sending e-mail; the web services set their own values.
  uint8_t Status() const { return status_; }
  // Stores a changed value and calls OnStatusChange.
  void AlterarStatus(uint8_t value);

  // The tax-authority services of this component.
  TWebServices& WebServices() { return *webServices_; }

  // Signs and validates every loaded note (regenerated from its document) and
  // sends them as batch `lote`; synchronous for NFC-e. Returns true when
  // authorised (the notes then hold their protocol and nfeProc). Throws
  // EFiscalDFeException "ERRO: Nenhuma NF-e adicionada ao Lote" without notes,
  // the batch-size message above 50 notes, what signing and validation throw,
  // and the authority's reason for a rejection.
  bool Enviar(const std::string& lote, bool imprimir = false, bool sincrono = false, bool zipado = false);
  bool Enviar(int64_t lote, bool imprimir = false, bool sincrono = false, bool zipado = false);
  // Queries the situation of `chave`, or of every loaded note when it is
  // empty (a key drops the loaded notes first). Returns true; the query
  // service holds the outcome. Throws EFiscalDFeException
  // "ERRO: Nenhuma Nota Fiscal Eletrônica ou Chave Informada!" with neither.
  bool Consultar(const std::string& chave = "", bool extrairEventos = false);

  // The event batch EnviarEvento sends.
  TEventoNFe& EventoNFe() { return *eventoNFe_; }
  // A correction letter's own event document.
  TCartaCorrecao& CartaCorrecao() { return *cartaCorrecao_; }
  // The component's number-voiding document.
  TinutNFe& InutNFe() { return *inutNFe_; }
  // Completes the events of EventoNFe from the loaded notes (key, author,
  // environment, a cancellation's protocol, queried when the note has none)
  // and sends them as batch `idLote`. Returns true when the batch was
  // processed (each event's result is in its RetInfEvento). Throws
  // EFiscalDFeException "ERRO: Nenhum Evento adicionado ao Lote", the
  // more-than-20 message, "Não existe NFe com a chave [<key>] carregada",
  // and the service's Mensagem when the batch is refused.
  bool EnviarEvento(int64_t idLote);
  // Asks the national distribution service, as the state `cUFAutor`, for the
  // documents issued to `cnpjCpf` after the distribution number `ultNSU`.
  // Returns what the service returns; its reply is in
  // WebServices().DistribuicaoDFe. Throws what the service throws.
  bool DistribuicaoDFePorUltNSU(int cUFAutor, const std::string& cnpjCpf, const std::string& ultNSU);

  TNotasFiscais& NotasFiscais() { return *notasFiscais_; }
  const TNotasFiscais& NotasFiscais() const { return *notasFiscais_; }

  // The linked DANFE printer (not owned) or null. Linking sets the report's
  // back link; either side's destruction clears the other's link.
  TFiscalDFeDANFeReport* DANFE() const { return danfe_; }
  void SetDANFE(TFiscalDFeDANFeReport* report);

  std::string NomeSchemaServico(const std::string& servico) const override;
  // "NFe" or "NFCe" by Geral.ModeloDF.
  std::string NomeModeloDFe() const override;
  std::string NamespaceDFe() const override;
  // Status 9 while sending; back to 0 also when sending fails.
  void EnviarPorEmail(const std::string& para, const std::string& assunto, const std::vector<std::string>& mensagem,
                      const std::vector<std::string>& cc, const std::vector<std::string>& anexos,
                      const std::string* stream, const std::string& nomeStream,
                      const std::vector<std::string>& listaA, const std::vector<std::string>& listaB) override;

  // Status codes of a note's protocol: 100 and 150 are confirmed and
  // processed; 101, 135, 151 and 155 cancelled.
  static bool EhConfirmada(int cStat);
  static bool EhProcessada(int cStat);
  static bool EhCancelada(int cStat);
  // Whether the authorisation services (NfeAutorizacao) apply: NFC-e 3.10
  // everywhere but the state of code 13; otherwise layouts above 3.00.
  static bool UsaAutorizacao(TpcnVersaoDF versao, TpcnModeloDF modelo, int cUF);
  // veqr000 below layout 4.00, else at least veqr100.
  static TpcnVersaoQrCode VersaoQRCodeEfetiva(TpcnVersaoQrCode configurada, double versaoDF);

  // Address, namespace, action and request version of a layout for the
  // configured state (SVC-AN / SVC-RS in those contingencies), environment
  // and model. Throws what LerServicoDaTabela throws.
  void LerServicoLayout(TLayOutNFe layout, double& versao, std::string& url, std::string& servico,
                        std::string& soapAction);
  // The request version of a layout, "4.00".
  std::string VersaoServicoLayout(TLayOutNFe layout);
  // PathSchemas + "e<event code>[NFe|NFCe for EPEC]_v<versao>.xsd"; "" for versao 0.
  std::string NomeArquivoSchemaEvento(TSchemaNFe schema, double versao) const;
  // The schema file of a layout's request for `versao`; "" when the layout
  // has no schema.
  std::string CaminhoSchemaLayout(TLayOutNFe layout, double versao);

  // The NFC-e QR-code text of a signed note (version by VersaoQRCodeEfetiva).
  // Throws what the address look-ups and (version 3 offline) the signer throw.
  std::string MontarURLQRCode(const TNFe& nota);
  // The public query page of a state and environment for layout `versao`.
  std::string MontarURLConsultaNFCe(int cUF, TpcnTipoAmbiente tpAmb, double versao);

 protected:
  std::unique_ptr<TConfiguracoes> CriarConfiguracoes() override;

 private:
  friend class TFiscalDFeDANFeReport;
  std::string MontarQRCodeV1(const TNFe& nota);
  std::string MontarQRCodeV2(const TNFe& nota);
  std::string MontarQRCodeV3(const TNFe& nota);
  // Geral.CSC, or (logged as a warning) the substitute built from the key
  // and the token text.
  std::string CSCouSubstituto(const std::string& chave, const std::string& token);

  uint8_t status_ = 0;
  std::unique_ptr<TNotasFiscais> notasFiscais_;
  std::unique_ptr<TCartaCorrecao> cartaCorrecao_;
  std::unique_ptr<TEventoNFe> eventoNFe_;
  std::unique_ptr<TinutNFe> inutNFe_;
  std::unique_ptr<TWebServices> webServices_;
  TFiscalDFeDANFeReport* danfe_ = nullptr;
};

}  // namespace nfe
