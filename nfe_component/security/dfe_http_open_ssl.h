// TDFeHttpOpenSSL: the HTTP back end of the OpenSSL preset, over libcurl:
// SOAPAction in quotes, the Host header without a port, the client certificate
// of the crypt back end, socket-style error codes (10060 for a time-out).
// One request at a time; Abortar from any thread.
#pragma once

#include "nfe_component/security/curl_transfer.h"
#include "nfe_component/security/dfe_ssl_http_class.h"

namespace nfe {

class TDFeHttpOpenSSL : public TDFeSSLHttpClass {
 public:
  explicit TDFeHttpOpenSSL(const HttpConfig& config) : TDFeSSLHttpClass(config) {}

  std::string ClassName() const override { return "TDFeHttpOpenSSL"; }
  std::unique_ptr<TDFeSSLHttpClass> NovaInstancia(const HttpConfig& config) const override;
  void Configurar() override;
  std::string DescricaoUltimoErro() override { return ultimoErro_; }
  // Throws EFiscalDFeException "Erro Interno: %d\r\nErro HTTP: %d\r\nURL: %s" + CR LF +
  // the transport's description when the exchange fails.
  void Executar() override;
  void Abortar() override { transfer_.Abortar(); }

 private:
  CurlPedido pedido_;
  CurlTransfer transfer_;
  std::string ultimoErro_;
};

// WinSock-style code of a transport failure, as the callers test them
// (10060 time-out, 10061 refused, 11001 host not found, 10053 aborted, 10054 reset).
int CodigoSocket(CurlFalha falha);

}  // namespace nfe
