/*
 * Parses a reply and reads typed values out of its elements for the reply readers. LerDocumento
 * owns the parsed tree and turns exceptions into false, so the callback can chain field reads
 * without checks of its own. The field readers look up a direct child by name and convert its
 * content; the numeric ones build on Texto.
 */
#include "nfe_component/webservices/leitura_retorno.h"

#include <cstdint>
#include <exception>
#include <limits>

#include "nfe_component/xml/leitura_dom.h"

namespace nfe::retorno {

bool LerDocumento(const std::string& xml, bool semRaiz, const std::function<bool(const TFiscalXmlNode*)>& ler) {
  if (xml.empty()) return false;
  try {
    // The tree dies with this scope: `ler` must copy what it needs and keep no node pointer.
    TFiscalXmlDocument doc;
    doc.LoadFromXml(xml);
    const TFiscalXmlNode* raiz = doc.Root();
    if (raiz == nullptr) return semRaiz;
    return ler(raiz);
  } catch (const std::exception&) {
    return false;
  }
}

const TFiscalXmlNode* Filho(const TFiscalXmlNode* no, std::string_view nome) {
  return no == nullptr ? nullptr : no->Children().FindAnyNs(nome);
}

std::string Texto(const TFiscalXmlNode* no, std::string_view nome) {
  return LerConteudoTag(Filho(no, nome), TipoCampo::Texto).AsString();
}

int64_t Inteiro(const TFiscalXmlNode* no, std::string_view nome) {
  const std::string texto = Texto(no, nome);
  int64_t valor = 0;
  int digitos = 0;
  for (char c : texto) {
    // Other characters are skipped, not refused: 1.234 reads as 1234.
    if (c < '0' || c > '9') continue;
    if (valor == 0 && c == '0') continue;  // a leading zero adds nothing
    // Eighteen digits fit in int64_t whatever they are, so the multiplication below cannot
    // overflow.
    if (++digitos > 18) return 0;
    valor = valor * 10 + (c - '0');
  }
  return valor;
}

int Inteiro32(const TFiscalXmlNode* no, std::string_view nome) {
  const int64_t valor = Inteiro(no, nome);
  return valor > std::numeric_limits<int32_t>::max() ? 0 : static_cast<int>(valor);
}

platform::TDateTime DataHora(const TFiscalXmlNode* no, std::string_view nome) {
  const TFiscalXmlNode* filho = Filho(no, nome);
  // A missing child is answered here, apart from a present but malformed one, which throws.
  if (filho == nullptr) return 0;
  return LerConteudoTag(filho, TipoCampo::DataHora).AsDateTime();
}

platform::TDateTime Data(const TFiscalXmlNode* no, std::string_view nome) {
  const TFiscalXmlNode* filho = Filho(no, nome);
  if (filho == nullptr) return 0;
  return LerConteudoTag(filho, TipoCampo::Data).AsDateTime();
}

TpcnTipoAmbiente Ambiente(const TFiscalXmlNode* no, std::string_view nome) {
  return Texto(no, nome) == "2" ? taHomologacao : taProducao;
}

std::string Atributo(const TFiscalXmlNode* no, std::string_view nome) {
  return no == nullptr ? std::string() : ObterValorAtributo(no->Attributes().Find(nome));
}

}  // namespace nfe::retorno
