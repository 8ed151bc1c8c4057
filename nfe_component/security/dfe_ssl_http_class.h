// TDFeSSLHttpClass: the HTTP back end's base: one request/response described by
// its fields, with the facade's settings taken as a snapshot (HttpConfig), so a
// back end never reads its facade while a request runs. The base performs no
// transfer (empty response, codes 0). One thread at a time, except Abortar,
// which any thread may call while Executar runs.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "nfe_component/security/dfe_ssl_types.h"
#include "nfe_component/security/tls_credentials.h"
#include "platform/net/http_connection_cache.h"

namespace nfe {

class TDFeSSL;

// Where the security layer reports what an installation must know about (an
// unverified connection, a raised TLS version). A facade detaches it when it
// goes, so a request that outlives its facade logs nothing. Thread-safe.
class SecurityLog {
 public:
  explicit SecurityLog(std::function<void(const std::string&)> sink = {});
  void Write(const std::string& line);
  void Set(std::function<void(const std::string&)> sink);
  void Detach() { Set({}); }

 private:
  std::mutex mutex_;
  std::function<void(const std::string&)> sink_;
};

// The facade's settings that one request needs, copied when the request starts.
struct HttpConfig {
  std::string proxyHost;
  std::string proxyPort;
  std::string proxyUser;
  std::string proxyPass;
  int timeOut = 5000;
  TSSLType sslType = TSSLType::LT_TLSv1_2;
  TSSLHttpLib httpLib = TSSLHttpLib::httpNone;
  bool useCertificate = true;
  std::shared_ptr<const TlsCredentials> credentials;  // null: no client certificate
  std::string arquivoCA;                               // extra trusted CAs (PEM file)
  bool verificarServidor = true;
  std::shared_ptr<SecurityLog> log;
  // The facade's kept connections, shared by its back-end instances.
  std::shared_ptr<platform::net::HttpConnectionCache> conexoes;
};

struct HttpHeader {
  std::string name;
  std::string value;
};

class TDFeSSLHttpClass {
 public:
  explicit TDFeSSLHttpClass(const HttpConfig& config);
  virtual ~TDFeSSLHttpClass();
  TDFeSSLHttpClass(const TDFeSSLHttpClass&) = delete;
  TDFeSSLHttpClass& operator=(const TDFeSSLHttpClass&) = delete;

  virtual std::string ClassName() const { return "TDFeSSLHttpClass"; }
  // A new back end of the same class for another request (the send thread's).
  virtual std::unique_ptr<TDFeSSLHttpClass> NovaInstancia(const HttpConfig& config) const;

  // Empties the response body and zeroes both codes.
  virtual void Configurar();
  virtual std::string DescricaoUltimoErro() { return ""; }
  // Performs the request described by the fields; the base only calls Configurar.
  // Throws EFiscalDFeException on a transport failure.
  virtual void Executar();
  // Breaks a request running in another thread; safe from any thread.
  virtual void Abortar() {}

  // Empties both bodies and header lists, zeroes both codes and the request fields.
  void Limpar();
  void ExecutarMetodo(const std::string& metodo, const std::string& url);
  // POST of `conteudoXml` (GET when empty) with an optional Authorization header.
  // Returns the whole response body. Throws EFiscalDFeException "Erro Interno: ..."
  // on a transport failure, or on a status other than 200-202 when `validarHttp`.
  std::string Enviar(const std::string& conteudoXml, const std::string& url, const std::string& soapAction,
                     const std::string& mimeType, const std::string& auth, bool validarHttp);

  void SetConfig(const HttpConfig& config) { config_ = config; }
  const HttpConfig& Config() const { return config_; }

  const std::string& DataReq() const { return dataReq_; }
  const std::string& DataResp() const { return dataResp_; }
  std::vector<HttpHeader>& HeaderReq() { return headerReq_; }
  const std::vector<HttpHeader>& HeaderResp() const { return headerResp_; }
  const std::string& URL() const { return url_; }
  const std::string& Metodo() const { return metodo_; }
  const std::string& MimeType() const { return mimeType_; }
  const std::string& SoapAction() const { return soapAction_; }
  int HTTPResultCode() const { return httpResultCode_; }
  int InternalErrorCode() const { return internalErrorCode_; }
  // The whole request of the latest exchange went out on a connection (a
  // failure after that may have reached the peer); false before any exchange
  // and when it failed before that.
  bool PedidoEnviado() const { return pedidoEnviado_; }

 protected:
  HttpConfig config_;
  std::string dataReq_;
  std::string dataResp_;
  std::vector<HttpHeader> headerReq_;
  std::vector<HttpHeader> headerResp_;
  std::string url_;
  std::string metodo_;
  std::string mimeType_;
  std::string soapAction_;
  int httpResultCode_ = 0;
  int internalErrorCode_ = 0;
  bool pedidoEnviado_ = false;
};

// The URL as messages and logs may show it: without the user name and
// password some URLs carry before the host ("https://user:pass@host/...").
std::string UrlSemCredenciais(const std::string& url);

// A header value as it goes on the wire: blanks and line breaks at either end
// dropped (a token pasted with its line end still works). A line break inside
// would end the header line and start another of the value's choosing: it
// throws EFiscalDFeException before anything is sent.
std::string ValorDeCabecalho(const std::string& nome, const std::string& valor);

// Parses raw response header lines ("Name: value") into the list, skipping status lines.
std::vector<HttpHeader> ParseHeaderLines(const std::string& raw);

}  // namespace nfe
