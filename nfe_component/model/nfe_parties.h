// Party groups of the NF-e document model: emit, avulsa, dest, retirada,
// entrega and autXML. Plain data owned by TNFe; no behaviour.
// Not synchronised: one thread owns a document.
#pragma once

#include <string>

#include "nfe_component/model/currency.h"
#include "nfe_component/model/fiscal_object_list.h"
#include "nfe_component/model/model_codes.h"
#include "platform/core/date_time.h"

namespace nfe {

using platform::TDateTime;

// Address of the issuer (enderEmit). TNFe sets the country to 1058 "BRASIL".
// Same fields as TEnderDest; every group class stands on its own.
class TenderEmit {
 public:
  std::string xLgr;
  std::string nro;
  std::string xCpl;
  std::string xBairro;
  int cMun = 0;
  std::string xMun;
  std::string UF;
  int CEP = 0;
  int cPais = 0;
  std::string xPais;
  std::string fone;
};

// Address of the recipient (enderDest). TNFe sets the country to 1058 "BRASIL".
class TEnderDest {
 public:
  std::string xLgr;
  std::string nro;
  std::string xCpl;
  std::string xBairro;
  int cMun = 0;
  std::string xMun;
  std::string UF;
  int CEP = 0;
  int cPais = 0;
  std::string xPais;
  std::string fone;
};

class TEmit {
 public:
  TEmit() = default;

  std::string CNPJCPF;  // written as CNPJ or CPF by its length
  std::string xNome;
  std::string xFant;
  TenderEmit enderEmit;
  std::string IE;
  std::string IEST;
  std::string IM;
  std::string CNAE;
  TpcnCRT CRT = crtRegimeNormal;  // written "3"
};

class TAvulsa {
 public:
  std::string CNPJ;
  std::string xOrgao;
  std::string matr;
  std::string xAgente;
  std::string fone;
  std::string UF;
  std::string nDAR;
  TDateTime dEmi = 0;
  Currency vDAR;
  std::string repEmi;
  TDateTime dPag = 0;
};

class TDest {
 public:
  std::string CNPJCPF;  // written as CNPJ or CPF by its length
  std::string idEstrangeiro;
  std::string xNome;
  TEnderDest enderDest;
  TpcnindIEDest indIEDest{};
  std::string IE;
  std::string ISUF;
  std::string IM;
  std::string email;
};

// Pick-up place (retirada); no default country.
class TRetirada {
 public:
  std::string CNPJCPF;
  std::string xNome;
  std::string xLgr;
  std::string nro;
  std::string xCpl;
  std::string xBairro;
  int cMun = 0;
  std::string xMun;
  std::string UF;
  int CEP = 0;
  int cPais = 0;
  std::string xPais;
  std::string fone;
  std::string email;
  std::string IE;
};

// Delivery place (entrega); no default country.
class TEntrega {
 public:
  std::string CNPJCPF;
  std::string xNome;
  std::string xLgr;
  std::string nro;
  std::string xCpl;
  std::string xBairro;
  int cMun = 0;
  std::string xMun;
  std::string UF;
  int CEP = 0;
  int cPais = 0;
  std::string xPais;
  std::string fone;
  std::string email;
  std::string IE;
};

class TautXMLCollectionItem {
 public:
  std::string CNPJCPF;  // written as CNPJ or CPF by its length
};

class TautXMLCollection : public TFiscalObjectList<TautXMLCollectionItem> {};

}  // namespace nfe
