/*
 * Compares a text with the tree parsed from it, without building the serialised copy.
 * TextoComoSerializado refuses documents it cannot vouch for, skips what precedes the root, then
 * walks the tree while a Conferencia holds the position reached in the text. Abertura, Escapado
 * and Fechamento each consume the bytes their node would produce, and the first difference ends
 * the walk with false. The points noted on the way are meaningful only when the result is true.
 */
#include "nfe_component/security/texto_serializado.h"

#include <libxml/parserInternals.h>
#include <strings.h>

#include <cstring>

namespace nfe {

namespace {

const char* TextoLibxml(const xmlChar* s) { return reinterpret_cast<const char*>(s); }

// Follows the text as the serialiser would write the tree, node by node.
class Conferencia {
 public:
  explicit Conferencia(std::string_view texto, size_t inicio) : texto_(texto), pos_(inicio) {}

  size_t Posicao() const { return pos_; }

  // Moves on only after a full match, so pos_ stays within the text and the subtraction cannot
  // wrap around.
  bool Literal(const char* s, size_t n) {
    if (texto_.size() - pos_ < n || std::memcmp(texto_.data() + pos_, s, n) != 0) return false;
    pos_ += n;
    return true;
  }
  bool Literal(const char* s) { return Literal(s, std::strlen(s)); }
  bool Literal(const xmlChar* s) { return Literal(TextoLibxml(s)); }

  // Character data or an attribute value as the serialiser escapes it. Line
  // ends would be written and then left out of the signed text, so a value
  // holding one never matches.
  bool Escapado(const xmlChar* valor, bool atributo) {
    if (valor == nullptr) return true;
    const char* p = TextoLibxml(valor);
    while (*p != '\0') {
      // A run of plain characters is compared in one go and may be empty: for "a<b" the text must
      // hold "a", then "&lt;", then "b".
      const char* inicio = p;
      while (*p != '\0' && *p != '<' && *p != '>' && *p != '&' && *p != '\r' && *p != '\n' &&
             !(atributo && (*p == '"' || *p == '\t'))) {
        ++p;
      }
      if (!Literal(inicio, static_cast<size_t>(p - inicio))) return false;
      switch (*p) {
        case '\0': return true;
        case '<': if (!Literal("&lt;", 4)) return false; break;
        case '>': if (!Literal("&gt;", 4)) return false; break;
        case '&': if (!Literal("&amp;", 5)) return false; break;
        // Reached for attribute values only; in character data a quote is part of the plain run
        // above.
        case '"': if (!Literal("&quot;", 6)) return false; break;
        default: return false;  // line ends; tabs in attribute values
      }
      ++p;
    }
    return true;
  }

 private:
  std::string_view texto_;
  size_t pos_;
};

bool Nome(Conferencia& c, const xmlNode* node) {
  if (node->ns != nullptr && node->ns->prefix != nullptr) {
    if (!c.Literal(node->ns->prefix) || !c.Literal(":", 1)) return false;
  }
  return c.Literal(node->name);
}

bool Abertura(Conferencia& c, const xmlNode* node) {
  if (!c.Literal("<", 1) || !Nome(c, node)) return false;
  // Namespace declarations come before the attributes, both in tree order, because that is the
  // order in which libxml2 writes them.
  for (const xmlNs* ns = node->nsDef; ns != nullptr; ns = ns->next) {
    // The serialiser drops a declared xml prefix and quotes odd names its own way.
    if (ns->href == nullptr || std::strpbrk(TextoLibxml(ns->href), "\"&<>\t\r\n") != nullptr) return false;
    if (ns->prefix != nullptr && std::strcmp(TextoLibxml(ns->prefix), "xml") == 0) return false;
    if (!c.Literal(" xmlns", 6)) return false;
    if (ns->prefix != nullptr && (!c.Literal(":", 1) || !c.Literal(ns->prefix))) return false;
    if (!c.Literal("=\"", 2) || !c.Literal(ns->href) || !c.Literal("\"", 1)) return false;
  }
  for (const xmlAttr* attr = node->properties; attr != nullptr; attr = attr->next) {
    if (!c.Literal(" ", 1)) return false;
    if (attr->ns != nullptr && attr->ns->prefix != nullptr && (!c.Literal(attr->ns->prefix) || !c.Literal(":", 1))) {
      return false;
    }
    if (!c.Literal(attr->name) || !c.Literal("=\"", 2)) return false;
    // An attribute value is a list of nodes; an entity reference among them is not a text node and
    // ends the check. Without nodes the text must hold an empty pair of quotes.
    for (const xmlNode* parte = attr->children; parte != nullptr; parte = parte->next) {
      if (parte->type != XML_TEXT_NODE || !c.Escapado(parte->content, true)) return false;
    }
    if (!c.Literal("\"", 1)) return false;
  }
  return c.Literal(">", 1);
}

bool Fechamento(Conferencia& c, const xmlNode* node, const xmlNode* elemento, PontosDoTexto& pontos) {
  // Noted before the tag is consumed, so it is the offset of "</", where new content would become
  // the element's last child.
  if (node == elemento) pontos.fechamentoElemento = c.Posicao();
  return c.Literal("</", 2) && Nome(c, node) && c.Literal(">", 1);
}

// Blanks outside the root are not in the tree; the serialiser writes none.
bool EhBrancoDoTexto(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::string DeclaracaoSerializada(const xmlDoc* doc) {
  std::string out = "<?xml version=\"";
  out += doc->version != nullptr ? TextoLibxml(doc->version) : "1.0";
  out += "\" encoding=\"UTF-8\"";
  // Other values, which libxml2 uses for a document that does not state it, add nothing.
  if (doc->standalone == 0) out += " standalone=\"no\"";
  if (doc->standalone == 1) out += " standalone=\"yes\"";
  out += "?>";
  return out;
}

bool TextoComoSerializado(const xmlDoc* doc, std::string_view texto, const xmlNode* elemento, PontosDoTexto& pontos) {
  pontos = PontosDoTexto{};
  if (doc == nullptr || doc->intSubset != nullptr || doc->extSubset != nullptr) return false;
  if (doc->encoding == nullptr || strcasecmp(TextoLibxml(doc->encoding), "UTF-8") != 0) return false;
  if (doc->version != nullptr && std::strpbrk(TextoLibxml(doc->version), "\"") != nullptr) return false;
  const xmlNode* raiz = doc->children;
  // A comment or processing instruction beside the root is also a child of the document, so the
  // root must be the first and only one.
  if (raiz == nullptr || raiz->type != XML_ELEMENT_NODE || raiz->next != nullptr) return false;

  // Before the root only a byte order mark, the declaration and blanks, none
  // of which the serialiser keeps as they are.
  size_t inicio = 0;
  if (texto.substr(0, 3) == "\xEF\xBB\xBF") inicio = 3;
  if (texto.substr(inicio, 5) == "<?xml") {
    const size_t fim = texto.find("?>", inicio);
    if (fim == std::string_view::npos) return false;
    inicio = fim + 2;
  }
  while (inicio < texto.size() && EhBrancoDoTexto(texto[inicio])) ++inicio;

  Conferencia c(texto, inicio);
  pontos.inicioRaiz = inicio;
  const xmlNode* node = raiz;
  // The walk uses the tree's own links instead of recursion, so depth costs no stack. For a root a
  // holding an empty b and the text x, it opens a, opens and closes b, matches x, then climbs to
  // close a: "<a><b></b>x</a>".
  while (node != nullptr) {
    switch (node->type) {
      case XML_ELEMENT_NODE:
        if (!Abertura(c, node)) return false;
        if (node->children != nullptr) {
          node = node->children;
          continue;
        }
        if (!Fechamento(c, node, elemento, pontos)) return false;
        break;
      case XML_TEXT_NODE:
        // A node with this name would be written without escaping, which Escapado does not follow.
        if (node->name == xmlStringTextNoenc || !c.Escapado(node->content, false)) return false;
        break;
      default:
        return false;
    }
    // After a last child, each ancestor that ends here is closed, up to one with a next sibling or
    // the root.
    while (node != raiz && node->next == nullptr) {
      node = node->parent;
      if (!Fechamento(c, node, elemento, pontos)) return false;
    }
    node = node == raiz ? nullptr : node->next;
  }
  pontos.fimRaiz = c.Posicao();
  for (size_t i = pontos.fimRaiz; i < texto.size(); ++i) {
    if (!EhBrancoDoTexto(texto[i])) return false;
  }
  // An `elemento` the walk never met leaves its point at 0, which cannot exceed the root's start,
  // so the answer is false.
  return elemento == nullptr || pontos.fechamentoElemento > pontos.inicioRaiz;
}

}  // namespace nfe
