/*
 * Reads the shared certificate set back from disk and checks it with OpenSSL directly. One test
 * looks at where the CNPJ sits in the two ICP-Brasil-like certificates: in the common name or in
 * the subjectAltName. The other opens each client PKCS#12 file and ties its key, certificate and
 * recorded serial together, with the CA's public key confirming the signature.
 */
#include "platform/testing/test_certificates.h"

#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509v3.h>

#include <memory>

namespace platform::testing {
namespace {

// Gives null when the file cannot be opened or parsed. The expectation does not stop the test, so
// callers assert on the result before using it.
std::unique_ptr<X509, void (*)(X509*)> LoadCert(const std::filesystem::path& path) {
  std::unique_ptr<BIO, int (*)(BIO*)> bio(BIO_new_file(path.c_str(), "rb"), BIO_free);
  EXPECT_NE(bio, nullptr) << path;
  return {bio ? PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr) : nullptr, X509_free};
}

// The zeroed buffer makes a subject without a common name read as empty text.
std::string CommonName(X509* cert) {
  char buf[256] = {};
  X509_NAME_get_text_by_NID(X509_get_subject_name(cert), NID_commonName, buf, sizeof buf);
  return buf;
}

TEST(TestCertificates, IcpBrasilLikeCertificatesCarryTheCnpjWhereReadersLook) {
  const auto& certs = SharedTestCertificates();
  auto icp = LoadCert(certs.icpCert);
  auto san = LoadCert(certs.icpSanCert);
  ASSERT_TRUE(icp && san);
  EXPECT_EQ(CommonName(icp.get()), "EMPRESA TESTE LTDA:12345678000195");
  EXPECT_EQ(CommonName(san.get()), "EMPRESA TESTE LTDA");
  // The last argument starts the search at the beginning; the expected -1 means the extension is
  // absent.
  EXPECT_EQ(X509_get_ext_by_NID(icp.get(), NID_subject_alt_name, -1), -1);

  // otherName 2.16.76.1.3.3 holding an OCTET STRING of the 14 digits.
  const int index = X509_get_ext_by_NID(san.get(), NID_subject_alt_name, -1);
  ASSERT_GE(index, 0);
  const ASN1_OCTET_STRING* raw = X509_EXTENSION_get_data(X509_get_ext(san.get(), index));
  const std::string der(reinterpret_cast<const char*>(ASN1_STRING_get0_data(raw)),
                        static_cast<size_t>(ASN1_STRING_length(raw)));
  // In DER, the end of the OID is followed by a tagged value of 0x10 = 16 bytes: a two-byte OCTET
  // STRING header, then 0x0E = 14 digits.
  EXPECT_NE(der.find(std::string("\x01\x03\x03\xA0\x10\x04\x0E", 7) + TestCertificates::kCnpj), std::string::npos);
}

TEST(TestCertificates, EveryClientCertificateChainsToTheCaAndOpensWithItsPassword) {
  const auto& certs = SharedTestCertificates();
  auto ca = LoadCert(certs.caCert);
  ASSERT_TRUE(ca);
  std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)> caKey(X509_get_pubkey(ca.get()), EVP_PKEY_free);

  const std::pair<std::filesystem::path, std::string> pfxs[] = {
      {certs.clientPfx, certs.clientSerial}, {certs.icpPfx, certs.icpSerial}, {certs.icpSanPfx, certs.icpSanSerial}};
  for (const auto& [path, serial] : pfxs) {
    SCOPED_TRACE(path.string());
    std::unique_ptr<BIO, int (*)(BIO*)> bio(BIO_new_file(path.c_str(), "rb"), BIO_free);
    ASSERT_TRUE(bio);
    std::unique_ptr<PKCS12, void (*)(PKCS12*)> p12(d2i_PKCS12_bio(bio.get(), nullptr), PKCS12_free);
    ASSERT_TRUE(p12);
    // A wrong password must fail the integrity check; -1 lets OpenSSL measure the password.
    EXPECT_EQ(PKCS12_verify_mac(p12.get(), "errada", -1), 0);
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    STACK_OF(X509)* chain = nullptr;
    // On success the caller owns all three results. The chain's certificates are freed along with
    // the stack, since nothing below uses them.
    ASSERT_EQ(PKCS12_parse(p12.get(), certs.pfxPassword.c_str(), &key, &cert, &chain), 1);
    std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)> ownedKey(key, EVP_PKEY_free);
    std::unique_ptr<X509, void (*)(X509*)> ownedCert(cert, X509_free);
    sk_X509_pop_free(chain, X509_free);
    // This checks the signature alone, not dates, names or extensions.
    EXPECT_EQ(X509_verify(cert, caKey.get()), 1);
    EXPECT_EQ(X509_check_private_key(cert, key), 1);
    EXPECT_EQ(EVP_PKEY_get_base_id(key), EVP_PKEY_RSA);

    // Converted the same way as the recorded serial, so equal text shows the file holds the
    // certificate that was recorded.
    std::unique_ptr<BIGNUM, void (*)(BIGNUM*)> bn(ASN1_INTEGER_to_BN(X509_get_serialNumber(cert), nullptr), BN_free);
    std::unique_ptr<char, void (*)(void*)> hex(BN_bn2hex(bn.get()), [](void* p) { OPENSSL_free(p); });
    EXPECT_EQ(serial, hex.get());
  }
}

}  // namespace
}  // namespace platform::testing
