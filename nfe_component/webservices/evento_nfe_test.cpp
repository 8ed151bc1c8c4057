// The event writer: every detail group it writes passes the published detail
// schema of its kind, and the Id, document and alert rules.
#include <gtest/gtest.h>

#include <functional>

#include "nfe_component/component/fiscal_nfe.h"
#include "nfe_component/testing/componente_teste.h"
#include "nfe_component/webservices/evento_nfe.h"
#include "nfe_component/webservices/nfe_env_evento.h"
#include "platform/core/date_time.h"

namespace nfe {
namespace {

constexpr const char* kChave = "35240112345678000195550010000000011123456780";
constexpr const char* kChaveNFCe = "35240112345678000195650010000000011123456780";

std::string Interno(const std::string& xml, const std::string& tag) {
  const size_t inicio = xml.find("<" + tag);
  const size_t abre = xml.find('>', inicio);
  const size_t fim = xml.rfind("</" + tag + ">");
  return xml.substr(abre + 1, fim - abre - 1);
}

TEST(EventoNFeTest, EveryDetailGroupPassesItsPublishedSchema) {
  const platform::TDateTime quando = platform::EncodeDateTime(2024, 1, 15, 10, 30, 0);
  struct Caso {
    TpcnTpEvento tipo;
    const char* chave;
    std::function<void(TDetEvento&)> preencher;
  } casos[] = {
      {teCancelamento, kChave, [](TDetEvento& d) {
         d.nProt = "135240000000001";
         d.xJust = "Cliente desistiu da compra";
       }},
      {teCCe, kChave, [](TDetEvento& d) {
         d.xCorrecao = "Endereco do destinatario corrigido";
         d.SetxCondUso("");
       }},
      {teCancelamentoPorSubstituicao, kChaveNFCe, [](TDetEvento& d) {
         d.cOrgaoAutor = 35;
         d.verAplic = "Varejon 1.0";
         d.nProt = "135240000000001";
         d.xJust = "Nota substituida por outra";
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
         d.itemPedido.push_back({Currency::Units(2), 1});
       }},
      {teCanPedProrrog1, kChave, [](TDetEvento& d) {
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
         TdetPagCollectionItem pag;
         pag.tPag = "01";
         pag.vPag = Currency::Units(10);
         pag.dPag = quando;
         d.detPag.push_back(pag);
       }},
      {teCancConcFinanceira, kChave, [](TDetEvento& d) {
         d.verAplic = "Varejon 1.0";
         d.nProtEvento = "135240000000002";
       }},
  };
  TFiscalNFe componente;
  teste::ConfigurarPastas(componente, teste::PastaTemporaria("eventos"));
  componente.Configuracoes().Geral().SetSSLLib(libOpenSSL);
  for (const Caso& caso : casos) {
    SCOPED_TRACE(TpEventoToStr(caso.tipo));
    TEventoNFe lote;
    lote.Versao = "1.00";
    lote.idLote = 1;
    lote.FusoHorario = {tzManual, "-03:00"};
    TInfEvento& e = lote.New().InfEvento;
    e.tpEvento = caso.tipo;
    e.chNFe = caso.chave;
    e.nSeqEvento = 1;
    e.dhEvento = quando;
    caso.preencher(e.detEvento);
    lote.GerarXml();
    EXPECT_EQ(e.Id, "ID" + TpEventoToStr(caso.tipo) + caso.chave + "01");
    const std::string detalhe = std::string("<detEvento versao=\"1.00\" xmlns=\"") + kNamespaceNFe + "\">" +
                                Interno(lote.XML, "detEvento") + "</detEvento>";
    const std::string schema = componente.NomeArquivoSchemaEvento(SchemaDoEvento(caso.tipo), 1.0);
    std::string erro;
    EXPECT_TRUE(componente.SSL().Validar(detalhe, schema, erro)) << erro << "\n" << detalhe;
  }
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
  cpf.chNFe = "35240100012345678909559200000000011123456787";
  cpf.nSeqEvento = 1;
  for (int i = 0; i < 19; ++i) lote.New().InfEvento.tpEvento = teCancelamento;
  lote.GerarXml();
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
