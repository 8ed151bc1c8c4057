/*
 * Builds what the signing and HTTPS tests need: certificates, scratch folders and checks made with
 * command-line tools. TestPki() holds one set per process, which Gerar() either reads back from an
 * index in the build tree's cache folder or makes anew while it holds a file lock. ServidorHttps,
 * AssinaturaConfere and CertificadoQueVenceP12 take their paths or password from that set, so the
 * first call to one of them may pay for key generation. Folders made by PastaTemporaria go into
 * one shared list, which an exit handler walks to delete them from disk.
 */
#include "nfe_component/testing/certificados_teste.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "nfe_component/security/dfe_exceptions.h"
#include "platform/core/whole_file.h"
#include "platform/testing/test_certificates.h"
#include "platform/testing/source_tree.h"

namespace nfe::teste {

namespace {

// Never destroyed: the exit handler that removes the folders runs after static destructors.
std::vector<std::string>& Pastas() {
  static auto* pastas = new std::vector<std::string>();
  return *pastas;
}

// Runs as an exit handler, where an escaping exception would end the process. With the error_code
// overload, a folder that is already gone or can't be removed is passed over and the rest are
// still tried.
void Limpar() {
  for (const auto& p : Pastas()) {
    std::error_code ec;
    std::filesystem::remove_all(p, ec);
  }
}

// Each certificate NovoCertificado makes takes the next number, so certificates from one issuer
// differ in serial within a process. The count starts again in every process.
long g_serial = 0x7E0001;

constexpr long kDia = 60L * 60 * 24;

// Valid from `inicio` to `fim` seconds from now.
X509* NovoCertificado(EVP_PKEY* key, const std::string& cn, X509* issuer, EVP_PKEY* issuerKey, bool ca,
                      const std::string& san, long inicio = -3600, long fim = 365 * kDia) {
  // The caller owns the result and frees it with X509_free; the issuer and both keys are only
  // borrowed. Without an issuer the certificate names itself as issuer, and without an issuer key
  // it is signed with its own key.
  X509* cert = X509_new();
  // The field counts from zero: 2 means X.509 v3, the version that can carry the extensions added
  // below.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), g_serial++);
  // Both times are offsets from now. The default start lies an hour in the past, so the
  // certificate is already valid when a test first uses it.
  X509_gmtime_adj(X509_getm_notBefore(cert), inicio);
  X509_gmtime_adj(X509_getm_notAfter(cert), fim);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(cn.c_str()), -1, -1,
                             0);
  X509_set_issuer_name(cert, issuer != nullptr ? X509_get_subject_name(issuer) : name);
  X509V3_CTX ctx;
  X509V3_set_ctx(&ctx, issuer != nullptr ? issuer : cert, cert, nullptr, nullptr, 0);
  std::vector<std::pair<int, std::string>> all = {{NID_basic_constraints, ca ? "critical,CA:TRUE" : "CA:FALSE"}};
  if (!san.empty()) all.push_back({NID_subject_alt_name, san});
  for (const auto& [nid, value] : all) {
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    if (ext == nullptr) throw std::runtime_error("bad extension " + value);
    // The certificate stores its own copy, at the end of the list because of the -1, so the
    // extension made here still has to be freed.
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
  }
  // Signing comes last because the signature covers every field set above; a change after this
  // point would make it invalid.
  X509_sign(cert, issuerKey != nullptr ? issuerKey : key, EVP_sha256());
  return cert;
}

// The PEM text `escrever` puts into a memory BIO, written to `path`.
void GravarPem(const std::string& path, const std::function<int(BIO*)>& escrever) {
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
  if (!bio || escrever(bio.get()) != 1) throw std::runtime_error("cannot write PEM " + path);
  char* dados = nullptr;
  // `dados` points into the BIO's own buffer, which has no closing zero and goes away with the
  // BIO. The text is therefore copied by length before this function returns.
  const long tamanho = BIO_get_mem_data(bio.get(), &dados);
  platform::ReplaceFileAtomically(path, std::string(dados, static_cast<size_t>(tamanho)));
}

void GravarPem(const std::string& path, X509* cert) {
  GravarPem(path, [cert](BIO* bio) { return PEM_write_bio_X509(bio, cert); });
}

// With no cipher given, the key is written unencrypted and can be loaded without a password.
void GravarPem(const std::string& path, EVP_PKEY* key) {
  GravarPem(path, [key](BIO* bio) { return PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr); });
}

// Needs pki.pasta set and the folder present, and fills every other field. The shared set comes
// first, since the openssl command below reads its client certificate, key and CA files.
void GerarNaPasta(Pki& pki) {
  const auto shared = platform::testing::GenerateTestCertificates(pki.pasta);
  pki.caCert = shared.caCert.string();
  pki.serverCert = shared.serverCert.string();
  pki.serverKey = shared.serverKey.string();
  pki.clientCert = shared.icpCert.string();
  pki.clientKey = shared.icpKey.string();
  pki.clientP12 = shared.icpPfx.string();
  pki.clientSerial = shared.icpSerial;
  pki.sanP12 = shared.icpSanPfx.string();
  pki.sanSerial = shared.icpSanSerial;
  pki.plainP12 = shared.clientPfx.string();
  pki.senha = shared.pfxPassword;

  // The old cipher needs OpenSSL's legacy provider: made by the command-line
  // tool so the test processes keep only the default algorithms.
  pki.clientLegacyP12 = pki.pasta + "/client-legacy.pfx";
  int rc = 0;
  Executar("openssl pkcs12 -export -legacy -in " + pki.clientCert + " -inkey " + pki.clientKey + " -certfile " +
               pki.caCert + " -passout pass:" + pki.senha + " -out " + pki.clientLegacyP12 + " 2>&1",
           &rc);
  if (rc != 0) throw std::runtime_error("openssl pkcs12 -legacy failed");

  // One P-256 key serves both the unknown CA and its server certificate, so otherServerKey matches
  // the two.
  EVP_PKEY* otherKey = EVP_EC_gen("P-256");
  X509* otherCa = NovoCertificado(otherKey, "AC DESCONHECIDA", nullptr, nullptr, true, "");
  X509* otherServer = NovoCertificado(otherKey, "localhost", otherCa, otherKey, false, "DNS:localhost,IP:127.0.0.1");
  pki.otherCaCert = pki.pasta + "/other-ca.pem";
  pki.otherServerCert = pki.pasta + "/other-server.pem";
  pki.otherServerKey = pki.pasta + "/other-server-key.pem";
  GravarPem(pki.otherCaCert, otherCa);
  GravarPem(pki.otherServerCert, otherServer);
  GravarPem(pki.otherServerKey, otherKey);
  X509_free(otherCa);
  X509_free(otherServer);
  EVP_PKEY_free(otherKey);
}

// Ties each name in the index to the field it fills, for writing and reading alike. The pointers
// lead into the `pki` passed in, so they hold only while it lives. `pasta` is left out because
// Gerar sets it itself; a field added to Pki but not here would come back empty from a cached set.
std::vector<std::pair<std::string, std::string*>> Campos(Pki& pki) {
  return {{"caCert", &pki.caCert},         {"serverCert", &pki.serverCert},
          {"serverKey", &pki.serverKey},   {"clientCert", &pki.clientCert},
          {"clientKey", &pki.clientKey},   {"clientP12", &pki.clientP12},
          {"clientSerial", &pki.clientSerial}, {"clientLegacyP12", &pki.clientLegacyP12},
          {"sanP12", &pki.sanP12},         {"sanSerial", &pki.sanSerial},
          {"plainP12", &pki.plainP12},     {"otherCaCert", &pki.otherCaCert},
          {"otherServerCert", &pki.otherServerCert}, {"otherServerKey", &pki.otherServerKey},
          {"senha", &pki.senha}};
}

// Change it whenever the set changes (a name a server certificate answers
// for, a new file): build trees then make their cached set again.
constexpr const char* kFormatoIndice = "formato=2 (servidor: localhost, servidor.externo.test, 127.0.0.1, 127.0.0.2)";

// Key generation dominates a test's run time and every test runs in a process
// of its own, so the set is made once per build tree and reused while it is
// fresh; a lock keeps parallel test processes from making it twice.
Pki Gerar() {
  Pki pki;
  pki.pasta = SECURITY_PKI_CACHE;
  std::filesystem::create_directories(pki.pasta);
  const std::string indice = pki.pasta + "/indice.txt";
  // O_CLOEXEC keeps the commands run during generation from inheriting the descriptor, and with it
  // the lock.
  int lock = open((pki.pasta + "/.lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
  // Waits here while another process makes the set; once let in, this one finds the fresh index
  // and only reads it.
  if (lock < 0 || flock(lock, LOCK_EX) != 0) throw std::runtime_error("cannot lock the test PKI cache");
  bool fresco = false;
  std::error_code ec;
  if (std::filesystem::exists(indice, ec)) {
    // Age is counted from the index's last write. The second CA's certificates last 365 days, so a
    // set reused for up to 30 days is still far from their expiry.
    auto idade = std::filesystem::file_time_type::clock::now() - std::filesystem::last_write_time(indice, ec);
    fresco = idade < std::chrono::hours(24 * 30);
  }
  // A set made by an older build of this code (other names, other files) is
  // made again: its index carries the layout it was made with.
  const std::string texto = fresco ? platform::ReadWholeFile(indice) : std::string();
  // The newline is part of the comparison, so a longer layout line that merely starts with the
  // same text doesn't match.
  if (fresco) fresco = texto.starts_with(std::string(kFormatoIndice) + "\n");
  if (fresco) {
    std::istringstream in(texto);
    std::string linha;
    auto campos = Campos(pki);
    while (std::getline(in, linha)) {
      // Splits at the first '=', so a value may contain more of them. The layout line splits into
      // the name "formato", which matches no field, and is passed over.
      const size_t eq = linha.find('=');
      for (auto& [nome, valor] : campos) {
        if (linha.substr(0, eq) == nome) *valor = linha.substr(eq + 1);
      }
    }
  } else {
    GerarNaPasta(pki);
    std::string novo = std::string(kFormatoIndice) + "\n";
    for (auto& [nome, valor] : Campos(pki)) novo += nome + "=" + *valor + "\n";
    // Written only once every file exists: a run that throws midway leaves no index or the stale
    // one, and the next process makes the set again.
    platform::ReplaceFileAtomically(indice, novo);
  }
  flock(lock, LOCK_UN);
  close(lock);
  return pki;
}

}  // namespace

std::string PastaTemporaria(const std::string& nome) {
  std::string templ = (std::filesystem::temp_directory_path() / ("varejon-sec-" + nome + "-XXXXXX")).string();
  // mkdtemp writes the chosen suffix over the X's in place, so from here on `templ` is the real
  // path.
  if (mkdtemp(templ.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  static std::once_flag once;
  std::call_once(once, [] { std::atexit(Limpar); });
  Pastas().push_back(templ);
  return templ;
}

platform::testing::FakeServerOptions ServidorHttps(platform::testing::ClientCertMode mode) {
  platform::testing::FakeServerOptions options;
  options.tls = true;
  options.certFile = TestPki().serverCert;
  options.keyFile = TestPki().serverKey;
  options.clientCaFile = TestPki().caCert;
  options.clientCert = mode;
  return options;
}

// The local static is initialised once even when threads race for it. If Gerar throws, it stays
// uninitialised and the next call tries again.
const Pki& TestPki() {
  static const Pki pki = Gerar();
  return pki;
}

std::string CertificadoVencidoP12() {
  static const std::string arquivo = CertificadoQueVenceP12(-kDia);
  return arquivo;
}

std::string CertificadoQueVenceP12(long segundos) {
  using Chave = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
  using Cert = std::unique_ptr<X509, decltype(&X509_free)>;
  Chave chave(EVP_RSA_gen(2048), EVP_PKEY_free);
  if (!chave) throw std::runtime_error("EVP_RSA_gen failed");
  // The start is fixed 400 days back so that it stays before the end for expired certificates too:
  // with -kDia the certificate was valid for 399 days.
  Cert cert(NovoCertificado(chave.get(), "EMPRESA TESTE LTDA:12345678000195", nullptr, nullptr, false, "",
                            -400 * kDia, segundos),
            X509_free);
  // The zeros select OpenSSL's default algorithms and iteration counts, in contrast to the legacy
  // file made in GerarNaPasta.
  std::unique_ptr<PKCS12, decltype(&PKCS12_free)> p12(
      PKCS12_create(TestPki().senha.c_str(), "vencido", chave.get(), cert.get(), nullptr, 0, 0, 0, 0, 0),
      PKCS12_free);
  if (!p12) throw std::runtime_error("PKCS12_create failed");
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
  if (!bio || i2d_PKCS12_bio(bio.get(), p12.get()) != 1) throw std::runtime_error("i2d_PKCS12_bio failed");
  char* dados = nullptr;
  const long tamanho = BIO_get_mem_data(bio.get(), &dados);
  const std::string caminho = PastaTemporaria("certificado") + "/certificado.pfx";
  GravarArquivoTeste(caminho, std::string(dados, static_cast<size_t>(tamanho)));
  return caminho;
}

std::string LerArquivoTeste(const std::string& path) { return platform::ReadWholeFile(path); }

void GravarArquivoTeste(const std::string& path, const std::string& data) {
  platform::ReplaceFileAtomically(path, data);
}

std::string Executar(const std::string& command, int* exitCode) {
  std::string out;
  // The pipe carries standard output alone; callers who want the error text as well add "2>&1" to
  // the command.
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("popen failed");
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  // The loop above reads to end of file first, so a command with much output can't block on a full
  // pipe while this waits. One ended by a signal reports -1, and a program the shell can't find
  // reports 127.
  int status = pclose(pipe);
  if (exitCode != nullptr) *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

bool AssinaturaConfere(const std::string& xml, const std::string& elementoAssinado, std::string& saida) {
  const std::string arquivo = PastaTemporaria("xmlsec") + "/assinado.xml";
  GravarArquivoTeste(arquivo, xml);
  int rc = -1;
  // No DTD is loaded, so --id-attr tells xmlsec1 that `Id` on this element is an identifier;
  // without it the signature's "#..." reference would find nothing.
  saida = Executar("xmlsec1 --verify --trusted-pem '" + TestPki().caCert + "' --id-attr:Id " + elementoAssinado +
                       " '" + arquivo + "' 2>&1",
                   &rc);
  return rc == 0;
}

std::string DadoDeTeste(const std::string& nome) {
  return LerArquivoTeste(platform::testing::SourceDir() + "/nfe_component/security/testdata/" + nome);
}

std::string NFeDeItens(const std::string& nfce, int itens) {
  std::string xml = nfce;
  // 13 and 16 are the lengths of the tags replaced. A note lacking either tag makes `find` return
  // npos and `replace` throw std::out_of_range.
  xml.replace(xml.find("<mod>65</mod>"), 13, "<mod>55</mod>");
  xml.replace(xml.find("<tpImp>4</tpImp>"), 16, "<tpImp>1</tpImp>");
  const std::string primeiro = "<det nItem=\"1\">";
  const size_t inicio = xml.find(primeiro);
  // The 6 steps past "</det>". `corpo` thus runs from after the opening tag through the closing
  // one, and each copy needs just a new numbered opening tag. The totals after the items stay
  // those of the original note.
  const size_t fim = xml.find("</det>") + 6;
  const std::string corpo = xml.substr(inicio + primeiro.size(), fim - inicio - primeiro.size());
  std::string dets;
  for (int i = 1; i <= itens; ++i) dets += "<det nItem=\"" + std::to_string(i) + "\">" + corpo;
  return xml.substr(0, inicio) + dets + xml.substr(fim);
}

std::string SerialDoCertificado(const std::string& pemPath) {
  std::string out = Executar("openssl x509 -noout -serial -in " + pemPath);
  // The tool prints a line like "serial=7E0001". If it prints nothing, npos + 1 wraps to 0 and the
  // result is an empty string.
  size_t eq = out.find('=');
  std::string serial = out.substr(eq + 1);
  while (!serial.empty() && (serial.back() == '\n' || serial.back() == '\r')) serial.pop_back();
  return serial;
}

// Catches only EFiscalDFeException; another type passes through to the test that called it.
std::string Mensagem(const std::function<void()>& f) {
  try {
    f();
  } catch (const EFiscalDFeException& e) {
    return e.what();
  }
  return "(nenhuma exceção)";
}

}  // namespace nfe::teste
