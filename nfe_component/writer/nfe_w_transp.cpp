// Groups after the totals: transp, cobr, pag, infIntermed, infAdic,
// exporta, compra, cana and infRespTec.
#include <string>

#include "nfe_component/util/assinatura_dfe.h"
#include "nfe_component/util/conferencias.h"
#include "nfe_component/util/texto.h"
#include "nfe_component/writer/nfe_w.h"
#include "nfe_component/util/xml_escape.h"

namespace nfe {

namespace {


// Writes the groups that follow the totals, with a method for each group that reads its part of
// nfe_ and appends to the shared output. Many of them first test whether there is anything to
// write and return before opening the group, so that no empty element is left behind; Vazio makes
// a value of blanks count as nothing in those tests. Alerts on states, municipality codes and
// counts are raised beside the writing: the value or entry is still passed on. Parents such as
// GerarTransp and GerarCobr open their element, call the methods for the inner groups in element
// order and then close it.
bool Vazio(const std::string& s) { return Trim(s).empty(); }

// A state is written trimmed, so it is checked as written: blanks or a line
// break around a valid state are no error.
bool SiglaUFValida(const std::string& uf) { return ConferirSiglaUF(Trim(uf)); }

}  // namespace

// The group is opened without a test because modFrete is required even when no carrier, vehicle or
// volume is given. The calls and the two fields between them follow the element order, so vagao
// and balsa have to stay between the trailers and the volumes.
void TNFeW::GerarTransp() {
  const TTransp& t = nfe_.transp;
  Grupo("transp", "X01");
  Texto("X02", "modFrete", 1, 1, 1, ModalidadeFreteToStr(t.modFrete), "Modalidade do Frete");
  GerarTransporta();
  GerarRetTransp();
  GerarVeicTransp();
  GerarReboque();
  Texto("X25a", "vagao", 1, 20, 0, t.vagao, "Identificação do vagão");
  Texto("X25b", "balsa", 1, 20, 0, t.balsa, "Identificação da balsa");
  GerarVol();
  Fecha("/transp");
}

void TNFeW::GerarTransporta() {
  const TTransporta& t = nfe_.transp.transporta;
  // Any one of the six fields opens the group, and they are the same six that are written below,
  // each of them optional.
  if (Vazio(t.CNPJCPF) && Vazio(t.xNome) && Vazio(t.IE) && Vazio(t.xEnder) && Vazio(t.xMun) &&
      Vazio(t.UF)) {
    return;
  }
  Grupo("transporta", "X03");
  // Another field may have opened the group, so a blank number is skipped here. The call takes two
  // ids, X04 and X05, because one model field holds either a CNPJ or a CPF.
  if (!Vazio(t.CNPJCPF)) gerador_.GerarCampoCNPJCPF("X04", "X05", t.CNPJCPF, true, true);
  Texto("X06", "xNome", 1, 60, 0, t.xNome, "Razão social ou Nome");
  Texto("X07", "IE", 2, 14, 0, Trim(t.IE) == "ISENTO" ? t.IE : SomenteNumeros(t.IE),
        "Inscrição Estadual");
  Texto("X08", "xEnder", 1, 60, 0, t.xEnder, "Endereço Completo");
  Texto("X09", "xMun", 1, 60, 0, t.xMun, "Nome do município");
  // A blank state is allowed and raises no alert. A filled one is written first and checked
  // afterwards, so an unknown state appears in the XML as well as in the alerts.
  if (!Vazio(t.UF)) {
    Texto("X10", "UF", 1, 2, 0, t.UF, "Sigla da UF");
    if (!SiglaUFValida(t.UF)) Alerta("X10", "UF", "Sigla da UF", kConteudoInvalido);
  }
  Fecha("/transporta");
}

void TNFeW::GerarRetTransp() {
  const TretTransp& r = nfe_.transp.retTransp;
  // For the municipality code, zero or less counts as not filled. Once any field opens the group
  // all six are passed as required: a note that gives only the CFOP also gets its three amounts
  // and the rate as zeros.
  if (!r.vServ.IsPositive() && !r.vBCRet.IsPositive() && !r.pICMSRet.IsPositive() &&
      !r.vICMSRet.IsPositive() && Vazio(r.CFOP) && r.cMunFG <= 0) {
    return;
  }
  Grupo("retTransp", "X11");
  Decimal(fcDec2, "X12", "vServ", 1, 15, 1, r.vServ,
          "Valor total dos Serviços sob não incidência ou não Tributados pelo ICMS  / Valor do "
          "Serviço");
  Decimal(fcDec2, "X13", "vBCRet", 1, 15, 1, r.vBCRet, "BC da Retenção do ICMS");
  Decimal(fcDec2, "X14", "pICMSRet", 1, 5, 1, r.pICMSRet, "Alíquota da Retenção");
  Decimal(fcDec2, "X15", "vICMSRet", 1, 15, 1, r.vICMSRet, "Valor do ICMS Retido");
  Digitos("X16", "CFOP", 4, 4, 1, SomenteNumeros(r.CFOP), "CFOP");
  Texto("X17", "cMunFG", 7, 7, 1, std::to_string(r.cMunFG), "Código do Município FG");
  if (!ConferirCodigoMunicipio(r.cMunFG)) {
    Alerta("X17", "cMunFG", "Código do Município FG", kConteudoInvalido);
  }
  Fecha("/retTransp");
}

void TNFeW::GerarVeicTransp() {
  const TveicTransp& v = nfe_.transp.veicTransp;
  // The state or the RNTC alone is enough to open the group, and the plate is then required.
  if (Vazio(v.placa) && Vazio(v.UF) && Vazio(v.RNTC)) return;
  Grupo("veicTransp", "X18");
  Texto("X19", "placa", 6, 7, 1, v.placa, "Placa do Veículo");
  Texto("X20", "UF", 2, 2, 0, v.UF, "Sigla da UF");
  if (!Vazio(v.UF) && !SiglaUFValida(v.UF)) Alerta("X20", "UF", "Sigla da UF", kConteudoInvalido);
  Texto("X21", "RNTC", 1, 20, 0, v.RNTC, "Registro Nacional de Transportador de Carga (ANTT)");
  Fecha("/veicTransp");
}

void TNFeW::GerarReboque() {
  const TReboqueCollection& lista = nfe_.transp.reboque;
  // The limit only raises an alert and cuts nothing off: six trailers give one alert and six
  // reboque groups.
  if (lista.Count() > 5) AlertaMaximo("X22", "reboque", "Reboque", 5);
  for (const TReboqueCollectionItem& r : lista) {
    Grupo("reboque", "X22");
    Texto("X23", "placa", 6, 7, 1, r.placa, "Placa do Veículo");
    Texto("X24", "UF", 2, 2, 0, r.UF, "Sigla da UF");
    if (!Vazio(r.UF) && !SiglaUFValida(r.UF)) Alerta("X24", "UF", "Sigla da UF", kConteudoInvalido);
    Texto("X25", "RNTC", 1, 20, 0, r.RNTC, "Registro Nacional de Transportador de Carga (ANTT)");
    Fecha("/reboque");
  }
}

void TNFeW::GerarVol() {
  // An empty list writes nothing, so no guard is needed. Within a volume only qVol is required.
  for (const TVolCollectionItem& v : nfe_.transp.vol) {
    Grupo("vol", "X26");
    Inteiro("X27", "qVol", 1, 15, 1, v.qVol, "Quantidade de volumes transportados");
    Texto("X28", "esp", 1, 60, 0, v.esp, "Espécie dos volumes transportados");
    Texto("X29", "marca", 1, 60, 0, v.marca, "Marca dos volumes transportados");
    Texto("X30", "nVol", 1, 60, 0, v.nVol, "Numeração dos volumes transportados");
    Decimal(fcDec3, "X31", "pesoL", 1, 15, 0, v.pesoL, "Peso Líquido (em kg)");
    Decimal(fcDec3, "X32", "pesoB", 1, 15, 0, v.pesoB, "Peso Bruto (em kg)");
    // Each seal gets a lacres group of its own inside its volume, so three seals give three groups
    // with one nLacre each.
    for (const TLacresCollectionItem& l : v.lacres) {
      Grupo("lacres", "X33");
      Texto("X34", "nLacre", 1, 60, 1, l.nLacre, "Número dos Lacres");
      Fecha("/lacres");
    }
    Fecha("/vol");
  }
}

void TNFeW::GerarCobr() {
  const TCobr& c = nfe_.cobr;
  // Repeats the test of GerarFat and adds the instalments, because either part may be present
  // without the other. If a field is added to the invoice test, both places have to change;
  // otherwise cobr could be opened with nothing in it, or an invoice could be dropped.
  if (Vazio(c.fat.nFat) && !c.fat.vOrig.IsPositive() && !c.fat.vDesc.IsPositive() &&
      !c.fat.vLiq.IsPositive() && c.dup.Count() == 0) {
    return;
  }
  Grupo("cobr", "Y01");
  GerarFat();
  GerarDup();
  Fecha("/cobr");
}

void TNFeW::GerarFat() {
  const TFat& f = nfe_.cobr.fat;
  // Needed again although GerarCobr has tested the same fields: instalments alone may have opened
  // cobr, and then no fat group is written.
  if (Vazio(f.nFat) && !f.vOrig.IsPositive() && !f.vDesc.IsPositive() && !f.vLiq.IsPositive()) {
    return;
  }
  // The conditional operator binds last, so the fields are required only when the option is on and
  // the layout check holds. In the other cases they stay optional.
  const int occ = opcoes_.CamposFatObrigatorios() && Versao(4.00) ? 1 : 0;
  Grupo("fat", "Y02");
  Texto("Y03", "nFat", 1, 60, occ, f.nFat, "Número da fatura");
  Decimal(fcDec2, "Y04", "vOrig", 1, 15, occ, f.vOrig, "Valor Original da Fatura");
  Decimal(fcDec2, "Y05", "vDesc", 1, 15, occ, f.vDesc, "Valor do desconto");
  Decimal(fcDec2, "Y06", "vLiq", 1, 15, occ, f.vLiq, "Valor Líquido da Fatura");
  Fecha("/fat");
}

void TNFeW::GerarDup() {
  const TDupCollection& lista = nfe_.cobr.dup;
  // Applies to the number and the due date only; the amount of an instalment is required in either
  // case.
  const int occ = Versao(4.00) ? 1 : 0;
  for (const TDupCollectionItem& d : lista) {
    Grupo("dup", "Y07");
    Texto("Y08", "nDup", 1, 60, occ, d.nDup, "Número da duplicata");
    Data(fcData, "Y09", "dVenc", 10, 10, occ, d.dVenc, "Data de vencimento");
    Decimal(fcDec2, "Y10", "vDup", 1, 15, 1, d.vDup, "Valor da duplicata");
    Fecha("/dup");
  }
  // Counted after the loop, so all instalments are already written: with 121 of them there is one
  // alert and 121 dup groups.
  if (lista.Count() > 120) AlertaMaximo("Y07", "dup", "Numero do item", 120);
}

void TNFeW::GerarPag() {
  const TpagCollection& lista = nfe_.pag;
  // The layout decides the nesting. Under 4.00 one pag holds a detPag for each payment, so two
  // payments give one pag with two detPag; in the older layout each payment is a pag of its own.
  // The 4.00 pag is opened outside the loop and is therefore written even when the list is empty.
  const bool v4 = Versao(4.00);
  if (v4) Grupo("pag", "YA01");
  for (const TpagCollectionItem& p : lista) {
    if (v4) {
      Grupo("detPag", "YA01a");
      Texto("YA01b", "indPag", 1, 1, 0, IndicadorPagamentoToStr(p.indPag),
            "Indicador da forma de pagamento");
    } else {
      Grupo("pag", "YA01");
    }
    Texto("YA02", "tPag", 2, 2, 1, FormaPagamentoToStr(p.tPag), "Forma de Pagamento");
    Texto("YA02a", "xPag", 2, 60, 0, p.xPag, "Descrição da forma de Pagamento");
    Decimal(fcDec2, "YA03", "vPag", 1, 15, 1, p.vPag, "Valor do Pagamento");
    Data(fcData, "YA03a", "dPag", 10, 10, 0, p.dPag,
         "Data de pagamento do Documento de Arrecadação");
    // The two fields go together: filling either one makes both required.
    if (!p.CNPJPag.empty() || !p.UFPag.empty()) {
      Texto("YA03c", "CNPJPag", 14, 14, 1, p.CNPJPag, "CNPJ Transacional do Pagamento");
      Texto("YA03d", "UFPag", 2, 2, 1, p.UFPag,
            "UF do CNPJ do estabelecimento onde o pagamento foi processado/transacionado/recebido");
    }
    // Only the integration type decides whether card is written. A brand or an authorisation
    // number given without it does not reach the XML.
    if (p.tpIntegra != tinNaoInformado) {
      Grupo("card", "YA04");
      Texto("YA04a", "tpIntegra", 1, 1, 1, tpIntegraToStr(p.tpIntegra),
            "Tipo de Integração para pagamento");
      Texto("YA05", "CNPJ", 14, 14, 0, p.CNPJ, "CNPJ(MF)");
      Texto("YA06", "tBand", 2, 2, 0, BandeiraCartaoToStr(p.tBand),
            "Bandeira da Operadora de Cartão");
      Texto("YA07", "cAut", 1, 128, 0, p.cAut, "Número da Autorização");
      Texto("YA07a", "CNPJReceb", 14, 14, 0, p.CNPJReceb, "CNPJ do beneficiário do pagamento");
      Texto("YA07b", "idTermPag", 0, 40, 0, p.idTermPag, "Identificador do terminal de pagamento");
      Fecha("/card");
    }
    // Has to name the group opened at the top of this pass, which differs by layout; otherwise the
    // tags would not nest.
    Fecha(v4 ? "/detPag" : "/pag");
  }
  if (v4) {
    // The change belongs to the list and not to a single payment, so it is written once, after the
    // last detPag and before the outer pag is closed.
    Decimal(fcDec2, "YA09", "vTroco", 1, 15, 0, lista.vTroco, "Valor do Pagamento");
    Fecha("/pag");
  }
  if (lista.Count() > 100) AlertaMaximo("YA01", "pag", "", 100);
}

void TNFeW::GerarInfIntermed() {
  const TinfIntermed& i = nfe_.infIntermed;
  // The joined text is empty only when both trimmed parts are. If just one is filled the group is
  // opened, and both are then required.
  if ((Trim(i.CNPJ) + Trim(i.idCadIntTran)).empty()) return;
  Grupo("infIntermed", "YB01");
  Texto("YB02", "CNPJ", 14, 14, 1, i.CNPJ, "CNPJ do Intermediador da Transação");
  Texto("YB03", "idCadIntTran", 2, 60, 1, i.idCadIntTran,
        "Nome do usuário ou identificação do perfil do vendedor no site do intermediador");
  Fecha("/infIntermed");
}

void TNFeW::GerarInfAdic() {
  const TInfAdic& a = nfe_.infAdic;
  // Any text, observation or process reference opens the group. Both texts are optional inside it,
  // so a note with only a process reference is handled too.
  if (Vazio(a.infAdFisco) && Vazio(a.infCpl) && a.obsCont.Count() == 0 &&
      a.obsFisco.Count() == 0 && a.procRef.Count() == 0) {
    return;
  }
  Grupo("infAdic", "Z01");
  Texto("Z02", "infAdFisco", 1, 2000, 0, a.infAdFisco,
        "Informações adicionais de interesse do Fisco");
  Texto("Z03", "infCpl", 1, 5000, 0, a.infCpl,
        "Informações complementares de interesse do Contribuinte");

  // The xCampo attribute is escaped so a quote or "&" cannot break the
  // element; clean values keep their bytes.
  const auto xCampo = [&](const std::string& valor, const char* idAlerta) {
    // Only checks and writes nothing, since the attribute has already gone out with the opening
    // tag. The length is taken in characters after trimming: 20 passes, 21 gives the size alert
    // and 0 the missing value alert.
    const int tamanho = ContarCaracteres(Trim(valor));
    if (tamanho > 20) {
      Alerta(idAlerta, "xCampo", "Identificação do Campo", "Tamanho maior que o máximo permitido");
    } else if (tamanho == 0) {
      Alerta(idAlerta, "xCampo", "Identificação do Campo", "Nenhum valor informado");
    }
  };
  if (a.obsCont.Count() > 10) {
    AlertaMaximo("Z04", "obsCont", "Observações de interesse do Contribuite", 10);
  }
  for (const TobsContCollectionItem& o : a.obsCont) {
    // The attribute travels inside the name given to Grupo, while Fecha gets the bare name,
    // because a closing tag carries no attributes.
    Grupo("obsCont xCampo=\"" + EscaparAtributoXml(o.xCampo) + "\"", "Z04");
    xCampo(o.xCampo, "ZO5");
    Texto("Z06", "xTexto", 1, 60, 1, o.xTexto, "Conteúdo do Campo");
    Fecha("/obsCont");
  }
  if (a.obsFisco.Count() > 10) {
    AlertaMaximo("Z07", "obsFisco", "Observações de interesse do Fisco", 10);
  }
  for (const TobsFiscoCollectionItem& o : a.obsFisco) {
    Grupo("obsFisco xCampo=\"" + EscaparAtributoXml(Trim(o.xCampo)) + "\"", "Z07");
    xCampo(o.xCampo, "ZO8");
    Texto("Z09", "xTexto", 1, 60, 1, o.xTexto, "Conteúdo do Campo");
    Fecha("/obsFisco");
  }
  for (const TprocRefCollectionItem& p : a.procRef) {
    Grupo("procRef", "Z10");
    Texto("Z11", "nProc", 1, 60, 1, p.nProc, "Identificador do processo ou ato concessório");
    Texto("Z12", "indProc", 1, 1, 1, IndProcToStr(p.indProc), "Indicador da origem do processo");
    // tacNenhum means that no kind of act was given; the field is then skipped before its code is
    // looked up.
    if (p.tpAto != tacNenhum) {
      Texto("Z13", "tpAto", 2, 2, 0, TipoAtoConcessorioToStr(p.tpAto), "Tipo do Ato Concessório");
    }
    Fecha("/procRef");
  }
  if (a.procRef.Count() > 100) AlertaMaximo("Z10", "procRef", "", 100);
  Fecha("/infAdic");
}

void TNFeW::GerarExporta() {
  const TExporta& e = nfe_.exporta;
  // Both layouts use the group exporta and the ids ZA01 to ZA03 but read different model fields.
  // UFEmbarq and xLocEmbarq count only when the 3.10 check fails, UFSaidaPais and xLocExporta only
  // when it holds, so a caller has to fill the pair that matches the layout.
  if (!Versao(3.10)) {
    if ((Trim(e.UFEmbarq) + Trim(e.xLocEmbarq)).empty()) return;
    Grupo("exporta", "ZA01");
    Texto("ZA02", "UFEmbarq", 2, 2, 1, e.UFEmbarq,
          "Sigla da UF onde ocorrerá o embarque dos produtos");
    // Unlike the carrier's state this one is required, so the check is not skipped for a blank
    // value. That case arises when only the place of embarkation is filled.
    if (!SiglaUFValida(e.UFEmbarq)) {
      Alerta("ZA02", "UFEmbarq", "Sigla da UF onde ocorrerá o embarque dos produtos", kConteudoInvalido);
    }
    Texto("ZA03", "xLocEmbarq", 1, 60, 1, e.xLocEmbarq,
          "Local onde ocorrerá o embarque dos produtos");
  } else {
    if ((Trim(e.UFSaidaPais) + Trim(e.xLocExporta)).empty()) return;
    Grupo("exporta", "ZA01");
    Texto("ZA02", "UFSaidaPais", 2, 2, 1, e.UFSaidaPais,
          "Sigla da UF onde ocorrerá o embarque dos produtos");
    if (!SiglaUFValida(e.UFSaidaPais)) {
      Alerta("ZA02", "UFSaidaPais", "Sigla da UF onde ocorrerá o embarque dos produtos",
             kConteudoInvalido);
    }
    Texto("ZA03", "xLocExporta", 1, 60, 1, e.xLocExporta,
          "Local onde ocorrerá o embarque dos produtos");
    // Optional, and not part of the test above: a dispatch place without a state or export place
    // does not open the group.
    Texto("ZA04", "xLocDespacho", 1, 60, 0, e.xLocDespacho, "Local de Despacho");
  }
  Fecha("/exporta");
}

void TNFeW::GerarCompra() {
  const TCompra& c = nfe_.compra;
  if ((Trim(c.xNEmp) + Trim(c.xPed) + Trim(c.xCont)).empty()) return;
  Grupo("compra", "ZB01");
  Texto("ZB02", "xNEmp", 1, 22, 0, c.xNEmp, "Nota de Empenho");
  Texto("ZB03", "xPed", 1, 60, 0, c.xPed, "Pedido");
  Texto("ZB04", "xCont", 1, 60, 0, c.xCont, "Contrato");
  Fecha("/compra");
}

void TNFeW::GerarCana() {
  const Tcana& c = nfe_.cana;
  // Only the harvest, the reference and the two lists open the group. Quantities and values alone
  // do not, although most of them are required once it is open.
  if (Vazio(c.safra) && Vazio(c.ref) && c.forDia.Count() == 0 && c.deduc.Count() == 0) return;
  Grupo("cana", "ZC01");
  Texto("ZC02", "safra", 4, 9, 0, c.safra, "Identificação da safra");
  Texto("ZC03", "ref", 4, 9, 0, c.ref, "Mês e ano de referência");
  // The same limit as more than 31, one entry for each possible day of a month: 31 entries pass
  // and 32 raise the alert.
  if (c.forDia.Count() >= 32) {
    AlertaMaximo("ZC04", "forDia", "Grupo de Fornecimento diário de cana", 31);
  }
  for (const TForDiaCollectionItem& f : c.forDia) {
    Grupo(std::string("forDia dia=\"") + std::to_string(f.dia) + "\"", "ZC04");
    Decimal(fcDec10, "ZC06", "qtde", 11, 21, 1, f.qtde, "Quantidade");
    Fecha("/forDia");
  }
  // The totals are taken from the model as they stand. The loop above adds nothing up, nor does
  // the one over the deductions, so whoever fills nfe_.cana has to supply sums that agree with the
  // entries.
  Real(fcDec10, "ZC07", "qTotMes", 1, 21, 1, c.qTotMes, "Quantidade Total do Mês");
  Real(fcDec10, "ZC08", "qTotAnt", 1, 21, 1, c.qTotAnt, "Quantidade Total Anterior");
  Real(fcDec10, "ZC09", "qTotGer", 1, 21, 1, c.qTotGer, "Quantidade Total Geral");
  if (c.deduc.Count() > 10) {
    AlertaMaximo("ZC10", "deduc", "Grupo de Deduções – Taxas e Contribuições", 10);
  }
  for (const TDeducCollectionItem& d : c.deduc) {
    Grupo("deduc", "ZC10");
    Texto("ZC11", "xDed", 1, 60, 1, d.xDed, "Descrição da Dedução");
    Decimal(fcDec2, "ZC12", "vDed", 1, 15, 1, d.vDed, "Valor da Dedução");
    Fecha("/deduc");
  }
  Decimal(fcDec2, "ZC13", "vFor", 1, 15, 1, c.vFor, "Valor dos Fornecimentos");
  Decimal(fcDec2, "ZC14", "vTotDed", 1, 15, 1, c.vTotDed, "Valor Total da Dedução");
  Decimal(fcDec2, "ZC15", "vLiqFor", 1, 15, 1, c.vLiqFor, "Valor Líquido dos Fornecimentos");
  Fecha("/cana");
}

void TNFeW::GerarInfRespTec() {
  const TinfRespTec& r = nfe_.infRespTec;
  // The CNPJ alone decides on the group; contact, e-mail and telephone without it are not written.
  if (r.CNPJ.empty()) return;
  Grupo("infRespTec", "#081");
  gerador_.GerarCampoCNPJ("#82", r.CNPJ, 1058, true);
  Texto("#083", "xContato", 2, 60, 1, r.xContato, "Nome da pessoa a ser contatada");
  Texto("#084", "email", 6, 60, 1, r.email, "Endereço de E-mail");
  Texto("#085", "fone", 7, 12, 1, r.fone, "Telefone");
  // The writer's own token comes first and needs both its id and its text. The hash is made from
  // the token and chave_, so the access key has to be in place before this method runs. If this
  // pair is incomplete the stored pair is tried, and if that is incomplete too, both fields are
  // left out.
  if (idCSRT_ != 0 && !csrt_.empty()) {
    Inteiro("#086", "idCSRT", 2, 2, 1, idCSRT_,
            "Identificador do código de segurança do responsável técnico");
    Texto("#087", "hashCSRT", 28, 28, 1, CalcularHashCSRT(csrt_, chave_),
          "Hash do token do código de segurança do responsável técnico");
  } else if (r.idCSRT != 0 && !r.hashCSRT.empty()) {
    // A note read back from its XML keeps the hash it was signed with: without
    // the token the hash cannot be made again, and leaving it out would change
    // the content the signature covers.
    Inteiro("#086", "idCSRT", 2, 2, 1, r.idCSRT,
            "Identificador do código de segurança do responsável técnico");
    Texto("#087", "hashCSRT", 28, 28, 1, r.hashCSRT,
          "Hash do token do código de segurança do responsável técnico");
  }
  Fecha("/infRespTec");
}

}  // namespace nfe
