/*
 * Checks the password hash from outside: values made by GerarHashSenha at a reduced iteration
 * count are matched by ConfereHashSenha against spellings of the password, recomputed with OpenSSL
 * from the salt they carry, and then replaced by damaged forms that must not match.
 */
#include "shared/funcoes/senha_hash.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>

#include "platform/core/base64.h"

namespace shared {
namespace {

constexpr int kRapido = 10000;  // the floor: enough for the tests

TEST(SenhaHashTest, HashChecksThePasswordAsTheRegisterStoresItAndCarriesItsParameters) {
  const std::string valor = GerarHashSenha(" segredo1 ", kRapido);
  EXPECT_EQ(valor.rfind("pbkdf2-sha256$10000$", 0), 0u) << valor;
  EXPECT_NE(valor, GerarHashSenha(" segredo1 ", kRapido));  // a fresh salt each time
  struct Caso {
    const char* senha;
    bool confere;
  } casos[] = {{"segredo1", true}, {"SEGREDO1", true}, {"  SeGrEdO1", true}, {"segredo2", false}, {"", false},
               {"segredo", false}};
  for (const Caso& c : casos) EXPECT_EQ(ConfereHashSenha(c.senha, valor), c.confere) << c.senha;
}

// The stored value is standard PBKDF2-HMAC-SHA256: an independent derivation
// from its own parameters gives its hash.
TEST(SenhaHashTest, TheStoredValueIsPlainPbkdf2) {
  const std::string valor = GerarHashSenha("abc", kRapido);
  // The prefix with its '$' takes indexes 0 to 13, so the search from 14 starts at the iteration
  // count: for 10000 it puts a at 19 and the salt at 20, while b is the '$' before the hash.
  const size_t a = valor.find('$', 14), b = valor.find('$', a + 1);
  const std::string sal = platform::Base64Decodifica(valor.substr(a + 1, b - a - 1)).value();
  unsigned char hash[32];
  ASSERT_EQ(PKCS5_PBKDF2_HMAC("ABC", 3, reinterpret_cast<const unsigned char*>(sal.data()), static_cast<int>(sal.size()),
                              kRapido, EVP_sha256(), 32, hash),
            1);
  EXPECT_EQ(valor.substr(b + 1), platform::Base64Codifica(std::string(reinterpret_cast<char*>(hash), 32)));
}

TEST(SenhaHashTest, MalformedValuesNeverMatch) {
  const std::string valor = GerarHashSenha("abc", kRapido);
  // The first 20 characters are the prefix and the count, so substr(20) keeps a genuine salt and
  // hash. Cutting 4 of the hash's 44 Base64 characters leaves well-formed Base64 of 30 bytes, too
  // short to match.
  const std::string casos[] = {"",
                               "abc",
                               "pbkdf2-sha256$10000$",
                               "sha1$10000$" + valor.substr(20),
                               "pbkdf2-sha256$1$" + valor.substr(20),
                               "pbkdf2-sha256$99999999999$" + valor.substr(20),
                               valor.substr(0, valor.size() - 4),
                               valor + "$x"};
  for (const std::string& c : casos) EXPECT_FALSE(ConfereHashSenha("abc", c)) << c;
  EXPECT_THROW(GerarHashSenha("abc", 1), std::invalid_argument);
}

}  // namespace
}  // namespace shared
