/*
 * Makes a small certificate authority with OpenSSL and uses it to sign a server certificate and
 * three client certificates, written to a folder as PEM and PKCS#12 files. Each certificate goes
 * through one builder that sets its fields, adds extensions and signs last. OpenSSL objects live
 * in owning pointers, and a failed check becomes an exception carrying the queued OpenSSL
 * messages. The CA must come first, since its key and name go into the others. The shared set
 * wraps this in a function-local static tied to a temporary folder.
 */
#include "platform/testing/test_certificates.h"

#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "platform/core/whole_file.h"
#include "platform/testing/temp_dir.h"

namespace platform::testing {
namespace {

namespace fs = std::filesystem;

// One deleter for every OpenSSL type used here, picked by overload. For a stack, sk_X509_free
// releases the container but not the certificates in it, which keep their own owners.
struct Free {
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
  void operator()(X509* p) const { X509_free(p); }
  void operator()(X509_EXTENSION* p) const { X509_EXTENSION_free(p); }
  void operator()(BIGNUM* p) const { BN_free(p); }
  void operator()(BIO* p) const { BIO_free(p); }
  void operator()(PKCS12* p) const { PKCS12_free(p); }
  void operator()(STACK_OF(X509) * p) const { sk_X509_free(p); }
  void operator()(char* p) const { OPENSSL_free(p); }
};
template <typename T>
using Owned = std::unique_ptr<T, Free>;

// Draining the queue here also keeps old errors from turning up in the message of a later failure.
[[noreturn]] void Fail(const std::string& what) {
  const std::string detail = OpenSslErrors();
  throw std::runtime_error("test certificates: " + what + (detail.empty() ? "" : ": " + detail));
}

void Check(bool ok, const std::string& what) {
  if (!ok) Fail(what);
}

// Client keys are RSA 2048, as the fiscal certificates are; the CA and the
// server use P-256, whose keys are made in a fraction of the time.
Owned<EVP_PKEY> NewRsaKey() {
  Owned<EVP_PKEY> key(EVP_RSA_gen(2048));
  Check(key != nullptr, "RSA key generation");
  return key;
}

Owned<EVP_PKEY> NewEcKey() {
  Owned<EVP_PKEY> key(EVP_EC_gen("P-256"));
  Check(key != nullptr, "EC key generation");
  return key;
}

struct Subject {
  const char* commonName;
  const char* organization;
  const char* unit = nullptr;
};

// The value is in OpenSSL's configuration syntax, where a leading "critical," marks the extension
// critical. X509_add_ext stores a copy, so the local extension is still freed here.
void AddExtension(X509* cert, X509V3_CTX* ctx, int nid, const char* value) {
  Owned<X509_EXTENSION> ext(X509V3_EXT_conf_nid(nullptr, ctx, nid, value));
  Check(ext != nullptr, std::string("extension ") + OBJ_nid2sn(nid) + "=" + value);
  Check(X509_add_ext(cert, ext.get(), -1) == 1, "adding extension");
}

struct Extension {
  int nid;
  const char* value;
};

// Builds a certificate for `key`, signed by `issuerKey` with `issuer` as its
// issuer, or self-signed when `issuer` is null.
Owned<X509> MakeCert(const Subject& subject, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey,
                     std::initializer_list<Extension> extensions) {
  Owned<X509> cert(X509_new());
  Check(cert != nullptr, "X509_new");
  // The version field counts from zero: 2 means X.509 v3, the version that allows extensions.
  X509_set_version(cert.get(), 2);

  // 64 random bits with the top bit set: the serial is never zero, and its hex form always has 16
  // digits, the first from 8 to F.
  Owned<BIGNUM> serial(BN_new());
  Check(serial && BN_rand(serial.get(), 64, BN_RAND_TOP_ONE, BN_RAND_BOTTOM_ANY) == 1, "serial");
  Check(BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(cert.get())) != nullptr, "serial");

  // Starting a day back keeps the certificate valid for a reader whose clock runs somewhat behind.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -24L * 3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 365L * 24 * 3600);

  X509_NAME* name = X509_get_subject_name(cert.get());
  // The first -1 lets OpenSSL measure the string; the last two arguments append the field as a new
  // entry, so the calls below set the order of the name.
  auto add = [&](const char* field, const char* value) {
    Check(X509_NAME_add_entry_by_txt(name, field, MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(value),
                                     -1, -1, 0) == 1,
          std::string("subject field ") + field);
  };
  add("C", "BR");
  add("O", subject.organization);
  if (subject.unit) add("OU", subject.unit);
  add("CN", subject.commonName);
  // A self-signed certificate copies its own subject as issuer, so the name must be complete by
  // now.
  Check(X509_set_issuer_name(cert.get(), issuer ? X509_get_subject_name(issuer) : name) == 1, "issuer");
  Check(X509_set_pubkey(cert.get(), key) == 1, "public key");

  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // "hash" is computed from the subject's public key, so the key must be set already.
  // "keyid:always" reads the issuer's subject key identifier; when the certificate is its own
  // issuer, that is the extension added just before, so these two must stay in this order.
  X509V3_set_ctx(&ctx, issuer ? issuer : cert.get(), cert.get(), nullptr, nullptr, 0);
  AddExtension(cert.get(), &ctx, NID_subject_key_identifier, "hash");
  AddExtension(cert.get(), &ctx, NID_authority_key_identifier, "keyid:always");
  for (const auto& ext : extensions) AddExtension(cert.get(), &ctx, ext.nid, ext.value);

  // The signature covers everything set above, so nothing may change after it. X509_sign returns
  // the signature's size, hence the test for more than zero.
  Check(X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256()) > 0, "signing");
  return cert;
}

// Writes what `write` puts into a memory BIO to `path`, replacing it whole.
void WriteThroughBio(const fs::path& path, const std::function<int(BIO*)>& write) {
  Owned<BIO> bio(BIO_new(BIO_s_mem()));
  Check(bio != nullptr && write(bio.get()) == 1, "writing " + path.string());
  char* data = nullptr;
  // The pointer leads into the BIO's own buffer and is valid while bio lives. The explicit size
  // matters for PKCS#12, whose binary data may contain zero bytes.
  const long size = BIO_get_mem_data(bio.get(), &data);
  platform::ReplaceFileAtomically(path, std::string_view(data, static_cast<size_t>(size)));
}

void WritePem(const fs::path& path, X509* cert) {
  WriteThroughBio(path, [cert](BIO* bio) { return PEM_write_bio_X509(bio, cert); });
}

void WritePem(const fs::path& path, EVP_PKEY* key) {
  WriteThroughBio(path, [key](BIO* bio) {
    // With no cipher and no password callback, the key is written unencrypted.
    return PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
  });
}

void WritePfx(const fs::path& path, const std::string& password, const char* friendlyName, EVP_PKEY* key,
              X509* cert, X509* ca) {
  // The stack borrows ca without taking a reference, so the caller's pointer must outlive it.
  Owned<STACK_OF(X509)> chain(sk_X509_new_null());
  Check(chain && sk_X509_push(chain.get(), ca) > 0, "PKCS#12 chain");
  // The zeros leave the encryption algorithms, iteration counts and key type at the library's
  // defaults.
  Owned<PKCS12> p12(PKCS12_create(password.c_str(), friendlyName, key, cert, chain.get(), 0, 0, 0, 0, 0));
  Check(p12 != nullptr, "PKCS12_create");
  WriteThroughBio(path, [&p12](BIO* bio) { return i2d_PKCS12_bio(bio, p12.get()); });
}

std::string SerialHex(X509* cert) {
  Owned<BIGNUM> bn(ASN1_INTEGER_to_BN(X509_get_serialNumber(cert), nullptr));
  Check(bn != nullptr, "serial");
  Owned<char> hex(BN_bn2hex(bn.get()));
  Check(hex != nullptr, "serial");
  return hex.get();
}

constexpr const char* kClientUsage = "critical,digitalSignature,nonRepudiation,keyEncipherment";
constexpr const char* kClientExtUsage = "clientAuth,emailProtection";

}  // namespace

// ERR_get_error removes the oldest entry on each call and returns 0 once the queue is empty, which
// ends the loop. Messages longer than the buffer are cut short.
std::string OpenSslErrors() {
  std::string detail;
  while (unsigned long code = ERR_get_error()) {
    char buf[256];
    ERR_error_string_n(code, buf, sizeof buf);
    detail += std::string(detail.empty() ? "" : "; ") + buf;
  }
  return detail;
}

TestCertificates GenerateTestCertificates(const fs::path& folder) {
  TestCertificates c;
  c.folder = folder;
  c.pfxPassword = "senha-teste";

  auto caKey = NewEcKey();
  auto ca = MakeCert({"Varejon Teste AC", "Varejon Testes"}, caKey.get(), nullptr, nullptr,
                     {{NID_basic_constraints, "critical,CA:TRUE"}, {NID_key_usage, "critical,keyCertSign,cRLSign"}});
  c.caCert = folder / "ca.pem";
  c.caKey = folder / "ca-key.pem";
  WritePem(c.caCert, ca.get());
  WritePem(c.caKey, caKey.get());

  auto serverKey = NewEcKey();
  // Kept in a named string because the extension list below holds a bare pointer into it.
  const std::string serverNames =
      std::string("DNS:localhost,DNS:") + TestCertificates::kOutsideHost + ",IP:127.0.0.1,IP:127.0.0.2";
  auto server = MakeCert({"localhost", "Varejon Testes"}, serverKey.get(), ca.get(), caKey.get(),
                         {{NID_basic_constraints, "critical,CA:FALSE"},
                          {NID_key_usage, "critical,digitalSignature,keyEncipherment"},
                          {NID_ext_key_usage, "serverAuth"},
                          {NID_subject_alt_name, serverNames.c_str()}});
  c.serverCert = folder / "server.pem";
  c.serverKey = folder / "server-key.pem";
  WritePem(c.serverCert, server.get());
  WritePem(c.serverKey, serverKey.get());

  // The pointers lead to fields of c, so the loop fills in the result directly. A null san means
  // no subjectAltName.
  struct Client {
    Subject subject;
    const char* san;
    const char* stem;
    fs::path* cert;
    fs::path* key;
    fs::path* pfx;
    std::string* serial;
  };
  const Client clients[] = {
      {{"Cliente Teste", "Varejon Testes"}, nullptr, "client", &c.clientCert, &c.clientKey, &c.clientPfx,
       &c.clientSerial},
      {{TestCertificates::kIcpCommonName, "ICP-Brasil", "Certificado PJ A1"}, nullptr, "icp", &c.icpCert, &c.icpKey,
       &c.icpPfx, &c.icpSerial},
      {{TestCertificates::kIcpSanCommonName, "ICP-Brasil", "Certificado PJ A1"},
       "otherName:2.16.76.1.3.3;OCTETSTRING:12345678000195", "icp-san", &c.icpSanCert, &c.icpSanKey, &c.icpSanPfx,
       &c.icpSanSerial},
  };
  for (const auto& client : clients) {
    auto key = NewRsaKey();
    // An initializer list has a fixed length, so the optional extension needs a second full list.
    Owned<X509> cert = client.san
                           ? MakeCert(client.subject, key.get(), ca.get(), caKey.get(),
                                      {{NID_basic_constraints, "critical,CA:FALSE"},
                                       {NID_key_usage, kClientUsage},
                                       {NID_ext_key_usage, kClientExtUsage},
                                       {NID_subject_alt_name, client.san}})
                           : MakeCert(client.subject, key.get(), ca.get(), caKey.get(),
                                      {{NID_basic_constraints, "critical,CA:FALSE"},
                                       {NID_key_usage, kClientUsage},
                                       {NID_ext_key_usage, kClientExtUsage}});
    // The stem names all three files: "icp" gives icp.pem, icp-key.pem and icp.pfx.
    const std::string stem = client.stem;
    *client.cert = folder / (stem + ".pem");
    *client.key = folder / (stem + "-key.pem");
    *client.pfx = folder / (stem + ".pfx");
    WritePem(*client.cert, cert.get());
    WritePem(*client.key, key.get());
    WritePfx(*client.pfx, c.pfxPassword, client.subject.commonName, key.get(), cert.get(), ca.get());
    *client.serial = SerialHex(cert.get());
  }
  return c;
}

const TestCertificates& SharedTestCertificates() {
  // Members are built in declaration order, so dir must stay above certs, which is generated into
  // it. If generation throws, the folder is removed and the next call tries again.
  struct Holder {
    TempDir dir{"varejon-certs"};
    TestCertificates certs = GenerateTestCertificates(dir.Path());
  };
  static const Holder holder;
  return holder.certs;
}

}  // namespace platform::testing
