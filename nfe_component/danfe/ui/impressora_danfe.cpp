#include "nfe_component/danfe/ui/impressora_danfe.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <algorithm>
#include <exception>

#include "nfe_component/danfe/danfe_pdf.h"

namespace nfe {

bool ImpressoraDanfe::Imprimir(const TNFe& nfe, const OpcoesDanfe& opcoes) const {
  QPrinter impressora(QPrinter::HighResolution);
  if (!Impressora.empty()) impressora.setPrinterName(QString::fromStdString(Impressora));
  impressora.setCopyCount(std::max(1, NumCopias));
  impressora.setDocName(QStringLiteral("DANFE"));
  if (PrepararImpressora) PrepararImpressora(impressora);

  if (MostraSetup) {
    QPrintDialog dialogo(&impressora);
    if (dialogo.exec() != QDialog::Accepted) return false;
  }
  if (!MostraPreview) {
    DesenharDanfe(nfe, opcoes, impressora);
    return true;
  }
  // The preview draws from inside Qt's event loop, which no exception may
  // cross: the first failure is kept and raised once the dialog is closed.
  std::exception_ptr falha;
  QPrintPreviewDialog previa(&impressora);
  QObject::connect(&previa, &QPrintPreviewDialog::paintRequested, &previa, [&](QPrinter* destino) {
    if (falha) return;
    try {
      DesenharDanfe(nfe, opcoes, *destino);
    } catch (...) {
      falha = std::current_exception();
    }
  });
  const bool impresso = previa.exec() == QDialog::Accepted;
  if (falha) std::rethrow_exception(falha);
  return impresso;
}

}  // namespace nfe
