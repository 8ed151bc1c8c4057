// TFiscalDFe: base of the document components. Owns the configuration, the
// security facade (TDFeSSL), the list of schema files and the in-memory
// services table, and gives the component four services: the address, SOAP
// action and version of a web service from the services table (following
// "Usar" redirections), the schema file of a document version, saving a text
// file, and error reporting through a log hook before raising. What names a
// document family (model prefix, namespace, schema names) is virtual.
// One instance per thread; it takes no locks.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "nfe_component/codes/exceptions.h"
#include "nfe_component/component/configuracoes.h"
#include "nfe_component/security/dfe_ssl.h"
#include "platform/core/ini_file.h"

namespace nfe {

// Receives log and error lines; setting `tratado` tells the component the
// handler took the line (an error then does not raise).
using TFiscalGravarLog = std::function<void(const std::string& linha, bool& tratado)>;

// The e-mail client EnviarPorEmail drives: the calls it makes, in order.
class TFiscalMail {
 public:
  virtual ~TFiscalMail() = default;
  virtual void Clear() = 0;
  virtual void AddAddress(const std::string& endereco) = 0;
  virtual void SetSubject(const std::string& assunto) = 0;
  virtual void SetBody(const std::string& corpo, const std::string& corpoTexto) = 0;
  virtual void ClearAttachments() = 0;
  virtual void AddAttachment(const std::string& dados, const std::string& nome) = 0;
  virtual void AddAttachmentFile(const std::string& arquivo) = 0;
  virtual void AddCC(const std::string& endereco) = 0;
  virtual void AddReplyTo(const std::string& endereco) = 0;
  virtual void AddBCC(const std::string& endereco) = 0;
  // Throws on failure.
  virtual void Send() = 0;
};

class TFiscalDFe {
 public:
  TFiscalDFe();
  virtual ~TFiscalDFe();
  TFiscalDFe(const TFiscalDFe&) = delete;
  TFiscalDFe& operator=(const TFiscalDFe&) = delete;

  TConfiguracoes& Configuracoes() { return *configuracoes_; }
  const TConfiguracoes& Configuracoes() const { return *configuracoes_; }
  TDFeSSL& SSL() { return *ssl_; }

  // Not owned; must outlive its use. Null unlinks.
  TFiscalMail* MAIL() const { return mail_; }
  void SetMAIL(TFiscalMail* mail) { mail_ = mail; }

  const TFiscalGravarLog& OnGerarLog() const { return onGerarLog_; }
  void SetOnGerarLog(TFiscalGravarLog hook) { onGerarLog_ = std::move(hook); }
  // When set, the web services hand each post to it instead of the security
  // layer: it fills the reply and the HTTP and internal codes (a non-zero
  // internal code is a transmission error).
  std::function<void(const std::string& dados, const std::string& url, const std::string& soapAction,
                     const std::string& mimeType, std::string& resposta, int& httpCodigo, int& erroInterno)>
      OnTransmit;
  // Called when a post fails; may ask for another attempt (repeated for as
  // long as it asks: it counts the attempts) or mark the failure handled
  // (empty reply). A socket time-out is raised whatever it asks.
  std::function<void(int httpCodigo, int erroInterno, const std::string& url, const std::string& dados,
                     const std::string& soapAction, bool& retentar, bool& tratado)>
      OnTransmitError;
  std::function<void(TFiscalDFe& sender)> OnStatusChange;
  // Stored in the facade: runs before each signature.
  TDFeSSLAntesDeAssinar OnAntesDeAssinar() const { return ssl_->AntesDeAssinar(); }
  void SetOnAntesDeAssinar(TDFeSSLAntesDeAssinar hook) { ssl_->SetAntesDeAssinar(std::move(hook)); }

  // Loads the services table from WebServices.Params (filling Params first
  // through LerParams when it is empty). With `somenteSeNecessario`, an
  // already loaded table is kept.
  virtual void CarregarTabelaServicos(bool somenteSeNecessario);
  // Schema name of a service name; "" in the base.
  virtual std::string NomeSchemaServico(const std::string& servico) const;
  // The text between "_v" and ".xsd" of a schema file name.
  virtual std::string VersaoDoNomeSchema(const std::string& arquivo) const;
  // "4.00"; "" for 0 or less.
  virtual std::string VersaoParaTexto(double versao) const;
  // The number in the text ("." or ","); 0 for an empty or non-numeric text.
  virtual double TextoParaVersao(const std::string& texto) const;
  // The schema file of `nome` for `versao`: the exact file when present,
  // else the highest version not above `versao` (versao becomes that
  // version, 0 when none); `arquivo` is the full path or "". File names are
  // compared without regard to case. Throws EFiscalDFeException
  // "Nenhum arquivo de Schema encontrado na pasta: \r\n<folder>" for a folder
  // without schema files.
  virtual void LocalizarArquivoSchema(const std::string& nome, double& versao, std::string& arquivo);
  // "" in the base.
  virtual std::string NomeModeloDFe() const;
  virtual std::string NamespaceDFe() const;
  // Throws EFiscalDFeException "Componente FiscalMail não associado" without
  // a mail client; else what the client throws.
  virtual void EnviarPorEmail(const std::string& para, const std::string& assunto,
                              const std::vector<std::string>& mensagem, const std::vector<std::string>& cc,
                              const std::vector<std::string>& anexos, const std::string* stream,
                              const std::string& nomeStream, const std::vector<std::string>& listaA,
                              const std::vector<std::string>& listaB);
  // The version LerServicoDaTabela settles on.
  virtual double LerVersaoServico(const std::string& modelo, const std::string& uf, TpcnTipoAmbiente ambiente,
                                  const std::string& servico, double versao);
  // The address LerServicoDaTabela finds.
  virtual std::string LerURLServico(const std::string& modelo, const std::string& uf, TpcnTipoAmbiente ambiente,
                                    const std::string& servico, double versao);

  // Saves a text file (UTF-8; the declaration is put in front when the text
  // has none). A text that declares another encoding gets the UTF-8
  // declaration in place of its own (two declarations make no XML), and a
  // text already valid UTF-8 is not converted a second time even when
  // `conteudoEhUTF8` is false. A bare name goes to `pasta`, else to
  // Arquivos.PathSalvar.
  // Returns true when written; false when the error went to a handler that
  // marked it handled. Throws EFiscalDFeException ("Nome de arquivo não
  // informado", "Erro ao salvar.\r\n<reason>") otherwise.
  bool GravarArquivo(const std::string& nomeArquivo, const std::string& conteudo, const std::string& pasta = "",
                     bool conteudoEhUTF8 = true);
  // As GravarArquivo, for the copies of a service's request and reply kept
  // for diagnosis: readers see the whole old or new file, but the write does
  // not wait for the disk, since the documents themselves are stored
  // durably elsewhere (the note's row, the signed file).
  bool GravarCopiaDiagnostico(const std::string& nomeArquivo, const std::string& conteudo);

  // Offers `linha` to OnGerarLog; `tratado` says whether the handler took it.
  void RegistrarLog(const std::string& linha, bool& tratado);
  // Offers "ERRO: " + the text to OnGerarLog, then raises EFiscalDFeException
  // with the text unless the handler marked it handled. `causa` (optional)
  // adds its message after a CR LF.
  void LevantarErro(const std::string& mensagem, const std::exception* causa = nullptr);

  // Address, WSDL namespace and SOAP action of a service (Requires: modelo
  // and uf not empty, else EFiscalDFeException). `versao` is the requested
  // version on entry and the one to put in requests on exit: the version of
  // the best schema file when the service has a schema, else the version of
  // the key that supplied the address (unchanged for an unversioned key).
  // Throws EFiscalDFeException for a missing section ("Sessão ..."), a
  // missing address without "Usar" ("URL para o serviço ...") and a circular
  // redirection ("Redirecionamento circular detectado: ...").
  void LerServicoDaTabela(const std::string& modelo, const std::string& uf, TpcnTipoAmbiente ambiente,
                          const std::string& servico, double& versao, std::string& url, std::string& servicoWsdl,
                          std::string& soapAction);
  // One section: the value of servico + "_" + the highest version not above
  // `versao` (versao becomes it), else of the unversioned key (versao 0).
  void LerChaveVersionada(const std::string& secao, const std::string& servico, std::string& valor,
                          double& versao);

  // The loaded services table (loads it when needed).
  const platform::IniFile& TabelaServicos();

 protected:
  // Builds the configuration; called once by Inicializar().
  virtual std::unique_ptr<TConfiguracoes> CriarConfiguracoes();
  // Creates the configuration and hands the settings to the facade. The
  // most derived constructor calls it, so its factories run.
  void Inicializar();

 private:
  enum class Gravacao { kDuravel, kParaLeitores };
  bool GravarArquivoComo(const std::string& nomeArquivo, const std::string& conteudo, const std::string& pasta,
                         bool conteudoEhUTF8, Gravacao gravacao);

  std::unique_ptr<TDFeSSL> ssl_;
  std::unique_ptr<TConfiguracoes> configuracoes_;
  TFiscalMail* mail_ = nullptr;
  TFiscalGravarLog onGerarLog_;
  std::vector<std::string> listaSchemas_;
  std::string pastaSchemasCache_;
  platform::IniFile tabelaServicos_;
  bool tabelaCarregada_ = false;
};

// The built-in services table of the NF-e component ("FiscalNFeServicos"),
// embedded at build time; empty for any other name.
std::string_view TabelaServicosEmbutida(std::string_view nome);

}  // namespace nfe
