// TNFe: one NF-e (model 55) or NFC-e (model 65) document in memory, layouts
// 2.00 to 4.00: a tree of plain objects, one per group of the published
// schema, each field named after its XML tag. The document owns every group
// and list; nothing points back to a parent. One thread at a time.
#pragma once

#include "nfe_component/model/currency.h"
#include "nfe_component/model/fiscal_object_list.h"
#include "nfe_component/model/model_codes.h"
#include "nfe_component/model/model_xml.h"
#include "nfe_component/model/nfe_adic.h"
#include "nfe_component/model/nfe_det.h"
#include "nfe_component/model/nfe_ide.h"
#include "nfe_component/model/nfe_parties.h"
#include "nfe_component/model/nfe_total.h"
#include "nfe_component/model/nfe_transp.h"
#include "nfe_component/model/proc_nfe.h"

namespace nfe {

class TNFe {
 public:
  // An empty document: versao 0, both addresses in country 1058 "BRASIL".
  TNFe();
  TNFe(const TNFe&) = delete;
  TNFe& operator=(const TNFe&) = delete;

  TinfNFe infNFe;
  TIde ide;
  TEmit emit;
  TAvulsa avulsa;
  TDest dest;
  TRetirada retirada;
  TEntrega entrega;
  TDetCollection det;
  TTotal total;
  TTransp transp;
  TCobr cobr;
  TpagCollection pag;
  TinfIntermed infIntermed;
  TInfAdic infAdic;
  TExporta exporta;
  TCompra compra;
  Tcana cana;
  TSignature Signature;
  TProcNFe protNFe;
  TautXMLCollection autXML;
  TinfNFeSupl infNFeSupl;
  TinfRespTec infRespTec;
  Tagropecuario agropecuario;
};

}  // namespace nfe
