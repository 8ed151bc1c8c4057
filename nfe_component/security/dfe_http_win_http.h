// TDFeHttpWinHttp: the back end chosen by httpWinINet or httpWinHttp, as an
// adapter over libcurl that keeps their rules: Host, Content-Type with a
// charset, Accept-Charset and SOAPAction headers, up to 10 redirections with
// their method changes, and their numbered error texts (12002 for a time-out).
// WinINet leaves the TLS version to the connection; WinHTTP follows SSLType.
// Certificate errors are never ignored. One request at a time; Abortar from any thread.
#pragma once

#include "nfe_component/security/curl_transfer.h"
#include "nfe_component/security/dfe_exceptions.h"
#include "nfe_component/security/dfe_ssl_http_class.h"

namespace nfe {

class EFiscalWinReqResp : public EFiscalDFeException {
 public:
  explicit EFiscalWinReqResp(const std::string& message) : EFiscalDFeException(message) {}
};

class TDFeHttpWinHttp : public TDFeSSLHttpClass {
 public:
  explicit TDFeHttpWinHttp(const HttpConfig& config) : TDFeSSLHttpClass(config) {}

  std::string ClassName() const override { return "TDFeHttpWinHttp"; }
  std::unique_ptr<TDFeSSLHttpClass> NovaInstancia(const HttpConfig& config) const override;
  void Configurar() override;
  std::string DescricaoUltimoErro() override { return TextoErro(internalErrorCode_); }
  void Executar() override;
  void Abortar() override { transfer_.Abortar(); }

  // "Erro: <code> - <text>" for a WinINet/WinHTTP error code; "" for 0.
  static std::string TextoErro(int code);

 private:
  std::string MontarUrlRedirecionada(const std::string& location) const;

  CurlTransfer transfer_;
  std::string engineUrl_;
  std::string engineMetodo_;
  std::string engineMimeType_;
  std::string engineData_;
  std::vector<HttpHeader> engineHeaders_;
};

}  // namespace nfe
