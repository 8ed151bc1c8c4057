// Totals of the NF-e document model (total: ICMSTot, ISSQNtot, retTrib and
// the tax-reform totals). Plain data owned by TNFe; no behaviour.
// Not synchronised: one thread owns a document.
#pragma once

#include "nfe_component/model/currency.h"
#include "nfe_component/model/model_codes.h"
#include "platform/core/date_time.h"

namespace nfe {

// One object holds the ICMS amounts of the whole note. Its vBC, vPIS, vCOFINS and vOutro share
// names with fields of TISSQNtot but are separate values; nothing here keeps the two sets in step.
class TICMSTot {
 public:
  Currency vBC;
  Currency vICMS;
  Currency vICMSDeson;
  Currency vFCPUFDest;
  Currency vICMSUFDest;
  Currency vICMSUFRemet;
  Currency vFCP;
  Currency vBCST;
  Currency vST;
  Currency vFCPST;
  Currency vFCPSTRet;
  Currency vProd;
  Currency vFrete;
  Currency vSeg;
  Currency vDesc;
  Currency vII;
  Currency vIPI;
  Currency vIPIDevol;
  Currency vPIS;
  Currency vCOFINS;
  Currency vOutro;
  Currency vNF;
  Currency vTotTrib;
  Currency vICMSMono;
  Currency vICMSMonoReten;
  Currency vICMSMonoRet;
  // These three have the same Currency type as the v fields, so the compiler does not catch a
  // mix-up between the two kinds.
  Currency qBCMono;
  Currency qBCMonoReten;
  Currency qBCMonoRet;
};

class TISSQNtot {
 public:
  Currency vServ;
  Currency vBC;
  Currency vISS;
  Currency vPIS;
  Currency vCOFINS;
  // 0 is the day 1899-12-30, which the model reads as "no date", so an untouched field means not
  // informed.
  platform::TDateTime dCompet = 0;
  Currency vDeducao;
  Currency vOutro;
  Currency vDescIncond;
  Currency vDescCond;
  Currency vISSRet;
  // The braces value-initialise the enum to its zero value; without them a new object would hold
  // an indeterminate one.
  TpcnRegTribISSQN cRegTrib{};
};

class TretTrib {
 public:
  Currency vRetPIS;
  Currency vRetCOFINS;
  Currency vRetCSLL;
  Currency vBCIRRF;
  Currency vIRRF;
  Currency vBCRetPrev;
  Currency vRetPrev;
};

// Tax-reform totals: the object tree only; nothing writes or reads them.
class TISTot {
 public:
  Currency vIS;
};

class TgIBSUFTot {
 public:
  Currency vDif;
  Currency vDevTrib;
  Currency vIBSUF;
};

class TgIBSMunTot {
 public:
  Currency vDif;
  Currency vDevTrib;
  Currency vIBSMun;
};

class TgIBSTot {
 public:
  TgIBSUFTot gIBSUF;
  TgIBSMunTot gIBSMun;
  Currency vIBS;
  Currency vCredPres;
  Currency vCredPresCondSus;
};

class TgCBSTot {
 public:
  Currency vDif;
  Currency vDevTrib;
  Currency vCBS;
  Currency vCredPres;
  Currency vCredPresCondSus;
};

class TgMono {
 public:
  Currency vIBSMono;
  Currency vCBSMono;
  Currency vIBSMonoReten;
  Currency vCBSMonoReten;
  Currency vIBSMonoRet;
  Currency vCBSMonoRet;
};

class TIBSCBSTot {
 public:
  Currency vBCIBSCBS;
  TgIBSTot gIBS;
  TgCBSTot gCBS;
  TgMono gMono;
};

// The groups are held by value, so a new TTotal already contains the full tree. No group can be
// null, and an absent one can be told only by its contents.
class TTotal {
 public:
  TICMSTot ICMSTot;
  TISSQNtot ISSQNtot;
  TretTrib retTrib;
  TISTot ISTot;
  TIBSCBSTot IBSCBSTot;
};

}  // namespace nfe
