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
  }
  return layout;
}

}  // namespace nfe
