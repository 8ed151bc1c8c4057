// Item, tax, total, transport, billing, payment and closing groups of the
// NF-e writer against fragments written from the layout tables.
#include <gtest/gtest.h>

#include "nfe_component/util/assinatura_dfe.h"
#include "nfe_component/writer/nfe_w.h"
#include "nfe_component/writer/nfe_w_test_util.h"

namespace nfe {
namespace {

using testes::Contem;
using testes::DocumentoMinimo;
using testes::Trecho;

// Amounts go in as decimal text, for example "1.2345", so each test hands over exact digits
// instead of a double literal. Expected fragments then follow from the decimals the writer gives
// each tag: "5" becomes 5.00 in vDup, and "1.5" becomes 1.5000000000 in the daily cane supply.
Currency Valor(const char* t) { return Currency::ParseOrZero(t); }

// Holds the result of one writing run, copied out of the writer so that it outlives it. Alerts
// arrive as one text with a line break per alert, which the list test relies on when it counts
// line breaks to prove that nothing else was reported.
struct Saida {
  std::string xml;
  std::string alertas;
  bool ok = false;
};

// Builds a fresh TNFeW per call, so settings made through opcoes last for that run alone. The note
// comes in by non-const reference because writing can change it: an empty cEnq holds "999"
// afterwards. A test that writes the same note twice must allow for what the first run left there.
// Since opcoes is a plain function pointer, a lambda passed here cannot capture anything.
Saida EscreverNota(TNFe& nfe, void (*opcoes)(TNFeW&) = nullptr) {
  TNFeW w(nfe);
  // Options must be set before GerarXml, because the text and the alerts are produced during that
  // call.
  if (opcoes) opcoes(w);
  Saida s;
  s.ok = w.GerarXml();
  s.xml = w.Gerador().ArquivoFormatoXML();
  s.alertas = testes::Alertas(w);
  return s;
}

// Code 9 stands alone in the group, and the fragment runs from the opening to the closing tag, so
// an empty carrier, vehicle or trailer element would break the match.
TEST(TNFeWTranspTest, TransportWithoutDataHasOnlyTheFreightMode) {
  TNFe nfe;
  DocumentoMinimo(nfe, 4.00);
  nfe.transp.modFrete = mfSemFrete;
  EXPECT_TRUE(Contem(EscreverNota(nfe).xml, "<transp><modFrete>9</modFrete></transp>"));
}

TEST(TNFeWTranspTest, CarrierRegistrationIsKeptWhenExemptElseReducedToDigits) {
  TNFe nfe;
  DocumentoMinimo(nfe, 4.00);
  nfe.transp.transporta.xNome = "TRANSP";
  nfe.transp.transporta.IE = "ISENTO";
  EXPECT_TRUE(Contem(EscreverNota(nfe).xml, "<transporta><xNome>TRANSP</xNome><IE>ISENTO</IE>"
                                        "</transporta>"));
  nfe.transp.transporta.IE = "110.042.490.114";
  EXPECT_TRUE(Contem(EscreverNota(nfe).xml, "<IE>110042490114</IE>"));
}

// Going over the maximum of five is reported, but it does not shorten the output. The plates run
// from ABC1230 to ABC1235, so finding ABC1235 proves that the sixth trailer, the one past the
// limit, reached the XML.
TEST(TNFeWTranspTest, SixTrailersGiveOneCountAlertAndAreAllWritten) {
  TNFe nfe;
  DocumentoMinimo(nfe, 4.00);
  for (int i = 0; i < 6; ++i) nfe.transp.reboque.Add().placa = "ABC123" + std::to_string(i);
  const Saida s = EscreverNota(nfe);
  EXPECT_TRUE(Contem(s.alertas, "ID:X22/reboque(Reboque) - Número de ocorrências maior que o "
                                "máximo permitido - Máximo 5."))
      << s.alertas;
  EXPECT_TRUE(Contem(s.xml, "<reboque><placa>ABC1235</placa></reboque>"));
}

// A single fragment spans the end of the trailer to the end of transp, so it fixes the order
// reboque, vagao, balsa, vol and fails if anything slips between them.
TEST(TNFeWTranspTest, WagonAndFerryFollowTheTrailersAndPrecedeTheVolumes) {
  TNFe nfe;
  DocumentoMinimo(nfe, 4.00);
  nfe.transp.reboque.Add().placa = "ABC1234";
  nfe.transp.vagao = "V1";
  nfe.transp.balsa = "B1";
  nfe.transp.vol.Add().qVol = 2;
  EXPECT_TRUE(Contem(EscreverNota(nfe).xml, "</reboque><vagao>V1</vagao><balsa>B1</balsa>"
                                            "<vol><qVol>2</qVol></vol></transp>"));
}

TEST(TNFeWTranspTest, StateAbbreviationsAreCheckedAsWritten) {
  // The state is written trimmed; its check judges what is written, so blanks
  // or a line break around a valid state give no alert, and a state of
  // blanks only (left out) gives none either.
  struct Caso {
    const char* nome;
    double versao;
    void (*preencher)(TNFe&, const char*);
    const char* uf;
    const char* escrito;  // expected fragment, or "" for no UF element
    const char* alerta;   // expected alert, or "" for none
  };
  // xNome is filled as well so that the state has a known neighbour; the expected fragment can
  // then show where UF stands as well as its value.
  const auto transportadora = [](TNFe& n, const char* uf) {
    n.transp.transporta.xNome = "TRANSP";
    n.transp.transporta.UF = uf;
  };
  const auto veiculo = [](TNFe& n, const char* uf) {
    n.transp.veicTransp.placa = "ABC1234";
    n.transp.veicTransp.UF = uf;
  };
  const auto reboque = [](TNFe& n, const char* uf) {
    TReboqueCollectionItem& r = n.transp.reboque.Add();
    r.placa = "XYZ1234";
    r.UF = uf;
  };
  // Both pairs of place fields are filled with the same state, leaving the layout to decide which
  // pair is written: the 4.00 rows expect UFSaidaPais, the 3.00 rows UFEmbarq.
  const auto exportacao = [](TNFe& n, const char* uf) {
    n.exporta.UFSaidaPais = uf;
    n.exporta.xLocExporta = "PORTO";
    n.exporta.UFEmbarq = uf;
    n.exporta.xLocEmbarq = "SANTOS";
  };
  // Rows with blanks only expect a group that closes right after placa, which proves that UF is
  // missing altogether and not written empty. Invalid rows still expect the bad state in the XML
  // next to its alert, because reporting does not suppress the value.
  const Caso casos[] = {
      {"TransportadoraComBrancos", 4.00, transportadora, " SP ", "<xNome>TRANSP</xNome><UF>SP</UF>", ""},
      {"TransportadoraInvalida", 4.00, transportadora, "XX", "<UF>XX</UF>", "ID:X10/UF(Sigla da UF) - Conteúdo inválido."},
      {"VeiculoComBranco", 4.00, veiculo, " MG", "<placa>ABC1234</placa><UF>MG</UF>", ""},
      {"VeiculoSoBrancos", 4.00, veiculo, "   ", "<veicTransp><placa>ABC1234</placa></veicTransp>", ""},
      {"VeiculoInvalido", 4.00, veiculo, "ZZ", "<UF>ZZ</UF>", "ID:X20/UF(Sigla da UF) - Conteúdo inválido."},
      {"ReboqueComQuebra", 4.00, reboque, "RJ\r\n", "<placa>XYZ1234</placa><UF>RJ</UF>", ""},
      {"ReboqueSoBrancos", 4.00, reboque, " ", "<reboque><placa>XYZ1234</placa></reboque>", ""},
      {"ReboqueInvalido", 4.00, reboque, "ZZ", "<UF>ZZ</UF>", "ID:X24/UF(Sigla da UF) - Conteúdo inválido."},
      {"SaidaDoPaisComBranco", 4.00, exportacao, " RJ", "<UFSaidaPais>RJ</UFSaidaPais>", ""},
      {"SaidaDoPaisInvalida", 4.00, exportacao, "ZZ", "<UFSaidaPais>ZZ</UFSaidaPais>",
       "ID:ZA02/UFSaidaPais(Sigla da UF onde ocorrerá o embarque dos produtos) - Conteúdo inválido."},
      {"EmbarqueComBranco", 3.00, exportacao, "RJ ", "<UFEmbarq>RJ</UFEmbarq>", ""},
      {"EmbarqueInvalido", 3.00, exportacao, "ZZ", "<UFEmbarq>ZZ</UFEmbarq>",
       "ID:ZA02/UFEmbarq(Sigla da UF onde ocorrerá o embarque dos produtos) - Conteúdo inválido."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TNFe nfe;
    DocumentoMinimo(nfe, c.versao);
    c.preencher(nfe, c.uf);
    const Saida s = EscreverNota(nfe);
    EXPECT_TRUE(Contem(s.xml, c.escrito)) << Trecho(s.xml, "</total>", "</infNFe>");
    // Where no alert is expected the whole run must succeed, a wider demand than the absence of
    // one text. Where one is expected, its presence is enough, and other alerts are tolerated.
    if (*c.alerta == '\0') {
      EXPECT_TRUE(s.ok) << s.alertas;
    } else {
      EXPECT_TRUE(Contem(s.alertas, c.alerta)) << s.alertas;
    }
  }
}

// Checks both sides of each limit on one note: exactly the maximum must pass without complaint,
// and one more must give a single alert while the extra item is still written. For the instalments
// that means 120 items with a good result, then 121 with one alert.
TEST(TNFeWListasTest, ListsOverTheirMaximumAreWrittenWholeAndCountedOnce) {
  struct Caso {
    const char* nome;
    int maximo;
    // Must add an item that raises no alert of its own. Otherwise the run at the maximum would not
    // succeed, and the later count of alert lines would exceed one.
    void (*acrescentar)(TNFe&);
    // Serves as the text to count, so it must occur exactly once per item. The observation groups
    // end in a blank instead of a bracket because their opening tag carries the xCampo attribute.
    const char* grupo;   // opening text of one written item
    const char* alerta;  // the count alert
  };
  const Caso casos[] = {
      {"Duplicatas", 120,
       [](TNFe& n) {
         TDupCollectionItem& d = n.cobr.dup.Add();
         d.nDup = "001";
         // Number and due date are both given because layout 4.00 requires them; leaving them out
         // would add missing-value alerts to the count alert under test.
         d.dVenc = platform::EncodeDateTime(2019, 1, 10, 0, 0, 0);
         d.vDup = Valor("1");
       },
       "<dup>", "ID:Y07/dup(Numero do item) - Número de ocorrências maior que o máximo permitido - Máximo 120."},
      {"Pagamentos", 100,
       [](TNFe& n) {
         TpagCollectionItem& p = n.pag.Add();
         p.tPag = fpDinheiro;
         p.vPag = Valor("1");
       },
       "<detPag>", "ID:YA01/pag() - Número de ocorrências maior que o máximo permitido - Máximo 100."},
      {"ObservacoesContribuinte", 10,
       [](TNFe& n) {
         TobsContCollectionItem& o = n.infAdic.obsCont.Add();
         o.xCampo = "Campo";
         o.xTexto = "Texto";
       },
       "<obsCont ", "ID:Z04/obsCont(Observações de interesse do Contribuite) - Número de ocorrências maior "
                    "que o máximo permitido - Máximo 10."},
      {"ObservacoesFisco", 10,
       [](TNFe& n) {
         TobsFiscoCollectionItem& o = n.infAdic.obsFisco.Add();
         o.xCampo = "Campo";
         o.xTexto = "Texto";
       },
       "<obsFisco ", "ID:Z07/obsFisco(Observações de interesse do Fisco) - Número de ocorrências maior que "
                     "o máximo permitido - Máximo 10."},
      {"Processos", 100,
       [](TNFe& n) { n.infAdic.procRef.Add().nProc = "123"; },
       "<procRef>", "ID:Z10/procRef() - Número de ocorrências maior que o máximo permitido - Máximo 100."},
      {"DeducoesCana", 10,
       [](TNFe& n) {
         // Setting safra again with each deduction changes nothing; only the deduc list grows from
         // call to call.
         n.cana.safra = "2018";
         TDeducCollectionItem& d = n.cana.deduc.Add();
         d.xDed = "TAXA";
         d.vDed = Valor("1");
       },
       "<deduc>", "ID:ZC10/deduc(Grupo de Deduções – Taxas e Contribuições) - Número de ocorrências maior "
                  "que o máximo permitido - Máximo 10."},
  };
  // Counts occurrences by searching again one position past the last hit, so it would count
  // overlapping matches too. The searched texts here cannot overlap themselves, so the result is
  // the number of items or alerts.
  const auto contar = [](const std::string& texto, const std::string& parte) {
    int n = 0;
    for (size_t p = texto.find(parte); p != std::string::npos; p = texto.find(parte, p + 1)) ++n;
    return n;
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TNFe nfe;
    DocumentoMinimo(nfe, 4.00);
    // Fills the list exactly to its limit first, so that the single further item below is what
    // tips it over. Without this step an off-by-one in the limit would pass unnoticed.
    for (int i = 0; i < c.maximo; ++i) c.acrescentar(nfe);
    Saida s = EscreverNota(nfe);
    EXPECT_TRUE(s.ok) << s.alertas;
    c.acrescentar(nfe);
    s = EscreverNota(nfe);
    EXPECT_EQ(contar(s.xml, c.grupo), c.maximo + 1);
    EXPECT_EQ(contar(s.alertas, c.alerta), 1) << s.alertas;
    // One line break means one alert in the whole run: the overrun is reported once for the list
    // and not again for the surplus item.
    EXPECT_EQ(contar(s.alertas, "\n"), 1) << s.alertas;
  }
}

// The same instalment, holding just an amount, is written under two layouts. In 3.10 the missing
// number and date are left out without an alert; in 4.00 they appear as empty tags and each is
// reported.
TEST(TNFeWCobrTest, InstalmentNumberAndDueDateAreRequiredFromLayout400) {
  TNFe nfe;
  DocumentoMinimo(nfe, 3.10);
  nfe.cobr.dup.Add().vDup = Valor("5");
  Saida s = EscreverNota(nfe);
  EXPECT_TRUE(Contem(s.xml, "<cobr><dup><vDup>5.00</vDup></dup></cobr>"));
  EXPECT_TRUE(s.ok) << s.alertas;
  // Changing the layout on the same note leaves the version as the one difference between the two
  // runs, so the new tags and alerts can come from nothing else.
  nfe.infNFe.versao = 4.00;
  s = EscreverNota(nfe);
  EXPECT_TRUE(Contem(s.xml, "<cobr><dup><nDup/><dVenc/><vDup>5.00</vDup></dup></cobr>"));
  EXPECT_TRUE(Contem(s.alertas, "ID:Y08/nDup(Número da duplicata) - Nenhum valor informado."));
  EXPECT_TRUE(Contem(s.alertas, "ID:Y09/dVenc(Data de vencimento) - Nenhum valor informado."));
}

// With only the original value filled, layout 4.00 completes the invoice: an empty number with an
// alert, and zero for discount and net value. Layout 3.10 writes nothing but the value that was
// given. No options are passed, so this is how the writer behaves with its defaults.
TEST(TNFeWCobrTest, InvoiceFieldsBecomeRequiredFromLayout400WithTheOption) {
  TNFe nfe;
  DocumentoMinimo(nfe, 4.00);
  nfe.cobr.fat.vOrig = Valor("10");
  Saida s = EscreverNota(nfe);
  EXPECT_TRUE(Contem(s.xml, "<cobr><fat><nFat/><vOrig>10.00</vOrig><vDesc>0.00</vDesc>"
                            "<vLiq>0.00</vLiq></fat></cobr>"));
  EXPECT_TRUE(Contem(s.alertas, "/nFat(Número da fatura) - Nenhum valor informado.")) << s.alertas;
  nfe.infNFe.versao = 3.10;
  s = EscreverNota(nfe);
  EXPECT_TRUE(Contem(s.xml, "<cobr><fat><vOrig>10.00</vOrig></fat></cobr>"));
}

// Takes one note through four shapes of the payment block: none in layout 3.10 for the model the
// minimal note starts with, one pag per payment for model 65, a single pag with a detPag per
// payment in 4.00, and an empty pag when there are no payments. The steps build on each other, so
// their order matters.
TEST(TNFeWPagTest, PaymentGroupsByLayoutAndModel) {
  TNFe nfe;
  DocumentoMinimo(nfe, 3.10);
  TpagCollectionItem& p = nfe.pag.Add();
  p.tPag = fpDinheiro;
  p.vPag = Valor("10");
  EXPECT_FALSE(Contem(EscreverNota(nfe).xml, "<pag>"));
  nfe.ide.mod = 65;
  // No amount is given for this payment; it is still written, with vPag as 0.00.
  nfe.pag.Add().tPag = fpCheque;
  EXPECT_TRUE(Contem(EscreverNota(nfe).xml, "</transp><pag><tPag>01</tPag><vPag>10.00</vPag></pag>"
                                        "<pag><tPag>02</tPag><vPag>0.00</vPag></pag>"));
  nfe.infNFe.versao = 4.00;
  // Change given back belongs to the whole block, not to a payment: it follows the last detPag,
  // and "1.5" is written as 1.50.
  nfe.pag.vTroco = Valor("1.5");
  EXPECT_TRUE(Contem(EscreverNota(nfe).xml,
                     "<pag><detPag><tPag>01</tPag><vPag>10.00</vPag></detPag><detPag><tPag>02"
                     "</tPag><vPag>0.00</vPag></detPag><vTroco>1.50</vTroco></pag>"));
  nfe.pag.Clear();
  // The list and the change are emptied by separate statements. In 4.00 the block is still
  // expected, as an opening and closing pag with nothing inside.
  nfe.pag.vTroco = Currency();
  EXPECT_TRUE(Contem(EscreverNota(nfe).xml, "</transp><pag></pag>"));
}

// Card data is filled from the start, yet the first run must close detPag straight after vPag,
// because no integration type has been chosen. Setting tpIntegra is what opens the group.
TEST(TNFeWPagTest, CardGroupOnlyWithAnIntegrationType) {
  TNFe nfe;
  DocumentoMinimo(nfe, 4.00);
  TpagCollectionItem& p = nfe.pag.Add();
  p.tPag = fpCartaoCredito;
  p.vPag = Valor("10");
  p.CNPJ = "01027058000191";
  p.tBand = bcMasterCard;
  p.cAut = "999";
  // The payment term is written ahead of the payment means, whatever order the fields are assigned
  // in; ipPrazo gives code 1.
  p.indPag = ipPrazo;
  EXPECT_TRUE(Contem(EscreverNota(nfe).xml, "<detPag><indPag>1</indPag><tPag>03</tPag><vPag>10.00"
                                        "</vPag></detPag>"));
  p.tpIntegra = tinIntegrado;
  // With no brand, the tag is omitted instead of written empty: in the expected text cAut follows
  // CNPJ directly.
  p.tBand = bcNenhum;
  EXPECT_TRUE(Contem(EscreverNota(nfe).xml, "<card><tpIntegra>1</tpIntegra><CNPJ>01027058000191"
                                        "</CNPJ><cAut>999</cAut></card>"));
}

TEST(TNFeWClosingTest, PaymentIntermediaryAndTechnicalResponsibleByLayoutAndModel) {
  // pag from 3.00 for NFC-e and from 4.00 for every model; infIntermed and
  // infRespTec only from 4.00 (older schemas have no place for them).
  struct Caso {
    double versao;
    int modelo;
    const char* pag;  // expected payment fragment, or "" for no pag at all
    bool grupos400;
  };
  // Three rows lie below 4.00 and expect neither closing group, the last one expects both. The
  // payment of the 3.00 row sits directly in pag, while in the 4.00 row it is wrapped in detPag.
  const Caso casos[] = {
      {2.00, 65, "", false},
      {3.00, 65, "</transp><pag><tPag>01</tPag><vPag>10.00</vPag></pag>", false},
      {3.10, 55, "", false},
      {4.00, 55, "</transp><pag><detPag><tPag>01</tPag><vPag>10.00</vPag></detPag></pag>", true},
  };
  for (const Caso& c : casos) {
    // std::to_string prints a double with six decimals, so a failing first row is labelled
    // 2.000000/65.
    SCOPED_TRACE(std::to_string(c.versao) + "/" + std::to_string(c.modelo));
    TNFe nfe;
    DocumentoMinimo(nfe, c.versao, crtRegimeNormal, c.modelo);
    TpagCollectionItem& p = nfe.pag.Add();
    p.tPag = fpDinheiro;
    p.vPag = Valor("10");
    // Both groups are filled for all rows, so when one is missing from the XML the reason is the
    // layout and not missing data.
    nfe.infIntermed.CNPJ = "11444777000161";
    nfe.infIntermed.idCadIntTran = "LOJA1";
    nfe.infRespTec.CNPJ = "11222333000181";
    nfe.infRespTec.xContato = "Suporte";
    nfe.infRespTec.email = "a@b.com.br";
    nfe.infRespTec.fone = "1133334444";
    const std::string xml = EscreverNota(nfe).xml;
    if (*c.pag == '\0') {
      EXPECT_FALSE(Contem(xml, "<pag>")) << Trecho(xml, "</total>", "</infNFe>");
    } else {
      EXPECT_TRUE(Contem(xml, c.pag)) << Trecho(xml, "</total>", "</infNFe>");
    }
    // Comparing with the expected flag covers both directions: the groups must be present in 4.00
    // and absent in the older layouts.
    EXPECT_EQ(Contem(xml, "<infIntermed><CNPJ>11444777000161</CNPJ>"), c.grupos400);
    EXPECT_EQ(Contem(xml, "<infRespTec><CNPJ>11222333000181</CNPJ>"), c.grupos400);
  }
}

// The two kinds of observation treat the field name differently. " Campo " keeps its blanks in
// obsCont, while in obsFisco the name is trimmed and its quotation marks become &quot; so that
// they cannot end the attribute early.
TEST(TNFeWInfAdicTest, ContributorFieldNameKeepsBlanksFiscoTrimsAndBothAreEscaped) {
  TNFe nfe;
  DocumentoMinimo(nfe, 4.00);
  TobsContCollectionItem& c = nfe.infAdic.obsCont.Add();
  c.xCampo = " Campo ";
  c.xTexto = "T1";
  TobsFiscoCollectionItem& f = nfe.infAdic.obsFisco.Add();
  f.xCampo = " Lei \"1\" ";
  f.xTexto = "T2";
  TobsContCollectionItem& longo = nfe.infAdic.obsCont.Add();
  // This name has 21 characters and must draw the length alert. It goes into a second entry, so
  // the first can still be checked as a clean opening of infAdic.
  longo.xCampo = "123456789012345678901";
  longo.xTexto = "T3";
  const Saida s = EscreverNota(nfe);
  EXPECT_TRUE(Contem(s.xml, "<infAdic><obsCont xCampo=\" Campo \"><xTexto>T1</xTexto></obsCont>"));
  EXPECT_TRUE(Contem(s.xml, "<obsFisco xCampo=\"Lei &quot;1&quot;\"><xTexto>T2</xTexto></obsFisco>"));
  EXPECT_TRUE(Contem(s.alertas, "ID:ZO5/xCampo(Identificação do Campo) - Tamanho maior que o "
                                "máximo permitido."))
      << s.alertas;

  // A field name of blanks only is reported as missing, under each group's ID.
  nfe.infAdic.obsCont[0].xCampo = "  ";
  // The 21-character name is replaced by a valid one, which leaves the blank names as the reason
  // for the alerts expected below.
  nfe.infAdic.obsCont[1].xCampo = "Campo";
  nfe.infAdic.obsFisco[0].xCampo = " ";
  const Saida vazio = EscreverNota(nfe);
  EXPECT_TRUE(Contem(vazio.alertas, "ID:ZO5/xCampo(Identificação do Campo) - Nenhum valor informado."))
      << vazio.alertas;
  EXPECT_TRUE(Contem(vazio.alertas, "ID:ZO8/xCampo(Identificação do Campo) - Nenhum valor informado."))
      << vazio.alertas;
}

// One entry per day fills the list to its limit of 31 without an alert; a 32nd entry must trigger
// the count alert.
TEST(TNFeWInfAdicTest, SugarCaneDailySupplyAllowsThirtyOneDays) {
  TNFe nfe;
  DocumentoMinimo(nfe, 4.00);
  nfe.cana.safra = "2018";
  nfe.cana.ref = "12/2018";
  for (int d = 1; d <= 31; ++d) {
    TForDiaCollectionItem& f = nfe.cana.forDia.Add();
    f.dia = d;
    f.qtde = Valor("1.5");
  }
  Saida s = EscreverNota(nfe);
  // Searching for the bare group name rules out a count alert as well as any other alert that
  // mentions the group.
  EXPECT_FALSE(Contem(s.alertas, "forDia")) << s.alertas;
  // Day is an attribute of the group, and the quantity carries ten decimals: "1.5" becomes
  // 1.5000000000. Testing day 31 shows that the last permitted entry is written.
  EXPECT_TRUE(Contem(s.xml, "<forDia dia=\"31\"><qtde>1.5000000000</qtde></forDia>"));
  nfe.cana.forDia.Add().dia = 32;
  s = EscreverNota(nfe);
  EXPECT_TRUE(Contem(s.alertas, "/forDia(Grupo de Fornecimento diário de cana) - Número de "
                                "ocorrências maior que o máximo permitido - Máximo 31."))
      << s.alertas;
}

// Builds the group up in stages: no data gives no group, contact data gives the plain group, an
// identifier alone adds nothing, and identifier plus token add both idCSRT and hashCSRT after the
// telephone.
TEST(TNFeWInfRespTecTest, TechnicalResponsibleAndItsCsrtHash) {
  TNFe nfe;
  DocumentoMinimo(nfe, 4.00);
  EXPECT_FALSE(Contem(EscreverNota(nfe).xml, "<infRespTec>"));
  nfe.infRespTec.CNPJ = "11222333000181";
  nfe.infRespTec.xContato = "Suporte";
  nfe.infRespTec.email = "a@b.com.br";
  nfe.infRespTec.fone = "1133334444";
  EXPECT_TRUE(Contem(EscreverNota(nfe).xml,
                     "<infRespTec><CNPJ>11222333000181</CNPJ><xContato>Suporte</xContato>"
                     "<email>a@b.com.br</email><fone>1133334444</fone></infRespTec>"));
  // An identifier without its token makes no hash: neither field is written.
  EXPECT_TRUE(Contem(EscreverNota(nfe, [](TNFeW& w) { w.SetIdCSRT(1); }).xml,
                     "<fone>1133334444</fone></infRespTec>"));
  // Identifier and token belong to the writer, not to the note. They have to be set together in
  // this one call, since the identifier given in the previous call went away with its writer.
  const Saida s = EscreverNota(nfe, [](TNFeW& w) {
    w.SetIdCSRT(1);
    w.SetCSRT("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO");
  });
  // The expected hash is computed from the token and the access key. substr(3) drops the
  // three-character prefix of Id, and it would throw if Id held fewer than three characters. The
  // identifier itself is padded to two digits, so 1 is written as 01.
  const std::string hash = CalcularHashCSRT("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO",
                                            nfe.infNFe.Id.substr(3));
  EXPECT_TRUE(Contem(s.xml, "<fone>1133334444</fone><idCSRT>01</idCSRT><hashCSRT>" + hash +
                                "</hashCSRT></infRespTec>"));
}

// Two sources can supply the hash: the values stored in the note and the token configured in the
// writer. The stored pair is written back unchanged when no token is set; with a token, the
// writer's identifier and a newly computed hash replace both.
TEST(TNFeWInfRespTecTest, StoredCsrtHashIsKeptWhenTheWriterHasNoToken) {
  TNFe nfe;
  DocumentoMinimo(nfe, 4.00);
  nfe.infRespTec.CNPJ = "11222333000181";
  nfe.infRespTec.xContato = "Suporte";
  nfe.infRespTec.email = "a@b.com.br";
  nfe.infRespTec.fone = "1133334444";
  // As a note read from its XML holds them.
  nfe.infRespTec.idCSRT = 1;
  nfe.infRespTec.hashCSRT = "aWv6LeEM4X6u4+qBI2OYZ8grigw=";
  EXPECT_TRUE(Contem(EscreverNota(nfe).xml, "<fone>1133334444</fone><idCSRT>01</idCSRT>"
                                        "<hashCSRT>aWv6LeEM4X6u4+qBI2OYZ8grigw=</hashCSRT>"
                                        "</infRespTec>"));
  // A configured token makes the hash of this key, whatever the note held.
  const Saida s = EscreverNota(nfe, [](TNFeW& w) {
    // The identifier differs from the stored 1 on purpose: 02 in the output proves that the
    // writer's setting took precedence, which an equal number could not show.
    w.SetIdCSRT(2);
    w.SetCSRT("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO");
  });
  const std::string hash = CalcularHashCSRT("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO",
                                            nfe.infNFe.Id.substr(3));
  EXPECT_TRUE(Contem(s.xml, "<idCSRT>02</idCSRT><hashCSRT>" + hash + "</hashCSRT>"));
}

TEST(TNFeWProdTest, BarcodesInLayout400AndTheGtinCheck) {
  TNFe nfe;
  DocumentoMinimo(nfe, 4.00);
  Saida s = EscreverNota(nfe);
  EXPECT_TRUE(Contem(s.xml, "<cEAN>SEM GTIN</cEAN>"));
  EXPECT_TRUE(Contem(s.xml, "<cEANTrib>SEM GTIN</cEANTrib>"));
  // Looks at the note itself, not the XML: after a 4.00 run the item holds the text SEM GTIN in
  // its barcode field.
  EXPECT_EQ(nfe.det[0].prod.cEAN, "SEM GTIN");
  nfe.infNFe.versao = 3.10;
  // Both codes are emptied before the 3.10 run, because after the 4.00 run the item no longer
  // holds an empty cEAN. With the old text left in place, the expected empty tag could not appear.
  nfe.det[0].prod.cEAN = "";
  nfe.det[0].prod.cEANTrib = "";
  s = EscreverNota(nfe);
  EXPECT_TRUE(Contem(s.xml, "<cProd>1</cProd><cEAN/><xProd>"));
  // The last digit fails the GTIN check. With weights 1 and 3 alternating, the first twelve digits
  // 789123456789 sum to 135, so the check digit is 140 - 135 = 5, not 1. The code is reported and
  // still written as given.
  nfe.det[0].prod.cEAN = "7891234567891";
  s = EscreverNota(nfe);
  EXPECT_TRUE(Contem(s.alertas, "ID:I03/cEAN(Código de Barra do Item) - Código GTIN inválido."))
      << s.alertas;
  EXPECT_TRUE(Contem(s.xml, "<cEAN>7891234567891</cEAN>"));
}

// The check reads the code as it is written: blanks around it are not part
// of it, and a blank code is an empty one.
TEST(TNFeWProdTest, GtinCheckReadsTheWrittenCode) {
  struct Caso {
    double versao;
    const char* cEAN;
    const char* escrito;
    const char* alerta;  // nullptr: no alert on cEAN
  };
  // The first row ends in the correct check digit 5 and is padded with blanks, so it passes only
  // if the check trims first. The last row has a letter among its digits and gets a different
  // message from the one for a wrong check digit.
  const Caso casos[] = {
      {4.00, " 7891234567895 ", "<cEAN>7891234567895</cEAN>", nullptr},
      {3.10, "  ", "<cEAN/>", nullptr},
      {3.10, "7891234567891", "<cEAN>7891234567891</cEAN>",
       "ID:I03/cEAN(Código de Barra do Item) - Código GTIN inválido."},
      {4.00, "78912345678A5", "<cEAN>78912345678A5</cEAN>",
       "ID:I03/cEAN(Código de Barra do Item) - Código GTIN inválido, o código GTIN deve conter "
       "somente números.."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.cEAN);
    TNFe nfe;
    DocumentoMinimo(nfe, c.versao);
    nfe.det[0].prod.cEAN = c.cEAN;
    // Both barcodes receive the same text, so each bad row must raise one alert under I03 and
    // another under I12.
    nfe.det[0].prod.cEANTrib = c.cEAN;
    const Saida s = EscreverNota(nfe);
    EXPECT_TRUE(Contem(s.xml, c.escrito)) << Trecho(s.xml, "<prod>", "<NCM>");
    if (c.alerta) {
      EXPECT_TRUE(Contem(s.alertas, c.alerta)) << s.alertas;
      EXPECT_TRUE(Contem(s.alertas, "ID:I12/cEANTrib(")) << s.alertas;
    } else {
      // Searching for GTIN in the alerts covers both barcodes at once. The literal SEM GTIN does
      // not disturb this, since it belongs to the XML and is not an alert.
      EXPECT_FALSE(Contem(s.alertas, "GTIN")) << s.alertas;
      EXPECT_TRUE(s.ok) << s.alertas;
    }
  }
}

// Lists over their maximum are written whole and reported, and every
// alert of the item, before and after the export groups, names the item.
TEST(TNFeWProdTest, ListsOverTheirMaximumKeepTheItemsPath) {
  TNFe nfe;
  DocumentoMinimo(nfe, 4.00);
  TProd& p = nfe.det[0].prod;
  // Each list is filled to one more than its limit: 101 declarations for 100, 501 export entries
  // for 500 and 501 batches for 500. A valid state is given so that the declarations do not add a
  // state alert each.
  for (int i = 0; i < 101; ++i) p.DI.Add().UFDesemb = "SP";
  // All 1000 additions go into the first declaration, one more than its limit of 999. The other
  // 100 declarations stay without any, so the total number of adi groups in the XML is 1000 as
  // well.
  for (int i = 0; i < 1000; ++i) p.DI[0].adi.Add();
  for (int i = 0; i < 501; ++i) p.detExport.Add();
  for (int i = 0; i < 501; ++i) p.rastro.Add();
  // This field is written after the export and batch groups. Its too-short value draws an alert at
  // that point, which shows whether the path is back at the item once those groups are closed.
  p.nRECOPI = "1";
  const Saida s = EscreverNota(nfe);
  // Alerts carry the path of open groups. One raised inside a declaration has <DI> appended after
  // the item's prefix, while the count of declarations is reported directly under prod; a group
  // left open in the path would break the later texts.
  const std::string item = "TAG:<det nItem=\"1\"><prod>";
  const std::string maximo = "(Numero do item) - Número de ocorrências maior que o máximo permitido - Máximo ";
  for (const std::string& alerta :
       {item + "<DI> ID:I25/adi" + maximo + "999.", item + " ID:I18/DI" + maximo + "100.",
        item + " ID:I50/detExport" + maximo + "500.", item + "<rastro> ID:I81/nLote(",
        item + " ID:I80/rastro" + maximo + "500.",
        item + " ID:L109/nRECOPI(Número do RECOPI) - Tamanho menor que o mínimo permitido"}) {
    EXPECT_TRUE(Contem(s.alertas, alerta)) << alerta;
  }
  // Counts group openings in the XML of this run. Comparing with the full sizes, one above each
  // limit, confirms that no surplus entry was dropped.
  const auto vezes = [&](const std::string& grupo) {
    int n = 0;
    for (size_t pos = s.xml.find(grupo); pos != std::string::npos; pos = s.xml.find(grupo, pos + 1)) ++n;
    return n;
  };
  EXPECT_EQ(vezes("<DI>"), 101);
  EXPECT_EQ(vezes("<adi>"), 1000);
  EXPECT_EQ(vezes("<detExport>"), 501);
  EXPECT_EQ(vezes("<rastro>"), 501);
}

// Four digits are neither shortened nor refused: the code goes out as given and is reported. The
// two-digit "00" is accepted, and the last check requires that no alert mentions NCM at all.
TEST(TNFeWProdTest, NcmWithWrongLengthIsWrittenAndReported) {
  TNFe nfe;
  DocumentoMinimo(nfe, 4.00);
  nfe.det[0].prod.NCM = "1234";
  const Saida s = EscreverNota(nfe);
  EXPECT_TRUE(Contem(s.xml, "<NCM>1234</NCM>"));
  EXPECT_TRUE(Contem(s.alertas, "ID:I05/NCM(Código NCM) - Conteúdo inválido.")) << s.alertas;
  nfe.det[0].prod.NCM = "00";
  EXPECT_FALSE(Contem(EscreverNota(nfe).alertas, "NCM"));
}

TEST(TNFeWProdTest, MoreThan990ItemsAreWrittenAndCounted) {
  TNFe nfe;
  DocumentoMinimo(nfe, 4.00);
  // The minimal note already holds item 1, so adding numbers 2 to 991 gives 991 items, one above
  // the limit of 990.
  for (int i = 2; i <= 991; ++i) {
    TDetCollectionItem& d = nfe.det.Add();
    d.prod.nItem = i;
  }
  // Uses the writer directly instead of EscreverNota in order to walk the alert list entry by
  // entry. The added items carry nothing but their number, so other alerts do not matter here;
  // just the count alert is tallied.
  TNFeW w(nfe);
  w.GerarXml();
  EXPECT_TRUE(Contem(w.Gerador().ArquivoFormatoXML(), "<det nItem=\"991\">"));
  int contagem = 0;
  for (const std::string& a : w.Gerador().ListaDeAlertas()) {
    if (Contem(a, "ID:H02/nItem(Numero do item) - Número de ocorrências maior que o máximo "
                  "permitido - Máximo 990.")) {
      ++contagem;
    }
  }
  EXPECT_EQ(contagem, 1);
}

TEST(TNFeWProdTest, ProductFieldsInTheirOrderByLayout) {
  TNFe nfe;
  DocumentoMinimo(nfe, 4.00);
  TProd& p = nfe.det[0].prod;
  p.cBarra = "ABC123";
  p.cBarraTrib = "XYZ789";
  // Punctuation is removed on writing: "28.038.00" becomes 2803800.
  p.CEST = "28.038.00";
  p.indEscala = ieRelevante;
  p.CNPJFab = "11444777000161";
  p.cBenef = "SP123456";
  // Five credits exceed the limit of four, just as the nine NVE codes below exceed eight. Both
  // lists are expected to raise their count alert while their entries are still written.
  for (int i = 0; i < 5; ++i) {
    TCredPresumidoCollectionItem& c = p.gCred.Add();
    c.cCredPresumido = "SP000001";
    c.pCredPresumido = 1.5;
    c.vCredPresumido = 0.15;
  }
  p.EXTIPI = "01";
  p.vFrete = Valor("1");
  p.xPed = "PED1";
  // Just the digits of the order item number are written: "A-12" becomes 12.
  p.nItemPed = "A-12";
  p.nFCI = "12345678-1234-1234-1234-123456789012";
  // Twenty digits satisfy the length, but the number fails its content check, so the test expects
  // it in the XML together with an alert about its content.
  p.nRECOPI = "12345678901234567890";
  for (int i = 0; i < 9; ++i) p.NVE.Add().NVE = "AB1234";
  Saida s = EscreverNota(nfe);
  EXPECT_TRUE(Contem(s.xml, "<cProd>1</cProd><cEAN>SEM GTIN</cEAN><cBarra>ABC123</cBarra><xProd>"
                            "PRODUTO</xProd><NCM>61091000</NCM><NVE>AB1234</NVE>"));
  EXPECT_TRUE(Contem(s.xml, "<NVE>AB1234</NVE><CEST>2803800</CEST><indEscala>S</indEscala>"
                            "<CNPJFab>11444777000161</CNPJFab><cBenef>SP123456</cBenef><gCred>"
                            "<cCredPresumido>SP000001</cCredPresumido><pCredPresumido>1.5000"
                            "</pCredPresumido><vCredPresumido>0.15</vCredPresumido></gCred>"));
  EXPECT_TRUE(Contem(s.xml, "</gCred><EXTIPI>01</EXTIPI><CFOP>5102</CFOP>"));
  EXPECT_TRUE(Contem(s.xml, "<cEANTrib>SEM GTIN</cEANTrib><cBarraTrib>XYZ789</cBarraTrib><uTrib>"));
  EXPECT_TRUE(Contem(s.xml, "<vFrete>1.00</vFrete><indTot>1</indTot><xPed>PED1</xPed><nItemPed>12"
                            "</nItemPed><nFCI>12345678-1234-1234-1234-123456789012</nFCI>"
                            "<nRECOPI>12345678901234567890</nRECOPI></prod>"))
      << Trecho(s.xml, "<vFrete>", "</prod>");
  EXPECT_TRUE(Contem(s.alertas, "ID:L109/nRECOPI(Número do RECOPI) - Conteúdo inválido."))
      << s.alertas;
  EXPECT_TRUE(Contem(s.alertas, "ID:I05g/gCred(Numero do item) - Número de ocorrências maior que "
                                "o máximo permitido - Máximo 4."))
      << s.alertas;
  EXPECT_TRUE(Contem(s.alertas, "ID:I05a/NVE(Numero do item) - Número de ocorrências maior que o "
                                "máximo permitido - Máximo 8."))
      << s.alertas;

  // Before 4.00 the code of the tax substitution stands alone after the NVE
  // and nothing of the benefit or presumed credit is written.
  nfe.infNFe.versao = 3.10;
  // The NVE codes are cleared so that CEST follows NCM directly. In the 3.10 fragment EXTIPI comes
  // right after CEST, which leaves no room for scale, manufacturer, benefit code or credits.
  p.NVE.Clear();
  s = EscreverNota(nfe);
  EXPECT_TRUE(Contem(s.xml, "<NCM>61091000</NCM><CEST>2803800</CEST><EXTIPI>01</EXTIPI>"));
  EXPECT_FALSE(Contem(s.xml, "<gCred>"));
  // Without a CEST, layout 4.00 writes neither scale nor manufacturer.
  nfe.infNFe.versao = 4.00;
  // Scale and manufacturer are still filled in the item; emptying CEST is what suppresses them.
  // The benefit code does not depend on it and now follows NCM.
  p.CEST = "";
  s = EscreverNota(nfe);
  EXPECT_TRUE(Contem(s.xml, "<NCM>61091000</NCM><cBenef>SP123456</cBenef>"));
}

// The freight charge depends on the transport way. By sea vAFRMM is written even at zero, as 0.00;
// switching the same declaration to air makes the tag disappear.
TEST(TNFeWProdTest, ImportDeclarationFreightChargeByTransportWay) {
  TNFe nfe;
  DocumentoMinimo(nfe, 4.00);
  TDICollectionItem& di = nfe.det[0].prod.DI.Add();
  di.nDI = "123";
  di.dDI = platform::EncodeDateTime(2018, 11, 1);
  di.xLocDesemb = "SANTOS";
  di.UFDesemb = "SP";
  di.dDesemb = platform::EncodeDateTime(2018, 11, 2);
  di.tpViaTransp = tvMaritima;
  di.tpIntermedio = fiContaPropria;
  di.cExportador = "EXP";
  TAdiCollectionItem& adi = di.adi.Add();
  adi.nAdicao = 1;
  adi.nSeqAdic = 1;
  adi.cFabricante = "FAB";
  EXPECT_TRUE(Contem(EscreverNota(nfe).xml,
                     "<DI><nDI>123</nDI><dDI>2018-11-01</dDI><xLocDesemb>SANTOS</xLocDesemb>"
                     "<UFDesemb>SP</UFDesemb><dDesemb>2018-11-02</dDesemb><tpViaTransp>1"
                     "</tpViaTransp><vAFRMM>0.00</vAFRMM><tpIntermedio>1</tpIntermedio>"
                     "<cExportador>EXP</cExportador><adi><nAdicao>1</nAdicao><nSeqAdic>1"
                     "</nSeqAdic><cFabricante>FAB</cFabricante></adi></DI>"));
  di.tpViaTransp = tvAerea;
  EXPECT_FALSE(Contem(EscreverNota(nfe).xml, "<vAFRMM>"));

  // A third party's import: its document and state, each checked; an export
  // item with an indirect-export group whose numbers fail their checks.
  di.tpIntermedio = fiContaOrdem;
  di.CNPJ = "11444777000161";
  // XX is not a valid state. It is expected in the XML as given, between the third party's
  // document and the exporter, and again in an alert.
  di.UFTerceiro = "XX";
  TdetExportCollectionItem& ex = nfe.det[0].prod.detExport.Add();
  ex.nDraw = "12345";
  ex.nRE = "ABC";
  ex.chNFe = "3518";
  // Registration, key and quantity open the inner exportInd group, while the drawback number
  // stands before it. The quantity gets four decimals, so "2" is written as 2.0000.
  ex.qExport = Valor("2");
  nfe.det[0].prod.detExport.Add();  // empty: only the group
  TdetExportCollectionItem& branco = nfe.det[0].prod.detExport.Add();
  branco.nRE = "  ";  // blanks are no registration: only the group, no alert
  branco.chNFe = " \r\n";
  const Saida s = EscreverNota(nfe);
  EXPECT_TRUE(Contem(s.xml, "<tpIntermedio>2</tpIntermedio><CNPJ>11444777000161</CNPJ><UFTerceiro>"
                            "XX</UFTerceiro><cExportador>"));
  EXPECT_TRUE(Contem(s.xml, "</DI><detExport><nDraw>12345</nDraw><exportInd><nRE>ABC</nRE><chNFe>"
                            "3518</chNFe><qExport>2.0000</qExport></exportInd></detExport>"
                            "<detExport></detExport><detExport></detExport></prod>"))
      << Trecho(s.xml, "</DI>", "</prod>");
  // One alert for each of the four bad values set above. The loop names the missing one if a check
  // fails, so a single failure does not hide the others.
  for (const char* alerta : {"ID:I23e/UFTerceiro(Sigla da UF) - Conteúdo inválido.",
                             "ID:I51/nDraw(Número do Drawback) - Conteúdo inválido.",
                             "ID:I53/nRE(Número do Registro de Exportação) - Conteúdo inválido.",
                             "ID:I54/chNFe(Chave de acesso das NF-e referenciadas) - Conteúdo "
                             "inválido."}) {
    EXPECT_TRUE(Contem(s.alertas, alerta)) << alerta << "\n" << s.alertas;
  }
}

// The second entry has no code. It is reported, but it leaves no empty tag: in the expected text
// CFOP follows directly after the one valid NVE.
TEST(TNFeWProdTest, EmptyNveEntryIsReportedButNotWritten) {
  TNFe nfe;
  DocumentoMinimo(nfe, 4.00);
  nfe.det[0].prod.NVE.Add().NVE = "AB1234";
  nfe.det[0].prod.NVE.Add();
  const Saida s = EscreverNota(nfe);
  EXPECT_TRUE(Contem(s.xml, "<NCM>61091000</NCM><NVE>AB1234</NVE><CFOP>"));
  EXPECT_TRUE(Contem(s.alertas, "ID:I05a/NVE(Nomenclatura de Valor Aduaneiro e Estatística) - "
                                "Conteúdo inválido."))
      << s.alertas;
}

// Covers the specialised product groups by filling them side by side in one item, first under
// layout 4.00 and then, on a second note, under 1.10, where vehicle and fuel use older tags.
TEST(TNFeWProdTest, MedicinesVehiclesAndFuel) {
  TNFe nfe;
  DocumentoMinimo(nfe, 4.00);
  TProd& p = nfe.det[0].prod;
  p.veicProd.xCor = "AZUL";  // no chassis: no vehicle group
  TMedCollectionItem& m1 = p.med.Add();
  m1.cProdANVISA = "123456";
  m1.vPMC = Valor("9.99");
  // A second medicine exceeds the limit of one that applies in 4.00. It has no price, so vPMC is
  // written as 0.00; the code alert expected below comes from the short "123456", since the word
  // ISENTO is accepted.
  p.med.Add().cProdANVISA = "ISENTO";
  // The percentages appear as a block: pGNi was not set, but it is written as 0.0000 beside the
  // two that were. The missing consumption state gives an empty tag and two alerts, one for the
  // absent value and one for the invalid content.
  p.comb.cProdANP = 210203001;
  p.comb.descANP = "GLP";
  p.comb.pGLP = Valor("100");
  p.comb.pGNn = Valor("99.5");
  p.comb.vPart = Valor("10");
  const Saida s = EscreverNota(nfe);
  EXPECT_FALSE(Contem(s.xml, "<veicProd>"));
  EXPECT_TRUE(Contem(s.xml, "<med><cProdANVISA>123456</cProdANVISA><vPMC>9.99</vPMC></med>"
                            "<med><cProdANVISA>ISENTO</cProdANVISA><vPMC>0.00</vPMC></med>"));
  EXPECT_TRUE(Contem(s.alertas, "ID:K01a/cProdANVISA(Código de Produto da ANVISA) - Valor "
                                "inválido."));
  EXPECT_TRUE(Contem(s.alertas, "ID:K01/med(Numero do item) - Número de ocorrências maior que o "
                                "máximo permitido - Máximo 1."));
  EXPECT_TRUE(Contem(s.xml, "<comb><cProdANP>210203001</cProdANP><descANP>GLP</descANP>"
                            "<pGLP>100.00</pGLP><pGNn>99.5000</pGNn><pGNi>0.0000</pGNi>"
                            "<vPart>10.00</vPart><UFCons/></comb>"));
  EXPECT_TRUE(Contem(s.alertas, "/UFCons(Sigla da UF de consumo) - Nenhum valor informado."));
  EXPECT_TRUE(Contem(s.alertas, "ID:L120/UFcons(Sigla da UF de consumo) - Conteúdo inválido."));
  // From layout 2.00 a vehicle carries its current tags and the three last fields.
  p.veicProd.chassi = "9BWZZZ377VT004251";
  // Just a few vehicle fields are filled, so unset neighbours such as pot, nMotor and dist must
  // show up as empty tags. The chassis set above is what makes the group appear at all.
  p.veicProd.cilin = "1600";
  p.veicProd.CMT = "1500";
  p.veicProd.cCorDENATRAN = "02";
  p.veicProd.lota = 5;
  // The excerpt keeps its closing tag, because the last check below expects </veicProd> at its
  // end.
  const std::string veiculo = Trecho(EscreverNota(nfe).xml, "<veicProd>", "</veicProd>");
  EXPECT_TRUE(Contem(veiculo, "<pot/><cilin>1600</cilin>")) << veiculo;
  EXPECT_TRUE(Contem(veiculo, "<nMotor/><CMT>1500</CMT><dist/>"));
  EXPECT_TRUE(Contem(veiculo, "<cMod/><cCorDENATRAN>02</cCorDENATRAN><lota>5</lota>"
                              "<tpRest>0</tpRest></veicProd>"));

  // Below layout 2.00 the vehicle's displacement and traction carry their old
  // tags, and a fuel with the old ICMS values takes the old shape.
  TNFe antiga;
  DocumentoMinimo(antiga, 1.10);
  TProd& a = antiga.det[0].prod;
  a.veicProd.chassi = "9BWZZZ377VT004251";
  a.veicProd.cilin = "1600";
  a.veicProd.CMT = "000001500";
  a.comb.cProdANP = 320102001;
  a.comb.pMixGN = Valor("1.5");
  // The consumption state is set here but has no place in the old shape: the expected fuel group,
  // compared from opening to closing tag, holds no SP, just the RJ of ICMSCons.
  a.comb.UFCons = "SP";
  a.comb.CIDE.vCIDE = Valor("1");
  // These values select the old shape. Where one amount of a sub-group is given the others are
  // filled with zeros, as in vBCICMSST, which was not set and comes out as 0.00.
  a.comb.ICMSComb.vBCICMS = Valor("100");
  a.comb.ICMSComb.vICMS = Valor("18");
  a.comb.ICMSInter.vICMSSTDest = Valor("2");
  a.comb.ICMSCons.UFcons = "RJ";
  const Saida v = EscreverNota(antiga);
  EXPECT_TRUE(Contem(v.xml, "<pot/><CM3>1600</CM3>")) << Trecho(v.xml, "<veicProd>", "</veicProd>");
  EXPECT_TRUE(Contem(v.xml, "<CMKG>000001500</CMKG>"));
  EXPECT_FALSE(Contem(v.xml, "<cilin>"));
  EXPECT_TRUE(Contem(v.xml, "<comb><cProdANP>320102001</cProdANP><pMixGN>1.5000</pMixGN>"
                            "<CIDE><qBCProd>0.0000</qBCProd><vAliqProd>0.0000</vAliqProd><vCIDE>1.00</vCIDE></CIDE>"
                            "<ICMSComb><vBCICMS>100.00</vBCICMS><vICMS>18.00</vICMS><vBCICMSST>0.00</vBCICMSST>"
                            "<vICMSST>0.00</vICMSST></ICMSComb>"
                            "<ICMSInter><vBCICMSSTDest>0.00</vBCICMSSTDest><vICMSSTDest>2.00</vICMSSTDest></ICMSInter>"
                            "<ICMSCons><vBCICMSSTCons>0.00</vBCICMSSTCons><vICMSSTCons>0.00</vICMSSTCons>"
                            "<UFCons>RJ</UFCons></ICMSCons></comb>"))
      << Trecho(v.xml, "<comb>", "</comb>");
  // The same fuel without the old values keeps the current shape in that layout.
  a.comb.ICMSComb = TICMSComb();
  // ICMSCons keeps its RJ, yet the fuel returns to the current shape. Its state alone therefore
  // does not count as an old value; clearing the other two groups is enough.
  a.comb.ICMSInter = TICMSInter();
  EXPECT_TRUE(Contem(EscreverNota(antiga).xml, "<pMixGN>1.5000</pMixGN><UFCons>SP</UFCons><CIDE>"));
}

// Goes through conditions that open or close small parts of the medicine and fuel groups. The code
// ISENTO and a code of 13 digits pass, one of six does not, even when blanks pad it to eight
// characters.
TEST(TNFeWProdTest, MedicineCodesCountsAndFuelSubGroupsByTheirConditions) {
  TNFe nfe;
  DocumentoMinimo(nfe, 4.00);
  TProd& p = nfe.det[0].prod;
  p.med.Add().cProdANVISA = "1234567890123";
  p.comb.cProdANP = 320102001;
  p.comb.descANP = "GASOLINA";
  p.comb.UFCons = "SP";
  p.comb.encerrante.nTanque = 2;  // no nozzle: no meter group
  Saida s = EscreverNota(nfe);
  EXPECT_FALSE(Contem(s.alertas, "cProdANVISA")) << s.alertas;
  // The code is judged as written, without the blanks around it.
  p.med[0].cProdANVISA = " 123456 ";
  EXPECT_TRUE(Contem(EscreverNota(nfe).alertas,
                     "ID:K01a/cProdANVISA(Código de Produto da ANVISA) - Valor inválido."));
  p.med[0].cProdANVISA = " ISENTO ";
  EXPECT_FALSE(Contem(EscreverNota(nfe).alertas, "cProdANVISA"));
  p.med[0].cProdANVISA = "1234567890123";
  // s still holds the first run; the two runs in between were used just for their alerts. The fuel
  // group closes right after the state, so the tank number alone did not open the meter group.
  EXPECT_TRUE(Contem(s.xml, "<UFCons>SP</UFCons></comb>")) << Trecho(s.xml, "<comb>", "</comb>");
  // The nozzle number opens the meter group, and the tank number given earlier now appears with
  // it. A non-zero quantity likewise opens CIDE, which comes first.
  p.comb.encerrante.nBico = 1;
  p.comb.CIDE.qBCProd = Valor("1");
  s = EscreverNota(nfe);
  EXPECT_TRUE(Contem(s.xml, "<UFCons>SP</UFCons><CIDE><qBCProd>1.0000</qBCProd>"));
  EXPECT_TRUE(Contem(s.xml, "</CIDE><encerrante><nBico>1</nBico><nTanque>2</nTanque>"));
  // Before 4.00 an item may carry up to 500 medicines.
  nfe.infNFe.versao = 3.10;
  // One medicine is already there, so 499 more make exactly 500 and must pass; the next Add makes
  // 501 and must be reported. The slash in the searched text keeps alerts under K01a from
  // matching.
  for (int i = 0; i < 499; ++i) p.med.Add();
  EXPECT_FALSE(Contem(EscreverNota(nfe).alertas, "ID:K01/med"));
  p.med.Add();
  EXPECT_TRUE(Contem(EscreverNota(nfe).alertas, "ID:K01/med(Numero do item) - Número de "
                                                "ocorrências maior que o máximo permitido - "
                                                "Máximo 500."));
}

// Follows one IPI group through its conditions, each step building on the values of the one
// before. The class code alone does not open the group and leaves cEnq empty, while an amount
// does.
TEST(TNFeWImpostoTest, IpiRules) {
  TNFe nfe;
  DocumentoMinimo(nfe, 4.00);
  TIPI& ipi = nfe.det[0].imposto.IPI;
  ipi.clEnq = "ABC";
  EXPECT_FALSE(Contem(EscreverNota(nfe).xml, "<IPI>"));
  EXPECT_TRUE(ipi.cEnq.empty());
  ipi.vIPI = Valor("1");
  EXPECT_TRUE(Contem(EscreverNota(nfe).xml, "<IPI><cEnq>999</cEnq><IPITrib><CST>00</CST><vBC>0.00"
                                        "</vBC><pIPI>0.0000</pIPI><vIPI>1.00</vIPI></IPITrib></IPI>"));
  // Writing the group also stores the default framing code in the note, so ipi.cEnq reads 999 from
  // here on and appears in the later fragments without having been set by the test.
  EXPECT_EQ(ipi.cEnq, "999");
  // Situation 52 takes the untaxed form: just the CST is written, and the amount still held in
  // vIPI is left out.
  ipi.CST = ipi52;
  EXPECT_TRUE(Contem(EscreverNota(nfe).xml, "<IPI><cEnq>999</cEnq><IPINT><CST>52</CST></IPINT></IPI>"));
  ipi.CST = ipi50;
  ipi.pIPI = Valor("10");
  ipi.vBC = Valor("100");
  // The note now holds a base with a rate and a quantity as well. Both forms together raise an
  // alert, and the quantity form is the one written: qUnid and vUnid replace vBC and pIPI.
  ipi.qUnid = Valor("5");
  const Saida s = EscreverNota(nfe);
  EXPECT_TRUE(Contem(s.alertas, "ID:O07/IPITrib(IPI Tributável) - As TAG <vBC> e <pIPI> não podem "
                                "ser informadas em conjunto com as TAG <qUnid> e <vUnid>."));
  EXPECT_TRUE(Contem(s.xml, "<IPITrib><CST>50</CST><qUnid>5.0000</qUnid><vUnid>0.0000</vUnid>"
                            "<vIPI>1.00</vIPI></IPITrib>"));
  // Below 4.00 the class code leads the group.
  nfe.infNFe.versao = 3.10;
  // Clearing the quantity removes the conflict, so the group returns to base and rate: 100.00 at
  // 10.0000. The class code, held since the start, becomes visible now that the layout is 3.10.
  ipi.qUnid = Currency();
  ipi.CNPJProd = "11444777000161";
  ipi.cSelo = "S1";
  ipi.qSelo = 2;
  EXPECT_TRUE(Contem(EscreverNota(nfe).xml,
                     "<IPI><clEnq>ABC</clEnq><CNPJProd>11444777000161</CNPJProd><cSelo>S1</cSelo>"
                     "<qSelo>2</qSelo><cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>100.00</vBC>"
                     "<pIPI>10.0000</pIPI><vIPI>1.00</vIPI></IPITrib></IPI>"));
  // The tax is still fully filled; changing the model to 65 is by itself enough to drop the whole
  // group.
  nfe.ide.mod = 65;
  EXPECT_FALSE(Contem(EscreverNota(nfe).xml, "<IPI>"));
}

// No import tax value is set. The CFOP marks the operation as an import, and that makes the group
// appear with its four amounts at zero.
TEST(TNFeWImpostoTest, ImportTaxIsWrittenForImportOperationsEvenWhenZero) {
  TNFe nfe;
  DocumentoMinimo(nfe, 4.00);
  nfe.det[0].prod.setCFOP("3102");
  EXPECT_TRUE(Contem(EscreverNota(nfe).xml, "<II><vBC>0.00</vBC><vDespAdu>0.00</vDespAdu><vII>0.00"
                                        "</vII><vIOF>0.00</vIOF></II>"));
}

// The same zero amounts give different results by model: situation 01 is written for the first
// model but dropped for model 65, whereas situation 49 is written there as well.
TEST(TNFeWImpostoTest, PisAndCofinsGroupsByModelAndSituation) {
  TNFe nfe;
  DocumentoMinimo(nfe, 4.00);
  TImposto& imp = nfe.det[0].imposto;
  imp.PIS.CST = pis01;
  imp.COFINS.CST = cof01;
  EXPECT_TRUE(Contem(EscreverNota(nfe).xml,
                     "<PIS><PISAliq><CST>01</CST><vBC>0.00</vBC><pPIS>0.0000</pPIS><vPIS>0.00"
                     "</vPIS></PISAliq></PIS><COFINS><COFINSAliq><CST>01</CST><vBC>0.00</vBC>"
                     "<pCOFINS>0.0000</pCOFINS><vCOFINS>0.00</vCOFINS></COFINSAliq></COFINS>"));
  nfe.ide.mod = 65;
  EXPECT_FALSE(Contem(EscreverNota(nfe).xml, "<PIS>"));
  imp.PIS.CST = pis49;
  imp.COFINS.CST = cof03;
  // Situation 03 is charged by quantity, so these two fields are written in place of base and
  // rate. They remain set and play a part again in the conflict further down.
  imp.COFINS.qBCProd = Valor("2");
  imp.COFINS.vAliqProd = Valor("0.5");
  imp.COFINS.vCOFINS = Valor("1");
  EXPECT_TRUE(Contem(EscreverNota(nfe).xml,
                     "<PIS><PISOutr><CST>49</CST><vBC>0.00</vBC><pPIS>0.0000</pPIS><vPIS>0.00"
                     "</vPIS></PISOutr></PIS><COFINS><COFINSQtde><CST>03</CST><qBCProd>2.0000"
                     "</qBCProd><vAliqProd>0.5000</vAliqProd><vCOFINS>1.00</vCOFINS></COFINSQtde>"
                     "</COFINS>"));

  // Other operations with both forms filled: an alert, and the per-quantity form wins.
  imp.PIS.CST = pis99;
  imp.PIS.vBC = Valor("10");
  imp.PIS.qBCProd = Valor("3");
  imp.PIS.vPIS = Valor("0.3");
  imp.COFINS.CST = cof49;
  // The COFINS quantity and unit rate are still there from the earlier step, so this percentage
  // alone creates the clash. For PIS, both sides had to be filled anew.
  imp.COFINS.pCOFINS = Valor("3");
  const Saida s = EscreverNota(nfe);
  EXPECT_TRUE(Contem(s.xml, "<PIS><PISOutr><CST>99</CST><qBCProd>3.0000</qBCProd><vAliqProd>0.0000"
                            "</vAliqProd><vPIS>0.30</vPIS></PISOutr></PIS><COFINS><COFINSOutr>"
                            "<CST>49</CST><qBCProd>2.0000</qBCProd><vAliqProd>0.5000</vAliqProd>"
                            "<vCOFINS>1.00</vCOFINS></COFINSOutr></COFINS>"));
  EXPECT_TRUE(Contem(s.alertas, "ID:Q05/PISOutr(Grupo PIS outras operações) - As TAG <vBC> e <pPIS> "
                                "não podem ser informadas em conjunto com as TAG <qBCProd> e "
                                "<vAliqProd>."))
      << s.alertas;
  EXPECT_TRUE(Contem(s.alertas, "ID:S05/COFINSOutr(Grupo PIS outras operações) - As TAG <vBC> e "
                                "<pCOFINS> não podem ser informadas em conjunto com as TAG "
                                "<qBCProd> e <vAliqProd>."))
      << s.alertas;

  // An untaxed situation is written in an NFC-e even with every value zero.
  imp.PIS = TPIS();
  // The situation is set after the PIS group has been reset, so no earlier amount can explain why
  // the group is written; just the CST appears, inside PISNT.
  imp.PIS.CST = pis06;
  EXPECT_TRUE(Contem(EscreverNota(nfe).xml, "<PIS><PISNT><CST>06</CST></PISNT></PIS>"));
}

// Unlike the ordinary PIS of other operations, where the quantity form replaces the other,
// substitution writes both forms as two consecutive groups. Each repeats the same amount and the
// same sum indicator, and the conflict is still reported.
TEST(TNFeWImpostoTest, SubstitutePisWithBothFormsGivesTwoGroupsAndAnAlert) {
  TNFe nfe;
  DocumentoMinimo(nfe, 4.00);
  TPISST& st = nfe.det[0].imposto.PISST;
  st.vBC = Valor("10");
  st.pPIS = Valor("1");
  st.qBCProd = Valor("2");
  st.vPIS = Valor("0.1");
  st.indSomaPISST = ispPISSTCompoe;
  const Saida s = EscreverNota(nfe);
  EXPECT_TRUE(Contem(s.xml, "<PISST><vBC>10.00</vBC><pPIS>1.0000</pPIS><vPIS>0.10</vPIS>"
                            "<indSomaPISST>1</indSomaPISST></PISST><PISST><qBCProd>2.0000"
                            "</qBCProd><vAliqProd>0.0000</vAliqProd><vPIS>0.10</vPIS>"
                            "<indSomaPISST>1</indSomaPISST></PISST>"));
  EXPECT_TRUE(Contem(s.alertas, "ID:R01/PISST(Grupo PIS outras operações) - As TAG <vBC> e "
                                "<pPIS> não podem"));
  nfe.infNFe.versao = 3.10;
  EXPECT_FALSE(Contem(EscreverNota(nfe).xml, "<indSomaPISST>"));
  // The layout goes back to 4.00 before the indicator is cleared, so its absence in the last PIS
  // run comes from the value ispNenhum and not from the version.
  nfe.infNFe.versao = 4.00;
  st.indSomaPISST = ispNenhum;
  EXPECT_FALSE(Contem(EscreverNota(nfe).xml, "<indSomaPISST>"));

  // COFINS ST follows the same rules under its own IDs.
  TCOFINSST& cst = nfe.det[0].imposto.COFINSST;
  cst.vBC = Valor("10");
  cst.pCOFINS = Valor("3");
  // A unit rate without a quantity is enough to open the second group; the quantity is then
  // written as 0.0000.
  cst.vAliqProd = Valor("0.2");
  cst.vCOFINS = Valor("0.3");
  // The value for "does not count" is written as 0, which differs from leaving the indicator
  // unset: unset, the tag is missing.
  cst.indSomaCOFINSST = iscCOFINSSTNaoCompoe;
  const Saida c = EscreverNota(nfe);
  EXPECT_TRUE(Contem(c.xml, "</COFINS><COFINSST><vBC>10.00</vBC><pCOFINS>3.0000</pCOFINS><vCOFINS>"
                            "0.30</vCOFINS><indSomaCOFINSST>0</indSomaCOFINSST></COFINSST><COFINSST>"
                            "<qBCProd>0.0000</qBCProd><vAliqProd>0.2000</vAliqProd><vCOFINS>0.30"
                            "</vCOFINS><indSomaCOFINSST>0</indSomaCOFINSST></COFINSST></imposto>"));
  EXPECT_TRUE(Contem(c.alertas, "ID:T01/COFINSST(Grupo de COFINS Substituição Tributária) - As TAG "
                                "<vBC> e <pCOFINS> não podem"))
      << c.alertas;
}

// Shows what makes an item a service and how its group changes by layout, with one item rewritten
// under 3.10, 2.00, 3.00 and 4.00. A service item gets ISSQN in place of ICMS, so the checks look
// at both groups.
TEST(TNFeWImpostoTest, ServiceItemsByLayout) {
  TNFe nfe;
  DocumentoMinimo(nfe, 3.10);
  TISSQN& iss = nfe.det[0].imposto.ISSQN;
  iss.cListServ = "14.01";
  iss.vBC = Valor("100");
  // A zero municipality is padded to seven digits and written as 0000000, with an alert on its
  // content.
  iss.cMunFG = 0;
  Saida s = EscreverNota(nfe);
  EXPECT_FALSE(Contem(s.xml, "<ICMS>"));
  EXPECT_TRUE(Contem(s.xml, "<ISSQN><vBC>100.00</vBC><vAliq>0.0000</vAliq><vISSQN>0.00</vISSQN>"
                            "<cMunFG>0000000</cMunFG><cListServ>14.01</cListServ><indISS>1"
                            "</indISS><indIncentivo>1</indIncentivo></ISSQN>"));
  EXPECT_TRUE(Contem(s.alertas, "ID:U05/cMunFG(Código do Município FG) - Conteúdo inválido."));
  nfe.infNFe.versao = 2.00;
  iss.cListServ = "1401";
  // The situation is written as N in layout 2.00. In 3.00 it still decides that this is a service
  // item, but it is no longer written: the group closes right after the list code.
  iss.cSitTrib = ISSQNcSitTribNORMAL;
  s = EscreverNota(nfe);
  EXPECT_TRUE(Contem(s.xml, "<cListServ>1401</cListServ><cSitTrib>N</cSitTrib></ISSQN>"));
  EXPECT_FALSE(Contem(s.xml, "<IPI>"));
  nfe.infNFe.versao = 3.00;
  s = EscreverNota(nfe);
  EXPECT_TRUE(Contem(s.xml, "<cListServ>1401</cListServ></ISSQN>"));

  // From layout 3.00 a service item carries its IPI before ISSQN.
  nfe.det[0].imposto.IPI.vIPI = Valor("1");
  EXPECT_TRUE(Contem(EscreverNota(nfe).xml, "</IPITrib></IPI><ISSQN>"));
  // In 3.00 only the ISSQN situation makes a service item: the list code alone
  // leaves it a goods item.
  iss.cSitTrib = ISSQNcSitTribVazio;
  s = EscreverNota(nfe);
  EXPECT_TRUE(Contem(s.xml, "<imposto><ICMS>"));
  EXPECT_FALSE(Contem(s.xml, "<ISSQN>"));
  // A list code of blanks (a padded column) is no code: the goods item keeps its ICMS.
  nfe.infNFe.versao = 4.00;
  iss.cListServ = "     ";
  s = EscreverNota(nfe);
  EXPECT_TRUE(Contem(s.xml, "<imposto><ICMS>"));
  EXPECT_FALSE(Contem(s.xml, "<ISSQN>"));
}

// A base on its own leaves the group out; the partition percentage opens it, and the unset amounts
// are then filled with zeros. Mind the decimals: pICMSInter has two, as in 12.00, while the
// partition percentage has four, as in 100.0000.
TEST(TNFeWImpostoTest, DestinationShareOnlyWithAPartitionPercentage) {
  TNFe nfe;
  DocumentoMinimo(nfe, 3.10);
  TICMSUFDest& u = nfe.det[0].imposto.ICMSUFDest;
  u.vBCUFDest = Valor("100");
  EXPECT_FALSE(Contem(EscreverNota(nfe).xml, "<ICMSUFDest>"));
  u.pICMSInterPart = Valor("100");
  u.pICMSInter = Valor("12");
  EXPECT_TRUE(Contem(EscreverNota(nfe).xml,
                     "<ICMSUFDest><vBCUFDest>100.00</vBCUFDest><pFCPUFDest>0.0000</pFCPUFDest>"
                     "<pICMSUFDest>0.0000</pICMSUFDest><pICMSInter>12.00</pICMSInter>"
                     "<pICMSInterPart>100.0000</pICMSInterPart><vFCPUFDest>0.00</vFCPUFDest>"
                     "<vICMSUFDest>0.00</vICMSUFDest><vICMSUFRemet>0.00</vICMSUFRemet>"
                     "</ICMSUFDest>"));
  nfe.infNFe.versao = 4.00;
  // The fund's own base is placed between the ICMS base and the fund percentage, a position
  // checked for 4.00.
  u.vBCFCPUFDest = Valor("100");
  EXPECT_TRUE(Contem(EscreverNota(nfe).xml,
                     "<ICMSUFDest><vBCUFDest>100.00</vBCUFDest><vBCFCPUFDest>100.00</vBCFCPUFDest>"
                     "<pFCPUFDest>0.0000</pFCPUFDest>"));
}

// The two item notes react differently to a half-filled entry. A text without a name is written
// with an empty attribute and reported; a name without a text leaves the fiscal note out, so
// obsItem closes right after obsCont.
TEST(TNFeWImpostoTest, ItemNotesAndReturnedTax) {
  TNFe nfe;
  DocumentoMinimo(nfe, 4.00);
  TDetCollectionItem& d = nfe.det[0];
  d.obsCont.xTexto = "T";
  d.obsFisco.xCampo = "F";
  d.pDevol = Valor("50");
  d.vIPIDevol = Valor("3");
  d.infAdProd = "Info";
  const Saida s = EscreverNota(nfe);
  EXPECT_TRUE(Contem(s.xml, "</imposto><impostoDevol><pDevol>50.00</pDevol><IPI><vIPIDevol>3.00"
                            "</vIPIDevol></IPI></impostoDevol><infAdProd>Info</infAdProd>"
                            "<obsItem><obsCont xCampo=\"\"><xTexto>T</xTexto></obsCont></obsItem>"
                            "</det>"));
  EXPECT_TRUE(Contem(s.alertas, "ID:VA03/xCampo(Identificação do Campo) - Nenhum valor "
                                "informado."));
  // In the item's fiscal note the blanks around the name are kept in the attribute, unlike the
  // note-level obsFisco, which trims them. The 21 digits between them are enough to exceed the
  // permitted length.
  d.obsFisco.xCampo = " 123456789012345678901 ";
  d.obsFisco.xTexto = "F";
  const Saida f = EscreverNota(nfe);
  EXPECT_TRUE(Contem(f.xml, "</obsCont><obsFisco xCampo=\" 123456789012345678901 \"><xTexto>F"
                            "</xTexto></obsFisco></obsItem>"));
  EXPECT_TRUE(Contem(f.alertas, "ID:VA06/xCampo(Identificação do Campo) - Tamanho maior que o "
                                "máximo permitido."))
      << f.alertas;
}

// Sets a destination fund amount from the start and shows when it counts: layout 2.00 ignores it,
// 3.10 writes it behind vICMSDeson. The mandatory totals appear as 0.00 even though nothing but
// vNF was filled.
TEST(TNFeWTotalTest, IcmsTotalsByLayout) {
  TNFe nfe;
  DocumentoMinimo(nfe, 2.00);
  nfe.total.ICMSTot.vNF = Valor("10");
  nfe.total.ICMSTot.vFCPUFDest = Valor("1");
  std::string xml = EscreverNota(nfe).xml;
  EXPECT_TRUE(Contem(xml, "<total><ICMSTot><vBC>0.00</vBC><vICMS>0.00</vICMS><vBCST>0.00</vBCST>"
                          "<vST>0.00</vST><vProd>0.00</vProd><vFrete>0.00</vFrete><vSeg>0.00"
                          "</vSeg><vDesc>0.00</vDesc><vII>0.00</vII><vIPI>0.00</vIPI><vPIS>0.00"
                          "</vPIS><vCOFINS>0.00</vCOFINS><vOutro>0.00</vOutro><vNF>10.00</vNF>"
                          "</ICMSTot></total>"));
  nfe.infNFe.versao = 3.10;
  xml = EscreverNota(nfe).xml;
  EXPECT_TRUE(Contem(xml, "<vICMS>0.00</vICMS><vICMSDeson>0.00</vICMSDeson><vFCPUFDest>1.00"
                          "</vFCPUFDest><vBCST>"));
  nfe.infNFe.versao = 4.00;
  // With the fund amount back at zero its optional tag vanishes, so vFCP follows vICMSDeson
  // directly. The single-phase quantity base is written with two decimals: "1.2345" becomes 1.23.
  nfe.total.ICMSTot.vFCPUFDest = Currency();
  nfe.total.ICMSTot.qBCMono = Valor("1.2345");
  xml = EscreverNota(nfe).xml;
  EXPECT_TRUE(Contem(xml, "<vICMSDeson>0.00</vICMSDeson><vFCP>0.00</vFCP><vBCST>0.00</vBCST>"
                          "<vST>0.00</vST><vFCPST>0.00</vFCPST><vFCPSTRet>0.00</vFCPSTRet>"
                          "<qBCMono>1.23</qBCMono><vProd>"));
  EXPECT_TRUE(Contem(xml, "<vIPI>0.00</vIPI><vIPIDevol>0.00</vIPIDevol><vPIS>"));
}

// A deduction alone does not open the service totals, although it is written once a service amount
// is present. The withheld totals open with one positive amount and contain just that one.
TEST(TNFeWTotalTest, ServiceAndWithheldTotalsOnlyWithPositiveAmounts) {
  TNFe nfe;
  DocumentoMinimo(nfe, 4.00);
  nfe.total.ISSQNtot.vDeducao = Valor("5");
  nfe.total.retTrib.vRetCSLL = Valor("2");
  std::string xml = EscreverNota(nfe).xml;
  EXPECT_FALSE(Contem(xml, "<ISSQNtot>"));
  EXPECT_TRUE(Contem(xml, "</ICMSTot><retTrib><vRetCSLL>2.00</vRetCSLL></retTrib></total>"));
  nfe.total.ISSQNtot.vServ = Valor("100");
  // No special regime means no cRegTrib tag. The missing service date, by contrast, leaves an
  // empty dCompet and an alert.
  nfe.total.ISSQNtot.cRegTrib = RTISSNenhum;
  const Saida s = EscreverNota(nfe);
  EXPECT_TRUE(Contem(s.xml, "<ISSQNtot><vServ>100.00</vServ><dCompet/><vDeducao>5.00</vDeducao>"
                            "</ISSQNtot>"));
  EXPECT_TRUE(Contem(s.alertas, "/dCompet(Data da Prestação do Serviço) - Nenhum valor "
                                "informado."));

  // A special regime is written from layout 3.10; layout 2.00 has only the
  // five amounts.
  nfe.total.ISSQNtot.cRegTrib = RTISSEstimativa;
  nfe.total.ISSQNtot.dCompet = platform::EncodeDateTime(2024, 3, 10, 0, 0, 0);
  xml = EscreverNota(nfe).xml;
  EXPECT_TRUE(Contem(xml, "<dCompet>2024-03-10</dCompet><vDeducao>5.00</vDeducao><cRegTrib>2</cRegTrib>"
                          "</ISSQNtot>"));
  // The date, deduction and regime are still filled, but in 2.00 the group shrinks to the one
  // amount that is set.
  nfe.infNFe.versao = 2.00;
  xml = EscreverNota(nfe).xml;
  EXPECT_TRUE(Contem(xml, "<ISSQNtot><vServ>100.00</vServ></ISSQNtot>"));

  // Negative amounts count as absent.
  nfe.infNFe.versao = 4.00;
  // The totals are replaced by fresh objects, so the earlier positive amounts cannot open the
  // groups and the negative ones stand alone. ICMSTot directly followed by the end of total proves
  // that both groups are missing.
  nfe.total.ISSQNtot = TISSQNtot();
  nfe.total.ISSQNtot.vServ = Valor("-100");
  nfe.total.retTrib = TretTrib();
  nfe.total.retTrib.vRetPIS = Valor("-1");
  xml = EscreverNota(nfe).xml;
  EXPECT_TRUE(Contem(xml, "</ICMSTot></total>")) << xml;
}

}  // namespace
}  // namespace nfe

namespace nfe {
namespace {

TEST(TNFeWDestTest, RecipientRegistrationRules) {
  struct Caso {
    const char* nome;
    double versao;
    int modelo;
    TpcnindIEDest ind;
    const char* ie;
    const char* esperado;  // text between </enderDest> (or indIEDest) and </dest>
  };
  // Blank and empty registrations differ: in 4.00 an empty one is left out, while two blanks give
  // an empty tag in model 55 and nothing in model 65. Layout 2.00 has no indicator and writes the
  // empty tag even for an empty value. An exempt indicator suppresses a registration that was
  // given.
  const Caso casos[] = {
      {"ContribuinteDigitos", 4.00, 55, inContribuinte, "110.042.490.114",
       "<indIEDest>1</indIEDest><IE>110042490114</IE></dest>"},
      {"Isento", 4.00, 55, inContribuinte, "ISENTO", "<indIEDest>1</indIEDest><IE>ISENTO</IE></dest>"},
      {"IsentoPorIndicadorNaoEscreve", 4.00, 55, inIsento, "123", "<indIEDest>2</indIEDest></dest>"},
      {"VazioNaoEscreve", 4.00, 55, inNaoContribuinte, "", "<indIEDest>9</indIEDest></dest>"},
      {"NFCeEmBrancoNaoEscreve", 4.00, 65, inNaoContribuinte, "  ", "<indIEDest>9</indIEDest></dest>"},
      {"NFeEmBrancoVazio", 4.00, 55, inNaoContribuinte, "  ", "<indIEDest>9</indIEDest><IE/></dest>"},
      {"Layout200VazioEscreveVazio", 2.00, 55, inNaoContribuinte, "", "</enderDest><IE/></dest>"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TNFe nfe;
    DocumentoMinimo(nfe, c.versao, crtRegimeNormal, c.modelo);
    nfe.dest.indIEDest = c.ind;
    nfe.dest.IE = c.ie;
    // The second call just supplies an excerpt for the failure message; gtest evaluates the
    // streamed part when the check fails, so a passing row writes the note once.
    EXPECT_TRUE(Contem(EscreverNota(nfe).xml, c.esperado)) << Trecho(EscreverNota(nfe).xml, "<dest>", "</dest>");
  }
}

// Collects groups outside the items and totals. Both export pairs are filled, and the layout picks
// one: the exit state in 4.00 and the embarkation state in 3.00.
TEST(TNFeWClosingTest, ExportPurchaseAuthorisedPersonsAndWithholding) {
  TNFe nfe;
  DocumentoMinimo(nfe, 4.00);
  nfe.exporta.UFEmbarq = "SP";
  nfe.exporta.xLocEmbarq = "SANTOS";
  nfe.exporta.UFSaidaPais = "RJ";
  nfe.exporta.xLocExporta = "PORTO";
  nfe.compra.xPed = "P1";
  // Eleven entries are one more than permitted. The eleven-digit document goes into a CPF tag, and
  // the list is expected directly before the first item, not at the end of the note.
  for (int i = 0; i < 11; ++i) nfe.autXML.Add().CNPJCPF = "52998224725";
  nfe.transp.retTransp.vServ = Valor("100");
  // The dot is removed, so "5.352" becomes 5352. A service amount brings out the remaining
  // withholding fields as zeros; the municipality is written here as a plain 0, not padded as in
  // ISSQN, and is reported.
  nfe.transp.retTransp.CFOP = "5.352";
  Saida s = EscreverNota(nfe);
  EXPECT_TRUE(Contem(s.xml, "<exporta><UFSaidaPais>RJ</UFSaidaPais><xLocExporta>PORTO"
                            "</xLocExporta></exporta><compra><xPed>P1</xPed></compra>"));
  EXPECT_TRUE(Contem(s.xml, "<autXML><CPF>52998224725</CPF></autXML><det "));
  EXPECT_TRUE(Contem(s.alertas, "ID:G50/autXML() - Número de ocorrências maior que o máximo "
                                "permitido - Máximo 10."));
  EXPECT_TRUE(Contem(s.xml, "<retTransp><vServ>100.00</vServ><vBCRet>0.00</vBCRet><pICMSRet>0.00"
                            "</pICMSRet><vICMSRet>0.00</vICMSRet><CFOP>5352</CFOP><cMunFG>0"
                            "</cMunFG></retTransp>"));
  EXPECT_TRUE(Contem(s.alertas, "ID:X17/cMunFG(Código do Município FG) - Conteúdo inválido."));
  nfe.infNFe.versao = 3.00;
  s = EscreverNota(nfe);
  EXPECT_TRUE(Contem(s.xml, "<exporta><UFEmbarq>SP</UFEmbarq><xLocEmbarq>SANTOS</xLocEmbarq>"
                            "</exporta>"));
}

}  // namespace
}  // namespace nfe
