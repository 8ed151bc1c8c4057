/*
 * Draws one correction letter on a high-resolution QPrinter that lives for a single call, and
 * throws when neither a printer nor an output file is there to take it.
 */
#include "packages/nfe/ui/destino_evento_impressora.h"

#include <QPrinter>
#include <stdexcept>

namespace packages::nfe::ui {

void DestinoEventoImpressora::ImprimirEvento(const DadosCartaCorrecao& dados) {
  QPrinter impressora(QPrinter::HighResolution);
  impressora.setDocName(QStringLiteral("CC-e ") + QString::fromStdString(dados.chave));
  if (PrepararImpressora) PrepararImpressora(impressora);
  const bool arquivo = !impressora.outputFileName().isEmpty();
  // Checked after the hook, since a file name set there replaces the need for a printer.
  if (!arquivo && impressora.printerName().isEmpty()) throw std::runtime_error("Nenhuma impressora disponível.");
  DesenharCartaCorrecao(dados, impressora);
}

}  // namespace packages::nfe::ui
