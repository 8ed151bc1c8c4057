#include "nfe_component/codes/layout_txt_nfe.h"

#include <initializer_list>

#include "platform/core/ascii_text.h"

namespace nfe {
namespace {

// Lines are kept as stored; LayoutTXTNFe upper-cases them. "¨" marks the end of
// a field placeholder.
void Adicionar(std::string& layout, std::initializer_list<std::string_view> linhas) {
  for (std::string_view linha : linhas) {
    layout += platform::ToUpper(linha);
    layout += '\n';
  }
}

void AdicionarEmitenteDestinatario(std::string& layout) {
  Adicionar(layout, {
      "<C01>     C|XNome¨|XFant¨|IE¨|IEST¨|IM¨|CNAE¨|CRT¨",
      "<C01>   C02|CNPJ¨",
      "<C01>  C02a|CPF¨",
      "<C05>   C05|XLgr¨|Nro¨|Cpl¨|Bairro¨|CMun¨|XMun¨|UF¨|CEP¨|cPais¨|xPais¨|fone¨",
      "<E01>     E|xNome¨|indIEDest¨|IE¨|ISUF¨|IM¨|email¨",
      "<E01>   E02|CNPJ¨",
      "<E01>   E03|CPF¨",
      "<E01>  E03a|idEstrangeiro¨",
      "<E05>   E05|xLgr¨|nro¨|xCpl¨|xBairro¨|cMun¨|xMun¨|UF¨|CEP¨|cPais¨|xPais¨|fone¨",
  });
}

void AdicionarItensTotais(std::string& layout, bool cest, bool v400) {
  Adicionar(layout, {
      "<H01>     H|nItem¨|infAdProd¨",
      "<I01>     I|cProd¨|cEAN¨|xProd¨|NCM¨|EXTIPI¨|CFOP¨|uCom¨|qCom¨|vUnCom¨|vProd¨|cEANTrib¨|"
      "uTrib¨|qTrib¨|vUnTrib¨|vFrete¨|vSeg¨|vDesc¨|vOutro¨|indTot¨|xPed¨|nItemPed¨",
  });
  if (cest) Adicionar(layout, {"<I05c> I05c|CEST¨"});
  Adicionar(layout, {
      "<M01>     M|vTotTrib¨",
  });
  Adicionar(layout, {v400 ? "<N01>     N|" : "<N01>     N"});
  Adicionar(layout, {
      "<N02>   N02|orig¨|CST¨|modBC¨|vBC¨|pICMS¨|vICMS¨",
      "<Q01>     Q",
      "<Q02>   Q02|CST¨|vBC¨|pPIS¨|vPIS¨",
      "<S01>     S",
      "<S02>   S02|CST¨|vBC¨|pCOFINS¨|vCOFINS¨",
      "<W01>     W",
      "<W02>   W02|vBC¨|vICMS¨|vBCST¨|vST¨|vProd¨|vFrete¨|vSeg¨|vDesc¨|vII¨|vIPI¨|vPIS¨|"
      "vCOFINS¨|vOutro¨|vNF¨|vTotTrib¨",
      "<X01>     X|modFrete¨",
      "<Y01>     Y",
  });
}

// Every other group the writer opens in layout 4.00, one record each, named
// by the writer's group ID, with the fields the writer fills while that group
// is the current one (references, the other ICMS forms, IPI, II, ISSQN, the
// other PIS/COFINS forms, pick-up and delivery, transport details, billing,
// export, purchase, sugar cane, the closing records).
void AdicionarGruposDoEscritor400(std::string& layout) {
  Adicionar(layout, {
        "<N10d> N10d|orig¨|CSOSN¨",
        "<Q04>  Q04|CST¨",
        "<S04>  S04|CST¨",
        "<YA01a> YA01a|indPag¨|tPag¨|xPag¨|vPag¨|dPag¨",
        "<YA04> YA04|tpIntegra¨|CNPJ¨|tBand¨|cAut¨|CNPJReceb¨|idTermPag¨",
        "<ZX01> ZX01|qrCode¨|urlChave¨",
        "<F01>  F01|CNPJ¨|xNome¨|xLgr¨|nro¨|xCpl¨|xBairro¨|cMun¨|xMun¨|UF¨|CEP¨|cPais¨|xPais¨|fone¨"
        "|email¨|IE¨",
        "<G01>  G01|CNPJ¨|xNome¨|xLgr¨|nro¨|xCpl¨|xBairro¨|cMun¨|xMun¨|UF¨|CEP¨|cPais¨|xPais¨|fone¨"
        "|email¨|IE¨",
        "<B12a> B12a|refNFe¨",
        "<B14>  B14|cUF¨|AAMM¨|CNPJ¨|mod¨|serie¨|nNF¨",
        "<ZF01> ZF01",
        "<ZF04> ZF04|tpGuia¨|UFGuia¨|serieGuia¨|nGuia¨",
        "<ZF02> ZF02|nReceituario¨|CPFRespTec¨",
        "<N03>  N03|orig¨|CST¨|modBC¨|vBC¨|pICMS¨|vICMS¨|modBCST¨|pMVAST¨|pRedBCST¨|vBCST¨|pICMSST¨"
        "|vICMSST¨",
        "<N04>  N04|orig¨|CST¨|modBC¨|pRedBC¨|vBC¨|pICMS¨|vICMS¨",
        "<N05>  N05|orig¨|CST¨|modBCST¨|pMVAST¨|pRedBCST¨|vBCST¨|pICMSST¨|vICMSST¨",
        "<N06>  N06|orig¨|CST¨",
        "<N07>  N07|orig¨|CST¨|modBC¨|pRedBC¨|cBenefRBC¨|vBC¨|pICMS¨|vICMSOp¨|pDif¨|vICMSDif¨|vICMS¨",
        "<N08>  N08|orig¨|CST¨|vBCSTRet¨|pST¨|vICMSSubstituto¨|vICMSSTRet¨",
        "<N09>  N09|orig¨|CST¨|modBC¨|pRedBC¨|vBC¨|pICMS¨|vICMS¨|modBCST¨|pMVAST¨|pRedBCST¨|vBCST¨"
        "|pICMSST¨|vICMSST¨",
        "<N12>  N12|orig¨|CST¨|modBC¨|vBC¨|pRedBC¨|pICMS¨|vICMS¨",
        "<N10a> N10a|orig¨|CST¨|modBC¨|vBC¨|pRedBC¨|pICMS¨|vICMS¨|modBCST¨|pMVAST¨|pRedBCST¨|vBCST¨"
        "|pICMSST¨|vICMSST¨|pBCOp¨|UFST¨",
        "<N10b> N10b|orig¨|CST¨|vBCSTRet¨|pST¨|vICMSSubstituto¨|vICMSSTRet¨|vBCSTDest¨|vICMSSTDest¨",
        "<N13>  N13|orig¨|CST¨|qBCMono¨|adRemICMS¨|vICMSMono¨",
        "<N14>  N14|orig¨|CST¨|qBCMono¨|adRemICMS¨|vICMSMono¨|qBCMonoReten¨|adRemICMSReten¨"
        "|vICMSMonoReten¨",
        "<N15>  N15|orig¨|CST¨|qBCMono¨|adRemICMS¨|vICMSMonoOp¨|pDif¨|vICMSMonoDif¨|vICMSMono¨",
        "<N16>  N16|orig¨|CST¨|qBCMonoRet¨|adRemICMSRet¨|vICMSMonoRet¨",
        "<X03>  X03|CNPJ¨|xNome¨|IE¨|xEnder¨|xMun¨|UF¨",
        "<X26>  X26|qVol¨|esp¨|marca¨|nVol¨|pesoL¨|pesoB¨",
        "<Y02>  Y02|nFat¨|vOrig¨|vDesc¨|vLiq¨",
        "<Y07>  Y07|nDup¨|dVenc¨|vDup¨",
        "<Z04>  Z04|xTexto¨",
        "<#081> #081|CNPJ¨|xContato¨|email¨|fone¨|idCSRT¨|hashCSRT¨",
        "<N10c> N10c|orig¨|CSOSN¨|pCredSN¨|vCredICMSSN¨",
        "<N10e> N10e|orig¨|CSOSN¨|modBCST¨|pMVAST¨|pRedBCST¨|vBCST¨|pICMSST¨|vICMSST¨|pCredSN¨"
        "|vCredICMSSN¨",
        "<N10f> N10f|orig¨|CSOSN¨|modBCST¨|pMVAST¨|pRedBCST¨|vBCST¨|pICMSST¨|vICMSST¨",
        "<N10g> N10g|orig¨|CSOSN¨|vBCSTRet¨|pST¨|vICMSSubstituto¨|vICMSSTRet¨",
        "<N10h> N10h|orig¨|CSOSN¨|modBC¨|vBC¨|pRedBC¨|pICMS¨|vICMS¨|pCredSN¨|vCredICMSSN¨",
        "<O01>  O01|CNPJProd¨|cSelo¨|qSelo¨|cEnq¨",
        "<O07>  O07|CST¨|vBC¨|pIPI¨|vIPI¨|qUnid¨|vUnid¨",
        "<NA01> NA01|vBCUFDest¨|vBCFCPUFDest¨|pFCPUFDest¨|pICMSUFDest¨|pICMSInter¨|pICMSInterPart¨"
        "|vFCPUFDest¨|vICMSUFDest¨|vICMSUFRemet¨",
        "<X22>  X22|placa¨|UF¨|RNTC¨",
        "<Z07>  Z07|xTexto¨",
        "<ZC01> ZC01|safra¨|ref¨",
        "<ZC04> ZC04|qtde¨",
        "<I18>  I18|nDI¨|dDI¨|xLocDesemb¨|UFDesemb¨|dDesemb¨|tpViaTransp¨|vAFRMM¨|tpIntermedio¨|CNPJ¨"
        "|UFTerceiro¨|cExportador¨",
        "<I25>  I25|nAdicao¨|nSeqAdic¨|cFabricante¨|vDescDI¨|nDraw¨",
        "<K01>  K01|cProdANVISA¨|xMotivoIsencao¨|vPMC¨",
        "<L01>  L01|cProdANP¨|descANP¨|pGLP¨|pGNn¨|pGNi¨|vPart¨|UFCons¨|pBio¨",
        "<O08>  O08|CST¨",
        "<P01>  P01|vBC¨|vDespAdu¨|vII¨|vIOF¨",
        "<Q05>  Q05|CST¨|vBC¨|pPIS¨|vPIS¨",
        "<S03>  S03|CST¨|qBCProd¨|vAliqProd¨|vCOFINS¨",
        "<R01>  R01|vBC¨|pPIS¨|vPIS¨|indSomaPISST¨|qBCProd¨|vAliqProd¨",
        "<U01>  U01|vBC¨|vAliq¨|vISSQN¨|cMunFG¨|cListServ¨|vDeducao¨|vOutro¨|vDescIncond¨|vDescCond¨"
        "|vISSRet¨|indISS¨|cServico¨|cMun¨|cPais¨|nProcesso¨|indIncentivo¨|cSitTrib¨",
        "<U50>  U50|pDevol¨",
        "<U60>  U60|vIPIDevol¨",
        "<VA01> VA01",
        "<VA02> VA02|xTexto¨",
        "<W23>  W23|vRetPIS¨|vRetCOFINS¨|vRetCSLL¨|vBCIRRF¨|vIRRF¨|vBCRetPrev¨|vRetPrev¨",
        "<W17>  W17|vServ¨|vBC¨|vISS¨|vPIS¨|vCOFINS¨|dCompet¨|vDeducao¨|vOutro¨|vDescIncond¨|vDescCond¨"
        "|vISSRet¨",
        "<G50>  G50|CPF¨",
        "<X11>  X11|vServ¨|vBCRet¨|pICMSRet¨|vICMSRet¨|CFOP¨|cMunFG¨",
        "<ZA01> ZA01|UFSaidaPais¨|xLocExporta¨|xLocDespacho¨|UFEmbarq¨|xLocEmbarq¨",
        "<ZB01> ZB01|xNEmp¨|xPed¨|xCont¨",
  });
}

}  // namespace

std::string LayoutTXTNFe(std::string_view versao) {
  std::string layout;
  if (versao == "1.10") {
    Adicionar(layout, {
        "<B01>     NOTA FISCAL|1",
        "<B01>     A|1.10|^id^",
        "<B01>     B|cUF¨|cNF¨|NatOp¨|indPag¨|mod¨|serie¨|nNF¨|dEmi¨|dSaiEnt¨|tpNF¨|cMunFG¨|"
        "tpImp¨|tpEmis¨|CDV¨|tpAmb¨|finNFe¨|procEmi¨|VerProc¨",
    });
    AdicionarEmitenteDestinatario(layout);
    AdicionarItensTotais(layout, false, false);
    Adicionar(layout, {"<Z01>     Z|InfAdFisco¨|InfCpl¨"});
  } else if (versao == "2.00") {
    Adicionar(layout, {
        "<B01>     NOTA FISCAL|1",
        "<B01>     A|2.00|^id^",
        "<B01>     B|cUF¨|cNF¨|NatOp¨|indPag¨|mod¨|serie¨|nNF¨|dEmi¨|dSaiEnt¨|hSaiEnt¨|tpNF¨|"
        "cMunFG¨|tpImp¨|tpEmis¨|CDV¨|tpAmb¨|finNFe¨|procEmi¨|VerProc¨|dhCont¨|xJust¨",
    });
    AdicionarEmitenteDestinatario(layout);
    AdicionarItensTotais(layout, false, false);
    Adicionar(layout, {"<Z01>     Z|InfAdFisco¨|InfCpl¨"});
  } else if (versao == "3.10") {
    Adicionar(layout, {
        "<B>       NOTA FISCAL|1",
        "<B01>     A|3.10|^id^",
        "<B01>     B|cUF¨|cNF¨|NatOp¨|indPag¨|mod¨|serie¨|nNF¨|dhEmi¨|dhSaiEnt¨|tpNF¨|idDest¨|"
        "cMunFG¨|tpImp¨|tpEmis¨|CDV¨|tpAmb¨|finNFe¨|indFinal¨|indPres¨|procEmi¨|verProc¨|"
        "dhCont¨|xJust¨",
    });
    AdicionarEmitenteDestinatario(layout);
    AdicionarItensTotais(layout, true, false);
    Adicionar(layout, {
        "<YA01>   YA|tPag¨|vPag¨|CNPJ¨|tBand¨|cAut¨|tpIntegra¨",
        "<Z01>     Z|InfAdFisco¨|InfCpl¨",
    });
  } else if (versao == "4.00") {
    Adicionar(layout, {
        "<B>       NOTA FISCAL|1",
        "<B01>     A|4.00|^id^",
        "<B01>     B|cUF¨|cNF¨|NatOp¨|mod¨|serie¨|nNF¨|dhEmi¨|dhSaiEnt¨|tpNF¨|idDest¨|cMunFG¨|"
        "tpImp¨|tpEmis¨|CDV¨|tpAmb¨|finNFe¨|indFinal¨|indPres¨|procEmi¨|verProc¨|dhCont¨|xJust¨",
    });
    AdicionarEmitenteDestinatario(layout);
    AdicionarItensTotais(layout, true, true);
    Adicionar(layout, {
        "<YA01>   YA|tPag¨|vPag¨|CNPJ¨|tBand¨|cAut¨|tpIntegra¨",
        "<Z01>     Z|InfAdFisco¨|InfCpl¨",
        "<ZD01>   ZD|CNPJ¨|xContato¨|email¨|fone¨",
        "<ZD07> ZD07|idCSRT¨|hashCSRT¨",
    });
    AdicionarGruposDoEscritor400(layout);
  }
  return layout;
}

}  // namespace nfe
