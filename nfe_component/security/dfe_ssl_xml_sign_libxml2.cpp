#include "nfe_component/security/dfe_ssl_xml_sign_libxml2.h"

#include <libxml/c14n.h>
#include <libxml/dict.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>
#include <libxml/xmlschemas.h>
#include <openssl/evp.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "nfe_component/security/assinatura_em_texto.h"
#include "nfe_component/security/canonico_do_texto.h"
#include "nfe_component/security/dfe_open_ssl.h"
#include "nfe_component/security/dfe_ssl.h"
#include "nfe_component/security/forma_canonica.h"
#include "nfe_component/security/texto_serializado.h"
#include "nfe_component/util/libxml2_silencioso.h"
#include "platform/core/ascii_text.h"

namespace nfe {

namespace {

const char* const kDsigNs = "http://www.w3.org/2000/09/xmldsig#";
const char* const kDeclaracaoUtf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

struct DocDeleter {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocDeleter>;

// One-time parser set-up, then, per thread, errors kept out of stderr: the
// callers read them from the last-error record.
void Inicializar() {
  static std::once_flag once;
  std::call_once(once, [] { xmlInitParser(); });
  thread_local bool silenciado = false;
  if (!silenciado) {
    SilenciarLibXml2();
    xmlSetStructuredErrorFunc(nullptr, IgnorarErroLibXml2);
    silenciado = true;
  }
}

std::string SemQuebras(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c != '\r' && c != '\n') out += c;
  }
  return out;
}

std::string SufixoErro(const xmlError* error) {
  if (error == nullptr || error->code == 0) return "";
  std::string out = " --> " + std::to_string(error->code);
  if (error->message != nullptr && error->message[0] != '\0') {
    out += " - " + std::string(platform::TrimSpace(error->message));
  }
  return out;
}

std::string SufixoUltimoErro() { return SufixoErro(xmlGetLastError()); }

std::string SemPrefixo(const std::string& name) {
  size_t colon = name.find(':');
  return colon == std::string::npos ? name : name.substr(colon + 1);
}

// The Reference names the Id of the element whose digest it carries: the
// signed element when one is named, else the parent, each by its own Id
// only. Without one the Reference is empty and the whole document is signed.
std::string UriDoElementoAssinado(const std::string& xml, const std::string& docElement,
                                  const std::string& infElement, const std::string& idAttr) {
  return ExtrairURI(xml, SemPrefixo(infElement).empty() ? docElement : infElement, idAttr);
}

bool DeclaraUtf8(const std::string& xml) {
  std::string head = platform::ToLower(xml.substr(0, 50));
  size_t enc = head.find("encoding");
  return enc != std::string::npos && head.find("utf-8", enc) != std::string::npos;
}

std::string RemoverDeclaracao(const std::string& xml) {
  size_t start = xml.find("<?xml");
  if (start == std::string::npos) return xml;
  size_t end = xml.find("?>", start);
  if (end == std::string::npos) return xml;
  return xml.substr(0, start) + xml.substr(end + 2);
}

struct ParserCtxtDeleter {
  void operator()(xmlParserCtxt* ctxt) const { xmlFreeParserCtxt(ctxt); }
};

// Each thread keeps one parser context (and its name dictionary) for all the
// documents it reads: setting one up costs about as much as reading a small
// note. A context is only reset and reused, never shared between threads; it
// is replaced once its dictionary has taken in many names, so documents full
// of new names cannot make a long-running thread grow without end.
constexpr size_t kNomesPorContexto = 8192;

xmlParserCtxt* ContextoDaThread() {
  thread_local std::unique_ptr<xmlParserCtxt, ParserCtxtDeleter> ctxt;
  if (ctxt && ctxt->dict != nullptr && static_cast<size_t>(xmlDictSize(ctxt->dict)) > kNomesPorContexto) ctxt.reset();
  if (!ctxt) ctxt.reset(xmlNewParserCtxt());
  return ctxt.get();
}

// External entities, external DTDs and the network stay out of reach of a
// document, whatever another library set as process-wide parser defaults: a
// context starts from those defaults and options only add flags, so the
// substitution and DTD-loading ones are cleared by hand.
DocPtr Interpretar(const std::string& xml) {
  xmlResetLastError();
  xmlParserCtxt* ctxt = ContextoDaThread();
  if (ctxt == nullptr) return nullptr;
  xmlCtxtReset(ctxt);
  xmlParserInputBuffer* entrada =
      xmlParserInputBufferCreateMem(xml.data(), static_cast<int>(xml.size()), XML_CHAR_ENCODING_NONE);
  if (entrada == nullptr) return nullptr;
  xmlParserInput* fluxo = xmlNewIOInputStream(ctxt, entrada, XML_CHAR_ENCODING_NONE);
  if (fluxo == nullptr) {
    xmlFreeParserInputBuffer(entrada);
    return nullptr;
  }
  if (inputPush(ctxt, fluxo) < 0) {
    xmlFreeInputStream(fluxo);
    return nullptr;
  }
  xmlCtxtUseOptions(ctxt, XML_PARSE_NONET);
  ctxt->options &= ~(XML_PARSE_NOENT | XML_PARSE_DTDLOAD | XML_PARSE_DTDATTR | XML_PARSE_DTDVALID);
  ctxt->replaceEntities = 0;
  ctxt->loadsubset = 0;
  ctxt->validate = 0;
  xmlParseDocument(ctxt);
  DocPtr doc(ctxt->myDoc);
  ctxt->myDoc = nullptr;
  const bool bemFormado = ctxt->wellFormed != 0;
  // The document read stays with its caller; the context lets go of the input.
  xmlCtxtReset(ctxt);
  if (!bemFormado) return nullptr;
  return doc;
}

bool NomeConfere(xmlNode* node, const std::string& name, const char* nameSpace) {
  if (node->type != XML_ELEMENT_NODE || name != reinterpret_cast<const char*>(node->name)) return false;
  if (nameSpace == nullptr || nameSpace[0] == '\0') return true;
  return node->ns != nullptr && node->ns->href != nullptr &&
         std::string(reinterpret_cast<const char*>(node->ns->href)) == nameSpace;
}

xmlNode* LocalizarNo(xmlNode* start, const std::string& name, const char* nameSpace = nullptr) {
  if (start == nullptr) return nullptr;
  if (platform::TrimSpace(name).empty()) return start;
  if (NomeConfere(start, name, nameSpace)) return start;
  for (xmlNode* child = start->children; child != nullptr; child = child->next) {
    if (child->type != XML_ELEMENT_NODE) continue;
    if (xmlNode* found = LocalizarNo(child, name, nameSpace)) return found;
  }
  return nullptr;
}

// Output written straight onto a string grown once to about the document's
// size, instead of a library buffer that doubles and is then copied out.
struct SaidaEmTexto {
  std::string* texto;
  bool semQuebras;  // line ends left out as they are written
};

int EscreverEmTexto(void* contexto, const char* dados, int tamanho) {
  auto* saida = static_cast<SaidaEmTexto*>(contexto);
  const size_t n = static_cast<size_t>(tamanho);
  // Nearly every chunk has no line end: it is found so and copied whole.
  if (!saida->semQuebras || (std::memchr(dados, '\n', n) == nullptr && std::memchr(dados, '\r', n) == nullptr)) {
    saida->texto->append(dados, n);
    return tamanho;
  }
  const char* p = dados;
  const char* fim = dados + tamanho;
  while (p < fim) {
    const char* quebra = p;
    while (quebra < fim && *quebra != '\n' && *quebra != '\r') ++quebra;
    saida->texto->append(p, static_cast<size_t>(quebra - p));
    if (quebra == fim) break;
    p = quebra + 1;
  }
  return tamanho;
}

int FecharTexto(void*) { return 0; }

// The element's subtree and nothing else is rendered; the namespaces and xml:
// attributes it inherits still are, as Canonical XML does for a subset. The
// canonicaliser asks about every node in document order, so the last element
// found inside answers most of them without a walk up the tree.
struct Subarvore {
  xmlNode* elemento;
  xmlNode* ultimoDentro;
};

int DentroDoElemento(void* contexto, xmlNode* node, xmlNode* parent) {
  auto* sub = static_cast<Subarvore*>(contexto);
  // Namespace and attribute nodes are judged by the element that holds them.
  xmlNode* n = node == nullptr || node->type == XML_NAMESPACE_DECL || node->type == XML_ATTRIBUTE_NODE ? parent : node;
  if (n == nullptr) return 0;
  bool dentro = sub->ultimoDentro != nullptr && (n == sub->ultimoDentro || n->parent == sub->ultimoDentro);
  for (xmlNode* acima = n; !dentro && acima != nullptr; acima = acima->parent) dentro = acima == sub->elemento;
  if (dentro && n->type == XML_ELEMENT_NODE) sub->ultimoDentro = n;
  return dentro ? 1 : 0;
}

// Canonical XML 1.0 of the document.
std::string C14n(xmlDoc* doc) {
  std::string text;
  SaidaEmTexto saida{&text, false};
  xmlOutputBuffer* buffer = xmlOutputBufferCreateIO(EscreverEmTexto, FecharTexto, &saida, nullptr);
  if (buffer == nullptr) throw EFiscalDFeException("Erro ao aplicar transformação C14N");
  const int escrito = xmlC14NExecute(doc, nullptr, nullptr, XML_C14N_1_0, nullptr, 0, buffer);
  const int fechado = xmlOutputBufferClose(buffer);
  if (escrito <= 0 || fechado < 0 || text.empty()) throw EFiscalDFeException("Erro ao aplicar transformação C14N");
  return text;
}

struct MdCtxDeleter {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

int DigerirEscrito(void* contexto, const char* dados, int tamanho) {
  return EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(contexto), dados, static_cast<size_t>(tamanho)) == 1 ? tamanho : -1;
}

// Signing renders with the single-walk writer; checking a signature keeps
// libxml2's canonicaliser, so what is signed is also checked by another one.
enum class MeioDeCanonizar { proprio, libxml2 };

void DigerirCanonico(void* contexto, const char* dados, size_t tamanho) {
  if (EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(contexto), dados, tamanho) != 1) {
    throw EFiscalDFeException("Erro ao calcular o Digest");
  }
}

std::string ValorDoDigest(EVP_MD_CTX* ctx) {
  unsigned char valor[EVP_MAX_MD_SIZE];
  unsigned int tamanho = 0;
  if (EVP_DigestFinal_ex(ctx, valor, &tamanho) != 1) throw EFiscalDFeException("Erro ao calcular o Digest");
  return std::string(reinterpret_cast<char*>(valor), tamanho);
}

// The root element when it is all the canonical form of the document holds
// (comments beside it are left out of it); null when the document has more.
const xmlNode* SoARaiz(xmlDoc* doc) {
  const xmlNode* raiz = nullptr;
  for (const xmlNode* node = doc->children; node != nullptr; node = node->next) {
    if (node->type == XML_ELEMENT_NODE && raiz == nullptr) {
      raiz = node;
    } else if (node->type != XML_COMMENT_NODE) {
      return nullptr;
    }
  }
  return raiz;
}

// The digest of the canonical form of the document, or of one element of it
// rendered in place (a copy of a large element would cost more than the
// rendering), taken as the canonicaliser writes: a large note is never held as
// canonical text. A reference digest needs no key, so it does not go through the
// facade's crypt back end.
std::string DigestCanonico(xmlDoc* doc, xmlNode* node, TSSLDgst digest, MeioDeCanonizar canonizador) {
  const std::string nome = NomeDigest(digest);
  const EVP_MD* md = EVP_get_digestbyname(nome.c_str());
  if (md == nullptr) throw EFiscalDFeException("Erro ao carregar Digest: " + nome);
  std::unique_ptr<EVP_MD_CTX, MdCtxDeleter> ctx(EVP_MD_CTX_new());
  if (!ctx || EVP_DigestInit_ex(ctx.get(), md, nullptr) != 1) throw EFiscalDFeException("Erro ao iniciar Digest");
  if (node == xmlDocGetRootElement(doc)) node = nullptr;
  const xmlNode* apice = node != nullptr ? node : SoARaiz(doc);
  if (canonizador == MeioDeCanonizar::proprio && apice != nullptr && FormaCanonicaSuportada(apice)) {
    FormaCanonica(apice, DigerirCanonico, ctx.get());
    return ValorDoDigest(ctx.get());
  }
  xmlOutputBuffer* buffer = xmlOutputBufferCreateIO(DigerirEscrito, FecharTexto, ctx.get(), nullptr);
  if (buffer == nullptr) throw EFiscalDFeException("Erro ao aplicar transformação C14N");
  Subarvore sub{node, nullptr};
  const int escrito = node == nullptr ? xmlC14NExecute(doc, nullptr, nullptr, XML_C14N_1_0, nullptr, 0, buffer)
                                      : xmlC14NExecute(doc, DentroDoElemento, &sub, XML_C14N_1_0, nullptr, 0, buffer);
  const int fechado = xmlOutputBufferClose(buffer);
  if (escrito <= 0 || fechado < 0) throw EFiscalDFeException("Erro ao aplicar transformação C14N");
  return ValorDoDigest(ctx.get());
}

// A copy of an element as the root of a document of its own that declares
// every namespace the element inherits in place (from its parent up to the
// root, the nearest declaration of a prefix winning) and carries the xml:
// attributes it inherits, so the copy keeps the element's canonical form.
DocPtr CopiarComNamespaces(xmlNode* node) {
  DocPtr copyDoc(xmlNewDoc(BAD_CAST "1.0"));
  xmlNode* copy = xmlDocCopyNode(node, copyDoc.get(), 1);
  if (copy == nullptr) throw EFiscalDFeException("Erro ao selecionar os elementos do XML.");
  xmlDocSetRootElement(copyDoc.get(), copy);
  std::set<std::string> vistos;  // prefixes a nearer ancestor already settled ("" for the default)
  for (xmlNode* ancestor = node->parent; ancestor != nullptr && ancestor->type == XML_ELEMENT_NODE;
       ancestor = ancestor->parent) {
    for (xmlNs* ns = ancestor->nsDef; ns != nullptr; ns = ns->next) {
      const std::string prefixo = ns->prefix == nullptr ? "" : reinterpret_cast<const char*>(ns->prefix);
      if (!vistos.insert(prefixo).second) continue;
      // xmlns="" takes the default namespace away; there is nothing to declare.
      if (ns->href == nullptr || ns->href[0] == '\0') continue;
      bool declared = false;
      for (xmlNs* own = copy->nsDef; own != nullptr; own = own->next) {
        if ((own->prefix == nullptr && ns->prefix == nullptr) ||
            (own->prefix != nullptr && ns->prefix != nullptr && xmlStrEqual(own->prefix, ns->prefix))) {
          declared = true;
          break;
        }
      }
      if (!declared) xmlNewNs(copy, ns->href, ns->prefix);
    }
    // xml:lang, xml:space and the like are inherited as well; the nearest wins.
    for (xmlAttr* attr = ancestor->properties; attr != nullptr; attr = attr->next) {
      if (attr->ns == nullptr || !xmlStrEqual(attr->ns->href, XML_XML_NAMESPACE)) continue;
      if (xmlHasNsProp(copy, attr->name, XML_XML_NAMESPACE) != nullptr) continue;
      xmlChar* value = xmlNodeListGetString(ancestor->doc, attr->children, 1);
      xmlSetNsProp(copy, xmlSearchNsByHref(copyDoc.get(), copy, XML_XML_NAMESPACE), attr->name, value);
      xmlFree(value);
    }
  }
  return copyDoc;
}

// An element alone is canonicalised in a document of its own with every
// namespace it inherits: Canonical XML 1.0 of a referenced element renders all
// of them, and a verifier computes it so.
// A small element (a SignedInfo) is canonicalised as a copy of its own: the
// canonicaliser would otherwise walk the whole document to render it.
std::string CanonizarNo(xmlDoc* doc, xmlNode* node, MeioDeCanonizar canonizador) {
  xmlNode* root = xmlDocGetRootElement(doc);
  if (node == nullptr || node == root) return C14n(doc);
  std::string texto;
  if (canonizador == MeioDeCanonizar::proprio && FormaCanonicaEmTexto(node, texto)) return texto;
  DocPtr copyDoc = CopiarComNamespaces(node);
  return C14n(copyDoc.get());
}

// The element signed: the first of that name, or the whole document (null)
// when no name is given.
xmlNode* ElementoAssinado(xmlDoc* doc, const std::string& nameIn) {
  const std::string name = SemPrefixo(nameIn);
  if (name.empty()) return nullptr;
  xmlNode* root = xmlDocGetRootElement(doc);
  if (root == nullptr) throw EFiscalDFeException("Erro: Falha ao localizar o nó Raiz");
  xmlNode* node = LocalizarNo(root, name);
  if (node == nullptr) throw EFiscalDFeException("Erro: Falha ao localizar o nó de Assinatura");
  return node;
}

// `salvar` (a whole document or one node) written as text; with `semQuebras`
// the serialiser's own line ends are left out as it writes.
template <typename Salvar>
std::string SerializarCom(Salvar salvar, bool semQuebras, size_t previsto) {
  std::string text;
  text.reserve(previsto);
  SaidaEmTexto saida{&text, semQuebras};
  xmlSaveCtxt* ctxt = xmlSaveToIO(EscreverEmTexto, FecharTexto, &saida, "UTF-8", XML_SAVE_NO_EMPTY);
  if (ctxt == nullptr) throw EFiscalDFeException("Erro ao gravar o XML assinado");
  const long escrito = salvar(ctxt);
  const int fechado = xmlSaveClose(ctxt);
  if (escrito < 0 || fechado < 0) throw EFiscalDFeException("Erro ao gravar o XML assinado");
  return text;
}

std::string Serializar(xmlDoc* doc, bool semQuebras = false, size_t previsto = 0) {
  return SerializarCom([doc](xmlSaveCtxt* ctxt) { return xmlSaveDoc(ctxt, doc); }, semQuebras, previsto);
}

// One node of the document as text, as Serializar writes it inside the document.
std::string SerializarNo(xmlNode* node, size_t previsto) {
  return SerializarCom([node](xmlSaveCtxt* ctxt) { return xmlSaveTree(ctxt, node); }, true, previsto);
}

// Line breaks in text content (literal or written as character references)
// go. Attribute values keep theirs: the serialiser writes them as references,
// so they never reach the text as line breaks.
void RemoverQuebrasDoArvore(xmlNode* node) {
  for (; node != nullptr; node = node->next) {
    if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
      // Most text has no line break: it is only looked at, never copied.
      const char* content = reinterpret_cast<const char*>(node->content);
      if (content != nullptr && std::strpbrk(content, "\r\n") != nullptr) {
        const std::string text = SemQuebras(content);
        xmlNodeSetContentLen(node, BAD_CAST text.c_str(), static_cast<int>(text.size()));
      }
    } else if (node->type == XML_ELEMENT_NODE) {
      RemoverQuebrasDoArvore(node->children);
    }
  }
}

// Whether the document, past its declaration and without the blanks around
// it, has a line break, literal or as a character reference ("&#" of any kind
// counts): without one the tree walk that takes them out is skipped.
bool PodeTerQuebras(std::string_view xml) {
  size_t inicio = 0;
  if (xml.substr(0, 5) == "<?xml") {
    const size_t fim = xml.find("?>");
    if (fim != std::string_view::npos) inicio = fim + 2;
  }
  while (inicio < xml.size() && (xml[inicio] == '\r' || xml[inicio] == '\n' || xml[inicio] == ' ' || xml[inicio] == '\t')) {
    ++inicio;
  }
  size_t fim = xml.size();
  while (fim > inicio && (xml[fim - 1] == '\r' || xml[fim - 1] == '\n' || xml[fim - 1] == ' ' || xml[fim - 1] == '\t')) {
    --fim;
  }
  const std::string_view resto = xml.substr(inicio, fim - inicio);
  return std::memchr(resto.data(), '\n', resto.size()) != nullptr ||
         std::memchr(resto.data(), '\r', resto.size()) != nullptr || resto.find("&#") != std::string_view::npos;
}

// ---- compiled schemas, shared by the process, rebuilt when one of their files changes

struct SchemaDeleter {
  void operator()(xmlSchema* schema) const { xmlSchemaFree(schema); }
};

// What a schema file was when it was compiled. The change time moves with
// every write or replacement, even when an archive puts back the modification
// time and the size stays the same.
struct ArquivoVisto {
  std::string path;
  struct timespec mtime {};
  struct timespec ctime {};
  off_t size = -1;
  ino_t inode = 0;

  static ArquivoVisto De(const std::string& path) {
    ArquivoVisto visto;
    visto.path = path;
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) {
      visto.mtime = st.st_mtim;
      visto.ctime = st.st_ctim;
      visto.size = st.st_size;
      visto.inode = st.st_ino;
    }
    return visto;
  }
  bool Igual(const ArquivoVisto& outro) const {
    return mtime.tv_sec == outro.mtime.tv_sec && mtime.tv_nsec == outro.mtime.tv_nsec &&
           ctime.tv_sec == outro.ctime.tv_sec && ctime.tv_nsec == outro.ctime.tv_nsec && size == outro.size &&
           inode == outro.inode;
  }
};

struct SchemaEntrada {
  std::shared_ptr<xmlSchema> schema;
  std::vector<ArquivoVisto> arquivos;  // the schema file first, then those it includes or imports
};

std::mutex& SchemasMutex() {
  static std::mutex mutex;
  return mutex;
}

std::map<std::string, SchemaEntrada>& Schemas() {
  static std::map<std::string, SchemaEntrada> cache;
  return cache;
}

std::string LerArquivo(const std::string& path) {
  std::string texto;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char bloco[65536];
    size_t lidos;
    while ((lidos = std::fread(bloco, 1, sizeof bloco, f)) > 0) texto.append(bloco, lidos);
    std::fclose(f);
  }
  return texto;
}

// The schema file and the local files it reaches through the schemaLocation of
// its include, import and redefine elements (an NF-e schema keeps its rules in
// the layout and basic-type files it includes), each once.
std::vector<std::string> ArquivosDoSchema(const std::string& principal) {
  constexpr size_t kMaximo = 256;
  std::vector<std::string> arquivos{principal};
  std::set<std::string> vistos{principal};
  for (size_t i = 0; i < arquivos.size() && arquivos.size() < kMaximo; ++i) {
    const std::string texto = LerArquivo(arquivos[i]);
    const size_t barra = arquivos[i].rfind('/');
    const std::string pasta = barra == std::string::npos ? std::string() : arquivos[i].substr(0, barra + 1);
    const std::string atributo = "schemaLocation=";
    for (size_t p = texto.find(atributo); p != std::string::npos; p = texto.find(atributo, p + 1)) {
      const size_t aspas = p + atributo.size();
      if (aspas >= texto.size() || (texto[aspas] != '"' && texto[aspas] != '\'')) continue;
      const size_t fim = texto.find(texto[aspas], aspas + 1);
      if (fim == std::string::npos) break;
      const std::string local = texto.substr(aspas + 1, fim - aspas - 1);
      if (local.empty() || local.find("://") != std::string::npos) continue;
      const std::string caminho = local[0] == '/' ? local : pasta + local;
      if (vistos.insert(caminho).second) arquivos.push_back(caminho);
    }
  }
  return arquivos;
}

bool SemMudanca(const SchemaEntrada& entrada) {
  for (const ArquivoVisto& visto : entrada.arquivos) {
    if (!visto.Igual(ArquivoVisto::De(visto.path))) return false;
  }
  return true;
}

std::shared_ptr<xmlSchema> SchemaCompilado(const std::string& path, std::string& msgErro) {
  std::lock_guard<std::mutex> lock(SchemasMutex());
  auto it = Schemas().find(path);
  if (it != Schemas().end() && SemMudanca(it->second)) return it->second.schema;
  // The files are noted before they are read: one changed meanwhile is read again next time.
  std::vector<ArquivoVisto> arquivos;
  for (const std::string& arquivo : ArquivosDoSchema(path)) arquivos.push_back(ArquivoVisto::De(arquivo));
  xmlResetLastError();
  xmlSchemaParserCtxt* parser = xmlSchemaNewParserCtxt(path.c_str());
  if (parser == nullptr) {
    msgErro = "Error: não foi possivel criar um contexto de validação para o Schema" + SufixoUltimoErro();
    return nullptr;
  }
  xmlSchemaSetParserStructuredErrors(parser, IgnorarErroLibXml2, nullptr);
  xmlSchema* schema = xmlSchemaParse(parser);
  xmlSchemaFreeParserCtxt(parser);
  if (schema == nullptr) {
    msgErro = "Erro: Schema inválido" + SufixoUltimoErro();
    return nullptr;
  }
  std::shared_ptr<xmlSchema> shared(schema, SchemaDeleter());
  Schemas()[path] = SchemaEntrada{shared, std::move(arquivos)};
  return shared;
}

struct UltimoErroValidacao {
  int code = 0;
  std::string message;
};

void GuardarErroValidacao(void* user, xmlErrorPtr error) {
  if (error == nullptr) return;
  auto* last = static_cast<UltimoErroValidacao*>(user);
  last->code = error->code;
  last->message = error->message != nullptr ? error->message : "";
}

}  // namespace

size_t SchemasEmCache() {
  std::lock_guard<std::mutex> lock(SchemasMutex());
  return Schemas().size();
}

void TDFeSSLXmlSignLibXml2::AjustarNomeNamespaceAssinatura(std::string& nome, std::string& nameSpace) const {
  nome = "Signature";
  nameSpace = kDsigNs;
}

namespace {

xmlNode* LocalizarAssinatura(const TDFeSSLXmlSignLibXml2& signer, xmlDoc* doc, std::string signatureNode,
                             const std::string& infElement, std::string selectionNamespaces) {
  signer.AjustarNomeNamespaceAssinatura(signatureNode, selectionNamespaces);
  auto isSignature = [&](xmlNode* node) {
    return node != nullptr && NomeConfere(node, signatureNode, selectionNamespaces.c_str());
  };
  xmlNode* root = xmlDocGetRootElement(doc);
  if (root == nullptr) return nullptr;
  xmlNode* inf = LocalizarNo(root, SemPrefixo(infElement));
  if (inf != nullptr && !SemPrefixo(infElement).empty() && inf->parent != nullptr && inf->parent->name != nullptr) {
    for (xmlNode* child = inf->parent->last; child != nullptr && child != inf; child = child->prev) {
      if (isSignature(child)) return child;
    }
  }
  if (inf != nullptr && !SemPrefixo(infElement).empty()) {
    for (xmlNode* next = inf->next; next != nullptr; next = next->next) {
      if (isSignature(next)) return next;
    }
  }
  if (isSignature(root->last)) return root->last;
  for (xmlNode* next = root->next; next != nullptr; next = next->next) {
    if (isSignature(next)) return next;
  }
  return nullptr;
}

// The element the signature goes into, as its last child: the first
// `docElement`, or the root when no name is given; null when absent.
xmlNode* PaiDaAssinatura(xmlDoc* doc, const std::string& docElement) {
  xmlNode* root = xmlDocGetRootElement(doc);
  if (root == nullptr || SemPrefixo(docElement).empty()) return root;
  return LocalizarNo(root, SemPrefixo(docElement));
}

// The template read as a document, wrapped so it may hold several nodes.
DocPtr LerModelo(const std::string& modelo) {
  DocPtr modeloDoc = Interpretar("<a>" + modelo + "</a>");
  if (!modeloDoc) throw EFiscalDFeException("Erro ao interpretar o modelo da assinatura" + SufixoUltimoErro());
  return modeloDoc;
}

// A Reference URI that reads the same in the template's text and as a value:
// nothing in it the reader would decode or refuse.
bool UriLiteral(const std::string& uri) { return uri.find_first_of("&<>\"'") == std::string::npos; }

// Every note of a thread has the same template but for its Reference URI:
// the template is read once per thread (per kind of signature) and each note
// gets a copy with its URI set.
const xmlDoc* ModeloDaThread(const std::string& modeloSemUri) {
  struct Modelo {
    std::string texto;
    DocPtr doc;
  };
  thread_local Modelo modelo;
  if (!modelo.doc || modelo.texto != modeloSemUri) {
    modelo.doc = LerModelo(modeloSemUri);
    modelo.texto = modeloSemUri;
  }
  return modelo.doc.get();
}

xmlNode* InserirModeloDOM(xmlDoc* doc, const std::string& uri, const std::string& idSignature, TSSLDgst digest,
                          const std::string& idSignatureValue, const std::string& docElement) {
  const DigestAssinatura metodo = DigestDoModelo(digest);
  DocPtr lido;
  const xmlDoc* modeloDoc = nullptr;
  const bool reaproveitado = UriLiteral(uri);
  if (reaproveitado) {
    modeloDoc = ModeloDaThread(MontarModeloAssinatura("", true, idSignature, metodo, idSignatureValue));
  } else {
    lido = LerModelo(MontarModeloAssinatura(uri, true, idSignature, metodo, idSignatureValue));
    modeloDoc = lido.get();
  }
  xmlNode* parent = PaiDaAssinatura(doc, docElement);
  if (parent == nullptr) throw EFiscalDFeException("Nenhum elemento encontrado");
  xmlNode* assinatura = nullptr;
  for (xmlNode* child = xmlDocGetRootElement(modeloDoc)->children; child != nullptr; child = child->next) {
    xmlNode* copy = xmlDocCopyNode(child, doc, 1);
    if (copy == nullptr) throw EFiscalDFeException("Erro ao interpretar o modelo da assinatura");
    xmlAddChild(parent, copy);
    if (assinatura == nullptr && copy->type == XML_ELEMENT_NODE) assinatura = copy;
  }
  if (reaproveitado && !uri.empty() && assinatura != nullptr) {
    xmlNode* reference = LocalizarNo(assinatura, "Reference");
    if (reference == nullptr || reference == assinatura) throw EFiscalDFeException("Node Reference não encontrado");
    xmlSetProp(reference, BAD_CAST "URI", BAD_CAST ("#" + uri).c_str());
  }
  return assinatura;
}

void DefinirConteudo(xmlNode* signature, const std::string& name, const std::string& value,
                     const std::string& faltando) {
  xmlNode* node = LocalizarNo(signature, name);
  if (node == nullptr || node == signature) throw EFiscalDFeException(faltando);
  xmlNodeSetContent(node, BAD_CAST value.c_str());
}

}  // namespace

std::string TDFeSSLXmlSignLibXml2::Assinar(const std::string& conteudoXml, const std::string& docElement,
                                           const std::string& infElement, const std::string& signatureNode,
                                           const std::string& selectionNamespaces, const std::string& idSignature,
                                           const std::string& idAttr, const std::string& idSignatureValue) {
  std::string saida;
  if (AssinarNoTexto(conteudoXml, docElement, infElement, idSignature, idAttr, idSignatureValue, saida)) return saida;
  return AssinarNaArvore(conteudoXml, docElement, infElement, signatureNode, selectionNamespaces, idSignature, idAttr,
                         idSignatureValue);
}

// A note as this system writes it costs one pass over its text besides the
// RSA signature: reading it into a tree and freeing it would cost a third as
// much again. Whatever the reader is not certain of goes to the tree.
bool TDFeSSLXmlSignLibXml2::AssinarNoTexto(const std::string& conteudoXml, const std::string& docElement,
                                           const std::string& infElement, const std::string& idSignature,
                                           const std::string& idAttr, const std::string& idSignatureValue,
                                           std::string& saida) {
  if (!idSignature.empty() || !idSignatureValue.empty()) return false;
  if (conteudoXml.compare(0, std::strlen(kDeclaracaoUtf8), kDeclaracaoUtf8) != 0) return false;
  std::string uri;
  try {
    uri = UriDoElementoAssinado(conteudoXml, docElement, infElement, idAttr);
  } catch (const EFiscalDFeException&) {
    return false;  // the tree path reports it
  }
  if (!UriSimples(uri)) return false;
  // A named element without an Id (or missing): the tree path finds it, or
  // says it is missing, before the whole document is signed. The parent
  // signed by its own Id, with no element named, is left to the tree path too.
  if (uri.empty() != SemPrefixo(infElement).empty()) return false;
  std::string nomeAssinatura, nsAssinatura;
  AjustarNomeNamespaceAssinatura(nomeAssinatura, nsAssinatura);
  const std::string assinado = uri.empty() ? std::string() : SemPrefixo(infElement);
  const std::string pai = SemPrefixo(docElement);
  const AlvosNoTexto alvos{assinado, pai, nomeAssinatura};

  const TSSLDgst digest = ssl_.SSLDgst();
  const std::string nome = NomeDigest(digest);
  const EVP_MD* md = EVP_get_digestbyname(nome.c_str());
  if (md == nullptr) return false;
  std::unique_ptr<EVP_MD_CTX, MdCtxDeleter> ctx(EVP_MD_CTX_new());
  if (!ctx || EVP_DigestInit_ex(ctx.get(), md, nullptr) != 1) return false;
  PontosDoTexto pontos;
  if (!CanonicoDoTexto(conteudoXml, alvos, DigerirCanonico, ctx.get(), pontos)) return false;

  const DigestAssinatura metodo = DigestDoModelo(digest);
  const std::string digestValue(platform::TrimSpace(CodificarBase64(ValorDoDigest(ctx.get()))));
  const std::string signatureValue =
      ssl_.CalcHash(SignedInfoCanonico(metodo, uri, digestValue), digest, TFormatoHash::fhBase64, true);
  const std::string& certificado = ssl_.GetDadosCertificado().CertificadoBase64();
  if (!Base64Simples(signatureValue) || !Base64Simples(certificado)) return false;

  saida.clear();
  saida.reserve(pontos.fimRaiz - pontos.inicioRaiz + std::strlen(kDeclaracaoUtf8) + 1024 + signatureValue.size() +
                certificado.size());
  saida += kDeclaracaoUtf8;
  saida.append(conteudoXml, pontos.inicioRaiz, pontos.fechamentoElemento - pontos.inicioRaiz);
  AcrescentarAssinatura(saida, metodo, uri, digestValue, signatureValue, certificado);
  saida.append(conteudoXml, pontos.fechamentoElemento, pontos.fimRaiz - pontos.fechamentoElemento);
  return true;
}

std::string TDFeSSLXmlSignLibXml2::AssinarNaArvore(const std::string& conteudoXml, const std::string& docElement,
                                                   const std::string& infElement, const std::string& signatureNode,
                                                   const std::string& selectionNamespaces,
                                                   const std::string& idSignature, const std::string& idAttr,
                                                   const std::string& idSignatureValue) {
  Inicializar();
  const bool utf8 = DeclaraUtf8(conteudoXml);
  // Only a text that does not declare UTF-8 is rewritten; the usual one is read in place.
  const std::string convertido = utf8 ? std::string() : std::string(kDeclaracaoUtf8) + RemoverDeclaracao(conteudoXml);
  const std::string& xml = utf8 ? conteudoXml : convertido;
  const std::string uri = UriDoElementoAssinado(xml, docElement, infElement, idAttr);

  DocPtr doc = Interpretar(xml);
  if (!doc) throw EFiscalDFeException("Erro: Falha ao interpretar o XML \"xmlParseDoc\"" + SufixoUltimoErro());
  // The signed text is sent without line breaks; taking them out of the text
  // nodes before digesting keeps the signature over exactly what is sent.
  if (PodeTerQuebras(xml)) RemoverQuebrasDoArvore(doc->children);

  if (xmlNode* antiga = LocalizarAssinatura(*this, doc.get(), signatureNode, infElement, selectionNamespaces)) {
    xmlUnlinkNode(antiga);
    xmlFreeNode(antiga);
  }
  // A text the serialiser would write back unchanged is kept, and only the
  // signature is written into it.
  PontosDoTexto pontos;
  const bool manterTexto = utf8 && TextoComoSerializado(doc.get(), xml, PaiDaAssinatura(doc.get(), docElement), pontos);

  const TSSLDgst digest = ssl_.SSLDgst();
  // The element named is looked for even when the whole document is signed:
  // a document without it is refused, not signed whole. With no element named,
  // a Reference to the parent's Id signs the parent, not the whole document.
  xmlNode* assinado =
      ElementoAssinado(doc.get(), SemPrefixo(infElement).empty() && !uri.empty() ? docElement : infElement);
  const std::string digestValue =
      DigestCanonico(doc.get(), uri.empty() ? nullptr : assinado, digest, MeioDeCanonizar::proprio);
  xmlNode* assinatura = InserirModeloDOM(doc.get(), uri, idSignature, digest, idSignatureValue, docElement);

  DefinirConteudo(assinatura, "DigestValue", std::string(platform::TrimSpace(CodificarBase64(digestValue))),
                  "Node DigestValue não encontrado");
  xmlNode* signedInfo = LocalizarNo(assinatura, "SignedInfo");
  if (signedInfo == nullptr || signedInfo == assinatura) throw EFiscalDFeException("Node SignedInfo não encontrado");
  const std::string signedInfoCanonico = CanonizarNo(doc.get(), signedInfo, MeioDeCanonizar::proprio);
  DefinirConteudo(assinatura, "SignatureValue",
                  ssl_.CalcHash(signedInfoCanonico, digest, TFormatoHash::fhBase64, true),
                  "Node SignatureValue não encontrado");
  DefinirConteudo(assinatura, "X509Certificate", ssl_.GetDadosCertificado().CertificadoBase64(),
                  "Node X509Certificate não encontrado");

  if (manterTexto) {
    const std::string textoAssinatura = SerializarNo(assinatura, 4096);
    std::string saida = DeclaracaoSerializada(doc.get());
    saida.reserve(saida.size() + pontos.fimRaiz - pontos.inicioRaiz + textoAssinatura.size());
    saida.append(xml, pontos.inicioRaiz, pontos.fechamentoElemento - pontos.inicioRaiz);
    saida += textoAssinatura;
    saida.append(xml, pontos.fechamentoElemento, pontos.fimRaiz - pontos.fechamentoElemento);
    return saida;
  }
  // Only the serialiser's own line ends are left at this point.
  std::string saida = Serializar(doc.get(), true, xml.size() + 4096);
  if (!utf8) saida = RemoverDeclaracao(saida);
  return saida;
}

bool TDFeSSLXmlSignLibXml2::Validar(const std::string& conteudoXml, const std::string& arqSchema,
                                    std::string& msgErro) {
  Inicializar();
  msgErro.clear();
  DocPtr doc = Interpretar(conteudoXml);
  if (!doc || xmlDocGetRootElement(doc.get()) == nullptr) {
    msgErro = "Erro: Falha ao interpretar o XML \"xmlParseDoc\"" + SufixoUltimoErro();
    return false;
  }
  std::shared_ptr<xmlSchema> schema = SchemaCompilado(arqSchema, msgErro);
  if (!schema) return false;
  xmlSchemaValidCtxt* ctxt = xmlSchemaNewValidCtxt(schema.get());
  if (ctxt == nullptr) {
    msgErro = "Erro: Não foi possivel criar um contexto para o Schema" + SufixoUltimoErro();
    return false;
  }
  UltimoErroValidacao ultimo;
  xmlSchemaSetValidStructuredErrors(ctxt, GuardarErroValidacao, &ultimo);
  const int result = xmlSchemaValidateDoc(ctxt, doc.get());
  xmlSchemaFreeValidCtxt(ctxt);
  if (result == 0) return true;
  if (ultimo.code != 0) {
    msgErro = " --> " + std::to_string(ultimo.code);
    const std::string_view mensagem = platform::TrimSpace(ultimo.message);
    if (!mensagem.empty()) msgErro += " - " + std::string(mensagem);
  } else {
    msgErro = "Erro indefinido, ao validar o Documento com o Schema";
  }
  return false;
}

namespace {

// Where the signature of each kind of signed element goes: beside the element,
// as the last part of the parent named here. Other elements take theirs beside
// them under whatever parent they have.
struct LugarDaAssinatura {
  const char* infElement;
  const char* pai;
};
const LugarDaAssinatura kLugares[] = {{"infNFe", "NFe"}, {"infEvento", "evento"}, {"infInut", "inutNFe"}};

std::string Nome(const xmlNode* node) { return reinterpret_cast<const char*>(node->name); }

void ColetarElementos(xmlNode* node, const std::string& name, const char* nameSpace, std::vector<xmlNode*>& out) {
  for (; node != nullptr; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    if (NomeConfere(node, name, nameSpace)) out.push_back(node);
    ColetarElementos(node->children, name, nameSpace, out);
  }
}

std::vector<xmlNode*> Filhos(xmlNode* parent, const std::string& name, const char* nameSpace) {
  std::vector<xmlNode*> out;
  for (xmlNode* child = parent->children; child != nullptr; child = child->next) {
    if (NomeConfere(child, name, nameSpace)) out.push_back(child);
  }
  return out;
}

// The one child of that name; none or several is a malformed signature.
xmlNode* FilhoUnico(xmlNode* parent, const std::string& name, const char* nameSpace = kDsigNs) {
  const std::vector<xmlNode*> filhos = Filhos(parent, name, nameSpace);
  if (filhos.empty()) throw EFiscalDFeException("Node " + name + " não encontrado");
  if (filhos.size() > 1) throw EFiscalDFeException("Erro: mais de um nó " + name + " em " + Nome(parent));
  return filhos.front();
}

std::string Conteudo(xmlNode* node) {
  xmlChar* text = xmlNodeGetContent(node);
  std::string out = text == nullptr ? "" : reinterpret_cast<const char*>(text);
  xmlFree(text);
  return out;
}

std::optional<std::string> Atributo(xmlNode* node, const char* name) {
  xmlAttr* attr = xmlHasNsProp(node, BAD_CAST name, nullptr);
  if (attr == nullptr) return std::nullopt;
  xmlChar* value = xmlNodeListGetString(node->doc, attr->children, 1);
  std::string out = value == nullptr ? "" : reinterpret_cast<const char*>(value);
  xmlFree(value);
  return out;
}

void ColetarPorId(xmlNode* node, const char* idAttr, const std::string& id, std::vector<xmlNode*>& out) {
  for (; node != nullptr; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    if (Atributo(node, idAttr) == id) out.push_back(node);
    ColetarPorId(node->children, idAttr, id, out);
  }
}

// The signature being checked and the element it signs (null for a signature
// over the whole document), found in the tree: the signed element is the only
// one of its name, the signature sits beside it in its place, and nothing is
// taken from the first match of a name anywhere, which a planted element could
// win.
struct AssinaturaLocalizada {
  xmlNode* signature = nullptr;
  xmlNode* inf = nullptr;
};

AssinaturaLocalizada LocalizarAssinaturaVerificada(xmlNode* root, const std::string& infElement,
                                                   const std::string& signatureNode,
                                                   const std::string& signatureNs) {
  AssinaturaLocalizada out;
  xmlNode* pai = root;
  if (!infElement.empty()) {
    std::vector<xmlNode*> elementos;
    ColetarElementos(root, infElement, nullptr, elementos);
    if (elementos.empty()) throw EFiscalDFeException("Erro: Falha ao localizar o nó " + infElement);
    if (elementos.size() > 1) {
      throw EFiscalDFeException("Erro: mais de um elemento \"" + infElement + "\" no documento");
    }
    out.inf = elementos.front();
    pai = out.inf->parent;
    if (pai == nullptr || pai->type != XML_ELEMENT_NODE) {
      throw EFiscalDFeException("Erro: Falha ao localizar o nó de Assinatura");
    }
    for (const LugarDaAssinatura& lugar : kLugares) {
      if (infElement == lugar.infElement && Nome(pai) != lugar.pai) {
        throw EFiscalDFeException("Erro: \"" + infElement + "\" fora de \"" + lugar.pai + "\"");
      }
    }
  }
  const std::vector<xmlNode*> assinaturas = Filhos(pai, signatureNode, signatureNs.c_str());
  if (assinaturas.empty()) throw EFiscalDFeException("Erro: Falha ao localizar o nó de Assinatura");
  if (assinaturas.size() > 1) throw EFiscalDFeException("Erro: mais de uma Assinatura em " + Nome(pai));
  out.signature = assinaturas.front();
  return out;
}

// The element the Reference URI names: "#id" must name exactly one element,
// and it must be the signed element; an empty URI is the whole document.
void ConferirReferencia(xmlNode* root, const AssinaturaLocalizada& local, const std::string& uri,
                        const char* idAttr) {
  if (uri.empty()) return;
  if (uri[0] != '#' || uri.size() == 1) throw EFiscalDFeException("Erro: Reference URI \"" + uri + "\" não suportada");
  std::vector<xmlNode*> alvos;
  ColetarPorId(root, idAttr, uri.substr(1), alvos);
  if (alvos.empty()) throw EFiscalDFeException("Erro: Reference URI \"" + uri + "\" não encontrada no documento");
  if (alvos.size() > 1) {
    throw EFiscalDFeException("Erro: Reference URI \"" + uri + "\" aponta para mais de um elemento");
  }
  if (local.inf == nullptr || alvos.front() != local.inf) {
    throw EFiscalDFeException("Erro: Reference URI \"" + uri + "\" não aponta para o elemento assinado");
  }
}

// The digest of the document with the signature taken out (the
// enveloped-signature transform), then put back where it was.
std::string DigestSemAssinatura(xmlDoc* doc, xmlNode* signature, TSSLDgst digest) {
  xmlNode* parent = signature->parent;
  xmlNode* next = signature->next;
  xmlUnlinkNode(signature);
  auto recolocar = [&] {
    if (next != nullptr) {
      xmlAddPrevSibling(next, signature);
    } else {
      xmlAddChild(parent, signature);
    }
  };
  std::string valor;
  try {
    valor = DigestCanonico(doc, nullptr, digest, MeioDeCanonizar::libxml2);
  } catch (...) {
    recolocar();
    throw;
  }
  recolocar();
  return valor;
}

}  // namespace

bool TDFeSSLXmlSignLibXml2::ValidarAssinatura(const std::string& conteudoXml, std::string& msgErro,
                                              const std::string& infElement, const std::string&,
                                              const std::string&, const std::string&, const std::string& idAttr) {
  Inicializar();
  msgErro.clear();
  bool result = false;
  try {
    DocPtr doc = Interpretar(conteudoXml);
    xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    if (!doc) {
      msgErro = "Erro: Falha ao interpretar o XML \"xmlParseDoc\"" + SufixoUltimoErro();
    } else if (root == nullptr) {
      msgErro = "Erro: Falha ao localizar o nó Raiz";
    } else {
      std::string signatureNode, signatureNs;
      AjustarNomeNamespaceAssinatura(signatureNode, signatureNs);
      const AssinaturaLocalizada local =
          LocalizarAssinaturaVerificada(root, SemPrefixo(infElement), signatureNode, signatureNs);
      // The SignedInfo verified is the one of this signature, and the values
      // come from its own children: the only parts the signature value covers.
      xmlNode* signedInfo = FilhoUnico(local.signature, "SignedInfo");
      xmlNode* reference = FilhoUnico(signedInfo, "Reference");
      const std::string uri = Atributo(reference, "URI").value_or("");
      ConferirReferencia(root, local, uri, idAttr.empty() ? "Id" : idAttr.c_str());
      const TSSLDgst digest =
          DigestDoAlgoritmo(Atributo(FilhoUnico(signedInfo, "SignatureMethod"), "Algorithm").value_or(""));
      std::string digestValue;
      DecodificarBase64(Conteudo(FilhoUnico(reference, "DigestValue")), digestValue);
      std::string signatureValue;
      DecodificarBase64(Conteudo(FilhoUnico(local.signature, "SignatureValue")), signatureValue);
      xmlNode* x509Data = FilhoUnico(FilhoUnico(local.signature, "KeyInfo"), "X509Data");
      const std::vector<xmlNode*> certificados = Filhos(x509Data, "X509Certificate", kDsigNs);
      const std::string certificado = certificados.empty() ? "" : Conteudo(certificados.front());

      // The whole value must match, not merely contain the computed digest.
      const std::string calculado = uri.empty() ? DigestSemAssinatura(doc.get(), local.signature, digest)
                                                : DigestCanonico(doc.get(), local.inf, digest, MeioDeCanonizar::libxml2);
      if (digestValue.empty() || calculado != digestValue) {
        msgErro = "DigestValue não confere. Conteúdo de \"" + infElement + "\" foi alterado";
      } else if (!ssl_.CarregarCertificadoPublico(certificado)) {
        msgErro = "Erro ao ler o certificado da assinatura";
      } else {
        const std::string signedInfoCanonico = CanonizarNo(doc.get(), signedInfo, MeioDeCanonizar::libxml2);
        result = !signatureValue.empty() && ssl_.ValidarHash(signedInfoCanonico, digest, signatureValue, true);
        if (!result) msgErro = "SignatureValue não confere";
      }
    }
  } catch (const std::exception& e) {
    msgErro = e.what();
    result = false;
  }
  ssl_.DescarregarCertificado();
  return result;
}

std::vector<std::string> ElementosComoDocumentos(const std::string& conteudoXml, const std::string& nome) {
  Inicializar();
  DocPtr doc = Interpretar(conteudoXml);
  if (!doc || xmlDocGetRootElement(doc.get()) == nullptr) {
    throw EFiscalDFeException("Erro: Falha ao interpretar o XML \"xmlParseDoc\"" + SufixoUltimoErro());
  }
  std::vector<xmlNode*> elementos;
  ColetarElementos(xmlDocGetRootElement(doc.get()), SemPrefixo(nome), nullptr, elementos);
  std::vector<std::string> out;
  for (xmlNode* elemento : elementos) {
    DocPtr copia = CopiarComNamespaces(elemento);
    out.push_back(Serializar(copia.get()));
  }
  return out;
}

}  // namespace nfe
