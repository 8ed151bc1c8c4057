/*
 * Turns a password into a text of four parts joined by '$' (scheme, iterations, salt, hash) and
 * checks a password against such a text. Both directions go through Derivar, so they normalise the
 * password in the same way. The check takes the iteration count and salt from the stored text, so
 * hashes made with different counts can be verified side by side.
 */
#include "shared/funcoes/senha_hash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <charconv>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/core/ascii_text.h"
#include "platform/core/base64.h"

namespace shared {

namespace {

constexpr std::string_view kEsquema = "pbkdf2-sha256";
constexpr size_t kTamanhoSal = 16;
constexpr size_t kTamanhoHash = 32;
// Bounds a stored value may name: below is no protection, above is a value
// meant to hold the check up.
constexpr int kIteracoesMinimas = 10000;
constexpr int kIteracoesMaximas = 10000000;

// Outer spaces and letter case do not count: " abc " and "ABC" give the same hash. Changing this
// rule would make stored hashes stop matching.
std::string SenhaCanonica(std::string_view senha) { return platform::ToUpper(platform::TrimSpace(senha)); }

std::optional<std::string> Derivar(std::string_view senha, std::string_view sal, int iteracoes) {
  const std::string canonica = SenhaCanonica(senha);
  std::string hash(kTamanhoHash, '\0');
  if (PKCS5_PBKDF2_HMAC(canonica.data(), static_cast<int>(canonica.size()),
                        reinterpret_cast<const unsigned char*>(sal.data()), static_cast<int>(sal.size()), iteracoes,
                        EVP_sha256(), static_cast<int>(hash.size()), reinterpret_cast<unsigned char*>(hash.data())) != 1) {
    return std::nullopt;
  }
  return hash;
}

// Empty parts are kept, so "a$$b" gives three. The views point into texto, which must outlive
// them.
std::vector<std::string_view> Partes(std::string_view texto) {
  std::vector<std::string_view> partes;
  size_t inicio = 0;
  for (;;) {
    const size_t fim = texto.find('$', inicio);
    partes.push_back(texto.substr(inicio, fim == std::string_view::npos ? std::string_view::npos : fim - inicio));
    if (fim == std::string_view::npos) return partes;
    inicio = fim + 1;
  }
}

}  // namespace

std::string GerarHashSenha(std::string_view senha, int iteracoes) {
  if (iteracoes < kIteracoesMinimas || iteracoes > kIteracoesMaximas) {
    throw std::invalid_argument("número de iterações fora do limite");
  }
  std::string sal(kTamanhoSal, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(sal.data()), static_cast<int>(sal.size())) != 1) {
    throw std::runtime_error("Não foi possível gerar o sal da senha.");
  }
  const std::optional<std::string> hash = Derivar(senha, sal, iteracoes);
  if (!hash) throw std::runtime_error("Não foi possível calcular o hash da senha.");
  // Base64 has no '$' in its alphabet, so the separators stay unambiguous.
  return std::string(kEsquema) + "$" + std::to_string(iteracoes) + "$" + platform::Base64Codifica(sal) + "$" +
         platform::Base64Codifica(*hash);
}

bool ConfereHashSenha(std::string_view senha, std::string_view armazenado) {
  const std::vector<std::string_view> partes = Partes(platform::TrimSpace(armazenado));
  if (partes.size() != 4 || partes[0] != kEsquema) return false;
  int iteracoes = 0;
  const auto [fim, erro] = std::from_chars(partes[1].data(), partes[1].data() + partes[1].size(), iteracoes);
  // The number must fill its whole part: "10000x" stops early and is refused.
  if (erro != std::errc() || fim != partes[1].data() + partes[1].size()) return false;
  if (iteracoes < kIteracoesMinimas || iteracoes > kIteracoesMaximas) return false;
  const std::optional<std::string> sal = platform::Base64Decodifica(partes[2]);
  const std::optional<std::string> esperado = platform::Base64Decodifica(partes[3]);
  if (!sal || sal->empty() || !esperado || esperado->size() != kTamanhoHash) return false;
  const std::optional<std::string> hash = Derivar(senha, *sal, iteracoes);
  // CRYPTO_memcmp takes the same time wherever the bytes differ. It reads exactly 32 bytes from
  // each side, which the size check above guarantees for the stored hash.
  return hash && CRYPTO_memcmp(hash->data(), esperado->data(), kTamanhoHash) == 0;
}

}  // namespace shared
