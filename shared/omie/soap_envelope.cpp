/*
 * Turns a request object into SOAP envelope text and a reply's text back into an object, both
 * driven by the field lists of the port's schema. Writing walks the fields in declared order and
 * appends to one string, recursing for nested objects and list items. Reading parses the text with
 * libxml2, takes the Body's first element, throws if that is a fault, and otherwise matches child
 * elements to fields by name. Nothing is kept between calls except the one-time libxml2
 * initialisation.
 */
#include "shared/omie/soap_envelope.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <charconv>
#include <mutex>

#include "platform/core/ascii_text.h"

namespace shared::omie {

namespace {

constexpr const char* kSoapEnvNs = "http://schemas.xmlsoap.org/soap/envelope/";
constexpr const char* kXsiNs = "http://www.w3.org/2001/XMLSchema-instance";

// ---------------------------------------------------------------- writing

void AppendEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
    // Where plain char is signed, the bytes of a multi-byte UTF-8 character are negative and would
    // pass for control characters below 0x20; the cast keeps them in the output.
    const auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '\r': out += "&#13;"; break;  // kept through the reader's line-end normalisation
      default:
        // XML 1.0 cannot carry the other C0 controls; they are dropped.
        if (u < 0x20 && c != '\t' && c != '\n') break;
        out.push_back(c);
    }
  }
}

// Declared ahead because WriteField and WriteObject call each other, one level of recursion for
// each level of nesting.
void WriteObject(std::string& out, const SoapMessage& message);

void WriteField(std::string& out, const FieldDef& field, const SoapMessage& message) {
  // An optional field that was never set leaves no element at all, while a required one carries on
  // with its default, such as 0 or an empty text.
  if (!message.IsStored(field.name)) return;
  const std::string& name = field.name;
  switch (field.kind) {
    case FieldKind::kText:
      out += "<" + name + ">";
      AppendEscaped(out, message.Text(name));
      out += "</" + name + ">";
      return;
    case FieldKind::kInt64:
      out += "<" + name + ">" + std::to_string(message.Int64(name)) + "</" + name + ">";
      return;
    case FieldKind::kFlag:
      out += "<" + name + ">" + (message.Flag(name) ? "true" : "false") + "</" + name + ">";
      return;
    case FieldKind::kDecimal:
      // Only a required decimal can arrive here without a value, since IsStored has already turned
      // away unset optional ones. It goes out as nil, because an empty element would not be a
      // number.
      if (const auto digits = message.Decimal(name)) {
        out += "<" + name + ">";
        AppendEscaped(out, *digits);
        out += "</" + name + ">";
      } else {
        out += "<" + name + " xsi:nil=\"true\"/>";
      }
      return;
    case FieldKind::kObject:
      if (const SoapMessage* nested = message.Object(name)) {
        out += "<" + name + ">";
        WriteObject(out, *nested);
        out += "</" + name + ">";
      } else {
        out += "<" + name + " xsi:nil=\"true\"/>";
      }
      return;
    case FieldKind::kList:
      out += "<" + name + ">";
      // Each item's element is named after its class, not after the list type: a field cadastro
      // holding one item of class cadastro gives a cadastro element inside a cadastro element. A
      // list with no items still writes its empty outer element.
      for (const auto& item : message.List(name)) {
        out += "<" + item->Class().name + ">";
        WriteObject(out, *item);
        out += "</" + item->Class().name + ">";
      }
      out += "</" + name + ">";
      return;
  }
}

void WriteObject(std::string& out, const SoapMessage& message) {
  for (const FieldDef& field : message.Class().fields) WriteField(out, field, message);
}

// ---------------------------------------------------------------- reading

void InitLibXml() {
  // xmlInitParser sets up libxml2's global state, so it runs once, and threads arriving meanwhile
  // wait in call_once until it is done.
  static std::once_flag once;
  std::call_once(once, [] { xmlInitParser(); });
}

struct DocFree {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
struct ParserCtxtFree {
  void operator()(xmlParserCtxt* ctxt) const { xmlFreeParserCtxt(ctxt); }
};

std::unique_ptr<xmlDoc, DocFree> ParseSafely(std::string_view xml) {
  InitLibXml();
  // libxml2 takes the length as an int, so a longer text has to be refused before the cast below
  // could cut its size.
  if (xml.size() > static_cast<size_t>(INT32_MAX)) throw EOmieSoap("Resposta SOAP grande demais");
  std::unique_ptr<xmlParserCtxt, ParserCtxtFree> ctxt(
      xmlCreateMemoryParserCtxt(xml.data(), static_cast<int>(xml.size())));
  if (!ctxt) throw EOmieSoap("Resposta SOAP vazia");
  // Replies come from outside: no network, no DTD, no entity expansion,
  // whatever another library set as process-wide defaults.
  xmlCtxtUseOptions(ctxt.get(), XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  // A new context starts from the process-wide defaults, and the parser consults these three
  // members as well as the option bits, so both are cleared. This has to happen before
  // xmlParseDocument, which acts on them while reading.
  ctxt->options &= ~(XML_PARSE_NOENT | XML_PARSE_DTDLOAD | XML_PARSE_DTDATTR | XML_PARSE_DTDVALID);
  ctxt->replaceEntities = 0;
  ctxt->loadsubset = 0;
  ctxt->validate = 0;
  xmlParseDocument(ctxt.get());
  // Freeing a parser context does not free its document, so the tree is taken over here, ahead of
  // the checks: a partly built tree is then released when one of them throws. Clearing myDoc
  // leaves a single owner.
  std::unique_ptr<xmlDoc, DocFree> doc(ctxt->myDoc);
  ctxt->myDoc = nullptr;
  if (!ctxt->wellFormed || !doc) throw EOmieSoap("Resposta SOAP não é um XML válido");
  // A SOAP message carries no document type declaration.
  if (doc->intSubset != nullptr || doc->extSubset != nullptr) {
    throw EOmieSoap("Resposta SOAP com declaração de tipo de documento");
  }
  return doc;
}

// Compares the local name only, so the prefix a peer chose does not matter. A null node counts as
// no match, which lets callers pass a missing root element straight in.
bool IsElement(const xmlNode* node, const char* localName) {
  return node != nullptr && node->type == XML_ELEMENT_NODE && xmlStrEqual(node->name, BAD_CAST localName);
}

bool InSoapEnvelopeNs(const xmlNode* node) {
  return node->ns != nullptr && xmlStrEqual(node->ns->href, BAD_CAST kSoapEnvNs);
}

// Steps over text and comment nodes, since the line breaks and indentation of a formatted reply
// are nodes of their own.
const xmlNode* FirstElement(const xmlNode* parent) {
  for (const xmlNode* child = parent->children; child != nullptr; child = child->next) {
    if (child->type == XML_ELEMENT_NODE) return child;
  }
  return nullptr;
}

std::string Content(const xmlNode* node) {
  // xmlNodeGetContent returns a new string that the caller must release, hence the copy into a
  // std::string before xmlFree.
  xmlChar* content = xmlNodeGetContent(node);
  std::string text = content != nullptr ? reinterpret_cast<const char*>(content) : "";
  xmlFree(content);
  return text;
}

bool IsNil(const xmlNode* node) {
  // The attribute is found by its namespace, whatever its prefix. XML Schema spells true as either
  // "true" or "1"; a missing attribute gives null and counts as not nil.
  xmlChar* nil = xmlGetNsProp(node, BAD_CAST "nil", BAD_CAST kXsiNs);
  const bool result = nil != nullptr && (xmlStrEqual(nil, BAD_CAST "true") || xmlStrEqual(nil, BAD_CAST "1"));
  xmlFree(nil);
  return result;
}

std::string Name(const xmlNode* node) { return reinterpret_cast<const char*>(node->name); }

void ReadObject(const xmlNode* element, SoapMessage& message);

void ReadField(const xmlNode* node, const FieldDef& field, SoapMessage& message) {
  // A nil element leaves both the value and the presence flag untouched, as if the element were
  // absent.
  if (IsNil(node)) return;
  switch (field.kind) {
    case FieldKind::kText:
      message.SetText(field.name, Content(node));
      return;
    case FieldKind::kInt64: {
      const std::string text(platform::TrimSpace(Content(node)));
      int64_t value = 0;
      // std::from_chars accepts a minus sign but no plus sign, so a leading plus is stepped over:
      // "+15" is read from the 1.
      const char* begin = text.data() + (!text.empty() && text[0] == '+' ? 1 : 0);
      const auto [end, ec] = std::from_chars(begin, text.data() + text.size(), value);
      // An empty element is tested first because from_chars reports an error for it; it becomes 0
      // with the presence flag set. Otherwise the whole text must be consumed: "12.0" stops at the
      // point and throws, and a number beyond 64 bits throws through ec.
      if (text.empty()) {
        value = 0;
      } else if (ec != std::errc() || end != text.data() + text.size()) {
        throw EOmieSoap("Valor inteiro inválido em " + message.Class().name + "." + field.name);
      }
      message.SetInt64(field.name, value);
      return;
    }
    case FieldKind::kDecimal:
      // Only the surrounding blanks go; the digits are not checked or converted, so "2.50" keeps
      // its final zero.
      message.SetDecimal(field.name, std::string(platform::TrimSpace(Content(node))));
      return;
    case FieldKind::kFlag: {
      const std::string text(platform::TrimSpace(Content(node)));
      if (text == "true" || text == "1") {
        message.SetFlag(field.name, true);
      } else if (text == "false" || text == "0" || text.empty()) {
        message.SetFlag(field.name, false);
      } else {
        throw EOmieSoap("Valor lógico inválido em " + message.Class().name + "." + field.name);
      }
      return;
    }
    case FieldKind::kObject:
      ReadObject(node, message.NewObject(field.name));
      return;
    case FieldKind::kList:
      // Marks the list before looking for items, so an empty list element still counts as given.
      // Items are taken whatever their element name, nil ones are skipped, and a repeated list
      // element adds to the items already read.
      message.SetList(field.name);
      for (const xmlNode* item = node->children; item != nullptr; item = item->next) {
        if (item->type != XML_ELEMENT_NODE || IsNil(item)) continue;
        ReadObject(item, message.AddItem(field.name));
      }
      return;
  }
}

// Children may come in any order and their namespace is not looked at. When a simple field's
// element is repeated, the later value replaces the earlier one.
void ReadObject(const xmlNode* element, SoapMessage& message) {
  const ClassDef& def = message.Class();
  for (const xmlNode* child = element->children; child != nullptr; child = child->next) {
    if (child->type != XML_ELEMENT_NODE) continue;
    const int index = def.FieldIndex(Name(child));
    // Elements the class does not declare are skipped: the service may add
    // fields before this program knows them.
    if (index < 0) continue;
    ReadField(child, def.fields[static_cast<size_t>(index)], message);
  }
}

// The element holding the reply object's fields: the operation's response
// wrapper itself, or its single child when that child is not one of the
// reply class's fields (a result element around the object).
const xmlNode* ReplyObjectElement(const xmlNode* wrapper, const ClassDef& replyClass) {
  const xmlNode* only = nullptr;
  int elements = 0;
  for (const xmlNode* child = wrapper->children; child != nullptr; child = child->next) {
    if (child->type != XML_ELEMENT_NODE) continue;
    ++elements;
    only = child;
  }
  // With vendListarResponse as the reply class, a lone child of that same name is no field of it,
  // so reading goes one level down; a lone pagina is a field, so the wrapper itself is read. A
  // wrapper without elements is returned as it is and gives a reply with nothing set; testing the
  // count first keeps the null pointer out of Name.
  if (elements == 1 && replyClass.FieldIndex(Name(only)) < 0) return only;
  return wrapper;
}

// Goes through all children before choosing, so their order does not matter: faultstring wins,
// then faultcode, then a fixed phrase, and the exception text is never empty.
std::string FaultText(const xmlNode* fault) {
  std::string code;
  std::string text;
  for (const xmlNode* child = fault->children; child != nullptr; child = child->next) {
    if (IsElement(child, "faultstring")) text = platform::TrimSpace(Content(child));
    if (IsElement(child, "faultcode")) code = platform::TrimSpace(Content(child));
  }
  if (text.empty()) text = code.empty() ? "Falha SOAP sem descrição" : code;
  return text;
}

}  // namespace

std::string SoapAction(const PortSchema& port, std::string_view operation) {
  return port.TypeNamespace() + "#" + port.Operation(operation).name;
}

std::string WriteRequestEnvelope(const PortSchema& port, std::string_view operation, const SoapMessage& request,
                                 const OmieCredentials& credentials) {
  const OperationDef& op = port.Operation(operation);
  // Ports are compared by address because two ports may declare classes of the same name with
  // different fields. The request must therefore be built from this very PortSchema object; one
  // built from a copy is refused.
  if (&request.Port() != &port || request.Class().name != op.requestClass) {
    throw ESoapSchema(op.name + " takes a " + op.requestClass + ", not a " + request.Class().name);
  }
  std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
  out += "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"";
  out += kSoapEnvNs;
  out += "\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"";
  out += kXsiNs;
  out += "\"><SOAP-ENV:Header>";
  out += "<NS1:APP_KEY xmlns:NS1=\"";
  out += kCredentialNamespace;
  out += "\">";
  AppendEscaped(out, credentials.appKey);
  out += "</NS1:APP_KEY><NS2:APP_SECRET xmlns:NS2=\"";
  out += kCredentialNamespace;
  out += "\">";
  AppendEscaped(out, credentials.appSecret);
  out += "</NS2:APP_SECRET></SOAP-ENV:Header><SOAP-ENV:Body>";
  // Only the operation element has a prefix. No default namespace is declared anywhere in the
  // envelope, so the request element and its fields, written without one, belong to no namespace.
  out += "<NS3:" + op.name + " xmlns:NS3=\"";
  AppendEscaped(out, port.TypeNamespace());
  out += "\"><" + op.requestClass + ">";
  WriteObject(out, request);
  out += "</" + op.requestClass + "></NS3:" + op.name + ">";
  out += "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
  return out;
}

std::unique_ptr<SoapMessage> ReadReplyEnvelope(const PortSchema& port, std::string_view operation,
                                               std::string_view xml) {
  // Looked up before any parsing, so an unknown operation throws ESoapSchema whatever the reply
  // text is.
  const OperationDef& op = port.Operation(operation);
  // Every node pointer below points into this tree, so doc has to live until the reply is filled.
  // The reply holds its own copies of the texts and does not depend on it afterwards.
  auto doc = ParseSafely(xml);
  const xmlNode* envelope = xmlDocGetRootElement(doc.get());
  if (!IsElement(envelope, "Envelope") || !InSoapEnvelopeNs(envelope)) {
    throw EOmieSoap("Resposta SOAP sem envelope");
  }
  const xmlNode* body = nullptr;
  for (const xmlNode* child = envelope->children; child != nullptr; child = child->next) {
    if (IsElement(child, "Body") && InSoapEnvelopeNs(child)) {
      body = child;
      break;
    }
  }
  if (body == nullptr) throw EOmieSoap("Resposta SOAP sem corpo");
  const xmlNode* wrapper = FirstElement(body);
  if (wrapper == nullptr) throw EOmieSoap("Resposta SOAP com corpo vazio");
  // Tested before the object is read: a fault's children are normally not fields of the reply
  // class and would be skipped, making the fault look like an empty reply.
  if (IsElement(wrapper, "Fault") && InSoapEnvelopeNs(wrapper)) throw EOmieSoapFault(FaultText(wrapper));

  const ClassDef& replyClass = port.Class(op.replyClass);
  // If a value does not read, the exception releases the half-filled reply, so the caller gets a
  // complete object or none.
  auto reply = std::make_unique<SoapMessage>(port, op.replyClass);
  ReadObject(ReplyObjectElement(wrapper, replyClass), *reply);
  return reply;
}

}  // namespace shared::omie
