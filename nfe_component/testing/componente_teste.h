// Test support of the component tests: a component with its folders in a
// fresh temporary folder, the in-tree schemas, and no services file beside
// the test program (so the built-in table is used unless a test says else).
#pragma once

#include <string>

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

}  // namespace nfe::teste
