// Identification groups of the NF-e document model: infNFe (element
// identification), ide and its referenced documents. Plain data owned by
// TNFe; no behaviour. Not synchronised: one thread owns a document.
#pragma once

#include <cstdint>
#include <string>

#include "nfe_component/model/currency.h"
#include "nfe_component/model/fiscal_object_list.h"
#include "nfe_component/model/model_codes.h"
#include "platform/core/date_time.h"

namespace nfe {

using platform::TDateTime;

class TinfNFe {
 public:
  std::string Id;       // "NFe" followed by the 44-digit access key
  double versao = 0;    // layout version: 2.0, 3.0, 3.1 or 4.0
};

class TRefNF {
 public:
  int cUF = 0;
  std::string AAMM;
  std::string CNPJ;
  int mod = 0;
  int serie = 0;
  int nNF = 0;
};

class TRefNFP {
 public:
  int cUF = 0;
  std::string AAMM;
  std::string CNPJCPF;  // written as CNPJ or CPF by its length
  std::string IE;
  std::string mod;
  int serie = 0;
  int nNF = 0;
};

class TRefECF {
 public:
  TpcnModeloECF mod{};
  std::string nECF;
  std::string nCOO;
};

class TNFrefCollectionItem {
 public:
  std::string refNFe;
  std::string refNFeSig;
  std::string refCTe;
  TRefNF refNF;
  TRefECF refECF;
  TRefNFP refNFP;
};

class TNFrefCollection : public TFiscalObjectList<TNFrefCollectionItem> {};

// Government-purchase group and advance-payment references: created empty,
// kept for completeness of the tree; nothing in the system fills them.
class TgCompraGov {
 public:
  int tpEnteGov = 0;
  Currency pRedutor;
  int tpOperGov = 0;
};

class TgPagAntecipadoCollectionItem {
 public:
  std::string refNFe;
};

class TgPagAntecipadoCollection : public TFiscalObjectList<TgPagAntecipadoCollectionItem> {};

class TIde {
 public:
  int cUF = 0;
  int cNF = 0;
  std::string natOp;
  TpcnIndicadorPagamento indPag{};
  int mod = 0;
  int serie = 0;
  int nNF = 0;
  TDateTime dhEmi = 0;
  TDateTime dhSaiEnt = 0;
  TDateTime hSaiEnt = 0;
  TpcnTipoNFe tpNF{};
  TpcnDestinoOperacao idDest{};
  int cMunFG = 0;
  TNFrefCollection NFref;
  TpcnTipoImpressao tpImp{};
  TpcnTipoEmissao tpEmis{};
  int cDV = 0;
  TpcnTipoAmbiente tpAmb{};
  TpcnFinalidadeNFe finNFe{};
  TpcnConsumidorFinal indFinal{};
  TpcnPresencaConsumidor indPres{};
  TpcnIndIntermed indIntermed{};
  TpcnProcessoEmissao procEmi{};
  std::string verProc;
  TDateTime dhCont = 0;
  std::string xJust;
  TgCompraGov gCompraGov;
  TgPagAntecipadoCollection gPagAntecipado;
};

}  // namespace nfe
