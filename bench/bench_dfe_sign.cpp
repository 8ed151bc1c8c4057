// bench_dfe_sign: signs and schema-validates one NFC-e and one 990-item NF-e
// and prints the per-document times beside OpenSSL's raw RSA-2048 signing rate
// measured in the same run, and the 990-item signing beside its floor: one
// parse, canonicalisation, SHA-1 and RSA signature straight over libxml2 and
// OpenSSL, run in the same process. With arguments it signs a document instead:
//
//   bench_dfe_sign                       run the benchmark (--rapido: short run)
//   bench_dfe_sign DOC.xml CERT.pfx SENHA [SAIDA.xml] [--sha256]
//   bench_dfe_sign --validar DOC.xml     check the signatures of a signed document
//   bench_dfe_sign --so-nfce N           only sign the NFC-e N times (for a profiler)
//
// The document may be an NF-e (NFe, or enviNFe with NF-e inside), an event
// (evento, or envEvento with events inside) or a number voiding (inutNFe);
// each signable element is signed the way the NF-e component does it, and the
// signed document goes to SAIDA.xml or standard output. --validar also takes a
// processed note (nfeProc) and prints "valid", or the reason, exiting 0 or 1.
#include <libxml/c14n.h>
#include <libxml/parser.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "nfe_component/security/dfe_ssl.h"
#include "nfe_component/security/dfe_ssl_xml_sign_libxml2.h"
#include "nfe_component/testing/certificados_teste.h"
#include "platform/core/whole_file.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Alvo {
  const char* raiz;        // element that is signed as a document of its own
  const char* docElement;
  const char* infElement;
};

const Alvo kAlvos[] = {
    {"NFe", "NFe", "infNFe"},
    {"evento", "evento", "infEvento"},
    {"inutNFe", "inutNFe", "infInut"},
};

std::string NomeDaRaiz(const std::string& xml) {
  size_t p = 0;
  while ((p = xml.find('<', p)) != std::string::npos) {
    if (xml[p + 1] != '?' && xml[p + 1] != '!') break;
    ++p;
  }
  if (p == std::string::npos) return "";
  size_t end = xml.find_first_of(" \t\r\n/>", p + 1);
  std::string name = xml.substr(p + 1, end - p - 1);
  size_t colon = name.find(':');
  return colon == std::string::npos ? name : name.substr(colon + 1);
}

// Signs every `alvo.raiz` element of a container in place, each as a document
// of its own, as the component builds and signs them before joining them.
std::string AssinarPartes(nfe::TDFeSSL& ssl, const std::string& xml, const Alvo& alvo, const std::string& ns) {
  std::string out;
  size_t pos = 0;
  const std::string abre = std::string("<") + alvo.raiz;
  const std::string fecha = std::string("</") + alvo.raiz + ">";
  while (true) {
    size_t inicio = xml.find(abre, pos);
    while (inicio != std::string::npos && std::strchr(" >", xml[inicio + abre.size()]) == nullptr) {
      inicio = xml.find(abre, inicio + 1);
    }
    if (inicio == std::string::npos) break;
    size_t fim = xml.find(fecha, inicio);
    if (fim == std::string::npos) throw std::runtime_error(std::string("elemento sem fim: ") + alvo.raiz);
    fim += fecha.size();
    std::string parte = xml.substr(inicio, fim - inicio);
    size_t fimTag = parte.find('>');
    if (!ns.empty() && parte.substr(0, fimTag).find("xmlns=") == std::string::npos) {
      parte.insert(abre.size(), " xmlns=\"" + ns + "\"");
    }
    out += xml.substr(pos, inicio - pos);
    out += ssl.Assinar(parte, alvo.docElement, alvo.infElement);
    pos = fim;
  }
  out += xml.substr(pos);
  return out;
}

int AssinarArquivo(int argc, char** argv) {
  std::vector<std::string> args;
  bool sha256 = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--sha256") == 0) {
      sha256 = true;
    } else {
      args.push_back(argv[i]);
    }
  }
  if (args.size() < 3) {
    std::cerr << "uso: bench_dfe_sign DOC.xml CERT.pfx SENHA [SAIDA.xml] [--sha256]\n";
    return 2;
  }
  nfe::TDFeSSL ssl;
  ssl.SetSSLCryptLib(nfe::TSSLCryptLib::cryOpenSSL);
  ssl.SetSSLXmlSignLib(nfe::TSSLXmlSignLib::xsLibXml2);
  ssl.SetDadosPFX(platform::ReadWholeFile(args[1]));
  ssl.SetSenha(args[2]);
  if (sha256) ssl.SetSSLDgst(nfe::TSSLDgst::dgstSHA256);

  const std::string xml = platform::ReadWholeFile(args[0]);
  const std::string raiz = NomeDaRaiz(xml);
  std::string assinado;
  for (const Alvo& alvo : kAlvos) {
    if (raiz == alvo.raiz) {
      assinado = ssl.Assinar(xml, alvo.docElement, alvo.infElement);
    }
  }
  if (assinado.empty()) {
    const Alvo* alvo = raiz == "enviNFe" ? &kAlvos[0] : raiz == "envEvento" ? &kAlvos[1] : nullptr;
    if (alvo == nullptr) {
      std::cerr << "documento não reconhecido: <" << raiz << ">\n";
      return 2;
    }
    size_t ns = xml.find("xmlns=\"");
    std::string nameSpace;
    if (ns != std::string::npos) nameSpace = xml.substr(ns + 7, xml.find('"', ns + 7) - ns - 7);
    assinado = AssinarPartes(ssl, xml, *alvo, nameSpace);
  }
  if (args.size() >= 4) {
    platform::ReplaceFileAtomically(args[3], assinado);
  } else {
    std::cout << assinado;
  }
  return 0;
}

// What is checked in each kind of signed document: the element that carries
// the signature, checked as a document of its own (a lot holds several), and
// the element it signs.
struct Verificado {
  const char* raiz;
  const char* documento;  // empty: the whole document is the signed one
  const char* infElement;
};

const Verificado kVerificados[] = {
    {"NFe", "", "infNFe"},           {"nfeProc", "", "infNFe"},          {"enviNFe", "NFe", "infNFe"},
    {"evento", "", "infEvento"},     {"envEvento", "evento", "infEvento"}, {"procEventoNFe", "", "infEvento"},
    {"inutNFe", "", "infInut"},      {"procInutNFe", "", "infInut"},
};

int ValidarArquivo(const std::string& arquivo) {
  const std::string xml = platform::ReadWholeFile(arquivo);
  const std::string raiz = NomeDaRaiz(xml);
  const Verificado* tipo = nullptr;
  for (const Verificado& v : kVerificados) {
    if (raiz == v.raiz) tipo = &v;
  }
  if (tipo == nullptr) {
    std::cout << "documento não reconhecido: <" << raiz << ">\n";
    return 1;
  }
  nfe::TDFeSSL ssl;
  ssl.SetSSLCryptLib(nfe::TSSLCryptLib::cryOpenSSL);
  ssl.SetSSLXmlSignLib(nfe::TSSLXmlSignLib::xsLibXml2);
  std::vector<std::string> documentos;
  if (tipo->documento[0] == '\0') {
    documentos.push_back(xml);
  } else {
    try {
      documentos = nfe::ElementosComoDocumentos(xml, tipo->documento);
    } catch (const std::exception& e) {
      std::cout << e.what() << "\n";
      return 1;
    }
    if (documentos.empty()) {
      std::cout << "nenhum <" << tipo->documento << "> em <" << raiz << ">\n";
      return 1;
    }
  }
  for (size_t i = 0; i < documentos.size(); ++i) {
    std::string msg;
    if (!ssl.SSLXmlSignClass().ValidarAssinatura(documentos[i], msg, tipo->infElement)) {
      if (documentos.size() > 1) std::cout << "<" << tipo->documento << "> " << i + 1 << ": ";
      std::cout << msg << "\n";
      return 1;
    }
  }
  std::cout << "valid\n";
  return 0;
}

// ---------------------------------------------------------------- benchmark

std::string PfxDeTeste(const std::string& senha) {
  EVP_PKEY* key = EVP_RSA_gen(2048);
  X509* cert = X509_new();
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  X509_gmtime_adj(X509_getm_notBefore(cert), 0);
  X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                             reinterpret_cast<const unsigned char*>("EMPRESA TESTE LTDA:12345678000195"), -1, -1, 0);
  X509_set_issuer_name(cert, name);
  X509_sign(cert, key, EVP_sha256());
  PKCS12* p12 = PKCS12_create(senha.c_str(), "bench", key, cert, nullptr, 0, 0, 0, 0, 0);
  unsigned char* der = nullptr;
  int size = i2d_PKCS12(p12, &der);
  std::string out(reinterpret_cast<char*>(der), static_cast<size_t>(size));
  OPENSSL_free(der);
  PKCS12_free(p12);
  X509_free(cert);
  EVP_PKEY_free(key);
  return out;
}

// The signer on OpenSSL and libxml2 with a fresh test certificate.
void CarregarCertificadoDeTeste(nfe::TDFeSSL& ssl) {
  const std::string senha = "bench";
  ssl.SetSSLCryptLib(nfe::TSSLCryptLib::cryOpenSSL);
  ssl.SetSSLXmlSignLib(nfe::TSSLXmlSignLib::xsLibXml2);
  ssl.SetDadosPFX(PfxDeTeste(senha));
  ssl.SetSenha(senha);
  ssl.GarantirCertificadoCarregado();
}

struct Medida {
  double segundosPorOp = 0;
  int n = 0;
};

Medida Medir(const std::string& nome, int n, const std::function<void()>& op) {
  for (int i = 0; i < std::max(1, n / 10); ++i) op();  // warm-up
  const auto inicio = Clock::now();
  for (int i = 0; i < n; ++i) op();
  const double total = std::chrono::duration<double>(Clock::now() - inicio).count();
  Medida m{total / n, n};
  std::printf("%-28s N=%-6d %10.3f ms/op %10.1f ops/s\n", nome.c_str(), n, m.segundosPorOp * 1000, 1 / m.segundosPorOp);
  return m;
}

double RsaSignPorSegundo(int segundos) {
  std::string cmd = "openssl speed -seconds " + std::to_string(segundos) + " rsa2048 2>/dev/null";
  FILE* pipe = popen(cmd.c_str(), "r");
  if (pipe == nullptr) return 0;
  char line[512];
  double rate = 0;
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    double sign = 0, verify = 0, signRate = 0, verifyRate = 0;
    if (std::sscanf(line, "rsa 2048 bits %lfs %lfs %lf %lf", &sign, &verify, &signRate, &verifyRate) == 4) {
      rate = signRate;
    }
  }
  pclose(pipe);
  return rate;
}

// What signing a document cannot go below, straight over the libraries: one
// parse, the canonical form of the whole document, its SHA-1, and one RSA
// signature of a digest.
struct Piso {
  EVP_PKEY* chave = EVP_RSA_gen(2048);
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(chave, nullptr);
  Piso() {
    EVP_PKEY_sign_init(ctx);
    EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING);
    EVP_PKEY_CTX_set_signature_md(ctx, EVP_sha1());
  }
  ~Piso() {
    EVP_PKEY_CTX_free(ctx);
    EVP_PKEY_free(chave);
  }
  Piso(const Piso&) = delete;
  Piso& operator=(const Piso&) = delete;

  // One raw RSA signature of a SHA-1 digest, PKCS#1 v1.5, with the key's
  // context prepared once: what `openssl speed rsa2048` times.
  size_t AssinarDigest() const {
    static const unsigned char digest[20] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    unsigned char assinatura[512];
    size_t assinaturaSize = sizeof assinatura;
    return EVP_PKEY_sign(ctx, assinatura, &assinaturaSize, digest, sizeof digest) == 1 ? assinaturaSize : 0;
  }

  size_t Assinar(const std::string& xml) const {
    xmlDoc* doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, XML_PARSE_NONET);
    if (doc == nullptr) return 0;
    xmlChar* canonico = nullptr;
    const int tamanho = xmlC14NDocDumpMemory(doc, nullptr, XML_C14N_1_0, nullptr, 0, &canonico);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestSize = 0;
    EVP_Digest(canonico, static_cast<size_t>(tamanho), digest, &digestSize, EVP_sha1(), nullptr);
    unsigned char assinatura[512];
    size_t assinaturaSize = sizeof assinatura;
    EVP_PKEY_sign(ctx, assinatura, &assinaturaSize, digest, digestSize);
    xmlFree(canonico);
    xmlFreeDoc(doc);
    return assinaturaSize;
  }
};

int Benchmark(bool rapido) {
  // The heap of a program that has run a while: memory freed after one
  // document is kept for the next, not handed back to the kernel and faulted
  // in again, which would make either side pay for what the other freed.
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  nfe::TDFeSSL ssl;
  CarregarCertificadoDeTeste(ssl);

  const std::string schema = std::string(BENCH_DFE_SIGN_SCHEMAS) + "nfe_v4.00.xsd";
  const std::string nfce = platform::ReadWholeFile(BENCH_DFE_SIGN_FIXTURE);
  const std::string nfe990 = nfe::teste::NFeDeItens(nfce, 990);

  // The results are checked before anything is timed.
  std::string msg;
  const std::string nfceAssinada = ssl.Assinar(nfce, "NFe", "infNFe");
  const std::string nfeAssinada = ssl.Assinar(nfe990, "NFe", "infNFe");
  auto& pelaArvore = dynamic_cast<nfe::TDFeSSLXmlSignLibXml2&>(ssl.SSLXmlSignClass());
  if (pelaArvore.AssinarNaArvore(nfce, "NFe", "infNFe", "", "", "", "Id", "") != nfceAssinada ||
      pelaArvore.AssinarNaArvore(nfe990, "NFe", "infNFe", "", "", "", "Id", "") != nfeAssinada) {
    std::fprintf(stderr, "a assinatura pelo texto difere da assinatura pela árvore\n");
    return 1;
  }
  for (const std::string* doc : {&nfceAssinada, &nfeAssinada}) {
    if (!ssl.Validar(*doc, schema, msg)) {
      std::fprintf(stderr, "documento assinado inválido: %s\n", msg.c_str());
      return 1;
    }
    if (!ssl.SSLXmlSignClass().ValidarAssinatura(*doc, msg, "infNFe")) {
      std::fprintf(stderr, "assinatura não confere: %s\n", msg.c_str());
      return 1;
    }
  }
  ssl.GarantirCertificadoCarregado();
  std::printf("documentos: NFC-e %zu bytes, NF-e de 990 itens %zu bytes\n", nfceAssinada.size(), nfeAssinada.size());

  const int n = rapido ? 20 : 400;
  const Medida assinaNfce = Medir("assinar NFC-e", n, [&] { ssl.Assinar(nfce, "NFe", "infNFe"); });
  const Medida validaNfce = Medir("validar schema NFC-e", n * 2, [&] { ssl.Validar(nfceAssinada, schema, msg); });
  const Medida rsa = Medir("RSA-2048 CalcHash assinado", n, [&] {
    ssl.CalcHash("<SignedInfo/>", nfe::TSSLDgst::dgstSHA1, nfe::TFormatoHash::fhBinario, true);
  });
  const Piso piso;
  // The NFC-e beside one raw RSA signature in the same process, taken in
  // turns so a change in the machine's speed falls on both alike.
  const int nTurnos = rapido ? 20 : 2000;
  double assinaTurnos = 0;
  double rsaTurnos = 0;
  for (int i = 0; i < nTurnos + nTurnos / 10; ++i) {
    auto inicio = Clock::now();
    ssl.Assinar(nfce, "NFe", "infNFe");
    const double a = std::chrono::duration<double>(Clock::now() - inicio).count();
    inicio = Clock::now();
    if (piso.AssinarDigest() != 256) {
      std::fprintf(stderr, "RSA bruta falhou\n");
      return 1;
    }
    const double r = std::chrono::duration<double>(Clock::now() - inicio).count();
    if (i >= nTurnos / 10) {  // the first tenth warms up
      assinaTurnos += a;
      rsaTurnos += r;
    }
  }
  std::printf("em turnos, N=%d: assinar NFC-e %.3f ms, RSA-2048 bruta (PKCS#1 v1.5, SHA-1) %.3f ms = %.2fx (meta <= 1.1x)\n",
              nTurnos, assinaTurnos / nTurnos * 1000, rsaTurnos / nTurnos * 1000, assinaTurnos / rsaTurnos);
  // The same over libxml2's tree, the path a text the reader does not take
  // goes to, for comparison.
  auto& assinador = dynamic_cast<nfe::TDFeSSLXmlSignLibXml2&>(ssl.SSLXmlSignClass());
  double arvoreTurnos = 0;
  rsaTurnos = 0;
  for (int i = 0; i < nTurnos + nTurnos / 10; ++i) {
    auto inicio = Clock::now();
    assinador.AssinarNaArvore(nfce, "NFe", "infNFe", "", "", "", "Id", "");
    const double a = std::chrono::duration<double>(Clock::now() - inicio).count();
    inicio = Clock::now();
    piso.AssinarDigest();
    const double r = std::chrono::duration<double>(Clock::now() - inicio).count();
    if (i >= nTurnos / 10) {
      arvoreTurnos += a;
      rsaTurnos += r;
    }
  }
  std::printf("em turnos, N=%d: assinar NFC-e pela árvore %.3f ms, RSA-2048 bruta %.3f ms = %.2fx\n", nTurnos,
              arvoreTurnos / nTurnos * 1000, rsaTurnos / nTurnos * 1000, arvoreTurnos / rsaTurnos);
  if (piso.Assinar(nfe990) != 256) {
    std::fprintf(stderr, "piso: assinatura RSA falhou\n");
    return 1;
  }
  const int n990 = rapido ? 4 : 40;
  // Taken in turns, so a change in the machine's load falls on both alike.
  Medida assinaNfe{0, n990};
  Medida pisoNfe{0, n990};
  for (int i = 0; i < 2; ++i) {  // warm-up
    ssl.Assinar(nfe990, "NFe", "infNFe");
    piso.Assinar(nfe990);
  }
  long faltasAssinar = 0;
  long faltasPiso = 0;
  auto faltas = [] {
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_minflt;
  };
  for (int i = 0; i < n990; ++i) {
    const long f0 = faltas();
    auto inicio = Clock::now();
    ssl.Assinar(nfe990, "NFe", "infNFe");
    assinaNfe.segundosPorOp += std::chrono::duration<double>(Clock::now() - inicio).count() / n990;
    const long f1 = faltas();
    inicio = Clock::now();
    piso.Assinar(nfe990);
    pisoNfe.segundosPorOp += std::chrono::duration<double>(Clock::now() - inicio).count() / n990;
    const long f2 = faltas();
    faltasAssinar += f1 - f0;
    faltasPiso += f2 - f1;
  }
  std::printf("faltas de página por documento: assinar %ld, piso %ld\n", faltasAssinar / n990, faltasPiso / n990);
  for (const auto& [nome, m] : {std::pair<const char*, Medida>{"assinar NF-e 990 itens", assinaNfe},
                                {"piso libxml2+OpenSSL 990", pisoNfe}}) {
    std::printf("%-28s N=%-6d %10.3f ms/op %10.1f ops/s\n", nome, m.n, m.segundosPorOp * 1000, 1 / m.segundosPorOp);
  }
  std::printf("assinar NF-e 990 itens / piso (parse+C14N+SHA-1+RSA): %.3f ms / %.3f ms = %.2fx (meta <= 1.5x)\n",
              assinaNfe.segundosPorOp * 1000, pisoNfe.segundosPorOp * 1000,
              assinaNfe.segundosPorOp / pisoNfe.segundosPorOp);
  Medir("validar schema NF-e 990", rapido ? 2 : 20, [&] { ssl.Validar(nfeAssinada, schema, msg); });

  const double openssl = RsaSignPorSegundo(rapido ? 1 : 3);
  if (openssl > 0) {
    const double bruto = 1 / openssl;
    std::printf("openssl speed rsa2048: %.1f sign/s (%.3f ms)\n", openssl, bruto * 1000);
    std::printf("assinar NFC-e / assinatura RSA bruta: %.2fx (meta <= 1.1x); taxa relativa %.2f\n",
                assinaNfce.segundosPorOp / bruto, (1 / assinaNfce.segundosPorOp) / openssl);
    std::printf("CalcHash assinado / assinatura RSA bruta: %.2fx\n", rsa.segundosPorOp / bruto);
  }
  std::printf("validar schema NFC-e: %.3f ms (meta < 1 ms, schema em cache: %zu)\n", validaNfce.segundosPorOp * 1000,
              nfe::SchemasEmCache());
  return 0;
}

// Signs the NFC-e `n` times and nothing else, so a profiler sees that path alone.
int SoNfce(int n) {
  nfe::TDFeSSL ssl;
  CarregarCertificadoDeTeste(ssl);
  const std::string nfce = platform::ReadWholeFile(BENCH_DFE_SIGN_FIXTURE);
  Medir("assinar NFC-e", n, [&] { ssl.Assinar(nfce, "NFe", "infNFe"); });
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc == 3 && std::strcmp(argv[1], "--so-nfce") == 0) return SoNfce(std::max(1, std::atoi(argv[2])));
    if (argc == 3 && std::strcmp(argv[1], "--validar") == 0) return ValidarArquivo(argv[2]);
    if (argc > 1 && std::strcmp(argv[1], "--rapido") != 0) return AssinarArquivo(argc, argv);
    return Benchmark(argc > 1);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "erro: %s\n", e.what());
    return 1;
  }
}
