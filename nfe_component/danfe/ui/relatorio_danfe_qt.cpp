/*
 * Turns the report settings into print options and sends one note, or each note of the linked
 * component, to the printer or to a PDF. ParaCadaNota chooses the notes and hands them one by one
 * to a lambda. The stream overload skips that loop, since one string holds one PDF, and draws a
 * single note in memory.
 */
#include "nfe_component/danfe/ui/relatorio_danfe_qt.h"

#include <QBuffer>

#include "nfe_component/codes/exceptions.h"
#include "nfe_component/component/fiscal_nfe.h"
#include "nfe_component/component/notas_fiscais.h"
#include "nfe_component/danfe/danfe_pdf.h"
#include "nfe_component/danfe/ui/impressora_danfe.h"

namespace nfe {

OpcoesDanfe RelatorioDanfeQt::Opcoes() const {
  OpcoesDanfe o;
  o.TipoDANFE = TipoDANFE;
  o.MargemSuperior = MargemSuperior();
  o.MargemInferior = MargemInferior();
  o.MargemEsquerda = MargemEsquerda();
  o.MargemDireita = MargemDireita();
  o.CasasQuantidade = CasasDecimais.qCom();
  o.CasasValorUnitario = CasasDecimais.vUnCom();
  o.Logo = Logo;
  o.ExpandeLogoMarca = ExpandeLogoMarca;
  o.Sistema = Sistema;
  o.Usuario = Usuario;
  o.Protocolo = Protocolo;
  o.Cancelada = imprimirCancelado_;
  o.ImprimeNomeFantasia = ImprimeNomeFantasia;
  o.ImprimeCodigoEan = ImprimeCodigoEan;
  return o;
}

// A given note wins over the component and leaves posicaoNota_ as it was. In the loop the index is
// stored before the call, so code reached from `acao` sees the current position.
template <typename Acao>
void RelatorioDanfeQt::ParaCadaNota(const TNFe* nfe, Acao acao) {
  if (nfe != nullptr) {
    acao(*nfe);
    return;
  }
  TFiscalNFe* componente = FiscalNFe();
  if (componente == nullptr || componente->NotasFiscais().Count() == 0) {
    throw EFiscalNFeException("Nenhuma nota fiscal para imprimir");
  }
  for (int i = 0; i < componente->NotasFiscais().Count(); ++i) {
    posicaoNota_ = i;
    acao(componente->NotasFiscais().Items(i).NFe());
  }
}

void RelatorioDanfeQt::ImprimirDANFE(const TNFe* nfe) {
  ImpressoraDanfe impressora;
  impressora.Impressora = Impressora;
  impressora.NumCopias = NumCopias();
  impressora.MostraPreview = MostraPreview;
  impressora.MostraSetup = MostraSetup;
  impressora.PrepararImpressora = PrepararImpressora;
  const OpcoesDanfe opcoes = Opcoes();
  ParaCadaNota(nfe, [&](const TNFe& nota) { impressora.Imprimir(nota, opcoes); });
}

void RelatorioDanfeQt::ImprimirDANFEPDF(const TNFe* nfe) {
  const OpcoesDanfe opcoes = Opcoes();
  // The prefix nfe:: is needed because the member of the same name hides the free function.
  ParaCadaNota(nfe, [&](const TNFe& nota) { arquivoPDF_ = nfe::ImprimirDANFEPDF(nota, opcoes, PathPDF()); });
}

void RelatorioDanfeQt::ImprimirDANFEPDF(std::string& stream, const TNFe* nfe) {
  const TNFe* nota = nfe;
  if (nota == nullptr && FiscalNFe() != nullptr && FiscalNFe()->NotasFiscais().Count() > 0) {
    // This points into the component's list, which must stay unchanged until the drawing ends.
    nota = &FiscalNFe()->NotasFiscais().Items(0).NFe();
  }
  if (nota == nullptr) throw EFiscalNFeException("Nenhuma nota fiscal para imprimir");
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  GerarPdfDanfe(*nota, Opcoes(), buffer);
  // The explicit size keeps zero bytes inside the PDF.
  stream.assign(buffer.data().constData(), static_cast<size_t>(buffer.data().size()));
}

}  // namespace nfe
