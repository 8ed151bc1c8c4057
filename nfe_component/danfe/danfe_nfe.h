// DanfeNFe: draws the DANFE of an NF-e (model 55) on A4 paper, portrait or
// landscape: receipt stub, issuer, DANFE box, access key as Code-128 and in
// groups of four, protocol, recipient, bills, tax totals, carrier, the items
// over as many pages as needed (header and "FOLHA i/N" on every page) and
// the additional data. Reads the note and the settings it is given (both
// must outlive it); one thread at a time.
#pragma once

#include "nfe_component/danfe/opcoes_danfe.h"
#include "nfe_component/model/nfe.h"

class QPagedPaintDevice;

namespace nfe {

class DanfeNFe {
 public:
  DanfeNFe(const TNFe& nfe, const OpcoesDanfe& opcoes) : nfe_(nfe), opcoes_(opcoes) {}

  // Sets `dispositivo` to A4 in the settings' orientation and draws every
  // page. Returns the number of pages.
  // Throws EFiscalNFeException when the painter cannot start on the device.
  int Desenhar(QPagedPaintDevice& dispositivo) const;

 private:
  const TNFe& nfe_;
  const OpcoesDanfe& opcoes_;
};

}  // namespace nfe
