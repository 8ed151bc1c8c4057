// DanfeNFCe: draws the DANFCE, the consumer receipt of an NFC-e (model 65),
// on a paper roll of the settings' width: issuer, items, totals, payments,
// key and where to check it, consumer, number and protocol, the QR code of
// infNFeSupl/qrCode and the taxes line. The page is as tall as the receipt
// (split into sheets only past a length PDF viewers handle, or on a printer
// that keeps a shorter paper of its own); the QR code always stands on the
// sheet of the text that announces it. Reads the note and the settings it
// is given (both must outlive it); one thread at a time.
#pragma once

#include "nfe_component/danfe/opcoes_danfe.h"
#include "nfe_component/model/nfe.h"

class QPagedPaintDevice;

namespace nfe {

class DanfeNFCe {
 public:
  DanfeNFCe(const TNFe& nfe, const OpcoesDanfe& opcoes) : nfe_(nfe), opcoes_(opcoes) {}

  // Sizes the page of `dispositivo` to the receipt and draws it. Returns the
  // number of pages (1 but for receipts longer than two metres or than the
  // paper a printer keeps).
  // Throws EFiscalNFeException when the note has no QR code text, when it
  // does not fit a QR code, or when the painter cannot start on the device.
  int Desenhar(QPagedPaintDevice& dispositivo) const;

 private:
  const TNFe& nfe_;
  const OpcoesDanfe& opcoes_;
};

}  // namespace nfe
