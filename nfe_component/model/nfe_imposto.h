// Item tax groups of the NF-e document model (imposto): ICMS with all its
// situation groups, IPI, II, PIS, PISST, COFINS, COFINSST, ISSQN, ICMSUFDest
// and the tax-reform placeholders. Plain data owned by the item.
// Not synchronised: one thread owns a document.
#pragma once

#include <cstdint>
#include <string>

#include "nfe_component/model/currency.h"
#include "nfe_component/model/model_codes.h"

namespace nfe {

// Group ICMS with every per-situation subgroup, ICMSPart and ICMSST.
class TICMS {
 public:
  // The braces on the enum members set them to the value zero. Without them a TICMS declared as a
  // plain local variable would start with indeterminate codes.
  TpcnOrigemMercadoria orig{};
  // CST and CSOSN stand side by side and nothing here makes them exclude each other. A new item
  // has both at value zero, so neither field shows by itself which one applies.
  TpcnCSTIcms CST{};
  TpcnCSOSNIcms CSOSN{};
  TpcnModalidadeBC modBC{};
  // A new Currency is zero, so a rate or amount that was not set looks the same as one set to 0.
  Currency pRedBC;
  Currency vBC;
  Currency pICMS;
  Currency vICMS;
  TpcnModalidadeBCST modBCST{};
  Currency pMVAST;
  Currency pRedBCST;
  Currency vBCST;
  Currency pICMSST;
  Currency vICMSST;
  std::string UFST;
  Currency pBCOp;
  Currency vBCSTRet;
  Currency vICMSSTRet;
  TpcnMotivoDesoneracaoICMS motDesICMS{};
  Currency pCredSN;
  Currency vCredICMSSN;
  Currency vBCSTDest;
  Currency vICMSSTDest;
  Currency vICMSDeson;
  Currency vICMSOp;
  Currency pDif;
  Currency vICMSDif;
  Currency vBCFCP;
  Currency pFCP;
  Currency vFCP;
  Currency vBCFCPST;
  Currency pFCPST;
  Currency vFCPST;
  Currency vBCFCPSTRet;
  Currency pFCPSTRet;
  Currency vFCPSTRet;
  Currency pST;
  Currency pRedBCEfet;
  Currency vBCEfet;
  Currency pICMSEfet;
  Currency vICMSEfet;
  Currency vICMSSubstituto;
  Currency vICMSSTDeson;
  TpcnMotivoDesoneracaoICMS motDesICMSST{};
  Currency vFCPDif;
  Currency vFCPEfet;
  Currency pFCPDif;
  // Rate per unit of quantity, to be used with qBCMono rather than vBC. Currency keeps four
  // decimals: 0.1235 is raw 1235, and parsing "0.12345" also gives raw 1235.
  Currency adRemICMS;
  Currency vICMSMono;
  Currency adRemICMSReten;
  Currency vICMSMonoReten;
  Currency vICMSMonoDif;
  Currency adRemICMSRet;
  Currency vICMSMonoRet;
  Currency qBCMono;
  Currency qBCMonoReten;
  Currency pRedAdRem;
  TpcnMotRedAdRem motRedAdRem{};
  Currency vICMSMonoOp;
  Currency qBCMonoRet;
  // Value zero has to be iddNenhum, which nfe_test.cpp checks. If that enumerator moved to another
  // value, new items would start with a different choice.
  TpcnIndDeduzDeson indDeduzDeson{};  // unset: nothing written
  std::string cBenefRBC;
};

class TIPI {
 public:
  std::string clEnq;
  std::string CNPJProd;
  std::string cSelo;
  // Twelve digits reach 999999999999, far above the 2147483647 that a 32-bit int can hold.
  int64_t qSelo = 0;  // the layout allows 12 digits
  std::string cEnq;
  TpcnCSTIPI CST{};
  Currency vBC;
  // Quantity and amount per unit sit next to the percentage pair vBC and pIPI. No member records
  // which pair vIPI was worked out from.
  Currency qUnid;
  Currency vUnid;
  Currency pIPI;
  Currency vIPI;
};

class TII {
 public:
  Currency vBC;
  Currency vDespAdu;
  Currency vII;
  Currency vIOF;
};

// Holds results as well as inputs, with no link between them: changing vBC or pPIS leaves vPIS as
// it was, so the code that changes one must also set the other.
class TPIS {
 public:
  TpcnCSTPIS CST{};
  Currency vBC;
  Currency pPIS;
  Currency vPIS;
  Currency qBCProd;
  Currency vAliqProd;
};

class TPISST {
 public:
  Currency vBC;
  Currency pPIS;
  Currency qBCProd;
  Currency vAliqProd;
  Currency vPIS;
  TpcnIndSomaPISST indSomaPISST{};
};

class TCOFINS {
 public:
  TpcnCSTCOFINS CST{};
  Currency vBC;
  Currency pCOFINS;
  Currency vCOFINS;
  // The rate stands before the quantity here, the reverse of TPIS and TCOFINSST. Both are
  // Currency, so a positional brace initialiser copied from those classes would swap them without
  // a compile error.
  Currency vAliqProd;
  Currency qBCProd;
};

class TCOFINSST {
 public:
  Currency vBC;
  Currency pCOFINS;
  Currency qBCProd;
  Currency vAliqProd;
  Currency vCOFINS;
  TpcnIndSomaCOFINSST indSomaCOFINSST{};
};

class TISSQN {
 public:
  Currency vBC;
  Currency vAliq;
  Currency vISSQN;
  int cMunFG = 0;
  std::string cListServ;
  TpcnISSQNcSitTrib cSitTrib{};
  Currency vDeducao;
  Currency vOutro;
  Currency vDescIncond;
  Currency vDescCond;
  Currency vISSRet;
  TpcnExigibilidadeISS indISS{};
  std::string cServico;
  int cMun = 0;
  // Stays 0 until set; the constructor of TNFe gives country 1058 only to the issuer and recipient
  // addresses.
  int cPais = 0;
  std::string nProcesso;
  TpcnindIncentivo indIncentivo{};
};

class TICMSUFDest {
 public:
  Currency vBCUFDest;
  Currency vBCFCPUFDest;
  Currency pFCPUFDest;
  Currency pICMSUFDest;
  Currency pICMSInter;
  Currency pICMSInterPart;
  Currency vFCPUFDest;
  Currency vICMSUFDest;
  Currency vICMSUFRemet;
};

// Tax-reform groups: the object tree is kept so callers can rely on every
// group being present; nothing in the system writes or reads their values.
class TgIS {
 public:
  std::string CSTIS;
  std::string cClassTribIS;
  Currency vBCIS;
  Currency pIS;
  Currency vIS;
};

// TgDif, TgDevTrib and TgRed are each embedded by value in TgIBSUF, TgIBSMun and TgCBS. A field
// added here appears in all three, while their values stay independent.
class TgDif {
 public:
  Currency pDif;
  Currency vDif;
};

class TgDevTrib {
 public:
  Currency vDevTrib;
};

class TgRed {
 public:
  Currency pRedAliq;
  Currency pAliqEfet;
};

class TgIBSUF {
 public:
  Currency pIBSUF;
  TgDif gDif;
  TgDevTrib gDevTrib;
  TgRed gRed;
  Currency vIBSUF;
};

class TgIBSMun {
 public:
  Currency pIBSMun;
  TgDif gDif;
  TgDevTrib gDevTrib;
  TgRed gRed;
  Currency vIBSMun;
};

class TgCBS {
 public:
  Currency pCBS;
  TgDif gDif;
  TgDevTrib gDevTrib;
  TgRed gRed;
  Currency vCBS;
};

class TgTribRegular {
 public:
  std::string CSTReg;
  std::string cClassTribReg;
  Currency pAliqEfetRegIBSUF;
  Currency vTribRegIBSUF;
  Currency pAliqEfetRegIBSMun;
  Currency vTribRegIBSMun;
  Currency pAliqEfetRegCBS;
  Currency vTribRegCBS;
};

// One type serves both gIBSCredPres and gCBSCredPres of TgIBSCBS, so only the member name tells
// which tax a value belongs to.
class TgIBSCBSCredPres {
 public:
  std::string cCredPres;
  Currency pCredPres;
  Currency vCredPres;
  Currency vCredPresCondSus;
};

class TgTribCompraGov {
 public:
  Currency pAliqIBSUF;
  Currency vTribIBSUF;
  Currency pAliqIBSMun;
  Currency vTribIBSMun;
  Currency pAliqCBS;
  Currency vTribCBS;
};

class TgIBSCBS {
 public:
  Currency vBC;
  TgIBSUF gIBSUF;
  TgIBSMun gIBSMun;
  TgCBS gCBS;
  TgTribRegular gTribRegular;
  TgIBSCBSCredPres gIBSCredPres;
  TgIBSCBSCredPres gCBSCredPres;
  TgTribCompraGov gTribCompraGov;
  // Stored on its own: nothing here keeps it equal to vIBSUF plus vIBSMun of the groups above.
  Currency vIBS;
};

class TgIBSCBSMono {
 public:
  Currency qBCMono;
  Currency adRemIBS;
  Currency adRemCBS;
  Currency vIBSMono;
  Currency vCBSMono;
};

class TgTransfCred {
 public:
  Currency vIBS;
  Currency vCBS;
};

class TCredPresIBSZFM {
 public:
  int tpCredPresIBSZFM = 0;
  Currency vCredPresIBSZFM;
};

// The groups are plain members, so they exist in each item whatever CST says; the presence of a
// group cannot signal that it applies.
class TIBSCBS {
 public:
  std::string CST;
  std::string cClassTrib;
  TgIBSCBS gIBSCBS;
  TgIBSCBSMono gIBSCBSMono;
  TgTransfCred gTransfCred;
  TCredPresIBSZFM gCredPresIBSZFM;
};

// Contains no list, so a whole TImposto can be copied by assignment, unlike TProd, whose lists
// forbid copying. A pointer list member added to any group below would take that away.
class TImposto {
 public:
  Currency vTotTrib;
  TICMS ICMS;
  TIPI IPI;
  TII II;
  TPIS PIS;
  TPISST PISST;
  TCOFINS COFINS;
  TCOFINSST COFINSST;
  TISSQN ISSQN;
  TICMSUFDest ICMSUFDest;
  TgIS IS;
  TIBSCBS IBSCBS;
};

}  // namespace nfe
