// The DANFE destination of a workstation: the printer (QPrinter), through
// the printouts' printer layer, with the preview the settings ask for unless
// the printout runs without anyone at the screen. A preview closed without
// printing is a failure the caller logs. UI thread.
#pragma once

#include <functional>

#include "packages/nfe/emissao_nfe.h"

class QPrinter;

namespace packages::nfe::ui {

class DestinoDanfeImpressora : public DestinoDanfe {
 public:
  // `preview`: whether a preview may be shown at all (false for commands and
  // exported routines, whose caller waits).
  explicit DestinoDanfeImpressora(bool preview) : preview_(preview) {}
  void SetPreview(bool preview) { preview_ = preview; }
  void Imprimir(const ::nfe::TNFe& nota, const ::nfe::OpcoesDanfe& opcoes) override;
  // Called with the printer before drawing (tests send it to a PDF file).
  std::function<void(QPrinter&)> PrepararImpressora;

 private:
  bool preview_;
};

}  // namespace packages::nfe::ui
