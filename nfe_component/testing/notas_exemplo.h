// Fixed NF-e/NFC-e documents for tests and benchmarks: each function fills
// an empty TNFe with a complete, schema-valid document (fixed dates, key
// code and values, so the written XML is the same on every run).
// Pure functions over the given document; any thread, one document each.
#pragma once

#include "nfe_component/model/nfe.h"

namespace nfe::fixtures {

// NFC-e (model 65) of layout 4.00 from SP: 3 items under CSOSN 102, no
// recipient, payments 01 (cash) and 03 (credit card with the card group).
void NFCe400(TNFe& nfe);

// NF-e (model 55) of layout 4.00, normal regime, one item per ICMS group:
// 00, 10, 20, 30, 40, 51, 60, 70, 90, Part10, Part90, ST41, ST60, 02, 15, 53, 61.
void NFe400GruposICMS(TNFe& nfe);

// NF-e of layout 4.00 under Simples Nacional, one item per CSOSN group:
// 101, 102, 201, 202, 500, 900.
void NFe400SimplesNacional(TNFe& nfe);

// NFC-e and NF-e of layout 3.10.
void NFCe310(TNFe& nfe);
void NFe310(TNFe& nfe);

// NF-e of layout 4.00 with `itens` items carrying full taxes (ICMS 00 with
// FCP, IPI, PIS, COFINS, partition to the destination state); totals match.
void NFe400ComItens(TNFe& nfe, int itens);

// Puts the authorisation protocol of a reply into nfe.protNFe (state SP,
// received 2018-12-01 10:20:30 local time). Requires the key in infNFe.Id.
void ProtocoloAutorizacao(TNFe& nfe);

}  // namespace nfe::fixtures
