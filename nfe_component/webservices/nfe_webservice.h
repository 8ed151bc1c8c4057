// The template of every call the NF-e component makes to a tax-authority web
// service: prepare, build the data message, wrap it in a SOAP 1.2 envelope,
// save the request, post it, extract and read the reply, save the reply, log,
// clean up. TDFeWebService holds the fixed order and the envelope; the NF-e
// specialisation TNFeWebService adds the endpoint look-up, the header rule of
// layout 4.00 and the component status. Each concrete service overrides only
// the steps that differ. Services belong to one component and one thread.
#pragma once

#include <cstdint>
#include <exception>
#include <initializer_list>
#include <string>

#include "nfe_component/codes/conversao_nfe.h"
#include "nfe_component/security/dfe_ssl_types.h"
#include "platform/core/date_time.h"

namespace nfe {

class TFiscalNFe;
class TConfiguracoesNFe;
class TGeradorOpcoes;

// The component's writing options (alert format, accent and blank filters,
// indentation, line-break replacement) given to a request's generator.
void AplicarOpcoesGerador(const TConfiguracoesNFe& configuracoes, TGeradorOpcoes& opcoes);

class TDFeWebService {
 public:
  explicit TDFeWebService(TFiscalNFe& componente);
  virtual ~TDFeWebService() = default;
  TDFeWebService(const TDFeWebService&) = delete;
  TDFeWebService& operator=(const TDFeWebService&) = delete;

  // Runs one call. Returns the service's reading of the reply (TratarResposta);
  // false also when an error was marked handled by the log hook. Throws
  // EFiscalDFeException (or a kind of it) for every failure not handled.
  virtual bool ExecutarServico();
  // Empties the message, the replies and Mensagem (inputs stay).
  virtual void Limpar();

  // The run-time class name used in messages ("TNFeStatusServico").
  virtual std::string NomeClasse() const = 0;

  std::string PrefixoSoap = "soap12";
  std::string AtributosEnvelope;
  std::string ElementoCabecalho = "nfeCabecMsg";
  std::string ElementoDados = "nfeDadosMsg";
  std::string DadosMsg;
  std::string EnvelopeSoap;
  std::string RespostaBruta;
  std::string RespostaWS;
  std::string Mensagem;
  std::string URL;
  std::string VersaoServico;
  std::string SufixoEnvio;
  std::string SufixoResposta;
  std::string Servico;
  std::string SoapAction;
  std::string MimeType;
  std::string CabecalhoAutorizacao;
  bool ValidarResposta = true;

  // Offers the text to the component log (never shown: no user interface here).
  virtual void RegistrarLog(const std::string& texto, bool exibir);
  // The component's LevantarErro.
  virtual void LevantarErro(const std::string& texto, const std::exception* causa = nullptr);

 protected:
  virtual void PrepararServico();
  virtual void DefinirServicoEAction();
  virtual void DefinirURL();
  virtual void DefinirDadosMsg();
  virtual void MontarEnvelope();
  virtual void GravarEnvio();
  virtual void EnviarEnvelope();
  virtual bool TratarResposta();
  virtual void GravarResposta();
  virtual void EncerrarServico() {}
  // Throws EFiscalDFeException "Erro ao obter resposta do webservice." [+ "\r\n" + raw reply].
  virtual void ExigirResposta();
  // The component's namespace + "/wsdl/".
  virtual std::string NamespaceWsdl() const;
  // Signs `xml` into DadosMsg; a failure raises `textoErro` + "\r\n" + cause.
  virtual void AssinarDados(const std::string& xml, const std::string& docElement, const std::string& infElement,
                            const std::string& textoErro);
  virtual std::string TextoLog() const { return {}; }
  virtual std::string TextoErro() const { return {}; }
  virtual std::string CabecalhoSoap();
  virtual std::string GerarVersaoDadosSoap();
  virtual std::string GerarCUFSoap();
  // File name prefix of the saved request and reply: the local time "yyyymmddhhnnss".
  virtual std::string PrefixoArquivo();

  // RespostaWS := the trimmed inner text of the first listed element (any
  // case, any namespace prefix) with non-empty content in RespostaBruta;
  // then ExigirResposta.
  void ExtrairResposta(std::initializer_list<const char*> elementos);
  // Model "55"/"65" of a key; the configured model when the key names neither.
  TpcnModeloDF ModeloDaChave(const std::string& chave) const;

  TFiscalNFe& componente_;
  TConfiguracoesNFe& configuracoes_;
  bool envioAssinado_ = false;
};

class TNFeWebService : public TDFeWebService {
 public:
  explicit TNFeWebService(TFiscalNFe& componente);
  void Limpar() override;

  // Component status while the service runs.
  uint8_t Status = 0;
  // The service kind of the services table.
  TLayOutNFe Layout = LayNfeStatusServico;

 protected:
  void PrepararServico() override;
  // The endpoint of Layout for the configured state, model, version and environment.
  void DefinirURL() override;
  // The endpoint of Layout for `modelo` of the state `codigoUF` (or of the
  // contingency service the emission form names: SVC-AN, SVC-RS) at
  // `versaoDF` in `ambiente`: fills URL, Servico, SoapAction, VersaoServico.
  void DefinirURLDaUF(TpcnModeloDF modelo, int codigoUF, TpcnTipoAmbiente ambiente, TpcnVersaoDF versaoDF);
  void EncerrarServico() override;
  std::string GerarVersaoDadosSoap() override;

  TSSLType tipoSSLSalvo_ = TSSLType::LT_TLSv1_2;
  std::string elementoCabecalhoSalvo_;
};

// Only the ASCII letters and digits of `texto`: file names made from batch
// numbers, receipts, keys or event ids never leave the configured folder.
std::string NomeArquivoSeguro(const std::string& texto);

// The reply message inside a SOAP envelope: the first element inside the
// first result element of the Body found by name ("nfeResultMsg",
// "nfeDistDFeInteresseResult", ... at any depth); `bruto` itself when it is
// no envelope, holds no such element or cannot be parsed. Never throws.
std::string ConteudoResultadoSoap(const std::string& bruto);

// "DD/MM/YYYY hh:nn:ss"; empty for the zero date.
std::string DataHoraLog(platform::TDateTime valor);

}  // namespace nfe
