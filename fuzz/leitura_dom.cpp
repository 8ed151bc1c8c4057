// The DOM over outside XML: loading either fails with EFiscalXmlException or
// gives a tree whose every element can be read by each field type, named,
// serialised, and searched for a Signature to read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "nfe_component/xml/exceptions.h"
#include "nfe_component/xml/fiscal_xml_document.h"
#include "nfe_component/xml/leitura_dom.h"
#include "nfe_component/xml/signature.h"
#include "platform/core/error.h"

namespace {

constexpr int kUltimoTipo = static_cast<int>(nfe::TipoCampo::DataHoraMDA);

// Reads every element of the subtree (at most `restantes` of them, so a huge
// flat document stays quick): its name, attributes, content by one type.
void Percorrer(const nfe::TFiscalXmlNode* no, nfe::TipoCampo tipo, int& restantes) {
  if (no == nullptr || restantes-- <= 0) return;
  (void)no->GetName();
  (void)no->GetLocalName();
  for (const auto& atributo : no->Attributes()) (void)nfe::ObterValorAtributo(atributo.get());
  for (const auto& ns : no->Namespaces()) {
    (void)ns->GetPrefix();
    (void)ns->GetURI();
  }
  try {
    (void)nfe::LerConteudoTag(no, tipo).AsString();
  } catch (const platform::Error&) {
    // Text that is not the date or time asked for: the documented refusal.
  }
  (void)nfe::LerCNPJCPF(no);
  if (no->GetLocalName() == "Signature") {
    nfe::TSignature assinatura;
    nfe::LerAssinatura(no, assinatura);
  }
  for (const auto& filho : no->Children()) Percorrer(filho.get(), tipo, restantes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const auto tipo = static_cast<nfe::TipoCampo>(data[0] % (kUltimoTipo + 1));
  const std::string_view texto(reinterpret_cast<const char*>(data + 1), size - 1);
  nfe::TFiscalXmlDocument documento;
  try {
    documento.LoadFromXml(texto);
  } catch (const nfe::EFiscalXmlException&) {
    return 0;
  }
  int restantes = 2000;
  Percorrer(documento.Root(), tipo, restantes);
  (void)documento.Root()->GetOuterXml();
  (void)documento.SaveToXml();
  return 0;
}
