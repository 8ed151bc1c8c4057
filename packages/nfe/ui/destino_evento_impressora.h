// The correction-letter destination of a workstation: the default printer
// (QPrinter), without preview, as the letter prints right after it is
// accepted. UI thread.
#pragma once

#include <functional>

#include "packages/nfe/impressao_evento.h"

class QPrinter;

namespace packages::nfe::ui {

class DestinoEventoImpressora : public DestinoEvento {
 public:
  // Throws std::runtime_error when there is no printer to print on.
  void ImprimirEvento(const DadosCartaCorrecao& dados) override;
  // Called with the printer before drawing (tests send it to a PDF file).
  std::function<void(QPrinter&)> PrepararImpressora;
};

}  // namespace packages::nfe::ui
