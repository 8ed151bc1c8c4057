/*
 * Checks XML and PDF output for the writer tests, partly in process with libxml2 and partly by
 * running xmllint, xmlsec1, openssl and pdfimages. Command-line checks write the document into a
 * PastaTemporaria, run the tool through Executar and judge it by its exit status. The validators
 * return error text, with an empty string meaning success. ErrosSchema keeps compiled schemas in a
 * cache for the whole process and holds a mutex from lookup to the end of validation.
 */
#include "nfe_component/testing/conferencia_xml.h"

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>
#include <unistd.h>

#include <sys/wait.h>

#include <array>
#include <cstdarg>
#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>
#include <stdexcept>

#include "platform/core/whole_file.h"
#include "platform/testing/source_tree.h"

namespace nfe::testes {

namespace {

// libxml2 calls this with a printf-style format, possibly several times for one message, so pieces
// are appended. `ctx` must be a std::string, and a piece is cut at 2047 characters.
void AcumularErro(void* ctx, const char* msg, ...) {
  auto* texto = static_cast<std::string*>(ctx);
  char buf[2048];
  va_list args;
  va_start(args, msg);
  vsnprintf(buf, sizeof buf, msg, args);
  va_end(args);
  *texto += buf;
}

// Owns the compiled schema for the cache in ErrosSchema; a null pointer marks one that failed to
// compile.
struct SchemaCompilado {
  xmlSchemaPtr schema = nullptr;
  ~SchemaCompilado() {
    if (schema) xmlSchemaFree(schema);
  }
};

std::mutex& MutexSchemas() {
  static std::mutex m;
  return m;
}

}  // namespace

PastaTemporaria::PastaTemporaria() {
  // The process id separates test processes running at once, and the counter separates folders
  // made within one process.
  static std::atomic<int> contador{0};
  std::random_device rd;
  caminho_ = std::filesystem::temp_directory_path() /
             (std::string("nfe_writer_") + std::to_string(::getpid()) + std::string("_") + std::to_string(contador++) +
              std::string("_") + std::to_string(rd()));
  std::filesystem::create_directories(caminho_);
}

PastaTemporaria::~PastaTemporaria() {
  // A destructor must not throw, so a failed removal is ignored.
  std::error_code ec;
  std::filesystem::remove_all(caminho_, ec);
}

std::string PastaTemporaria::Gravar(const std::string& nome, const std::string& texto) const {
  const std::string path = (caminho_ / nome).string();
  platform::ReplaceFileAtomically(path, texto);
  return path;
}

std::string CaminhoSchema(const std::string& arquivo) {
  // Joined without a separator, so SchemasDir() has to end with one.
  return platform::testing::SchemasDir() + arquivo;
}

std::string ErrosSchema(const std::string& xml, const std::string& arquivoXsd) {
  std::lock_guard<std::mutex> lock(MutexSchemas());
  static std::map<std::string, std::unique_ptr<SchemaCompilado>> cache;
  auto& entrada = cache[arquivoXsd];
  // A failed compilation is cached too: the entry then exists with a null schema, and later calls
  // give the same message without parsing the file again.
  if (!entrada) {
    entrada = std::make_unique<SchemaCompilado>();
    xmlSchemaParserCtxtPtr pctx = xmlSchemaNewParserCtxt(CaminhoSchema(arquivoXsd).c_str());
    entrada->schema = xmlSchemaParse(pctx);
    xmlSchemaFreeParserCtxt(pctx);
  }
  if (!entrada->schema) return "schema " + arquivoXsd + " could not be compiled";
  std::string erros;
  xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "doc.xml", nullptr,
                                XML_PARSE_NONET);
  if (!doc) return "not well-formed";
  xmlSchemaValidCtxtPtr vctx = xmlSchemaNewValidCtxt(entrada->schema);
  // Errors and warnings go to the same text, so a warning alone also makes the result non-empty.
  xmlSchemaSetValidErrors(vctx, AcumularErro, AcumularErro, &erros);
  const int rc = xmlSchemaValidateDoc(vctx, doc);
  xmlSchemaFreeValidCtxt(vctx);
  xmlFreeDoc(doc);
  // Keeps a rejection that produced no message from looking like success.
  if (rc != 0 && erros.empty()) erros = std::string("invalid (") + std::to_string(rc) + ")";
  return erros;
}

std::string ErrosBemFormado(const std::string& xml) {
  std::string erros;
  // The handler outlives this call unless reset, and it points to the local `erros`. It is
  // therefore put back to libxml2's default right after the parse, before either return.
  xmlSetGenericErrorFunc(&erros, AcumularErro);
  xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "doc.xml", nullptr,
                                XML_PARSE_NONET);
  xmlSetGenericErrorFunc(nullptr, nullptr);
  if (!doc) return erros.empty() ? "not well-formed" : erros;
  xmlFreeDoc(doc);
  return {};
}

// Returns -1 when the shell can't be started or the command is ended by a signal.
int Executar(const std::string& comando, std::string& saida) {
  saida.clear();
  FILE* p = ::popen((comando + " 2>&1").c_str(), "r");
  if (!p) return -1;
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) saida.append(buf.data(), n);
  const int status = ::pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double PpiPrimeiraImagem(const std::string& pdf) {
  std::string saida;
  if (Executar("pdfimages -list '" + pdf + "'", saida) != 0) return 0;
  // Two heading lines, then "page num type width height color comp bpc enc
  // interp object ID x-ppi y-ppi size ratio" per picture.
  std::istringstream lista(saida);
  std::string linha;
  // Reads three lines and keeps the last, the first picture's row; a PDF without pictures has only
  // the headings and gives 0.
  for (int i = 0; i < 3; ++i) {
    if (!std::getline(lista, linha)) return 0;
  }
  std::istringstream campos(linha);
  std::string campo;
  // Skips the twelve columns from page to ID, so the next number read is x-ppi.
  for (int i = 0; i < 12; ++i) campos >> campo;
  double ppi = 0;
  campos >> ppi;
  return ppi;
}

std::string ErrosXmllint(const std::string& xml, const std::string& arquivoXsd) {
  PastaTemporaria pasta;
  const std::string doc = pasta.Gravar("doc.xml", xml);
  std::string saida;
  const int rc = Executar("xmllint --noout --nonet --schema '" + CaminhoSchema(arquivoXsd) +
                              "' '" + doc + "'",
                          saida);
  // A missing xmllint also counts as a failure: the shell exits with 127 and its message is
  // returned.
  return rc == 0 ? std::string() : saida;
}

AssinadorTeste::AssinadorTeste() {
  const std::string dir = pasta_.Caminho().string();
  const std::string key = dir + "/key.pem";
  cert_ = dir + "/cert.pem";
  p12_ = dir + "/cert.p12";
  std::string saida;
  // The second command runs only if the first succeeded, so `saida` holds the output of the one
  // that failed. If this throws, `pasta_` is already built and its destructor removes the folder.
  if (Executar("openssl req -x509 -newkey rsa:2048 -nodes -keyout '" + key + "' -out '" + cert_ +
                   "' -days 2 -subj '/CN=LOJA EXEMPLO LTDA:11222333000181'",
               saida) != 0 ||
      Executar("openssl pkcs12 -export -inkey '" + key + "' -in '" + cert_ + "' -out '" + p12_ +
                   "' -passout pass:teste",
               saida) != 0) {
    throw std::runtime_error("openssl: " + saida);
  }
}

std::string AssinadorTeste::Assinar(const std::string& xml) const {
  PastaTemporaria pasta;
  const std::string in = pasta.Gravar("in.xml", xml);
  const std::string out = (pasta.Caminho() / "out.xml").string();
  std::string saida;
  if (Executar("xmlsec1 --sign --pkcs12 '" + p12_ + "' --pwd teste --id-attr:Id infNFe --output '" +
                   out + "' '" + in + "'",
               saida) != 0) {
    throw std::runtime_error("xmlsec1 --sign: " + saida);
  }
  // The file is read into the return value before `pasta` is destroyed and its folder removed.
  return platform::ReadWholeFile(out);
}

bool AssinadorTeste::Verificar(const std::string& xml, std::string& saida) const {
  PastaTemporaria pasta;
  const std::string in = pasta.Gravar("in.xml", xml);
  // The certificate is self-signed, so it serves as its own trusted root.
  return Executar("xmlsec1 --verify --trusted-pem '" + cert_ + "' --id-attr:Id infNFe '" + in + "'",
                  saida) == 0;
}

}  // namespace nfe::testes
