// Totals of the NF-e writer: ICMSTot (always), ISSQNtot and retTrib (only
// with a positive amount). Values are written as held; nothing is summed.
#include "nfe_component/writer/nfe_w.h"

namespace nfe {

// Opens the total element, lets three methods fill it in turn and closes it. Each reads its own
// part of nfe_.total and appends to the same output, so the order of the calls is the order of the
// groups in the XML. Each one closes the group it opens before it returns, and the last two decide
// by themselves whether to open one. The layout version adds fields in the first two; the third
// has no version check.
void TNFeW::GerarTotal() {
  Grupo("total", "W01");
  GerarICMSTot();
  GerarISSQNtot();
  GerarRetTrib();
  Fecha("/total");
}

// There is no guard here, so a note whose totals are all zero still gets the group. Fields that
// depend on the layout stand between the common ones at their place in the sequence, which is why
// the version checks are spread out and cannot be gathered at the end.
void TNFeW::GerarICMSTot() {
  const TICMSTot& t = nfe_.total.ICMSTot;
  const bool v310 = Versao(3.10);
  const bool v4 = Versao(4.00);
  // Fixes two decimals and a size of 1 to 15 for each amount. The occurrence stays a parameter
  // because this group mixes required (1) and optional (0) fields; the helpers of the same name
  // further down fix it at 0.
  const auto d2 = [&](const char* id, const char* tag, int occ, Currency v, const char* desc) {
    Decimal(fcDec2, id, tag, 1, 15, occ, v, desc);
  };
  Grupo("ICMSTot", "W02");
  d2("W03", "vBC", 1, t.vBC, "Valor da BC do ICMS");
  d2("W04", "vICMS", 1, t.vICMS, "Valor do ICMS");
  if (v310) {
    d2("W04a", "vICMSDeson", 1, t.vICMSDeson, "Valor do ICMS Desoneração");
    d2("W04c", "vFCPUFDest", 0, t.vFCPUFDest, "Valor do ICMS");
    d2("W04e", "vICMSUFDest", 0, t.vICMSUFDest, "Valor do ICMS");
    d2("W04g", "vICMSUFRemet", 0, t.vICMSUFRemet, "Valor do ICMS");
  }
  // Tested apart from the larger 4.00 block because vBCST and vST, which belong to both layouts,
  // come in between.
  if (v4) d2("W04h", "vFCP", 1, t.vFCP, "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)");
  d2("W05", "vBCST", 1, t.vBCST, "Valor da BC do ICMS ST");
  d2("W06", "vST", 1, t.vST, "Valor TOTAL Icms substituição Tributária");
  if (v4) {
    d2("W06a", "vFCPST", 1, t.vFCPST, "Valor do FCP retido por Substituição Tributária");
    d2("W06b", "vFCPSTRet", 1, t.vFCPSTRet, "Valor do FCP retido por Substituição Tributária");
    // The single-phase quantities go out with two decimals here although the
    // items carry four; kept as the documents already issued have them.
    d2("W06b1", "qBCMono", 0, t.qBCMono, "Quantidade tributada");
    d2("W06c", "vICMSMono", 0, t.vICMSMono, "Valor do ICMS próprio");
    d2("W06c1", "qBCMonoReten", 0, t.qBCMonoReten, "Quantidade tributada sujeita a retenção");
    d2("W06d", "vICMSMonoReten", 0, t.vICMSMonoReten, "Valor do ICMS com retenção");
    d2("W06d1", "qBCMonoRet", 0, t.qBCMonoRet, "Quantidade tributada retida anteriormente");
    d2("W06e", "vICMSMonoRet", 0, t.vICMSMonoRet, "Valor do ICMS retido anteriormente");
  }
  d2("W07", "vProd", 1, t.vProd, "Valor Total Bruto dos Produtos ou Serviços");
  d2("W08", "vFrete", 1, t.vFrete, "Valor Total do Frete");
  d2("W09", "vSeg", 1, t.vSeg, "Valor Total do Seguro");
  d2("W10", "vDesc", 1, t.vDesc, "Valor do desconto");
  d2("W11", "vII", 1, t.vII, "Valor do Imposto de Importação");
  d2("W12", "vIPI", 1, t.vIPI, "Valor do Imposto sobre Produtos Industrializados");
  if (v4) d2("W12a", "vIPIDevol", 1, t.vIPIDevol, "Valor do IPI Devolvido");
  d2("W13", "vPIS", 1, t.vPIS, "Valor do PIS");
  d2("W14", "vCOFINS", 1, t.vCOFINS, "Valor do COFINS");
  d2("W15", "vOutro", 1, t.vOutro, "Outras Despesas Acessórias");
  d2("W16", "vNF", 1, t.vNF, "Valor Total do DF-e");
  d2("W16a", "vTotTrib", 0, t.vTotTrib, "Valor Aproximado Total de Tributos");
  Fecha("/ICMSTot");
}

void TNFeW::GerarISSQNtot() {
  const TISSQNtot& t = nfe_.total.ISSQNtot;
  // One positive amount among these five opens the group; zero and negative amounts do not count.
  // With vServ at 100 and the rest at zero the group is written, while vDeducao or vISSRet alone
  // does not open it.
  if (!t.vServ.IsPositive() && !t.vBC.IsPositive() && !t.vISS.IsPositive() &&
      !t.vPIS.IsPositive() && !t.vCOFINS.IsPositive()) {
    return;
  }
  const auto d2 = [&](const char* id, const char* tag, Currency v, const char* desc) {
    Decimal(fcDec2, id, tag, 1, 15, 0, v, desc);
  };
  Grupo("ISSQNtot", "W17");
  d2("W18", "vServ", t.vServ,
     "Valor total dos Serviços sob não incidência ou não Tributados pelo ICMS  / Valor do Serviço");
  d2("W19", "vBC", t.vBC, "Valor da BC do ICMS");
  d2("W20", "vISS", t.vISS, "Valor do Imposto sobre Serviço");
  d2("W21", "vPIS", t.vPIS, "Valor do PIS");
  d2("W22", "vCOFINS", t.vCOFINS, "Valor do COFINS");
  if (Versao(3.10)) {
    // The date is passed as required, unlike the amounts around it, so a caller who fills service
    // totals for this layout has to fill dCompet too.
    Data(fcData, "W22a", "dCompet", 10, 10, 1, t.dCompet, "Data da Prestação do Serviço");
    d2("W22b", "vDeducao", t.vDeducao, "Valor da Dedução");
    d2("W22c", "vOutro", t.vOutro, "Valor Outras Deduções");
    d2("W22d", "vDescIncond", t.vDescIncond, "Valor Desconto Incondicionado");
    d2("W22e", "vDescCond", t.vDescCond, "Valor Desconto Condicionado");
    d2("W22f", "vISSRet", t.vISSRet, "Valor Retenção ISS");
    // RTISSNenhum means that no regime was chosen. It is tested before the conversion, so the
    // element is left out and no code is looked up for it.
    if (t.cRegTrib != RTISSNenhum) {
      Texto("W22g", "cRegTrib", 1, 1, 0, RegTribISSQNToStr(t.cRegTrib),
            "Código do Regime Especial de Tributação");
    }
  }
  Fecha("/ISSQNtot");
}

void TNFeW::GerarRetTrib() {
  const TretTrib& r = nfe_.total.retTrib;
  // The seven amounts tested are the seven written below, so an open group has at least one
  // positive amount. A field added to one list belongs in the other as well, or a note holding
  // only that amount would lose it.
  if (!r.vRetPIS.IsPositive() && !r.vRetCOFINS.IsPositive() && !r.vRetCSLL.IsPositive() &&
      !r.vBCIRRF.IsPositive() && !r.vIRRF.IsPositive() && !r.vBCRetPrev.IsPositive() &&
      !r.vRetPrev.IsPositive()) {
    return;
  }
  const auto d2 = [&](const char* id, const char* tag, Currency v, const char* desc) {
    Decimal(fcDec2, id, tag, 1, 15, 0, v, desc);
  };
  Grupo("retTrib", "W23");
  d2("W24", "vRetPIS", r.vRetPIS, "Valor Retido do PIS");
  d2("W25", "vRetCOFINS", r.vRetCOFINS, "Valor Retido do COFINS");
  d2("W26", "vRetCSLL", r.vRetCSLL, "Valor Retido da CONTRIBUIÇÃO SOCIAL SOBRE O LUCRO LÍQUIDO");
  d2("W27", "vBCIRRF", r.vBCIRRF, "Base de Cálculo do IRRF");
  d2("W28", "vIRRF", r.vIRRF, "Valor do Imposto de Renda Retido na Fonte");
  d2("W29", "vBCRetPrev", r.vBCRetPrev, "Base de Cálculo da Retenção da Previdência Social");
  d2("W30", "vRetPrev", r.vRetPrev, "Valor da Retenção da Previdência Social");
  Fecha("/retTrib");
}

}  // namespace nfe
