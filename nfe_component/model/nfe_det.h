// One item of an NF-e (det): product, taxes, returned tax and item notes,
// and the owning list TDetCollection. Plain data owned by TNFe.
// Not synchronised: one thread owns a document.
#pragma once

#include <string>

#include "nfe_component/model/currency.h"
#include "nfe_component/model/fiscal_object_list.h"
#include "nfe_component/model/nfe_imposto.h"
#include "nfe_component/model/nfe_prod.h"

namespace nfe {

// One item observation (obsItem/obsCont or obsItem/obsFisco).
class TobsItem {
 public:
  std::string xCampo;  // written as the element's attribute
  std::string xTexto;
};

// Referenced fiscal document of an item: kept for completeness of the tree.
class TDFeReferenciado {
 public:
  std::string chaveAcesso;
  int nItem = 0;
};

class TDetCollectionItem {
 public:
  TProd prod;
  TImposto imposto;
  Currency pDevol;      // impostoDevol: percentage of goods returned
  Currency vIPIDevol;   // impostoDevol/IPI: IPI returned
  std::string infAdProd;
  TobsItem obsCont;
  TobsItem obsFisco;
  TDFeReferenciado DFeReferenciado;
};

class TDetCollection : public TFiscalObjectList<TDetCollectionItem> {};

}  // namespace nfe
