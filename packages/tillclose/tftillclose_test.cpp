/*
 * Drives the closing window end to end against a test host holding the schema and one sample
 * session. Each test prepares the rows and dialog answers first, then opens the form through Abre,
 * whose callback receives the live widget and clicks or reads it. What the callback saw is checked
 * there or copied into locals, and the recorded dialogs and the CAIXA and LIVRO_CAIXA rows are
 * checked once Abre has returned. Widgets are looked up by object name, so renaming one in the
 * form breaks these tests.
 */
#include "packages/tillclose/tftillclose.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <memory>
#include <vector>

#include "packages/common/caixa_servicos.h"
#include "packages/common/testing/test_host.h"
#include "packages/common/ui/host_objects.h"
#include "packages/tillclose/sessao_exemplo.h"
#include "platform/db/statement.h"
#include "platform/db/testing/consulta.h"
#include "platform/db/transaction.h"
#include "platform/testing/fake_server.h"
#include "platform/ui/test_application.h"
#include "shared/saibweb/saib_web_interface.h"

namespace packages::tillclose {
namespace {

namespace db = platform::db;
using packages::testing::TestHost;

class TftillcloseTest : public ::testing::Test {
 protected:
  // The order counts: Qt needs its application object before any widget exists, the terminal
  // identity is in the environment before the host is built, and the sample rows need the schema
  // the host has just created.
  TftillcloseTest() {
    platform::ui::TestApplication();
    setenv("VAREJON_MAC_ADDRESS", testing::kTerminal, 1);
    host_ = std::make_unique<TestHost>(TestHost::Content::kSchema);
    host_->Registra(Register, "tillclose");
    testing::CriaSessaoExemplo(host_->Conexao());
  }
  // The environment belongs to the whole process, so the variable is removed for tests that run
  // later in it. This body runs before host_ is destroyed.
  ~TftillcloseTest() override { unsetenv("VAREJON_MAC_ADDRESS"); }
  // The first value comes back as text whatever its SQL type, which is why states and counts are
  // compared with "0", "1" or "2".
  std::string Valor(const std::string& sql) { return platform::db::testing::PrimeiroTexto(host_->Conexao(), sql); }
  std::unique_ptr<TestHost> host_;
};

// No answer is queued here, yet the closing is expected to go through: an unqueued confirmation
// counts as a yes.
TEST_F(TftillcloseTest, ShowsTheTotalsAndClosesOnConfirmation) {
  std::string soma, final, caixa;
  // Starts at a value no model returns, so a callback that never ran cannot pass for an empty
  // summary.
  int linhasResumo = -1;
  auto abertura = host_->Abre("Tftillclose", "", [&](QWidget* form) {
    packages::testing::Fotografar(form, "tftillclose.png");
    soma = form->findChild<QLineEdit*>("edt_Soma")->text().toStdString();
    final = form->findChild<QLineEdit*>("edt_SaldoFinal")->text().toStdString();
    caixa = form->findChild<QLineEdit*>("edt_caixa")->text().toStdString();
    linhasResumo = form->findChild<QTableView*>("grdResumoPag")->model()->rowCount();
    auto* ok = form->findChild<QPushButton*>("btnOK");
    EXPECT_EQ(ok->text().toStdString(), "&Fechar o Caixa");
    // The click runs the whole closing, both boxes included, before it returns; the totals were
    // therefore copied out above, while the form still showed the open session.
    ok->click();
    if (form->isVisible()) form->close();
  });
  ASSERT_TRUE(abertura.aberto) << abertura.erro;
  EXPECT_EQ(caixa, "10");
  EXPECT_EQ(soma, "330,00");
  EXPECT_EQ(final, soma);
  EXPECT_EQ(linhasResumo, 6);  // cash, cheque, card; fund, withdrawal and supply by plan
  // ASSERT rather than EXPECT, because the next two lines index the list. The order matters as
  // well: the question first, the success after it.
  ASSERT_EQ(host_->Dialogs().Alertas().size(), 2u);
  EXPECT_EQ(host_->Dialogs().Alertas()[0].mensagem, "Confirma o fechamento do caixa ?");
  EXPECT_EQ(host_->Dialogs().Alertas()[1].mensagem, "Caixa fechado com sucesso!");
  EXPECT_EQ(Valor("SELECT CAIX_ESTADO FROM CAIXA WHERE CAIX_ID = 10"), "0");
}

TEST_F(TftillcloseTest, AnsweringNoKeepsTheSessionOpen) {
  // Queued before the form opens, since the question is asked while the callback is still running.
  host_->Dialogs().QueueAnswer(platform::kMrNo);
  auto abertura = host_->Abre("Tftillclose", "", [&](QWidget* form) {
    form->findChild<QPushButton*>("btnOK")->click();
    if (form->isVisible()) form->close();
  });
  ASSERT_TRUE(abertura.aberto) << abertura.erro;
  EXPECT_EQ(Valor("SELECT CAIX_ESTADO FROM CAIXA WHERE CAIX_ID = 10"), "1");
}

// A closing that completes with a notice says both in one box: SaibWeb
// synchronises cash sessions and its peer does not take the closing.
TEST_F(TftillcloseTest, ASuccessWithANoticeSaysBoth) {
  platform::testing::FakeServer saib;
  platform::testing::ScriptedReply online;
  online.body = R"({"sucesso":true,"mensagem":"ok"})";
  saib.SetReply("/v1/accounts/validartoken", online);
  // Every path other than the token check gets this default reply, so the client finds the service
  // online but its closing is not accepted there.
  saib.SetDefaultReply(platform::testing::ScriptedReply{});
  // Inserted before the form opens, and built at run time because the fake server's address is
  // known only once it exists.
  db::ExecuteAutoCommit(host_->Conexao(),
                        "INSERT INTO CONF_SAIBWEB (CSWE_ID, CSWE_EMPR_ID, CSWE_TOKEN, CSWE_BASEURL, CSWE_SINCRONIZA_CAIXA)"
                        " VALUES (1, 1, 'tk', '" + saib.BaseUrl() + "', 1)");
  shared::saibweb::TSaibWebInterface cliente;
  // The client and its adapter are locals declared ahead of Abre, so they outlive the form that
  // reaches them through the slot.
  SaibWebCaixaCliente<shared::saibweb::TSaibWebInterface> saibWeb(cliente);
  (new ui::HostSlot(kSaibWebInterface, host_->MainForm()))->SetValor(static_cast<SaibWebCaixa*>(&saibWeb));
  auto abertura = host_->Abre("Tftillclose", "", [&](QWidget* form) {
    form->findChild<QPushButton*>("btnOK")->click();
    if (form->isVisible()) form->close();
  });
  ASSERT_TRUE(abertura.aberto) << abertura.erro;
  const auto alertas = host_->Dialogs().Alertas();
  ASSERT_FALSE(alertas.empty());
  // The doubled carriage return leaves a blank line between the success and the notice. The box is
  // a warning, although the session did close.
  EXPECT_EQ(alertas.back().mensagem, "Caixa fechado com sucesso!\r\rNão foi possível fechar o caixa no saib.");
  EXPECT_EQ(alertas.back().tipo, platform::kAlertaAviso);
  EXPECT_EQ(Valor("SELECT CAIX_ESTADO FROM CAIXA WHERE CAIX_ID = 10"), "0");
  // The refusal by the other side does not hold back the local transfer: both cash-book entries of
  // the closing are there.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM LIVRO_CAIXA"), "2");
}

// What the closing window tells when the closing cannot be done: the
// session closed meanwhile elsewhere, and a cash-book entry the database
// refuses (the session stays open, nothing of the transfer is kept). The
// form closes after every confirmed attempt.
TEST_F(TftillcloseTest, AFailedClosingIsToldAndTheSessionStaysAsItWas) {
  // One way for the closing to fail, with what the operator is told and the session state it must
  // leave behind.
  struct Caso {
    const char* nome;
    const char* antes;     // done while the window is open
    const char* mensagem;  // the last box, from its start
    int tipo;
    const char* estado;    // CAIX_ESTADO afterwards
  };
  // The trigger of the second case stays in the database once created, so a case that needs a
  // working cash book has to come before it.
  const std::vector<Caso> casos = {
      {"closed meanwhile", "UPDATE CAIXA SET CAIX_ESTADO = 0 WHERE CAIX_ID = 10", "Não existe um caixa aberto !",
       platform::kAlertaAviso, "0"},
      {"cash book refused", "CREATE TRIGGER TR_LIVRO FOR LIVRO_CAIXA BEFORE INSERT AS BEGIN EXCEPTION E_LIVRO; END",
       "Erro no processo de fechamento do caixa.", platform::kAlertaErro, "1"},
  };
  // Created once, ahead of the loop, because the trigger body names this exception.
  db::ExecuteAutoCommit(host_->Conexao(), "CREATE EXCEPTION E_LIVRO 'livro caixa recusado'");
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // The first case leaves the session closed; without this reset the next form would find no
    // open session and its button would be off.
    db::ExecuteAutoCommit(host_->Conexao(), "UPDATE CAIXA SET CAIX_ESTADO = 1 WHERE CAIX_ID = 10");
    // Taken afresh for each case, so the later check proves that the attempt added no entry,
    // whatever the book already held.
    const std::string livro = Valor("SELECT COUNT(*) FROM LIVRO_CAIXA");
    bool fechou = false;
    auto abertura = host_->Abre("Tftillclose", "", [&](QWidget* form) {
      // Runs after the form has loaded the open session, so the button is still enabled and the
      // failure arises in the closing itself.
      db::ExecuteAutoCommit(host_->Conexao(), caso.antes);
      form->findChild<QPushButton*>("btnOK")->click();
      fechou = !form->isVisible();
      if (form->isVisible()) form->close();
    });
    ASSERT_TRUE(abertura.aberto) << abertura.erro;
    const auto alertas = host_->Dialogs().Alertas();
    ASSERT_FALSE(alertas.empty());
    // rfind with position 0 matches only at the start, which leaves room for error details after
    // the fixed wording.
    EXPECT_EQ(alertas.back().mensagem.rfind(caso.mensagem, 0), 0u) << alertas.back().mensagem;
    EXPECT_EQ(alertas.back().tipo, caso.tipo);
    EXPECT_EQ(Valor("SELECT CAIX_ESTADO FROM CAIXA WHERE CAIX_ID = 10"), caso.estado);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM LIVRO_CAIXA"), livro);
    // Only the error case gets as far as closing the form; when the session is already gone the
    // warning leaves it open, and the callback closes it.
    EXPECT_EQ(fechou, caso.tipo == platform::kAlertaErro);
  }
}

// The closing as the cashier reads it: whose session it is by name, the
// history and the summary under their titles with the amounts in reais.
class FechamentoNaTelaTest : public TftillcloseTest {
 protected:
  // The titles of the visible columns of `grade`, in the order shown.
  static std::vector<std::string> Titulos(const QTableView* grade) {
    // Walks visual positions and maps each to its model column, so moved columns come out as the
    // user sees them and hidden ones are skipped.
    std::vector<std::string> titulos;
    const QHeaderView* cabecalho = grade->horizontalHeader();
    for (int v = 0; v < cabecalho->count(); ++v) {
      const int coluna = cabecalho->logicalIndex(v);
      if (!grade->isColumnHidden(coluna)) {
        titulos.push_back(grade->model()->headerData(coluna, Qt::Horizontal).toString().toStdString());
      }
    }
    return titulos;
  }
  // The text the grid shows in column `titulo` of the row whose first shown column reads `linha`.
  static std::string Celula(const QTableView* grade, const std::string& linha, const std::string& titulo) {
    // Reads the display role, so the result is the formatted text and not the raw number. Row
    // labels are trimmed before comparing, the first matching row wins, and a missing title or row
    // gives "<nenhuma>", which shows up plainly in a failed comparison.
    const QAbstractItemModel* m = grade->model();
    const QHeaderView* cabecalho = grade->horizontalHeader();
    const int primeira = cabecalho->logicalIndex(0);
    for (int c = 0; c < m->columnCount(); ++c) {
      if (m->headerData(c, Qt::Horizontal).toString().toStdString() != titulo) continue;
      for (int r = 0; r < m->rowCount(); ++r) {
        if (m->index(r, primeira).data().toString().trimmed().toStdString() == linha) {
          return m->index(r, c).data().toString().toStdString();
        }
      }
    }
    return "<nenhuma>";
  }
};

// Checks the wording and number formats: the history carries the "R$" prefix, the summary and the
// edits do not.
TEST_F(FechamentoNaTelaTest, ShowsTheUserByNameAndTheAmountsInReais) {
  db::ExecuteAutoCommit(host_->Conexao(),
                        "INSERT INTO USUARIO (USER_ID, USER_LOGIN, USER_NOME_COMPLETO) VALUES (1, 'MARIA', 'Maria Souza')");
  // An amount above a thousand with one decimal exercises both the thousands point and the padding
  // to two decimals.
  db::ExecuteAutoCommit(host_->Conexao(), "UPDATE CAIXA_MOV SET CAMV_VALOR = 1234.5 WHERE CAMV_ID = 1");
  auto abertura = host_->Abre("Tftillclose", "", [&](QWidget* form) {
    packages::testing::Fotografar(form, "tftillclose-formatos.png");
    EXPECT_EQ(form->findChild<QLineEdit*>("edt_usuario")->text().toStdString(), "MARIA");
    auto* historico = form->findChild<QTableView*>("grdBasico");
    ASSERT_NE(historico, nullptr);
    EXPECT_EQ(Titulos(historico), (std::vector<std::string>{"Origem", "Valor Total"}));
    EXPECT_EQ(Celula(historico, "FUNDO DE CAIXA", "Valor Total"), "R$ 1.234,50");
    auto* resumo = form->findChild<QTableView*>("grdResumoPag");
    EXPECT_EQ(Titulos(resumo), (std::vector<std::string>{"Tipo Pagamento", "Valor"}));
    EXPECT_EQ(Celula(resumo, "FUNDO DE CAIXA", "Valor"), "1.234,50");
    // The sample total is 330,00 with a fund movement of 100,00; raising that movement to 1.234,50
    // adds 1.134,50 and gives 1.464,50. The opening balance below stays at 100,00, so it does not
    // come from the changed movement.
    EXPECT_EQ(form->findChild<QLineEdit*>("edt_Soma")->text().toStdString(), "1.464,50");
    EXPECT_EQ(form->findChild<QLineEdit*>("edt_SaldoInicial")->text().toStdString(), "100,00");
    bool historicoTitulado = false;
    // The title is searched by its text among all labels, as no object name is relied on for it.
    for (QLabel* l : form->findChildren<QLabel*>()) historicoTitulado = historicoTitulado || l->text() == "Histórico";
    EXPECT_TRUE(historicoTitulado);
    form->close();
  });
  ASSERT_TRUE(abertura.aberto) << abertura.erro;
}

TEST_F(FechamentoNaTelaTest, WithoutAnOpenSessionTheFormSaysSoAndItsButtonIsOff) {
  db::ExecuteAutoCommit(host_->Conexao(), "UPDATE CAIXA SET CAIX_ESTADO = 0 WHERE CAIX_ID = 10");
  bool desligado = false;
  std::string aviso;
  auto abertura = host_->Abre("Tftillclose", "", [&](QWidget* form) {
    packages::testing::Fotografar(form, "tftillclose-sem-caixa.png");
    desligado = !form->findChild<QPushButton*>("btnOK")->isEnabled();
    auto* rotulo = form->findChild<QLabel*>("lblSemCaixa");
    // A label that exists but is hidden leaves aviso empty, so the check below also proves that
    // the notice is on screen.
    if (rotulo != nullptr && rotulo->isVisible()) aviso = rotulo->text().toStdString();
    form->findChild<QPushButton*>("btnCancelar")->click();
  });
  ASSERT_TRUE(abertura.aberto) << abertura.erro;
  EXPECT_TRUE(desligado);
  EXPECT_EQ(aviso, "Não existe um caixa aberto !\nAbra o caixa deste terminal em \"Abertura de Caixa\".");
  // Said on the form, not in a box in the way; nothing written.
  EXPECT_TRUE(host_->Dialogs().Alertas().empty());
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM LIVRO_CAIXA"), "0");
  EXPECT_EQ(Valor("SELECT CAIX_ESTADO FROM CAIXA WHERE CAIX_ID = 10"), "0");
}

}  // namespace
}  // namespace packages::tillclose
