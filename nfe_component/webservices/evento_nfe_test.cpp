// The event writer: every detail group it writes passes the published detail
// schema of its kind, and the Id, document and alert rules.
#include <gtest/gtest.h>

#include <cstdio>

#include <functional>

#include "nfe_component/component/fiscal_nfe.h"
#include "nfe_component/testing/componente_teste.h"
#include "nfe_component/webservices/evento_nfe.h"
#include "nfe_component/webservices/nfe_env_evento.h"
#include "nfe_component/webservices/ret_evento_nfe.h"
#include "platform/core/date_time.h"

namespace nfe {
namespace {

// The 44 digits run: state 35, year and month 2401, emitter CNPJ 12345678000195, model 55, series
// 001, number 000000001, emission type 1, code 12345678, check digit 0. Tests that leave the organ
// or the document unset rely on the writer taking them from these positions.
constexpr const char* kChave = "35240112345678000195550010000000011123456780";
// Same layout as above with model 65 (NFC-e) in place of 55.
constexpr const char* kChaveNFCe = "35240112345678000195650010000000011123456780";

// Returns what stands between the first opening tag and the last closing tag, dropping the opening
// tag's attributes. The tag must be present, and the text should hold one such element: with two
// events, the result would run from the first detail to the end of the second.
std::string Interno(const std::string& xml, const std::string& tag) {
  const size_t inicio = xml.find("<" + tag);
  const size_t abre = xml.find('>', inicio);
  const size_t fim = xml.rfind("</" + tag + ">");
  return xml.substr(abre + 1, fim - abre - 1);
}

// One row of the shared event table: preencher fills only the detail group, while the fields
// common to all events are set by Preencher.
struct Caso {
  TpcnTpEvento tipo;
  const char* chave;
  std::function<void(TDetEvento&)> preencher;
};

// A clock time without an offset; the writer adds the offset when it forms the text.
const platform::TDateTime quando = platform::EncodeDateTime(2024, 1, 15, 10, 30, 0);

// One filled event of every kind with a detail group.
std::vector<Caso> CasosDeDetalhe() {
  // The lambdas marked [&] use only the namespace-scope quando, so they hold no reference to a
  // local of this function and stay valid after the return.
  return {
      {teCancelamento, kChave, [](TDetEvento& d) {
         d.nProt = "135240000000001";
         d.xJust = "Cliente desistiu da compra";
       }},
      {teCCe, kChave, [](TDetEvento& d) {
         d.xCorrecao = "Endereco do destinatario corrigido";
         // The call is needed although the text is empty: the private field starts empty, and only
         // this setter replaces an empty text with kCondicaoUsoCCe.
         d.SetxCondUso("");
       }},
      {teCancelamentoPorSubstituicao, kChaveNFCe, [](TDetEvento& d) {
         d.cOrgaoAutor = 35;
         d.verAplic = "Varejon 1.0";
         d.nProt = "135240000000001";
         d.xJust = "Nota substituida por outra";
         // The substitute note is another NFC-e of the same emitter: model 65, number 000000002
         // against 000000001 in kChaveNFCe.
         d.chNFeRef = "35240112345678000195650010000000021123456785";
       }},
      {teEPECNFe, kChave, [&](TDetEvento& d) {
         d.cOrgaoAutor = 35;
         d.verAplic = "Varejon 1.0";
         d.dhEmi = quando;
         d.IE = "110042490114";
         d.dest.UF = "SP";
         d.dest.CNPJCPF = "11444777000161";
         d.vNF = Currency::Units(10);
       }},
      {tePedProrrog1, kChave, [](TDetEvento& d) {
         d.nProt = "135240000000001";
         // Aggregate order is quantity first, then item number: 2 units of item 1.
         d.itemPedido.push_back({Currency::Units(2), 1});
       }},
      {teCanPedProrrog1, kChave, [](TDetEvento& d) {
         // Has the shape of an event Id: "ID", six-digit event code, 44-digit key and two-digit
         // sequence, 54 characters in all.
         d.idPedidoCancelado = std::string("ID111500") + kChave + "01";
         d.nProt = "135240000000001";
       }},
      {teComprEntregaNFe, kChave, [&](TDetEvento& d) {
         d.cOrgaoAutor = 35;
         d.verAplic = "Varejon 1.0";
         d.dhEntrega = quando;
         d.nDoc = "12345678909";
         d.xNome = "RECEBEDOR";
         d.latGPS = -23.5505;
         d.longGPS = -46.6333;
         // 28 Base64 characters with one padding sign stand for 20 bytes, the same length as the
         // delivery-failure hash below.
         d.hashComprovante = "Qm9ndXNIYXNoQ29tcHJvdmFudGU=";
         d.dhHashComprovante = quando;
       }},
      {teCancComprEntregaNFe, kChave, [](TDetEvento& d) {
         d.cOrgaoAutor = 35;
         d.verAplic = "Varejon 1.0";
         d.nProtEvento = "135240000000002";
       }},
      {teAtorInteressadoNFe, kChave, [](TDetEvento& d) {
         d.cOrgaoAutor = 35;
         // Zero is also what the value-initialised field already holds, so this line only makes
         // the choice visible.
         d.tpAutor = static_cast<TpcnTipoAutor>(0);
         d.verAplic = "Varejon 1.0";
         d.autXML.push_back("11444777000161");
         d.tpAutorizacao = auPermite;
       }},
      {teInsucessoEntregaNFe, kChave, [&](TDetEvento& d) {
         d.cOrgaoAutor = 35;
         d.verAplic = "Varejon 1.0";
         d.dhTentativaEntrega = quando;
         d.nTentativa = 1;
         d.tpMotivo = tmOutro;
         d.xJustMotivo = "Destinatario ausente no endereco";
         d.hashTentativaEntrega = "Qm9ndXNIYXNoVGVudGF0aXZhMjA=";  // 20 bytes
         d.UF = "SP";
       }},
      {teCancInsucessoEntregaNFe, kChave, [](TDetEvento& d) {
         d.cOrgaoAutor = 35;
         d.verAplic = "Varejon 1.0";
         d.nProtEvento = "135240000000002";
       }},
      {teConcFinanceira, kChave, [&](TDetEvento& d) {
         d.verAplic = "Varejon 1.0";
         // The first payment leaves the optional texts empty, indPag included, which is then not
         // written; the second fills every field, so both forms of the group are covered.
         TdetPagCollectionItem pag;
         pag.tPag = "01";
         pag.vPag = Currency::Units(10);
         pag.dPag = quando;
         d.detPag.push_back(pag);
         TdetPagCollectionItem cartao;
         cartao.indPag = "1";
         cartao.tPag = "03";
         cartao.xPag = "Cartao de credito";
         cartao.vPag = Currency::FromScaled(1234, 2);
         cartao.dPag = quando;
         cartao.CNPJPag = "11444777000161";
         cartao.UFPag = "SP";
         cartao.CNPJIF = "12345678000195";
         cartao.tBand = "01";
         cartao.cAut = "AUT123";
         cartao.CNPJReceb = "11444777000161";
         // Differs from UFPag ("SP") so that a mix-up of the payer's and the receiver's state
         // shows when the field is read back.
         cartao.UFReceb = "RJ";
         d.detPag.push_back(cartao);
       }},
      {teCancConcFinanceira, kChave, [](TDetEvento& d) {
         d.verAplic = "Varejon 1.0";
         d.nProtEvento = "135240000000002";
       }},
  };
}

// Appends one event to the batch instead of replacing its contents, so it can also be called on a
// batch that already has events. Id, CNPJ and cOrgao stay unset; the organ then falls back to the
// state code of the key, here 35.
void Preencher(TEventoNFe& lote, const Caso& caso) {
  lote.Versao = "1.00";
  lote.idLote = 1;
  // A fixed offset keeps the expected text independent of the machine's zone and of each event's
  // state.
  lote.FusoHorario = {tzManual, "-03:00"};
  TInfEvento& e = lote.New().InfEvento;
  e.tpEvento = caso.tipo;
  e.chNFe = caso.chave;
  e.nSeqEvento = 1;
  e.dhEvento = quando;
  caso.preencher(e.detEvento);
}

TEST(EventoNFeTest, EveryDetailGroupPassesItsPublishedSchema) {
  TFiscalNFe componente;
  teste::ConfigurarPastas(componente, teste::PastaTemporaria("eventos"));
  componente.Configuracoes().Geral().SetSSLLib(libOpenSSL);
  for (const Caso& caso : CasosDeDetalhe()) {
    SCOPED_TRACE(TpEventoToStr(caso.tipo));
    // A new writer for each case: an interested-party event stops the removal of accents for the
    // rest of its writer's life, which would otherwise affect the cases after it.
    TEventoNFe lote;
    Preencher(lote, caso);
    const TInfEvento& e = lote.Evento[0]->InfEvento;
    lote.GerarXml();
    // GerarXml stores the Id in the event itself, seen here through the reference taken before the
    // call. For the interested-party event it is "ID" + "110150" + key + "01": 2 + 6 + 44 + 2 = 54
    // characters.
    EXPECT_EQ(e.Id, "ID" + TpEventoToStr(caso.tipo) + caso.chave + "01");
    // The detail schema is applied to the group alone, so its content is wrapped again in a root
    // detEvento that declares the namespace itself.
    const std::string detalhe = std::string("<detEvento versao=\"1.00\" xmlns=\"") + kNamespaceNFe + "\">" +
                                Interno(lote.XML, "detEvento") + "</detEvento>";
    const std::string schema = componente.NomeArquivoSchemaEvento(SchemaDoEvento(caso.tipo), 1.0);
    std::string erro;
    EXPECT_TRUE(componente.SSL().Validar(detalhe, schema, erro)) << erro << "\n" << detalhe;
  }

  // An NFC-e in contingency without a recipient gets no dest group, its totals
  // directly under the detail; the NFC-e schema asks for a recipient, so such
  // an event is refused before it is sent.
  TEventoNFe lote;
  Preencher(lote, {teEPECNFe, kChaveNFCe, [](TDetEvento& d) {
                     d.cOrgaoAutor = 35;
                     d.verAplic = "Varejon 1.0";
                     d.dhEmi = quando;
                     d.IE = "110042490114";
                     d.vNF = Currency::Units(10);
                   }});
  // Missing data does not stop the writing, so the result has to be judged from the text and the
  // schema below.
  lote.GerarXml();
  const std::string detalhe = std::string("<detEvento versao=\"1.00\" xmlns=\"") + kNamespaceNFe + "\">" +
                              Interno(lote.XML, "detEvento") + "</detEvento>";
  EXPECT_EQ(detalhe.find("<dest>"), std::string::npos);
  // The match runs up to the closing tag, so it also shows that no vST follows vICMS when there is
  // no recipient.
  EXPECT_NE(detalhe.find("</IE><vNF>10.00</vNF><vICMS>0.00</vICMS></detEvento>"), std::string::npos) << detalhe;
  // Set only now, because the schema file name is looked up through the component's settings and
  // the loop above has to run with the initial model.
  componente.Configuracoes().Geral().SetModeloDF(moNFCe);
  std::string erro;
  EXPECT_FALSE(componente.SSL().Validar(detalhe, componente.NomeArquivoSchemaEvento(schEnvEPEC, 1.0), erro));
  // Checks the reason for the refusal too, so that an unrelated schema error cannot pass for the
  // missing recipient. The text is the validator's own wording.
  EXPECT_NE(erro.find("Expected is ( {http://www.portalfiscal.inf.br/nfe}dest )"), std::string::npos) << erro;
}

// An event read back from its own text writes the very same text again: every
// field the writer puts in a detail group is read.
TEST(EventoNFeTest, EveryDetailGroupReadsBackAsWritten) {
  for (const Caso& caso : CasosDeDetalhe()) {
    SCOPED_TRACE(TpEventoToStr(caso.tipo));
    TEventoNFe lote;
    Preencher(lote, caso);
    lote.GerarXml();
    TRetEventoNFe leitura;
    leitura.XML = lote.XML;
    // Stops the test here on failure, since a partly read event would make the comparison below
    // meaningless.
    ASSERT_TRUE(leitura.LerXml());
    EXPECT_EQ(leitura.InfEvento.tpEvento, caso.tipo);

    TEventoNFe reescrito;
    // Version, batch number and offset belong to the batch and not to InfEvento, so they are
    // repeated with the values Preencher uses; a difference in any of them would break the text
    // comparison.
    reescrito.Versao = "1.00";
    reescrito.idLote = 1;
    reescrito.FusoHorario = {tzManual, "-03:00"};
    reescrito.New().InfEvento = leitura.InfEvento;
    // The state only steers the offset of the delivery-failure date-times, so it is carried over
    // from the first batch instead of being expected from the reader.
    reescrito.Evento[0]->InfEvento.detEvento.UF = lote.Evento[0]->InfEvento.detEvento.UF;
    reescrito.GerarXml();
    EXPECT_EQ(reescrito.XML, lote.XML);
  }
}

TEST(EventoNFeTest, ReadingKeepsEpecAndReconciliationFields) {
  const auto casos = CasosDeDetalhe();
  // Writes the table's event of the given kind, reads it back and returns a copy of its detail. A
  // kind that is not in the table gives an empty detail, which makes the expectations below fail.
  auto ler = [&](TpcnTpEvento tipo) {
    for (const Caso& caso : casos) {
      if (caso.tipo != tipo) continue;
      TEventoNFe lote;
      Preencher(lote, caso);
      lote.GerarXml();
      TRetEventoNFe leitura;
      leitura.XML = lote.XML;
      // EXPECT and not ASSERT: the fatal form returns without a value, which does not compile in a
      // lambda that returns a detail.
      EXPECT_TRUE(leitura.LerXml());
      return leitura.InfEvento.detEvento;
    }
    return TDetEvento();
  };
  const TDetEvento epec = ler(teEPECNFe);
  EXPECT_EQ(epec.dest.CNPJCPF, "11444777000161");
  EXPECT_EQ(epec.dest.UF, "SP");
  EXPECT_EQ(epec.IE, "110042490114");
  EXPECT_EQ(epec.vNF, Currency::Units(10));
  EXPECT_DOUBLE_EQ(epec.dhEmi, quando);
  const TDetEvento econf = ler(teConcFinanceira);
  // Guards the index 1 used below.
  ASSERT_EQ(econf.detPag.size(), 2u);
  EXPECT_EQ(econf.detPag[1].indPag, "1");
  EXPECT_EQ(econf.detPag[1].vPag, Currency::FromScaled(1234, 2));
  EXPECT_EQ(econf.detPag[1].UFReceb, "RJ");
  const TDetEvento entrega = ler(teComprEntregaNFe);
  // The coordinate passes through decimal text, hence a tolerance instead of an exact comparison.
  EXPECT_NEAR(entrega.latGPS, -23.5505, 1e-9);
  EXPECT_EQ(entrega.xNome, "RECEBEDOR");
}

TEST(EventoNFeTest, ReplyItemsKeepAuthorOrganAndPendingKeys) {
  // Batch and event levels carry different values where they could be confused: cStat is 128 for
  // the batch and 135 for the event, and cOrgao 91 differs from cOrgaoAutor 35.
  const std::string resposta =
      std::string("<retEnvEvento versao=\"1.00\" xmlns=\"") + kNamespaceNFe +
      "\"><idLote>1</idLote><tpAmb>2</tpAmb><verAplic>SP</verAplic><cOrgao>91</cOrgao><cStat>128</cStat>"
      "<xMotivo>Lote processado</xMotivo><retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb>"
      "<verAplic>AN</verAplic><cOrgao>91</cOrgao><cStat>135</cStat><xMotivo>Registrado</xMotivo>"
      "<chNFe>" + kChave + "</chNFe><tpEvento>110140</tpEvento><nSeqEvento>1</nSeqEvento>"
      "<cOrgaoAutor>35</cOrgaoAutor><dhRegEvento>2024-03-10T23:59:59-03:00</dhRegEvento>"
      "<nProt>891240000000001</nProt><chNFePend> " + kChave + " </chNFePend><chNFePend>" + kChaveNFCe +
      "</chNFePend></infEvento></retEvento></retEnvEvento>";
  TRetEventoNFe leitura;
  leitura.XML = resposta;
  ASSERT_TRUE(leitura.LerXml());
  ASSERT_EQ(leitura.retEvento.size(), 1u);
  EXPECT_EQ(leitura.retEvento[0].cOrgaoAutor, 35);
  // The first key has blanks around it in the reply and is expected without them; the order of the
  // reply is kept.
  EXPECT_EQ(leitura.retEvento[0].chNFePend, (std::vector<std::string>{kChave, kChaveNFCe}));
  // The clock time is kept as written. Applying the -03:00 offset would give 02:59:59 of the next
  // day in UTC.
  EXPECT_DOUBLE_EQ(leitura.retEvento[0].dhRegEvento, platform::EncodeDateTime(2024, 3, 10, 23, 59, 59));
}

TEST(EventoNFeTest, InvalidPaymentIndicatorFailsTheRead) {
  // "00" shows that the text itself is compared: read as a number it would pass for the valid "0".
  for (const char* indPag : {"3", "x", "00"}) {
    SCOPED_TRACE(indPag);
    TRetEventoNFe leitura;
    leitura.XML = std::string("<evento xmlns=\"") + kNamespaceNFe + "\"><infEvento Id=\"X\"><tpEvento>110750</tpEvento>"
                  "<detEvento><detPag><indPag>" + indPag + "</indPag><tPag>01</tPag></detPag></detEvento>"
                  "</infEvento></evento>";
    EXPECT_FALSE(leitura.LerXml());
    // tpEvento comes before the detail in the text, so it is already stored when the read fails. A
    // caller must therefore check the result of LerXml and not infer success from filled fields.
    EXPECT_EQ(leitura.InfEvento.tpEvento, teConcFinanceira) << "fields read before the failure stay";
  }
  // An empty indicator is accepted, matching the "" that stands for "not written" in the payment
  // item.
  TRetEventoNFe valido;
  valido.XML = std::string("<evento><infEvento><detEvento><detPag><indPag></indPag></detPag></detEvento>"
                           "</infEvento></evento>");
  EXPECT_TRUE(valido.LerXml());
}

// The description each event type carries, and the detail group only the
// types this writer knows get (a closing event shares its code with the
// cancellation by substitution but has no detail).
TEST(EventoNFeTest, DescriptionsOfTheEventTypesAndWhoGetsADetailGroup) {
  // Hides the file-level Caso inside this test; no filler is needed because the details stay
  // empty.
  struct Caso {
    TpcnTpEvento tipo;
    const char* descricao;
    bool detalhe;
  };
  const Caso casos[] = {
      {teCancelamento, "Cancelamento", true},
      {teCancelamentoPorSubstituicao, "Cancelamento por substituicao", true},
      {teEncerramento, "Encerramento", false},
      {teEPEC, "EPEC", false},
      {teInclusaoCondutor, "Inclusao Condutor", false},
      {teRegistroPassagemBRId, "Registro de Passagem BRId", false},
      {teRegistroCTe, "CT-e Autorizado para NF-e", false},
      {teVistoriaSuframa, "Vistoria SUFRAMA", false},
      {teEventoFiscoCPP2, "Evento Fisco", false},
      {teConfInternalizacao, "Confirmacao de Internalizacao da Mercadoria na SUFRAMA", false},
      {teCTeAutorizado, "CT-e Autorizado", false},
      {teMDFeAutorizado2, "MDF-e Autorizado", false},
      {teMDFeCancelado2, "MDF-e Cancelado", false},
      {teComprEntrega, "Comprovante de Entrega do CT-e", false},
      {tePrestDesacordo, "", false},
  };
  for (const Caso& caso : casos) {
    // The closing event and the cancellation by substitution print the same code here; the
    // expected description tells them apart.
    SCOPED_TRACE(TpEventoToStr(caso.tipo));
    TEventoNFe lote;
    lote.Versao = "1.00";
    TInfEvento& e = lote.New().InfEvento;
    e.tpEvento = caso.tipo;
    e.chNFe = kChave;
    e.nSeqEvento = 1;
    EXPECT_EQ(e.DescEvento(), caso.descricao);
    lote.GerarXml();
    // Searched without the closing bracket because the tag carries a version attribute. Both sides
    // are booleans, so a group that is missing and one that is unexpected both fail.
    EXPECT_EQ(lote.XML.find("<detEvento") != std::string::npos, caso.detalhe) << lote.XML;
  }
}

// dhEvento carries the offset of the state of the receiving authority at that
// moment (the national authority's codes count as the Federal District), with
// summer time only in the seasons that had it; a fixed offset overrides all.
TEST(EventoNFeTest, EventTimeTakesTheOffsetOfTheAuthoritysState) {
  struct Caso {
    TTimeZoneModoDeteccao modo;
    int cOrgao;
    int ano, mes;
    const char* esperado;
  };
  // Standard time is -03:00 for 35 (São Paulo), -04:00 for 13 (Amazonas) and -05:00 for 12 (Acre).
  // In December 2017 summer time adds an hour: São Paulo goes from -03:00 to -02:00 and 51 (Mato
  // Grosso) from -04:00 to -03:00, while 29 (Bahia) did not take part. By December 2019 summer
  // time had been abolished, so São Paulo is back at -03:00.
  const Caso casos[] = {
      {tzPCN, 35, 2024, 1, "-03:00"},     {tzSistema, 35, 2024, 1, "-03:00"}, {tzPCN, 13, 2024, 1, "-04:00"},
      {tzPCN, 12, 2024, 1, "-05:00"},     {tzPCN, 91, 2024, 1, "-03:00"},     {tzPCN, 90, 2024, 1, "-03:00"},
      {tzPCN, 35, 2017, 12, "-02:00"},    {tzPCN, 51, 2017, 12, "-03:00"},    {tzPCN, 29, 2017, 12, "-03:00"},
      {tzPCN, 35, 2019, 12, "-03:00"},    {tzManual, 35, 2024, 1, "-05:00"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(std::to_string(caso.cOrgao) + " " + std::to_string(caso.ano) + "-" + std::to_string(caso.mes) +
                 " modo " + std::to_string(caso.modo));
    TEventoNFe lote;
    lote.Versao = "1.00";
    lote.FusoHorario = {caso.modo, caso.modo == tzManual ? "-05:00" : ""};
    TInfEvento& e = lote.New().InfEvento;
    e.tpEvento = teCancelamento;
    e.chNFe = kChave;
    // Set explicitly because 0 would fall back to the key's state, 35, in every row.
    e.cOrgao = caso.cOrgao;
    e.nSeqEvento = 1;
    e.dhEvento = platform::EncodeDateTime(caso.ano, caso.mes, 15, 10, 30, 0);
    lote.GerarXml();
    char data[32];
    std::snprintf(data, sizeof data, "%04d-%02d-15T10:30:00", caso.ano, caso.mes);
    EXPECT_NE(lote.XML.find("<dhEvento>" + std::string(data) + caso.esperado + "</dhEvento>"), std::string::npos)
        << lote.XML.substr(lote.XML.find("<dhEvento>"), 45);
  }
}

// Accents are removed from the texts until an interested-party (or
// reconciliation-cancellation) event comes: from there on, in that batch and
// in later writings by the same writer, they are kept.
TEST(EventoNFeTest, AnInterestedPartyEventKeepsTheAccentsFromThereOn) {
  const auto casos = CasosDeDetalhe();
  TEventoNFe lote;
  // Each call appends another cancellation with the same accented text, so one can stand before
  // the interested-party event and one after it.
  auto cancelamento = [&] {
    TInfEvento& e = lote.New().InfEvento;
    e.tpEvento = teCancelamento;
    e.chNFe = kChave;
    e.nSeqEvento = 1;
    e.detEvento.nProt = "135240000000001";
    e.detEvento.xJust = "Devolução do cliente na loja";
  };
  cancelamento();
  for (const Caso& caso : casos) {
    if (caso.tipo == teAtorInteressadoNFe) Preencher(lote, caso);
  }
  cancelamento();
  lote.GerarXml();
  const size_t ator = lote.XML.find("<tpEvento>110150</tpEvento>");
  ASSERT_NE(ator, std::string::npos);
  // find returns npos, the largest value, for a missing text, so this also fails when the
  // unaccented form is not there at all.
  EXPECT_LT(lote.XML.find("<xJust>Devolucao do cliente na loja</xJust>"), ator);
  EXPECT_NE(lote.XML.find("declara que permite o transportador declarado no campo CNPJ/CPF", ator), std::string::npos);
  EXPECT_NE(lote.XML.find("O emitente ou destinatário da NF-e", ator), std::string::npos);
  EXPECT_GT(lote.XML.find("<xJust>Devolução do cliente na loja</xJust>"), ator);
  EXPECT_EQ(lote.XML.find("Devolucao", ator), std::string::npos);
  // Same writer and same events: the first cancellation, written without accents a moment ago, now
  // keeps them too.
  lote.GerarXml();
  EXPECT_EQ(lote.XML.find("Devolucao"), std::string::npos) << "the switch stays off for later writings";
}

TEST(EventoNFeTest, IdDocumentAndAlertRules) {
  TEventoNFe lote;
  lote.Versao = "1.00";
  lote.FusoHorario = {tzManual, "-03:00"};
  TInfEvento& e = lote.New().InfEvento;
  e.tpEvento = teCancelamento;
  e.chNFe = kChave;
  e.nSeqEvento = 100;
  e.detEvento.nProt = "135240000000001";
  e.detEvento.xJust = "Cliente desistiu da compra";
  // Series 920 with a CPF behind "000" writes the CPF.
  TInfEvento& cpf = lote.New().InfEvento;
  cpf.tpEvento = teCancelamento;
  // The 14 emitter digits are 00012345678909, followed by model 55 and series 920; without the
  // leading "000" they leave the 11-digit CPF 12345678909.
  cpf.chNFe = "35240100012345678909559200000000011123456787";
  cpf.CNPJ = "00012345678909";
  cpf.nSeqEvento = 1;
  // A manifestation of the recipient keeps the 14 digits at that series.
  TInfEvento& manifestacao = lote.New().InfEvento;
  manifestacao.tpEvento = teManifDestCiencia;
  manifestacao.chNFe = cpf.chNFe;
  manifestacao.CNPJ = "00012345678909";
  manifestacao.nSeqEvento = 1;
  // 3 + 18 = 21 events, one over the limit of 20. The references taken above survive the growth
  // because the batch holds its items through unique_ptr.
  for (int i = 0; i < 18; ++i) lote.New().InfEvento.tpEvento = teCancelamento;
  lote.GerarXml();
  // The cancellation with this same key writes a CPF element, so a CNPJ directly before the key
  // can only come from the manifestation.
  EXPECT_NE(lote.XML.find("<CNPJ>00012345678909</CNPJ><chNFe>" + cpf.chNFe + "</chNFe>"), std::string::npos);
  size_t eventos = 0;
  // The blank after the name matches the opening tags with attributes and skips the closing ones.
  for (size_t p = lote.XML.find("<evento "); p != std::string::npos; p = lote.XML.find("<evento ", p + 1)) ++eventos;
  EXPECT_EQ(eventos, 21u) << "every event is written, the alert notwithstanding";
  // 2 + 6 + 44 + 3 = 55: the sequence is padded to at least two digits but not cut.
  EXPECT_EQ(e.Id.size(), 55u) << "sequence 100 lengthens the Id, which passes";
  EXPECT_NE(lote.XML.find("<CNPJ>12345678000195</CNPJ>"), std::string::npos) << "the emitter from the key";
  EXPECT_NE(lote.XML.find("<CPF>12345678909</CPF>"), std::string::npos);
  bool excesso = false;
  for (const auto& alerta : lote.ListaDeAlertas()) {
    if (alerta.find("Máximo 20") != std::string::npos) excesso = true;
  }
  EXPECT_TRUE(excesso);
  EXPECT_EQ(std::count(lote.XML.begin(), lote.XML.end(), '\n'), 0);
}

}  // namespace
}  // namespace nfe
