#include "nfe_component/danfe/textos_danfe.h"

#include "nfe_component/codes/conversao_nfe.h"
#include "nfe_component/danfe/formatacao_danfe.h"
#include "nfe_component/util/texto.h"

namespace nfe {

namespace {

// Texts saved by Windows programs break lines with CR LF.
std::string LinhasUnix(std::string texto) {
  SubstituirTodos(texto, "\r\n", "\n");
  SubstituirTodos(texto, "\r", "\n");
  return Trim(texto);
}

void Acrescentar(std::string& texto, const std::string& linha) {
  if (linha.empty()) return;
  if (!texto.empty()) texto += '\n';
  texto += linha;
}

}  // namespace

std::string CodigoProduto(const TProd& prod, const OpcoesDanfe& opcoes) {
  const std::string ean = Trim(prod.cEAN);
  if (opcoes.ImprimeCodigoEan && !ean.empty() && ean != "SEM GTIN") return ean;
  return Trim(prod.cProd);
}

std::string DescricaoItem(const TDetCollectionItem& item) {
  std::string texto = Trim(item.prod.xProd);
  Acrescentar(texto, LinhasUnix(item.infAdProd));
  return texto;
}

std::string OrigemCST(const TICMS& icms) {
  const std::string origem = OrigToStr(icms.orig);
  if (icms.CSOSN != csosnVazio) return origem + CSOSNIcmsToStr(icms.CSOSN);
  return origem + CSTICMSToStr(icms.CST);
}

std::string InformacoesComplementares(const TNFe& nfe) {
  const TInfAdic& adic = nfe.infAdic;
  std::string texto = LinhasUnix(adic.infCpl);
  for (const TobsContCollectionItem& obs : adic.obsCont) {
    Acrescentar(texto, Trim(obs.xCampo) + ": " + Trim(obs.xTexto));
  }
  for (const TprocRefCollectionItem& proc : adic.procRef) {
    Acrescentar(texto, "PROCESSO OU ATO CONCESSÓRIO Nº: " + Trim(proc.nProc) +
                           " - ORIGEM: " + IndProcToDescricao(proc.indProc));
  }
  if (nfe.ide.tpEmis != teNormal && nfe.ide.dhCont != 0) {
    std::string entrada = "Contingência desde " + FormatarDataHora(nfe.ide.dhCont);
    if (!Trim(nfe.ide.xJust).empty()) entrada += ": " + Trim(nfe.ide.xJust);
    Acrescentar(texto, entrada);
  }
  return texto;
}

std::string InformacoesFisco(const TNFe& nfe) {
  std::string texto = LinhasUnix(nfe.infAdic.infAdFisco);
  for (const TobsFiscoCollectionItem& obs : nfe.infAdic.obsFisco) {
    Acrescentar(texto, Trim(obs.xCampo) + ": " + Trim(obs.xTexto));
  }
  return texto;
}

}  // namespace nfe
