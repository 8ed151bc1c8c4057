// TDFeSSL: the one object through which the NF-e component reaches certificates,
// digests, XML signatures, schema validation and HTTP posts. It owns its three
// back ends (crypt, HTTP, XML signature), chosen by enumeration. One facade per
// component and thread; its own send threads share only its post lock, a
// settings snapshot and its log, never the facade itself.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "nfe_component/security/dfe_exceptions.h"
#include "nfe_component/security/dfe_ssl_crypt_class.h"
#include "nfe_component/security/dfe_ssl_http_class.h"
#include "nfe_component/security/dfe_ssl_types.h"
#include "nfe_component/security/dfe_ssl_xml_sign_class.h"

namespace nfe {

using TDFeSSLAntesDeAssinar =
    std::function<void(std::string& conteudoXml, const std::string& docElement, const std::string& infElement,
                       const std::string& signatureNode, const std::string& selectionNamespaces,
                       const std::string& idSignature)>;

class TDFeSendThread;

class TDFeSSL {
 public:
  TDFeSSL();
  virtual ~TDFeSSL();
  TDFeSSL(const TDFeSSL&) = delete;
  TDFeSSL& operator=(const TDFeSSL&) = delete;

  // Back-end choices; each setter replaces the back-end object when the value changes.
  TSSLCryptLib SSLCryptLib() const { return sslCryptLib_; }
  void SetSSLCryptLib(TSSLCryptLib value);
  TSSLHttpLib SSLHttpLib() const { return sslHttpLib_; }
  void SetSSLHttpLib(TSSLHttpLib value);
  TSSLXmlSignLib SSLXmlSignLib() const { return sslXmlSignLib_; }
  // Throws EFiscalDFeException for xsXmlSec and keeps the previous choice.
  void SetSSLXmlSignLib(TSSLXmlSignLib value);

  TSSLType SSLType() const { return sslType_; }
  void SetSSLType(TSSLType value) { sslType_ = value; }
  TSSLDgst SSLDgst() const { return sslDgst_; }
  void SetSSLDgst(TSSLDgst value) { sslDgst_ = value; }
  TSSLStoreLocation StoreLocation() const { return storeLocation_; }
  void SetStoreLocation(TSSLStoreLocation value) { storeLocation_ = value; }
  const std::string& StoreName() const { return storeName_; }
  void SetStoreName(const std::string& value) { storeName_ = value; }

  // Certificate sources; a non-empty value clears the other sources and unloads.
  const std::string& ArquivoPFX() const { return arquivoPFX_; }
  void SetArquivoPFX(const std::string& value);
  const std::string& DadosPFX() const { return dadosPFX_; }
  void SetDadosPFX(const std::string& value);
  const std::string& URLPFX() const { return urlPFX_; }
  void SetURLPFX(const std::string& value);
  // Stored without blanks, in upper case.
  const std::string& NumeroSerie() const { return numeroSerie_; }
  void SetNumeroSerie(const std::string& value);
  // Kept scrambled in memory; a changed password unloads the certificate.
  std::string Senha() const;
  void SetSenha(const std::string& value);

  const std::string& ProxyHost() const { return proxyHost_; }
  void SetProxyHost(const std::string& value) { proxyHost_ = value; }
  const std::string& ProxyPort() const { return proxyPort_; }
  void SetProxyPort(const std::string& value) { proxyPort_ = value; }
  const std::string& ProxyUser() const { return proxyUser_; }
  void SetProxyUser(const std::string& value) { proxyUser_ = value; }
  const std::string& ProxyPass() const { return proxyPass_; }
  void SetProxyPass(const std::string& value) { proxyPass_ = value; }
  int TimeOut() const { return timeOut_; }
  void SetTimeOut(int value) { timeOut_ = value; }
  bool TimeOutPorThread() const { return timeOutPorThread_; }
  void SetTimeOutPorThread(bool value) { timeOutPorThread_ = value; }
  const std::string& NameSpaceURI() const { return nameSpaceURI_; }
  void SetNameSpaceURI(const std::string& value) { nameSpaceURI_ = value; }
  bool UseCertificateHTTP() const { return useCertificateHTTP_; }
  void SetUseCertificateHTTP(bool value) { useCertificateHTTP_ = value; }
  const TDFeSSLAntesDeAssinar& AntesDeAssinar() const { return antesDeAssinar_; }
  void SetAntesDeAssinar(TDFeSSLAntesDeAssinar hook) { antesDeAssinar_ = std::move(hook); }

  // Trust settings of this installation. ArquivoCA: a PEM file of extra trusted
  // authorities (the ICP-Brasil chains), used beside the system store.
  // VerificarServidor false turns the server check off; every such connection is logged.
  const std::string& ArquivoCA() const { return arquivoCA_; }
  void SetArquivoCA(const std::string& value) { arquivoCA_ = value; }
  bool VerificarServidor() const { return verificarServidor_; }
  void SetVerificarServidor(bool value) { verificarServidor_ = value; }
  // A certificate from URLPFX is taken only over HTTPS with the server verified,
  // unless this is set.
  bool PermitirURLPFXInsegura() const { return permitirURLPFXInsegura_; }
  void SetPermitirURLPFXInsegura(bool value) { permitirURLPFXInsegura_ = value; }
  // Folder of the installation's certificate store (PKCS#12 files under
  // <location>/<StoreName>), which the installation's owner writes: its
  // LocalMachine store, and the CurrentUser store of earlier versions.
  // Empty: "Certificados" beside the program.
  const std::string& PastaCertificados() const { return pastaCertificados_; }
  void SetPastaCertificados(const std::string& value) { pastaCertificados_ = value; }
  // Folder of this OS user's own certificate store (its CurrentUser store),
  // which nobody else writes. Empty: the same as PastaCertificados.
  const std::string& PastaCertificadosUsuario() const { return pastaCertificadosUsuario_; }
  void SetPastaCertificadosUsuario(const std::string& value) { pastaCertificadosUsuario_ = value; }
  // PKCS#11 module of the shop's hardware token (A3); the certificate named by
  // NumeroSerie is sought on its tokens before the store folder. Empty: no token.
  const std::string& ModuloPKCS11() const { return moduloPKCS11_; }
  void SetModuloPKCS11(const std::string& value) { moduloPKCS11_ = value; }
  // Receives the security notices (never secrets). Unset: notices are dropped.
  void SetOnLog(std::function<void(const std::string&)> sink);

  // Signs the document; keeps a UTF-8 declaration of the input as it was.
  std::string Assinar(const std::string& conteudoXml, const std::string& docElement, const std::string& infElement,
                      const std::string& signatureNode = "", const std::string& selectionNamespaces = "",
                      const std::string& idSignature = "", const std::string& idAttr = "",
                      const std::string& idSignatureValue = "");
  // Schema validation. Throws EFiscalDFeException for an empty or missing schema path.
  bool Validar(const std::string& conteudoXml, const std::string& arqSchema, std::string& msgErro);
  // Posts (or GETs when empty) and returns the response body; see the HTTP back end.
  std::string Enviar(std::string& conteudoXml, const std::string& url, const std::string& soapAction,
                     const std::string& mimeType = "", const std::string& auth = "", bool validarHttp = true);
  // Body of an HTTP GET; the status is left in HTTPResultCode.
  std::string BaixarURL(const std::string& url);
  // Digest or signature in the chosen form. Throws for a null or empty stream.
  std::string CalcHash(std::istream* stream, TSSLDgst digest, TFormatoHash formato = TFormatoHash::fhBase64,
                       bool assina = false);
  std::string CalcHash(const std::string& texto, TSSLDgst digest, TFormatoHash formato = TFormatoHash::fhBase64,
                       bool assina = false);
  bool ValidarHash(std::istream* stream, TSSLDgst digest, const std::string& hash, bool assinado = false);
  bool ValidarHash(const std::string& texto, TSSLDgst digest, const std::string& hash, bool assinado = false);

  void GarantirCertificadoCarregado();
  void DescarregarCertificado();
  bool CertificadoLido() const;
  virtual bool CarregarCertificadoPublico(const std::string& dadosX509Base64);
  // Throws EFiscalDFeException when the document's CNPJ does not belong to the
  // certificate's company; does nothing for a CPF or a certificate without CNPJ.
  void ConferirCNPJCertificado(const std::string& cnpjDocumento);
  platform::TDateTime GetCertDataVenc();
  std::string GetCertCNPJ();
  const TDadosCertificado& GetDadosCertificado() const;
  void* ContextoCertificadoWinApi();

  int HTTPResultCode() const { return http_->HTTPResultCode(); }
  int InternalErrorCode() const { return http_->InternalErrorCode(); }

  // What became of the posts (Enviar): how many were started, whether the
  // latest one's request went out whole and which HTTP status answered it.
  // A caller that notes the number before a call tells a failure that never
  // left this machine (no new post, or one that did not go out: no network,
  // the name, the connection, the TLS handshake) from one that left without
  // an answer (sent, status 0: the peer may hold it) and one the peer
  // answered (a status).
  struct Postagens {
    uint64_t iniciadas = 0;
    bool enviada = false;
    int status = 0;
  };
  const Postagens& UltimaPostagem() const { return postagens_; }

  TDFeSSLCryptClass& SSLCryptClass() { return *crypt_; }
  TDFeSSLHttpClass& SSLHttpClass() { return *http_; }
  TDFeSSLXmlSignClass& SSLXmlSignClass() { return *xmlSign_; }

  // The settings snapshot a request runs with (client certificate included when
  // UseCertificateHTTP). Throws EFiscalDFeException when the certificate fails.
  HttpConfig ConfiguracaoHttp();
  // The store folder of the current StoreLocation and StoreName that this
  // user imports into: <PastaCertificadosUsuario>/CurrentUser/<StoreName>, or
  // <PastaCertificados>/LocalMachine/<StoreName> for slLocalMachine.
  std::string PastaStore() const;
  // The store folders searched for a certificate, in order, no folder twice:
  // PastaStore(); for every location but slLocalMachine then the
  // installation's <PastaCertificados>/CurrentUser/<StoreName> (where earlier
  // versions and one-user installations keep it) and the machine's
  // <PastaCertificados>/LocalMachine/<StoreName> (where the administrator
  // puts the certificate every user of a shared installation signs with).
  std::vector<std::string> PastasStore() const;
  SecurityLog& Log() { return *log_; }

 private:
  std::unique_ptr<TDFeSSLHttpClass> NovoHttp(TSSLHttpLib lib) const;
  void JuntarThreadsConcluidas(bool abandonarTodas);

  TSSLCryptLib sslCryptLib_ = TSSLCryptLib::cryNone;
  TSSLHttpLib sslHttpLib_ = TSSLHttpLib::httpNone;
  TSSLXmlSignLib sslXmlSignLib_ = TSSLXmlSignLib::xsNone;
  TSSLType sslType_ = kSSLTypePadrao;
  TSSLDgst sslDgst_ = TSSLDgst::dgstSHA1;
  TSSLStoreLocation storeLocation_ = TSSLStoreLocation::slCurrentUser;
  std::string storeName_ = "My";
  std::string pastaCertificadosUsuario_;
  std::string arquivoPFX_;
  std::string dadosPFX_;
  std::string urlPFX_;
  std::string numeroSerie_;
  std::string senhaEmbaralhada_;
  std::string chaveSenha_;
  std::string proxyHost_, proxyPort_, proxyUser_, proxyPass_;
  int timeOut_ = 5000;
  bool timeOutPorThread_ = false;
  std::string nameSpaceURI_;
  bool useCertificateHTTP_ = true;
  TDFeSSLAntesDeAssinar antesDeAssinar_;
  std::string arquivoCA_;
  bool verificarServidor_ = true;
  bool permitirURLPFXInsegura_ = false;
  std::string pastaCertificados_;
  std::string moduloPKCS11_;

  std::shared_ptr<SecurityLog> log_;
  std::shared_ptr<std::mutex> postLock_;
  // Connections and TLS sessions kept between posts; dropped whenever the
  // certificate or a TLS or proxy setting changes.
  std::shared_ptr<platform::net::HttpConnectionCache> conexoes_;
  std::unique_ptr<TDFeSSLCryptClass> crypt_;
  std::unique_ptr<TDFeSSLHttpClass> http_;
  std::unique_ptr<TDFeSSLXmlSignClass> xmlSign_;
  std::vector<std::unique_ptr<TDFeSendThread>> abandonadas_;
  Postagens postagens_;
};

// One post on a thread of its own, so the caller's wait is bounded by a deadline
// whatever the transport does. Everything the post uses (its HTTP back end, the
// request, the reply) lives in a shared state, and the facade's post lock is
// shared too, so an abandoned post never touches a freed facade.
class TDFeSendThread {
 public:
  // Throws EFiscalDFeException "TDFeSendThread, parâmetros inválidos" for an
  // empty request or URL. Starts at once.
  TDFeSendThread(const TDFeSSLHttpClass& httpModelo, const HttpConfig& config, std::shared_ptr<std::mutex> postLock,
                 const std::string& conteudoXml, const std::string& url, const std::string& soapAction,
                 const std::string& mimeType);
  // Waits for the thread (an abandoned one has been told to stop).
  ~TDFeSendThread();
  TDFeSendThread(const TDFeSendThread&) = delete;
  TDFeSendThread& operator=(const TDFeSendThread&) = delete;

  bool Concluida() const;
  // Waits until the post ends or `prazo` passes; returns Concluida().
  bool EsperarAte(std::chrono::steady_clock::time_point prazo) const;
  // Breaks the running post; the thread ends as soon as the transport notices.
  void Abandonar();
  std::string Resposta() const;
  std::string Erro() const;
  // As the back end's: the request went out whole (also while the post still
  // runs: it may have); the HTTP status that answered it (0: none yet).
  bool PedidoEnviado() const;
  int HTTPResultCode() const;

 private:
  struct Estado;
  std::shared_ptr<Estado> estado_;
  std::thread thread_;
};

}  // namespace nfe
