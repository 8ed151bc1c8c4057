// QtImpressorasEstacao: the workstation's printers through Qt PrintSupport
// (QPrinterInfo), read at every call. Requires a QGuiApplication; UI thread.
#pragma once

#include "platform/core/impressoras_estacao.h"

namespace platform::ui {

class QtImpressorasEstacao : public ImpressorasEstacao {
 public:
  std::vector<std::string> Nomes() const override;
  // The default printer's position; -1 without printers or default.
  int IndiceSelecionado() const override;
};

}  // namespace platform::ui
