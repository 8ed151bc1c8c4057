/*
 * Builds a two-level demo certificate pair in memory and leaves it on disk. GravarCertificadoDemo
 * generates two keys, then calls NovoCertificado twice: first for a self-signed CA, then for the
 * holder's certificate, which needs that CA's name and key. The holder's key, certificate and CA
 * go into a PKCS#12 bundle, and the CA certificate alone into a PEM file. OpenSSL results passed
 * to Exige turn a failure into an exception naming the step.
 */
#include "nfe_component/security/certificado_demo.h"

#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>

#include "platform/core/whole_file.h"

namespace nfe {

namespace {

// The free function is a template argument, so the deleter holds no state. It must return void,
// which is why the BIO alias uses BIO_free_all: BIO_free returns int and would not match.
template <typename T, void (*Free)(T*)>
struct Libera {
  void operator()(T* p) const { Free(p); }
};
using Chave = std::unique_ptr<EVP_PKEY, Libera<EVP_PKEY, EVP_PKEY_free>>;
using Cert = std::unique_ptr<X509, Libera<X509, X509_free>>;
using Bio = std::unique_ptr<BIO, Libera<BIO, BIO_free_all>>;

// ERR_get_error takes the oldest entry off this thread's OpenSSL queue, so the text names the
// first recorded cause, not a later consequence of it.
[[noreturn]] void Falha(const std::string& passo) {
  char texto[256] = {};
  ERR_error_string_n(ERR_get_error(), texto, sizeof texto);
  throw std::runtime_error("certificado de demonstração: " + passo + ": " + texto);
}

void Exige(bool ok, const char* passo) {
  if (!ok) Falha(passo);
}

// A null `emissor` makes a self-signed CA: issuer equals subject, `chave` signs, and CA:TRUE is
// set. Otherwise `emissor` and `chaveEmissor` belong together, since one gives the issuer name and
// the other the signature.
Cert NovoCertificado(EVP_PKEY* chave, const std::string& cn, const std::string& serieHex, X509* emissor,
                     EVP_PKEY* chaveEmissor, const std::string& extensoes) {
  Cert cert(X509_new());
  Exige(cert != nullptr, "X509_new");
  // The field counts from zero, so 2 means X.509 v3, the version that allows the extensions added
  // below.
  X509_set_version(cert.get(), 2);
  BIGNUM* numero = nullptr;
  Exige(BN_hex2bn(&numero, serieHex.c_str()) > 0, "serial");
  Exige(BN_to_ASN1_INTEGER(numero, X509_get_serialNumber(cert.get())) != nullptr, "serial");
  BN_free(numero);
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -24L * 3600);
  // This is 3650 days counted from now, so leap days make it end slightly before the tenth
  // calendar anniversary.
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 10L * 365 * 24 * 3600);
  X509_set_pubkey(cert.get(), chave);
  X509_NAME* nome = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(nome, "C", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("BR"), -1, -1, 0);
  X509_NAME_add_entry_by_txt(nome, "O", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("ICP-Brasil DEMO"), -1,
                             -1, 0);
  X509_NAME_add_entry_by_txt(nome, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(cn.c_str()), -1, -1, 0);
  // The subject must be complete by here: for the CA, `nome` is copied as the issuer, and entries
  // added later would make the two differ.
  X509_set_issuer_name(cert.get(), emissor != nullptr ? X509_get_subject_name(emissor) : nome);
  X509V3_CTX ctx;
  X509V3_set_ctx(&ctx, emissor != nullptr ? emissor : cert.get(), cert.get(), nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf(nullptr, &ctx, "basicConstraints",
                                        emissor == nullptr ? "critical,CA:TRUE" : "CA:FALSE");
  Exige(ext != nullptr, "basicConstraints");
  X509_add_ext(cert.get(), ext, -1);
  X509_EXTENSION_free(ext);
  if (!extensoes.empty()) {
    ext = X509V3_EXT_conf(nullptr, &ctx, "subjectAltName", extensoes.c_str());
    Exige(ext != nullptr, "subjectAltName");
    X509_add_ext(cert.get(), ext, -1);
    X509_EXTENSION_free(ext);
  }
  // Signing comes last because the signature covers the names, dates, key and extensions; changing
  // any of them afterwards would invalidate it.
  Exige(X509_sign(cert.get(), chaveEmissor != nullptr ? chaveEmissor : chave, EVP_sha256()) > 0, "X509_sign");
  return cert;
}

std::string Pem(X509* cert) {
  Bio bio(BIO_new(BIO_s_mem()));
  Exige(bio != nullptr && PEM_write_bio_X509(bio.get(), cert) == 1, "PEM");
  char* dados = nullptr;
  // `dados` points into the BIO's own buffer, so the string has to be copied before `bio` is
  // destroyed.
  const long tamanho = BIO_get_mem_data(bio.get(), &dados);
  return std::string(dados, static_cast<size_t>(tamanho));
}

}  // namespace

std::filesystem::path GravarCertificadoDemo(const std::filesystem::path& pastaCertificados,
                                            const CertificadoDemo& certificado) {
  // Both keys are new on each call, and the CA's private key is never written out. No further
  // certificate can be issued under a given demo CA once this returns.
  Chave chaveCa(EVP_RSA_gen(2048));
  Chave chave(EVP_RSA_gen(2048));
  Exige(chaveCa != nullptr && chave != nullptr, "EVP_RSA_gen");
  Cert ca = NovoCertificado(chaveCa.get(), "AC DEMO VAREJON", "01", nullptr, nullptr, "");
  // The CNPJ in the otherName ICP-Brasil gives e-CNPJ certificates.
  const std::string san = "otherName:2.16.76.1.3.3;OCTETSTRING:" + certificado.cnpj;
  // The common name joins holder and CNPJ with a colon, as in "MERCEARIA MODELO
  // LTDA:11222333000181", the form RazaoSocialDoSubject and CNPJDoSubject split again.
  Cert cert = NovoCertificado(chave.get(), certificado.razaoSocial + ":" + certificado.cnpj, certificado.serie,
                              ca.get(), chaveCa.get(), san);

  STACK_OF(X509)* cadeia = sk_X509_new_null();
  // The stack only borrows `ca`: pushing takes no reference, and sk_X509_free below releases the
  // stack without its elements. Using sk_X509_pop_free there would free the CA twice.
  sk_X509_push(cadeia, ca.get());
  PKCS12* p12 = PKCS12_create(certificado.senha.c_str(), certificado.razaoSocial.c_str(), chave.get(), cert.get(),
                              cadeia, 0, 0, 0, 0, 0);
  sk_X509_free(cadeia);
  Exige(p12 != nullptr, "PKCS12_create");
  Bio bio(BIO_new(BIO_s_mem()));
  // The result is kept in a flag so that `p12` is freed before Exige can throw.
  const bool escrito = bio != nullptr && i2d_PKCS12_bio(bio.get(), p12) == 1;
  PKCS12_free(p12);
  Exige(escrito, "i2d_PKCS12");
  char* dados = nullptr;
  const long tamanho = BIO_get_mem_data(bio.get(), &dados);

  const std::filesystem::path store = pastaCertificados / "CurrentUser" / "My";
  std::filesystem::create_directories(store);
  const std::filesystem::path arquivo = store / ("demo-" + certificado.cnpj + ".pfx");
  platform::ReplaceFileAtomically(arquivo, std::string(dados, static_cast<size_t>(tamanho)));
  // This name carries no CNPJ, so the file holds the CA of the latest call, while .pfx files for
  // other CNPJs stay in the store.
  platform::ReplaceFileAtomically(pastaCertificados / "demo-ca.pem", Pem(ca.get()));
  return arquivo;
}

}  // namespace nfe
