// Header groups of the NF-e writer: ide with the referenced documents, the
// parties (emit, avulsa, dest, retirada, entrega), autXML, agropecuario and
// the municipality adjustment of the addresses.
#include <cstdlib>
#include <string>

#include "nfe_component/util/chave_acesso.h"
#include "nfe_component/util/conferencias.h"
#include "nfe_component/util/municipios.h"
#include "nfe_component/util/texto.h"
#include "nfe_component/writer/nfe_w.h"
#include "nfe_component/util/xml_escape.h"

namespace nfe {

namespace {

// Checks read a value as its field writes it: without the blanks and line
// breaks around it (Trim), so a right value never gets an alert.

bool EhIsento(const std::string& ie) { return Trim(ie) == "ISENTO"; }

}  // namespace

// Fills the ide group field by field; the order of the calls is the order of the elements in the
// XML, so moving a line moves its element. Checks such as ConferirCodigoUF run next to the write
// and only raise an alert: the value goes out even when it fails.
void TNFeW::GerarIde() {
  TIde& ide = nfe_.ide;
  Grupo("ide", "B01");
  Inteiro("B02", "cUF", 2, 2, 1, ide.cUF, "Código IBGE da UF");
  if (!ConferirCodigoUF(ide.cUF)) Alerta("B02", "cUF", "Código IBGE da UF", kConteudoInvalido);
  // The code comes from the access key in infNFe.Id, not from a field of ide, so Id has to be
  // filled before this runs. Padding to 8 keeps the leading zeros: 1234 is written as 00001234.
  Texto("B03", "cNF", 8, 8, 1, PreencherZeros(ExtrairCodigoNumericoChave(nfe_.infNFe.Id), 8),
        "Código do Documento Fiscal");
  Texto("B04", "natOp", 1, 60, 1, ide.natOp, "Descrição da Natureza da Operação");
  if (!Versao(4.00)) {
    Texto("B05", "indPag", 1, 1, 1, IndicadorPagamentoToStr(ide.indPag),
          "Indicador da forma de pagamento");
  }
  Inteiro("B06", "mod", 2, 2, 1, ide.mod, "Modelo do Documento Fiscal");
  Inteiro("B07", "serie", 1, 3, 1, ide.serie, "Série do Documento Fiscal");
  Inteiro("B08", "nNF", 1, 9, 1, ide.nNF, "Numero do Documento Fiscal");
  // The version picks the date form. With Versao(3.00) date, time and offset share one field of 25
  // characters (10 for the date, 1 for the T, 8 for the time, 6 for the offset); otherwise the
  // date takes 10 and the time has a field of its own.
  if (Versao(3.00)) {
    Texto("B09", "dhEmi", 25, 25, 1, DataHoraComFuso(ide.dhEmi), "Data de emissão");
    // Zero stands for no date, and this test keeps it away from DataHoraComFuso. Models other than
    // 55 leave the field out here even when a date is set.
    if (ide.mod == 55 && ide.dhSaiEnt != 0) {
      Texto("B10", "dhSaiEnt", 25, 25, 0, DataHoraComFuso(ide.dhSaiEnt),
            "Data de saída ou entrada da mercadoria/produto");
    }
  } else {
    Data(fcData, "B09", "dEmi", 10, 10, 1, ide.dhEmi, "Data de emissão");
    Data(fcData, "B10", "dSaiEnt", 10, 10, 0, ide.dhSaiEnt,
         "Data de saída ou entrada da mercadoria/produto");
    // The time depends on the date: hSaiEnt is not written when dhSaiEnt is 0, even if it holds a
    // value.
    if (ide.dhSaiEnt > 0) {
      Data(fcHora, "B10a", "hSaiEnt", 8, 8, 0, ide.hSaiEnt,
           "Hora de saída ou entrada da mercadoria/produto");
    }
  }
  Texto("B11", "tpNF", 1, 1, 1, TpNFToStr(ide.tpNF), "Tipo do Documento Fiscal");
  if (Versao(3.00)) {
    Texto("B11a", "idDest", 1, 1, 1, DestinoOperacaoToStr(ide.idDest), "Destino da Operação");
  }
  Inteiro("B12", "cMunFG", 7, 7, 1, ide.cMunFG, "Código do Município FG");
  if (!ConferirCodigoMunicipio(ide.cMunFG)) {
    Alerta("B12", "cMunFG", "Código do Município FG", kConteudoInvalido);
  }
  // The place of the references depends on the version: here, ahead of tpImp, or as the last thing
  // in ide. The two conditions are exact opposites, so the list is written once; change them
  // together.
  if (!Versao(3.00)) GerarNFref();
  Texto("B21", "tpImp", 1, 1, 1, TpImpToStr(ide.tpImp),
        "Formato de Impressão do Documento Auxiliar");
  Texto("B22", "tpEmis", 1, 1, 1, TpEmisToStr(ide.tpEmis), "Tipo de Emissão");
  Inteiro("B23", "cDV", 1, 1, 1, ide.cDV, "Digito Verificador");
  Texto("B24", "tpAmb", 1, 1, 1, TpAmbToStr(ide.tpAmb), "Identificação do Ambiente");
  Texto("B25", "finNFe", 1, 1, 1, FinalidadeNFeToStr(ide.finNFe),
        "Finalidade de emissão da NFe");
  if (Versao(3.00)) {
    Texto("B25a", "indFinal", 1, 1, 1, ConsumidorFinalToStr(ide.indFinal),
          "Indicador de Operação com Consumidor Final");
    Texto("B25b", "indPres", 1, 1, 1, PresencaConsumidorToStr(ide.indPres),
          "Indicador de Presença do Consumidor Final");
  }
  if (Versao(4.00)) {
    Texto("B25b", "indIntermed", 1, 1, 0, IndIntermedToStr(ide.indIntermed),
          "Indicador de Intermediador/marketplace");
  }
  Texto("B26", "procEmi", 1, 1, 1, ProcEmiToStr(ide.procEmi), "Processo de emissão do DF-e");
  Texto("B27", "verProc", 1, 20, 1, ide.verProc, "Versão do processo de emissão");
  // Either value is enough to bring in both fields, and both are passed as required. The older
  // form of dhCont is 19 long because it lacks the 6 characters of the offset.
  if (ide.dhCont > 0 || !ide.xJust.empty()) {
    if (Versao(3.00)) {
      Texto("B28", "dhCont", 25, 25, 1, DataHoraComFuso(ide.dhCont),
            "Data e Hora da entrada em contingência");
    } else {
      Texto("B28", "dhCont", 19, 19, 1, DataHoraSemFuso(ide.dhCont),
            "Data e Hora da entrada em contingência");
    }
    Texto("B29", "xJust", 1, 256, 1, ide.xJust, "Justificativa da entrada em contingência");
  }
  if (Versao(3.00)) GerarNFref();
  Fecha("/ide");
}

// Writes one NFref group per item and hands the index to the method for the kind of document
// found. Each kind is recognised by one telling field: a note number above 0, or a key or counter
// that is not empty. An empty list writes nothing, while an item with none of these fields filled
// still gets its opening and closing tags.
void TNFeW::GerarNFref() {
  const int n = nfe_.ide.NFref.Count();
  for (int i = 0; i < n; ++i) {
    const TNFrefCollectionItem& ref = nfe_.ide.NFref[i];
    Grupo("NFref", "B12a");
    // GerarRefNFe relies on this test: when refNFe is blank it writes refNFeSig without looking
    // whether that one is filled.
    if (!Trim(ref.refNFe).empty() || !Trim(ref.refNFeSig).empty()) GerarRefNFe(i);
    if (ref.refNF.nNF > 0) GerarRefNF(i);
    if (ref.refNFP.nNF > 0) GerarRefNFP(i);
    if (!ref.refCTe.empty()) GerarRefCTe(i);
    if (!ref.refECF.nCOO.empty()) GerarRefECF(i);
    Fecha("/NFref");
  }
  // The limit does not cut the list. With 1000 items all 1000 are already written, and one alert
  // is added.
  if (n > 999) AlertaMaximo("B12a", "NFref", "Quantidade de Documento Fiscal", 999);
}

// Writes one of the two keys, and refNFe wins when both are filled. The key check covers refNFe
// alone; refNFeSig is written without it. Both are reduced to their digits first, so separators do
// not count towards the 44.
void TNFeW::GerarRefNFe(int i) {
  const TNFrefCollectionItem& ref = nfe_.ide.NFref[i];
  // A key of only blanks is no key: the signed note's key then takes its place.
  if (!Trim(ref.refNFe).empty()) {
    Digitos("B13", "refNFe", 44, 44, 1, SomenteNumeros(ref.refNFe),
            "Chave de acesso das NF-e referenciadas");
    if (!ConferirChaveAcesso(ref.refNFe)) {
      Alerta("B13", "refNFe", "Chave de acesso das NF-e referenciadas", kConteudoInvalido);
    }
  } else {
    Digitos("B13", "refNFeSig", 44, 44, 1, SomenteNumeros(ref.refNFeSig),
            "Chave de acesso das NF-e referenciadas");
  }
}

// Here the note is identified by its separate data instead of a 44-digit key. GerarNFref calls
// this only with nNF above 0.
void TNFeW::GerarRefNF(int i) {
  const TRefNF& r = nfe_.ide.NFref[i].refNF;
  Grupo("refNF", "B14");
  Inteiro("B15", "cUF", 2, 2, 1, r.cUF, "Código IBGE da UF");
  if (!ConferirCodigoUF(r.cUF)) Alerta("B15", "cUF", "Código IBGE da UF", kConteudoInvalido);
  Digitos("B16", "AAMM", 4, 4, 1, r.AAMM, "Ano e Mês");
  // The check gets the trimmed value because the field is written that way: " 2403 " is checked as
  // "2403" and the blanks alone cause no alert.
  if (!ConferirAnoMes(Trim(r.AAMM))) Alerta("B16", "AAMM", "Ano e Mês", "Periodo inválido");
  gerador_.GerarCampoCNPJ("B17", r.CNPJ, 1058, true);
  Inteiro("B18", "mod", 2, 2, 1, r.mod, "Modelo do Documento Fiscal");
  // The models accepted for a referenced note depend on the layout version, so the version goes
  // into the check along with the model.
  if (!ConferirModeloNFReferenciada(r.mod, nfe_.infNFe.versao)) {
    Alerta("B18", "mod", "Modelo do Documento Fiscal", "Modelo de documento inválido");
  }
  Inteiro("B19", "serie", 1, 3, 1, r.serie, "Série do Documento Fiscal");
  Inteiro("B20", "nNF", 1, 9, 1, r.nNF, "Número do Documento Fiscal");
  Fecha("/refNF");
}

// Differs from GerarRefNF in that the issuer may be a person: the document can be a CNPJ (B20d) or
// a CPF (B20e), and the state registration is written too.
void TNFeW::GerarRefNFP(int i) {
  const TRefNFP& r = nfe_.ide.NFref[i].refNFP;
  Grupo("refNFP", "B20a");
  Inteiro("B20b", "cUF", 2, 2, 1, r.cUF, "Código IBGE da UF");
  if (!ConferirCodigoUF(r.cUF)) Alerta("B20b", "cUF", "Código IBGE da UF", kConteudoInvalido);
  Digitos("B20c", "AAMM", 4, 4, 1, r.AAMM, "Ano e Mês");
  if (!ConferirAnoMes(Trim(r.AAMM))) Alerta("B20c", "AAMM", "Ano e Mês", "Periodo inválido");
  gerador_.GerarCampoCNPJCPF("B20d", "B20e", r.CNPJCPF, true, true);
  Texto("B20f", "IE", 1, 14, 1, r.IE, "Inscrição Estadual");
  // The model is text in this record, unlike in refNF. atoi turns "04" into 4, and Inteiro is
  // asked for exactly 2 digits; text that does not start with a number becomes 0.
  Inteiro("B20f", "mod", 2, 2, 1, std::atoi(r.mod.c_str()), "Modelo do Documento Fiscal");
  Inteiro("B20g", "serie", 1, 3, 1, r.serie, "Série do Documento Fiscal");
  Inteiro("B20h", "nNF", 1, 9, 1, r.nNF, "Número do Documento Fiscal");
  Fecha("/refNFP");
}

// GerarNFref calls this only for a key that is not empty. A key that fails the check is still
// written, with an alert beside it.
void TNFeW::GerarRefCTe(int i) {
  const std::string& chave = nfe_.ide.NFref[i].refCTe;
  Digitos("B20i", "refCTe", 44, 44, 1, SomenteNumeros(chave),
          "Chave de acesso do CT-e referenciado");
  if (!ConferirChaveAcesso(chave)) {
    Alerta("B20i", "refCTe", "Chave de acesso do CT-e referenciado", kConteudoInvalido);
  }
}

// Both counters are stored as text, which is why GerarNFref tests nCOO for being empty and not for
// being above 0. atoll drops leading zeros, so "000123" becomes 123 before Inteiro is asked for 6
// digits; text without a leading number gives 0.
void TNFeW::GerarRefECF(int i) {
  const TRefECF& r = nfe_.ide.NFref[i].refECF;
  Grupo("refECF", "B20j");
  Texto("B20k", "mod", 2, 2, 1, ModeloECFToStr(r.mod), "Modelo do Documento Fiscal");
  Inteiro("B20l", "nECF", 3, 3, 1, std::atoll(r.nECF.c_str()),
          "Número de ordem seqüencial do ECF");
  Inteiro("B20m", "nCOO", 6, 6, 1, std::atoll(r.nCOO.c_str()),
          "Número do Contador de Ordem de Operação - COO");
  Fecha("/refECF");
}

void TNFeW::GerarEmit() {
  const TEmit& emit = nfe_.emit;
  Grupo("emit", "C01");
  gerador_.GerarCampoCNPJCPF("C02", "C02a", emit.CNPJCPF, true, true);
  Texto("C03", "xNome", 2, 60, 1, emit.xNome, "Razão social ou Nome");
  Texto("C04", "xFant", 1, 60, 0, emit.xFant, "Nome fantasia");
  GerarEnderEmit();
  // ISENTO has no digits, so SomenteNumeros would erase it; it is therefore written as the word.
  // Other values lose their punctuation: "123.456.789" becomes "123456789". EhIsento matches
  // capitals only, so "isento" counts as an ordinary value and ends up empty, which the minimum
  // length of 0 admits.
  Texto("C17", "IE", 0, 14, 1, EhIsento(emit.IE) ? Trim(emit.IE) : SomenteNumeros(emit.IE),
        "Inscrição Estadual");
  Texto("C18", "IEST", 2, 14, 0, emit.IEST, "Inscrição Estadual do Substituto tributário");
  Texto("C19", "IM", 1, 15, 0, emit.IM, "Inscrição Municipal");
  // The CNAE accompanies the municipal registration: without IM it is left out, even if filled.
  if (!emit.IM.empty()) {
    Texto("C20", "CNAE", 7, 7, 0, emit.CNAE, "Classificação Nacional de Atividades Econômicas");
  }
  if (Versao(2.00)) Texto("C21", "CRT", 1, 1, 1, CRTToStr(emit.CRT), "Código de Regime Tributário");
  Fecha("/emit");
}

// Works on copies of the municipality code, name and UF, because AjustarMunicipioUF changes its
// arguments and the note's own address must stay as it was. The country passed is fixed at 1058,
// so the replacement for foreign addresses cannot happen for the issuer. The checks below look at
// the adjusted copies, which are what gets written.
void TNFeW::GerarEnderEmit() {
  const TenderEmit& e = nfe_.emit.enderEmit;
  int cMun = e.cMun;
  std::string xMun = e.xMun;
  std::string uf = e.UF;
  AjustarMunicipioUF(cMun, xMun, uf, 1058);
  Grupo("enderEmit", "C05");
  Texto("C06", "xLgr", 2, 60, 1, e.xLgr, "Logradouro");
  Texto("C07", "nro", 1, 60, 1, e.nro, "Número do Logradouro");
  Texto("C08", "xCpl", 1, 60, 0, e.xCpl, "Complemento");
  Texto("C09", "xBairro", 2, 60, 1, e.xBairro, "Bairro");
  Inteiro("C10", "cMun", 1, 7, 1, cMun, "Código IBGE do município");
  if (!ConferirCodigoMunicipio(cMun)) Alerta("C10", "cMun", "Código IBGE do município", kConteudoInvalido);
  Texto("C11", "xMun", 2, 60, 1, xMun, "Nome do município");
  Texto("C12", "UF", 2, 2, 1, uf, "Sigla da UF");
  if (!ConferirSiglaUF(Trim(uf))) Alerta("C12", "UF", "Sigla da UF", kConteudoInvalido);
  Inteiro("C13", "CEP", 8, 8, 1, e.CEP, "CEP");
  // The country code is the same constant given to AjustarMunicipioUF above; the stored e.cPais is
  // not read in this method.
  Inteiro("C14", "cPais", 4, 4, 0, 1058, "Código do País");
  Texto("C15", "xPais", 1, 60, 0, e.xPais, "Nome do País");
  Texto("C16", "fone", 6, 14, 0, SomenteNumeros(e.fone), "Telefone");
  Fecha("/enderEmit");
}

// The CNPJ decides whether the group exists: if it is blank, nothing is written, whatever the
// other fields hold.
void TNFeW::GerarAvulsa() {
  const TAvulsa& a = nfe_.avulsa;
  if (Trim(a.CNPJ).empty()) return;
  Grupo("avulsa", "D01");
  Texto("D02", "CNPJ", 14, 14, 1, a.CNPJ, "CNPJ(MF)");
  Texto("D03", "xOrgao", 1, 60, 1, a.xOrgao, "Orgão emitente");
  Texto("D04", "matr", 1, 60, 1, a.matr, "Matrícula do agente");
  Texto("D05", "xAgente", 1, 60, 1, a.xAgente, "Nome do agente");
  Texto("D06", "fone", 6, 14, 0, SomenteNumeros(a.fone), "Telefone");
  Texto("D07", "UF", 2, 2, 1, a.UF, "Sigla da UF");
  if (!ConferirSiglaUF(Trim(a.UF))) Alerta("D07", "UF", "Sigla da UF", kConteudoInvalido);
  Texto("D08", "nDAR", 1, 60, 0, a.nDAR, "Número do Documento Arrecadação de Receita");
  Data(fcData, "D09", "dEmi", 10, 10, 0, a.dEmi, "Data de emissão");
  Decimal(fcDec2, "D10", "vDAR", 1, 15, 0, a.vDAR,
          "Valor total constante no Documento de arrecadação de Receita");
  Texto("D11", "repEmi", 1, 60, 1, a.repEmi, "Repartição Fiscal emitente");
  Data(fcData, "D12", "dPag", 10, 10, 0, a.dPag, "Data de pagamento do Documento de Arrecadação");
  Fecha("/avulsa");
}

// The model sets how much is demanded: for 55 the name is required and the address is always
// written, for other models both may be missing. The record is taken by non-const reference
// because indIEDest may be changed below.
void TNFeW::GerarDest() {
  TDest& d = nfe_.dest;
  const bool nfe55 = nfe_.ide.mod == 55;
  Grupo("dest", "E01");
  if (Versao(3.00)) {
    // Country 0 means not filled in and does not make the recipient foreign. With cPais 0 or 1058
    // and no foreign identification the CNPJ/CPF is written; with cPais 249 the idEstrangeiro
    // field takes its place, even if empty, since its minimum length is 0.
    const int pais = d.enderDest.cPais;
    // An identification of only blanks is none: the CNPJ/CPF must not give way to it.
    if (!Trim(d.idEstrangeiro).empty() || (pais != 0 && pais != 1058)) {
      Texto("E03a", "idEstrangeiro", 0, 20, 1, d.idEstrangeiro,
            "Documento de Identificação do Estrangeiro");
    } else {
      gerador_.GerarCampoCNPJCPF("E02", "E03", d.CNPJCPF, nfe55, true);
    }
  } else {
    gerador_.GerarCampoCNPJCPF("E02", "E03", d.CNPJCPF, true, true);
  }
  // In the test environment a fixed sentence replaces the recipient's name. Only the local copy
  // changes, d.xNome keeps the real one. As the sentence is never empty, models that may omit the
  // name still get it there.
  const std::string xNome = nfe_.ide.tpAmb == taHomologacao
                                ? "NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"
                                : d.xNome;
  Texto("E04", "xNome", 2, 60, nfe55 ? 1 : 0, xNome, "Razão social ou Nome");
  if (nfe55 || !Trim(d.enderDest.xLgr).empty()) GerarEnderDest();
  // Before 3.10 the indicator has no field, so it is set to a fixed value. This keeps a leftover
  // "2" from suppressing the registration in the test below. The change is made in the note itself
  // and remains after the call.
  if (!Versao(3.10)) {
    d.indIEDest = inContribuinte;
  } else {
    Texto("E16a", "indIEDest", 1, 1, 1, indIEDestToStr(d.indIEDest),
          "Indicador da IE do Destinatário");
  }
  // Indicator "2" suppresses the registration altogether. Otherwise a filled one is written in any
  // version, and an empty one only where Versao(3.00) does not hold, as a required field with
  // minimum length 0.
  if (indIEDestToStr(d.indIEDest) != "2" && (!d.IE.empty() || !Versao(3.00))) {
    // A value of only blanks is neither empty nor ISENTO, so it reaches the last test. Model 65
    // then writes no field, while other models write what SomenteNumeros leaves, which is nothing.
    if (d.IE.empty()) {
      Texto("E17", "IE", 0, 14, 1, d.IE, "Inscrição Estadual");
    } else if (EhIsento(d.IE)) {
      Texto("E17", "IE", 0, 14, 1, Trim(d.IE), "Inscrição Estadual");
    } else if (!(nfe_.ide.mod == 65 && Trim(d.IE).empty())) {
      Texto("E17", "IE", 0, 14, 1, SomenteNumeros(d.IE), "Inscrição Estadual");
    }
  }
  Texto("E18", "ISUF", 8, 9, 0, d.ISUF, "Inscrição na SUFRAMA");
  Texto("E18a", "IM", 1, 15, 0, d.IM, "Inscrição Municipal");
  Texto("E19", "email", 1, 60, 0, d.email, "Endereço de E-mail");
  Fecha("/dest");
}

// Unlike the issuer's address, this one passes its own country to AjustarMunicipioUF. A recipient
// with cPais 249 is written with municipality 9999999, EXTERIOR and EX, whatever was stored, and
// the record itself is not altered.
void TNFeW::GerarEnderDest() {
  const TEnderDest& e = nfe_.dest.enderDest;
  int cMun = e.cMun;
  std::string xMun = e.xMun;
  std::string uf = e.UF;
  AjustarMunicipioUF(cMun, xMun, uf, e.cPais);
  Grupo("enderDest", "E05");
  Texto("E06", "xLgr", 2, 60, 1, e.xLgr, "Logradouro");
  Texto("E07", "nro", 1, 60, 1, e.nro, "Número do Logradouro");
  Texto("E08", "xCpl", 1, 60, 0, e.xCpl, "Complemento");
  Texto("E09", "xBairro", 1, 60, 1, e.xBairro, "Bairro");
  Inteiro("E10", "cMun", 1, 7, 1, cMun, "Código IBGE do município");
  if (!ConferirCodigoMunicipio(cMun)) Alerta("E10", "cMun", "Código IBGE do município", kConteudoInvalido);
  Texto("E11", "xMun", 2, 60, 1, xMun, "Nome do município");
  Texto("E12", "UF", 2, 2, 1, uf, "Sigla da UF");
  if (!ConferirSiglaUF(Trim(uf))) Alerta("E12", "UF", "Sigla da UF", kConteudoInvalido);
  Inteiro("E13", "CEP", 8, 8, 0, e.CEP, "CEP");
  Inteiro("E14", "cPais", 2, 4, 0, e.cPais, "Código do País");
  // Only a result of exactly 1 counts as a valid country, so the return value must not be used as
  // a plain true or false. Code 0 is an absent country and raises no alert.
  if (e.cPais > 0 && ConferirCodigoPais(e.cPais) != 1) {
    Alerta("E14", "cPais", "Código do País", kConteudoInvalido);
  }
  Texto("E15", "xPais", 2, 60, 0, e.xPais, "Nome do País");
  Texto("E16", "fone", 6, 14, 0, SomenteNumeros(e.fone), "Telefone");
  Fecha("/enderDest");
}

// Fields shared by retirada (IDs F..) and entrega (IDs G..).
struct TNFeW::IdsLocal {
  // The tables in GerarRetirada and GerarEntrega fill these members by position, for example "F02"
  // for cnpj, "F02a" for cpf and "F02b" for xNome. All are plain strings, so a member moved or
  // inserted here shifts the IDs without a compile error; change both tables along with it.
  const char* cnpj;
  const char* cpf;
  const char* xNome;
  const char* xLgr;
  const char* nro;
  const char* xCpl;
  const char* xBairro;
  const char* cMun;
  const char* xMun;
  const char* UF;
  const char* CEP;
  const char* cPais;
  const char* xPais;
  const char* fone;
  const char* email;
  const char* IE;
};

// A template because the two places are separate types that share member names. The municipality,
// its name and the UF come as arguments since the caller may have adjusted them, so they must not
// be read from local. The caller opens and closes the group around this call.
template <typename L>
void TNFeW::GerarLocal(const L& local, const IdsLocal& ids, int cMun, const std::string& xMun,
                       const std::string& uf) {
  gerador_.GerarCampoCNPJCPF(ids.cnpj, ids.cpf, local.CNPJCPF, true, false);
  Texto(ids.xNome, "xNome", 2, 60, 0, local.xNome, "Razão social ou Nome");
  Texto(ids.xLgr, "xLgr", 2, 60, 1, local.xLgr, "Logradouro");
  Texto(ids.nro, "nro", 1, 60, 1, local.nro, "Número do Logradouro");
  Texto(ids.xCpl, "xCpl", 1, 60, 0, local.xCpl, "Complemento");
  Texto(ids.xBairro, "xBairro", 1, 60, 1, local.xBairro, "Bairro");
  Inteiro(ids.cMun, "cMun", 1, 7, 1, cMun, "Código IBGE do município");
  if (!ConferirCodigoMunicipio(cMun)) Alerta(ids.cMun, "cMun", "Código IBGE do município", kConteudoInvalido);
  Texto(ids.xMun, "xMun", 2, 60, 1, xMun, "Nome do município");
  Texto(ids.UF, "UF", 2, 2, 1, uf, "Sigla da UF");
  if (!ConferirSiglaUF(Trim(uf))) Alerta(ids.UF, "UF", "Sigla da UF", kConteudoInvalido);
  Inteiro(ids.CEP, "CEP", 8, 8, 0, local.CEP, "CEP");
  Inteiro(ids.cPais, "cPais", 2, 4, 0, local.cPais, "Código do País");
  if (local.cPais > 0 && ConferirCodigoPais(local.cPais) != 1) {
    Alerta(ids.cPais, "cPais", "Código do País", kConteudoInvalido);
  }
  Texto(ids.xPais, "xPais", 2, 60, 0, local.xPais, "Nome do País");
  Texto(ids.fone, "fone", 6, 14, 0, SomenteNumeros(local.fone), "Telefone");
  Texto(ids.email, "email", 1, 60, 0, local.email, "Endereço de E-mail");
  // ISENTO is kept as a word and passed as required. Anything else is reduced to digits and passed
  // as optional, with at least 2 characters.
  if (EhIsento(local.IE)) {
    Texto(ids.IE, "IE", 0, 14, 1, Trim(local.IE), "Inscrição Estadual");
  } else {
    Texto(ids.IE, "IE", 2, 14, 0, SomenteNumeros(local.IE), "Inscrição Estadual");
  }
}

// The street decides whether the group exists. The municipality is adjusted on copies, using the
// issuer's country and not r.cPais, although r.cPais is the one GerarLocal writes.
void TNFeW::GerarRetirada() {
  const TRetirada& r = nfe_.retirada;
  if (Trim(r.xLgr).empty()) return;
  int cMun = r.cMun;
  std::string xMun = r.xMun;
  std::string uf = r.UF;
  AjustarMunicipioUF(cMun, xMun, uf, nfe_.emit.enderEmit.cPais);
  static constexpr IdsLocal kIdsRetirada{"F02", "F02a", "F02b", "F03", "F04", "F05", "F06",
                                         "F07", "F08", "F09", "F10", "F11", "F12", "F13",
                                         "F14", "F15"};
  Grupo("retirada", "F01");
  GerarLocal(r, kIdsRetirada, cMun, xMun, uf);
  Fecha("/retirada");
}

// The street again decides whether there is a group. The municipality, name and UF go out as
// stored, since AjustarMunicipioUF is not called here: a cMun of 0 stays 0 even with
// NormatizarMunicipios on.
void TNFeW::GerarEntrega() {
  const TEntrega& e = nfe_.entrega;
  if (Trim(e.xLgr).empty()) return;
  static constexpr IdsLocal kIdsEntrega{"G02", "G02a", "G02b", "G03", "G04", "G05", "G06",
                                        "G07", "G08", "G09", "G10", "G11", "G12", "G13",
                                        "G14", "G15"};
  Grupo("entrega", "G01");
  GerarLocal(e, kIdsEntrega, e.cMun, e.xMun, e.UF);
  Fecha("/entrega");
}

// Changes the three values in place, so callers pass copies. Any country other than 1058,
// including 0, turns them into the fixed values for abroad. For 1058 the missing half is looked
// up: cMun 0 with "Campinas" and "SP" gets its code from the name, and a code with a blank name
// gets name and UF from the code. If both are filled, nothing changes.
void TNFeW::AjustarMunicipioUF(int& cMun, std::string& xMun, std::string& UF, int cPais) {
  if (cPais != 1058) {
    cMun = 9999999;
    xMun = "EXTERIOR";
    UF = "EX";
  }
  // The option governs only the lookups; the values for abroad are already set by now. The tests
  // below then leave those alone, as EXTERIOR and 9999999 are excluded from the search.
  if (!opcoes_.NormatizarMunicipios()) return;
  if (cMun == 0 && xMun != "EXTERIOR") {
    cMun = BuscarCodigoMunicipio(xMun, UF, opcoes_.PathArquivoMunicipios());
  } else if (Trim(xMun).empty() && cMun != 9999999) {
    // A name of only blanks is written empty, so it is looked up as absent.
    BuscarMunicipioPorCodigo(cMun, opcoes_.PathArquivoMunicipios(), true, xMun, UF);
  }
}

// Writes one group per authorised CNPJ or CPF, and nothing for an empty list. The limit of 10 only
// adds an alert: 12 entries give 12 groups and one alert.
void TNFeW::GerarAutXML() {
  const int n = nfe_.autXML.Count();
  for (int i = 0; i < n; ++i) {
    Grupo("autXML", "G50");
    gerador_.GerarCampoCNPJCPF("G51", "G52", nfe_.autXML[i].CNPJCPF, true, true);
    Fecha("/autXML");
  }
  if (n > 10) AlertaMaximo("G50", "autXML", "", 10);
}

// Writes either the pesticide prescriptions or the transit guide, never both. A single entry in
// defensivo is enough for the guide to be ignored, and with no entry and tpGuia at tpgNenhum the
// whole group is left out.
void TNFeW::GerarAgropecuario() {
  const Tagropecuario& a = nfe_.agropecuario;
  if (a.defensivo.Count() > 0) {
    Grupo("agropecuario", "ZF01");
    for (const TdefensivoCollectionItem& d : a.defensivo) {
      Grupo("defensivo", "ZF02");
      Texto("ZF03", "nReceituario", 1, 30, 1, d.nReceituario,
            "Número da Receita ou Receituário de Aplicação do defensivo");
      Texto("ZF03a", "CPFRespTec", 1, 11, 1, d.CPFRespTec,
            "CPF do Responsável Técnico, emitente do receituário");
      Fecha("/defensivo");
    }
    // Reached after every entry has been written, so with 21 entries all of them are in the XML
    // and the alert only reports the excess.
    if (a.defensivo.Count() > 20) AlertaMaximo("ZF02", "defensivo", "", 20);
    Fecha("/agropecuario");
  } else if (a.guiaTransito.tpGuia != tpgNenhum) {
    const TguiaTransito& g = a.guiaTransito;
    Grupo("agropecuario", "ZF01");
    Grupo("guiaTransito", "ZF04");
    Texto("ZF06", "tpGuia", 0, 1, 1, TpGuiaToStr(g.tpGuia), "Tipo da Guia");
    Texto("ZF05", "UFGuia", 0, 2, 1, g.UFGuia, "UF de emissão da guia");
    Texto("ZF07", "serieGuia", 1, 9, 0, g.serieGuia, "Série da Guia");
    Texto("ZF08", "nGuia", 1, 9, 1, g.nGuia, "Número da Guia");
    Fecha("/guiaTransito");
    Fecha("/agropecuario");
  }
}

}  // namespace nfe
