#include "nfe_component/security/canonico_do_texto.h"

#include <cstring>
#include <string>
#include <vector>

namespace nfe {

namespace {

constexpr std::string_view kDeclaracao = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
// Well inside libxml2's own limits (depth 256, a text node of 10 MB, names
// of 50,000 bytes), so what is read here libxml2 reads as well.
constexpr size_t kMaiorTexto = size_t{8} << 20;
constexpr size_t kMaiorProfundidade = 200;
constexpr size_t kMaiorNome = 1000;

bool EhBrancoXml(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool InicioDeNome(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

bool ParteDeNome(char c) { return InicioDeNome(c) || (c >= '0' && c <= '9') || c == '.' || c == '-'; }

// Names starting with "xml" in any case are reserved; the namespace
// declaration is told apart on its own.
bool Reservado(std::string_view nome) {
  return nome.size() >= 3 && (nome[0] | 0x20) == 'x' && (nome[1] | 0x20) == 'm' && (nome[2] | 0x20) == 'l';
}

struct Atributo {
  std::string_view nome;
  std::string_view valor;  // as written
};

struct Nivel {
  std::string_view nome;
  std::string_view ns;  // the default namespace in scope ("" for none)
};

// Scratch kept by each thread between documents.
struct Rascunho {
  std::vector<Nivel> pilha;
  std::vector<Atributo> atributos;
  std::string tag;
  std::string ultimoNs;  // the last namespace name found absolute
};

class Leitor {
 public:
  Leitor(std::string_view texto, const AlvosNoTexto& alvos, EscritaCanonica escrever, void* contexto, Rascunho& r)
      : ini_(texto.data()), p_(texto.data()), fim_(texto.data() + texto.size()), alvos_(alvos),
        escrever_(escrever), contexto_(contexto), r_(r) {
    r_.pilha.clear();
  }

  bool Ler(PontosDoTexto& pontos) {
    if (static_cast<size_t>(fim_ - ini_) > kMaiorTexto) return false;
    if (std::string_view(ini_, static_cast<size_t>(fim_ - ini_)).substr(0, kDeclaracao.size()) != kDeclaracao) {
      return false;
    }
    p_ += kDeclaracao.size();
    while (p_ < fim_ && EhBrancoXml(*p_)) ++p_;
    if (p_ >= fim_ || *p_ != '<') return false;
    pontos.inicioRaiz = static_cast<size_t>(p_ - ini_);
    for (;;) {
      if (fim_ - p_ < 2) return false;
      if (p_[1] == '/') {
        if (!Fechamento(pontos)) return false;
        if (r_.pilha.empty()) break;
      } else if (!Abertura()) {
        return false;
      }
      if (!Texto()) return false;
    }
    pontos.fimRaiz = static_cast<size_t>(p_ - ini_);
    for (; p_ < fim_; ++p_) {
      if (!EhBrancoXml(*p_)) return false;
    }
    return apiceFechado_ && paiFechado_;
  }

 private:
  static constexpr size_t kNenhum = static_cast<size_t>(-1);

  std::string_view Nome() {
    const char* inicio = p_;
    if (p_ >= fim_ || !InicioDeNome(*p_)) return {};
    ++p_;
    while (p_ < fim_ && ParteDeNome(*p_)) ++p_;
    const size_t n = static_cast<size_t>(p_ - inicio);
    if (n > kMaiorNome) return {};
    return {inicio, n};
  }

  // One of the serialiser's escapes at p_ ("&quot;" only in attribute values).
  bool Referencia(bool atributo) {
    const size_t resta = static_cast<size_t>(fim_ - p_);
    for (std::string_view ref : {std::string_view("&lt;"), std::string_view("&gt;"), std::string_view("&amp;"),
                                 std::string_view("&quot;")}) {
      if (!atributo && ref == "&quot;") break;
      if (resta >= ref.size() && std::memcmp(p_, ref.data(), ref.size()) == 0) {
        p_ += ref.size();
        return true;
      }
    }
    return false;
  }

  // A character of two to four bytes that XML allows (no surrogates,
  // U+FFFE and U+FFFF, no overlong forms).
  bool Utf8() {
    const auto* u = reinterpret_cast<const unsigned char*>(p_);
    const size_t resta = static_cast<size_t>(fim_ - p_);
    const unsigned char c = u[0];
    auto cont = [&](size_t i) { return i < resta && (u[i] & 0xC0) == 0x80; };
    if (c >= 0xC2 && c <= 0xDF) {
      if (!cont(1)) return false;
      p_ += 2;
      return true;
    }
    if (c >= 0xE0 && c <= 0xEF) {
      if (!cont(1) || !cont(2)) return false;
      if (c == 0xE0 && u[1] < 0xA0) return false;
      if (c == 0xED && u[1] >= 0xA0) return false;
      if (c == 0xEF && u[1] == 0xBF && u[2] >= 0xBE) return false;
      p_ += 3;
      return true;
    }
    if (c >= 0xF0 && c <= 0xF4) {
      if (!cont(1) || !cont(2) || !cont(3)) return false;
      if (c == 0xF0 && u[1] < 0x90) return false;
      if (c == 0xF4 && u[1] >= 0x90) return false;
      p_ += 4;
      return true;
    }
    return false;
  }

  // Character data up to the next tag, as the serialiser writes it: no line
  // ends, no ">", only &lt; &gt; &amp;. It is its own canonical form.
  bool Texto() {
    while (p_ < fim_) {
      const char c = *p_;
      if (c == '<') return true;
      if (static_cast<unsigned char>(c) >= 0x80) {
        if (!Utf8()) return false;
      } else if (c == '&') {
        if (!Referencia(false)) return false;
      } else if ((c < 0x20 && c != '\t') || c == '>') {
        return false;
      } else {
        ++p_;
      }
    }
    return false;  // the root never closed
  }

  // An attribute value up to its closing quote; `maior` tells whether it
  // holds "&gt;", which the canonical form writes as ">".
  bool Valor(bool& maior) {
    while (p_ < fim_) {
      const char c = *p_;
      if (c == '"') return true;
      if (static_cast<unsigned char>(c) >= 0x80) {
        if (!Utf8()) return false;
      } else if (c == '&') {
        if (fim_ - p_ >= 4 && std::memcmp(p_, "&gt;", 4) == 0) maior = true;
        if (!Referencia(true)) return false;
      } else if (c < 0x20 || c == '<' || c == '>') {
        return false;
      } else {
        ++p_;
      }
    }
    return false;
  }

  bool NamespaceAbsoluto(std::string_view ns) {
    if (ns.empty()) return false;  // undeclaring the default is left to the tree
    // libxml2 refuses these two as a default namespace and leaves the
    // declaration out of its tree: the tree's signature is the one to give.
    if (ns == "http://www.w3.org/XML/1998/namespace" || ns == "http://www.w3.org/2000/xmlns/") return false;
    if (ns == r_.ultimoNs) return true;
    const std::string nome(ns);
    if (!NomeDeNamespaceAbsoluto(nome.c_str())) return false;
    r_.ultimoNs = nome;
    return true;
  }

  // Sorted by name (the canonical order of attributes without a namespace);
  // false for a repeated name. Already in order is the usual case.
  bool OrdenarAtributos(bool& jaOrdenados) {
    std::vector<Atributo>& a = r_.atributos;
    jaOrdenados = true;
    for (size_t i = 1; i < a.size(); ++i) {
      if (a[i - 1].nome < a[i].nome) continue;
      if (a[i - 1].nome == a[i].nome) return false;
      jaOrdenados = false;
      Atributo x = a[i];
      size_t j = i;
      while (j > 0 && x.nome < a[j - 1].nome) {
        a[j] = a[j - 1];
        --j;
      }
      if (j > 0 && a[j - 1].nome == x.nome) return false;
      a[j] = x;
    }
    return true;
  }

  void Escrever(const char* dados, size_t n) {
    if (n > 0) escrever_(contexto_, dados, n);
  }

  // Text copied as it stands from pendente_ up to `ate`.
  void Descarregar(const char* ate) {
    Escrever(pendente_, static_cast<size_t>(ate - pendente_));
    pendente_ = ate;
  }

  bool DentroDoApice() const { return apice_ != kNenhum && !apiceFechado_; }

  bool Abertura() {
    const char* inicioTag = p_;
    ++p_;
    const std::string_view nome = Nome();
    if (nome.empty() || Reservado(nome)) return false;
    if (nome == "Signature" || nome == alvos_.assinatura) return false;
    r_.atributos.clear();
    std::string_view xmlns;
    bool temXmlns = false;
    bool maior = false;
    for (bool primeiro = true;; primeiro = false) {
      if (p_ >= fim_) return false;
      if (*p_ == '>') {
        ++p_;
        break;
      }
      if (*p_ != ' ') return false;
      ++p_;
      const std::string_view atributo = Nome();
      if (atributo.empty() || fim_ - p_ < 2 || p_[0] != '=' || p_[1] != '"') return false;
      p_ += 2;
      const char* inicioValor = p_;
      if (!Valor(maior)) return false;
      const std::string_view valor(inicioValor, static_cast<size_t>(p_ - inicioValor));
      ++p_;
      if (atributo == "xmlns") {
        // The serialiser writes the declaration before the attributes.
        if (!primeiro || !NamespaceAbsoluto(valor)) return false;
        xmlns = valor;
        temXmlns = true;
      } else {
        if (Reservado(atributo)) return false;
        r_.atributos.push_back({atributo, valor});
      }
    }
    bool ordenados = true;
    if (!OrdenarAtributos(ordenados)) return false;
    if (r_.pilha.size() >= kMaiorProfundidade) return false;

    const std::string_view herdado = r_.pilha.empty() ? std::string_view() : r_.pilha.back().ns;
    const std::string_view ns = temXmlns ? xmlns : herdado;
    const bool raiz = r_.pilha.empty();
    if (apice_ == kNenhum && (alvos_.assinado.empty() ? raiz : nome == alvos_.assinado)) apice_ = r_.pilha.size();
    if (pai_ == kNenhum && (alvos_.pai.empty() ? raiz : nome == alvos_.pai)) pai_ = r_.pilha.size();
    const bool ehApice = apice_ == r_.pilha.size() && !apiceFechado_;
    r_.pilha.push_back({nome, ns});
    if (!DentroDoApice()) return true;

    // The top renders the default namespace in scope; below it, only a change.
    const bool declarar = ehApice ? !ns.empty() : ns != herdado;
    if (ehApice) pendente_ = inicioTag;
    if (declarar == temXmlns && ordenados && !maior) return true;  // written as it stands

    Descarregar(inicioTag);
    std::string& tag = r_.tag;
    tag.clear();
    tag += '<';
    tag += nome;
    if (declarar) {
      tag += " xmlns=\"";
      tag += ns;
      tag += '"';
    }
    for (const Atributo& a : r_.atributos) {
      tag += ' ';
      tag += a.nome;
      tag += "=\"";
      for (size_t i = 0; i < a.valor.size();) {
        if (a.valor.compare(i, 4, "&gt;") == 0) {
          tag += '>';
          i += 4;
        } else {
          tag += a.valor[i++];
        }
      }
      tag += '"';
    }
    tag += '>';
    Escrever(tag.data(), tag.size());
    pendente_ = p_;
    return true;
  }

  bool Fechamento(PontosDoTexto& pontos) {
    const char* inicioTag = p_;
    p_ += 2;
    const std::string_view nome = Nome();
    if (nome.empty() || p_ >= fim_ || *p_ != '>') return false;
    ++p_;
    if (r_.pilha.empty() || r_.pilha.back().nome != nome) return false;
    const size_t nivel = r_.pilha.size() - 1;
    if (nivel == pai_ && !paiFechado_) {
      pontos.fechamentoElemento = static_cast<size_t>(inicioTag - ini_);
      paiFechado_ = true;
    }
    if (nivel == apice_ && !apiceFechado_) {
      Descarregar(p_);
      apiceFechado_ = true;
    }
    r_.pilha.pop_back();
    return true;
  }

  const char* ini_;
  const char* p_;
  const char* fim_;
  const AlvosNoTexto& alvos_;
  EscritaCanonica escrever_;
  void* contexto_;
  Rascunho& r_;
  size_t apice_ = kNenhum;  // depth of the signed element, once found
  bool apiceFechado_ = false;
  size_t pai_ = kNenhum;
  bool paiFechado_ = false;
  const char* pendente_ = nullptr;  // canonical text not yet written starts here
};

}  // namespace

bool NomeSimples(std::string_view nome) {
  if (nome.empty() || nome.size() > kMaiorNome || !InicioDeNome(nome[0])) return false;
  for (char c : nome) {
    if (!ParteDeNome(c)) return false;
  }
  return true;
}

bool CanonicoDoTexto(std::string_view texto, const AlvosNoTexto& alvos, EscritaCanonica escrever, void* contexto,
                     PontosDoTexto& pontos) {
  pontos = PontosDoTexto{};
  if ((!alvos.assinado.empty() && !NomeSimples(alvos.assinado)) || (!alvos.pai.empty() && !NomeSimples(alvos.pai))) {
    return false;
  }
  thread_local Rascunho rascunho;
  return Leitor(texto, alvos, escrever, contexto, rascunho).Ler(pontos);
}

}  // namespace nfe
