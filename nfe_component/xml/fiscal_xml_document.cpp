/*
 * Keeps a tree of C++ wrappers over a libxml2 tree, where destroying a wrapper also frees the node
 * it stands for. The document creates or parses nodes and wraps a whole subtree at once; a node
 * then joins the tree through AppendChild or SetRoot, which hand its ownership to the new parent
 * or to the document. Wrappers have to go before the xmlDoc they point into, so root_ is reset
 * ahead of xmlFreeDoc wherever both are released. Strings read from libxml2 are copied out, and
 * detected failures surface as EFiscalXmlException.
 */
#include "nfe_component/xml/fiscal_xml_document.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>

#include <mutex>

#include "nfe_component/util/libxml2_silencioso.h"
#include "nfe_component/util/texto.h"

namespace nfe {

namespace {

// The pointer lives no longer than s, so callers first copy a string_view into a named
// std::string; the copy also supplies the terminating zero that a view does not promise.
const xmlChar* X(const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); }

// Null becomes empty text; a default namespace, for one, has a null prefix.
std::string Texto(const xmlChar* s) {
  return s ? std::string(reinterpret_cast<const char*>(s)) : std::string();
}

// xmlGetNoNsProp and xmlNodeGetContent return strings that the caller must release with xmlFree.
struct XmlFree {
  void operator()(xmlChar* p) const { xmlFree(p); }
};
struct BufferFree {
  void operator()(xmlBufferPtr p) const { xmlBufferFree(p); }
};
// Releases the context but not the tree in myDoc, which is why LoadFromXml takes that tree into a
// pointer of its own.
struct ParserCtxtFree {
  void operator()(xmlParserCtxtPtr p) const { xmlFreeParserCtxt(p); }
};
struct DocFree {
  void operator()(xmlDocPtr p) const { xmlFreeDoc(p); }
};

// libxml2 messages usually end in a line break, which is cut: "x\n" gives "x". A null error, a
// null message or one made of line breaks alone gives padrao.
std::string MensagemDoErro(const xmlError* erro, const char* padrao) {
  std::string mensagem = erro && erro->message ? erro->message : padrao;
  while (!mensagem.empty() && (mensagem.back() == '\n' || mensagem.back() == '\r'))
    mensagem.pop_back();
  return mensagem.empty() ? padrao : mensagem;
}

}  // namespace

void InicializarLibXml2() {
  static std::once_flag once;
  std::call_once(once, [] { xmlInitParser(); });
}

// ---------------------------------------------------------------- attribute

std::string TFiscalXmlAttribute::GetName() const {
  return attribute_ ? Texto(attribute_->name) : std::string();
}

// Asks the element again instead of caching, so a value changed by SetAttribute is seen here.
// xmlGetNoNsProp returns null when no attribute without a namespace has this name, and that reads
// as empty.
std::string TFiscalXmlAttribute::GetContent() const {
  if (!attribute_ || !node_ || !node_->XmlNode()) return {};
  std::unique_ptr<xmlChar, XmlFree> valor(xmlGetNoNsProp(node_->XmlNode(), attribute_->name));
  return Texto(valor.get());
}

// ---------------------------------------------------------------- namespace

std::string TFiscalXmlNamespace::GetPrefix() const { return ns_ ? Texto(ns_->prefix) : ""; }
std::string TFiscalXmlNamespace::GetURI() const { return ns_ ? Texto(ns_->href) : ""; }

// ---------------------------------------------------------------- lists

TFiscalXmlNode* TFiscalXMLNodeList::Add(std::unique_ptr<TFiscalXmlNode> node) {
  items_.push_back(std::move(node));
  // The vector holds pointers, so the returned address stays valid when later additions make it
  // grow.
  return items_.back().get();
}

TFiscalXmlNode* TFiscalXMLNodeList::Find(std::string_view name) const {
  for (const auto& item : items_)
    if (item->GetName() == name) return item.get();
  return nullptr;
}

std::vector<TFiscalXmlNode*> TFiscalXMLNodeList::FindAll(std::string_view name) const {
  std::vector<TFiscalXmlNode*> encontrados;
  for (const auto& item : items_)
    if (item->GetName() == name) encontrados.push_back(item.get());
  return encontrados;
}

// Matters for created nodes, whose prefix is part of the name: "ds:Signature" is missed by
// Find("Signature") but matched here.
TFiscalXmlNode* TFiscalXMLNodeList::FindAnyNs(std::string_view name) const {
  for (const auto& item : items_)
    if (item->GetLocalName() == name) return item.get();
  return nullptr;
}

std::vector<TFiscalXmlNode*> TFiscalXMLNodeList::FindAllAnyNs(std::string_view name) const {
  std::vector<TFiscalXmlNode*> encontrados;
  for (const auto& item : items_)
    if (item->GetLocalName() == name) encontrados.push_back(item.get());
  return encontrados;
}

void TFiscalXMLNodeList::Clear() {
  // Last child first, so each unlink is cheap.
  while (!items_.empty()) items_.pop_back();
}

TFiscalXmlAttribute* TFiscalXMLAttributeList::Add(std::unique_ptr<TFiscalXmlAttribute> attribute) {
  items_.push_back(std::move(attribute));
  return items_.back().get();
}

TFiscalXmlAttribute* TFiscalXMLAttributeList::Find(std::string_view name) const {
  for (const auto& item : items_)
    if (item->GetName() == name) return item.get();
  return nullptr;
}

TFiscalXmlNamespace* TFiscalXMLNamespaceList::Add(std::unique_ptr<TFiscalXmlNamespace> ns) {
  items_.push_back(std::move(ns));
  return items_.back().get();
}

// ---------------------------------------------------------------- node

TFiscalXmlNode::TFiscalXmlNode(TFiscalXmlDocument* document, xmlNodePtr element)
    : document_(document), node_(element) {
  // A constructor that throws does not run the destructor, so the element still belongs to the
  // caller then.
  if (!document) throw EFiscalXmlException("XmlDocument não pode ser nulo.");
  if (!element) throw EFiscalXmlException("XmlNode não pode ser nulo.");
  // The children of an entity reference are the entity declaration itself,
  // owned by the DTD: wrapping them would free it twice.
  if (element->type != XML_ENTITY_REF_NODE) {
    // The constructor recurses through this line, wrapping each child's own children before moving
    // to the next sibling; wrapping leaves the libxml2 links untouched.
    for (xmlNodePtr filho = element->children; filho; filho = filho->next)
      children_.Add(std::make_unique<TFiscalXmlNode>(document, filho));
  }
  // Some other node kinds are different structs behind the same pointer type, so the type is
  // checked before properties and nsDef are read.
  if (element->type == XML_ELEMENT_NODE) {
    for (xmlAttrPtr atributo = element->properties; atributo; atributo = atributo->next)
      if (atributo->type == XML_ATTRIBUTE_NODE)
        attributes_.Add(std::make_unique<TFiscalXmlAttribute>(this, atributo));
    for (xmlNsPtr ns = element->nsDef; ns; ns = ns->next)
      namespaces_.Add(std::make_unique<TFiscalXmlNamespace>(this, ns));
  }
}

// The children go first because xmlFreeNode releases the whole subtree below the node: a child
// still linked would be freed there and again by its own wrapper. Attributes and namespace
// declarations are freed with the element, and their wrappers merely point at them. node_ is null
// after AppendChild merged the text away.
TFiscalXmlNode::~TFiscalXmlNode() {
  children_.Clear();
  if (node_) {
    xmlUnlinkNode(node_);
    xmlFreeNode(node_);
  }
}

// Recurses because each descendant keeps its own document_, which SetContent, AddChild and
// GetOuterXml use later; a stale one would point at the former document.
void TFiscalXmlNode::Rebind(TFiscalXmlDocument* document) {
  document_ = document;
  for (const auto& filho : children_) filho->Rebind(document);
}

std::string TFiscalXmlNode::GetName() const { return node_ ? Texto(node_->name) : ""; }

// "ds:Signature" gives "Signature", "a:b:c" gives "b:c", and a name without a colon is returned
// whole.
std::string TFiscalXmlNode::GetLocalName() const {
  std::string nome = GetName();
  size_t doisPontos = nome.find(':');
  return doisPontos == std::string::npos ? nome : nome.substr(doisPontos + 1);
}

std::string TFiscalXmlNode::GetContent() const {
  if (!node_) return {};
  std::unique_ptr<xmlChar, XmlFree> conteudo(xmlNodeGetContent(node_));
  return Texto(conteudo.get());
}

void TFiscalXmlNode::SetContent(std::string_view text) {
  size_t abre = text.find("<![CDATA[");
  if (text.find("CDATA") != std::string_view::npos && abre != std::string_view::npos) {
    // Nine is the length of "<![CDATA[". For "<![CDATA[a&b]]>" the rest is "a&b]]>", the end mark
    // is found at 3 and "a&b" is added; without an end mark everything after the opening is taken.
    std::string_view dentro = text.substr(abre + 9);
    size_t fecha = dentro.find("]]>");
    if (fecha != std::string_view::npos) dentro = dentro.substr(0, fecha);
    AppendChild(document_->CreateCDATA(dentro));
    return;
  }
  const std::string texto(text);
  // Appends to what the element already holds. The raw text is stored and escaped on saving.
  // libxml2 makes the text node itself, so it gets no wrapper and Children() does not list it,
  // while GetContent does see it.
  xmlNodeAddContentLen(node_, X(texto), static_cast<int>(texto.size()));
}

std::string TFiscalXmlNode::GetOuterXml() const {
  if (!node_) return {};
  std::unique_ptr<xmlBuffer, BufferFree> buffer(xmlBufferCreate());
  if (!buffer) throw EFiscalXmlException("Erro ao criar buffer");
  // Level 0 and format 0 leave out indentation; a negative result signals failure.
  if (xmlNodeDump(buffer.get(), document_->XmlDoc(), node_, 0, 0) < 0)
    throw EFiscalXmlException(MensagemDoErro(xmlGetLastError(), "Erro ao serializar o nó"));
  return std::string(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())),
                     static_cast<size_t>(xmlBufferLength(buffer.get())));
}

// Takes ownership in every case. The node is copied first if its names would die with another
// document, then linked, and its wrapper stored among the children.
TFiscalXmlNode* TFiscalXmlNode::AppendChild(std::unique_ptr<TFiscalXmlNode> node) {
  if (!node || !node->node_) return nullptr;
  xmlNodePtr original = node->node_;
  // A document made by xmlNewDoc has no dictionary, so its nodes own their names and can move
  // without a copy.
  if (original->doc != node_->doc && original->doc != nullptr && original->doc->dict != nullptr) {
    // A parsed document keeps names in its dictionary, which dies with it:
    // a node moving in from there is copied into this document instead.
    xmlNodePtr copia = xmlDocCopyNode(original, node_->doc, 1);
    if (!copia) throw EFiscalXmlException("Erro ao copiar nó");
    // Replacing the wrapper destroys the old one, which frees the original node. Pointers the
    // caller kept into the moved subtree are dangling from here on.
    node = std::make_unique<TFiscalXmlNode>(document_, copia);
    original = copia;
  }
  xmlUnlinkNode(original);
  xmlNodePtr adicionado = xmlAddChild(node_, original);
  // The wrapper still owns the node at this point and frees it while the exception unwinds.
  if (!adicionado) throw EFiscalXmlException("Erro ao adicionar nó");
  if (adicionado != original) {
    // libxml2 merged adjacent text and freed the given node: the wrapper no
    // longer owns anything.
    node->node_ = nullptr;
    // Null here is no refusal: the text was added, but it now lives in a sibling that was there
    // before.
    return nullptr;
  }
  node->Rebind(document_);
  return children_.Add(std::move(node));
}

TFiscalXmlNode* TFiscalXmlNode::AddChild(std::string_view name, std::string_view namespaceURI,
                                         std::string_view prefix) {
  // The element comes from this node's own document, so it is neither copied nor merged, and the
  // pointer returned is the stored child.
  return AppendChild(document_->CreateElement(name, namespaceURI, prefix));
}

void TFiscalXmlNode::SetAttribute(std::string_view name, std::string_view value) {
  const std::string nome(name), valor(value);
  // For a name already present, xmlSetProp changes the value of the existing attribute.
  xmlAttrPtr atributo = xmlSetProp(node_, X(nome), X(valor));
  if (!atributo) throw EFiscalXmlException("Erro ao adicionar atributo");
  // Setting a name again changes the existing attribute; one wrapper per
  // attribute keeps the list from pointing twice at the same libxml2 node.
  for (const auto& existente : attributes_)
    if (existente->GetName() == nome) return;
  attributes_.Add(std::make_unique<TFiscalXmlAttribute>(this, atributo));
}

void TFiscalXmlNode::SetNamespace(std::string_view namespaceURI, std::string_view prefix) {
  const std::string uri = Trim(namespaceURI);
  if (uri.empty()) throw EFiscalXmlException("Erro Namespace não pode ser vazio ou nulo");
  // Blanks or line breaks around either are no part of the declaration:
  // written as given they make the element unreadable ("xmlns: ds =").
  const std::string prefixo = Trim(prefix);
  // A null prefix declares the default namespace. xmlNewNs returns null when the element already
  // declares the same prefix, so a second default namespace ends in the exception below.
  xmlNsPtr ns = xmlNewNs(node_, X(uri), prefixo.empty() ? nullptr : X(prefixo));
  if (!ns) throw EFiscalXmlException("Erro ao adicionar namespace");
  namespaces_.Add(std::make_unique<TFiscalXmlNamespace>(this, ns));
}

// ---------------------------------------------------------------- document

TFiscalXmlDocument::TFiscalXmlDocument(std::string_view rootName, std::string_view namespaceURI,
                                       std::string_view prefix) {
  // Has to come before the first libxml2 call; call_once makes later documents pass straight
  // through.
  InicializarLibXml2();
  doc_ = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
  if (!doc_) throw EFiscalXmlException("Erro ao criar o documento XML");
  if (!rootName.empty()) {
    try {
      TFiscalXmlNode* raiz = SetRoot(CreateElement(rootName));
      if (!namespaceURI.empty()) raiz->SetNamespace(namespaceURI, prefix);
    } catch (...) {
      // The destructor does not run for a constructor that throws, so the document is freed by
      // hand. This happens, for example, with a namespaceURI of " ", which is not empty but is
      // blank once trimmed. The root goes first, since its wrapper would otherwise free a node of
      // a released document.
      root_.reset();
      xmlFreeDoc(doc_);
      throw;
    }
  }
}

TFiscalXmlDocument::~TFiscalXmlDocument() {
  // Left to the member's own destruction, the root would be released after xmlFreeDoc had already
  // freed its nodes.
  root_.reset();
  if (doc_) xmlFreeDoc(doc_);
}

std::unique_ptr<TFiscalXmlNode> TFiscalXmlDocument::CreateElement(std::string_view name,
                                                                  std::string_view namespaceURI,
                                                                  std::string_view prefix) {
  const std::string nome(name);
  // The name is stored as given, prefix included, and the element is in no namespace. A null
  // result needs no check here because the wrapper's constructor refuses it.
  xmlNodePtr elemento = xmlNewDocNode(doc_, nullptr, X(nome), nullptr);
  auto node = std::make_unique<TFiscalXmlNode>(this, elemento);
  if (!namespaceURI.empty()) node->SetNamespace(namespaceURI, prefix);
  return node;
}

std::unique_ptr<TFiscalXmlNode> TFiscalXmlDocument::CreateCDATA(std::string_view text) {
  const std::string texto(text);
  // CDATA content is stored as it is, so "&" and "<" need no escaping.
  xmlNodePtr cdata = xmlNewCDataBlock(doc_, X(texto), static_cast<int>(texto.size()));
  return std::make_unique<TFiscalXmlNode>(this, cdata);
}

TFiscalXmlNode* TFiscalXmlDocument::SetRoot(std::unique_ptr<TFiscalXmlNode> node) {
  // Done before node is looked at, so a null node simply clears the root. It also unlinks the old
  // element: xmlDocSetRootElement would only detach a present root and return it, leaving it to be
  // freed by the caller.
  root_.reset();
  if (!node || !node->XmlNode()) return nullptr;
  const xmlDocPtr origem = node->XmlNode()->doc;
  if (origem != doc_ && origem != nullptr && origem->dict != nullptr) {
    // As in AppendChild: the names of a node made by a parsed document live
    // in that document's dictionary and die with it, so it comes in as a copy.
    xmlNodePtr copia = xmlDocCopyNode(node->XmlNode(), doc_, 1);
    if (!copia) throw EFiscalXmlException("Erro ao copiar nó");
    node = std::make_unique<TFiscalXmlNode>(this, copia);
  }
  xmlUnlinkNode(node->XmlNode());
  xmlDocSetRootElement(doc_, node->XmlNode());
  // The wrappers may come from another document object, so they are pointed at this one before the
  // root is stored.
  node->Rebind(this);
  root_ = std::move(node);
  return root_.get();
}

void TFiscalXmlDocument::ClearRoot() { root_.reset(); }

void TFiscalXmlDocument::LoadFromXml(std::string_view text) {
  InicializarLibXml2();
  // Replies and stored notes come from outside: an input-encoding error of
  // theirs must not reach stderr (the failure is read from the context).
  SilenciarLibXml2();
  std::unique_ptr<xmlParserCtxt, ParserCtxtFree> ctxt(
      xmlCreateMemoryParserCtxt(text.data(), static_cast<int>(text.size())));
  if (!ctxt) throw EFiscalXmlException("Erro ao criar o analisador XML");
  // Replies and stored notes come from outside: never fetch a DTD or an
  // external entity, never touch the network, and keep entity references
  // unexpanded, whatever another library set as process-wide defaults.
  xmlCtxtUseOptions(ctxt.get(), XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  // The context starts from those defaults and setting options only adds
  // flags, so the substitution and DTD flags a default turned on are cleared
  // here (with them set libxml2 loads external entities even unsubstituted).
  ctxt->options &= ~(XML_PARSE_NOENT | XML_PARSE_DTDLOAD | XML_PARSE_DTDATTR | XML_PARSE_DTDVALID);
  // The parser reads these fields besides the option bits, and they too were filled from the
  // process defaults when the context was made.
  ctxt->replaceEntities = 0;
  ctxt->loadsubset = 0;
  ctxt->validate = 0;
  ctxt->pedantic = 0;
  xmlParseDocument(ctxt.get());
  // Even a failed parse can leave a partial tree here; this pointer frees it when the exception
  // below is thrown. Up to that check just local objects have changed, which is what keeps the
  // previous contents on a parse failure.
  std::unique_ptr<xmlDoc, DocFree> novo(ctxt->myDoc);
  ctxt->myDoc = nullptr;
  if (!ctxt->wellFormed || !novo)
    throw EFiscalXmlException(MensagemDoErro(&ctxt->lastError, "XML inválido"));

  // The old wrappers free nodes of the old document, so they go before it does and before doc_ is
  // replaced.
  root_.reset();
  if (doc_) xmlFreeDoc(doc_);
  doc_ = novo.release();
  xmlNodePtr raiz = xmlDocGetRootElement(doc_);
  if (!raiz) throw EFiscalXmlException(MensagemDoErro(&ctxt->lastError, "XML sem elemento raiz"));
  root_ = std::make_unique<TFiscalXmlNode>(this, raiz);
}

std::string TFiscalXmlDocument::SaveToXml() const {
  std::unique_ptr<xmlBuffer, BufferFree> buffer(xmlBufferCreate());
  if (!buffer) throw EFiscalXmlException("Erro ao criar buffer");
  xmlSaveCtxtPtr ctxt = xmlSaveToBuffer(buffer.get(), "UTF-8", saveOptions_);
  if (!ctxt) throw EFiscalXmlException(MensagemDoErro(xmlGetLastError(), "Erro ao salvar XML"));
  long resultado = xmlSaveDoc(ctxt, doc_);
  // Closing flushes the pending output into the buffer, so it must come before the buffer is read;
  // it also releases the context before a failure is thrown.
  xmlSaveClose(ctxt);
  if (resultado < 0)
    throw EFiscalXmlException(MensagemDoErro(xmlGetLastError(), "Erro ao salvar XML"));
  return std::string(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())),
                     static_cast<size_t>(xmlBufferLength(buffer.get())));
}

}  // namespace nfe
