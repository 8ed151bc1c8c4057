// The printouts of a loaded note as PDF: the DANFCE receipt for an NFC-e
// (model 65), the A4 DANFE for any other model, drawn on any paged device
// (a PDF writer, a printer) or written as a PDF file "<key>-nfe.pdf".
// Each call builds its own writer and painter; calls on different notes may
// run in different threads once the Qt GUI application exists.
#pragma once

#include <string>

#include "nfe_component/danfe/opcoes_danfe.h"
#include "nfe_component/model/nfe.h"

class QIODevice;
class QPagedPaintDevice;

namespace nfe {

// Draws the printout of `nfe` on `dispositivo` (page size set here).
// Returns the number of pages. Throws EFiscalNFeException as the renderers
// do (no QR code text for an NFC-e, a device the painter cannot open).
int DesenharDanfe(const TNFe& nfe, const OpcoesDanfe& opcoes, QPagedPaintDevice& dispositivo);

// Writes the printout as a PDF document into `saida` (open for writing).
// Returns the number of pages. Throws like DesenharDanfe.
int GerarPdfDanfe(const TNFe& nfe, const OpcoesDanfe& opcoes, QIODevice& saida);

// The file name of the note's PDF: its 44-digit key followed by "-nfe.pdf".
// Throws EFiscalNFeException when infNFe/Id holds no 44-digit key (only its
// digits ever reach the name).
std::string NomeArquivoPdfDanfe(const TNFe& nfe);

// Writes the printout as "<pasta>/<key>-nfe.pdf" (the folder is created when
// missing; an existing file is replaced only once the new one is complete)
// and returns the file's path.
// Throws EFiscalNFeException like NomeArquivoPdfDanfe and DesenharDanfe, and
// when the file cannot be written.
std::string ImprimirDANFEPDF(const TNFe& nfe, const OpcoesDanfe& opcoes, const std::string& pasta);

}  // namespace nfe
