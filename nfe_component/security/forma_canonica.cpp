#include "nfe_component/security/forma_canonica.h"

#include <libxml/uri.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace nfe {

namespace {

const char* TextoDoNo(const xmlChar* s) { return reinterpret_cast<const char*>(s); }

bool Igual(const xmlChar* a, const xmlChar* b) {
  if (a == nullptr || b == nullptr) return a == b;
  return std::strcmp(TextoDoNo(a), TextoDoNo(b)) == 0;
}

bool EhXml(const xmlNs* ns) { return ns->prefix != nullptr && std::strcmp(TextoDoNo(ns->prefix), "xml") == 0; }

bool NomeAbsoluto(const xmlChar* href) { return NomeDeNamespaceAbsoluto(TextoDoNo(href)); }

// The declarations an element carries are ones this writer renders as
// libxml2 does: the xml prefix, an undeclared default (xmlns="") and absolute
// names.
bool DeclaracoesSuportadas(const xmlNode* node) {
  for (const xmlNs* ns = node->nsDef; ns != nullptr; ns = ns->next) {
    if (EhXml(ns)) continue;
    if (ns->href == nullptr || ns->href[0] == '\0') {
      if (ns->prefix != nullptr) return false;
      continue;
    }
    if (!NomeAbsoluto(ns->href)) return false;
  }
  return true;
}

bool AtributosSuportados(const xmlNode* node) {
  for (const xmlAttr* attr = node->properties; attr != nullptr; attr = attr->next) {
    for (const xmlNode* parte = attr->children; parte != nullptr; parte = parte->next) {
      if (parte->type != XML_TEXT_NODE) return false;
    }
  }
  return true;
}

// The next node of a walk in document order that stays inside `raiz`.
const xmlNode* Proximo(const xmlNode* node, const xmlNode* raiz, bool descer) {
  if (descer && node->children != nullptr) return node->children;
  while (node != raiz) {
    if (node->next != nullptr) return node->next;
    node = node->parent;
  }
  return nullptr;
}

// Output gathered in a block and handed over when it fills: the caller's
// digest sees few, large blocks.
class Escritor {
 public:
  Escritor(EscritaCanonica escrever, void* contexto) : escrever_(escrever), contexto_(contexto) {}
  ~Escritor() { Descarregar(); }
  Escritor(const Escritor&) = delete;
  Escritor& operator=(const Escritor&) = delete;

  void Escrever(const char* dados, size_t n) {
    if (n > sizeof bloco_ - usado_) {
      Descarregar();
      if (n > sizeof bloco_) {
        escrever_(contexto_, dados, n);
        return;
      }
    }
    std::memcpy(bloco_ + usado_, dados, n);
    usado_ += n;
  }
  void Escrever(const char* s) { Escrever(s, std::strlen(s)); }
  void Escrever(const xmlChar* s) { Escrever(TextoDoNo(s)); }
  void Escrever(char c) {
    if (usado_ == sizeof bloco_) Descarregar();
    bloco_[usado_++] = c;
  }

  // Character data: &, <, > and carriage returns as references.
  void EscreverTexto(const xmlChar* conteudo) {
    if (conteudo == nullptr) return;
    const char* p = TextoDoNo(conteudo);
    while (*p != '\0') {
      const char* inicio = p;
      while (*p != '\0' && *p != '&' && *p != '<' && *p != '>' && *p != '\r') ++p;
      Escrever(inicio, static_cast<size_t>(p - inicio));
      switch (*p) {
        case '&': Escrever("&amp;", 5); break;
        case '<': Escrever("&lt;", 4); break;
        case '>': Escrever("&gt;", 4); break;
        case '\r': Escrever("&#xD;", 5); break;
        default: return;
      }
      ++p;
    }
  }

  // Attribute values: &, <, " and the three white-space controls as references.
  void EscreverValor(const xmlChar* conteudo) {
    if (conteudo == nullptr) return;
    const char* p = TextoDoNo(conteudo);
    while (*p != '\0') {
      const char* inicio = p;
      while (*p != '\0' && *p != '&' && *p != '<' && *p != '"' && *p != '\t' && *p != '\n' && *p != '\r') ++p;
      Escrever(inicio, static_cast<size_t>(p - inicio));
      switch (*p) {
        case '&': Escrever("&amp;", 5); break;
        case '<': Escrever("&lt;", 4); break;
        case '"': Escrever("&quot;", 6); break;
        case '\t': Escrever("&#x9;", 5); break;
        case '\n': Escrever("&#xA;", 5); break;
        case '\r': Escrever("&#xD;", 5); break;
        default: return;
      }
      ++p;
    }
  }

  void Descarregar() {
    if (usado_ > 0) escrever_(contexto_, bloco_, usado_);
    usado_ = 0;
  }

 private:
  EscritaCanonica escrever_;
  void* contexto_;
  size_t usado_ = 0;
  char bloco_[16384];
};

// Namespace declarations sort by prefix, the default one first.
bool NsAntes(const xmlNs* a, const xmlNs* b) {
  if (a->prefix == nullptr || b->prefix == nullptr) return a->prefix == nullptr && b->prefix != nullptr;
  return std::strcmp(TextoDoNo(a->prefix), TextoDoNo(b->prefix)) < 0;
}

// Attributes sort by namespace name (none first), then local name.
bool AtributoAntes(const xmlAttr* a, const xmlAttr* b) {
  const char* nsA = a->ns != nullptr && a->ns->href != nullptr ? TextoDoNo(a->ns->href) : "";
  const char* nsB = b->ns != nullptr && b->ns->href != nullptr ? TextoDoNo(b->ns->href) : "";
  const int ns = std::strcmp(nsA, nsB);
  if (ns != 0) return ns < 0;
  return std::strcmp(TextoDoNo(a->name), TextoDoNo(b->name)) < 0;
}

// The declaration of `prefixo` in scope at `node` (nearest first), or null.
const xmlNs* EmEscopo(const xmlNode* node, const xmlChar* prefixo) {
  for (; node != nullptr && node->type == XML_ELEMENT_NODE; node = node->parent) {
    for (const xmlNs* ns = node->nsDef; ns != nullptr; ns = ns->next) {
      if (Igual(ns->prefix, prefixo)) return ns;
    }
  }
  return nullptr;
}

const xmlChar* ValorEmEscopo(const xmlNode* node, const xmlChar* prefixo) {
  const xmlNs* ns = EmEscopo(node, prefixo);
  return ns == nullptr || ns->href == nullptr ? BAD_CAST "" : ns->href;
}

class Canonizador {
 public:
  Canonizador(const xmlNode* apice, EscritaCanonica escrever, void* contexto)
      : apice_(apice), saida_(escrever, contexto) {}

  void Executar() {
    const xmlNode* node = apice_;
    while (node != nullptr) {
      bool descer = false;
      switch (node->type) {
        case XML_ELEMENT_NODE:
          Abrir(node);
          if (node->children == nullptr) Fechar(node);
          descer = true;
          break;
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
          saida_.EscreverTexto(node->content);
          break;
        default:  // comments are left out; nothing else passed the check
          break;
      }
      if (descer && node->children != nullptr) {
        node = node->children;
        continue;
      }
      // Up past every element whose last child was just written.
      while (node != apice_ && node->next == nullptr) {
        node = node->parent;
        Fechar(node);
      }
      node = node == apice_ ? nullptr : node->next;
    }
    saida_.Descarregar();
  }

 private:
  void EscreverNome(const xmlNode* node) {
    if (node->ns != nullptr && node->ns->prefix != nullptr) {
      saida_.Escrever(node->ns->prefix);
      saida_.Escrever(':');
    }
    saida_.Escrever(node->name);
  }

  void Abrir(const xmlNode* node) {
    saida_.Escrever('<');
    EscreverNome(node);
    EscreverNamespaces(node);
    EscreverAtributos(node);
    saida_.Escrever('>');
  }

  void Fechar(const xmlNode* node) {
    saida_.Escrever("</", 2);
    EscreverNome(node);
    saida_.Escrever('>');
  }

  void EscreverNamespaces(const xmlNode* node) {
    ns_.clear();
    if (node == apice_) {
      // Every namespace in scope, the nearest declaration of a prefix winning;
      // an undeclared default renders nothing at the top.
      for (const xmlNode* e = node; e != nullptr && e->type == XML_ELEMENT_NODE; e = e->parent) {
        for (const xmlNs* ns = e->nsDef; ns != nullptr; ns = ns->next) {
          if (EhXml(ns)) continue;
          const bool visto = std::any_of(ns_.begin(), ns_.end(), [&](const xmlNs* v) { return Igual(v->prefix, ns->prefix); });
          if (!visto) ns_.push_back(ns);
        }
      }
      ns_.erase(std::remove_if(ns_.begin(), ns_.end(), [](const xmlNs* ns) { return ns->href == nullptr || ns->href[0] == '\0'; }),
                ns_.end());
    } else {
      // Below the top only what changes the scope its parent rendered.
      for (const xmlNs* ns = node->nsDef; ns != nullptr; ns = ns->next) {
        if (EhXml(ns)) continue;
        const xmlChar* proprio = ns->href == nullptr ? BAD_CAST "" : ns->href;
        if (!Igual(proprio, ValorEmEscopo(node->parent, ns->prefix))) ns_.push_back(ns);
      }
    }
    if (ns_.size() > 1) std::sort(ns_.begin(), ns_.end(), NsAntes);
    for (const xmlNs* ns : ns_) {
      if (ns->prefix == nullptr) {
        saida_.Escrever(" xmlns=\"", 8);
      } else {
        saida_.Escrever(" xmlns:", 7);
        saida_.Escrever(ns->prefix);
        saida_.Escrever("=\"", 2);
      }
      saida_.EscreverValor(ns->href);
      saida_.Escrever('"');
    }
  }

  void EscreverAtributos(const xmlNode* node) {
    attrs_.clear();
    for (const xmlAttr* attr = node->properties; attr != nullptr; attr = attr->next) attrs_.push_back(attr);
    if (node == apice_) {
      // xml: attributes are inherited by an element rendered without its
      // ancestors; the nearest one of a name wins over those above it.
      for (const xmlNode* e = node->parent; e != nullptr && e->type == XML_ELEMENT_NODE; e = e->parent) {
        for (const xmlAttr* attr = e->properties; attr != nullptr; attr = attr->next) {
          if (attr->ns == nullptr || !Igual(attr->ns->href, XML_XML_NAMESPACE)) continue;
          const bool visto = std::any_of(attrs_.begin(), attrs_.end(), [&](const xmlAttr* v) {
            return v->ns != nullptr && Igual(v->ns->href, XML_XML_NAMESPACE) && Igual(v->name, attr->name);
          });
          if (!visto) attrs_.push_back(attr);
        }
      }
    }
    if (attrs_.size() > 1) std::sort(attrs_.begin(), attrs_.end(), AtributoAntes);
    for (const xmlAttr* attr : attrs_) {
      saida_.Escrever(' ');
      if (attr->ns != nullptr && attr->ns->prefix != nullptr) {
        saida_.Escrever(attr->ns->prefix);
        saida_.Escrever(':');
      }
      saida_.Escrever(attr->name);
      saida_.Escrever("=\"", 2);
      for (const xmlNode* parte = attr->children; parte != nullptr; parte = parte->next) {
        saida_.EscreverValor(parte->content);
      }
      saida_.Escrever('"');
    }
  }

  const xmlNode* apice_;
  Escritor saida_;
  std::vector<const xmlNs*> ns_;
  std::vector<const xmlAttr*> attrs_;
};

void AcrescentarTexto(void* contexto, const char* dados, size_t tamanho) {
  static_cast<std::string*>(contexto)->append(dados, tamanho);
}

}  // namespace

bool NomeDeNamespaceAbsoluto(const char* s) {
  if (s == nullptr || !((*s >= 'a' && *s <= 'z') || (*s >= 'A' && *s <= 'Z'))) return false;
  const char* p = s + 1;
  while ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9') || *p == '+' ||
         *p == '-' || *p == '.') {
    ++p;
  }
  if (*p != ':') return false;
  for (++p; *p != '\0'; ++p) {
    const char c = *p;
    const bool simples = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    // No "&": libxml2 writes a namespace name as it stands, unescaped.
    if (!simples && std::strchr("-._~:/?#@!$'()*+,;=", c) == nullptr) return false;
  }
  // Characters alone do not make a URI ("http://h:/" has an empty port):
  // libxml2 refuses what its own URI reader refuses, so ask that reader.
  xmlURI* uri = xmlParseURI(s);
  if (uri == nullptr) return false;
  const bool comEsquema = uri->scheme != nullptr && uri->scheme[0] != '\0';
  xmlFreeURI(uri);
  return comEsquema;
}

bool FormaCanonicaSuportada(const xmlNode* elemento) {
  if (elemento == nullptr || elemento->type != XML_ELEMENT_NODE) return false;
  const xmlDoc* doc = elemento->doc;
  if (doc == nullptr || doc->intSubset != nullptr || doc->extSubset != nullptr) return false;
  // A relative namespace name anywhere in the document fails the
  // canonicalisation of any element of it, as libxml2 has it.
  const xmlNode* raiz = elemento;
  while (raiz->parent != nullptr && raiz->parent->type == XML_ELEMENT_NODE) raiz = raiz->parent;
  for (const xmlNode* node = raiz; node != nullptr; node = Proximo(node, raiz, node->type == XML_ELEMENT_NODE)) {
    if (node->type == XML_ELEMENT_NODE && !DeclaracoesSuportadas(node)) return false;
  }
  for (const xmlNode* node = elemento; node != nullptr;) {
    switch (node->type) {
      case XML_ELEMENT_NODE:
        if (!AtributosSuportados(node)) return false;
        break;
      case XML_TEXT_NODE:
      case XML_CDATA_SECTION_NODE:
      case XML_COMMENT_NODE:
        break;
      default:
        return false;
    }
    node = Proximo(node, elemento, node->type == XML_ELEMENT_NODE);
  }
  return true;
}

bool FormaCanonica(const xmlNode* elemento, EscritaCanonica escrever, void* contexto) {
  if (!FormaCanonicaSuportada(elemento)) return false;
  Canonizador(elemento, escrever, contexto).Executar();
  return true;
}

bool FormaCanonicaEmTexto(const xmlNode* elemento, std::string& texto) {
  texto.clear();
  return FormaCanonica(elemento, AcrescentarTexto, &texto);
}

}  // namespace nfe
