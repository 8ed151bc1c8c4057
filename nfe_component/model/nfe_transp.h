// Transport, billing and payment groups of the NF-e document model
// (transp, cobr, pag). Plain data owned by TNFe; no behaviour.
// Not synchronised: one thread owns a document.
#pragma once

#include <cstdint>
#include <string>

#include "nfe_component/model/currency.h"
#include "nfe_component/model/fiscal_object_list.h"
#include "nfe_component/model/model_codes.h"
#include "platform/core/date_time.h"

namespace nfe {

using platform::TDateTime;

class TTransporta {
 public:
  std::string CNPJCPF;  // written as CNPJ or CPF by its length
  std::string xNome;
  std::string IE;
  std::string xEnder;
  std::string xMun;
  std::string UF;
};

class TretTransp {
 public:
  Currency vServ;
  Currency vBCRet;
  Currency pICMSRet;
  Currency vICMSRet;
  std::string CFOP;
  int cMunFG = 0;
};

class TveicTransp {
 public:
  std::string placa;
  std::string UF;
  std::string RNTC;
};

class TReboqueCollectionItem {
 public:
  std::string placa;
  std::string UF;
  std::string RNTC;
};

class TReboqueCollection : public TFiscalObjectList<TReboqueCollectionItem> {};

class TLacresCollectionItem {
 public:
  std::string nLacre;
};

class TLacresCollection : public TFiscalObjectList<TLacresCollectionItem> {};

class TVolCollectionItem {
 public:
  int64_t qVol = 0;  // the layout allows 15 digits
  std::string esp;
  std::string marca;
  std::string nVol;
  Currency pesoL;
  Currency pesoB;
  TLacresCollection lacres;
};

class TVolCollection : public TFiscalObjectList<TVolCollectionItem> {};

class TTransp {
 public:
  TpcnModalidadeFrete modFrete{};
  TTransporta transporta;
  TretTransp retTransp;
  TveicTransp veicTransp;
  TVolCollection vol;
  TReboqueCollection reboque;
  std::string vagao;
  std::string balsa;
};

class TFat {
 public:
  std::string nFat;
  Currency vOrig;
  Currency vDesc;
  Currency vLiq;
};

class TDupCollectionItem {
 public:
  std::string nDup;
  TDateTime dVenc = 0;
  Currency vDup;
};

class TDupCollection : public TFiscalObjectList<TDupCollectionItem> {};

class TCobr {
 public:
  TFat fat;
  TDupCollection dup;
};

// One payment (detPag from layout 4.00, one pag element before).
class TpagCollectionItem {
 public:
  TpcnFormaPagamento tPag{};
  std::string xPag;
  Currency vPag;
  TpcnTipoIntegracao tpIntegra{};  // group card
  std::string CNPJ;                // group card
  TpcnBandeiraCartao tBand = bcNenhum;  // group card; not informed
  std::string cAut;                // group card
  TpcnIndicadorPagamento indPag = ipNenhum;  // not informed
  TDateTime dPag = 0;
  std::string CNPJPag;
  std::string UFPag;
  std::string CNPJReceb;           // group card
  std::string idTermPag;           // group card
};

// The payments, plus the change given (vTroco) of the whole pag group.
class TpagCollection : public TFiscalObjectList<TpagCollectionItem> {
 public:
  Currency vTroco;
};

}  // namespace nfe
