// TlsCredentials: a client certificate, its private key and the extra chain,
// as OpenSSL objects, shared read-only between a facade and its send threads.
// Immutable after construction; any thread may use it.
#pragma once

#include <memory>
#include <string>
#include <vector>

typedef struct evp_pkey_st EVP_PKEY;
typedef struct x509_st X509;

namespace nfe {

struct OpenSslDeleter {
  void operator()(EVP_PKEY* key) const;
  void operator()(X509* cert) const;
};
using EvpPkeyPtr = std::unique_ptr<EVP_PKEY, OpenSslDeleter>;
using X509Ptr = std::unique_ptr<X509, OpenSslDeleter>;

struct TlsCredentials {
  EvpPkeyPtr key;
  X509Ptr certificate;
  std::vector<X509Ptr> chain;
};

// Decoded PKCS#12 data. Files protected with the old RC2-40 cipher load too:
// the legacy algorithms are made available on first need.
struct Pkcs12Conteudo {
  EvpPkeyPtr key;
  X509Ptr certificate;
  std::vector<X509Ptr> chain;
};

// Parses `dados` with `senha`. Returns false, with the OpenSSL error text in
// `erro` ("Error: <code> - <text>"), when the data cannot be decoded or the
// password does not open it.
bool LerPkcs12(const std::string& dados, const std::string& senha, Pkcs12Conteudo& saida,
               std::string& erro);

// The text of the oldest queued OpenSSL error as "Error: %d - %s", and clears the queue.
std::string TextoErroOpenSSL();

}  // namespace nfe
