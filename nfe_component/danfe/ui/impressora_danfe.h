// ImpressoraDanfe: sends the printout of a note (DANFE or DANFCE) to a
// printer through QPrinter, after a print preview or the printer dialog when
// the settings ask for them. The only part of the printouts that needs
// Qt Widgets; the drawing itself is DesenharDanfe.
// User-interface thread only.
#pragma once

#include <functional>
#include <string>

#include "nfe_component/danfe/opcoes_danfe.h"
#include "nfe_component/model/nfe.h"

class QPrinter;

namespace nfe {

class ImpressoraDanfe {
 public:
  // Printer name; empty: the system's default printer.
  std::string Impressora;
  // Copies; values below 1 print one.
  int NumCopias = 1;
  bool MostraPreview = true;
  bool MostraSetup = false;
  // Called with the configured printer before anything is drawn (a caller
  // that wants a file sets the output file name here).
  std::function<void(QPrinter&)> PrepararImpressora;

  // Prints `nfe`. Returns false when the user closed the printer dialog or
  // the preview without printing; true once the document went to the printer.
  // Throws EFiscalNFeException as DesenharDanfe does (also when the drawing
  // failed inside the preview).
  bool Imprimir(const TNFe& nfe, const OpcoesDanfe& opcoes) const;
};

}  // namespace nfe
