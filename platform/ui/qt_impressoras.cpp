/*
 * Lists printer names afresh on each call and looks up the default in that same kind of list,
 * giving -1 also when the default is not in it.
 */
#include "platform/ui/qt_impressoras.h"

#include <QPrinterInfo>

namespace platform::ui {

std::vector<std::string> QtImpressorasEstacao::Nomes() const {
  std::vector<std::string> nomes;
  for (const QString& nome : QPrinterInfo::availablePrinterNames()) nomes.push_back(nome.toStdString());
  return nomes;
}

int QtImpressorasEstacao::IndiceSelecionado() const {
  const QString padrao = QPrinterInfo::defaultPrinterName();
  if (padrao.isEmpty()) return -1;
  return static_cast<int>(QPrinterInfo::availablePrinterNames().indexOf(padrao));
}

}  // namespace platform::ui
