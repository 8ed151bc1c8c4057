/*
 * Runs the real form against a test database, clicking its buttons and reading back both the
 * alerts and the rows it wrote. Each test seeds sessions and payments, queues the answer to any
 * question it expects, then opens the form with a callback that does the clicking. Values seen on
 * screen are copied into locals inside that callback and checked after the form has closed. Alerts
 * pile up for the life of the fixture, so tests that open the form more than once look only at the
 * newest ones.
 */
#include "packages/dailycashrun/tfgerar_movto.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QApplication>
#include <memory>

#include "packages/common/testing/test_host.h"
#include "packages/dailycashrun/cenario_teste.h"
#include "platform/db/statement.h"
#include "platform/db/testing/consulta.h"
#include "platform/db/transaction.h"
#include "platform/ui/test_application.h"

namespace packages::dailycashrun {
namespace {

namespace db = platform::db;
using packages::testing::TestHost;

// Gives every test a fresh host holding the schema, the basic records and service order 1, with a
// fixed terminal address in the environment.
class TfGerarMovtoTest : public ::testing::Test {
 protected:
  TfGerarMovtoTest() {
    platform::ui::TestApplication();
    // Set before the host is built and removed in the destructor, so the address does not leak
    // into other tests of the same process.
    setenv("VAREJON_MAC_ADDRESS", testing::kTerminal, 1);
    host_ = std::make_unique<TestHost>(TestHost::Content::kSchema);
    host_->Registra(Register, "dailycashrun");
    c_ = std::make_unique<testing::Cenario>(host_->Conexao());
    c_->Basico();
    c_->OrdemServico(1, 7, "OS-0001");
    // Movements the run writes take keys after the ones written here by hand.
    host_->Funcoes().SetGenerator("GEN_CAIXA_MOV_1", 1000);
  }
  ~TfGerarMovtoTest() override { unsetenv("VAREJON_MAC_ADDRESS"); }
  std::string Valor(const std::string& sql) { return platform::db::testing::PrimeiroTexto(host_->Conexao(), sql); }
  // Copies the text of every alert since the fixture was built, oldest first, across all openings
  // of the form.
  std::vector<std::string> Textos() {
    std::vector<std::string> v;
    for (const auto& a : host_->Dialogs().Alertas()) v.push_back(a.mensagem);
    return v;
  }
  // A reversed sales-order payment whose settled receivable took cash in.
  // `conciliar` 999: the settlement was the run's own and gives nothing back.
  // `origem` 9: a service-order payment instead, reversed at the service
  // order, which cancelled its receivable and gave its cash back itself.
  void EstornoQueDevolveDinheiro(int conciliar = 0, int origem = 21) {
    // Both branches use payment key 602 and a movement of -50 in session 1, so the receivable
    // written below can point at either one by changing only its origin code.
    if (origem == 9) {
      c_->AcertoOs(1, 602, 1, 1, "2024-03-15", "50", 999);
      c_->Movimento(1, 9, 602, "-50");
    } else {
      c_->x("INSERT INTO PEDIDO_FAT (PDFT_ID, PDFT_EMPR_ID, PDFT_CLIE_ID, PDFT_CLIE_EMPR_ID) VALUES (300, 1, 7, 1)");
      c_->x("INSERT INTO ACERTOS_PEDIDO_FAT (ACPF_ID, ACPF_EMPR_ID, ACPF_PDFT_ID, ACPF_PDFT_EMPR_ID,"
            " ACPF_GENE_EMPR_ID_TIPO_PGTO, ACPF_GENE_TGEN_ID_TIPO_PGTO, ACPF_GENE_ID_TIPO_PGTO, ACPF_VALOR_DOC,"
            " ACPF_SITUACAO) VALUES (602, 1, 300, 1, 0, 6, 1, 50, 999)");
      c_->Movimento(1, 21, 602, "-50");
    }
    // Receivable 700 is tied to its payment by the origin code plus the pair 602 and 1. It starts
    // cancelled (C) for a service order, whose reversal has already dealt with it, and settled (F)
    // for a sales order, where the cancelling is left to the run.
    c_->x("INSERT INTO CONTAS_RECEBER (CREC_ID, CREC_EMPR_ID, CREC_STATUS, CREC_VALOR, CREC_GENE_EMPR_ID_TAB_MOV,"
          " CREC_GENE_TGEN_ID_TAB_MOV, CREC_GENE_ID_TAB_MOV, CREC_CAMPO1_TAB_MOV, CREC_CAMPO2_TAB_MOV)"
          " VALUES (700, 1, '" + std::string(origem == 9 ? "C" : "F") + "', 50, 0, " + std::to_string(origem) +
          ", 1, 602, 1)");
    // Settlement 800 is the cash receipt of 50 on receivable 700; its ACCR_CONCILIAR value decides
    // whether the run has money to give back.
    c_->x("INSERT INTO ACERTOS_CONTAS_RECEBER (ACCR_ID, ACCR_EMPR_ID, ACCR_CREC_ID, ACCR_CREC_EMPR_ID,"
          " ACCR_GENE_ID_TIPO_PGTO, ACCR_VALOR_DOC, ACCR_CONCILIAR) VALUES (800, 1, 700, 1, 1, 50, " +
          std::to_string(conciliar) + ")");
  }
  std::unique_ptr<TestHost> host_;
  std::unique_ptr<testing::Cenario> c_;
};

// No session is seeded, so the search finds nothing: the run must stay disabled while the search
// button becomes usable again.
TEST_F(TfGerarMovtoTest, NoSessionKeepsTheRunDisabled) {
  bool gerarHabilitado = true, localizarHabilitado = false;
  auto abertura = host_->Abre("TfGerar_Movto", "", [&](QWidget* form) {
    form->findChild<QPushButton*>("btnNaoConciliados")->click();
    gerarHabilitado = form->findChild<QPushButton*>("btngerar")->isEnabled();
    localizarHabilitado = form->findChild<QPushButton*>("btnNaoConciliados")->isEnabled();
    form->close();
  });
  ASSERT_TRUE(abertura.aberto) << abertura.erro;
  EXPECT_FALSE(gerarHabilitado);
  EXPECT_TRUE(localizarHabilitado);
  // The 16 trailing spaces are part of the text. The run's own message for the same case pads with
  // 31, so this also shows that the search produced it.
  EXPECT_EQ(Textos(), std::vector<std::string>{"Não há caixas para conciliação                "});
}

TEST_F(TfGerarMovtoTest, ListsTheSessionsWithTheirPaymentsAndRunsThem) {
  c_->Sessao(1, "2024-03-15 08:00:00");
  c_->Sessao(2, "2024-03-16 08:00:00");
  c_->AcertoOs(1, 1, 1, 3, "2099-12-31", "10");
  c_->AcertoOs(1, 2, 1, 4, "2099-12-31", "20");
  c_->AcertoOs(2, 3, 1, 3, "2099-12-31", "30");
  // Starting at -1 makes a value the callback never set fail the checks, as no row count can be
  // negative.
  int sessoes = -1, pagamentos = -1, pagamentosDaSegunda = -1, mensagensAoPintar = -1;
  auto abertura = host_->Abre("TfGerar_Movto", "", [&](QWidget* form) {
    packages::testing::Fotografar(form, "tfgerar_movto.png");
    auto* gerar = form->findChild<QPushButton*>("btngerar");
    EXPECT_FALSE(gerar->isEnabled());
    form->findChild<QPushButton*>("btnNaoConciliados")->click();
    auto* grade = form->findChild<QTableView*>("grdBasico");
    sessoes = grade->model()->rowCount();
    pagamentos = form->findChild<QTableView*>("DBGrid1")->model()->rowCount();
    // Moving to the second row is enough to reload the lists: the service-order grid goes from the
    // two payments of session 1 to the single one of session 2, with no button pressed.
    grade->selectRow(1);
    pagamentosDaSegunda = form->findChild<QTableView*>("DBGrid1")->model()->rowCount();
    packages::testing::Fotografar(form, "tfgerar_movto_lista.png");
    ASSERT_TRUE(gerar->isEnabled());
    EXPECT_FALSE(form->findChild<QPushButton*>("btnNaoConciliados")->isEnabled());
    // The window keeps painting while the run works: what is pending runs
    // before the run has ended (before its closing message).
    QTimer::singleShot(0, form, [&] { mensagensAoPintar = static_cast<int>(Textos().size()); });
    // The click returns only when the run is over, so the zero timer set just above can fire
    // during it only if the run processes events between sessions.
    gerar->click();
    EXPECT_FALSE(gerar->isEnabled());
    form->close();
  });
  ASSERT_TRUE(abertura.aberto) << abertura.erro;
  EXPECT_EQ(sessoes, 2);
  EXPECT_EQ(pagamentos, 2);
  EXPECT_EQ(pagamentosDaSegunda, 1);
  EXPECT_EQ(Textos(), std::vector<std::string>{"O Movimento foi Conciliado !"});
  // Zero means the timer fired before the closing message; -1 would mean it never fired, and 1
  // that it fired after the message.
  EXPECT_EQ(mensagensAoPintar, 0);
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM CAIXA WHERE CAIX_CONCILIADO = 1"), "2");
  // Three payments over two sessions give one receivable each.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM CONTAS_RECEBER"), "3");
}

// Only a reversal the run makes and that gives cash back needs an open
// session here: with no session open, a sales-order reversal whose cash
// settlement was taken in asks and closes the form; one whose only cash
// settlement is the run's own (marked 999) asks nothing and is posted, and
// so is a reversed service-order payment (the run reverses none).
TEST_F(TfGerarMovtoTest, AReversalThatGivesCashBackNeedsAnOpenSessionHere) {
  // The first two fields are the arguments for the seeding helper; the others are the expected
  // alerts, whether the search closes the form, and the final state of session 1 and receivable
  // 700.
  struct Caso {
    int conciliar;
    int origem;
    std::vector<std::string> mensagens;
    bool fecha;
    const char* conciliado;
    const char* status;
  };
  // In the first case the settlement is not the run's, so cash would be owed back and everything
  // stays as seeded. In the second the run posts and the receivable goes from F to C. In the third
  // it is C from the start and must remain so.
  const Caso casos[] = {
      {0, 21,
       {"Para efetuar a movimentação diária destes títulos é necessário ter um caixa em aberto!\r"
        "Deseja Continuar?",
        "Não foi encontrado um caixa em aberto no momento, não será possível concluir esta operação!"},
       true, "0", "F"},
      {999, 21, {"O Movimento foi Conciliado !"}, false, "1", "C"},
      {0, 9, {"O Movimento foi Conciliado !"}, false, "1", "C"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(std::to_string(caso.origem) + " " + std::to_string(caso.conciliar));
    // The cases share one database and reuse the same keys, so the earlier rows go first:
    // settlements before receivables, order payments before orders, and movements before sessions.
    c_->x("DELETE FROM ACERTOS_CONTAS_RECEBER");
    c_->x("DELETE FROM ACERTOS");
    c_->x("DELETE FROM CONTAS_RECEBER");
    c_->x("DELETE FROM ACERTOS_PEDIDO_FAT");
    c_->x("DELETE FROM PEDIDO_FAT");
    c_->x("DELETE FROM CAIXA_MOV");
    c_->x("DELETE FROM CAIXA");
    // Marks where this case's alerts begin, so the comparison below leaves out those of the
    // earlier cases.
    const size_t antes = Textos().size();
    c_->Sessao(1, "2024-03-15 08:00:00");
    EstornoQueDevolveDinheiro(caso.conciliar, caso.origem);
    // Only the case that asks gets an answer, so none is left over for a later case to consume.
    if (caso.fecha) host_->Dialogs().QueueAnswer(platform::kMrYes);
    bool fechou = false;
    auto abertura = host_->Abre("TfGerar_Movto", "", [&](QWidget* form) {
      form->findChild<QPushButton*>("btnNaoConciliados")->click();
      // A hidden form means the search closed it, and the run button must then not be clicked.
      fechou = !form->isVisible();
      if (!fechou) form->findChild<QPushButton*>("btngerar")->click();
      if (form->isVisible()) form->close();
    });
    ASSERT_TRUE(abertura.aberto) << abertura.erro;
    EXPECT_EQ(fechou, caso.fecha);
    const std::vector<std::string> textos = Textos();
    EXPECT_EQ(std::vector<std::string>(textos.begin() + static_cast<std::ptrdiff_t>(antes), textos.end()),
              caso.mensagens);
    EXPECT_EQ(Valor("SELECT CAIX_CONCILIADO FROM CAIXA WHERE CAIX_ID = 1"), caso.conciliado);
    EXPECT_EQ(Valor("SELECT CREC_STATUS FROM CONTAS_RECEBER WHERE CREC_ID = 700"), caso.status);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM CAIXA_MOV WHERE CAMV_VALOR < 0"), "1");  // only the payment's own reversal
  }
}

// Covers both answers on the same data. A no closes the form and leaves session 1 unreconciled,
// which is why the second opening can find it again, this time with an open session to take the
// cash movement.
TEST_F(TfGerarMovtoTest, DecliningTheQuestionClosesTheFormAndAnOpenSessionLetsTheRunGo) {
  c_->Sessao(1, "2024-03-15 08:00:00");
  EstornoQueDevolveDinheiro();
  host_->Dialogs().QueueAnswer(platform::kMrNo);
  bool fechou = false;
  auto abertura = host_->Abre("TfGerar_Movto", "", [&](QWidget* form) {
    form->findChild<QPushButton*>("btnNaoConciliados")->click();
    fechou = !form->isVisible();
    if (form->isVisible()) form->close();
  });
  ASSERT_TRUE(abertura.aberto) << abertura.erro;
  EXPECT_TRUE(fechou);

  // The last argument leaves session 5 open. It is therefore not listed for reconciling, but it is
  // the one the check finds for this workstation.
  c_->Sessao(5, "2024-03-17 08:00:00", true);
  host_->Dialogs().QueueAnswer(platform::kMrYes);
  bool gerar = false;
  abertura = host_->Abre("TfGerar_Movto", "", [&](QWidget* form) {
    form->findChild<QPushButton*>("btnNaoConciliados")->click();
    auto* botao = form->findChild<QPushButton*>("btngerar");
    gerar = botao->isEnabled();
    botao->click();
    form->close();
  });
  ASSERT_TRUE(abertura.aberto) << abertura.erro;
  EXPECT_TRUE(gerar);
  EXPECT_EQ(Textos().back(), "O Movimento foi Conciliado !");
  EXPECT_EQ(Valor("SELECT CAIX_CONCILIADO FROM CAIXA WHERE CAIX_ID = 1"), "1");
  // The 50 received on the settlement is given back as a negative movement in the open session,
  // not in session 1, where the payment was made.
  EXPECT_EQ(Valor("SELECT SUM(CAMV_VALOR) FROM CAIXA_MOV WHERE CAMV_CAIX_ID = 5"), "-50");
}

// The supplier side through the window: a cheque paying payable 900 and,
// for purchase invoice 40, a slip registered on the session and a reversed
// payment whose payable 950 was settled in cash. The lists show them, the run
// asks for this workstation's open session, posts the cheque settled and the
// slip open, cancels 950 and gives its 30 back in session 5.
TEST_F(TfGerarMovtoTest, SupplierPaymentsAreListedAndPostedFromTheWindow) {
  c_->Sessao(1, "2024-03-15 08:00:00");
  c_->Sessao(5, "2024-03-17 08:00:00", true);
  // Keys the run generates start above 1000, clear of the hand-written 22, 900, 950 and 960, so
  // the checks below can tell new rows from seeded ones.
  for (const char* g : {"GEN_CONTAS_PAGAR_1", "GEN_CONTAS_PAGAR_MOV_1", "GEN_ACERTOS_CONTAS_PAGAR_1"}) {
    host_->Funcoes().SetGenerator(g, 1000);
  }
  c_->x("INSERT INTO CONTAS_PAGAR (CPAG_ID, CPAG_EMPR_ID, CPAG_FORN_ID, CPAG_STATUS, CPAG_VALOR)"
        " VALUES (900, 1, 3, 'F', 200)");
  c_->x("INSERT INTO ACERTOS_CONTAS_PAGAR (ACPG_ID, ACPG_EMPR_ID, ACPG_CPAG_ID, ACPG_CPAG_EMPR_ID,"
        " ACPG_GENE_EMPR_ID_TIPO_PGTO, ACPG_GENE_TGEN_ID_TIPO_PGTO, ACPG_GENE_ID_TIPO_PGTO, ACPG_DTA_VCTO,"
        " ACPG_VALOR_DOC, ACPG_SITUACAO) VALUES (22, 1, 900, 1, 0, 6, 2, '2099-01-15', 200, 1)");
  // The amount is negative because the payables list takes only movements below zero, that is,
  // money leaving the session.
  c_->Movimento(1, 17, 22, "-200");
  c_->x("INSERT INTO NF_ENTRADA (NFEN_ID, NFEN_EMPR_ID, NFEN_FORN_ID) VALUES (40, 1, 4)");
  // Each string fills key, payment type, amount and situation: 32 is the slip of 25, still valid,
  // and 33 the reversed cash payment of 30.
  for (const char* nf : {"32, 4, 25, 1", "33, 1, 30, 999"}) {
    c_->x(std::string("INSERT INTO NF_ENTRADA_ACERTOS (NFAC_ID, NFAC_GENE_ID_TP_PGTO, NFAC_VALOR, NFAC_SITUACAO,"
                      " NFAC_EMPR_ID, NFAC_NFEN_ID, NFAC_NFEN_EMPR_ID, NFAC_CAIX_ID, NFAC_CAIX_EMPR_ID,"
                      " NFAC_GENE_EMPR_ID_TP_PGTO, NFAC_GENE_TGEN_ID_TP_PGTO, NFAC_DTA_VCTO, NFAC_USER_ID)"
                      " VALUES (") + nf + ", 1, 40, 1, 1, 1, 0, 6, '2099-03-01', 1)");
  }
  // Only payment 33 gets a movement. Payment 32 has none and is listed through the second half of
  // the purchase-invoice query, because it is registered on session 1 with a type other than cash.
  c_->Movimento(1, 35, 33, "30");
  // Payable 950 points back to payment 33 by origin code 35 and the pair 33 and 1, which is how
  // the reversal finds what to cancel.
  c_->x("INSERT INTO CONTAS_PAGAR (CPAG_ID, CPAG_EMPR_ID, CPAG_STATUS, CPAG_VALOR, CPAG_GENE_EMPR_ID_TAB_MOV,"
        " CPAG_GENE_TGEN_ID_TAB_MOV, CPAG_GENE_ID_TAB_MOV, CPAG_CAMPO1_TAB_MOV, CPAG_CAMPO2_TAB_MOV)"
        " VALUES (950, 1, 'F', 30, 0, 35, 1, 33, 1)");
  // Settled in cash and not marked 999, so cancelling payable 950 owes 30 back to an open session;
  // this is what makes the form ask its question.
  c_->x("INSERT INTO ACERTOS_CONTAS_PAGAR (ACPG_ID, ACPG_EMPR_ID, ACPG_CPAG_ID, ACPG_CPAG_EMPR_ID,"
        " ACPG_GENE_ID_TIPO_PGTO, ACPG_VALOR_DOC, ACPG_CONCILIAR) VALUES (960, 1, 950, 1, 1, 30, 0)");
  host_->Dialogs().QueueAnswer(platform::kMrYes);
  int pagar = -1, notas = -1;
  auto abertura = host_->Abre("TfGerar_Movto", "", [&](QWidget* form) {
    form->findChild<QPushButton*>("btnNaoConciliados")->click();
    pagar = form->findChild<QTableView*>("DBGrid4")->model()->rowCount();
    notas = form->findChild<QTableView*>("DBGrid5")->model()->rowCount();
    form->findChild<QPushButton*>("btngerar")->click();
    form->close();
  });
  ASSERT_TRUE(abertura.aberto) << abertura.erro;
  EXPECT_EQ(pagar, 1);
  // One row from each half of the query: 33 by its movement and 32 by its registration. Payment 33
  // cannot come in twice, since the second half leaves out cash.
  EXPECT_EQ(notas, 2);
  EXPECT_EQ(Textos(), (std::vector<std::string>{
                          "Para efetuar a movimentação diária destes títulos é necessário ter um caixa em aberto!\r"
                          "Deseja Continuar?",
                          "O Movimento foi Conciliado !"}));
  // In key order: 950 is cancelled, then come the two payables the run created, the cheque settled
  // (F) and the slip open (A). Payable 900 is missing because it has no origin, which makes its
  // text null, and LIST skips nulls.
  EXPECT_EQ(Valor("SELECT LIST(CPAG_GENE_TGEN_ID_TAB_MOV || '/' || CPAG_CAMPO1_TAB_MOV || '/' || CPAG_STATUS, ' ')"
                  " FROM (SELECT * FROM CONTAS_PAGAR ORDER BY CPAG_ID)"),
            "35/33/C 17/22/F 35/32/A");
  EXPECT_EQ(Valor("SELECT LIST(CPMV_GENE_ID_MOVF, ' ') FROM (SELECT * FROM CONTAS_PAGAR_MOV WHERE CPMV_CPAG_ID = 950"
                  " ORDER BY CPMV_ID)"),
            "1007 1006");
  // Keys above 1000 limit the count to payables the run created. Only the cheque was settled at
  // once, with the run's own mark 999; the slip has no settlement yet.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM ACERTOS_CONTAS_PAGAR WHERE ACPG_CPAG_ID > 1000 AND ACPG_CONCILIAR = 999"), "1");
  // The 30 comes back as a positive amount, since the original payment took money out, and it
  // refers to settlement 960 under origin code 17.
  EXPECT_EQ(Valor("SELECT CAMV_VALOR || ' ' || CAMV_GENE_TGEN_ID_TAB_MOV || ' ' || CAMV_CAMPO1_TAB_MOV"
                  " FROM CAIXA_MOV WHERE CAMV_CAIX_ID = 5"),
            "30.00 17 960");
  EXPECT_EQ(Valor("SELECT CAIX_CONCILIADO FROM CAIXA WHERE CAIX_ID = 1"), "1");
}

// A run the database refuses says why, in the window, and leaves the session
// unreconciled with nothing of it written; the next run posts it once.
TEST_F(TfGerarMovtoTest, ARunThatFailsSaysWhyAndLeavesTheSessionToTheNextRun) {
  c_->Sessao(1, "2024-03-15 08:00:00");
  c_->AcertoOs(1, 1, 1, 3, "2099-12-31", "10");
  // The refusal comes from the database itself: a trigger raises on every insert into
  // CONTAS_RECEBER, so the run fails while posting its first receivable.
  c_->x("CREATE EXCEPTION E_TITULO_RECUSADO 'titulo recusado'");
  c_->x("CREATE TRIGGER T_TITULO_RECUSADO FOR CONTAS_RECEBER BEFORE INSERT AS BEGIN EXCEPTION E_TITULO_RECUSADO; END");
  // One full pass of opening, searching and running, used once with the trigger and once without.
  // The run button must stay disabled whatever the outcome, as a new attempt needs the form opened
  // again.
  auto roda = [&] {
    bool gerarDepois = true;
    auto abertura = host_->Abre("TfGerar_Movto", "", [&](QWidget* form) {
      form->findChild<QPushButton*>("btnNaoConciliados")->click();
      auto* gerar = form->findChild<QPushButton*>("btngerar");
      gerar->click();
      gerarDepois = gerar->isEnabled();
      form->close();
    });
    // Inside a lambda a failed ASSERT leaves only the lambda, not the whole test.
    ASSERT_TRUE(abertura.aberto) << abertura.erro;
    EXPECT_FALSE(gerarDepois);
  };
  roda();
  ASSERT_EQ(Textos().size(), 1u);
  // rfind with position 0 is a prefix test. The text after the bracket is not fixed here; the next
  // check only looks for the trigger's message in it.
  EXPECT_EQ(Textos()[0].rfind("Erro na geração do movimento diário!\rErro na conciliação.\r[", 0), 0u) << Textos()[0];
  EXPECT_NE(Textos()[0].find("titulo recusado"), std::string::npos) << Textos()[0];
  EXPECT_EQ(Valor("SELECT CAIX_CONCILIADO FROM CAIXA WHERE CAIX_ID = 1"), "0");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM CONTAS_RECEBER"), "0");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM CONTAS_RECEBER_MOV"), "0");

  c_->x("DROP TRIGGER T_TITULO_RECUSADO");
  roda();
  EXPECT_EQ(Textos().back(), "O Movimento foi Conciliado !");
  EXPECT_EQ(Valor("SELECT CAIX_CONCILIADO FROM CAIXA WHERE CAIX_ID = 1"), "1");
  // Exactly one receivable shows that the failed attempt left nothing behind for the second run to
  // duplicate.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM CONTAS_RECEBER"), "1");
}

// The key goes to a list and not to the form, so the test passes only if Escape pressed inside a
// grid still closes the window.
TEST_F(TfGerarMovtoTest, EscInAListClosesTheForm) {
  c_->Sessao(1, "2024-03-15 08:00:00");
  c_->AcertoOs(1, 1, 1, 3, "2099-12-31", "10");
  bool fechou = false;
  auto abertura = host_->Abre("TfGerar_Movto", "", [&](QWidget* form) {
    form->findChild<QPushButton*>("btnNaoConciliados")->click();
    // This list holds no rows, since the only payment seeded belongs to a service order; Escape
    // must work from an empty grid as well.
    auto* lista = form->findChild<QTableView*>("DBGrid3");
    lista->setFocus();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(lista, &esc);
    fechou = !form->isVisible();
    if (form->isVisible()) form->close();
  });
  ASSERT_TRUE(abertura.aberto) << abertura.erro;
  EXPECT_TRUE(fechou);
}

// The lists as the back office reads them: the operator by login, the
// amounts in reais, the dates by the day.
class MovimentoNaTelaTest : public TfGerarMovtoTest {
 protected:
  // Text of column `titulo` in row `linha` of `grade`.
  static std::string Celula(const QTableView* grade, int linha, const std::string& titulo) {
    // Looks the column up by the caption on screen and skips hidden ones, so a test reads what the
    // operator sees whatever the field order. The text is the model's display value, formatted and
    // then trimmed.
    const QAbstractItemModel* m = grade->model();
    for (int c = 0; c < m->columnCount(); ++c) {
      if (!grade->isColumnHidden(c) && m->headerData(c, Qt::Horizontal).toString().toStdString() == titulo) {
        return m->index(linha, c).data().toString().trimmed().toStdString();
      }
    }
    // A missing column returns a marker naming it, so the failed comparison says what was absent
    // instead of showing an empty text.
    return "<sem coluna " + titulo + ">";
  }
};

TEST_F(MovimentoNaTelaTest, SessionsAndPaymentsShowTheOperatorAndTheirAmountsInReais) {
  c_->x("INSERT INTO USUARIO (USER_ID, USER_LOGIN, USER_NOME_COMPLETO) VALUES (1, 'MARIA', 'Maria Souza')");
  c_->Sessao(1, "2024-03-15 08:00:00");
  // An amount with one decimal and more than three integer digits exercises both parts of the
  // format: 1234.5 must appear as 1.234,50, with the thousands dot and the padded cent.
  c_->AcertoOs(1, 1, 1, 3, "2099-12-31", "1234.5");
  std::string operador, abertura, valor, vencimento;
  auto aberta = host_->Abre("TfGerar_Movto", "", [&](QWidget* form) {
    form->findChild<QPushButton*>("btnNaoConciliados")->click();
    auto* sessoes = form->findChild<QTableView*>("grdBasico");
    operador = Celula(sessoes, 0, "Operador");
    abertura = Celula(sessoes, 0, "Abertura");
    auto* ordens = form->findChild<QTableView*>("DBGrid1");
    valor = Celula(ordens, 0, "Valor");
    vencimento = Celula(ordens, 0, "Vencimento");
    form->close();
  });
  ASSERT_TRUE(aberta.aberto) << aberta.erro;
  EXPECT_EQ(operador, "MARIA");
  // The opening keeps hours and minutes but drops the seconds, while the due date below shows the
  // day alone.
  EXPECT_EQ(abertura, "15/03/2024 08:00");
  EXPECT_EQ(valor, "1.234,50");
  EXPECT_EQ(vencimento, "31/12/2099");
}

}  // namespace
}  // namespace packages::dailycashrun
