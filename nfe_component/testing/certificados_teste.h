// Test PKI and helpers for the security layer's tests: the test certificates of the test
// support library (CA, server for 127.0.0.1, ICP-Brasil-like e-CNPJ client
// certificates) plus the e-CNPJ certificate in the old RC2-40 PKCS#12 form and
// a second, unknown CA with its own server certificate. Made once per build
// tree (renewed after 30 days); other test files go to temporary folders
// removed at exit.
#pragma once

#include <functional>
#include <string>

#include "platform/testing/fake_server.h"

namespace nfe::teste {

struct Pki {
  std::string pasta;
  std::string caCert;        // PEM
  std::string serverCert;    // for 127.0.0.1 and localhost, signed by the CA
  std::string serverKey;
  std::string clientCert;    // CN "EMPRESA TESTE LTDA:12345678000195"
  std::string clientKey;
  std::string clientP12;     // AES, password `senha`
  std::string clientSerial;  // upper-case hex
  std::string clientLegacyP12;  // the same in RC2-40 / 3DES, password `senha`
  std::string sanP12;        // CNPJ 12345678000195 only in the otherName 2.16.76.1.3.3
  std::string sanSerial;
  std::string plainP12;      // a client certificate without CNPJ
  std::string otherCaCert;   // a CA nobody trusts
  std::string otherServerCert;
  std::string otherServerKey;
  std::string senha;
};

// The PKI, generated on first use.
const Pki& TestPki();
// An e-CNPJ client certificate of the PKI's CNPJ that expired yesterday
// (self-signed, password TestPki().senha), made once per process.
std::string CertificadoVencidoP12();
// The same certificate valid until `segundos` from now (negative: already
// expired), made anew on each call.
std::string CertificadoQueVenceP12(long segundos);
// Options for a fake HTTPS server with the PKI's server certificate.
platform::testing::FakeServerOptions ServidorHttps(
    platform::testing::ClientCertMode mode = platform::testing::ClientCertMode::kNone);

std::string LerArquivoTeste(const std::string& path);
void GravarArquivoTeste(const std::string& path, const std::string& data);
// Runs a shell command and returns its standard output.
std::string Executar(const std::string& command, int* exitCode = nullptr);
// Whether xmlsec1 verifies the signature of `xml` over the element whose Id
// attribute it signs (`elementoAssinado`: "infNFe", "infEvento", …) with the
// test CA as the only trusted root; `saida` gets xmlsec1's output.
bool AssinaturaConfere(const std::string& xml, const std::string& elementoAssinado, std::string& saida);
// A fresh temporary folder removed at program exit.
std::string PastaTemporaria(const std::string& nome);
// The text of a file in the security layer's testdata folder.
std::string DadoDeTeste(const std::string& nome);
// The NFC-e test note (`nfce`, unsigned) made a model-55 NF-e holding `itens`
// copies of its first item, numbered from 1.
std::string NFeDeItens(const std::string& nfce, int itens);
// Serial of a PEM certificate file, upper-case hex.
std::string SerialDoCertificado(const std::string& pemPath);
// The message of the EFiscalDFeException `f` throws, or "(nenhuma exceção)".
std::string Mensagem(const std::function<void()>& f);

}  // namespace nfe::teste
