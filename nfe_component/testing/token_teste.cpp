/*
 * Builds a throwaway SoftHSM2 token by mixing two routes: keys go in through the softhsm2-util
 * command line, and certificates go in through PKCS#11 calls on the loaded module. Criar first
 * writes the configuration and sets SOFTHSM2_CONF, because the tool and the module both find the
 * token folder through it. It then initialises the token, imports each key and writes the
 * certificate carrying the same id, noting its serial number for the tests. A failing step throws
 * std::runtime_error with the step's name. TokenSoftHsm runs this sequence once and hands out the
 * same result afterwards.
 */
#include "nfe_component/testing/token_teste.h"

#include <dlfcn.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <p11-kit/pkcs11.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

#include "nfe_component/security/tls_credentials.h"
#include "nfe_component/security/token_pkcs11.h"
#include "nfe_component/testing/certificados_teste.h"

namespace nfe::teste {

namespace {

// Tries the known install paths in order and takes the first that exists; throws when neither
// does.
std::string ModuloSoftHsm() {
  for (const char* caminho : {"/usr/lib/softhsm/libsofthsm2.so", "/usr/lib/x86_64-linux-gnu/softhsm/libsofthsm2.so"}) {
    if (std::filesystem::exists(caminho)) return caminho;
  }
  throw std::runtime_error("SoftHSM2 not installed (Debian package softhsm2; scripts/install-deps.sh installs it)");
}

// Turns a failed step into an exception, so the setup stops there and the steps after it can rely
// on the ones before.
void Exigir(bool ok, const std::string& oque) {
  if (!ok) throw std::runtime_error("SoftHSM test token: " + oque);
}

// With a null output pointer i2d_X509 allocates the buffer itself, so it is copied into the string
// and then released with OPENSSL_free.
std::string Der(X509* cert) {
  unsigned char* der = nullptr;
  const int n = i2d_X509(cert, &der);
  std::string out(reinterpret_cast<char*>(der), static_cast<size_t>(n));
  OPENSSL_free(der);
  return out;
}

// softhsm2-util imports keys only; the certificates are written as token
// objects through the module itself.
void GravarCertificado(const TokenTeste& token, X509* cert, const std::string& id, const std::string& rotulo) {
  // The handle is not closed here, so the module stays loaded, with its PKCS#11 state, between
  // calls.
  void* biblioteca = dlopen(token.modulo.c_str(), RTLD_NOW | RTLD_LOCAL);
  Exigir(biblioteca != nullptr, "dlopen");
  auto obter = reinterpret_cast<CK_C_GetFunctionList>(dlsym(biblioteca, "C_GetFunctionList"));
  CK_FUNCTION_LIST* f = nullptr;
  Exigir(obter != nullptr && obter(&f) == CKR_OK, "C_GetFunctionList");
  CK_C_INITIALIZE_ARGS args{};
  args.flags = CKF_OS_LOCKING_OK;
  const CK_RV rv = f->C_Initialize(&args);
  // Criar calls this function three times and nothing here finalises the module, so the later
  // calls find it already initialised; that answer counts as success.
  Exigir(rv == CKR_OK || rv == CKR_CRYPTOKI_ALREADY_INITIALIZED, "C_Initialize");
  // On input n is the capacity of the array, on output the number of slots found. More than 16
  // slots with a token would make C_GetSlotList fail and Exigir throw.
  CK_ULONG n = 16;
  std::vector<CK_SLOT_ID> slots(n);
  Exigir(f->C_GetSlotList(CK_TRUE, slots.data(), &n) == CKR_OK, "C_GetSlotList");
  for (CK_ULONG i = 0; i < n; ++i) {
    CK_TOKEN_INFO info{};
    f->C_GetTokenInfo(slots[i], &info);
    std::string label(reinterpret_cast<char*>(info.label), sizeof info.label);
    // The label field is a fixed 32 bytes padded with blanks and without a terminating zero, so
    // the wanted label is compared as a prefix.
    if (label.rfind(token.rotulo, 0) != 0) continue;
    CK_SESSION_HANDLE s = 0;
    // Creating an object that stays on the token needs a read-write session; a read-only one would
    // be refused.
    Exigir(f->C_OpenSession(slots[i], CKF_SERIAL_SESSION | CKF_RW_SESSION, nullptr, nullptr, &s) == CKR_OK,
           "C_OpenSession");
    std::string pin = token.pin;
    const CK_RV login = f->C_Login(s, CKU_USER, reinterpret_cast<CK_UTF8CHAR*>(pin.data()), pin.size());
    Exigir(login == CKR_OK || login == CKR_USER_ALREADY_LOGGED_IN, "C_Login");
    std::string der = Der(cert);
    std::string idTexto = id;
    std::string rotuloTexto = rotulo;
    // The subject is stored as the DER encoding of the X.509 name, not as readable text.
    unsigned char* sujeitoDer = nullptr;
    const int tamanhoSujeito = i2d_X509_NAME(X509_get_subject_name(cert), &sujeitoDer);
    std::string sujeito(reinterpret_cast<char*>(sujeitoDer), static_cast<size_t>(tamanhoSujeito));
    OPENSSL_free(sujeitoDer);
    CK_OBJECT_CLASS classe = CKO_CERTIFICATE;
    CK_CERTIFICATE_TYPE tipo = CKC_X_509;
    CK_BBOOL sim = CK_TRUE;
    // The attributes hold only pointers and lengths, so the locals they refer to must live until
    // C_CreateObject returns. CKA_TOKEN true makes the object outlast the session; without it the
    // certificate would vanish at C_CloseSession. The count passed below must equal the number of
    // entries here.
    CK_ATTRIBUTE modelo[] = {
        {CKA_CLASS, &classe, sizeof classe},
        {CKA_CERTIFICATE_TYPE, &tipo, sizeof tipo},
        {CKA_TOKEN, &sim, sizeof sim},
        {CKA_VALUE, der.data(), der.size()},
        {CKA_ID, idTexto.data(), idTexto.size()},
        {CKA_LABEL, rotuloTexto.data(), rotuloTexto.size()},
        {CKA_SUBJECT, sujeito.data(), sujeito.size()},
    };
    CK_OBJECT_HANDLE objeto = 0;
    const CK_RV criado = f->C_CreateObject(s, modelo, 7, &objeto);
    Exigir(criado == CKR_OK, "C_CreateObject " + std::to_string(criado));
    f->C_CloseSession(s);
    return;
  }
  throw std::runtime_error("SoftHSM test token: token not found");
}

// Only the certificate is moved out; whatever else was read from the PKCS#12 is dropped with
// conteudo.
X509Ptr CertificadoDoPkcs12(const std::string& arquivo, const std::string& senha) {
  Pkcs12Conteudo conteudo;
  std::string erro;
  Exigir(LerPkcs12(LerArquivoTeste(arquivo), senha, conteudo, erro), "PKCS#12 " + arquivo + ": " + erro);
  return std::move(conteudo.certificate);
}

TokenTeste Criar() {
  TokenTeste token;
  token.modulo = ModuloSoftHsm();
  token.rotulo = "VAREJON TESTE";
  token.pin = "4321";
  const std::string pasta = PastaTemporaria("softhsm");
  // The configuration below names this folder as the token store, so it is made before anything
  // uses it.
  std::filesystem::create_directories(pasta + "/tokens");
  GravarArquivoTeste(pasta + "/softhsm2.conf", "directories.tokendir = " + pasta +
                                                   "/tokens\nobjectstore.backend = file\nlog.level = ERROR\n");
  // Must precede the first softhsm2-util run and the first C_Initialize. Child processes inherit
  // the variable, so the tool and the loaded module work on the same token folder.
  setenv("SOFTHSM2_CONF", (pasta + "/softhsm2.conf").c_str(), 1);

  const Pki& pki = TestPki();
  int rc = -1;
  // The --free option picks an uninitialised slot, so no slot number has to be known; later steps
  // find the token by its label.
  std::string saida = Executar("softhsm2-util --init-token --free --label '" + token.rotulo + "' --pin " +
                                   token.pin + " --so-pin 12345678 2>&1",
                               &rc);
  Exigir(rc == 0, "init-token: " + saida);
  // softhsm2-util imports keys from PKCS#8 files, so the PKI's client key is converted first,
  // without a passphrase.
  saida = Executar("openssl pkcs8 -topk8 -nocrypt -in '" + pki.clientKey + "' -out '" + pasta + "/chave.pem' 2>&1",
                   &rc);
  Exigir(rc == 0, "pkcs8: " + saida);
  saida = Executar("softhsm2-util --import '" + pasta + "/chave.pem' --token '" + token.rotulo +
                       "' --label 'EMPRESA TESTE' --id 01 --pin " + token.pin + " 2>&1",
                   &rc);
  Exigir(rc == 0, "import: " + saida);
  std::filesystem::remove(pasta + "/chave.pem");

  X509Ptr comChave = CertificadoDoPkcs12(pki.clientP12, pki.senha);
  // The byte 0x01 is the same id that the import wrote as hexadecimal "01". PKCS#11 users pair a
  // certificate with its private key through equal CKA_ID values, so the two must change together.
  GravarCertificado(token, comChave.get(), std::string(1, '\x01'), "EMPRESA TESTE");
  token.serieComChave = NumeroSerieHex(comChave.get());
  // An ECDSA key made here, its certificate issued by the test CA.
  const std::string chaveCa = (std::filesystem::path(pki.caCert).parent_path() / "ca-key.pem").string();
  // Three commands joined by &&: key, certificate request, certificate signed by the CA. The chain
  // stops at the first failure, so the one exit code checked below covers them all.
  saida = Executar("openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out '" + pasta +
                       "/ec.pem' 2>&1 && openssl req -new -key '" + pasta +
                       "/ec.pem' -subj '/CN=EMPRESA TESTE ECDSA LTDA:12345678000195' -out '" + pasta +
                       "/ec.csr' 2>&1 && openssl x509 -req -in '" + pasta + "/ec.csr' -CA '" + pki.caCert +
                       "' -CAkey '" + chaveCa + "' -set_serial 0x7EEC0001 -days 30 -sha256 -out '" + pasta +
                       "/ec-cert.pem' 2>&1",
                   &rc);
  Exigir(rc == 0, "ECDSA certificate: " + saida);
  saida = Executar("softhsm2-util --import '" + pasta + "/ec.pem' --token '" + token.rotulo +
                       "' --label 'EMPRESA TESTE ECDSA' --id 03 --pin " + token.pin + " 2>&1",
                   &rc);
  Exigir(rc == 0, "import ECDSA: " + saida);
  std::filesystem::remove(pasta + "/ec.pem");
  std::unique_ptr<BIO, decltype(&BIO_free)> pem(BIO_new_file((pasta + "/ec-cert.pem").c_str(), "r"), BIO_free);
  Exigir(pem != nullptr, "ECDSA certificate file");
  X509Ptr ecdsa(PEM_read_bio_X509(pem.get(), nullptr, nullptr, nullptr));
  Exigir(ecdsa != nullptr, "ECDSA certificate PEM");
  // Id 0x03 matches the "--id 03" of the ECDSA key import above.
  GravarCertificado(token, ecdsa.get(), std::string(1, '\x03'), "EMPRESA TESTE ECDSA");
  token.serieEcdsa = NumeroSerieHex(ecdsa.get());

  // No key is imported under id 0x02, so this certificate has no partner on the token.
  X509Ptr semChave = CertificadoDoPkcs12(pki.sanP12, pki.senha);
  GravarCertificado(token, semChave.get(), std::string(1, '\x02'), "SEM CHAVE");
  token.serieSemChave = NumeroSerieHex(semChave.get());
  return token;
}

}  // namespace

const TokenTeste& TokenSoftHsm() {
  // The static local is initialised once even when several threads arrive together. If Criar
  // throws, the variable stays uninitialised and the next call tries again.
  static const TokenTeste token = Criar();
  return token;
}

}  // namespace nfe::teste
