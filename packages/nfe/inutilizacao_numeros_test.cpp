// Number voiding on a real embedded database against the fake tax authority
// over HTTPS on 127.0.0.1: the signed request, the record of an accepted
// voiding, a refusal and a record failing after the authority accepted, and
// the checks of the confirm button in order.
#include "packages/nfe/inutilizacao_numeros.h"

#include <gtest/gtest.h>

#include "nfe_component/testing/autoridade_fiscal_fake.h"
#include "nfe_component/testing/certificados_teste.h"
#include "nfe_component/testing/componente_teste.h"
#include "nfe_component/testing/conferencia_xml.h"
#include "packages/common/testing/test_host.h"
#include "packages/nfe/testing/notas_exemplo.h"
#include "platform/core/date_time.h"
#include "platform/db/testing/isql.h"
#include "platform/db/testing/consulta.h"

namespace packages::nfe {
namespace {

namespace db = platform::db;

// The members are built top to bottom: `exemplo_` takes the connection of `host_`, so `host_` has
// to stay declared first. `inutilizacao_` keeps a reference to `*dm_` and is declared after it, so
// it is destroyed before the data module it points at.
class InutilizacaoNumerosTest : public ::testing::Test {
 protected:
  // The settings row comes first: no other step of the fixture inserts it, and the tests below
  // only UPDATE it.
  void SetUp() override {
    exemplo_.Configuracao();
    dm_ = std::make_unique<TdmNfe>(host_.Funcoes());
    inutilizacao_ = std::make_unique<InutilizacaoNumeros>(*dm_);
    // Preparar calls this hook right after it configures the component from the settings, so the
    // test certificate and the fake's address are put back after every reload. InutilizarNumeros
    // does not call the hook itself, so a test has to go through Dados, and so through Preparar,
    // before it voids anything.
    inutilizacao_->AposConfigurar = [this](::nfe::TFiscalNFe& c) {
      ::nfe::teste::ConfigurarCertificado(c);
      fake_.Configurar(c);
    };
  }
  // Every call runs Preparar again, so settings a test changed by SQL beforehand are picked up.
  // The justification has 23 characters, above the minimum of 15, and its apostrophe exercises
  // both the XML escaping and the SQL quoting. `semValidacao` keeps its default, true.
  DadosInutilizacao Dados(int primeiro, int ultimo) {
    DadosInutilizacao d = inutilizacao_->Preparar();
    d.numeroInicial = primeiro;
    d.numeroFinal = ultimo;
    d.justificativa = "FALTA D'AGUA NO ESTOQUE";
    return d;
  }
  int64_t Conta(const std::string& sql) { return platform::db::testing::Conta(host_.Conexao(), sql); }
  // Messages come in the order they were shown and pile up over the whole test, so back() is the
  // latest one.
  std::vector<std::string> Alertas() {
    std::vector<std::string> textos;
    for (const auto& a : host_.Dialogs().Alertas()) textos.push_back(a.mensagem);
    return textos;
  }

  testing::TestHost host_;
  exemplo::NotasExemplo exemplo_{host_.Conexao()};
  ::nfe::teste::AutoridadeFiscalFake fake_;
  std::unique_ptr<TdmNfe> dm_;
  std::unique_ptr<InutilizacaoNumeros> inutilizacao_;
};

TEST_F(InutilizacaoNumerosTest, AcceptedVoidingIsRecordedWithTheJustificationIntactAndASignedValidRequest) {
  const DadosInutilizacao d = Dados(5, 7);
  EXPECT_EQ(d.cnpj, "12345678000195");
  EXPECT_EQ(d.modelo, "NF-e");
  EXPECT_EQ(d.serie, 1);
  EXPECT_EQ(d.ano, std::stoi(platform::FormatDateTime("yyyy", platform::Now())));
  EXPECT_TRUE(d.semValidacao);

  // InutilizarNumeros does not call Validar: the range goes straight to the service, whatever the
  // checks would say.
  const ResultadoInutilizacao r = inutilizacao_->InutilizarNumeros(d);
  ASSERT_TRUE(r.inutilizado) << r.retorno;
  // No answer was scripted here, so 102 is what the fake replies on its own when it accepts.
  // `retorno` carries the reply's XML, hence the search for the tag.
  EXPECT_NE(r.retorno.find("<cStat>102</cStat>"), std::string::npos) << r.retorno;
  EXPECT_EQ(Alertas(), std::vector<std::string>{"Intervalo inutilizado com sucesso!"});

  const auto pedidos = fake_.Pedidos();
  // An ASSERT, since the lines below index pedidos[0]. It also proves that one voiding sends one
  // request.
  ASSERT_EQ(pedidos.size(), 1u);
  EXPECT_EQ(pedidos[0].servico, "NFeInutilizacao4");
  EXPECT_EQ(pedidos[0].erros, "");
  // An empty text means that the schema validation found no error.
  EXPECT_EQ(::nfe::testes::ErrosXmllint(pedidos[0].mensagem, "inutNFe_v4.00.xsd"), "");
  std::string saida;
  EXPECT_TRUE(::nfe::teste::AssinaturaConfere(pedidos[0].mensagem, "infInut", saida)) << saida;
  const std::string& m = pedidos[0].mensagem;
  // In element content an apostrophe may stand as it is or as an entity. Both are the same text to
  // an XML reader, so either form passes.
  EXPECT_TRUE(m.find("<xJust>FALTA D'AGUA NO ESTOQUE</xJust>") != std::string::npos ||
              m.find("<xJust>FALTA D&apos;AGUA NO ESTOQUE</xJust>") != std::string::npos)
      << m;

  // What another program reads from the file.
  host_.Desconecta();
  // isql reads the file over a connection of its own, so it sees the row only if the operation
  // scope really committed it. The host is disconnected meanwhile and has to be reconnected before
  // Conta can query again.
  const std::string linhas = db::testing::RunIsql(
      host_.Banco().File(),
      "SET LIST ON;\nSELECT INUT_EMPR_ID, INUT_CNPJ, INUT_SERIE, INUT_ANO, INUT_MODELO, INUT_NUMERO_INICIAL, "
      "INUT_NUMERO_FINAL, INUT_COD_STATUS, INUT_NUM_PROTOCOLO, INUT_MOTIVO, INUT_USER_ID, "
      "IIF(INUT_DATA IS NULL, 'SEM DATA', 'COM DATA') DATA, INUT_ID FROM INUTILIZACAO_NFE;\n");
  host_.Reconecta();
  // With SET LIST ON, isql prints one column per line, the name padded to a fixed width before the
  // value. The runs of spaces in these texts are therefore part of the match.
  for (const std::string esperado :
       {"INUT_EMPR_ID                    1", "INUT_CNPJ                       12345678000195",
        "INUT_SERIE                      1", "INUT_MODELO                     55",
        "INUT_NUMERO_INICIAL             5", "INUT_NUMERO_FINAL               7",
        "INUT_COD_STATUS                 102", "INUT_MOTIVO                     FALTA D'AGUA NO ESTOQUE",
        "INUT_USER_ID                    1", "COM DATA"}) {
    EXPECT_NE(linhas.find(esperado), std::string::npos) << esperado << "\n" << linhas;
  }
  // The protocol number is chosen by the fake, so the test only requires that the column is not
  // null.
  EXPECT_EQ(linhas.find("INUT_NUM_PROTOCOLO              <null>"), std::string::npos) << linhas;
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM INUTILIZACAO_NFE"), 1);
}

// A refusal other than 563 is thrown again by the inner catch of InutilizarNumeros while
// `inutilizado` is still false. The outer catch then writes the "não realizada" line, and the
// scope ends without Commit.
TEST_F(InutilizacaoNumerosTest, RefusedVoidingWritesNoRowAndSaysItWasNotDone) {
  ::nfe::teste::Roteiro recusa;
  recusa.cStat = 241;
  recusa.xMotivo = "Rejeição: Um número da faixa já foi utilizado";
  fake_.ProximaResposta("NFeInutilizacao4", recusa);

  const ResultadoInutilizacao r = inutilizacao_->InutilizarNumeros(Dados(5, 7));
  EXPECT_FALSE(r.inutilizado);
  // rfind with position 0 tests for a prefix. The text starts with the separator because `retorno`
  // takes the reply only after an accepted voiding; with a reply in front, a line break and more
  // text would come first.
  EXPECT_EQ(r.retorno.rfind("-\nInutilização não realizada [", 0), 0u) << r.retorno;
  // The authority's reason gets here through the text of the exception.
  EXPECT_NE(r.retorno.find("Um número da faixa já foi utilizado"), std::string::npos) << r.retorno;
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM INUTILIZACAO_NFE"), 0);
  // The success alert comes after the commit, and a failure returns before reaching it.
  EXPECT_TRUE(Alertas().empty());
}

// Follows one range, 5 to 7, through a failed record and two retries. The authority accepts it,
// the insert fails, and later requests are answered with 563. In the end there must be one row,
// however often the clerk tries again.
TEST_F(InutilizacaoNumerosTest, RecordFailingAfterTheAuthorityAcceptedSaysTheVoidingIsNotRecorded) {
  // The settings' CNPJ as the clerk typed it: the record keeps what was sent.
  exemplo_.Executa("UPDATE CONF_NFE SET CNFE_CNPJ = ' 12.345.678/0001-95 ' WHERE CNFE_EMPR_ID = 1");
  // The exception has to exist before the trigger that raises it. The trigger stops only the
  // insert, so the request itself still goes out and is accepted with 102.
  exemplo_.Executa("CREATE EXCEPTION E_SEM_REGISTRO 'registro recusado'");
  exemplo_.Executa(
      "CREATE TRIGGER TG_RECUSA_INUT FOR INUTILIZACAO_NFE BEFORE INSERT AS BEGIN EXCEPTION E_SEM_REGISTRO; END");

  const ResultadoInutilizacao r = inutilizacao_->InutilizarNumeros(Dados(5, 7));
  // Voided at the authority but not recorded still counts as false: `resultado.inutilizado` is set
  // only after Commit.
  EXPECT_FALSE(r.inutilizado);
  // The reply, then the two lines of the failure.
  EXPECT_NE(r.retorno.find("<cStat>102</cStat>"), std::string::npos) << r.retorno;
  // The line break before the dash is added only when `retorno` already holds a reply, so this
  // match also shows that the reply was kept ahead of the failure.
  EXPECT_NE(r.retorno.find("\n-\nInutilização realizada - Mais não registrado no sistema \r\n"), std::string::npos)
      << r.retorno;
  EXPECT_NE(r.retorno.find("registro recusado"), std::string::npos) << r.retorno;
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM INUTILIZACAO_NFE"), 0);

  // Tried again once the database takes it: the authority answers that the
  // range is already voided, which it is; the range is recorded, once.
  exemplo_.Executa("DROP TRIGGER TG_RECUSA_INUT");
  ::nfe::teste::Roteiro jaInutilizada;
  jaInutilizada.cStat = 563;
  jaInutilizada.xMotivo = "Rejeição: Já existe pedido de Inutilização com a mesma faixa de inutilização";
  // The first pass finds no record of 5 to 7 and inserts it; the second finds it through
  // FaixaRegistrada and skips the insert. Both passes must report success and leave a count of 1.
  for (int vez = 1; vez <= 2; ++vez) {
    SCOPED_TRACE(vez);
    // Scripted again in each pass, since it sets the answer to the next request only.
    fake_.ProximaResposta("NFeInutilizacao4", jaInutilizada);
    const ResultadoInutilizacao denovo = inutilizacao_->InutilizarNumeros(Dados(5, 7));
    EXPECT_TRUE(denovo.inutilizado) << denovo.retorno;
    EXPECT_NE(denovo.retorno.find("<cStat>563</cStat>"), std::string::npos) << denovo.retorno;
    ASSERT_FALSE(Alertas().empty());
    EXPECT_EQ(Alertas().back(), "Intervalo inutilizado com sucesso!");
    // The status is 563 and not 102, because the row written with the first answer was refused.
    // The CNPJ is stored as digits although the settings hold it with dots, slash and spaces: the
    // record takes the value the service sent. The doubled apostrophe is SQL quoting for a single
    // one.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM INUTILIZACAO_NFE WHERE INUT_EMPR_ID = 1 AND INUT_MODELO = 55 AND "
                    "INUT_SERIE = 1 AND INUT_NUMERO_INICIAL = 5 AND INUT_NUMERO_FINAL = 7 AND INUT_COD_STATUS = '563' "
                    "AND INUT_CNPJ = '12345678000195' AND INUT_MOTIVO = 'FALTA D''AGUA NO ESTOQUE'"),
              1);
    // Counted without a filter, so a second row with different values would show up too.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM INUTILIZACAO_NFE"), 1);
  }
  // A refusal that never reached the authority does not read that answer.
  const ResultadoInutilizacao semCnpj = [&] {
    DadosInutilizacao d = Dados(8, 9);
    // This CNPJ makes the call fail before a request goes out, while the component still holds the
    // 563 of the loop above. InutilizarNumeros sets cStat to 0 before calling; without that, the
    // failure would pass for a range already voided and 8 to 9 would be recorded.
    d.cnpj = "123";
    return inutilizacao_->InutilizarNumeros(d);
  }();
  EXPECT_FALSE(semCnpj.inutilizado);
  EXPECT_NE(semCnpj.retorno.find("Inutilização não realizada ["), std::string::npos) << semCnpj.retorno;
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM INUTILIZACAO_NFE"), 1);
}

// Calls Validar alone on a table of cases, with numbers of both models, of two companies and of
// earlier voidings laid out so that each case meets just the rows it is about.
TEST_F(InutilizacaoNumerosTest, ChecksRunInOrderAndTheFirstFailureNamesItsControl) {
  // Numbering: NF-e in its generator (column at -1, generator at 700);
  // NFC-e in its column (500). An authorised NF-e at 650, a voided 680-685.
  exemplo_.Executa("UPDATE CONF_NFE SET CNFE_NUMERO_NOTA = -1 WHERE CNFE_EMPR_ID = 1");
  // The -1 in the settings column sends UltimoNumero to the generator, whose name ends in the
  // company's id, here 1.
  host_.Funcoes().SetGenerator("GEN_NFE_1", 700);
  // NTFI_TIPO_NFE is left out, and the cases below expect such a note to count as an NF-e.
  exemplo_.Executa("INSERT INTO NOTAS_FISCAIS (NTFI_ID, NTFI_EMPR_ID, NTFI_SERIE_NOTA, NTFI_NUMERO_NOTA, "
                   "NTFI_SITUACAO_NFE) VALUES (990, 1, 1, 650, 3)");
  // INUT_MODELO is left out as well; a voiding without a model is expected to block NF-e numbers,
  // as the case of 670 to 680 shows.
  exemplo_.Executa("INSERT INTO INUTILIZACAO_NFE (INUT_ID, INUT_EMPR_ID, INUT_SERIE, INUT_NUMERO_INICIAL, "
                   "INUT_NUMERO_FINAL) VALUES (1, 1, 1, 680, 685)");
  // The NFC-e of the same series, numbered apart: an authorised 455 and a
  // voided 470-475 (as the transmitter records the numbers it voids).
  exemplo_.Executa("INSERT INTO NOTAS_FISCAIS (NTFI_ID, NTFI_EMPR_ID, NTFI_SERIE_NOTA, NTFI_NUMERO_NOTA, "
                   "NTFI_SITUACAO_NFE, NTFI_TIPO_NFE) VALUES (991, 1, 1, 455, 3, 1)");
  // With model 65 this row must block NFC-e ranges only: NF-e 470 to 475 passes, NFC-e 474 to 480
  // does not.
  exemplo_.Executa("INSERT INTO INUTILIZACAO_NFE (INUT_ID, INUT_EMPR_ID, INUT_SERIE, INUT_MODELO, INUT_NUMERO_INICIAL, "
                   "INUT_NUMERO_FINAL) VALUES (2, 1, 1, 65, 470, 475)");
  // Another company numbers its own notes: its authorised NF-e 620 of series 1.
  exemplo_.Executa("INSERT INTO NOTAS_FISCAIS (NTFI_ID, NTFI_EMPR_ID, NTFI_SERIE_NOTA, NTFI_NUMERO_NOTA, "
                   "NTFI_SITUACAO_NFE) VALUES (992, 2, 1, 620, 3)");
  // Taken after the settings were changed, since Preparar reloads them. 600 to 610 lies below 700
  // and touches no note or voiding of the company, so a case fails only through what it changes.
  const DadosInutilizacao base = Dados(600, 610);
  using C = CampoInutilizacao;
  // `muda` alters a copy of the base; `campo` is compared only when a message is expected.
  struct Caso {
    const char* nome;
    std::function<void(DadosInutilizacao&)> muda;
    std::string mensagem;  // "" passes
    C campo;
  };
  // Some cases break two fields at once, so the message proves which check runs first: an empty
  // CNPJ wins over an empty justification. "CURTA DEMAIS" has 12 characters, but 17 with its
  // spaces, so it fails only because the text is trimmed. With the checks off, 640 to 679 passes
  // over note 650 and 686 to 900 passes above the generator, yet 640 to 900 is refused for
  // covering 680 to 685. The range 670 to 680 shares a single number with that voiding, which is
  // enough.
  const Caso casos[] = {
      {"cnpj vazio", [](auto& d) { d.cnpj = " "; d.justificativa = ""; }, "Cnpj não informado!", C::kNenhum},
      {"justificativa curta", [](auto& d) { d.justificativa = "  CURTA DEMAIS   "; d.serie = 0; },
       "Justificativa da Inutilização tem que ter pelo menos 15 caracteres!", C::kJustificativa},
      {"sem modelo", [](auto& d) { d.modelo = ""; }, "Modelo não informado!", C::kNenhum},
      {"série 0", [](auto& d) { d.serie = 0; d.ano = 0; }, "Modelo não informado!", C::kNenhum},
      {"ano 0", [](auto& d) { d.ano = 0; }, "Ano não informado!", C::kNenhum},
      {"inicial 0", [](auto& d) { d.numeroInicial = 0; d.numeroFinal = 0; }, "Numero Inicial não informado!",
       C::kNumeroInicial},
      {"final 0", [](auto& d) { d.numeroFinal = 0; }, "Numero Final não informado!", C::kNumeroFinal},
      {"sem validações, notas no intervalo", [](auto& d) { d.numeroInicial = 640; d.numeroFinal = 679; }, "",
       C::kNenhum},
      {"sem validações, acima do gerador", [](auto& d) { d.numeroInicial = 686; d.numeroFinal = 900; }, "",
       C::kNenhum},
      {"sem validações, sobre uma inutilização", [](auto& d) { d.numeroInicial = 640; d.numeroFinal = 900; },
       "Existem Números já inutilizados entre o intervalo informado!", C::kNumeroInicial},
      {"inicial acima do gerador",
       [](auto& d) { d.semValidacao = false; d.numeroInicial = 701; d.numeroFinal = 702; },
       "Numero Inicial maior que o da ultima Nfe emitida!", C::kNumeroInicial},
      {"final acima do gerador", [](auto& d) { d.semValidacao = false; d.numeroFinal = 701; },
       "Numero Final maior que o da ultima Nfe emitida!", C::kNumeroFinal},
      {"nota autorizada no intervalo",
       [](auto& d) { d.semValidacao = false; d.numeroInicial = 640; d.numeroFinal = 660; },
       "Existem Notas Fiscais entre o intervalo informado!", C::kNumeroInicial},
      {"intervalo já inutilizado",
       [](auto& d) { d.semValidacao = false; d.numeroInicial = 670; d.numeroFinal = 680; },
       "Existem Números já inutilizados entre o intervalo informado!", C::kNumeroInicial},
      {"abaixo do gerador, livre", [](auto& d) { d.semValidacao = false; }, "", C::kNenhum},
      {"nota de outra empresa no intervalo",
       [](auto& d) { d.semValidacao = false; d.numeroInicial = 615; d.numeroFinal = 625; }, "", C::kNenhum},
      {"final menor que o inicial", [](auto& d) { d.semValidacao = false; d.numeroFinal = 590; }, "", C::kNenhum},
      // NFC-e is checked against its own numbering (500), not the NF-e one.
      {"NFC-e acima da sua numeração",
       [](auto& d) { d.semValidacao = false; d.modelo = "NFC-e"; d.numeroInicial = 499; d.numeroFinal = 501; },
       "Numero Final maior que o da ultima Nfe emitida!", C::kNumeroFinal},
      {"NFC-e abaixo da sua numeração",
       [](auto& d) { d.semValidacao = false; d.modelo = "NFC-e"; d.numeroInicial = 300; d.numeroFinal = 310; }, "",
       C::kNenhum},
      // Each model's notes and voidings hold only that model's numbers.
      {"NF-e sobre uma NFC-e autorizada",
       [](auto& d) { d.semValidacao = false; d.numeroInicial = 450; d.numeroFinal = 460; }, "", C::kNenhum},
      {"NF-e sobre uma inutilização de NFC-e",
       [](auto& d) { d.semValidacao = false; d.numeroInicial = 470; d.numeroFinal = 475; }, "", C::kNenhum},
      {"NFC-e sobre uma NFC-e autorizada",
       [](auto& d) { d.semValidacao = false; d.modelo = "NFC-e"; d.numeroInicial = 450; d.numeroFinal = 460; },
       "Existem Notas Fiscais entre o intervalo informado!", C::kNumeroInicial},
      {"NFC-e sobre uma inutilização de NFC-e",
       [](auto& d) { d.semValidacao = false; d.modelo = "NFC-e"; d.numeroInicial = 474; d.numeroFinal = 480; },
       "Existem Números já inutilizados entre o intervalo informado!", C::kNumeroInicial},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // A fresh copy for each case, so no change leaks into the next one.
    DadosInutilizacao d = base;
    caso.muda(d);
    const auto recusa = inutilizacao_->Validar(d);
    if (caso.mensagem.empty()) {
      // The message is read only if the expectation fails, which is when a refusal exists.
      EXPECT_FALSE(recusa.has_value()) << recusa->mensagem;
    } else {
      // An ASSERT, because the next lines dereference the refusal.
      ASSERT_TRUE(recusa.has_value());
      EXPECT_EQ(recusa->mensagem, caso.mensagem);
      EXPECT_EQ(recusa->campo, caso.campo);
    }
  }
  // Validar works on the database and the settings alone; nothing may reach the authority before
  // the voiding itself.
  EXPECT_TRUE(fake_.Pedidos().empty());
  EXPECT_EQ(inutilizacao_->SerieDoModelo("NFC-e"), 1);
}

}  // namespace
}  // namespace packages::nfe
