// Test support of the component tests: a component with its folders in a
// fresh temporary folder, the in-tree schemas, and no services file beside
// the test program (so the built-in table is used unless a test says else).
#pragma once

#include <string>
#include <utility>

#include "nfe_component/component/fiscal_nfe.h"
#include "nfe_component/testing/certificados_teste.h"
#include "platform/testing/source_tree.h"

namespace nfe::teste {

inline void ConfigurarPastas(TFiscalNFe& componente, const std::string& pasta) {
  auto& arquivos = componente.Configuracoes().Arquivos();
  arquivos.SetPathSalvar(pasta + "/Docs");
  arquivos.SetPathSchemas(platform::testing::SchemasDir());
  arquivos.SetIniServicos(pasta + "/FiscalNFeServicos.ini");
}

// OpenSSL back ends and the test PKI's e-CNPJ certificate.
inline void ConfigurarCertificado(TFiscalNFe& componente) {
  auto& c = componente.Configuracoes();
  c.Geral().SetSSLLib(libOpenSSL);
  c.Certificados().SetArquivoPFX(TestPki().clientP12);
  c.Certificados().SetSenha(TestPki().senha);
  componente.SSL().SetArquivoCA(TestPki().caCert);
}

// The CNPJ of the test PKI's client certificate.
inline constexpr const char* kCnpjCertificado = "12345678000195";

// Sends every request through the component's own transport and, in the
// event service's answers only, writes `para` wherever `de` stands: an answer
// the authority might give, made from the fake authority's real one.
inline void TrocarNaRespostaDeEvento(TFiscalNFe& componente, std::string de, std::string para) {
  componente.OnTransmit = [&componente, de = std::move(de), para = std::move(para)](
                              const std::string& dados, const std::string& url, const std::string& soapAction,
                              const std::string& mimeType, std::string& resposta, int& http, int& interno) {
    std::string pedido = dados;
    resposta = componente.SSL().Enviar(pedido, url, soapAction, mimeType);
    http = 200;
    interno = 0;
    if (url.find("RecepcaoEvento") == std::string::npos) return;
    for (size_t p = 0; (p = resposta.find(de, p)) != std::string::npos; p += para.size()) {
      resposta.replace(p, de.size(), para);
    }
  };
}

}  // namespace nfe::teste
