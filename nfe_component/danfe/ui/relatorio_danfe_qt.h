// RelatorioDanfeQt: the concrete DANFE printer of the NF-e component. Linked
// through the component's DANFE property, it prints a note (or every note of
// the component) as the A4 DANFE or the NFC-e receipt on a printer, or as
// "<key>-nfe.pdf" in PathPDF, from the report settings of its bases.
// One thread at a time, with the linked component; printing on a printer
// needs the user-interface thread.
#pragma once

#include <functional>
#include <string>

#include "nfe_component/component/dfe_report.h"
#include "nfe_component/danfe/opcoes_danfe.h"

class QPrinter;

namespace nfe {

class RelatorioDanfeQt : public TFiscalDFeDANFeReport {
 public:
  // The authorisation line as the caller wants it printed; empty: from the note.
  std::string Protocolo;
  // Called with the configured printer before drawing (see ImpressoraDanfe).
  std::function<void(QPrinter&)> PrepararImpressora;

  std::string NomeClasse() const override { return "RelatorioDanfeQt"; }

  // `nfe`, or every note of the linked component when null, on the printer.
  // Throws EFiscalNFeException without a note to print, or as
  // ImpressoraDanfe::Imprimir does.
  void ImprimirDANFE(const TNFe* nfe = nullptr) override;
  // Each note as "<PathPDF><key>-nfe.pdf"; ArquivoPDF() names the last file.
  void ImprimirDANFEPDF(const TNFe* nfe = nullptr) override;
  // The PDF of `nfe` (or the first note of the component) into `stream`.
  void ImprimirDANFEPDF(std::string& stream, const TNFe* nfe = nullptr) override;

  // The printout settings these report settings stand for.
  OpcoesDanfe Opcoes() const;

 private:
  template <typename Acao>
  void ParaCadaNota(const TNFe* nfe, Acao acao);
};

}  // namespace nfe
