// Product group of an NF-e item (prod) with its import, export, batch,
// vehicle, medicine, weapon and fuel sub-groups. Plain data owned by the
// item; no behaviour. Not synchronised: one thread owns a document.
#pragma once

#include <string>

#include "nfe_component/model/currency.h"
#include "nfe_component/model/fiscal_object_list.h"
#include "nfe_component/model/model_codes.h"
#include "platform/core/date_time.h"

namespace nfe {

using platform::TDateTime;

class TAdiCollectionItem {
 public:
  int nAdicao = 0;
  int nSeqAdic = 0;
  std::string cFabricante;
  Currency vDescDI;
  std::string nDraw;
};

// A class of its own rather than an alias, so it can be given fields beside its items. It inherits
// the deleted copy operations, which makes each class holding it non-copyable too.
class TAdiCollection : public TFiscalObjectList<TAdiCollectionItem> {};

// Fill it in place through the reference that Add() returns, then add to adi through the same
// reference. Deleting the declaration from its list also frees its adi items.
class TDICollectionItem {
 public:
  std::string nDI;
  TDateTime dDI = 0;
  std::string xLocDesemb;
  std::string UFDesemb;
  TDateTime dDesemb = 0;
  TpcnViaTransporte tpViaTransp{};
  Currency vAFRMM;
  TpcnFormaImportacao tpIntermedio{};
  std::string CNPJ;
  std::string UFTerceiro;
  std::string cExportador;
  TAdiCollection adi;
};

class TDICollection : public TFiscalObjectList<TDICollectionItem> {};

class TdetExportCollectionItem {
 public:
  std::string nDraw;
  std::string nRE;      // group exportInd
  std::string chNFe;    // group exportInd
  Currency qExport;     // group exportInd
};

class TdetExportCollection : public TFiscalObjectList<TdetExportCollectionItem> {};

class TRastroCollectionItem {
 public:
  std::string nLote;
  // Four decimals are kept, so a quantity of 12.345 is held exactly, as raw 123450.
  Currency qLote;
  TDateTime dFab = 0;
  TDateTime dVal = 0;
  std::string cAgreg;
};

class TRastroCollection : public TFiscalObjectList<TRastroCollectionItem> {};

class TveicProd {
 public:
  TpcnTipoOperacaoVeiculo tpOp{};
  std::string chassi;
  std::string cCor;
  std::string xCor;
  // Text is held as the caller gave it, with its leading zeros and decimals; no numeric check or
  // rounding happens here.
  std::string pot;
  std::string cilin;
  std::string pesoL;
  std::string pesoB;
  std::string nSerie;
  std::string tpComb;
  std::string nMotor;
  std::string CMT;
  std::string dist;
  int anoMod = 0;
  int anoFab = 0;
  std::string tpPint;
  // As an int this loses leading zeros: a code given as 06 is held as 6, so padding is left to
  // whoever writes it.
  int tpVeic = 0;
  int espVeic = 0;
  std::string VIN;
  TpcnCondicaoVeiculo condVeic{};
  std::string cMod;
  std::string cCorDENATRAN;
  int lota = 0;
  int tpRest = 0;
};

class TMedCollectionItem {
 public:
  std::string cProdANVISA;
  std::string xMotivoIsencao;
  std::string nLote;
  Currency qLote;
  TDateTime dFab = 0;
  TDateTime dVal = 0;
  Currency vPMC;
};

class TMedCollection : public TFiscalObjectList<TMedCollectionItem> {};

class TArmaCollectionItem {
 public:
  TpcnTipoArma tpArma{};
  std::string nSerie;
  std::string nCano;
  std::string descr;
};

class TArmaCollection : public TFiscalObjectList<TArmaCollectionItem> {};

class TNVECollectionItem {
 public:
  std::string NVE;
};

class TNVECollection : public TFiscalObjectList<TNVECollectionItem> {};

class TCredPresumidoCollectionItem {
 public:
  std::string cCredPresumido;
  // Both credit fields are binary floating point. Currency has no implicit conversion from double,
  // so mixing them with the amounts elsewhere needs Currency::FromDouble, which rounds to four
  // decimals.
  double pCredPresumido = 0;
  double vCredPresumido = 0;
};

class TCredPresumidoCollection : public TFiscalObjectList<TCredPresumidoCollectionItem> {};

class TCIDE {
 public:
  Currency qBCProd;
  Currency vAliqProd;
  Currency vCIDE;
};

class TICMSComb {
 public:
  Currency vBCICMS;
  Currency vICMS;
  Currency vBCICMSST;
  Currency vICMSST;
};

class TICMSInter {
 public:
  Currency vBCICMSSTDest;
  Currency vICMSSTDest;
};

class TICMSCons {
 public:
  Currency vBCICMSSTCons;
  Currency vICMSSTCons;
  std::string UFcons;
};

class Tencerrante {
 public:
  int nBico = 0;
  int nBomba = 0;
  int nTanque = 0;
  Currency vEncIni;
  Currency vEncFin;
};

class TorigCombCollectionItem {
 public:
  TpcnIndImport indImport{};
  // A numeric state code such as 35 or 41, whereas UFCons in TComb is text; the two cannot be
  // compared directly.
  int cUFOrig = 0;
  Currency pOrig;
};

class TorigCombCollection : public TFiscalObjectList<TorigCombCollectionItem> {};

class TComb {
 public:
  int cProdANP = 0;
  Currency pMixGN;
  std::string descANP;
  Currency pGLP;
  Currency pGNn;
  Currency pGNi;
  Currency vPart;
  std::string CODIF;
  Currency qTemp;
  std::string UFCons;
  TCIDE CIDE;
  TICMSComb ICMSComb;
  TICMSInter ICMSInter;
  TICMSCons ICMSCons;
  Tencerrante encerrante;
  Currency pBio;
  // This list makes TComb, and through it TProd, impossible to copy.
  TorigCombCollection origComb;
};

class TProd {
 public:
  // Stores `value` in CFOP.
  void setCFOP(const std::string& value) { CFOP = value; }

  std::string cProd;
  // Not set by the list: Add() leaves it 0, and Delete() does not renumber the items that follow.
  int nItem = 0;
  std::string cEAN;
  std::string xProd;
  std::string NCM;
  std::string EXTIPI;
  std::string CFOP;
  std::string uCom;
  Currency qCom;
  // A double because a unit price may have up to ten decimals. Currency would turn 0.12345678 into
  // 0.1235, and a large quantity would multiply that difference.
  double vUnCom = 0;
  Currency vProd;
  std::string cEANTrib;
  std::string uTrib;
  Currency qTrib;
  double vUnTrib = 0;
  Currency vFrete;
  Currency vSeg;
  Currency vDesc;
  Currency vOutro;
  TpcnIndicadorTotal indTot{};
  TDICollection DI;
  std::string xPed;
  std::string nItemPed;
  TdetExportCollection detExport;
  TRastroCollection rastro;
  // Present in each product, with no flag for use. For med and arma an empty list says that there
  // is nothing, but here only the fields themselves can tell.
  TveicProd veicProd;
  TMedCollection med;
  TArmaCollection arma;
  TComb comb;
  std::string nRECOPI;
  std::string nFCI;
  TNVECollection NVE;
  std::string CEST;
  // Named explicitly, so "not informed" does not depend on which enumerator has the value zero.
  TpcnIndEscala indEscala = ieNenhum;  // not informed
  std::string CNPJFab;
  std::string cBenef;
  std::string cBarra;
  std::string cBarraTrib;
  TCredPresumidoCollection gCred;
};

}  // namespace nfe
