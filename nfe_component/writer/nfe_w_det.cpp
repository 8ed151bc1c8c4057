// Item groups of the NF-e writer: det, prod with its import, export, batch,
// vehicle, medicine, weapon and fuel sub-groups, and the frame of imposto.
#include <string>

#include "nfe_component/util/chave_acesso.h"
#include "nfe_component/util/conferencias.h"
#include "nfe_component/util/documentos.h"
#include "nfe_component/util/texto.h"
#include "nfe_component/writer/nfe_w.h"

namespace nfe {

namespace {

// Checks read a value as its field writes it: without the blanks and line
// breaks around it (Trim), so a right value never gets an alert.
constexpr const char* kSemGtin = "SEM GTIN";
// Shared description for the count alerts of the groups below; the id and tag passed with it tell
// them apart.
constexpr const char* kNumeroItem = "Numero do item";

}  // namespace

// Writes one det per item, in list order. Product and tax groups come first, then the optional
// return group, the free text and the item remarks, which is the sequence the layout expects
// inside det.
void TNFeW::GerarDet() {
  const int n = nfe_.det.Count();
  for (int i = 0; i < n; ++i) {
    TDetCollectionItem& det = nfe_.det[i];
    // The number comes from the item itself, not from the loop index, so the caller must have
    // numbered the items.
    Grupo(std::string("det nItem=\"") + std::to_string(det.prod.nItem) + "\"", "H01");
    GerarProd(i);
    GerarImposto(i);
    // A zero or negative pDevol means the item is no return, and the group is left out.
    if (det.pDevol.IsPositive()) GerarImpostoDevol(i);
    Texto("V01", "infAdProd", 1, 500, 0, det.infAdProd, "Informações adicionais do Produto");
    GerarObsItem(i);
    Fecha("/det");
  }
  // Item 990 is still within the limit; 991 items raise a single alert, after all of them have
  // been written.
  if (n > 990) AlertaMaximo("H02", "nItem", kNumeroItem, 990);
}

// Writes the product fields in layout order, with the version deciding which exist. The sub-groups
// at the end are called for each item and decide for themselves whether they have anything to
// write.
void TNFeW::GerarProd(int i) {
  TProd& prod = nfe_.det[i].prod;
  const bool v4 = Versao(4.00);
  // From 4.00 on a blank barcode is replaced by the fixed text before the field is written. The
  // replacement is made in the document itself and stays there after the write; ConferirGTIN lets
  // this text pass. Older versions keep the blank.
  if (v4) {
    if (Trim(prod.cEAN).empty()) prod.cEAN = kSemGtin;
    if (Trim(prod.cEANTrib).empty()) prod.cEANTrib = kSemGtin;
  }
  Grupo("prod", "I01");
  Texto("I02", "cProd", 1, 60, 1, prod.cProd, "Código do produto ou serviço");
  Texto("I03", "cEAN", 0, 14, 1, prod.cEAN, "Código de Barra do Item");
  ConferirGTIN("I03", "cEAN", "Código de Barra do Item", prod.cEAN);
  Texto("I03a", "cBarra", 3, 30, 0, prod.cBarra, "Código de Barras próprio ou de terceiros");
  // In the test environment the first item of an NFC-e must carry the fixed warning text as its
  // description. The item numbered 1 is the one replaced, and prod.xProd itself is left unchanged.
  const bool homologacaoNFCe =
      prod.nItem == 1 && nfe_.ide.mod == 65 && nfe_.ide.tpAmb == taHomologacao;
  Texto("I04", "xProd", 1, 120, 1,
        homologacaoNFCe ? "NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"
                        : prod.xProd,
        "Descrição do Produto ou Serviço");
  Texto("I05", "NCM", 2, 8, Versao(2.00) ? 1 : 0, prod.NCM, "Código NCM");
  // The field's range of 2 to 8 would let 4 digits through, so this check narrows it to exactly 2
  // or exactly 8.
  const size_t digitosNCM = SomenteNumeros(prod.NCM).size();
  if (digitosNCM != 2 && digitosNCM != 8) Alerta("I05", "NCM", "Código NCM", kConteudoInvalido);
  GerarNVE(i);
  // Punctuation is dropped before the size is checked: "28.038.00" becomes "2803800", which is the
  // required 7 digits.
  const std::string cest = SomenteNumeros(prod.CEST);
  if (v4) {
    // Scale indicator and manufacturer describe the CEST, so without a CEST they are not written
    // even when filled in. Before 4.00 the CEST stands alone, under another field id.
    if (!cest.empty()) {
      Texto("I05c", "CEST", 7, 7, 1, cest, "Código Identificador da Substitução Tributária");
      Texto("I05d", "indEscala", 1, 1, 0, IndEscalaToStr(prod.indEscala),
            "Indicador de Escala de Produção");
      Texto("I05e", "CNPJFab", 14, 14, 0, prod.CNPJFab, "CNPJ do Fabricante da Mercadoria");
    }
    Texto("I05f", "cBenef", 8, 10, 0, prod.cBenef,
          "Código de Benefício Fiscal na UF aplicado ao item");
    GerarGCred(i);
  } else {
    Texto("I05w", "CEST", 7, 7, 0, cest, "Código Identificador da Substitução Tributária");
  }
  Texto("I06", "EXTIPI", 2, 3, 0, prod.EXTIPI, "EX_TIPI");
  // A code typed as "5.102" goes out as "5102", the 4 digits the field demands.
  Digitos("I08", "CFOP", 4, 4, 1, SomenteNumeros(prod.CFOP), "CFOP");
  Texto("I09", "uCom", 1, 6, 1, prod.uCom, "Unidade Comercial");
  Decimal(fcDec4, "I10", "qCom", 0, 15, 1, prod.qCom, "Quantidade Comercial");
  // Unit values are doubles because formatoValorUnitario_ asks for ten decimals from 2.00 on, more
  // than the four a Currency holds. vUnTrib below follows the same rule.
  Real(formatoValorUnitario_, "I10a", "vUnCom", 0, 21, 1, prod.vUnCom,
       "Valor Unitário de Comercialização");
  Decimal(fcDec2, "I11", "vProd", 0, 15, 1, prod.vProd,
          "Valor Total Bruto dos Produtos ou Serviços");
  Texto("I12", "cEANTrib", 0, 14, 1, prod.cEANTrib, "Código de Barra do Item Tributação");
  ConferirGTIN("I12", "cEANTrib", "Código de Barra do Item Tributação", prod.cEANTrib);
  Texto("I12a", "cBarraTrib", 3, 30, 0, prod.cBarraTrib,
        "Código de Barras próprio ou de terceiros (Tributação)");
  Texto("I13", "uTrib", 1, 6, 1, prod.uTrib, "Unidade Tributável");
  Decimal(fcDec4, "I14", "qTrib", 0, 15, 1, prod.qTrib, "Quantidade Tributável");
  Real(formatoValorUnitario_, "I14a", "vUnTrib", 0, 21, 1, prod.vUnTrib,
       "Valor unitário de Tributação");
  Decimal(fcDec2, "I15", "vFrete", 0, 15, 0, prod.vFrete, "Valor Total do Frete");
  Decimal(fcDec2, "I16", "vSeg", 0, 15, 0, prod.vSeg, "Valor Total do Seguro");
  Decimal(fcDec2, "I17", "vDesc", 0, 15, 0, prod.vDesc, "Valor do desconto");
  Decimal(fcDec2, "I17a", "vOutro", 0, 15, 0, prod.vOutro, "Outras Despesas Acessórias");
  // The element does not exist before 2.00, so it is left out there and not written with a
  // default.
  if (Versao(2.00)) {
    Texto("I17b", "indTot", 1, 1, 1, IndicadorTotalToStr(prod.indTot),
          "Indicador de soma no total da NFe");
  }
  GerarDI(i);
  GerarDetExport(i);
  Texto("I30", "xPed", 1, 15, 0, prod.xPed, "Pedido");
  Texto("I31", "nItemPed", 1, 6, 0, SomenteNumeros(prod.nItemPed),
        "Item do Pedido de Compra da DI – adição");
  Texto("I70", "nFCI", 36, 36, 0, prod.nFCI, "Número de Controle da FCI");
  // Batches have their own group from 4.00 on; in earlier versions GerarMed writes lot, quantity
  // and dates inside med.
  if (v4) GerarRastro(i);
  GerarVeicProd(i);
  GerarMed(i);
  GerarArma(i);
  GerarComb(i);
  Texto("L109", "nRECOPI", 20, 20, 0, prod.nRECOPI, "Número do RECOPI");
  // The number is optional, so a blank one is not checked; a filled one that fails is still
  // written, with an alert beside it.
  if (!Trim(prod.nRECOPI).empty() && !ConferirNumeroRECOPI(prod.nRECOPI)) {
    Alerta("L109", "nRECOPI", "Número do RECOPI", kConteudoInvalido);
  }
  Fecha("/prod");
}

// The check reads the code as the field writes it, without the blanks around
// it: a code that is only blanks is written empty and is not checked.
void TNFeW::ConferirGTIN(const char* id, const char* tag, const char* desc,
                         const std::string& codigo) {
  // ValidarGTIN answers with an empty text when the code is right; otherwise its answer becomes
  // the alert's message. The fixed no-barcode text is let through first, since it is not a number
  // and would fail.
  const std::string escrito = Trim(codigo);
  if (escrito.empty() || escrito == kSemGtin) return;
  const std::string erro = ValidarGTIN(escrito);
  if (!erro.empty()) Alerta(id, tag, desc, erro);
}

void TNFeW::GerarNVE(int i) {
  const TNVECollection& lista = nfe_.det[i].prod.NVE;
  for (const TNVECollectionItem& nve : lista) {
    Texto("I05a", "NVE", 6, 6, 0, nve.NVE, "Nomenclatura de Valor Aduaneiro e Estatística");
    if (!ConferirCodigoNVE(Trim(nve.NVE))) {
      Alerta("I05a", "NVE", "Nomenclatura de Valor Aduaneiro e Estatística", kConteudoInvalido);
    }
  }
  // Eight entries are accepted; a ninth is written too and raises the alert.
  if (lista.Count() > 8) AlertaMaximo("I05a", "NVE", kNumeroItem, 8);
}

void TNFeW::GerarGCred(int i) {
  const TCredPresumidoCollection& lista = nfe_.det[i].prod.gCred;
  for (const TCredPresumidoCollectionItem& c : lista) {
    Grupo("gCred", "I05g");
    Texto("I05h", "cCredPresumido", 8, 10, 1, c.cCredPresumido,
          "Código de Benefício Fiscal de Crédito Presumido na UF aplicado ao item");
    // GerarProd calls this from 4.00 on, where the shared rate format is four decimals in 7
    // characters, so a share of 2.5 goes out as 2.5000. The value below keeps two decimals.
    Real(formatoTaxa_, "I05i", "pCredPresumido", 1, tamanhoTaxa_, 1, c.pCredPresumido,
         "Percentual do Crédito Presumido");
    Real(fcDec2, "I05j", "vCredPresumido", 1, 15, 1, c.vCredPresumido,
         "Valor do Crédito Presumido");
    Fecha("/gCred");
  }
  if (lista.Count() > 4) AlertaMaximo("I05g", "gCred", kNumeroItem, 4);
}

// Writes one DI per import declaration, each with its own adi entries nested before the closing
// tag. The fields on transport route and intermediary exist from 3.00 on.
void TNFeW::GerarDI(int i) {
  const TDICollection& lista = nfe_.det[i].prod.DI;
  const bool v3 = Versao(3.00);
  for (int j = 0; j < lista.Count(); ++j) {
    const TDICollectionItem& di = lista[j];
    Grupo("DI", "I18");
    Texto("I19", "nDI", 1, 15, 1, di.nDI, "Numero do Documento de Importação DI/DSI/DA");
    Data(fcData, "I20", "dDI", 10, 10, 1, di.dDI, "Data de registro da DI/DSI/DA");
    Texto("I21", "xLocDesemb", 1, 60, 1, di.xLocDesemb, "Local de Desembaraço");
    Texto("I22", "UFDesemb", 2, 2, 1, di.UFDesemb,
          "Sigla da UF onde ocorreu o Desembaraço Aduaneiro");
    // The clearance state is a required field, so it is checked even when blank, unlike UFTerceiro
    // further down.
    if (!ConferirSiglaUF(Trim(di.UFDesemb))) {
      Alerta("I22", "UFDesemb", "Sigla da UF onde ocorreu o Desembaraço Aduaneiro", kConteudoInvalido);
    }
    Data(fcData, "I23", "dDesemb", 10, 10, 1, di.dDesemb, "Data do Desembaraço Aduaneiro");
    if (v3) {
      Texto("I23a", "tpViaTransp", 1, 2, 1, ViaTransporteToStr(di.tpViaTransp),
            "Via de Transporte Internacional");
      // For sea transport the freight surcharge is a required field, occurrence 1, so a zero
      // amount is asked for as well; for other routes it is optional.
      Decimal(fcDec2, "I23b", "vAFRMM", 0, 15, di.tpViaTransp == tvMaritima ? 1 : 0, di.vAFRMM,
              "Valor da AFRMM");
      Texto("I23c", "tpIntermedio", 1, 1, 1, FormaImportacaoToStr(di.tpIntermedio),
            "Forma de Importação");
      gerador_.GerarCampoCNPJCPF("I23d", "I23d1", di.CNPJ, false, true);
      Texto("I23e", "UFTerceiro", 2, 2, 0, di.UFTerceiro, "Sigla da UF");
      // The third party's state is optional: blanks mean there is none and are not checked.
      if (!Trim(di.UFTerceiro).empty() && !ConferirSiglaUF(Trim(di.UFTerceiro))) {
        Alerta("I23e", "UFTerceiro", "Sigla da UF", kConteudoInvalido);
      }
    }
    Texto("I24", "cExportador", 1, 60, 1, di.cExportador, "Código do exportador");
    // GerarAdi finds the same declaration again by item and declaration index, which is why this
    // loop counts with j and not over the elements.
    GerarAdi(i, j);
    Fecha("/DI");
  }
  if (lista.Count() > 100) AlertaMaximo("I18", "DI", kNumeroItem, 100);
}

void TNFeW::GerarAdi(int i, int j) {
  const TAdiCollection& lista = nfe_.det[i].prod.DI[j].adi;
  for (const TAdiCollectionItem& adi : lista) {
    Grupo("adi", "I25");
    // The addition number may be missing, occurrence 0, while the sequence number on the next line
    // is required.
    Inteiro("I26", "nAdicao", 1, 3, 0, adi.nAdicao, "Numero da Adição");
    Inteiro("I27", "nSeqAdic", 1, 5, 1, adi.nSeqAdic, "Numero seqüencial do item dentro da adição");
    Texto("I28", "cFabricante", 1, 60, 1, adi.cFabricante, "Fabricante");
    Decimal(fcDec2, "I29", "vDescDI", 0, 15, 0, adi.vDescDI,
            "Valor do desconto do item da DI – adição");
    Texto("I29a", "nDraw", 1, 20, 0, adi.nDraw, "Número do Drawback");
    if (!Trim(adi.nDraw).empty() && !ConferirNumeroDrawback(adi.nDraw)) {
      Alerta("I29a", "nDraw", "Número do Drawback", kConteudoInvalido);
    }
    Fecha("/adi");
  }
  // The count is taken per declaration, so two DI entries of 600 additions each raise no alert.
  if (lista.Count() > 999) AlertaMaximo("I25", "adi", kNumeroItem, 999);
}

void TNFeW::GerarDetExport(int i) {
  const TdetExportCollection& lista = nfe_.det[i].prod.detExport;
  for (const TdetExportCollectionItem& e : lista) {
    Grupo("detExport", "I50");
    Texto("I51", "nDraw", 1, 20, 0, e.nDraw, "Número do Drawback");
    if (!Trim(e.nDraw).empty() && !ConferirNumeroDrawback(e.nDraw)) {
      Alerta("I51", "nDraw", "Número do Drawback", kConteudoInvalido);
    }
    // Blanks are no registration: the group would go out empty and block the note.
    if (!Trim(e.nRE).empty() || !Trim(e.chNFe).empty()) {
      // One of the two identifiers is enough to open the group, but then both elements are
      // required, and each is checked whether or not it was the one filled in.
      Grupo("exportInd", "I52");
      Texto("I53", "nRE", 0, 12, 1, e.nRE, "Número do Registro de Exportação");
      if (!ConferirNumeroRE(Trim(e.nRE))) Alerta("I53", "nRE", "Número do Registro de Exportação", kConteudoInvalido);
      // The key is reduced to its digits, so one stored with separators can still meet the exact
      // length of 44.
      Digitos("I54", "chNFe", 44, 44, 1, SomenteNumeros(e.chNFe),
              "Chave de acesso das NF-e referenciadas");
      if (!ConferirChaveAcesso(e.chNFe)) {
        Alerta("I54", "chNFe", "Chave de acesso das NF-e referenciadas", kConteudoInvalido);
      }
      Decimal(fcDec4, "I55", "qExport", 0, 15, 1, e.qExport, "Qtde Exportada");
      Fecha("/exportInd");
    }
    Fecha("/detExport");
  }
  if (lista.Count() > 500) AlertaMaximo("I50", "detExport", kNumeroItem, 500);
}

// Writes the batch group used from 4.00 on; an empty list writes nothing. Quantities carry three
// decimals, so 1.5 goes out as 1.500.
void TNFeW::GerarRastro(int i) {
  const TRastroCollection& lista = nfe_.det[i].prod.rastro;
  for (const TRastroCollectionItem& r : lista) {
    Grupo("rastro", "I80");
    Texto("I81", "nLote", 1, 20, 1, r.nLote, "Número do Lote do medicamento");
    Decimal(fcDec3, "I82", "qLote", 0, 11, 1, r.qLote,
            "Quantidade de produto no Lote do medicamento");
    Data(fcData, "I83", "dFab", 10, 10, 1, r.dFab, "Data de fabricação");
    Data(fcData, "I84", "dVal", 10, 10, 1, r.dVal, "Data de validade");
    Texto("I85", "cAgreg", 1, 20, 0, r.cAgreg, "Código de Agregação");
    Fecha("/rastro");
  }
  if (lista.Count() > 500) AlertaMaximo("I80", "rastro", kNumeroItem, 500);
}

void TNFeW::GerarVeicProd(int i) {
  const TveicProd& v = nfe_.det[i].prod.veicProd;
  // The chassis number decides whether the item is a vehicle. When it is blank the group is
  // skipped, even if other vehicle fields are filled.
  if (Trim(v.chassi).empty()) return;
  const bool v2 = Versao(2.00);
  Grupo("veicProd", "J01");
  Texto("J02", "tpOp", 1, 1, 1, TipoOperacaoVeiculoToStr(v.tpOp), "Tipo da operação");
  Texto("J03", "chassi", 17, 17, 1, v.chassi, "Número do chassi");
  Texto("J04", "cCor", 1, 4, 1, v.cCor, "Cor do Veículo");
  Texto("J05", "xCor", 1, 40, 1, v.xCor, "Descrição da Cor");
  Texto("J06", "pot", 1, 4, 1, v.pot, "Potência Motor");
  // One stored value serves both layouts: from 2.00 on the tag is cilin with 1 to 4 characters,
  // before that it is CM3 with exactly 4. CMT and CMKG further down share v.CMT in the same way.
  if (v2) {
    Texto("J07", "cilin", 1, 4, 1, v.cilin, "Cilindradas");
  } else {
    Texto("J07", "CM3", 4, 4, 1, v.cilin, "Cilindradas");
  }
  Texto("J08", "pesoL", 0, 9, 1, v.pesoL, "Peso Líquido (em kg)");
  Texto("J09", "pesoB", 0, 9, 1, v.pesoB, "Peso Bruto (em kg)");
  Texto("J10", "nSerie", 0, 9, 1, v.nSerie, "Número de série");
  Texto("J11", "tpComb", 1, 2, 1, v.tpComb, "Tipo de combustível");
  Texto("J12", "nMotor", 0, 21, 1, v.nMotor, "Número de Motor");
  if (v2) {
    Texto("J13", "CMT", 1, 9, 1, v.CMT, "Capacidade Máxima de Tração");
  } else {
    Texto("J13", "CMKG", 9, 9, 1, v.CMT, "Capacidade Máxima de Tração");
  }
  Texto("J14", "dist", 0, 4, 1, v.dist, "Distância entre os eixos");
  Inteiro("J16", "anoMod", 0, 4, 1, v.anoMod, "Ano do Modelo de Fabricação");
  Inteiro("J17", "anoFab", 0, 4, 1, v.anoFab, "Ano de Fabricação");
  Texto("J18", "tpPint", 0, 1, 1, v.tpPint, "Tipo de Pintura");
  Inteiro("J19", "tpVeic", 0, 2, 1, v.tpVeic, "Tipo de Veículo");
  Inteiro("J20", "espVeic", 0, 1, 1, v.espVeic, "Espécie de veículo");
  Texto("J21", "VIN", 0, 1, 1, v.VIN, "Condição do VIN");
  Texto("J22", "condVeic", 0, 1, 1, CondicaoVeiculoToStr(v.condVeic), "Condições do Veículo");
  Texto("J23", "cMod", 0, 6, 1, v.cMod, "Modelo do Veículo");
  // Colour code, seating and restriction joined the layout with 2.00, so an older note must not
  // contain them.
  if (v2) {
    Texto("J24", "cCorDENATRAN", 0, 2, 1, v.cCorDENATRAN, "Código da Cor DENATRAN");
    Inteiro("J25", "lota", 1, 3, 1, v.lota, "Indicador de lotação");
    Inteiro("J26", "tpRest", 1, 1, 1, v.tpRest, "Restrição");
  }
  Fecha("/veicProd");
}

// Writes one med per entry, with contents that depend on the version: registration code and
// exemption reason from 4.00 on, lot data before. The maximum consumer price closes the group in
// both.
void TNFeW::GerarMed(int i) {
  const TMedCollection& lista = nfe_.det[i].prod.med;
  const bool v4 = Versao(4.00);
  for (const TMedCollectionItem& m : lista) {
    Grupo("med", "K01");
    if (v4) {
      Texto("K01a", "cProdANVISA", 6, 13, 1, m.cProdANVISA, "Código de Produto da ANVISA");
      const std::string codigo = Trim(m.cProdANVISA);
      // The only six-character content that passes is the word ISENTO: "123456" raises the alert,
      // while a 13-character code isn't looked at here. Characters are counted, not bytes.
      if (ContarCaracteres(codigo) == 6 && codigo != "ISENTO") {
        Alerta("K01a", "cProdANVISA", "Código de Produto da ANVISA", "Valor inválido.");
      }
      Texto("K01b", "xMotivoIsencao", 1, 255, 0, m.xMotivoIsencao, "Código de Produto da ANVISA");
    } else {
      Texto("K02", "nLote", 1, 20, 1, m.nLote, "Número do Lote do medicamento");
      Decimal(fcDec3, "K03", "qLote", 0, 11, 1, m.qLote,
              "Quantidade de produto no Lote do medicamento");
      Data(fcData, "K04", "dFab", 10, 10, 1, m.dFab, "Data de fabricação");
      Data(fcData, "K05", "dVal", 10, 10, 1, m.dVal, "Data de validade");
    }
    Decimal(fcDec2, "K06", "vPMC", 0, 15, 1, m.vPMC, "Preço Máximo ao Consumidor");
    Fecha("/med");
  }
  // Since 4.00 keeps batches in rastro, a second med entry already exceeds the limit there; older
  // layouts list one entry per batch and allow 500.
  const int maximo = v4 ? 1 : 500;
  if (lista.Count() > maximo) AlertaMaximo("K01", "med", kNumeroItem, maximo);
}

// Writes one group per weapon; an empty list leaves the item without any. The limit of 500 is
// checked at the end.
void TNFeW::GerarArma(int i) {
  const TArmaCollection& lista = nfe_.det[i].prod.arma;
  for (const TArmaCollectionItem& a : lista) {
    Grupo("arma", "L01");
    Texto("L02", "tpArma", 1, 1, 1, TipoArmaToStr(a.tpArma), "Indicador do tipo de arma de fogo");
    Texto("L03", "nSerie", 1, 15, 1, a.nSerie, "Número de série");
    Texto("L04", "nCano", 1, 15, 1, a.nCano, "Numero de série do cano");
    Texto("L05", "descr", 1, 256, 1, a.descr, "Descrição completa");
    Fecha("/arma");
  }
  if (lista.Count() > 500) AlertaMaximo("L01", "arma", kNumeroItem, 500);
}

void TNFeW::GerarComb(int i) {
  const TComb& c = nfe_.det[i].prod.comb;
  // A product code of zero or below means the item is no fuel, and whatever else is in comb is
  // ignored.
  if (c.cProdANP <= 0) return;
  Grupo("comb", "L01");
  Inteiro("L102", "cProdANP", 9, 9, 1, c.cProdANP, "Código do produto ANP");
  if (Versao(4.00)) {
    Texto("LA03", "descANP", 2, 95, 1, c.descANP, "Descrição do produto conforme ANP");
    // The three gas shares and the starting value belong to this one product code; for other fuels
    // they are skipped even when filled.
    if (c.cProdANP == 210203001) {
      // A share of exactly 100 % goes out as 100.00: with four decimals it
      // would not fit the field's size.
      const Currency cem = Currency::Units(100);
      // 99.5 becomes 99.5000, which fills the 7 characters exactly, while 100.0000 would need 8.
      // The comparison is exact, so 99.9999 keeps its four decimals. Values other than 100, zero
      // included, are passed as required.
      const auto percentual = [&](const char* id, const char* tag, Currency v, const char* desc) {
        if (v == cem) {
          Decimal(fcDec2, id, tag, 1, 7, 0, v, desc);
        } else {
          Decimal(fcDec4, id, tag, 1, 7, 1, v, desc);
        }
      };
      percentual("LA03a", "pGLP", c.pGLP, "Percentual do GLP derivado do petróleo no produto GLP");
      percentual("LA03b", "pGNn", c.pGNn,
                 "Percentual de Gás Natural Nacional – GLGNn para o produto GLP");
      percentual("LA03c", "pGNi", c.pGNi,
                 "Percentual de Gás Natural Importado – GLGNi para o produto GLP");
      Decimal(fcDec2, "LA03d", "vPart", 1, 15, 1, c.vPart, "Valor de partida");
    }
  } else {
    Decimal(fcDec4, "L102a", "pMixGN", 0, 6, 0, c.pMixGN, "Percentual de Gás Natural");
  }
  if (!Trim(c.CODIF).empty()) {
    Digitos("L103", "CODIF", 0, 21, 1, c.CODIF, "Código de autorização / registro do CODIF");
  }
  // The test is for zero and not for a positive value, so a negative temperature-corrected
  // quantity is written as well.
  if (!c.qTemp.IsZero()) {
    Decimal(fcDec4, "L104", "qTemp", 1, 16, 1, c.qTemp,
            "Quantidade de combustível faturada à temperatura ambiente.");
  }
  // One positive amount among these eight is enough to mark the fuel as carrying the older ICMS
  // groups.
  const bool valoresAntigos =
      c.ICMSComb.vBCICMS.IsPositive() || c.ICMSComb.vICMS.IsPositive() ||
      c.ICMSComb.vBCICMSST.IsPositive() || c.ICMSComb.vICMSST.IsPositive() ||
      c.ICMSInter.vBCICMSSTDest.IsPositive() || c.ICMSInter.vICMSSTDest.IsPositive() ||
      c.ICMSCons.vBCICMSSTCons.IsPositive() || c.ICMSCons.vICMSSTCons.IsPositive();
  // From 2.00 on this branch is taken whatever the amounts are. Below 2.00 a fuel without any of
  // them also comes here, and one with, say, only vICMSSTDest = 10.00 takes the other branch.
  if (Versao(2.00) || !valoresAntigos) {
    Texto("L120", "UFCons", 2, 2, 1, c.UFCons, "Sigla da UF de consumo");
    if (!ConferirSiglaUF(Trim(c.UFCons))) Alerta("L120", "UFcons", "Sigla da UF de consumo", kConteudoInvalido);
    GerarCIDE(i);
    // A nozzle number above zero is what tells that there is a meter reading; without it the
    // readings are not written.
    if (c.encerrante.nBico > 0) GerarEncerrante(i);
    Decimal(fcDec4, "LA17", "pBio", 1, 7, 0, c.pBio, "Percentual do índice de mistura do Biodiesel");
    if (c.origComb.Count() > 0) GerarOrigComb(i);
  } else {
    // No UFCons is written directly in comb on this path; GerarICMSCons puts it inside its own
    // group.
    GerarCIDE(i);
    GerarICMSComb(i);
    GerarICMSInter(i);
    GerarICMSCons(i);
  }
  Fecha("/comb");
}

void TNFeW::GerarCIDE(int i) {
  const TCIDE& c = nfe_.det[i].prod.comb.CIDE;
  // One positive value of the three opens the group, and then all three are required fields: with
  // vCIDE alone filled, base and rate are passed as zero.
  if (!c.qBCProd.IsPositive() && !c.vAliqProd.IsPositive() && !c.vCIDE.IsPositive()) return;
  Grupo("CIDE", "L105");
  Decimal(fcDec4, "L106", "qBCProd", 1, 16, 1, c.qBCProd, "BC da CIDE");
  Decimal(fcDec4, "L107", "vAliqProd", 1, 15, 1, c.vAliqProd, "Valor da alíquota (em reais)");
  Decimal(fcDec2, "L108", "vCIDE", 1, 15, 1, c.vCIDE, "Valor da CIDE");
  Fecha("/CIDE");
}

// The caller has already checked nBico. Nozzle and tank are required, the pump number is optional,
// and both meter readings carry three decimals.
void TNFeW::GerarEncerrante(int i) {
  const Tencerrante& e = nfe_.det[i].prod.comb.encerrante;
  Grupo("encerrante", "LA11");
  Inteiro("LA12", "nBico", 1, 3, 1, e.nBico, "Número de identificação do bico");
  Inteiro("LA13", "nBomba", 1, 3, 0, e.nBomba, "Número de identificação da bomba");
  Inteiro("LA14", "nTanque", 1, 3, 1, e.nTanque, "Número de identificação do tanque");
  Decimal(fcDec3, "LA15", "vEncIni", 1, 15, 1, e.vEncIni,
          "Valor do Encerrante no início do abastecimento");
  Decimal(fcDec3, "LA16", "vEncFin", 1, 15, 1, e.vEncFin,
          "Valor do Encerrante no final do abastecimento");
  Fecha("/encerrante");
}

// Writes the origins of the fuel, one group per entry with import indicator, state code and share.
// GerarComb skips the call for an empty list; more than 30 entries raise an alert.
void TNFeW::GerarOrigComb(int i) {
  const TorigCombCollection& lista = nfe_.det[i].prod.comb.origComb;
  for (const TorigCombCollectionItem& o : lista) {
    Grupo("origComb", "LA18");
    Texto("LA19", "indImport", 1, 1, 1, IndImportToStr(o.indImport), "indicador de importação");
    Inteiro("LA20", "cUFOrig", 2, 2, 1, o.cUFOrig, "Código IBGE da UF");
    Decimal(fcDec4, "LA21", "pOrig", 1, 7, 1, o.pOrig, "Percentual originário para a UF");
    Fecha("/origComb");
  }
  if (lista.Count() > 30) AlertaMaximo("LA18", "origComb", kNumeroItem, 30);
}

// Unlike its two neighbours this group has no test of its own. If the positive amount that led
// here sits in ICMSInter or ICMSCons, the four fields of this group are passed as zero.
void TNFeW::GerarICMSComb(int i) {
  const TICMSComb& c = nfe_.det[i].prod.comb.ICMSComb;
  Grupo("ICMSComb", "L109");
  Decimal(fcDec2, "L110", "vBCICMS", 1, 15, 1, c.vBCICMS, "BC do ICMS");
  Decimal(fcDec2, "L111", "vICMS", 1, 15, 1, c.vICMS, "Valor do ICMS");
  Decimal(fcDec2, "L112", "vBCICMSST", 1, 15, 1, c.vBCICMSST, "BC do ICMS ST retido");
  Decimal(fcDec2, "L113", "vICMSST", 1, 15, 1, c.vICMSST, "Valor do ICMS Substituição Tributaria");
  Fecha("/ICMSComb");
}

void TNFeW::GerarICMSInter(int i) {
  const TICMSInter& c = nfe_.det[i].prod.comb.ICMSInter;
  // Both amounts zero or negative means no operation between states, and the group is left out.
  if (!c.vBCICMSSTDest.IsPositive() && !c.vICMSSTDest.IsPositive()) return;
  Grupo("ICMSInter", "L114");
  Decimal(fcDec2, "L115", "vBCICMSSTDest", 1, 15, 1, c.vBCICMSSTDest,
          "BC do ICMS ST da UF de destino");
  Decimal(fcDec2, "L116", "vICMSSTDest", 1, 15, 1, c.vICMSSTDest,
          "Valor do ICMS Substituição Tributaria da UF de Destino");
  Fecha("/ICMSInter");
}

void TNFeW::GerarICMSCons(int i) {
  const TICMSCons& c = nfe_.det[i].prod.comb.ICMSCons;
  // The state of consumption alone is enough to write this group, even with both amounts at zero.
  // The reverse holds too: with an amount and a blank state the group is written, and the state is
  // still checked.
  if (!c.vBCICMSSTCons.IsPositive() && !c.vICMSSTCons.IsPositive() && Trim(c.UFcons).empty()) {
    return;
  }
  Grupo("ICMSCons", "L117");
  Decimal(fcDec2, "L118", "vBCICMSSTCons", 1, 15, 1, c.vBCICMSSTCons,
          "Valor do ICMS ST da UF de consumo");
  Decimal(fcDec2, "L119", "vICMSSTCons", 1, 15, 1, c.vICMSSTCons,
          "Valor do ICMS Substituição Tributaria da UF de Consumo");
  Texto("L120", "UFCons", 2, 2, 1, c.UFcons, "Sigla da UF de consumo");
  if (!ConferirSiglaUF(Trim(c.UFcons))) Alerta("L120", "UFcons", "Sigla da UF de consumo", kConteudoInvalido);
  Fecha("/ICMSCons");
}

// Splits the item into service or goods and writes the matching taxes. PIS and COFINS, with their
// substitution groups, are called on both paths after that split.
void TNFeW::GerarImposto(int i) {
  const TImposto& imp = nfe_.det[i].imposto;
  Grupo("imposto", "M01");
  Decimal(fcDec2, "M02", "vTotTrib", 1, 15, 0, imp.vTotTrib, "Valor Aproximado Total de Tributos");
  // A list code of blanks (a padded column) is no code: the item stays a
  // goods item and keeps its ICMS.
  const bool servico = imp.ISSQN.cSitTrib != ISSQNcSitTribVazio ||
                       (nfe_.infNFe.versao > 3.00 + 1e-9 && !Trim(imp.ISSQN.cListServ).empty());
  if (servico) {
    // A service gets IPI from 3.00 on, ahead of ISSQN, and neither ICMS nor II.
    if (Versao(3.00)) GerarIPI(i);
    GerarISSQN(i);
  } else {
    // Goods get ICMS, IPI and II, in the order the layout expects.
    GerarICMS(i);
    GerarIPI(i);
    GerarII(i);
  }
  GerarPIS(i);
  GerarPISST(i);
  GerarCOFINS(i);
  GerarCOFINSST(i);
  // The share percentage decides on this group: with pICMSInterPart at zero it is left out, even
  // if other amounts in it are filled.
  if (imp.ICMSUFDest.pICMSInterPart.IsPositive()) GerarICMSUFDest(i);
  Fecha("/imposto");
}

}  // namespace nfe
