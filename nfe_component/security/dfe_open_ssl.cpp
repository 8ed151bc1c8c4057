/*
 * Loads a certificate and its private key from PKCS#12 bytes through OpenSSL, then hashes, signs
 * and verifies streams with them and lends them out as TLS credentials. A load passes the decoded
 * key, certificate and chain to Adotar, which stores them and has PreencherDados fill dados_ from
 * the certificate. CalcHash and ValidarHash both digest the stream through DigerirStream and ask
 * for a load when a signature is involved and what they need is absent. The signing context is
 * tied to the key it was made from, so code that replaces or drops chave_ must reset
 * contextoAssinatura_ as well.
 */
#include "nfe_component/security/dfe_open_ssl.h"

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstring>

#include "nfe_component/security/dfe_ssl.h"
#include "nfe_component/security/local_time.h"
#include "nfe_component/security/onde_corrigir.h"
#include "nfe_component/util/assinatura_dfe.h"
#include "platform/core/ascii_text.h"

namespace nfe {

namespace {

// Bytes read per step while digesting a stream; the size affects speed and memory but not the
// digest.
constexpr size_t kBlocoDigest = 32768;

struct LiberaBio {
  void operator()(BIO* bio) const { BIO_free_all(bio); }
};
using BioPtr = std::unique_ptr<BIO, LiberaBio>;

struct MdCtxDeleter {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

// Writes two upper-case digits per byte, high half first, so 0x0A gives "0A" and the leading zero
// is kept.
std::string Hex(const unsigned char* data, size_t size) {
  static const char* const kDigits = "0123456789ABCDEF";
  std::string out;
  out.reserve(size * 2);
  for (size_t i = 0; i < size; ++i) {
    out += kDigits[data[i] >> 4];
    out += kDigits[data[i] & 0x0F];
  }
  return out;
}

// Drains the BIO in pieces of up to 1024 bytes; BIO_read gives zero or a negative value once a
// memory BIO is empty, which ends the loop.
std::string LerBio(BIO* bio) {
  std::string out;
  char buffer[1024];
  int n;
  while ((n = BIO_read(bio, buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
  return out;
}

// Prints the name into a memory BIO on one line, with ", " between its parts, and reads the text
// back.
std::string NomeX509(const X509_NAME* name) {
  BioPtr bio(BIO_new(BIO_s_mem()));
  X509_NAME_print_ex(bio.get(), name, 0, XN_FLAG_SEP_CPLUS_SPC);
  return LerBio(bio.get());
}

// The value of the ICP-Brasil other-name whose OID ends in `marca` (its last
// three encoded bytes followed by the [0] tag), found by searching the raw
// extension bytes for that mark.
std::string ValorOutroNome(X509* cert, const unsigned char (&marca)[4]) {
  // X509_get_ext returns null past the last extension, which is what ends this loop.
  for (int i = 0;; ++i) {
    X509_EXTENSION* ext = X509_get_ext(cert, i);
    if (ext == nullptr) break;
    const ASN1_OCTET_STRING* data = X509_EXTENSION_get_data(ext);
    const unsigned char* bytes = ASN1_STRING_get0_data(data);
    const size_t size = static_cast<size_t>(ASN1_STRING_length(data));
    // The bound p + 4 < size keeps the length byte after the four-byte mark inside the extension.
    for (size_t p = 0; p + 4 < size; ++p) {
      if (std::memcmp(bytes + p, marca, 4) != 0) continue;
      size_t len = bytes[p + 4];
      size_t start = p + 5;
      // A length that runs past the extension is cut to the bytes that are there.
      if (start + len > size) len = size - start;
      std::string value(reinterpret_cast<const char*>(bytes + start), len);
      // The value is an OCTET STRING in the ICP-Brasil profile; issuers that
      // wrote a text string type are read the same way.
      if (value.size() >= 2) {
        // The first two bytes are an inner tag and its length, and both are dropped when the tag
        // is OCTET STRING, UTF8String, PrintableString or IA5String. For content 04 0E followed by
        // 14 digits, the 14 digits remain.
        unsigned char tag = static_cast<unsigned char>(value[0]);
        if (tag == 0x04 || tag == 0x0C || tag == 0x13 || tag == 0x16) value = value.substr(2);
      }
      return std::string(platform::TrimSpace(value));
    }
  }
  return "";
}

platform::TDateTime DataAsn1(const ASN1_TIME* time) {
  struct tm utc {};
  // A missing or unreadable time gives 0. The null test is needed because ASN1_TIME_to_tm takes
  // null to mean the current time.
  if (time == nullptr || ASN1_TIME_to_tm(time, &utc) != 1) return 0;
  return UtcParaLocal(utc);
}

// Looks the digest up by name at run time, so an algorithm the library does not offer ends in an
// exception that names it.
const EVP_MD* CarregarDigest(TSSLDgst digest) {
  const std::string name = NomeDigest(digest);
  const EVP_MD* md = EVP_get_digestbyname(name.c_str());
  if (md == nullptr) throw EFiscalDFeException("Erro ao carregar Digest: " + name + "\r\n" + TextoErroOpenSSL());
  return md;
}

// Feeds the whole stream to a new digest context and returns it unfinished, so that CalcHash can
// take the digest and ValidarHash can verify a signature from the same state.
std::unique_ptr<EVP_MD_CTX, MdCtxDeleter> DigerirStream(std::istream& stream, const EVP_MD* md) {
  std::unique_ptr<EVP_MD_CTX, MdCtxDeleter> ctx(EVP_MD_CTX_new());
  if (!ctx || EVP_DigestInit(ctx.get(), md) != 1) {
    throw EFiscalDFeException("Erro ao iniciar Digest\r\n" + TextoErroOpenSSL());
  }
  // An earlier read to the end leaves the stream in a failed state in which reads give nothing, so
  // the flags are cleared before going back to the start.
  stream.clear();
  stream.seekg(0);
  std::string block(kBlocoDigest, '\0');
  while (stream) {
    stream.read(block.data(), static_cast<std::streamsize>(block.size()));
    // The last block is usually short and sets the fail flag, yet its bytes count: 70000 bytes
    // arrive as 32768, 32768 and 4464, and then the loop stops.
    const std::streamsize n = stream.gcount();
    if (n <= 0) break;
    EVP_DigestUpdate(ctx.get(), block.data(), static_cast<size_t>(n));
  }
  return ctx;
}

}  // namespace

// The enum's value is the index, so the table must follow the enum's order and the digest must lie
// between 0 and 7.
std::string NomeDigest(TSSLDgst digest) {
  static const char* const kNames[] = {"md2", "md4", "md5", "rmd160", "sha", "sha1", "sha256", "sha512"};
  return kNames[static_cast<int>(digest)];
}

// Defined here because the header only forward-declares the context type.
void TDFeOpenSSL::PkeyCtxDeleter::operator()(EVP_PKEY_CTX* ctx) const { EVP_PKEY_CTX_free(ctx); }

TDFeOpenSSL::~TDFeOpenSSL() {
  contextoAssinatura_.reset();
  chave_.reset();
  certificado_.reset();
  cadeia_.clear();
}

std::string TDFeOpenSSL::VersaoBiblioteca() { return OpenSSL_version(OPENSSL_VERSION); }

// Everything held is dropped before the read, so a wrong password or damaged data leaves no
// earlier key or certificate in use.
void TDFeOpenSSL::CarregarCertificadoDeDadosPFX() {
  contextoAssinatura_.reset();
  chave_.reset();
  certificado_.reset();
  cadeia_.clear();
  Pkcs12Conteudo conteudo;
  std::string erro;
  if (!LerPkcs12(ssl_.DadosPFX(), ssl_.Senha(), conteudo, erro)) {
    throw EFiscalDFeException("Erro ao ler informações do Certificado.\r\nProvavelmente a senha está errada\r\n" +
                              erro);
  }
  Adotar(std::move(conteudo));
}

// The context goes first, since one kept from the previous key would go on signing with that key.
// PreencherDados runs last because it reads the certificate just stored.
void TDFeOpenSSL::Adotar(Pkcs12Conteudo conteudo) {
  contextoAssinatura_.reset();
  chave_ = std::move(conteudo.key);
  certificado_ = std::move(conteudo.certificate);
  cadeia_ = std::move(conteudo.chain);
  PreencherDados(certificado_.get());
}

// Rebuilds dados_ from the certificate alone. The fields are cleared first so that nothing from a
// previous certificate remains when a step below yields no value.
void TDFeOpenSSL::PreencherDados(X509* cert) {
  dados_.Limpar();
  const ASN1_INTEGER* serial = X509_get_serialNumber(cert);
  dados_.SetNumeroSerie(Hex(ASN1_STRING_get0_data(serial), static_cast<size_t>(ASN1_STRING_length(serial))));

  unsigned char fingerprint[EVP_MAX_MD_SIZE];
  unsigned int fingerprintSize = 0;
  // SHA-1 gives 20 bytes, hence a fingerprint of 40 hexadecimal characters.
  if (X509_digest(cert, EVP_sha1(), fingerprint, &fingerprintSize) == 1) {
    dados_.SetImpressaoDigital(Hex(fingerprint, fingerprintSize));
  }
  dados_.SetSubjectName(NomeX509(X509_get_subject_name(cert)));
  // Runs after the subject name is set, so a CNPJ already present then is kept and the alternative
  // names are searched only when there is none.
  if (dados_.CNPJ().empty()) {
    static const unsigned char kCnpj[4] = {0x01, 0x03, 0x03, 0xA0};
    static const unsigned char kPessoa[4] = {0x01, 0x03, 0x01, 0xA0};
    std::string cnpj = ValorOutroNome(cert, kCnpj).substr(0, 14);
    if (cnpj.empty()) {
      std::string pessoa = ValorOutroNome(cert, kPessoa);
      // The person's field opens with an eight-digit birth date followed by the 11-digit CPF:
      // "0101198052998224725..." gives "52998224725". A field of eight characters or fewer holds
      // no CPF and leaves the value empty.
      if (pessoa.size() > 8) cnpj = pessoa.substr(8, 11);
    }
    dados_.SetCNPJ(cnpj);
  }
  dados_.SetDataVenc(DataAsn1(X509_get0_notAfter(cert)));
  dados_.SetDataInicioValidade(DataAsn1(X509_get0_notBefore(cert)));
  dados_.SetIssuerName(NomeX509(X509_get_issuer_name(cert)));

  // With a null pointer i2d_X509 allocates the buffer itself, so it must be released with
  // OPENSSL_free.
  unsigned char* der = nullptr;
  int derSize = i2d_X509(cert, &der);
  if (derSize > 0) {
    dados_.SetCertificadoBase64(CodificarBase64(std::string(reinterpret_cast<char*>(der), static_cast<size_t>(derSize))));
    OPENSSL_free(der);
  }
  dados_.SetTipo(TTipoCertificado::tcA1);
}

void TDFeOpenSSL::Limpar() { TDFeSSLCryptClass::Limpar(); }

// Returns raw bytes: the digest itself, or with assina the RSA signature over it, whose length
// depends on the key. The certificate is loaded on demand when no key is held, which is also the
// state after CarregarCertificadoPublico.
std::string TDFeOpenSSL::CalcHash(std::istream& stream, TSSLDgst digest, bool assina) {
  if (assina && !chave_) CarregarCertificado();
  if (assina && !chave_) throw EFiscalDFeException("Certificado sem chave privada carregada");
  // NF-e, NFC-e and event signatures, and the offline QR code's hash, are
  // RSA by the authorities' rules; an ECDSA certificate still opens the TLS
  // connection, so it is refused here and not when it is loaded.
  if (assina && EVP_PKEY_get_base_id(chave_.get()) != EVP_PKEY_RSA) {
    throw EFiscalDFeException("O certificado Série: \"" + dados_.NumeroSerie() + "\" tem chave " +
                              (EVP_PKEY_get_base_id(chave_.get()) == EVP_PKEY_EC ? std::string("ECDSA")
                                                                                  : std::string("não RSA")) +
                              "; a assinatura de NF-e, NFC-e e eventos exige certificado com chave RSA (este "
                              "certificado serve só para a conexão com a SEFAZ).\r" + kOndeCorrigirCertificado);
  }
  const EVP_MD* md = CarregarDigest(digest);
  auto ctx = DigerirStream(stream, md);
  unsigned char value[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_DigestFinal(ctx.get(), value, &size);
  if (assina) {
    // PKCS#1 v1.5 over the digest, as EVP_SignFinal does, with the key's
    // context prepared once per loaded key.
    if (!contextoAssinatura_) {
      contextoAssinatura_.reset(EVP_PKEY_CTX_new(chave_.get(), nullptr));
      if (!contextoAssinatura_ || EVP_PKEY_sign_init(contextoAssinatura_.get()) != 1 ||
          EVP_PKEY_CTX_set_rsa_padding(contextoAssinatura_.get(), RSA_PKCS1_PADDING) != 1) {
        // A half-prepared context is discarded so the next call builds it afresh instead of
        // signing with one that lacks its padding.
        contextoAssinatura_.reset();
        throw EFiscalDFeException("Erro ao assinar o Digest\r\n" + TextoErroOpenSSL());
      }
    }
    // The first EVP_PKEY_sign call, without an output buffer, reports the largest size; the second
    // writes the signature and the real size, to which the string is then cut. The digest
    // algorithm is set on each call because the reused context may have served another one.
    size_t signatureSize = 0;
    if (EVP_PKEY_CTX_set_signature_md(contextoAssinatura_.get(), md) != 1 ||
        EVP_PKEY_sign(contextoAssinatura_.get(), nullptr, &signatureSize, value, size) != 1) {
      throw EFiscalDFeException("Erro ao assinar o Digest\r\n" + TextoErroOpenSSL());
    }
    std::string signature(signatureSize, '\0');
    if (EVP_PKEY_sign(contextoAssinatura_.get(), reinterpret_cast<unsigned char*>(signature.data()), &signatureSize,
                      value, size) != 1) {
      throw EFiscalDFeException("Erro ao assinar o Digest\r\n" + TextoErroOpenSSL());
    }
    signature.resize(signatureSize);
    return signature;
  }
  return std::string(reinterpret_cast<char*>(value), size);
}

// With assinado it checks hash as a signature using the certificate's public key, so no private
// key is needed; otherwise it recomputes the digest and compares raw bytes.
bool TDFeOpenSSL::ValidarHash(std::istream& stream, TSSLDgst digest, bool assinado, const std::string& hash) {
  if (assinado && !certificado_) CarregarCertificado();
  if (assinado && !certificado_) return false;
  const EVP_MD* md = CarregarDigest(digest);
  auto ctx = DigerirStream(stream, md);
  if (assinado) {
    EvpPkeyPtr publica(X509_get_pubkey(certificado_.get()));
    if (!publica) return false;
    int ok = EVP_VerifyFinal(ctx.get(), reinterpret_cast<const unsigned char*>(hash.data()),
                             static_cast<unsigned int>(hash.size()), publica.get());
    // A failed check leaves entries in the thread's OpenSSL error queue, which would otherwise
    // show up in the text of a later, unrelated error.
    ERR_clear_error();
    // EVP_VerifyFinal can also return a negative value on error, so only exactly 1 counts as
    // valid.
    return ok == 1;
  }
  unsigned char value[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_DigestFinal(ctx.get(), value, &size);
  // The digest may come wrapped (a DigestInfo, a prefixed value): it is
  // enough that it occurs in what was given.
  return std::string_view(hash).find(std::string_view(reinterpret_cast<const char*>(value), size)) !=
         std::string_view::npos;
}

void TDFeOpenSSL::DescarregarCertificado() {
  contextoAssinatura_.reset();
  chave_.reset();
  certificado_.reset();
  cadeia_.clear();
  TDFeSSLCryptClass::DescarregarCertificado();
}

// Unloads first, so a false result leaves no certificate at all rather than the previous one. On
// success there is a certificate but no key: signatures can be checked, while signing needs a new
// load.
bool TDFeOpenSSL::CarregarCertificadoPublico(const std::string& dadosX509Base64) {
  DescarregarCertificado();
  std::string der;
  if (!DecodificarBase64(dadosX509Base64, der)) return false;
  // d2i_X509 moves the pointer it is given, so it gets a separate one and der keeps its own.
  const unsigned char* p = reinterpret_cast<const unsigned char*>(der.data());
  X509Ptr cert(d2i_X509(nullptr, &p, static_cast<long>(der.size())));
  if (!cert) {
    ERR_clear_error();
    return false;
  }
  certificado_ = std::move(cert);
  PreencherDados(certificado_.get());
  return true;
}

// Hands out key, certificate and chain as shared credentials that stay valid after this object
// unloads or loads another certificate. Without a key and a certificate the base class decides.
std::shared_ptr<const TlsCredentials> TDFeOpenSSL::CredenciaisTLS() {
  GarantirCertificadoCarregado();
  if (!chave_ || !certificado_) return TDFeSSLCryptClass::CredenciaisTLS();
  auto credenciais = std::make_shared<TlsCredentials>();
  // Both chave_ and the credentials release the key when they end, so the reference count is
  // raised before the second owner takes the pointer; the certificates below follow the same rule.
  EVP_PKEY_up_ref(chave_.get());
  credenciais->key.reset(chave_.get());
  X509_up_ref(certificado_.get());
  credenciais->certificate.reset(certificado_.get());
  for (const auto& c : cadeia_) {
    X509_up_ref(c.get());
    credenciais->chain.emplace_back(c.get());
  }
  return credenciais;
}

}  // namespace nfe
