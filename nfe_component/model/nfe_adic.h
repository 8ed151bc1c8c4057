// Closing groups of the NF-e document model: infIntermed, infAdic, exporta,
// compra, cana, infNFeSupl, infRespTec and agropecuario. Plain data owned
// by TNFe; no behaviour. Not synchronised: one thread owns a document.
#pragma once

#include <string>

#include "nfe_component/model/currency.h"
#include "nfe_component/model/fiscal_object_list.h"
#include "nfe_component/model/model_codes.h"

namespace nfe {

class TinfIntermed {
 public:
  std::string CNPJ;
  std::string idCadIntTran;
};

class TobsContCollectionItem {
 public:
  std::string xCampo;  // attribute
  std::string xTexto;
};

class TobsContCollection : public TFiscalObjectList<TobsContCollectionItem> {};

class TobsFiscoCollectionItem {
 public:
  std::string xCampo;  // attribute
  std::string xTexto;
};

class TobsFiscoCollection : public TFiscalObjectList<TobsFiscoCollectionItem> {};

class TprocRefCollectionItem {
 public:
  std::string nProc;
  TpcnIndProc indProc{};
  TpcnTipoAtoConcessorio tpAto{};
};

class TprocRefCollection : public TFiscalObjectList<TprocRefCollectionItem> {};

class TInfAdic {
 public:
  std::string infAdFisco;
  std::string infCpl;
  TobsContCollection obsCont;
  TobsFiscoCollection obsFisco;
  TprocRefCollection procRef;
};

class TExporta {
 public:
  std::string UFEmbarq;     // before layout 3.10
  std::string xLocEmbarq;   // before layout 3.10
  std::string UFSaidaPais;  // from layout 3.10
  std::string xLocExporta;  // from layout 3.10
  std::string xLocDespacho; // from layout 3.10
};

class TCompra {
 public:
  std::string xNEmp;
  std::string xPed;
  std::string xCont;
};

class TForDiaCollectionItem {
 public:
  int dia = 0;  // attribute
  Currency qtde;
};

class TForDiaCollection : public TFiscalObjectList<TForDiaCollectionItem> {};

class TDeducCollectionItem {
 public:
  std::string xDed;
  Currency vDed;
};

class TDeducCollection : public TFiscalObjectList<TDeducCollectionItem> {};

class Tcana {
 public:
  std::string safra;
  std::string ref;
  TForDiaCollection forDia;
  double qTotMes = 0;
  double qTotAnt = 0;
  double qTotGer = 0;
  TDeducCollection deduc;
  Currency vFor;
  Currency vTotDed;
  Currency vLiqFor;
};

// NFC-e supplementary data. qrCode holds the bare QR-code text (no CDATA).
class TinfNFeSupl {
 public:
  std::string qrCode;
  std::string urlChave;
};

class TinfRespTec {
 public:
  std::string CNPJ;
  std::string xContato;
  std::string email;
  std::string fone;
  int idCSRT = 0;
  std::string hashCSRT;
};

class TdefensivoCollectionItem {
 public:
  std::string nReceituario;
  std::string CPFRespTec;
};

class TdefensivoCollection : public TFiscalObjectList<TdefensivoCollectionItem> {};

class TguiaTransito {
 public:
  std::string UFGuia;
  TtpGuia tpGuia{};
  std::string serieGuia;
  std::string nGuia;
};

class Tagropecuario {
 public:
  TdefensivoCollection defensivo;
  TguiaTransito guiaTransito;
};

}  // namespace nfe
