// The token's key is handed to OpenSSL as an RSA or EC key whose private
// operation is ours (an RSA_METHOD or EC_KEY_METHOD). OpenSSL 3 marks those
// interfaces deprecated in favour of providers, but they are still the
// supported way to make a key whose private half lives elsewhere, and OpenSSL
// routes such keys through them for both EVP_PKEY_sign and TLS.
#define OPENSSL_SUPPRESS_DEPRECATED

#include "nfe_component/security/token_pkcs11.h"

#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <p11-kit/pkcs11.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>

#include "nfe_component/security/dfe_exceptions.h"
#include "nfe_component/security/onde_corrigir.h"
#include "nfe_component/security/pin_token.h"
#include "platform/core/ascii_text.h"
#include "platform/core/shared_library.h"

// Compiled in a batch, the OpenSSL headers may have been read before the
// define above; the deprecation warnings of these calls are silenced for
// this file alone either way.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace nfe {

namespace {

// The width of eight fills with zeros on the left, so CKR_PIN_INCORRECT, 160 in decimal, reads
// 0x000000A0 as in the PKCS#11 headers.
std::string CodigoPkcs11(CK_RV rv) {
  char texto[32];
  std::snprintf(texto, sizeof texto, "0x%08lX", static_cast<unsigned long>(rv));
  return texto;
}

// A fixed-width, blank-padded PKCS#11 text field, trimmed.
template <size_t N>
std::string Campo(const CK_UTF8CHAR (&campo)[N]) {
  // The field has no terminating zero, so its length N must be given; reading it as a C string
  // would run on into the next field.
  return std::string(platform::TrimSpace(std::string(reinterpret_cast<const char*>(campo), N)));
}

class ModuloCarregado;

// One logged-in session holding one private key, shared by every copy of the
// EVP_PKEY made from it. PKCS#11 lets one session run one operation at a
// time, so signatures are serialised here.
struct SessaoChave {
  // Keeps the module alive as long as the session, since the destructor closes the session through
  // the module's function list.
  std::shared_ptr<ModuloCarregado> modulo;
  CK_SESSION_HANDLE sessao = CK_INVALID_HANDLE;
  CK_OBJECT_HANDLE chave = CK_INVALID_HANDLE;
  // Held from C_SignInit to the end of C_Sign by both signing functions.
  std::mutex mutex;
  ~SessaoChave();
};

// Certificados lists what the tokens hold; ChavePrivada takes one of those entries, opens a
// session, logs in through Entrar and returns an OpenSSL key tied to that session. Objects must be
// owned by a shared_ptr, as AbrirModuloPkcs11 makes them, because ChavePrivada calls
// shared_from_this.
class ModuloCarregado : public ModuloPkcs11, public std::enable_shared_from_this<ModuloCarregado> {
 public:
  ModuloCarregado(std::string caminho, platform::SharedLibrary biblioteca, CK_FUNCTION_LIST* funcoes)
      : ModuloPkcs11(std::move(caminho)), biblioteca_(std::move(biblioteca)), f_(funcoes) {}

  CK_FUNCTION_LIST* F() const { return f_; }

  std::vector<CertificadoToken> Certificados() override;
  EvpPkeyPtr ChavePrivada(const CertificadoToken& certificado, const std::string& senha) override;

 private:
  // Does not return, so callers need no exit after it. The text after \r tells the user what to
  // check.
  [[noreturn]] void Falha(const std::string& oque, CK_RV rv) const {
    throw EFiscalDFeException("Falha no token (módulo PKCS#11 \"" + caminho_ + "\"): " + oque + ", erro " +
                              CodigoPkcs11(rv) + ".\rVerifique se o token está conectado e se o módulo é o do "
                              "fabricante do token (" + kOndeModuloPkcs11 + ").");
  }
  std::vector<CK_OBJECT_HANDLE> Procurar(CK_SESSION_HANDLE sessao, CK_ATTRIBUTE* modelo, CK_ULONG n) const;
  std::string Atributo(CK_SESSION_HANDLE sessao, CK_OBJECT_HANDLE objeto, CK_ATTRIBUTE_TYPE tipo) const;
  void Entrar(CK_SESSION_HANDLE sessao, const CertificadoToken& certificado, const std::string& senha,
              const CK_TOKEN_INFO& info);

  platform::SharedLibrary biblioteca_;
  // This table belongs to the loaded library and is valid only while biblioteca_ stays open.
  CK_FUNCTION_LIST* f_;
};

SessaoChave::~SessaoChave() {
  // A valid handle implies a set modulo: ChavePrivada fills modulo before it moves the handle in.
  // A SessaoChave dropped earlier has nothing to close.
  if (sessao != CK_INVALID_HANDLE) modulo->F()->C_CloseSession(sessao);
}

// Collects the handles matching all `n` attributes of `modelo`, in batches: 70 objects arrive as
// 32, 32 and 6, and a batch of 0 ends the loop. No match gives an empty vector, while an error
// from the module throws.
std::vector<CK_OBJECT_HANDLE> ModuloCarregado::Procurar(CK_SESSION_HANDLE sessao, CK_ATTRIBUTE* modelo,
                                                        CK_ULONG n) const {
  std::vector<CK_OBJECT_HANDLE> achados;
  CK_RV rv = f_->C_FindObjectsInit(sessao, modelo, n);
  if (rv != CKR_OK) Falha("procura de objetos", rv);
  CK_OBJECT_HANDLE lote[32];
  CK_ULONG quantos = 0;
  while ((rv = f_->C_FindObjects(sessao, lote, 32, &quantos)) == CKR_OK && quantos > 0) {
    achados.insert(achados.end(), lote, lote + quantos);
  }
  // The search is closed before the error is looked at, because a session allows one active search
  // and would refuse the next C_FindObjectsInit.
  f_->C_FindObjectsFinal(sessao);
  if (rv != CKR_OK) Falha("procura de objetos", rv);
  return achados;
}

// Asks twice: with a null pointer the module reports only the length, then it fills a buffer of
// that size. An attribute that is absent or may not be read gives an empty string, the same as one
// that is present but empty, so callers treat the two alike.
std::string ModuloCarregado::Atributo(CK_SESSION_HANDLE sessao, CK_OBJECT_HANDLE objeto,
                                      CK_ATTRIBUTE_TYPE tipo) const {
  CK_ATTRIBUTE attr{tipo, nullptr, 0};
  if (f_->C_GetAttributeValue(sessao, objeto, &attr, 1) != CKR_OK || attr.ulValueLen == CK_UNAVAILABLE_INFORMATION) {
    return {};
  }
  std::string valor(attr.ulValueLen, '\0');
  attr.pValue = valor.data();
  if (f_->C_GetAttributeValue(sessao, objeto, &attr, 1) != CKR_OK) return {};
  // The second call reports the bytes it really wrote, which may be fewer than first announced;
  // the unused zeros are cut off.
  valor.resize(attr.ulValueLen);
  return valor;
}

// A session that is closed when the scope ends unless released.
class SessaoTemporaria {
 public:
  SessaoTemporaria(CK_FUNCTION_LIST* f, CK_SESSION_HANDLE h) : f_(f), h_(h) {}
  ~SessaoTemporaria() {
    if (h_ != CK_INVALID_HANDLE) f_->C_CloseSession(h_);
  }
  // A copy would close the same handle twice.
  SessaoTemporaria(const SessaoTemporaria&) = delete;
  SessaoTemporaria& operator=(const SessaoTemporaria&) = delete;
  CK_SESSION_HANDLE get() const { return h_; }
  // Hands the handle to the caller, who must close it from then on; the destructor sees the
  // invalid handle and does nothing.
  CK_SESSION_HANDLE release() {
    CK_SESSION_HANDLE h = h_;
    h_ = CK_INVALID_HANDLE;
    return h;
  }

 private:
  CK_FUNCTION_LIST* f_;
  CK_SESSION_HANDLE h_;
};

std::vector<CertificadoToken> ModuloCarregado::Certificados() {
  CK_ULONG n = 0;
  // CK_TRUE limits the list to slots with a token present. The first call gives only the count,
  // used to size the vector.
  CK_RV rv = f_->C_GetSlotList(CK_TRUE, nullptr, &n);
  if (rv != CKR_OK) Falha("lista de leitores", rv);
  std::vector<CK_SLOT_ID> slots(n);
  rv = f_->C_GetSlotList(CK_TRUE, slots.data(), &n);
  if (rv != CKR_OK) Falha("lista de leitores", rv);
  // A token pulled out between the two calls leaves fewer slots than counted, so the tail is
  // dropped.
  slots.resize(n);

  std::vector<CertificadoToken> out;
  for (CK_SLOT_ID slot : slots) {
    CK_TOKEN_INFO info{};
    // A token that cannot be read or was never initialised is skipped, so that it does not hide
    // the certificates of the others.
    if (f_->C_GetTokenInfo(slot, &info) != CKR_OK || (info.flags & CKF_TOKEN_INITIALIZED) == 0) continue;
    CK_SESSION_HANDLE h = CK_INVALID_HANDLE;
    // The session is read-only and not logged in, so listing asks for no PIN; PKCS#11 shows only
    // public objects unless the process has already logged in to that token.
    if (f_->C_OpenSession(slot, CKF_SERIAL_SESSION, nullptr, nullptr, &h) != CKR_OK) continue;
    SessaoTemporaria sessao(f_, h);
    CK_OBJECT_CLASS classe = CKO_CERTIFICATE;
    CK_CERTIFICATE_TYPE tipo = CKC_X_509;
    CK_ATTRIBUTE modelo[] = {{CKA_CLASS, &classe, sizeof classe}, {CKA_CERTIFICATE_TYPE, &tipo, sizeof tipo}};
    for (CK_OBJECT_HANDLE objeto : Procurar(sessao.get(), modelo, 2)) {
      // An unreadable value comes back empty, fails to decode and is skipped like any other object
      // that is not valid DER.
      const std::string der = Atributo(sessao.get(), objeto, CKA_VALUE);
      const unsigned char* p = reinterpret_cast<const unsigned char*>(der.data());
      X509Ptr cert(d2i_X509(nullptr, &p, static_cast<long>(der.size())));
      if (!cert) {
        // Otherwise the decoding error would stay in this thread's queue and could be reported
        // later as the cause of some other failure.
        ERR_clear_error();
        continue;
      }
      CertificadoToken c;
      c.certificado = std::move(cert);
      // This ID is what ChavePrivada uses to find the matching private key; a certificate without
      // one is listed but its key cannot be found.
      c.id = Atributo(sessao.get(), objeto, CKA_ID);
      c.slot = slot;
      c.rotuloToken = Campo(info.label);
      c.serieToken = Campo(info.serialNumber);
      out.push_back(std::move(c));
    }
  }
  return out;
}

// The holder's common name, cut at 255 bytes, or an empty string when the certificate has none.
std::string NomeTitular(X509* cert) {
  char cn[256] = {0};
  X509_NAME_get_text_by_NID(X509_get_subject_name(cert), NID_commonName, cn, sizeof cn);
  return cn;
}

// Logs the session in, or throws a message for the user. The PIN comes from the reader's keypad,
// from `senha`, or from PinDoToken when `senha` is empty. A PIN already refused stops before it
// reaches the token; a typed one is kept after a login that succeeds, and a refused one is marked
// and forgotten.
void ModuloCarregado::Entrar(CK_SESSION_HANDLE sessao, const CertificadoToken& certificado,
                             const std::string& senha, const CK_TOKEN_INFO& info) {
  const std::string serie = NumeroSerieHex(certificado.certificado.get());
  const std::string nomeToken = "\"" + certificado.rotuloToken + "\" (série " + certificado.serieToken + ")";
  if (info.flags & CKF_PROTECTED_AUTHENTICATION_PATH) {
    // A reader with its own keypad takes the PIN itself.
    const CK_RV rv = f_->C_Login(sessao, CKU_USER, nullptr, 0);
    if (rv == CKR_OK || rv == CKR_USER_ALREADY_LOGGED_IN) return;
    Falha("PIN no teclado do leitor", rv);
  }
  // The module path takes part in the key, so tokens with the same serial and label under
  // different modules keep separate PINs and refusals.
  const std::string chaveToken = caminho_ + '\n' + certificado.serieToken + '\n' + certificado.rotuloToken;
  const bool daConfiguracao = !senha.empty();
  // A working copy: C_Login takes a pointer to non-const bytes, and the copy is wiped after use.
  std::string pin = senha;
  if (!daConfiguracao) {
    PedidoPinToken pedido{nomeToken, NomeTitular(certificado.certificado.get()), serie};
    std::optional<std::string> dado = PinDoToken(chaveToken, pedido);
    if (!dado || dado->empty()) {
      throw EFiscalDFeException("PIN do token " + nomeToken + " não informado (certificado Série: \"" + serie +
                                "\").\rInforme a senha do certificado (o PIN do token) em Configurações › 8.NF-e, "
                                "ou digite-a quando o programa pedir.");
    }
    pin = std::move(*dado);
  }
  const std::string ondeCorrigir = daConfiguracao ? std::string("\rCorrija a senha do certificado em "
                                                                "Configurações › 8.NF-e.")
                                                  : std::string("\rDigite o PIN correto quando o programa pedir.");
  // Checked before C_Login because each wrong login uses up one of the token's limited attempts.
  // Sends repeated with the same wrong PIN thus cost one attempt, not one each.
  if (PinJaRecusado(chaveToken, pin)) {
    OPENSSL_cleanse(pin.data(), pin.size());
    throw EFiscalDFeException("O cartão não pode ser acessado porque o PIN errado foi apresentado. (token " +
                              nomeToken + "; este PIN já foi recusado e não é tentado de novo, para o token não "
                              "ser bloqueado)" + ondeCorrigir);
  }
  const CK_RV rv = f_->C_Login(sessao, CKU_USER, reinterpret_cast<CK_UTF8CHAR*>(pin.data()),
                               static_cast<CK_ULONG>(pin.size()));
  // Login belongs to the process and the token, not to one session, so another thread may have
  // logged in since ChavePrivada looked; that counts as success.
  if (rv == CKR_OK || rv == CKR_USER_ALREADY_LOGGED_IN) {
    if (!daConfiguracao) GuardarPinDoToken(chaveToken, pin);
    OPENSSL_cleanse(pin.data(), pin.size());
    return;
  }
  if (rv == CKR_PIN_INCORRECT || rv == CKR_PIN_INVALID || rv == CKR_PIN_LEN_RANGE) {
    // The digest must be taken before the wipe below, which would leave only zeros to mark.
    MarcarPinRecusado(chaveToken, pin);
    // Without this, PinDoToken would keep returning the refused PIN, the check above would stop
    // it, and the user would never be asked again.
    EsquecerPinDoToken(chaveToken);
    OPENSSL_cleanse(pin.data(), pin.size());
    throw EFiscalDFeException("O cartão não pode ser acessado porque o PIN errado foi apresentado. (token " +
                              nomeToken + ")" + ondeCorrigir);
  }
  OPENSSL_cleanse(pin.data(), pin.size());
  if (rv == CKR_PIN_LOCKED || rv == CKR_PIN_EXPIRED) {
    // Nothing is marked as refused here, since the token did not call this PIN wrong; the user is
    // asked again once the token is unlocked.
    EsquecerPinDoToken(chaveToken);
    throw EFiscalDFeException(
        "O cartão não pode ser acessado porque o número máximo de tentativas de entrada de PIN foi atingido (token " +
        nomeToken + ").\rDesbloqueie o token com o programa do fabricante.");
  }
  Falha("entrada com o PIN", rv);
}

// The RSA method whose private operation signs on the token, and the slot of
// the RSA object that points at the session holding the key.
int IndiceSessao();

// OpenSSL calls this for the private operation of a key made by ChaveEvp. Returns the number of
// signature bytes written to `saida`, or -1, which OpenSSL treats as failure.
int AssinarNoToken(int tamanho, const unsigned char* dados, unsigned char* saida, RSA* rsa, int padding) {
  auto* dono = static_cast<std::shared_ptr<SessaoChave>*>(RSA_get_ex_data(rsa, IndiceSessao()));
  if (dono == nullptr || !*dono) return -1;
  SessaoChave* s = dono->get();
  // PKCS#1 v1.5 over the DigestInfo OpenSSL built (XML signatures, TLS 1.2);
  // without padding OpenSSL has already laid out a PSS block (TLS 1.3).
  CK_MECHANISM mecanismo{padding == RSA_PKCS1_PADDING ? CKM_RSA_PKCS : CKM_RSA_X_509, nullptr, 0};
  // Any other padding is refused before the token is touched, as the mechanism chosen above would
  // not fit it.
  if (padding != RSA_PKCS1_PADDING && padding != RSA_NO_PADDING) return -1;
  // C_SignInit leaves an operation open in the session until C_Sign ends it. Two threads using
  // copies of the same key would otherwise mix their calls.
  std::lock_guard<std::mutex> lock(s->mutex);
  CK_FUNCTION_LIST* f = s->modulo->F();
  if (f->C_SignInit(s->sessao, &mecanismo, s->chave) != CKR_OK) return -1;
  // On the way in this is the room in `saida`, the size of the modulus, for example 256 bytes for
  // a 2048-bit key; C_Sign replaces it with the length written.
  CK_ULONG n = static_cast<CK_ULONG>(RSA_size(rsa));
  if (f->C_Sign(s->sessao, const_cast<unsigned char*>(dados), static_cast<CK_ULONG>(tamanho), saida, &n) != CKR_OK) {
    return -1;
  }
  return static_cast<int>(n);
}

// Replaces OpenSSL's own decryption, which would need the private numbers this RSA object does not
// hold.
int DecifrarNoToken(int, const unsigned char*, unsigned char*, RSA*, int) { return -1; }

// OpenSSL runs this when the RSA or EC_KEY is freed. It deletes the heap copy of the shared_ptr,
// and when that was the last one the session closes too.
void LiberarSessao(void*, void* ptr, CRYPTO_EX_DATA*, int, long, void*) {
  delete static_cast<std::shared_ptr<SessaoChave>*>(ptr);
}

// Registered once, on first use; ChaveEvp stores and AssinarNoToken reads under the same index,
// and registering it again would give a different one.
int IndiceSessao() {
  static const int indice = RSA_get_ex_new_index(0, nullptr, nullptr, nullptr, LiberarSessao);
  return indice;
}

const RSA_METHOD* MetodoToken() {
  static RSA_METHOD* metodo = [] {
    // Starting from a copy of OpenSSL's method keeps its public operations, such as verification,
    // in software; only the two private ones change. All token keys share this object, which is
    // never freed.
    RSA_METHOD* m = RSA_meth_dup(RSA_PKCS1_OpenSSL());
    RSA_meth_set1_name(m, "Varejon token PKCS#11");
    RSA_meth_set_priv_enc(m, AssinarNoToken);
    RSA_meth_set_priv_dec(m, DecifrarNoToken);
    return m;
  }();
  return metodo;
}

// ECDSA on the token: CKM_ECDSA signs the digest OpenSSL computed and
// returns r and s side by side, each as long as the curve's order.
int IndiceSessaoEc();

// The two BIGNUM arguments carry values precomputed for a software signature and are ignored. The
// caller owns the returned signature; null means failure.
ECDSA_SIG* AssinarEcNoToken(const unsigned char* digest, int tamanho, const BIGNUM*, const BIGNUM*, EC_KEY* ec) {
  auto* dono = static_cast<std::shared_ptr<SessaoChave>*>(EC_KEY_get_ex_data(ec, IndiceSessaoEc()));
  if (dono == nullptr || !*dono) return nullptr;
  SessaoChave* s = dono->get();
  CK_MECHANISM mecanismo{CKM_ECDSA, nullptr, 0};
  unsigned char assinatura[2 * 66];  // r and s of the largest curve, P-521
  CK_ULONG n = sizeof assinatura;
  {
    std::lock_guard<std::mutex> lock(s->mutex);
    CK_FUNCTION_LIST* f = s->modulo->F();
    if (f->C_SignInit(s->sessao, &mecanismo, s->chave) != CKR_OK) return nullptr;
    if (f->C_Sign(s->sessao, const_cast<unsigned char*>(digest), static_cast<CK_ULONG>(tamanho), assinatura, &n) !=
        CKR_OK) {
      return nullptr;
    }
  }
  // An odd or zero length cannot be split into r and s. For P-256 the token returns 64 bytes: 32
  // for r, then 32 for s.
  if (n == 0 || n % 2 != 0) return nullptr;
  const int metade = static_cast<int>(n / 2);
  BIGNUM* r = BN_bin2bn(assinatura, metade, nullptr);
  BIGNUM* sv = BN_bin2bn(assinatura + metade, metade, nullptr);
  ECDSA_SIG* sig = ECDSA_SIG_new();
  // Once ECDSA_SIG_set0 succeeds, the signature owns r and s. Before that they are still ours, so
  // the failure path frees all three; the free functions accept null.
  if (r == nullptr || sv == nullptr || sig == nullptr || ECDSA_SIG_set0(sig, r, sv) != 1) {
    BN_free(r);
    BN_free(sv);
    ECDSA_SIG_free(sig);
    return nullptr;
  }
  return sig;
}

int IndiceSessaoEc() {
  static const int indice = EC_KEY_get_ex_new_index(0, nullptr, nullptr, nullptr, LiberarSessao);
  return indice;
}

const EC_KEY_METHOD* MetodoTokenEc() {
  static EC_KEY_METHOD* metodo = [] {
    EC_KEY_METHOD* m = EC_KEY_METHOD_new(EC_KEY_OpenSSL());
    int (*assinar)(int, const unsigned char*, int, unsigned char*, unsigned int*, const BIGNUM*, const BIGNUM*,
                   EC_KEY*) = nullptr;
    int (*preparar)(EC_KEY*, BN_CTX*, BIGNUM**, BIGNUM**) = nullptr;
    ECDSA_SIG* (*assinarSig)(const unsigned char*, int, const BIGNUM*, const BIGNUM*, EC_KEY*) = nullptr;
    // EC_KEY_METHOD_set_sign replaces all three functions at once, so the default `assinar` is
    // read first and put back unchanged.
    EC_KEY_METHOD_get_sign(m, &assinar, &preparar, &assinarSig);
    // The DER signature OpenSSL builds from ours; nothing to prepare, since
    // the random value is chosen on the token.
    EC_KEY_METHOD_set_sign(m, assinar, nullptr, AssinarEcNoToken);
    return m;
  }();
  return metodo;
}

// Makes the EC counterpart of the RSA key below. The EC_KEY is a copy because the original belongs
// to the certificate, whose own key must keep its normal method.
EvpPkeyPtr ChaveEcEvp(EVP_PKEY* publica, std::shared_ptr<SessaoChave> sessao) {
  const EC_KEY* original = EVP_PKEY_get0_EC_KEY(publica);
  EC_KEY* ec = original != nullptr ? EC_KEY_dup(original) : nullptr;
  if (ec == nullptr || EC_KEY_set_method(ec, MetodoTokenEc()) != 1) {
    EC_KEY_free(ec);
    throw EFiscalDFeException("Falha ao preparar a chave do token para o OpenSSL.");
  }
  // From here the EC_KEY owns this reference to the session, so freeing it on the failure path
  // below also runs LiberarSessao.
  EC_KEY_set_ex_data(ec, IndiceSessaoEc(), new std::shared_ptr<SessaoChave>(std::move(sessao)));
  EvpPkeyPtr chave(EVP_PKEY_new());
  // On success the EVP_PKEY takes over `ec`, so it is freed here only when the assignment did not
  // happen.
  if (!chave || EVP_PKEY_assign_EC_KEY(chave.get(), ec) != 1) {
    EC_KEY_free(ec);
    throw EFiscalDFeException("Falha ao preparar a chave do token para o OpenSSL.");
  }
  return chave;
}

// Builds a key that has the certificate's public numbers and no private ones, with the session
// attached for signing. Throws when the type is neither RSA nor EC.
EvpPkeyPtr ChaveEvp(X509* cert, std::shared_ptr<SessaoChave> sessao) {
  EVP_PKEY* publica = X509_get0_pubkey(cert);
  // An EC key serves the TLS connection; the note's signature, which must be
  // RSA, refuses it where it signs.
  if (publica != nullptr && EVP_PKEY_get_base_id(publica) == EVP_PKEY_EC) {
    return ChaveEcEvp(publica, std::move(sessao));
  }
  if (publica == nullptr || EVP_PKEY_get_base_id(publica) != EVP_PKEY_RSA) {
    throw EFiscalDFeException("O certificado do token não tem chave RSA nem ECDSA; o programa não sabe usá-lo.\r" +
                              std::string(kOndeCorrigirCertificado));
  }
  BIGNUM* n = nullptr;
  BIGNUM* e = nullptr;
  // Each call allocates a new number that we own, and leaves the pointer null on failure, which is
  // tested below together with RSA_new.
  EVP_PKEY_get_bn_param(publica, "n", &n);
  EVP_PKEY_get_bn_param(publica, "e", &e);
  RSA* rsa = RSA_new();
  // RSA_set0_key takes over n and e when it succeeds. The private exponent is passed as null
  // because it never leaves the token.
  if (rsa == nullptr || n == nullptr || e == nullptr || RSA_set0_key(rsa, n, e, nullptr) != 1) {
    BN_free(n);
    BN_free(e);
    RSA_free(rsa);
    throw EFiscalDFeException("Falha ao preparar a chave do token para o OpenSSL.");
  }
  RSA_set_method(rsa, MetodoToken());
  // Tells OpenSSL that the private operation is done elsewhere and does not depend on private
  // numbers in this object.
  RSA_set_flags(rsa, RSA_FLAG_EXT_PKEY);
  RSA_set_ex_data(rsa, IndiceSessao(), new std::shared_ptr<SessaoChave>(std::move(sessao)));
  EvpPkeyPtr chave(EVP_PKEY_new());
  if (!chave || EVP_PKEY_assign_RSA(chave.get(), rsa) != 1) {
    RSA_free(rsa);
    throw EFiscalDFeException("Falha ao preparar a chave do token para o OpenSSL.");
  }
  return chave;
}

// Opens a session of its own for the key, logs in if needed, finds the private key by the
// certificate's ID and wraps both for OpenSSL. The session then lives as long as the returned key
// or any other reference to it.
EvpPkeyPtr ModuloCarregado::ChavePrivada(const CertificadoToken& certificado, const std::string& senha) {
  CK_TOKEN_INFO info{};
  CK_RV rv = f_->C_GetTokenInfo(certificado.slot, &info);
  if (rv != CKR_OK) Falha("leitura do token", rv);
  CK_SESSION_HANDLE h = CK_INVALID_HANDLE;
  rv = f_->C_OpenSession(certificado.slot, CKF_SERIAL_SESSION, nullptr, nullptr, &h);
  if (rv != CKR_OK) Falha("abertura de sessão", rv);
  // Every exception below, from a refused PIN to a missing key, closes the session through this
  // guard.
  SessaoTemporaria sessao(f_, h);
  // Another session of this process may hold the token open already (a
  // second company, the TLS connection of a send): then nothing is asked.
  CK_SESSION_INFO estado{};
  const bool jaEntrou = f_->C_GetSessionInfo(sessao.get(), &estado) == CKR_OK &&
                        (estado.state == CKS_RO_USER_FUNCTIONS || estado.state == CKS_RW_USER_FUNCTIONS);
  // A token that does not require login is used directly, without asking for a PIN.
  if ((info.flags & CKF_LOGIN_REQUIRED) && !jaEntrou) Entrar(sessao.get(), certificado, senha, info);

  CK_OBJECT_CLASS classe = CKO_PRIVATE_KEY;
  // CK_ATTRIBUTE holds a pointer to non-const bytes, so a local copy is used; it must outlive the
  // search.
  std::string id = certificado.id;
  std::vector<CK_ATTRIBUTE> modelo{{CKA_CLASS, &classe, sizeof classe}};
  if (!id.empty()) modelo.push_back({CKA_ID, id.data(), static_cast<CK_ULONG>(id.size())});
  // Without an ID the template would hold only the class and match any private key on the token,
  // perhaps that of another certificate, so the search is not made and the key counts as missing.
  const auto chaves = id.empty() ? std::vector<CK_OBJECT_HANDLE>()
                                 : Procurar(sessao.get(), modelo.data(), static_cast<CK_ULONG>(modelo.size()));
  if (chaves.empty()) {
    throw EFiscalDFeException("A chave privada do certificado Série: \"" +
                              NumeroSerieHex(certificado.certificado.get()) + "\" não está no token \"" +
                              certificado.rotuloToken + "\" (o certificado está, a chave não).\r" +
                              kOndeCorrigirCertificado);
  }
  auto s = std::make_shared<SessaoChave>();
  s->modulo = shared_from_this();
  s->chave = chaves.front();
  // Released only after the allocation above, which may throw, so the handle has exactly one owner
  // at each step. If ChaveEvp throws, the SessaoChave closes it.
  s->sessao = sessao.release();
  return ChaveEvp(certificado.certificado.get(), std::move(s));
}

// Modules stay loaded for the whole process: unloading one while a TLS
// session or another facade still holds its key would pull the code from
// under them, and several modules refuse a second initialisation.
struct Registro {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<ModuloCarregado>> modulos;
};

// Never destroyed, so the modules it holds are not unloaded while the program exits.
Registro& Modulos() {
  static Registro* registro = new Registro;
  return *registro;
}

[[noreturn]] void FalhaModulo(const std::string& caminho, const std::string& motivo) {
  throw EFiscalDFeException("Módulo PKCS#11 do token \"" + caminho + "\" " + motivo + ".\rInforme o caminho da "
                            "biblioteca PKCS#11 do fabricante do token em " + kOndeModuloPkcs11 + ".");
}

}  // namespace

// The lock is held through the whole load, so two threads asking for the same path load and
// initialise it once. Only a module that started is stored; after a failure the next call tries
// again.
std::shared_ptr<ModuloPkcs11> AbrirModuloPkcs11(const std::string& caminho) {
  std::lock_guard<std::mutex> lock(Modulos().mutex);
  auto it = Modulos().modulos.find(caminho);
  if (it != Modulos().modulos.end()) return it->second;

  std::error_code ec;
  // The overload with an error code returns false for a path that cannot be examined, so that case
  // too gets the message for the user instead of a filesystem exception.
  if (!std::filesystem::is_regular_file(caminho, ec)) FalhaModulo(caminho, "não encontrado");
  std::string erro;
  platform::SharedLibrary biblioteca = platform::SharedLibrary::Open(caminho, erro);
  if (!biblioteca.IsOpen()) FalhaModulo(caminho, "não pôde ser carregado (" + erro + ")");
  auto obter = reinterpret_cast<CK_C_GetFunctionList>(biblioteca.Symbol("C_GetFunctionList"));
  CK_FUNCTION_LIST* funcoes = nullptr;
  if (obter == nullptr || obter(&funcoes) != CKR_OK || funcoes == nullptr) {
    FalhaModulo(caminho, "não é uma biblioteca PKCS#11");
  }
  CK_C_INITIALIZE_ARGS args{};
  // Lets the module use the system's own locks, needed because several threads call it at once;
  // the mutex in SessaoChave covers only one session.
  args.flags = CKF_OS_LOCKING_OK;
  const CK_RV rv = funcoes->C_Initialize(&args);
  // The registry is keyed by the path as written, so the same library reached by a second spelling
  // may already be initialised; that is accepted.
  if (rv != CKR_OK && rv != CKR_CRYPTOKI_ALREADY_INITIALIZED) {
    FalhaModulo(caminho, "não iniciou (erro " + CodigoPkcs11(rv) + ")");
  }
  auto modulo = std::make_shared<ModuloCarregado>(caminho, std::move(biblioteca), funcoes);
  Modulos().modulos[caminho] = modulo;
  return modulo;
}

bool MesmoNumeroSerie(const std::string& a, const std::string& b) {
  // Drops leading zero bytes but keeps at least the last two digits: "00a1" becomes "A1" and
  // "0000" becomes "00", so the two forms of a serial compare equal whatever their case.
  const auto semZeros = [](const std::string& serie) {
    size_t inicio = 0;
    while (serie.size() - inicio > 2 && serie.compare(inicio, 2, "00") == 0) inicio += 2;
    return platform::ToUpper(serie.substr(inicio));
  };
  return semZeros(a) == semZeros(b);
}

// Writes each byte as two digits, high half first, so 0x0A gives "0A". OpenSSL stores the number
// without the leading zero byte that DER may add for the sign, which is why MesmoNumeroSerie
// ignores such zeros.
std::string NumeroSerieHex(X509* certificado) {
  static const char* const kDigitos = "0123456789ABCDEF";
  const ASN1_INTEGER* serial = X509_get_serialNumber(certificado);
  const unsigned char* bytes = ASN1_STRING_get0_data(serial);
  std::string out;
  for (int i = 0; i < ASN1_STRING_length(serial); ++i) {
    out += kDigitos[bytes[i] >> 4];
    out += kDigitos[bytes[i] & 0x0F];
  }
  return out;
}

}  // namespace nfe

#pragma GCC diagnostic pop
