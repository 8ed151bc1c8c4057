// The emission road on a real embedded database against the fake tax
// authority over HTTPS on 127.0.0.1: notes sent, stored as the published
// nfeProc, printed to PDF; failures logged; the query repairing a note.
#include "packages/nfe/emissao_nfe.h"
#include "packages/nfe/email_nfe.h"

#include <gtest/gtest.h>

#include <chrono>

#include <regex>

#include "nfe_component/testing/autoridade_fiscal_fake.h"
#include "nfe_component/testing/certificados_teste.h"
#include "nfe_component/testing/componente_teste.h"
#include "nfe_component/testing/conferencia_xml.h"
#include "nfe_component/webservices/conferencia_digest.h"
#include "packages/common/testing/test_host.h"
#include "platform/db/testing/consulta.h"
#include "platform/testing/python_peer.h"
#include "platform/testing/test_certificates.h"
#include "packages/nfe/testing/notas_exemplo.h"
#include "shared/xmlzip/xml_zip.h"

namespace packages::nfe {
namespace {

namespace db = platform::db;

struct LinhaNota {
  int situacao = -1;
  int numero = 0;
  std::string chave, arquivo, protocolo, status, log, xml;
  bool temDataHora = false;
};

class EmissaoNfeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    exemplo_.Configuracao();
    dm_ = std::make_unique<TdmNfe>(host_.Funcoes());
    emissao_ = std::make_unique<EmissaoNfe>(*dm_);
    emissao_->AposConfigurar = [this](::nfe::TFiscalNFe& c) {
      ::nfe::teste::ConfigurarCertificado(c);
      fake_.Configurar(c);
    };
    emissao_->SetDestinoDanfe(&pdf_);
  }

  // The database refuses any row reaching status 3 until TESTE_RECUSA's
  // switch is turned off (UPDATE TESTE_RECUSA SET ATIVA = 0).
  void RecusaGravacaoAutorizada() {
    exemplo_.Executa("CREATE TABLE TESTE_RECUSA (ATIVA INTEGER)");
    exemplo_.Executa("INSERT INTO TESTE_RECUSA VALUES (1)");
    exemplo_.Executa("CREATE EXCEPTION TESTE_GRAVACAO_RECUSADA 'Gravação recusada'");
    exemplo_.Executa(
        "CREATE TRIGGER TESTE_RECUSA_AUTORIZADA FOR NOTAS_FISCAIS BEFORE UPDATE AS BEGIN "
        "IF (NEW.NTFI_SITUACAO_NFE = 3 AND EXISTS (SELECT 1 FROM TESTE_RECUSA WHERE ATIVA = 1)) THEN "
        "EXCEPTION TESTE_GRAVACAO_RECUSADA; END");
  }

  // A note of the sample, ready to be numbered: series 1, no number.
  void NotaNFe(int id) {
    exemplo_.NotaRegimeNormal(id);
    exemplo_.Executa("UPDATE NOTAS_FISCAIS SET NTFI_SERIE_NOTA = 1, NTFI_NUMERO_NOTA = -1 WHERE NTFI_ID = :ID",
                     {{"ID", id}});
  }
  void NotaNFCe(int id) {
    NotaNFe(id);
    exemplo_.Executa("UPDATE NOTAS_FISCAIS_ACERTOS SET NFAC_DTA_VCTO = '2027-02-10 00:00:00' "
                     "WHERE NFAC_NTFI_ID = :ID AND NFAC_DTA_VCTO IS NULL",
                     {{"ID", id}});
    exemplo_.Executa(
        "UPDATE NOTAS_FISCAIS SET NTFI_TIPO_NFE = 1, NTFI_DEST_OPERACAO = 1, NTFI_CFOP = '5102', "
        "NTFI_PRODUTOR_UF = NULL, NTFI_DEST_CNPJ = '12345678909', NTFI_DEST_TP_IE = 9, NTFI_DEST_UF = 'SP', "
        "NTFI_DEST_MUNICIPIO_CODIGO = 3550308, NTFI_DEST_MUNICIPIO = 'Sao Paulo' WHERE NTFI_ID = :ID",
        {{"ID", id}});
    exemplo_.Executa("UPDATE NOTAS_FISCAIS_ITENS SET NTIT_PROD_CFOP = '5102' WHERE NTIT_NTFI_ID = :ID",
                     {{"ID", id}});
  }
  // The sample notes in id order, as the main form lists them.
  void Lista() {
    db::Transaction t(host_.Conexao());
    dm_->cdsNotaFiscal.Open(t, "SELECT N.* FROM NOTAS_FISCAIS N WHERE N.NTFI_EMPR_ID = 1 AND N.NTFI_ID >= 950 ORDER BY N.NTFI_ID");
    t.Commit();
  }
  LinhaNota Le(int id) {
    db::Transaction t(host_.Conexao());
    db::Statement s(t,
                    "SELECT NTFI_SITUACAO_NFE, NTFI_NUMERO_NOTA, NTFI_CHAVE_ACESSO_NFE, NTFI_ARQUIVO_XML, "
                    "NTFI_NUM_PROTOCOLO_NFE, NTFI_COD_STATUS, NTFI_VALIDACAO, NTFI_XML, NTFI_DTA_HORA_NFE "
                    "FROM NOTAS_FISCAIS WHERE NTFI_ID = :ID");
    s.Set("ID", id);
    s.Execute();
    LinhaNota l;
    if (s.Fetch()) {
      l.situacao = s.GetInt(0).value_or(-1);
      l.numero = s.GetInt(1).value_or(0);
      l.chave = s.GetText(2).value_or("");
      l.arquivo = s.GetText(3).value_or("");
      l.protocolo = s.GetText(4).value_or("");
      l.status = s.GetText(5).value_or("");
      l.log = s.GetText(6).value_or("");
      l.xml = s.GetBinary(7).value_or("");
      l.temDataHora = !s.IsNull(8);
    }
    t.Commit();
    return l;
  }
  // The one XML file of a stored container.
  static std::string Xml(const LinhaNota& l) {
    const auto entradas = shared::DescomprimirBytes(l.xml);
    return entradas.size() == 1 ? entradas[0].data : std::string();
  }
  static void ConfereProcessado(const std::string& xml) {
    ASSERT_NE(xml.find("<nfeProc"), std::string::npos) << xml.substr(0, 300);
    EXPECT_EQ(::nfe::testes::ErrosXmllint(xml, "procNFe_v4.00.xsd"), "");
    std::string saida;
    EXPECT_TRUE(::nfe::teste::AssinaturaConfere(xml, "infNFe", saida)) << saida;
  }
  std::string Alertas() {
    std::string texto;
    for (const auto& a : host_.Dialogs().Alertas()) texto += a.mensagem + "\n";
    return texto;
  }
  size_t Pedidos(const std::string& servico) {
    size_t n = 0;
    for (const auto& p : fake_.Pedidos()) n += p.servico == servico;
    return n;
  }

  testing::TestHost host_;
  exemplo::NotasExemplo exemplo_{host_.Conexao()};
  ::nfe::teste::AutoridadeFiscalFake fake_;
  ::nfe::testes::PastaTemporaria pastaPdf_;
  DestinoDanfePdf pdf_{pastaPdf_.Caminho().string()};
  std::unique_ptr<TdmNfe> dm_;
  std::unique_ptr<EmissaoNfe> emissao_;
};

TEST_F(EmissaoNfeTest, MarkedNfeAndNfceAreNumberedAuthorisedStoredAsNfeProcAndPrinted) {
  NotaNFe(950);
  NotaNFCe(960);
  host_.Funcoes().SetGenerator("GEN_NFE_1", 700);
  host_.Funcoes().SetGenerator("GEN_NFCE_1", 40);
  Lista();
  std::vector<std::string> aguarde;
  emissao_->OnAguarde = [&](const std::string& t) { aguarde.push_back(t); };

  const auto processadas = emissao_->EnviarSelecionadas({0, 1});
  EXPECT_EQ(processadas, (std::vector<int32_t>{950, 960}));
  EXPECT_EQ(aguarde, (std::vector<std::string>{"Enviando Nota:701", "Enviando Nota:41"}));
  // The wait box: opened blank over the backdrop, told each note, closed.
  std::vector<std::string> caixa;
  for (const auto& a : host_.Dialogs().Aguardes()) {
    caixa.push_back((a.mostrar ? "+" : "-") + a.texto + (a.mostrar && a.fundo ? "#" : ""));
  }
  EXPECT_EQ(caixa, (std::vector<std::string>{"+#", "+Enviando Nota:701#", "+Enviando Nota:41#", "-"}));

  for (int id : {950, 960}) {
    SCOPED_TRACE(id);
    const LinhaNota l = Le(id);
    EXPECT_EQ(l.situacao, 3) << l.log << Alertas();
    EXPECT_EQ(l.status, "100");
    EXPECT_FALSE(l.protocolo.empty());
    EXPECT_TRUE(l.temDataHora);
    ASSERT_EQ(l.chave.size(), 44u);
    EXPECT_EQ(l.arquivo, l.chave + "-nfe.xml");
    const std::string xml = Xml(l);
    ConfereProcessado(xml);
    EXPECT_NE(xml.find("<chNFe>" + l.chave + "</chNFe>"), std::string::npos);
    EXPECT_NE(l.log.find("Danfe impresso"), std::string::npos) << l.log;
  }
  EXPECT_EQ(Le(950).numero, 701);
  EXPECT_EQ(Le(960).numero, 41);
  EXPECT_EQ(pdf_.Impressos().size(), 2u);
  EXPECT_EQ(Pedidos("NFeAutorizacao4"), 2u);

  // Sent again, authorised notes get no request and are printed again.
  Lista();
  EXPECT_EQ(emissao_->EnviarSelecionadas({0, 1}), std::vector<int32_t>{});
  EXPECT_EQ(Pedidos("NFeAutorizacao4"), 2u);
  EXPECT_EQ(pdf_.Impressos().size(), 4u);
}

// Numbers voided at the authority (the tool menu's voiding, also a range
// ahead of the last note) are never drawn for a note: the pass draws past
// them, per model and series.
class NumeroInutilizadoTest : public EmissaoNfeTest {
 protected:
  void Inutiliza(int modelo, int serie, int inicial, int final) {
    exemplo_.Executa(
        "INSERT INTO INUTILIZACAO_NFE (INUT_ID, INUT_EMPR_ID, INUT_CNPJ, INUT_SERIE, INUT_ANO, INUT_MODELO, "
        "INUT_NUMERO_INICIAL, INUT_NUMERO_FINAL, INUT_COD_STATUS, INUT_NUM_PROTOCOLO, INUT_MOTIVO, INUT_DATA, "
        "INUT_USER_ID) VALUES (:ID, 1, '11222333000181', :SERIE, 2026, :MODELO, :INI, :FIM, '102', '1', "
        "'NUMEROS PULADOS NO SISTEMA', CURRENT_TIMESTAMP, 1)",
        {{"ID", ++inutilizacoes_}, {"SERIE", serie}, {"MODELO", modelo}, {"INI", inicial}, {"FIM", final}});
  }
  int inutilizacoes_ = 900;
};

TEST_F(NumeroInutilizadoTest, TheSendPassNeverNumbersANoteWithAVoidedNumber) {
  NotaNFe(950);
  NotaNFCe(960);
  host_.Funcoes().SetGenerator("GEN_NFE_1", 700);
  host_.Funcoes().SetGenerator("GEN_NFCE_1", 40);
  Inutiliza(55, 1, 701, 702);
  Inutiliza(55, 1, 703, 703);
  Inutiliza(55, 2, 704, 710);  // another series: 704 stays free
  Inutiliza(65, 1, 41, 41);
  Lista();
  EXPECT_EQ(emissao_->EnviarSelecionadas({0, 1}), (std::vector<int32_t>{950, 960}));
  EXPECT_EQ(Le(950).numero, 704);
  EXPECT_EQ(Le(960).numero, 42);
  EXPECT_EQ(Le(950).situacao, 3) << Le(950).log << Alertas();
  EXPECT_EQ(Le(960).situacao, 3) << Le(960).log << Alertas();
}

// A note without a type is an NF-e: it draws from the NF-e counter and past
// the numbers voided for model 55. Before, its check was skipped.
TEST_F(NumeroInutilizadoTest, ANoteWithoutATypeDrawsPastTheNumbersVoidedForNFe) {
  NotaNFe(950);
  exemplo_.Executa("UPDATE NOTAS_FISCAIS SET NTFI_TIPO_NFE = NULL WHERE NTFI_ID = 950");
  host_.Funcoes().SetGenerator("GEN_NFE_1", 700);
  host_.Funcoes().SetGenerator("GEN_NFCE_1", 700);
  Inutiliza(55, 1, 701, 702);
  Lista();
  emissao_->EnviarSelecionadas({0});
  EXPECT_EQ(Le(950).numero, 703) << Le(950).log << Alertas();
  EXPECT_EQ(platform::db::testing::Conta(host_.Conexao(), "SELECT GEN_ID(GEN_NFE_1, 0) FROM RDB$DATABASE"), 703);
}

// A wide range voided ahead of the counter (a mistyped end, say) costs one
// draw per range, not one per number: the counter jumps past it at once.
TEST_F(NumeroInutilizadoTest, AWideVoidedRangeIsPassedInOneStepOfTheCounter) {
  NotaNFe(950);
  host_.Funcoes().SetGenerator("GEN_NFE_1", 700);
  Inutiliza(55, 1, 701, 999999);
  Inutiliza(55, 1, 1000000, 1000001);  // right after it: a second step
  Lista();
  dm_->SetNotaAtual(0);
  std::vector<int64_t> passos;
  const std::optional<int32_t> numero = dm_->NumeraParaEnvio([&](int64_t passo) {
    passos.push_back(passo);
    return host_.Funcoes().SaltaNumeroNotaFiscal(0, passo);
  });
  EXPECT_EQ(numero, 1000002);
  EXPECT_EQ(passos, (std::vector<int64_t>{1, 999999 - 701 + 1, 1000001 - 1000000 + 1}));
  EXPECT_EQ(Le(950).numero, 1000002);
  EXPECT_EQ(platform::db::testing::Conta(host_.Conexao(), "SELECT GEN_ID(GEN_NFE_1, 0) FROM RDB$DATABASE"), 1000002);
}

// Two workstations on one database, each with its own attachment and list.
class EnvioConcorrenteTest : public EmissaoNfeTest {
 protected:
  int64_t Gerador(const std::string& nome) {
    return platform::db::testing::Conta(host_.Conexao(), "SELECT GEN_ID(" + nome + ", 0) FROM RDB$DATABASE");
  }
};

TEST_F(EnvioConcorrenteTest, ANoteSentFromTwoWorkstationsAtOnceGoesOutOnceUnderOneNumber) {
  NotaNFe(950);
  host_.Funcoes().SetGenerator("GEN_NFE_1", 5);
  platform::db::Connection conexaoB = host_.Banco().Connect();
  platform::ScriptedDialogs dialogosB;
  TFuncoes funcoesB(&dialogosB);
  funcoesB.SetConexao(&conexaoB);
  funcoesB.SetEmp_ID(1);
  funcoesB.SetUsr_ID(1);
  funcoesB.SetUsr_LOGIN("TESTE");
  funcoesB.SetRegistro(&host_.Registro());
  TdmNfe dmB(funcoesB);
  EmissaoNfe estacaoB(dmB);
  estacaoB.AposConfigurar = [this](::nfe::TFiscalNFe& c) {
    ::nfe::teste::ConfigurarCertificado(c);
    fake_.Configurar(c);
  };
  {
    db::Transaction t(conexaoB);
    dmB.cdsNotaFiscal.Open(t, "SELECT N.* FROM NOTAS_FISCAIS N WHERE N.NTFI_EMPR_ID = 1 AND N.NTFI_ID >= 950 ORDER BY N.NTFI_ID");
    t.Commit();
  }
  Lista();
  // Station B presses "Enviar NF-e" while station A is building the note.
  bool bEnviou = false;
  int64_t geradorDuranteB = -1;
  emissao_->AposConfigurar = [&](::nfe::TFiscalNFe& c) {
    ::nfe::teste::ConfigurarCertificado(c);
    fake_.Configurar(c);
    if (bEnviou) return;
    bEnviou = true;
    const int64_t antes = Gerador("GEN_NFE_1");
    estacaoB.EnviarSelecionadas({0});
    geradorDuranteB = Gerador("GEN_NFE_1") - antes;
  };

  emissao_->EnviarSelecionadas({0});

  ASSERT_TRUE(bEnviou);
  EXPECT_EQ(geradorDuranteB, 0) << "station B drew a number";
  EXPECT_EQ(Pedidos("NFeAutorizacao4"), 1u);
  EXPECT_EQ(Gerador("GEN_NFE_1"), 6);
  const LinhaNota l = Le(950);
  EXPECT_EQ(l.situacao, 3) << l.log << Alertas();
  EXPECT_EQ(l.numero, 6);
  std::string avisosB;
  for (const auto& a : dialogosB.Alertas()) avisosB += a.mensagem + "\n";
  EXPECT_NE(avisosB.find("já está sendo enviada por outra estação"), std::string::npos) << avisosB;
  ASSERT_EQ(estacaoB.UltimoEnvio().size(), 1u);
  EXPECT_FALSE(estacaoB.UltimoEnvio()[0].autorizada);
}

TEST_F(EmissaoNfeTest, FailuresAreLoggedAndLeaveTheNoteWhereItStopped) {
  NotaNFe(950);  // rejected as a duplicate
  NotaNFe(951);  // an NCM the schema refuses
  NotaNFe(952);  // neither model: dates only
  NotaNFe(953);  // another series
  NotaNFe(954);  // authorised by another workstation meanwhile
  NotaNFCe(955);  // no ICMS rates for its state pair
  NotaNFCe(956);  // an NCM the schema refuses
  NotaNFCe(957);  // in the NFC-e series, which is not the one checked
  exemplo_.Executa("UPDATE NOTAS_FISCAIS SET NTFI_DEST_UF = 'ZZ' WHERE NTFI_ID = 955");
  exemplo_.Executa("UPDATE NOTAS_FISCAIS_ITENS SET NTIT_PROD_NCM = '123' WHERE NTIT_NTFI_ID = 956");
  exemplo_.Executa("UPDATE CONF_NFE SET CNFE_NFCE_SERIE_NOTA = 7 WHERE CNFE_EMPR_ID = 1");
  exemplo_.Executa("UPDATE NOTAS_FISCAIS SET NTFI_SERIE_NOTA = 7 WHERE NTFI_ID = 957");
  exemplo_.Executa("UPDATE NOTAS_FISCAIS_ITENS SET NTIT_PROD_NCM = '123' WHERE NTIT_NTFI_ID = 951");
  exemplo_.Executa("UPDATE NOTAS_FISCAIS SET NTFI_TIPO_NFE = 2 WHERE NTFI_ID = 952");
  exemplo_.Executa("UPDATE NOTAS_FISCAIS SET NTFI_SERIE_NOTA = 9 WHERE NTFI_ID = 953");
  Lista();
  exemplo_.Executa("UPDATE NOTAS_FISCAIS SET NTFI_SITUACAO_NFE = 3 WHERE NTFI_ID = 954");
  ::nfe::teste::Roteiro duplicada;
  duplicada.cStat = 204;
  duplicada.xMotivo = "Rejeição: Duplicidade de NF-e";
  fake_.ProximaResposta("NFeAutorizacao4", duplicada);

  emissao_->EnviarSelecionadas({0, 1, 2, 3, 4, 5, 6, 7});

  const LinhaNota rejeitada = Le(950);
  EXPECT_EQ(rejeitada.situacao, 1);
  EXPECT_EQ(rejeitada.log.find("NFe gerada/validada/assinada e não Transmitida\r\n"), rejeitada.log.find("NFe"))
      << rejeitada.log;
  EXPECT_NE(rejeitada.log.find("Rejeição: Duplicidade de NF-e"), std::string::npos) << rejeitada.log;
  // Number, key and signed XML were committed before the authority saw it.
  EXPECT_EQ(rejeitada.chave.size(), 44u);
  EXPECT_NE(Xml(rejeitada).find("<Signature"), std::string::npos);

  const LinhaNota invalida = Le(951);
  EXPECT_NE(invalida.log.find("NFe gerada e não validada\r\n"), std::string::npos) << invalida.log;
  EXPECT_EQ(invalida.situacao, 2);

  const LinhaNota outra = Le(952);
  EXPECT_EQ(outra.situacao, 0);
  EXPECT_TRUE(outra.temDataHora);
  EXPECT_EQ(outra.log, "");

  EXPECT_NE(Le(953).log.find("NFe não Transmitida\r\nSérie da Nota Fiscal Inválida para a Forma de Emissão NORMAL"),
            std::string::npos);
  // Taken to 3 elsewhere: not sent, not reverted; only the print is tried
  // (it has no stored XML here, so that fails and says so).
  const LinhaNota tomada = Le(954);
  EXPECT_EQ(tomada.situacao, 3);
  EXPECT_EQ(tomada.log.find("Transmitida"), std::string::npos) << tomada.log;
  EXPECT_NE(tomada.log.find("Danfe não impresso\r\n"), std::string::npos) << tomada.log;
  EXPECT_EQ(Pedidos("NFeAutorizacao4"), 1u);
  EXPECT_TRUE(pdf_.Impressos().empty());

  // The receipt without rates: the builder's alert, and never an empty box.
  EXPECT_NE(Alertas().find("Verifique se as configurações de ICMS e FCP."), std::string::npos) << Alertas();
  for (const auto& a : host_.Dialogs().Alertas()) EXPECT_FALSE(a.mensagem.empty()) << Alertas();
  EXPECT_EQ(Le(955).log, "");
  // Prepared, then built again from the database: the failure is logged once.
  const std::string logInvalida = Le(956).log;
  const auto primeira = logInvalida.find("NFe gerada e não validada\r\n");
  ASSERT_NE(primeira, std::string::npos) << logInvalida;
  EXPECT_EQ(logInvalida.find("NFe gerada e não validada", primeira + 1), std::string::npos) << logInvalida;
  EXPECT_NE(Le(957).log.find("Série da Nota Fiscal Inválida para a Forma de Emissão NORMAL"), std::string::npos);
}

TEST_F(EmissaoNfeTest, ANoteRefusedOnceIsSentAgainUnderItsNumberAndANumberZeroIsKept) {
  NotaNFe(950);
  NotaNFe(951);
  exemplo_.Executa("UPDATE NOTAS_FISCAIS SET NTFI_NUMERO_NOTA = 0 WHERE NTFI_ID = 951");
  host_.Funcoes().SetGenerator("GEN_NFE_1", 700);
  ::nfe::teste::Roteiro recusa;
  recusa.cStat = 539;
  recusa.xMotivo = "Rejeição: Teste";
  fake_.ProximaResposta("NFeAutorizacao4", recusa);
  Lista();
  emissao_->EnviarSelecionadas({0, 1});
  const LinhaNota recusada = Le(950);
  EXPECT_EQ(recusada.situacao, 1);
  EXPECT_EQ(recusada.numero, 701);
  // 0 is a number of its own: nothing is drawn for it.
  EXPECT_EQ(Le(951).numero, 0);
  EXPECT_EQ(host_.Funcoes().GetGenerator("GEN_NFE_1"), 701);

  Lista();
  emissao_->EnviarSelecionadas({0});
  const LinhaNota autorizada = Le(950);
  EXPECT_EQ(autorizada.situacao, 3) << autorizada.log;
  EXPECT_EQ(autorizada.numero, 701);
  EXPECT_EQ(autorizada.chave, recusada.chave);
  EXPECT_EQ(host_.Funcoes().GetGenerator("GEN_NFE_1"), 701);
  EXPECT_EQ(Pedidos("NFeAutorizacao4"), 2u);
  // The refusal stays in the log under the print of the authorised note.
  EXPECT_NE(autorizada.log.find("539-Rejeição: Teste"), std::string::npos) << autorizada.log;
  EXPECT_EQ(pdf_.Impressos().size(), 1u);
}

TEST_F(EmissaoNfeTest, AStoreRefusedAfterAuthorisationKeepsNumberKeyAndXmlAndTheQueryRepairsIt) {
  // The database refuses any row reaching status 3 while the switch is on.
  RecusaGravacaoAutorizada();
  NotaNFe(950);
  host_.Funcoes().SetGenerator("GEN_NFE_1", 300);
  Lista();
  emissao_->EnviarSelecionadas({0});

  EXPECT_EQ(Pedidos("NFeAutorizacao4"), 1u);
  EXPECT_NE(Alertas().find("Gravação recusada"), std::string::npos) << Alertas();
  const LinhaNota guardada = Le(950);
  EXPECT_EQ(guardada.situacao, 1);
  EXPECT_EQ(guardada.numero, 301);
  ASSERT_EQ(guardada.chave.size(), 44u);
  EXPECT_EQ(guardada.arquivo, guardada.chave + "-nfe.xml");
  EXPECT_NE(Xml(guardada).find("<Signature"), std::string::npos);
  EXPECT_TRUE(pdf_.Impressos().empty());

  exemplo_.Executa("UPDATE TESTE_RECUSA SET ATIVA = 0");
  Lista();
  emissao_->ConsultarSelecionadas({0});
  const LinhaNota reparada = Le(950);
  EXPECT_EQ(reparada.situacao, 3) << reparada.log;
  EXPECT_EQ(reparada.numero, 301);
  EXPECT_EQ(reparada.chave, guardada.chave);
  EXPECT_FALSE(reparada.protocolo.empty());
  ConfereProcessado(Xml(reparada));
}

TEST_F(EmissaoNfeTest, QueryRepairsALostAnswerAndTellsOtherOutcomesWithoutChangingTheNote) {
  NotaNFe(950);
  Lista();
  emissao_->EnviarSelecionadas({0});
  ASSERT_EQ(Le(950).situacao, 3) << Le(950).log << Alertas();
  // The answer was lost: the note holds its signed XML at status 1.
  const LinhaNota antes = Le(950);
  exemplo_.Executa("UPDATE NOTAS_FISCAIS SET NTFI_SITUACAO_NFE = 1, NTFI_NUM_PROTOCOLO_NFE = NULL WHERE NTFI_ID = 950");

  struct Caso {
    std::optional<int> cStat;
    bool queda;
    int situacao;
    const char* inicio;
    std::vector<::nfe::teste::EventoRoteiro> eventos = {};
    const char* fim = "";
  };
  // A correction letter registered after another: the last one is told.
  const std::vector<::nfe::teste::EventoRoteiro> cartas = {
      {"110110", 1, "135260000000001", "2026-12-09T10:00:00-03:00"},
      {"110110", 2, "135260000000002", "2026-12-10T14:30:05-03:00"}};
  const Caso casos[] = {
      {110, false, 1, "Consulta NF-e Realizada\r\n-----------------------------------------------------\r\nStatus:    110"},
      {217, false, 1, "Consulta NF-e Realizada\r\n-----------------------------------------------------\r\nStatus:    217"},
      {104, false, 1, "Consulta NF-e Realizada\r\n-----------------------------------------------------\r\nStatus:    104"},
      {std::nullopt, true, 1, "Consulta não Realizada"},
      // An answer without a status: nothing was learnt.
      {0, false, 1, "Consulta não Realizada! Sistema sem retorno de comunicação.\r\n"},
      // Without a key in its column the note is queried by its file name.
      {std::nullopt, false, 3, "Consulta NF-e Realizada com Sucesso\r\n-----------------------------------------------------"
                               "\r\nStatus:    100\r\nMotivo:    Autorizado o uso da NF-e\r\nChave:     "},
      {150, false, 3, "Consulta NF-e Realizada com Sucesso\r\n-----------------------------------------------------"
                      "\r\nStatus:    150"},
      {101, false, 4, "Consulta NF-e Realizada com Sucesso\r\n-----------------------------------------------------"
                      "\r\nStatus:    101"},
      {100, false, 3, "Consulta NF-e Realizada com Sucesso\r\n-----------------------------------------------------"
                      "\r\nStatus:    100", cartas,
       "\r\nCarta de correção anexada a NFe protocolo 135260000000002 na data 10/12/2026 às 14:30:05."},
  };
  exemplo_.Executa("UPDATE NOTAS_FISCAIS SET NTFI_CHAVE_ACESSO_NFE = NULL WHERE NTFI_ID = 950");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.inicio);
    ::nfe::teste::Roteiro r;
    r.cStat = c.cStat;
    r.falhaSoap = c.queda;
    r.eventos = c.eventos;
    fake_.ProximaResposta("NFeConsultaProtocolo4", r);
    Lista();
    emissao_->ConsultarSelecionadas({0});
    const LinhaNota l = Le(950);
    EXPECT_EQ(l.situacao, c.situacao);
    EXPECT_EQ(l.log.find(c.inicio), l.log.find("\r\n") + 2) << l.log.substr(0, 400);
    const std::string ultimo = l.log.substr(0, l.log.find(std::string(108, '_')) - 2);
    if (*c.fim) {
      EXPECT_TRUE(ultimo.ends_with(c.fim)) << ultimo;
    } else {
      EXPECT_EQ(ultimo.find("Carta de correção"), std::string::npos) << ultimo;
    }
    if (c.situacao != 1) {
      ConfereProcessado(Xml(l));
      EXPECT_EQ(l.protocolo, antes.protocolo);
    } else {
      EXPECT_EQ(l.protocolo, "");
    }
  }
}

// A note reset to situation 1 after a lost answer, queried while the
// authority answers with another note's authorised protocol, stays where it
// was: no foreign protocol, no nfeProc built from it, no success in its log.
// Answered about itself, the same query then repairs it.
class ConsultaProtocoloAlheioTest : public EmissaoNfeTest {};

TEST_F(ConsultaProtocoloAlheioTest, AnotherNotesProtocolIsNeverStoredAsTheNotesAuthorisation) {
  NotaNFe(950);
  NotaNFe(951);
  Lista();
  emissao_->EnviarSelecionadas({0, 1});
  ASSERT_EQ(Le(950).situacao, 3) << Le(950).log << Alertas();
  ASSERT_EQ(Le(951).situacao, 3) << Le(951).log << Alertas();
  const LinhaNota outra = Le(951);
  const LinhaNota autorizada = Le(950);
  exemplo_.Executa("UPDATE NOTAS_FISCAIS SET NTFI_SITUACAO_NFE = 1, NTFI_NUM_PROTOCOLO_NFE = NULL WHERE NTFI_ID = 950");
  const LinhaNota antes = Le(950);

  ::nfe::teste::Roteiro alheio;
  alheio.chNFe = outra.chave;
  fake_.ProximaResposta("NFeConsultaProtocolo4", alheio);
  Lista();
  emissao_->ConsultarSelecionadas({0});
  LinhaNota l = Le(950);
  EXPECT_EQ(l.situacao, 1);
  EXPECT_EQ(l.protocolo, "");
  EXPECT_EQ(l.xml, antes.xml) << "the stored note is not rebuilt with the foreign protocol";
  EXPECT_EQ(Xml(l).find(outra.protocolo), std::string::npos);
  EXPECT_EQ(l.log.find("Consulta não Realizada"), l.log.find("\r\n") + 2) << l.log.substr(0, 400);
  EXPECT_EQ(l.log.find("Consulta NF-e Realizada com Sucesso"), std::string::npos);
  EXPECT_EQ(l.log.find(outra.protocolo), std::string::npos);

  Lista();
  emissao_->ConsultarSelecionadas({0});
  l = Le(950);
  EXPECT_EQ(l.situacao, 3) << l.log.substr(0, 400);
  EXPECT_EQ(l.protocolo, autorizada.protocolo);
  ConfereProcessado(Xml(l));
  EXPECT_NE(Xml(l).find("<nProt>" + autorizada.protocolo + "</nProt>"), std::string::npos);
}

// The element text of the first `tag` of `xml`.
std::string Campo(const std::string& xml, const std::string& tag) {
  const size_t abre = xml.find("<" + tag + ">");
  const size_t fecha = xml.find("</" + tag + ">", abre);
  if (abre == std::string::npos || fecha == std::string::npos) return {};
  return xml.substr(abre + tag.size() + 2, fecha - abre - tag.size() - 2);
}

// The newest entry of a note's log (entries are parted by a line of "_").
std::string UltimaEntrada(const std::string& log) { return log.substr(0, log.find(std::string(108, '_'))); }

// A note whose answer was lost on its way back (the authority authorised it)
// is sent again: an NF-e or an NFC-e this module sent, and an NFC-e the
// transmitter sent from the till's queue (signed, situation 2). Each is asked
// about by its key first and stored as authorised from that answer with the
// version the authority holds; none is built again, stored over, or sent a
// second time.
class RespostaPerdidaNfeTest : public EmissaoNfeTest {};

TEST_F(RespostaPerdidaNfeTest, ANoteSentAgainAfterALostAnswerIsStoredFromTheKeyQuery) {
  const struct Caso {
    const char* nome;
    bool nfce;
    int situacaoAntes;  // the row as the lost send left it
  } casos[] = {{"NF-e do módulo", false, 1}, {"NFC-e do módulo", true, 1}, {"NFC-e da fila do transmissor", true, 2}};
  int id = 970;
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    ++id;
    exemplo_.Executa("DELETE FROM NOTAS_FISCAIS_ITENS WHERE NTIT_NTFI_ID >= 950");
    exemplo_.Executa("DELETE FROM NOTAS_FISCAIS_ACERTOS WHERE NFAC_NTFI_ID >= 950");
    exemplo_.Executa("DELETE FROM NOTAS_FISCAIS WHERE NTFI_ID >= 950");
    if (caso.nfce) {
      NotaNFCe(id);
    } else {
      NotaNFe(id);
    }
    Lista();
    ::nfe::teste::Roteiro perdida;
    perdida.perderResposta = true;
    perdida.atraso = std::chrono::milliseconds(1500);
    fake_.ProximaResposta("NFeAutorizacao4", perdida);
    const size_t autorizacoes = Pedidos("NFeAutorizacao4");
    emissao_->EnviarSelecionadas({0});
    LinhaNota a = Le(id);
    ASSERT_EQ(a.situacao, 1) << a.log;
    const std::string protocolo = fake_.ProtocoloEmitido(a.chave);
    ASSERT_FALSE(protocolo.empty()) << "the authority holds the note";
    const std::string digest = Campo(Xml(a), "DigestValue");
    ASSERT_FALSE(digest.empty());
    exemplo_.Executa("UPDATE NOTAS_FISCAIS SET NTFI_SITUACAO_NFE = :SIT WHERE NTFI_ID = :ID",
                     {{"SIT", caso.situacaoAntes}, {"ID", id}});

    Lista();
    emissao_->EnviarSelecionadas({0});
    const LinhaNota l = Le(id);
    EXPECT_EQ(l.situacao, 3) << l.log << Alertas();
    EXPECT_EQ(l.protocolo, protocolo);
    EXPECT_EQ(Pedidos("NFeAutorizacao4"), autorizacoes + 1) << "sent a second time";
    const std::string xml = Xml(l);
    EXPECT_EQ(Campo(xml, "DigestValue"), digest);
    ConfereProcessado(xml);
    EXPECT_NE(xml.find("<nProt>" + protocolo + "</nProt>"), std::string::npos);
    EXPECT_NE(l.log.find("NFe não enviada de novo"), std::string::npos) << l.log;
  }
}

constexpr char kOutraVersao[] = "A SEFAZ autorizou outra versão desta nota";

// The road of a lost answer: version A of note 950 authorised, the answer
// lost to the note (its row stays at situation 1 with its key); the clerk
// corrects an item's description and sends again (version B: same key,
// another digest), and the authority answers with a duplicate; then the clerk
// runs the situation query, whose protocol is A's. The note does not end
// authorised: its stored XML stays B's without a protocol, and its log and a
// warning say that the authority authorised another version, with the key
// and the protocol a cancellation needs.
class OutraVersaoAutorizadaTest : public EmissaoNfeTest {
 protected:
  // Sends version A of note 950 while the database refuses the authorised
  // row: the authority's answer never reaches the note. Gives A's row and the
  // protocol the authority issued for it.
  void EnviaVersaoAPerdida(LinhaNota& a, std::string& protocoloA) {
    RecusaGravacaoAutorizada();
    NotaNFe(950);
    Lista();
    emissao_->EnviarSelecionadas({0});
    a = Le(950);
    ASSERT_EQ(a.situacao, 1) << a.log;
    ASSERT_EQ(a.chave.size(), 44u);
    protocoloA = fake_.ProtocoloEmitido(a.chave);
    ASSERT_FALSE(protocoloA.empty());
    exemplo_.Executa("UPDATE TESTE_RECUSA SET ATIVA = 0");
  }

  // Before a validated note goes again its key is queried; here the
  // authority's query does not show version A yet (its records lag behind its
  // authorisations), so version B is built and goes on as the clerk asked.
  void AindaNaoConstaNaConsulta() {
    ::nfe::teste::Roteiro naoConsta;
    naoConsta.cStat = 217;
    fake_.ProximaResposta("NFeConsultaProtocolo4", naoConsta);
  }

  // The note's newest log entry and the warnings say that the authority
  // authorised another version, with the key and the protocol.
  void ConfereAvisoOutraVersao(const LinhaNota& l, const std::string& chave, const std::string& protocolo) {
    const std::string entrada = UltimaEntrada(l.log);
    EXPECT_EQ(entrada.find("Consulta NF-e Realizada com Sucesso"), std::string::npos) << entrada;
    EXPECT_NE(entrada.find(kOutraVersao), std::string::npos) << entrada;
    EXPECT_NE(entrada.find("A nota não foi marcada como autorizada."), std::string::npos) << entrada;
    EXPECT_NE(entrada.find("Chave:     " + chave), std::string::npos) << entrada;
    EXPECT_NE(entrada.find("Protocolo: " + protocolo), std::string::npos) << entrada;
    const std::string alertas = Alertas();
    EXPECT_NE(alertas.find("Nota " + std::to_string(l.numero) + ":\r\n" + kOutraVersao), std::string::npos)
        << alertas;
    EXPECT_NE(alertas.find("Protocolo: " + protocolo), std::string::npos) << alertas;
  }
};

TEST_F(OutraVersaoAutorizadaTest, ACorrectedNoteSentAgainNeverEndsAuthorisedUnderTheFirstVersionsProtocol) {
  LinhaNota a;
  std::string protocoloA;
  ASSERT_NO_FATAL_FAILURE(EnviaVersaoAPerdida(a, protocoloA));
  const std::string digestA = Campo(Xml(a), "DigestValue");
  ASSERT_FALSE(digestA.empty());

  exemplo_.Executa("UPDATE NOTAS_FISCAIS_ITENS SET NTIT_PROD_DESCRICAO = 'PRODUTO COM DESCRICAO CORRIGIDA' "
                   "WHERE NTIT_NTFI_ID = 950");
  Lista();
  AindaNaoConstaNaConsulta();
  emissao_->EnviarSelecionadas({0});
  const LinhaNota b = Le(950);
  EXPECT_EQ(b.situacao, 1);
  EXPECT_EQ(b.chave, a.chave);
  EXPECT_NE(UltimaEntrada(b.log).find("Duplicidade de NF-e"), std::string::npos) << b.log;
  const std::string xmlB = Xml(b);
  EXPECT_NE(xmlB.find("PRODUTO COM DESCRICAO CORRIGIDA"), std::string::npos);
  EXPECT_NE(Campo(xmlB, "DigestValue"), digestA);
  EXPECT_EQ(Alertas().find(kOutraVersao), std::string::npos);

  Lista();
  emissao_->ConsultarSelecionadas({0});
  const LinhaNota l = Le(950);
  EXPECT_EQ(l.situacao, 1);
  EXPECT_EQ(l.protocolo, "");
  EXPECT_EQ(l.status, b.status);
  EXPECT_EQ(l.xml, b.xml) << "the stored note is not joined with the other version's protocol";
  EXPECT_EQ(Xml(l).find("<nfeProc"), std::string::npos);
  ConfereAvisoOutraVersao(l, a.chave, protocoloA);
  EXPECT_NE(UltimaEntrada(l.log).find("cancele-a com esta chave e este protocolo"), std::string::npos) << l.log;
}

// The same road with the second version never signed: the clerk also
// mistypes the NCM as "123", so the schema check refuses version B after its
// unsigned XML was stored (situation 2, same key, no signature) and the
// authority is not contacted. The situation query, whose protocol is A's,
// never joins it to that unsigned note: the row keeps B as it was, and the
// log and a warning say that the authority authorised another version, with
// the key and A's protocol.
TEST_F(OutraVersaoAutorizadaTest, AnUnsignedStoredNoteIsNeverJoinedWithTheAuthorisedVersionsProtocol) {
  LinhaNota a;
  std::string protocoloA;
  ASSERT_NO_FATAL_FAILURE(EnviaVersaoAPerdida(a, protocoloA));

  exemplo_.Executa("UPDATE NOTAS_FISCAIS_ITENS SET NTIT_PROD_DESCRICAO = 'PRODUTO COM DESCRICAO CORRIGIDA', "
                   "NTIT_PROD_NCM = '123' WHERE NTIT_NTFI_ID = 950");
  Lista();
  AindaNaoConstaNaConsulta();
  emissao_->EnviarSelecionadas({0});
  const LinhaNota b = Le(950);
  EXPECT_EQ(b.situacao, 2);
  EXPECT_EQ(b.chave, a.chave);
  EXPECT_EQ(UltimaEntrada(b.log).find("NFe gerada e não validada\r\n"), b.log.find("NFe")) << b.log;
  const std::string xmlB = Xml(b);
  EXPECT_NE(xmlB.find("PRODUTO COM DESCRICAO CORRIGIDA"), std::string::npos);
  EXPECT_EQ(xmlB.find("<Signature"), std::string::npos);
  EXPECT_EQ(Pedidos("NFeAutorizacao4"), 1u) << "the authority is not contacted";

  Lista();
  emissao_->ConsultarSelecionadas({0});
  const LinhaNota l = Le(950);
  EXPECT_EQ(l.situacao, 2);
  EXPECT_EQ(l.protocolo, "");
  EXPECT_EQ(l.status, b.status);
  EXPECT_EQ(l.xml, b.xml) << "the unsigned note is not joined with the authorised version's protocol";
  ConfereAvisoOutraVersao(l, a.chave, protocoloA);
}

// Each path a protocol takes to the note in this module, with the same
// digest as the note signed here, another one, or none: the authorisation
// reply and the situation query through the emission road, and the receipt
// query of the module's component as the module leaves it (the road itself
// sends synchronously). The replies to our own send store the protocol
// unless it names another digest; the situation query stores it only with the
// same digest, and tells another version, or an answer whose protocol brings
// no digest to say which version the authority holds, with the protocol.
class DigestDoProtocoloNfeTest : public EmissaoNfeTest {};

TEST_F(DigestDoProtocoloNfeTest, OnlyAProtocolCarryingTheSignedNotesDigestAuthorisesTheNote) {
  enum Via { kAutorizacao, kRecibo, kConsulta };
  ::nfe::teste::Roteiro outro;
  outro.digVal = "AAAAAAAAAAAAAAAAAAAAAAAAAAA=";
  ::nfe::teste::Roteiro sem;
  sem.semDigVal = true;
  struct Caso {
    const char* nome;
    Via via;
    ::nfe::teste::Roteiro roteiro;
    bool autoriza;
    const char* palavras;  // the start of what the clerk is told when not
  };
  constexpr char kSemDigest[] = "A SEFAZ tem esta chave autorizada, mas a resposta não traz o digest (digVal) que "
                                "confirmaria qual versão da nota ela autorizou.";
  const Caso casos[] = {
      {"autorização com o mesmo digest", kAutorizacao, {}, true, ""},
      {"autorização com outro digest", kAutorizacao, outro, false, kOutraVersao},
      {"autorização sem digest", kAutorizacao, sem, true, ""},
      {"recibo com o mesmo digest", kRecibo, {}, true, ""},
      {"recibo com outro digest", kRecibo, outro, false, "DigestValue do documento "},
      {"recibo sem digest", kRecibo, sem, true, ""},
      {"consulta com o mesmo digest", kConsulta, {}, true, ""},
      {"consulta com outro digest", kConsulta, outro, false, kOutraVersao},
      {"consulta sem digest", kConsulta, sem, false, kSemDigest},
  };
  const int kCasos = static_cast<int>(std::size(casos));
  for (int i = 0; i < kCasos; ++i) NotaNFe(950 + i);
  for (int i = 0; i < kCasos; ++i) {
    const Caso& c = casos[i];
    SCOPED_TRACE(c.nome);
    const int id = 950 + i;
    size_t alertasAntes = 0;
    std::string protocolo, xmlAntes;
    Lista();
    if (c.via == kAutorizacao) {
      fake_.ProximaResposta("NFeAutorizacao4", c.roteiro);
      emissao_->EnviarSelecionadas({static_cast<size_t>(i)});
      protocolo = fake_.ProtocoloEmitido(Le(id).chave);
    } else if (c.via == kConsulta) {
      emissao_->EnviarSelecionadas({static_cast<size_t>(i)});
      ASSERT_EQ(Le(id).situacao, 3) << Le(id).log;
      // The answer was lost: the row holds its signed note at situation 1.
      exemplo_.Executa(
          "UPDATE NOTAS_FISCAIS SET NTFI_SITUACAO_NFE = 1, NTFI_NUM_PROTOCOLO_NFE = NULL WHERE NTFI_ID = :ID",
          {{"ID", id}});
      protocolo = fake_.ProtocoloEmitido(Le(id).chave);
      fake_.ProximaResposta("NFeConsultaProtocolo4", c.roteiro);
      Lista();
      xmlAntes = Le(id).xml;
      alertasAntes = host_.Dialogs().Alertas().size();
      emissao_->ConsultarSelecionadas({static_cast<size_t>(i)});
    } else {
      // Signed and stored by the road, refused by the authority at first.
      ::nfe::teste::Roteiro recusa;
      recusa.cStat = 539;
      recusa.xMotivo = "Rejeição: teste";
      fake_.ProximaResposta("NFeAutorizacao4", recusa);
      emissao_->EnviarSelecionadas({static_cast<size_t>(i)});
      const LinhaNota assinada = Le(id);
      ASSERT_EQ(assinada.situacao, 1) << assinada.log;
      ::nfe::TFiscalNFe& componente = dm_->FiscalNFe();
      componente.NotasFiscais().Clear();
      ASSERT_TRUE(componente.NotasFiscais().LoadFromString(Xml(assinada), false));
      fake_.ProximaResposta("NFeRetAutorizacao4", c.roteiro);
      std::string erro;
      try {
        componente.Enviar(int64_t{900 + i}, false, false, false);
      } catch (const ::nfe::EDigestNaoConfere& e) {
        erro = e.what();
        EXPECT_EQ(e.Chave(), assinada.chave);
        EXPECT_EQ(e.Protocolo(), fake_.ProtocoloEmitido(assinada.chave));
        EXPECT_FALSE(e.Protocolo().empty());
      } catch (const std::exception& e) {
        erro = std::string("outra falha: ") + e.what();
      }
      const auto& nota = componente.NotasFiscais().Items(0);
      if (c.autoriza) {
        EXPECT_EQ(erro, "");
        EXPECT_NE(nota.XMLOriginal().find("<nfeProc"), std::string::npos);
      } else {
        EXPECT_EQ(erro, c.palavras + assinada.chave + " não confere.");
        EXPECT_TRUE(nota.NFe().protNFe.nProt.empty());
        EXPECT_EQ(nota.XMLOriginal().find("<nfeProc"), std::string::npos);
      }
      continue;
    }
    const LinhaNota l = Le(id);
    ASSERT_FALSE(protocolo.empty());
    const std::string entrada = UltimaEntrada(l.log);
    if (c.autoriza) {
      EXPECT_EQ(l.situacao, 3) << l.log;
      EXPECT_EQ(l.protocolo, protocolo);
      ConfereProcessado(Xml(l));
      EXPECT_EQ(entrada.find(kOutraVersao), std::string::npos) << entrada;
      EXPECT_EQ(entrada.find(kSemDigest), std::string::npos) << entrada;
      continue;
    }
    EXPECT_EQ(l.situacao, 1) << l.log;
    EXPECT_EQ(l.protocolo, "");
    if (c.via == kAutorizacao) {
      EXPECT_EQ(Xml(l).find("<nfeProc"), std::string::npos);
    } else {
      EXPECT_EQ(l.xml, xmlAntes) << "the stored note is not rebuilt with that protocol";
    }
    EXPECT_NE(entrada.find(c.palavras), std::string::npos) << entrada;
    EXPECT_EQ(entrada.find(c.palavras == kSemDigest ? kOutraVersao : kSemDigest), std::string::npos) << entrada;
    EXPECT_NE(entrada.find("A nota não foi marcada como autorizada."), std::string::npos) << entrada;
    EXPECT_NE(entrada.find("Chave:     " + l.chave), std::string::npos) << entrada;
    EXPECT_NE(entrada.find("Protocolo: " + protocolo), std::string::npos) << entrada;
    if (c.via == kAutorizacao) {
      // The pass's account, which the window shows, carries the same words.
      ASSERT_EQ(emissao_->UltimoEnvio().size(), 1u);
      EXPECT_FALSE(emissao_->UltimoEnvio()[0].autorizada);
      EXPECT_NE(emissao_->UltimoEnvio()[0].motivo.find(c.palavras), std::string::npos);
    } else {
      const auto alertas = host_.Dialogs().Alertas();
      ASSERT_EQ(alertas.size(), alertasAntes + 1);
      EXPECT_EQ(alertas.back().tipo, platform::kAlertaAviso);
      EXPECT_NE(alertas.back().mensagem.find(c.palavras), std::string::npos) << alertas.back().mensagem;
    }
  }
}

TEST_F(EmissaoNfeTest, EmailSendsTheChosenAttachmentsAsZipsAndExportWritesTheStoredFiles) {
  using platform::testing::FakeMailServer;
  FakeMailServer correio(FakeMailServer::Mode::kStartTls, "nfe@loja.com.br", "segredo-123");
  exemplo_.Executa(
      "UPDATE CONF_NFE SET CNFE_EMAIL_SMTP = '127.0.0.1', CNFE_EMAIL_PORTA = :PORTA, CNFE_EMAIL_USUARIO = "
      "'nfe@loja.com.br', CNFE_EMAIL_SENHA = 'segredo-123', CNFE_EMAIL_AUT_TLS = 1, CNFE_EMAIL_AUT_SSL = 0, "
      "CNFE_EMAIL_CONFIGURACOES = :CONF, CNFE_EMAIL = 'emitente@loja.com.br', CNFE_EMAIL_COPIA_EMITENTE = 1, "
      "CNFE_RAZAO_SOCIAL = 'Loja Teste Ltda', CNFE_EMAIL_ASSUNTO = NULL, CNFE_EMAIL_MENSAGEM = NULL "
      "WHERE CNFE_EMPR_ID = 1",
      {{"PORTA", std::to_string(correio.Port())},
       {"CONF", "CA=" + platform::testing::SharedTestCertificates().caCert.string()}});
  NotaNFe(950);
  Lista();
  emissao_->EnviarSelecionadas({0});
  ASSERT_EQ(Le(950).situacao, 3) << Le(950).log;
  const std::string xmlGuardado = Xml(Le(950));

  EmailNfe email(*dm_);
  std::vector<mailreport::PedidoEmail> pedidos;
  const auto envio = email.EnviaPedido;
  email.EnviaPedido = [&](const mailreport::PedidoEmail& p) {
    pedidos.push_back(p);
    envio(p);
  };
  struct Caso {
    const char* tipo;
    std::vector<std::string> sufixos;
  };
  const Caso casos[] = {{"0", {"_xml.zip"}}, {"1", {"_pdf.zip"}}, {"2", {"_xml.zip", "_pdf.zip"}}, {"3", {}},
                        // Never saved through the settings window: its default, both files.
                        {"NULL", {"_xml.zip", "_pdf.zip"}}};
  size_t enviados = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.tipo);
    exemplo_.Executa("UPDATE CONF_NFE SET CNFE_EMAIL_TIPO_ANEXO = " + std::string(c.tipo) + " WHERE CNFE_EMPR_ID = 1");
    host_.Perguntas().QueueAnswer("cliente@exemplo.com.br");
    Lista();
    email.EnviarSelecionadas({0});
    ASSERT_EQ(correio.Messages().size(), ++enviados) << Alertas();
    const auto recebida = correio.Messages().back();
    EXPECT_TRUE(recebida.tls);
    EXPECT_EQ(recebida.to, (std::vector<std::string>{"cliente@exemplo.com.br", "emitente@loja.com.br"}));
    const auto& anexos = email.UltimosAnexos();
    ASSERT_EQ(anexos.size(), c.sufixos.size());
    for (size_t i = 0; i < anexos.size(); ++i) {
      EXPECT_TRUE(anexos[i].ends_with(c.sufixos[i])) << anexos[i];
      EXPECT_NE(recebida.text.find(std::filesystem::path(anexos[i]).filename().string()), std::string::npos);
      std::string saida;
      EXPECT_EQ(::nfe::testes::Executar("unzip -t '" + anexos[i] + "'", saida), 0) << saida;
      if (c.sufixos[i] == "_xml.zip") {
        EXPECT_EQ(::nfe::testes::Executar("unzip -p '" + anexos[i] + "'", saida), 0);
        EXPECT_EQ(saida, xmlGuardado);
      } else {
        // The printed DANFE's protocol line: the number and its date.
        EXPECT_EQ(::nfe::testes::Executar("unzip -p '" + anexos[i] + "' | pdftotext - -", saida), 0);
        EXPECT_TRUE(std::regex_search(saida, std::regex(Le(950).protocolo + R"(\s+\d\d/\d\d/\d{4} \d\d:\d\d)")))
            << saida;
      }
    }
  }
  const LinhaNota nota = Le(950);
  const mailreport::PedidoEmail& p = pedidos.back();
  EXPECT_EQ(p.assunto, "Envio arquivo XML da NFe emitida por Loja Teste Ltda");
  EXPECT_EQ(p.destinatarios, "cliente@exemplo.com.br;emitente@loja.com.br");
  const std::vector<std::string> corpo = {
      "Prezado Cliente", "", "Segue anexo arquivo XML referente a Nota Fiscal Eletrônica", "",
      "NF-e Série: 1 Numero: " + std::to_string(nota.numero), "Chave de Acesso: " + nota.chave, "Valor: 185,00",
      p.corpo[7], "Emitente: Loja Teste Ltda", "Destinatário: Cliente Exportador Ltda", "",
      "Link para Consulta: https://hom.nfe.fazenda.gov.br/PORTAL/consultaRecaptcha.aspx?tipoConsulta=completa&"
      "tipoConteudo=XbSeqxE8pl8=&nfe=" + nota.chave,
      "", "Envio de e-mail automático", "", "Favor não responder"};
  EXPECT_EQ(p.corpo, corpo);
  EXPECT_EQ(p.corpo[7].rfind("Data Emissão: ", 0), 0u);
  const auto perguntas = host_.Perguntas().Perguntas();
  ASSERT_FALSE(perguntas.empty());
  EXPECT_EQ(perguntas.back().titulo, "Envio de e-mail.");
  EXPECT_EQ(perguntas.back().texto, "Dados da nota\r\n\rNÚMERO NOTA:" + std::to_string(nota.numero) +
                                        "\r\nSÉRIE:1\r\nCLIENTE:Cliente Exportador Ltda\r\n\r\n"
                                        "Para quem você enviará essa nota fiscal?\r");

  // The record holds at most 150 characters of subject: accented letters
  // count as one each and are never cut in half.
  std::string longo = "Nota ";
  for (int i = 0; i < 150; ++i) longo += "é";
  exemplo_.Executa("UPDATE CONF_NFE SET CNFE_EMAIL_ASSUNTO = :A WHERE CNFE_EMPR_ID = 1", {{"A", longo}});
  host_.Perguntas().QueueAnswer("cliente@exemplo.com.br");
  Lista();
  email.EnviarSelecionadas({0});
  ASSERT_EQ(correio.Messages().size(), ++enviados) << Alertas();
  EXPECT_EQ(pedidos.back().assunto, longo.substr(0, 5 + 145 * 2));
  exemplo_.Executa("UPDATE CONF_NFE SET CNFE_EMAIL_ASSUNTO = NULL WHERE CNFE_EMPR_ID = 1");

  // Production settings give the production portal; a refusal is told.
  exemplo_.Executa("UPDATE CONF_NFE SET CNFE_AMBIENTE = 1, CNFE_EMAIL_SENHA = 'errada' WHERE CNFE_EMPR_ID = 1");
  host_.Perguntas().QueueAnswer("cliente@exemplo.com.br");
  Lista();
  email.EnviarSelecionadas({0});
  EXPECT_EQ(correio.Messages().size(), enviados);
  EXPECT_NE(pedidos.back().corpo[11].find("https://www.nfe.fazenda.gov.br/PORTAL/"), std::string::npos);
  ASSERT_FALSE(host_.Dialogs().Alertas().empty());
  EXPECT_EQ(host_.Dialogs().Alertas().back().mensagem.rfind("Erro ao enviar email!\r\n", 0), 0u)
      << host_.Dialogs().Alertas().back().mensagem;
  EXPECT_EQ(host_.Dialogs().Alertas().back().mensagem.find("errada"), std::string::npos);
  EXPECT_EQ(Le(950).log.find("errada"), std::string::npos);

  // Export: the stored XML and the cancellation XML, byte for byte.
  const std::string cancelamento = "<cancelamento/>";
  exemplo_.Executa("UPDATE NOTAS_FISCAIS SET NTFI_XML_CANCELAMENTO = :XML WHERE NTFI_ID = 950",
                   {{"XML", db::Binary{shared::ComprimirBytes(
                                {{nota.chave + "-nfe_Cancelamento.xml", cancelamento}})}}});
  ::nfe::testes::PastaTemporaria destino;
  host_.Perguntas().QueueAnswer(destino.Caminho().string());
  Lista();
  email.ExportarXmlSelecionados({0});
  EXPECT_EQ(shared::ReadFileBytes(destino.Caminho() / (nota.chave + "-nfe.xml")), xmlGuardado);
  EXPECT_EQ(shared::ReadFileBytes(destino.Caminho() / (nota.chave + "-nfe_Cancelamento.xml")), cancelamento);
  EXPECT_EQ(host_.Dialogs().Alertas().back().mensagem, "XML Exportado com sucesso!");
}

// Another workstation (or the transmitter) changes the note after this one
// listed it, or while this one builds it: the send pass writes nothing over
// that change, sends nothing, and says so plainly.
class NotaAlteradaEntreEstacoesTest : public EmissaoNfeTest {};

TEST_F(NotaAlteradaEntreEstacoesTest, ANoteChangedElsewhereIsNeitherWrittenOverNorSent) {
  struct Caso {
    const char* nome;
    bool nfce;
    bool duranteOEnvio;     // changed after the pass read the stored state, not before
    const char* alteracao;  // made from another connection
    int situacao;           // stored afterwards
    int numero;
  };
  const std::vector<Caso> casos = {
      {"NF-e signed and numbered elsewhere after listing", false, false,
       "UPDATE NOTAS_FISCAIS SET NTFI_SITUACAO_NFE = 1, NTFI_NUMERO_NOTA = 555 WHERE NTFI_ID = 950", 1, 555},
      {"NFC-e signed by the transmitter after listing", true, false,
       "UPDATE NOTAS_FISCAIS SET NTFI_SITUACAO_NFE = 2, NTFI_NUMERO_NOTA = 77 WHERE NTFI_ID = 950", 2, 77},
      {"NF-e numbered elsewhere while being built", false, true,
       "UPDATE NOTAS_FISCAIS SET NTFI_NUMERO_NOTA = 555 WHERE NTFI_ID = 950", 0, 555},
      {"NF-e signed elsewhere while being built", false, true,
       "UPDATE NOTAS_FISCAIS SET NTFI_SITUACAO_NFE = 1, NTFI_NUMERO_NOTA = 555 WHERE NTFI_ID = 950", 1, 555},
      {"NFC-e signed by the transmitter while being built", true, true,
       "UPDATE NOTAS_FISCAIS SET NTFI_SITUACAO_NFE = 2, NTFI_NUMERO_NOTA = 77 WHERE NTFI_ID = 950", 2, 77},
  };
  db::Connection outra = host_.Banco().Connect();
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    exemplo_.Executa("DELETE FROM NOTAS_FISCAIS_ITENS WHERE NTIT_NTFI_ID = 950");
    exemplo_.Executa("DELETE FROM NOTAS_FISCAIS_ACERTOS WHERE NFAC_NTFI_ID = 950");
    exemplo_.Executa("DELETE FROM NOTAS_FISCAIS WHERE NTFI_ID = 950");
    if (caso.nfce) {
      NotaNFCe(950);
    } else {
      NotaNFe(950);
    }
    Lista();
    emissao_->OnAguarde = nullptr;
    if (caso.duranteOEnvio) {
      emissao_->OnAguarde = [&](const std::string&) { db::ExecuteAutoCommit(outra, caso.alteracao); };
    } else {
      db::ExecuteAutoCommit(outra, caso.alteracao);
    }
    const size_t pedidos = Pedidos("NFeAutorizacao4");
    const size_t alertas = host_.Dialogs().Alertas().size();

    emissao_->EnviarSelecionadas({0});

    EXPECT_EQ(Pedidos("NFeAutorizacao4"), pedidos) << "sent although its store was refused";
    const LinhaNota l = Le(950);
    EXPECT_EQ(l.situacao, caso.situacao) << l.log;
    EXPECT_EQ(l.numero, caso.numero);
    EXPECT_EQ(l.protocolo, "");
    EXPECT_EQ(l.log, "");
    const auto todos = host_.Dialogs().Alertas();
    EXPECT_EQ(todos.size(), alertas + 1) << Alertas();
    if (todos.size() > alertas) {
      EXPECT_EQ(todos.back().mensagem, kNotaAlteradaEmOutraEstacao);
    }
  }
}

}  // namespace
}  // namespace packages::nfe

namespace packages::nfe {
namespace {

class ValorDoEmailTest : public EmissaoNfeTest {};

// The value line of the e-mail is the note's value as "#,##0.00", cents
// included, whatever the stored value's type.
TEST_F(ValorDoEmailTest, TheEmailStatesTheNotesValueWithItsCents) {
  exemplo_.Executa(
      "UPDATE CONF_NFE SET CNFE_EMAIL_SMTP = '127.0.0.1', CNFE_EMAIL_PORTA = '25', CNFE_EMAIL_USUARIO = "
      "'nfe@loja.com.br', CNFE_EMAIL_SENHA = 'segredo-123', CNFE_EMAIL = 'emitente@loja.com.br', "
      "CNFE_EMAIL_TIPO_ANEXO = 3 WHERE CNFE_EMPR_ID = 1");
  NotaNFe(950);
  Lista();
  emissao_->EnviarSelecionadas({0});
  ASSERT_EQ(Le(950).situacao, 3) << Le(950).log;
  EmailNfe email(*dm_);
  std::vector<mailreport::PedidoEmail> pedidos;
  email.EnviaPedido = [&](const mailreport::PedidoEmail& p) { pedidos.push_back(p); };
  struct Caso {
    const char* valor;
    const char* linha;
  };
  const Caso casos[] = {{"55.80", "Valor: 55,80"},       {"0.05", "Valor: 0,05"},  {"1234567.5", "Valor: 1.234.567,50"},
                        {"185", "Valor: 185,00"},        {"999.99", "Valor: 999,99"}, {"1000", "Valor: 1.000,00"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.valor);
    exemplo_.Executa(std::string("UPDATE NOTAS_FISCAIS SET NTFI_VALOR_NOTA = ") + c.valor + " WHERE NTFI_ID = 950");
    host_.Perguntas().QueueAnswer("cliente@exemplo.com.br");
    Lista();
    const size_t antes = pedidos.size();
    email.EnviarSelecionadas({0});
    ASSERT_EQ(pedidos.size(), antes + 1) << Alertas();
    const auto& corpo = pedidos.back().corpo;
    EXPECT_NE(std::find(corpo.begin(), corpo.end(), std::string(c.linha)), corpo.end())
        << (corpo.size() > 6 ? corpo[6] : std::string());
  }
}

}  // namespace
}  // namespace packages::nfe

namespace packages::nfe {
namespace {

class NotaNaoMontadaTest : public EmissaoNfeTest {};

// A note that cannot be built (here a destination city code left empty) is
// left as it was: no status change, no number drawn, no XML stored; the
// alert says in Portuguese what is wrong.
TEST_F(NotaNaoMontadaTest, ANoteThatCannotBeBuiltKeepsItsStatusNumberAndXml) {
  NotaNFe(950);
  exemplo_.Executa("UPDATE NOTAS_FISCAIS SET NTFI_DEST_UF = 'RJ', NTFI_DEST_MUNICIPIO_CODIGO = NULL WHERE NTFI_ID = 950");
  host_.Funcoes().SetGenerator("GEN_NFE_1", 30);
  Lista();
  emissao_->EnviarSelecionadas({0});

  const LinhaNota l = Le(950);
  EXPECT_EQ(l.situacao, 0) << l.log << Alertas();
  EXPECT_EQ(l.numero, -1) << l.log << Alertas();
  EXPECT_TRUE(l.xml.empty());
  EXPECT_EQ(l.chave, "");
  EXPECT_EQ(Pedidos("NFeAutorizacao4"), 0u);
  EXPECT_EQ(host_.Funcoes().GetGenerator("GEN_NFE_1"), 30);
  const std::string alertas = Alertas();
  EXPECT_NE(alertas.find("Não foi possível preparar a nota para o envio."), std::string::npos) << alertas;
  EXPECT_EQ(alertas.find("is not a valid"), std::string::npos) << alertas;
  EXPECT_EQ(alertas.find("''"), std::string::npos) << alertas;
  EXPECT_NE(alertas.find("NTFI_DEST_MUNICIPIO_CODIGO"), std::string::npos) << alertas;
}

}  // namespace
}  // namespace packages::nfe

namespace packages::nfe {
namespace {

class FalhaDoEmailTest : public EmissaoNfeTest {};

// A refused sending says why and where to fix it, after the usual first
// line; the password never appears.
TEST_F(FalhaDoEmailTest, AFailedSendingTellsTheReasonAndWhereToFixIt) {
  using platform::testing::FakeMailServer;
  FakeMailServer correio(FakeMailServer::Mode::kStartTls, "nfe@loja.com.br", "segredo-123");
  exemplo_.Executa(
      "UPDATE CONF_NFE SET CNFE_EMAIL_SMTP = '127.0.0.1', CNFE_EMAIL_PORTA = :PORTA, CNFE_EMAIL_USUARIO = "
      "'usuario da loja', CNFE_EMAIL_SENHA = 'segredo-123', CNFE_EMAIL_AUT_TLS = 1, CNFE_EMAIL_AUT_SSL = 0, "
      "CNFE_EMAIL_CONFIGURACOES = :CONF, CNFE_EMAIL = 'emitente@loja.com.br', CNFE_EMAIL_TIPO_ANEXO = 3 "
      "WHERE CNFE_EMPR_ID = 1",
      {{"PORTA", std::to_string(correio.Port())},
       {"CONF", "CA=" + platform::testing::SharedTestCertificates().caCert.string()}});
  NotaNFe(950);
  Lista();
  emissao_->EnviarSelecionadas({0});
  ASSERT_EQ(Le(950).situacao, 3) << Le(950).log;
  EmailNfe email(*dm_);
  host_.Perguntas().QueueAnswer("cliente@exemplo.com.br");
  Lista();
  email.EnviarSelecionadas({0});
  EXPECT_TRUE(correio.Messages().empty());
  ASSERT_FALSE(host_.Dialogs().Alertas().empty());
  const std::string alerta = host_.Dialogs().Alertas().back().mensagem;
  EXPECT_EQ(alerta.rfind("Erro ao enviar email!\r\n", 0), 0u) << alerta;
  EXPECT_NE(alerta.find("usuario da loja"), std::string::npos) << alerta;
  EXPECT_NE(alerta.find("Configurações › NF-e › e-mail"), std::string::npos) << alerta;
  EXPECT_EQ(alerta.find("segredo-123"), std::string::npos) << alerta;
}

}  // namespace
}  // namespace packages::nfe
