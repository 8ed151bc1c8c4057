// OpcoesDanfe: the plain settings a DANFE or DANFCE printout is drawn with
// (layout, margins, decimal places, logo, state overrides). A value type the
// caller fills and hands to the renderers; the report component maps its own
// properties onto it. Safe to copy between threads.
#pragma once

#include <string>

#include "nfe_component/codes/conversao_dfe.h"

namespace nfe {

class OpcoesDanfe {
 public:
  // tiPaisagem draws the NF-e document in landscape; every other value in
  // portrait. NFC-e notes (model 65) always print as the receipt.
  TpcnTipoImpressao TipoDANFE = tiRetrato;

  // Page margins in millimetres (the NF-e document; the receipt uses the
  // left and right ones scaled down to its narrow paper).
  double MargemSuperior = 8.0;
  double MargemInferior = 8.0;
  double MargemEsquerda = 6.0;
  double MargemDireita = 5.1;

  // Decimal places of quantities (0..4) and unit values (0..10).
  int CasasQuantidade = 2;
  int CasasValorUnitario = 2;

  // Image file drawn in the issuer's box; empty or unreadable: no logo.
  std::string Logo;
  // The logo's own size in pixels (0: unknown). Unexpanded, the logo is drawn
  // no larger than that (at 96 pixels an inch) within its place.
  int LogoAltura = 0;
  int LogoLargura = 0;
  // The logo stretched over the whole issuer's box, which then carries no
  // issuer text (NF-e), or in proportion across the receipt's width above
  // the issuer (NFC-e).
  bool ExpandeLogoMarca = false;
  // Printed in the page foot when not empty.
  std::string Sistema;
  std::string Usuario;

  // The authorisation line as the caller wants it printed ("<protocol>
  // <date time>"); empty: taken from the note's protNFe.
  std::string Protocolo;
  // Prints the cancelled stamp even when the note itself does not say so
  // (cancellation is an event, kept apart from the note).
  bool Cancelada = false;

  bool ImprimeNomeFantasia = false;  // trade name in place of the legal name
  bool ImprimeCodigoEan = false;     // EAN in place of the product code when there is one

  // Paper width of the NFC-e receipt in millimetres.
  double LarguraBobina = 80.0;
};

}  // namespace nfe
