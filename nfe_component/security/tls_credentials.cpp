#include "nfe_component/security/tls_credentials.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509.h>

#include <mutex>

#include "nfe_component/security/pkcs12_senha.h"

namespace nfe {

void OpenSslDeleter::operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
void OpenSslDeleter::operator()(X509* cert) const { X509_free(cert); }

std::string TextoErroOpenSSL() {
  unsigned long code = ERR_get_error();
  char text[256] = {0};
  ERR_error_string_n(code, text, sizeof text);
  ERR_clear_error();
  return "Error: " + std::to_string(code) + " - " + text;
}

namespace {

struct BioDeleter {
  void operator()(BIO* bio) const { BIO_free_all(bio); }
};
struct Pkcs12Deleter {
  void operator()(PKCS12* p12) const { PKCS12_free(p12); }
};

// Old A1 files are protected with RC2-40, which OpenSSL 3 keeps in its legacy
// provider. Loading it adds algorithms to the default context for the whole
// process, so it happens only once a file actually needs it; the default
// provider is loaded alongside, as an explicit load turns off its automatic one.
bool CarregarProvedorLegado() {
  static std::once_flag once;
  static OSSL_PROVIDER* legacy = nullptr;
  static OSSL_PROVIDER* standard = nullptr;
  std::call_once(once, [] {
    legacy = OSSL_PROVIDER_load(nullptr, "legacy");
    standard = OSSL_PROVIDER_load(nullptr, "default");
  });
  return legacy != nullptr && standard != nullptr;
}

bool TentarLer(const std::string& dados, const std::string& senha, Pkcs12Conteudo& saida) {
  std::unique_ptr<BIO, BioDeleter> bio(BIO_new_mem_buf(dados.data(), static_cast<int>(dados.size())));
  if (!bio) return false;
  std::unique_ptr<PKCS12, Pkcs12Deleter> p12(d2i_PKCS12_bio(bio.get(), nullptr));
  if (!p12) return false;
  EVP_PKEY* key = nullptr;
  X509* cert = nullptr;
  STACK_OF(X509)* extra = nullptr;
  int ok = PKCS12_parse(p12.get(), senha.c_str(), &key, &cert, &extra);
  saida.key.reset(key);
  saida.certificate.reset(cert);
  saida.chain.clear();
  if (extra != nullptr) {
    while (sk_X509_num(extra) > 0) saida.chain.emplace_back(sk_X509_shift(extra));
    sk_X509_free(extra);
  }
  return ok == 1 && saida.certificate != nullptr;
}

}  // namespace

bool LerPkcs12(const std::string& dados, const std::string& senha, Pkcs12Conteudo& saida, std::string& erro) {
  ERR_clear_error();
  if (TentarLer(dados, senha, saida)) return true;
  // A wrong password and a cipher the default provider lacks fail alike, so
  // the second attempt runs with the legacy algorithms available.
  std::string primeiroErro = TextoErroOpenSSL();
  if (CarregarProvedorLegado() && TentarLer(dados, senha, saida)) {
    ERR_clear_error();
    return true;
  }
  erro = ERR_peek_error() != 0 ? TextoErroOpenSSL() : primeiroErro;
  saida = Pkcs12Conteudo();
  return false;
}

bool EPkcs12(const std::string& dados) {
  std::unique_ptr<BIO, BioDeleter> bio(BIO_new_mem_buf(dados.data(), static_cast<int>(dados.size())));
  if (!bio) return false;
  std::unique_ptr<PKCS12, Pkcs12Deleter> p12(d2i_PKCS12_bio(bio.get(), nullptr));
  ERR_clear_error();
  return p12 != nullptr;
}

bool SenhaPkcs12Errada(const std::string& dados, const std::string& senha) {
  std::unique_ptr<BIO, BioDeleter> bio(BIO_new_mem_buf(dados.data(), static_cast<int>(dados.size())));
  if (!bio) return false;
  std::unique_ptr<PKCS12, Pkcs12Deleter> p12(d2i_PKCS12_bio(bio.get(), nullptr));
  ERR_clear_error();
  if (!p12 || PKCS12_mac_present(p12.get()) != 1) return false;
  const bool confere = PKCS12_verify_mac(p12.get(), senha.c_str(), static_cast<int>(senha.size())) == 1 ||
                       (senha.empty() && PKCS12_verify_mac(p12.get(), nullptr, 0) == 1);
  ERR_clear_error();
  return !confere;
}

}  // namespace nfe
