// Item taxes other than ICMS (IPI, II, PIS, PISST, COFINS, COFINSST, ISSQN,
// ICMSUFDest), the returned tax (impostoDevol) and the item notes (obsItem).
#include <string>

#include "nfe_component/util/conferencias.h"
#include "nfe_component/util/texto.h"
#include "nfe_component/writer/nfe_w.h"
#include "nfe_component/util/xml_escape.h"

namespace nfe {

namespace {

// The descriptions below go to the field writers together with an id and a tag. An alert repeats
// all three, in the form ID:B16/AAMM(Ano e Mês), so a change of wording here changes what the user
// reads.
constexpr const char* kDescCST = "Código da situação tributária";
constexpr const char* kDescVBC = "Valor da BC do ICMS";
constexpr const char* kDescQBCProd = "BC da CIDE";
constexpr const char* kDescVAliqProd = "Valor da alíquota (em reais)";
// Shared by GerarPIS and GerarPISST, as kMsgCOFINS is by the two COFINS methods, because both
// members of a pair refuse the same mixture of percentage and per-unit values.
constexpr const char* kMsgPIS =
    "As TAG <vBC> e <pPIS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>";
constexpr const char* kMsgCOFINS =
    "As TAG <vBC> e <pCOFINS> não podem ser informadas em conjunto com as TAG <qBCProd> e "
    "<vAliqProd>";

}  // namespace

// Two early returns decide whether the item has an IPI group at all. The CST then selects IPINT or
// IPITrib, and inside IPITrib the filled values select the per-unit or the percentage form. The
// item is taken by non-const reference because a missing cEnq is filled in on the note itself.
void TNFeW::GerarIPI(int i) {
  if (nfe_.ide.mod != 55) return;
  TIPI& ipi = nfe_.det[i].imposto.IPI;
  // Not taxed is defined by exclusion: whatever is not 00, 49, 50 or 99 counts as such. A CST
  // added to the enumeration would therefore land in IPINT unless it is listed here.
  const bool naoTributado = ipi.CST != ipi00 && ipi.CST != ipi49 && ipi.CST != ipi50 &&
                            ipi.CST != ipi99;
  // This option drops the whole group for an untaxed CST, so it has to be tested before Grupo
  // opens IPI.
  if (naoTributado && !opcoes_.GerarTagIPIparaNaoTributado()) return;
  // Here a negative value counts as given: only all-zero values mean "no IPI".
  if (ipi.cEnq.empty() && ipi.CST == ipi00 && ipi.vBC.IsZero() && ipi.qUnid.IsZero() &&
      ipi.vUnid.IsZero() && ipi.pIPI.IsZero() && ipi.vIPI.IsZero()) {
    return;
  }
  Grupo("IPI", "O01");
  // The TXT rendering shows the effect: with only cEnq filled, the record is O01|||||999 in layout
  // 1.10 and one field shorter, O01||||999, in 4.00.
  if (!Versao(4.00)) {
    Texto("O02", "clEnq", 1, 5, 0, ipi.clEnq,
          "Classe de enquadramento do IPI para Cigarros e Bebidas");
  }
  Texto("O03", "CNPJProd", 14, 14, 0, ipi.CNPJProd,
        "CNPJ do produtor da mercadoria, quando diferente do emitente");
  Texto("O04", "cSelo", 1, 60, 0, ipi.cSelo, "Código do selo");
  Inteiro("O05", "qSelo", 1, 12, 0, ipi.qSelo, "Quantidade de selo de controle");
  // The default is stored in the note, so it is still there after writing. Items that returned
  // above keep their empty cEnq, which matters because an empty cEnq is one of the conditions for
  // leaving the group out.
  if (ipi.cEnq.empty()) ipi.cEnq = "999";
  Texto("O06", "cEnq", 3, 3, 1, ipi.cEnq, "Código de Enquadramento Legal do IPI");
  if (naoTributado) {
    Grupo("IPINT", "O08");
    Texto("O09", "CST", 2, 2, 1, CSTIPIToStr(ipi.CST), kDescCST);
    Fecha("/IPINT");
  } else {
    // Adding rate and base asks in one test whether either is filled: a base of 10.00 with a rate
    // of 5 gives 15, hence the percentage form. The unit pair is tested the same way.
    const bool porValor = (ipi.pIPI + ipi.vBC).IsPositive();
    const bool porUnidade = (ipi.vUnid + ipi.qUnid).IsPositive();
    // The alert does not stop the writing. When both pairs are filled the group still comes out,
    // in the per-unit form, since porUnidade is what the branch below looks at.
    if (porValor && porUnidade) {
      Alerta("O07", "IPITrib", "IPI Tributável",
             "As TAG <vBC> e <pIPI> não podem ser informadas em conjunto com as TAG <qUnid> e "
             "<vUnid>");
    }
    Grupo("IPITrib", "O07");
    Texto("O09", "CST", 2, 2, 1, CSTIPIToStr(ipi.CST), kDescCST);
    if (porUnidade) {
      Decimal(fcDec4, "O11", "qUnid", 1, 16, 1, ipi.qUnid,
              "Quantidade total na unidade padrão para tributação (somente para os produtos "
              "tributados por unidade)");
      Decimal(fcDec4, "O12", "vUnid", 1, 15, 1, ipi.vUnid, "Valor por Unidade Tributável");
    } else {
      // This branch also takes the case where neither pair is filled, for example CST 50 with a
      // cEnq and no values; the group then carries the percentage fields with their zeros.
      Decimal(fcDec2, "O10", "vBC", 1, 15, 1, ipi.vBC, kDescVBC);
      // Taxa picks the decimals by layout, unlike Decimal, which is told them: a rate of 5 comes
      // out as 5.00 in layouts 1.10 and 2.00 and as 5.0000 in 3.10 and 4.00.
      Taxa("O13", "pIPI", 1, ipi.pIPI, "Alíquota do IPI");
    }
    Decimal(fcDec2, "O14", "vIPI", 1, 15, 1, ipi.vIPI,
            "Valor do Imposto sobre Produtos Industrializados");
    Fecha("/IPITrib");
  }
  Fecha("/IPI");
}

// The group appears when one of its four values is positive or when the item is an import by its
// CFOP. An import without any import tax thus still gets the group, with zero values.
void TNFeW::GerarII(int i) {
  const TII& ii = nfe_.det[i].imposto.II;
  // rfind with position 0 can match only at the start, so this is a prefix test: 3102 is an
  // import, 5102 is not, and neither is an empty CFOP.
  const bool importacao = nfe_.det[i].prod.CFOP.rfind("3", 0) == 0;
  if (!ii.vBC.IsPositive() && !ii.vDespAdu.IsPositive() && !ii.vII.IsPositive() &&
      !ii.vIOF.IsPositive() && !importacao) {
    return;
  }
  Grupo("II", "P01");
  Decimal(fcDec2, "P02", "vBC", 1, 15, 1, ii.vBC, kDescVBC);
  Decimal(fcDec2, "P03", "vDespAdu", 1, 15, 1, ii.vDespAdu, "Valor das despesas aduaneiras");
  Decimal(fcDec2, "P04", "vII", 1, 15, 1, ii.vII, "Valor do Imposto de Importação");
  Decimal(fcDec2, "P04", "vIOF", 1, 15, 1, ii.vIOF, "Valor do Imposto sobre operações Financeiras");
  Fecha("/II");
}

// Model 55 gets a PIS group for every item. In other models an item whose values are all zero is
// skipped, unless its CST is 04 to 09, 49 or 99, where zeros are a normal content. After that the
// CST alone picks one of four subgroups.
void TNFeW::GerarPIS(int i) {
  const TPIS& pis = nfe_.det[i].imposto.PIS;
  // The range comparison relies on pis04 to pis09 standing next to each other in the enumeration.
  // The PISNT branch further down uses the same range, so the two have to change together.
  const bool naoTributavelOuOutras = (pis.CST >= pis04 && pis.CST <= pis09) ||
                                     pis.CST == pis49 || pis.CST == pis99;
  if (nfe_.ide.mod != 55 && pis.vBC.IsZero() && pis.pPIS.IsZero() && pis.vPIS.IsZero() &&
      pis.qBCProd.IsZero() && pis.vAliqProd.IsZero() && !naoTributavelOuOutras) {
    return;
  }
  const std::string cst = CSTPISToStr(pis.CST);
  // The two value layouts are lambdas because the PISOutr branch needs either of them, while
  // PISAliq and PISQtde use one each. Both end with vPIS.
  const auto porValor = [&]() {
    Decimal(fcDec2, "Q07", "vBC", 1, 15, 1, pis.vBC, kDescVBC);
    Taxa("Q08", "pPIS", 1, pis.pPIS, "Alíquota do PIS (em percentual)");
    Decimal(fcDec2, "Q09", "vPIS", 1, 15, 1, pis.vPIS, "Valor do PIS");
  };
  const auto porQuantidade = [&]() {
    Decimal(fcDec4, "Q10", "qBCProd", 1, 16, 1, pis.qBCProd, kDescQBCProd);
    Decimal(fcDec4, "Q11", "vAliqProd", 1, 15, 1, pis.vAliqProd, kDescVAliqProd);
    // vPIS keeps the id Q09 although it follows Q10 and Q11 here. The order of the calls sets the
    // order of the elements; the ids only name the fields.
    Decimal(fcDec2, "Q09", "vPIS", 1, 15, 1, pis.vPIS, "Valor do PIS");
  };
  Grupo("PIS", "Q01");
  if (pis.CST == pis01 || pis.CST == pis02) {
    Grupo("PISAliq", "Q02");
    Texto("Q06", "CST", 2, 2, 1, cst, kDescCST);
    porValor();
    Fecha("/PISAliq");
  } else if (pis.CST == pis03) {
    Grupo("PISQtde", "Q03");
    Texto("Q06", "CST", 2, 2, 1, cst, kDescCST);
    porQuantidade();
    // These CSTs carry no values: PISNT holds the CST alone, whatever the note has in the base,
    // rate or amount.
    Fecha("/PISQtde");
  } else if (pis.CST >= pis04 && pis.CST <= pis09) {
    Grupo("PISNT", "Q04");
    Texto("Q06", "CST", 2, 2, 1, cst, kDescCST);
    Fecha("/PISNT");
  } else {
    // For the remaining CSTs the values decide. A filled quantity or unit rate gives the quantity
    // form, even when percentage values are present as well, which also raises the alert. With
    // nothing filled the percentage form is written with zeros.
    const bool quantidade = (pis.vAliqProd + pis.qBCProd).IsPositive();
    if ((pis.pPIS + pis.vBC).IsPositive() && quantidade) {
      Alerta("Q05", "PISOutr", "Grupo PIS outras operações", kMsgPIS);
    }
    Grupo("PISOutr", "Q05");
    Texto("Q06", "CST", 2, 2, 1, cst, kDescCST);
    if (quantidade) {
      porQuantidade();
    } else {
      porValor();
    }
    Fecha("/PISOutr");
  }
  Fecha("/PIS");
}

// Follows the same steps as GerarPIS with the COFINS fields: skip rule for models other than 55,
// then one subgroup by CST. A rule changed in one of them usually has to be carried over to the
// other.
void TNFeW::GerarCOFINS(int i) {
  const TCOFINS& c = nfe_.det[i].imposto.COFINS;
  // As with PIS, cof04 to cof09 must stay consecutive in the enumeration for this range and for
  // the COFINSNT branch.
  const bool naoTributavelOuOutras = (c.CST >= cof04 && c.CST <= cof09) || c.CST == cof49 ||
                                     c.CST == cof99;
  if (nfe_.ide.mod != 55 && c.vBC.IsZero() && c.pCOFINS.IsZero() && c.vCOFINS.IsZero() &&
      c.qBCProd.IsZero() && c.vAliqProd.IsZero() && !naoTributavelOuOutras) {
    return;
  }
  const std::string cst = CSTCOFINSToStr(c.CST);
  const auto porValor = [&]() {
    Decimal(fcDec2, "S07", "vBC", 1, 15, 1, c.vBC, kDescVBC);
    Taxa("S08", "pCOFINS", 1, c.pCOFINS, "Alíquota da COFINS (em percentual)");
    Decimal(fcDec2, "S11", "vCOFINS", 1, 15, 1, c.vCOFINS, "Valor do COFINS");
  };
  const auto porQuantidade = [&]() {
    Decimal(fcDec4, "S09", "qBCProd", 1, 16, 1, c.qBCProd, kDescQBCProd);
    Decimal(fcDec4, "S10", "vAliqProd", 1, 15, 1, c.vAliqProd, kDescVAliqProd);
    Decimal(fcDec2, "S11", "vCOFINS", 1, 15, 1, c.vCOFINS, "Valor do COFINS");
  };
  Grupo("COFINS", "S01");
  if (c.CST == cof01 || c.CST == cof02) {
    Grupo("COFINSAliq", "S02");
    Texto("S06", "CST", 2, 2, 1, cst, kDescCST);
    porValor();
    Fecha("/COFINSAliq");
  } else if (c.CST == cof03) {
    Grupo("COFINSQtde", "S03");
    Texto("S06", "CST", 2, 2, 1, cst, kDescCST);
    porQuantidade();
    Fecha("/COFINSQtde");
  } else if (c.CST >= cof04 && c.CST <= cof09) {
    Grupo("COFINSNT", "S04");
    Texto("S06", "CST", 2, 2, 1, cst, kDescCST);
    Fecha("/COFINSNT");
  } else {
    // The same choice as in PISOutr: quantity values win over percentage values, and with neither
    // filled the percentage form is used.
    const bool quantidade = (c.vAliqProd + c.qBCProd).IsPositive();
    if ((c.pCOFINS + c.vBC).IsPositive() && quantidade) {
      Alerta("S05", "COFINSOutr", "Grupo PIS outras operações", kMsgCOFINS);
    }
    Grupo("COFINSOutr", "S05");
    Texto("S06", "CST", 2, 2, 1, cst, kDescCST);
    if (quantidade) {
      porQuantidade();
    } else {
      porValor();
    }
    Fecha("/COFINSOutr");
  }
  Fecha("/COFINS");
}

// Unlike GerarPIS, this method looks at neither model nor CST: positive values alone open the
// group. The two forms are tested independently, so there is no precedence between them as there
// is in PISOutr.
void TNFeW::GerarPISST(int i) {
  const TPISST& p = nfe_.det[i].imposto.PISST;
  if (!p.vBC.IsPositive() && !p.pPIS.IsPositive() && !p.qBCProd.IsPositive() &&
      !p.vAliqProd.IsPositive() && !p.vPIS.IsPositive()) {
    return;
  }
  const bool porValor = (p.pPIS + p.vBC).IsPositive();
  const bool porQuantidade = (p.vAliqProd + p.qBCProd).IsPositive();
  if (porValor && porQuantidade) Alerta("R01", "PISST", "Grupo PIS outras operações", kMsgPIS);
  // Called as the last step of either form, so the indicator closes the group. It is left out
  // before layout 4.00, and also in 4.00 when the note has no choice set.
  const auto indSoma = [&]() {
    if (Versao(4.00) && p.indSomaPISST != ispNenhum) {
      Texto("R07", "indSomaPISST", 1, 1, 1, IndSomaPISSTToStr(p.indSomaPISST),
            "Indica se o valor do PIS ST compõe o valor total da NF-e");
    }
  };
  // Both forms are written when both are filled: the schema rejects the
  // second one, which is how the inconsistency reaches the user.
  if (porValor) {
    Grupo("PISST", "R01");
    Decimal(fcDec2, "R02", "vBC", 1, 15, 1, p.vBC, kDescVBC);
    Taxa("R03", "pPIS", 1, p.pPIS, "Alíquota do PIS (em percentual)");
    Decimal(fcDec2, "R06", "vPIS", 1, 15, 1, p.vPIS, "Valor do PIS");
    indSoma();
    Fecha("/PISST");
  }
  if (porQuantidade) {
    Grupo("PISST", "R01");
    Decimal(fcDec4, "R04", "qBCProd", 1, 16, 1, p.qBCProd, kDescQBCProd);
    Decimal(fcDec4, "R05", "vAliqProd", 1, 15, 1, p.vAliqProd, kDescVAliqProd);
    Decimal(fcDec2, "R06", "vPIS", 1, 15, 1, p.vPIS, "Valor do PIS");
    indSoma();
    Fecha("/PISST");
  }
}

// Works like GerarPISST, including the case where both forms are filled: the alert is raised and
// two COFINSST groups follow each other.
void TNFeW::GerarCOFINSST(int i) {
  const TCOFINSST& c = nfe_.det[i].imposto.COFINSST;
  if (!c.vBC.IsPositive() && !c.pCOFINS.IsPositive() && !c.qBCProd.IsPositive() &&
      !c.vAliqProd.IsPositive() && !c.vCOFINS.IsPositive()) {
    return;
  }
  const bool porValor = (c.pCOFINS + c.vBC).IsPositive();
  const bool porQuantidade = (c.vAliqProd + c.qBCProd).IsPositive();
  if (porValor && porQuantidade) {
    Alerta("T01", "COFINSST", "Grupo de COFINS Substituição Tributária", kMsgCOFINS);
  }
  const auto indSoma = [&]() {
    if (Versao(4.00) && c.indSomaCOFINSST != iscNenhum) {
      Texto("T07", "indSomaCOFINSST", 1, 1, 1, IndSomaCOFINSSTToStr(c.indSomaCOFINSST),
            "Indica se o valor da COFINS ST compõe o valor total da NF-e");
    }
  };
  if (porValor) {
    Grupo("COFINSST", "T01");
    Decimal(fcDec2, "T02", "vBC", 1, 15, 1, c.vBC, kDescVBC);
    Taxa("T03", "pCOFINS", 1, c.pCOFINS, "Alíquota da COFINS (em percentual)");
    Decimal(fcDec2, "T06", "vCOFINS", 1, 15, 1, c.vCOFINS, "Valor do COFINS");
    indSoma();
    Fecha("/COFINSST");
  }
  if (porQuantidade) {
    Grupo("COFINSST", "T01");
    Decimal(fcDec4, "T04", "qBCProd", 1, 16, 1, c.qBCProd, kDescQBCProd);
    Decimal(fcDec4, "T05", "vAliqProd", 1, 15, 1, c.vAliqProd, kDescVAliqProd);
    Decimal(fcDec2, "T06", "vCOFINS", 1, 15, 1, c.vCOFINS, "Valor do COFINS");
    indSoma();
    Fecha("/COFINSST");
  }
}

// A municipality code or a service list code is enough to open the group, even with all amounts at
// zero. The layout version then decides the length of cListServ and which trailing fields exist.
void TNFeW::GerarISSQN(int i) {
  const TISSQN& s = nfe_.det[i].imposto.ISSQN;
  if (!s.vBC.IsPositive() && !s.vAliq.IsPositive() && !s.vISSQN.IsPositive() && s.cMunFG < 1 &&
      s.cListServ.empty()) {
    return;
  }
  Grupo("ISSQN", "U01");
  Decimal(fcDec2, "U02", "vBC", 1, 15, 1, s.vBC, "Valor da Base de Cálculo do ISSQN");
  Taxa("U03", "vAliq", 1, s.vAliq, "Alíquota");
  Decimal(fcDec2, "U04", "vISSQN", 1, 15, 1, s.vISSQN,
          "Valor do Imposto sobre Serviço de Qualquer Natureza");
  Inteiro("U05", "cMunFG", 7, 7, 1, s.cMunFG, "Código do Município FG");
  // The check comes after the field is written, so an unknown code stays in the document and is
  // reported beside it.
  if (!ConferirCodigoMunicipio(s.cMunFG)) {
    Alerta("U05", "cMunFG", "Código do Município FG", "Conteúdo inválido");
  }
  if (Versao(3.10)) {
    Texto("U06", "cListServ", 5, 5, 1, s.cListServ, "Lista Prestação de Serviços");
  } else {
    Texto("U06", "cListServ", 3, 4, 1, s.cListServ, "Lista Prestação de Serviços");
  }
  // Two version tests make a range, from 2.00 up to but not including 3.00. Layout 3.00 gets
  // neither this field nor the block below, and the id U07 is never used twice in one group.
  if (Versao(2.00) && !Versao(3.00)) {
    Texto("U07", "cSitTrib", 1, 1, 1, ISSQNcSitTribToStr(s.cSitTrib),
          "Código de Tributação do ISSQN");
  }
  if (Versao(3.10)) {
    Decimal(fcDec2, "U07", "vDeducao", 1, 15, 0, s.vDeducao, "Valor da Dedução");
    Decimal(fcDec2, "U08", "vOutro", 1, 15, 0, s.vOutro, "Valor Outras Deduções");
    Decimal(fcDec2, "U09", "vDescIncond", 1, 15, 0, s.vDescIncond, "Valor Desconto Incondicionado");
    Decimal(fcDec2, "U10", "vDescCond", 1, 15, 0, s.vDescCond, "Valor Desconto Condicionado");
    Decimal(fcDec2, "U12", "vISSRet", 1, 15, 0, s.vISSRet, "Valor Retenção ISS");
    Texto("U13", "indISS", 1, 1, 1, ExigibilidadeISSToStr(s.indISS),
          "Indicador da Exigibilidade do ISS");
    Texto("U14", "cServico", 1, 20, 0, s.cServico, "Código do Serviço");
    Inteiro("U15", "cMun", 1, 7, 0, s.cMun, "Código IBGE do município");
    Inteiro("U16", "cPais", 1, 4, 0, s.cPais, "Código do País");
    Texto("U17", "nProcesso", 1, 30, 0, s.nProcesso, "Número do Processo");
    Texto("U18", "indIncentivo", 1, 1, 1, indIncentivoToStr(s.indIncentivo),
          "Indicador de Incentivo Fiscal");
  }
  Fecha("/ISSQN");
}

// There is no test for empty values here: each call writes the group, zeros included, so the
// caller has to decide whether the item needs it.
void TNFeW::GerarICMSUFDest(int i) {
  const TICMSUFDest& u = nfe_.det[i].imposto.ICMSUFDest;
  Grupo("ICMSUFDest", "NA01");
  Decimal(fcDec2, "NA03", "vBCUFDest", 1, 15, 1, u.vBCUFDest,
          "Valor da BC do ICMS na UF do destinatário");
  if (Versao(4.00)) {
    Decimal(fcDec2, "NA04", "vBCFCPUFDest", 1, 15, 1, u.vBCFCPUFDest,
            "Valor da BC do ICMS na UF do destinatário");
  }
  Taxa("NA05", "pFCPUFDest", 1, u.pFCPUFDest,
       "Alíquota do ICMS realtivo ao Fundo de Combate à Pobreza");
  Taxa("NA07", "pICMSUFDest", 1, u.pICMSUFDest, "Alíquota interna da UF do destinatário");
  // Written through Decimal, so it has two decimals in every layout, while the neighbouring rates
  // follow the layout through Taxa.
  Decimal(fcDec2, "NA09", "pICMSInter", 1, 5, 1, u.pICMSInter,
          "Alíquota interestadual das UF envolvidas");
  Taxa("NA11", "pICMSInterPart", 1, u.pICMSInterPart,
       "Percentual provisório de partilha entre os Estados");
  Decimal(fcDec2, "NA13", "vFCPUFDest", 1, 15, 1, u.vFCPUFDest,
          "Valor do ICMS realtivo ao Fundo de Combate à Pobreza");
  Decimal(fcDec2, "NA15", "vICMSUFDest", 1, 15, 1, u.vICMSUFDest,
          "Valor do ICMS de partilha para a UF do destinatário");
  Decimal(fcDec2, "NA17", "vICMSUFRemet", 1, 15, 1, u.vICMSUFRemet,
          "Valor do ICMS de partilha para a UF do remetente");
  Fecha("/ICMSUFDest");
}

// Writes unconditionally, like GerarICMSUFDest. The IPI group inside is separate from the one of
// GerarIPI: it holds only the returned amount and takes its value from the item, not from its tax
// data.
void TNFeW::GerarImpostoDevol(int i) {
  const TDetCollectionItem& det = nfe_.det[i];
  Grupo("impostoDevol", "U50");
  Decimal(fcDec2, "U51", "pDevol", 1, 5, 1, det.pDevol, "Percentual da Mercadoria Devolvida");
  Grupo("IPI", "U60");
  Decimal(fcDec2, "U61", "vIPIDevol", 1, 15, 1, det.vIPIDevol, "Valor do IPI Devolvido");
  Fecha("/IPI");
  Fecha("/impostoDevol");
}

void TNFeW::GerarObsItem(int i) {
  const TDetCollectionItem& det = nfe_.det[i];
  // The text decides, not the field name: an observation with xCampo filled but xTexto empty is
  // treated as absent.
  if (det.obsCont.xTexto.empty() && det.obsFisco.xTexto.empty()) return;
  Grupo("obsItem", "VA01");
  // Writes one observation. The ids are parameters because obsCont and obsFisco share the
  // structure but not the numbering.
  const auto obs = [&](const char* nome, const TobsItem& o, const char* idGrupo,
                       const char* idAlerta, const char* idTexto) {
    // The attribute keeps the stored text untrimmed; it is escaped so that a
    // quote or an ampersand cannot break the element.
    Grupo(std::string(nome) + " xCampo=\"" + EscaparAtributoXml(o.xCampo) + "\"", idGrupo);
    // The length is taken from the trimmed text before escaping. Lote "7" counts as 8 characters,
    // though its two quotes make it 18 once escaped.
    const int tamanho = ContarCaracteres(Trim(o.xCampo));
    // Exactly 20 characters pass and 21 raise the alert. In either alert case the element has
    // already been opened and is completed as usual.
    if (tamanho > 20) {
      Alerta(idAlerta, "xCampo", "Identificação do Campo", "Tamanho maior que o máximo permitido");
    } else if (tamanho == 0) {
      Alerta(idAlerta, "xCampo", "Identificação do Campo", "Nenhum valor informado");
    }
    Texto(idTexto, "xTexto", 1, 60, 1, o.xTexto, "Conteúdo do Campo");
    // The closing tag takes the bare name, without the attribute. The temporary string lives until
    // the call returns, so the pointer from c_str is valid for as long as Fecha runs.
    Fecha((std::string("/") + nome).c_str());
  };
  if (!det.obsCont.xTexto.empty()) obs("obsCont", det.obsCont, "VA02", "VA03", "VA04");
  if (!det.obsFisco.xTexto.empty()) obs("obsFisco", det.obsFisco, "VA05", "VA06", "VA07");
  Fecha("/obsItem");
}

}  // namespace nfe
