// Certificates for tests, generated with OpenSSL at test time into a folder: a
// test CA, a server certificate for 127.0.0.1/localhost, a plain client
// certificate and two ICP-Brasil-like e-CNPJ client certificates, as PEM files
// and password-protected PKCS#12 files. Plain values; any thread may read them.
#pragma once

#include <filesystem>
#include <string>

namespace platform::testing {

struct TestCertificates {
  // The CNPJ both ICP-Brasil-like certificates carry.
  static constexpr const char* kCnpj = "12345678000195";
  // Subject CN of `icpCert`: company name, a colon and the CNPJ.
  static constexpr const char* kIcpCommonName = "EMPRESA TESTE LTDA:12345678000195";
  // Subject CN of `icpSanCert`, whose CNPJ is only in the subjectAltName
  // otherName 2.16.76.1.3.3 (an OCTET STRING of the 14 digits).
  static constexpr const char* kIcpSanCommonName = "EMPRESA TESTE LTDA";
  // A host name outside this machine (of the reserved .test domain) that the
  // server certificate also carries: reached only through a fake proxy that
  // tunnels every name to a local peer.
  static constexpr const char* kOutsideHost = "servidor.externo.test";

  std::filesystem::path folder;

  std::filesystem::path caCert;  // self-signed CA, PEM
  std::filesystem::path caKey;   // PEM, unencrypted

  std::filesystem::path serverCert;  // CN=localhost, SAN DNS:localhost, DNS:kOutsideHost, IP:127.0.0.1,
                                    // IP:127.0.0.2, signed by the CA
  std::filesystem::path serverKey;

  std::filesystem::path clientCert;  // CN=Cliente Teste
  std::filesystem::path clientKey;
  std::filesystem::path clientPfx;  // key + cert + CA, protected by pfxPassword

  std::filesystem::path icpCert;  // CN=kIcpCommonName
  std::filesystem::path icpKey;
  std::filesystem::path icpPfx;

  std::filesystem::path icpSanCert;  // CN=kIcpSanCommonName, CNPJ in the SAN only
  std::filesystem::path icpSanKey;
  std::filesystem::path icpSanPfx;

  std::string pfxPassword;

  // Serial numbers as upper-case hex, most significant byte first.
  std::string clientSerial;
  std::string icpSerial;
  std::string icpSanSerial;
};

// Generates a fresh set into `folder` (which must exist). Client keys are RSA
// 2048, the CA and server keys EC P-256; certificates are valid from a day ago
// for 365 days and signed with SHA-256. Throws std::runtime_error with OpenSSL's message on failure.
TestCertificates GenerateTestCertificates(const std::filesystem::path& folder);

// One set per test process, generated on first use into a private temporary
// folder that is removed at exit. Key generation is the slow part; tests that
// do not need their own set share this one. Thread-safe.
const TestCertificates& SharedTestCertificates();

// Empties this thread's OpenSSL error queue into one text, the messages joined
// by "; "; empty when the queue was empty.
std::string OpenSslErrors();

}  // namespace platform::testing
