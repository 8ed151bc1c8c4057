/*
 * Drives the simplified service order form against a test database and checks both what the clerk
 * sees and what ends up stored. A test opens the form with a parameter string of the kind
 * "action;key or customer;extra" and passes a callback that types, clicks and checks while the
 * form is showing. When the form has closed, the test reads the tables and the reply string.
 * Questions and search windows take their answers from queues or hooks, so an answer has to be set
 * up before the step that asks for it. Two derived fixtures change the price table data, and one
 * test drives the supervisor's dialog by itself.
 */
#include "packages/serviceorders/ui/tfcad_os_simp.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeEdit>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <variant>

#include "packages/serviceorders/testing_os.h"
#include "packages/serviceorders/ui/serviceorders_package.h"
#include "packages/serviceorders/ui/tfpermissao_os.h"
#include "platform/testing/digita.h"

namespace packages::serviceorders::ui {
namespace {

// Fixture shared by these tests. Abre stores the form in form_, and the helpers that look up
// controls go through that pointer, so Controle, Botao, Digita, Servico and Peca belong inside the
// callback given to Abre. The counting helpers read the database and can be used at any time.
class TfCadOsSimpTest : public testing::ServiceDesk {
 protected:
  // Registers the package's forms with the host and gives user 1 of company 1 five rights, with
  // row ids 1 to 5. A test that adds a right needs another id, which is why 50, 51 and 90 appear
  // further down.
  TfCadOsSimpTest() {
    host_->Registra(Register, "serviceorders");
    int id = 1;
    // Rights 1529 and 1551 are left out on purpose of this list: the tests that need them insert
    // the row themselves, and EachRightOpensItsOwnGroups empties the table and grants one at a
    // time.
    for (int menu : {1526, 1527, 1528, 1530, 1569}) {
      Executa("INSERT INTO USUARIO_M (USRM_ID, USRM_USER_ID, USRM_EMPR_ID, USRM_MENU_ID) VALUES (" + std::to_string(id++) +
              ", 1, 1, " + std::to_string(menu) + ")");
    }
  }

  // Opens the form with `parametro`; `passos` drives it while it shows and
  // must leave it closed or open (a still open form is cancelled after).
  std::string Abre(const std::string& parametro, const std::function<void(TfCad_Os_Simp&)>& passos) {
    // The callback runs while the opening is in progress, and the reply is known only after the
    // form has closed. That is why checks on the stored rows and on the returned text stand after
    // the call to Abre, and checks on controls stand inside it.
    auto abertura = host_->Abre("TfCad_Os_Simp", parametro, [&](QWidget* janela) {
      auto* form = dynamic_cast<TfCad_Os_Simp*>(janela);
      // A fatal assertion leaves just the enclosing function, here the lambda. The steps are then
      // skipped, but Abre still goes on to check the opening and return its reply.
      ASSERT_NE(form, nullptr);
      // Has to be set before passos runs, because the helpers used in the steps find their
      // controls through it.
      form_ = form;
      passos(*form);
      // Tests that expect a refusal end with the form still showing. Cancelling here closes it, so
      // such a test can check the stored rows afterwards without a closing step of its own.
      if (form->isVisible()) Botao("btnCancelar")->click();
    });
    // EXPECT is used because a fatal ASSERT needs a function that returns void, and this one
    // returns the reply.
    EXPECT_TRUE(abertura.aberto) << abertura.erro;
    return abertura.retorno;
  }
  // Finds a control by object name and by type, with a line edit as the default. The type has to
  // match: a QToolButton is not a QPushButton, so Botao cannot find the search and arrow buttons,
  // which the tests look up as QToolButton. A name that is not found is reported with the failure.
  template <typename W = QLineEdit>
  W* Controle(const char* nome) {
    W* w = form_->findChild<W*>(nome);
    EXPECT_NE(w, nullptr) << nome;
    return w;
  }
  QPushButton* Botao(const char* nome) { return Controle<QPushButton>(nome); }
  // Types into an edit and leaves it.
  void Digita(const char* nome, const QString& texto) { platform::testing::Preenche(Controle(nome), texto); }
  // Enters a service the way a clerk does: the code first, then the button that adds the line.
  // Quantity and price stay as the form has them. Typing the code alone, without this button,
  // leaves the line under edit, a state some tests need.
  void Servico(const char* codigo) {
    Digita("edtCod_Serv", codigo);
    Botao("btnIncluirService")->click();
  }
  // The code goes in first, so that the quantity and price typed after it belong to that item.
  // With an empty preco the price field is not touched and keeps what the form put there. Quantity
  // and price use the decimal comma, as in "9,99".
  void Peca(const char* codigo, const QString& quantidade = "1", const QString& preco = {}) {
    Digita("edtCod_Pecas", codigo);
    Digita("edtQtd_Pecas", quantidade);
    if (!preco.isEmpty()) Digita("edtValor_Pecas", preco);
    Botao("btnIncluirPecas")->click();
  }
  // Adds up the rows of the order table and its service, part and phase tables, so a single 0
  // shows that nothing of an order was stored. RDB$DATABASE is Firebird's one-row system table;
  // selecting from it yields exactly one row holding the sum.
  int64_t Linhas() {
    return Conta("SELECT (SELECT COUNT(*) FROM OS_SIMPLIFICADA) + (SELECT COUNT(*) FROM OSS_SERVICOS) +"
                 " (SELECT COUNT(*) FROM OSS_PECAS) + (SELECT COUNT(*) FROM OSS_FASE_MOV) FROM RDB$DATABASE");
  }
  // Takes the highest key as the order just saved. This holds as long as keys grow, so a test that
  // inserts orders with fixed keys should not mix them with this helper.
  std::string IdGravado() { return std::to_string(Conta("SELECT MAX(OSSP_ID) FROM OS_SIMPLIFICADA")); }

  // Points to the form of the latest Abre. It is not reset afterwards, so nothing outside the
  // callback should use it.
  TfCad_Os_Simp* form_ = nullptr;
};

TEST_F(TfCadOsSimpTest, LinesAreWrittenOnlyByOkWithTheOrderAndOnePhaseRow) {
  // Answers are taken from a queue, so this one must be waiting before OK is pressed. Throughout
  // these tests 6 answers Yes and 7 answers No.
  host_->Dialogs().QueueAnswer(6);  // reserve the parts
  const std::string retorno = Abre("dsInsert;15;", [&](TfCad_Os_Simp& form) {
    packages::testing::Fotografar(&form, "tfcad_os_simp.png");
    EXPECT_EQ(form.windowTitle().toStdString(), "Lançamento de ordem de serviços");
    EXPECT_EQ(Controle<QLabel>("lblInformacoes")->text().toStdString(), "Informações complementares");
    EXPECT_EQ(Controle("edtCli_Desc")->text(), "MARIA DA SILVA");
    EXPECT_EQ(Controle("edtDDD")->text(), "11");
    EXPECT_EQ(Controle("edtTabPreco")->text(), "VAREJO");
    EXPECT_EQ(Controle("edtEndereco")->text(), "RUA DAS FLORES 12 CENTRO");
    Servico("100");
    Servico("101");
    Peca("200", "3");
    Peca("201");
    EXPECT_EQ(Controle<QTableWidget>("grdServicos")->rowCount(), 2);
    EXPECT_EQ(Controle<QTableWidget>("grdTab_Preco_Produto")->rowCount(), 2);
    // The total is checked while the tables are still empty, so it has to come from the lines held
    // by the form and not from stored rows. Part 200 is entered with quantity 3, which makes the
    // quantity count in the sum.
    EXPECT_EQ(Controle<QLabel>("lblTotalOS")->text(), "170,00");
    const std::string antes = Isql("SELECT COUNT(*) FROM OSS_SERVICOS;");
    // The blank before the 0 matters: it matches a count of 0 but not one of 10 or 20.
    EXPECT_NE(antes.find(" 0"), std::string::npos) << antes;
    EXPECT_EQ(Linhas(), 0);
    Botao("btnOK")->click();
    EXPECT_FALSE(form.isVisible()) << ::testing::PrintToString(Mensagens());
  });
  // One order, two services, two parts and one phase row make 6. A phase row written for each
  // line, or written twice, would change the sum.
  EXPECT_EQ(Linhas(), 1 + 2 + 2 + 1);
  // The reply is order key, customer and equipment. This order has no equipment, so the text ends
  // with the separator and an empty last field.
  EXPECT_EQ(retorno, IdGravado() + ";15;");
  EXPECT_EQ(Conta("SELECT OSSP_STATUS FROM OS_SIMPLIFICADA"), 0);
  EXPECT_EQ(Conta("SELECT OSFM_OSFS_ID FROM OSS_FASE_MOV"), 1);
  // The stock available starts at 10 and the order reserves 3 of part 200, which leaves 7.
  EXPECT_DOUBLE_EQ(Valor("SELECT KARD_ESTOQUE_DISP FROM KARDEX WHERE KARD_PROD_ID = 200"), 7);
  // The column marks a line as reserved and does not hold the quantity: two reserved lines give 2,
  // where quantities 3 and 1 would give 4.
  EXPECT_EQ(Conta("SELECT SUM(OSPC_RESERVADO) FROM OSS_PECAS"), 2);
}

// The two cancels differ in the parameter. A new order opened without a customer answers "0",
// while one opened with a customer answers an empty text, as
// CancelAnswersTheOrderAsStoredAndAMissingOrderOpensNone checks. A service line already added must
// not reach the database in either case.
TEST_F(TfCadOsSimpTest, CancelWritesNothingAndRepliesZeroWithoutACustomer) {
  Abre("dsInsert;15;", [&](TfCad_Os_Simp&) {
    Servico("100");
    Botao("btnCancelar")->click();
  });
  EXPECT_EQ(Linhas(), 0);
  EXPECT_EQ(Abre("dsInsert", [&](TfCad_Os_Simp&) { Botao("btnCancelar")->click(); }), "0");
}

// Makes the database itself refuse one part, to show that the save is all or nothing and that the
// clerk's entries survive the failure.
TEST_F(TfCadOsSimpTest, RefusedPartKeepsTheFormOpenAndWritesNoneOfTheOrder) {
  // The exception has to exist before the trigger that names it can be created.
  Executa("CREATE EXCEPTION E_PECA_RECUSADA 'peca recusada'");
  // The trigger refuses product 201 and no other, so the order, both services and part 200 are
  // acceptable by themselves. They must still not be stored when 201 fails.
  Executa("CREATE TRIGGER TR_RECUSA_PECA FOR OSS_PECAS BEFORE INSERT AS BEGIN"
          " IF (NEW.OSPC_TPRC_PROD_ID = 201) THEN EXCEPTION E_PECA_RECUSADA; END");
  Abre("dsInsert;15;", [&](TfCad_Os_Simp& form) {
    Servico("100");
    Servico("101");
    Peca("200");
    Peca("201");
    Botao("btnOK")->click();
    EXPECT_TRUE(form.isVisible());
    // rfind with position 0 tests that the message starts with this text. What follows the bracket
    // is not compared, since it depends on the error reported.
    EXPECT_EQ(Mensagens().back().rfind("Erro ao salvar as informações das peças.\r[", 0), 0u) << Mensagens().back();
    // Counted while the form is still open, so the rows are already gone when the message has been
    // shown and not merely once the form is cancelled.
    EXPECT_EQ(Linhas(), 0);
    // Both parts are still in the grid after the failure, so the clerk can correct the order and
    // press OK again without typing the lines anew.
    EXPECT_EQ(Controle<QTableWidget>("grdTab_Preco_Produto")->rowCount(), 2);
  });
  EXPECT_EQ(Linhas(), 0);
}

// State 4 is a scheduled order and 0 one in progress. The test follows one schedule from the
// controls to the stored row, then tries a second order for the same customer in the same minute.
TEST_F(TfCadOsSimpTest, ScheduledOrderIsSavedInItsStateAndTheSameMinuteClashes) {
  const QDate amanha = QDate::currentDate().addDays(1);
  // Shared by both openings: checks that the schedule group is shown, sets tomorrow and the given
  // time, and presses OK. Tomorrow keeps the schedule ahead of the present at whatever hour the
  // test runs.
  auto agenda = [&](TfCad_Os_Simp& form, QTime hora) {
    EXPECT_TRUE(Controle<QGroupBox>("gpboxDadosAgendamento")->isVisibleTo(&form));
    Controle<QDateEdit>("edtData_Agend")->setDate(amanha);
    Controle<QTimeEdit>("edtHora_Agend")->setTime(hora);
    Botao("btnOK")->click();
  };
  const std::string retorno = Abre("dsInsert;15;AGENDAR", [&](TfCad_Os_Simp& form) {
    EXPECT_EQ(Controle("edtDesc_Fase_Agend")->text(), "VISITA AGENDADA");
    // A phase code that matches none clears the phase and keeps the state;
    // the search button puts a scheduling phase back.
    Digita("edtCod_Fase_Agend", "99");
    EXPECT_EQ(Controle("edtDesc_Fase_Agend")->text(), "");
    EXPECT_EQ(TdmOs_Simplificada::Inteiro(form.Dm()->Os("OSSP_STATUS")), 4);
    // Makes the next search choose its first row, counted from 0. It has to be queued before the
    // button is clicked, because the search takes its choice during the click.
    f().FilaEscolhaRegistro(0);
    Controle<QToolButton>("SpeedButton9")->click();
    EXPECT_EQ(Controle("edtDesc_Fase_Agend")->text(), "VISITA AGENDADA");
    EXPECT_EQ(Controle("edtCod_Fase_Agend")->text(), "5");
    // The schedule's technician by code, or none for a code of nobody.
    Digita("edtCodTec_Agend", "99");
    EXPECT_EQ(Controle("edtDescTec_Agend")->text(), "");
    Digita("edtCodTec_Agend", "3");
    EXPECT_EQ(Controle("edtDescTec_Agend")->text(), "CARLOS");
    // The seconds are stored, as the query for 10:15:05 shows, but they play no part in the clash.
    // 10:15:58 falls in the same minute and is refused, while 10:16:00, only two seconds later, is
    // accepted.
    agenda(form, QTime(10, 15, 5));
  });
  EXPECT_EQ(retorno, IdGravado() + ";15;");
  EXPECT_EQ(Conta("SELECT OSSP_STATUS FROM OS_SIMPLIFICADA"), 4);
  EXPECT_EQ(Conta("SELECT OSSP_OSTC_ID_AGEND FROM OS_SIMPLIFICADA"), 3);
  EXPECT_EQ(Conta("SELECT OSSP_OSFS_ID FROM OS_SIMPLIFICADA"), 5);
  // A date literal with dots is read by Firebird as day, month, year, so the format has to keep
  // that order.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_SIMPLIFICADA WHERE OSSP_DTA_AGENDAMENTO = '" +
                  amanha.toString("dd.MM.yyyy").toStdString() + " 10:15:05'"),
            1);
  Abre("dsInsert;15;AGENDAR", [&](TfCad_Os_Simp& form) {
    // No technician is entered for this second order, so the refusal comes from the customer's own
    // schedule.
    agenda(form, QTime(10, 15, 58));
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(Mensagens().back(), "Existe um agendamento para este cliente no mesmo dia e horário ");
    Controle<QTimeEdit>("edtHora_Agend")->setTime(QTime(10, 16, 0));
    Botao("btnOK")->click();
    EXPECT_FALSE(form.isVisible());
  });
  // The first order and the one moved to 10:16. The refused attempt in between stored nothing.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_SIMPLIFICADA"), 2);
}

// What a caller's parameter presets on a new order: the customer, the
// customer and an equipment, or a schedule; a company without a scheduling
// phase gets an order in progress in its first phase instead.
TEST_F(TfCadOsSimpTest, OpeningParametersPresetCustomerEquipmentOrSchedule) {
  // One opening and what the form should show for it. semFaseDeAgenda switches the scheduling
  // phase off before the form opens, agenda tells which of the two phase groups is expected, and
  // estado is the state held by the order.
  struct Caso {
    const char* parametro;
    bool semFaseDeAgenda;
    const char* cliente;
    const char* equipamento;
    const char* fase;
    bool agenda;
    int estado;
  };
  for (const Caso& c : {Caso{"dsInsert;15;7", false, "MARIA DA SILVA", "NOTEBOOK", "ABERTA", false, 0},
                        Caso{"dsInsert;15;AGENDAR", false, "MARIA DA SILVA", "", "VISITA AGENDADA", true, 4},
                        Caso{"dsInsert", false, "", "", "ABERTA", false, 0},
                        Caso{"dsInsert;15;AGENDAR", true, "MARIA DA SILVA", "", "ABERTA", false, 0},
                        // Blanks and line ends around the fields are no part of them.
                        Caso{" dsInsert ; 15 ; 7\r\n", false, "MARIA DA SILVA", "NOTEBOOK", "ABERTA", false, 0},
                        Caso{"dsInsert;15;AGENDAR \r\n", false, "MARIA DA SILVA", "", "VISITA AGENDADA", true, 4}}) {
    SCOPED_TRACE(std::string(c.parametro) + (c.semFaseDeAgenda ? " without a scheduling phase" : ""));
    // Set in both directions in each round, so the case that switches phase 5 off does not affect
    // the cases after it.
    Executa(std::string("UPDATE OSS_FASE SET OSFS_ATIVO = ") + (c.semFaseDeAgenda ? "0" : "1") + " WHERE OSFS_ID = 5");
    Abre(c.parametro, [&](TfCad_Os_Simp& form) {
      EXPECT_EQ(Controle("edtCli_Desc")->text().toStdString(), c.cliente);
      EXPECT_EQ(Controle("edtDesc_Equip")->text().toStdString(), c.equipamento);
      EXPECT_EQ(Controle<QGroupBox>("gpboxDadosAgendamento")->isVisibleTo(&form), c.agenda);
      // The two groups exclude each other: an order shows either its schedule or its normal phase,
      // never both and never neither.
      EXPECT_EQ(Controle<QGroupBox>("gpboxFase")->isVisibleTo(&form), !c.agenda);
      // The phase name appears in a different control in each mode: the schedule group's edit for
      // a scheduled order, the DBText3 label for one in progress.
      EXPECT_EQ((c.agenda ? Controle("edtDesc_Fase_Agend")->text() : Controle<QLabel>("DBText3")->text()).toStdString(),
                c.fase);
      // Read from the order's record and not from a control, because the state must be right even
      // though the form shows it only through the groups.
      EXPECT_EQ(TdmOs_Simplificada::Inteiro(form.Dm()->Os("OSSP_STATUS")), c.estado);
      Botao("btnCancelar")->click();
    });
  }
  // Six orders were opened with presets and all were cancelled, so presetting a customer, an
  // equipment or a schedule must not write by itself.
  EXPECT_EQ(Linhas(), 0);
}

// A new order opened for scheduling is stored scheduled at the chosen date
// and time; in a company without a scheduling phase it is stored in progress
// without any schedule date.
TEST_F(TfCadOsSimpTest, AnOrderOpenedForSchedulingIsStoredWithItsScheduleOrNone) {
  const QDate amanha = QDate::currentDate().addDays(1);
  // The stored outcome with and without an active scheduling phase. A null agenda means that the
  // order must have no schedule date at all.
  struct Caso {
    bool semFaseDeAgenda;
    int estado;
    int fase;
    const char* agenda;
  };
  const std::string dia = amanha.toString("yyyy-MM-dd").toStdString();
  for (const Caso& c : {Caso{false, 4, 5, "10:30"}, Caso{true, 0, 1, nullptr}}) {
    SCOPED_TRACE(c.semFaseDeAgenda ? "without a scheduling phase" : "with a scheduling phase");
    // Each round starts without orders or phase rows, so the counts of 1 below speak for this
    // round alone and a schedule from the earlier round cannot clash.
    Executa("DELETE FROM OSS_FASE_MOV");
    Executa("DELETE FROM OS_SIMPLIFICADA");
    Executa(std::string("UPDATE OSS_FASE SET OSFS_ATIVO = ") + (c.semFaseDeAgenda ? "0" : "1") + " WHERE OSFS_ID = 5");
    Abre("dsInsert;15;AGENDAR", [&](TfCad_Os_Simp& form) {
      // Date and time are set in both rounds, also when the company has no scheduling phase. That
      // second round shows that values left in these controls are not stored on an order in
      // progress.
      Controle<QDateEdit>("edtData_Agend")->setDate(amanha);
      Controle<QTimeEdit>("edtHora_Agend")->setTime(QTime(10, 30, 0));
      Botao("btnOK")->click();
      EXPECT_FALSE(form.isVisible());
    });
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_SIMPLIFICADA WHERE OSSP_CLIE_ID = 15 AND OSSP_STATUS = " +
                    std::to_string(c.estado) + " AND OSSP_OSFS_ID = " + std::to_string(c.fase)),
              1);
    if (c.agenda != nullptr) {
      // Only hour and minute are given in the case, so ":00" completes the time: tomorrow's date,
      // then 10:30:00.
      EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_SIMPLIFICADA WHERE OSSP_DTA_AGENDAMENTO = '" + dia + " " + c.agenda +
                      ":00'"),
                1);
    } else {
      EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_SIMPLIFICADA WHERE OSSP_DTA_AGENDAMENTO IS NULL"), 1);
    }
    // The phase row has to follow the phase that was really used: 5 for the scheduled order, 1 for
    // the one that fell back to in progress.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM OSS_FASE_MOV WHERE OSFM_OSFS_ID = " + std::to_string(c.fase)), 1);
  }
}

// Opens stored order 42, which is scheduled (4) but in phase 2. Opening it without AGENDAR treats
// it as work in progress; the first opening shows that looking at it changes nothing stored, the
// second that OK makes the new state permanent.
TEST_F(TfCadOsSimpTest, ExistingOrderCancelledRepliesItsKeyCustomerAndEquipment) {
  Executa("INSERT INTO OS_SIMPLIFICADA (OSSP_ID, OSSP_EMPR_ID, OSSP_NUMERO, OSSP_CLIE_ID, OSSP_CLIE_EMPR_ID, OSSP_CLEQ_ID,"
          " OSSP_CLEQ_EMPR_ID, OSSP_STATUS, OSSP_OSFS_ID, OSSP_OSFS_EMPR_ID, OSSP_ACESSORIO) VALUES"
          " (42, 1, '00042-00', 15, 1, 7, 1, 4, 2, 1, 'CARREGADOR')");
  EXPECT_EQ(Abre("x;42", [&](TfCad_Os_Simp&) {
              EXPECT_EQ(Controle<QLabel>("lblNum_OS")->text(), "00042-00");
              EXPECT_EQ(Controle("edtDesc_Equip")->text(), "NOTEBOOK");
              // A scheduled order opened for work is in progress; its phase stays.
              EXPECT_EQ(Controle<QLabel>("DBText3")->text(), "EM REPARO");
              Botao("btnCancelar")->click();
            }),
            "42;15;7");
  // Still scheduled: the change to in progress was made in the form's copy of the order, and
  // Cancel dropped it.
  EXPECT_EQ(Conta("SELECT OSSP_STATUS FROM OS_SIMPLIFICADA"), 4);
  // Saved without "AGENDAR" it is in progress, and keeps its accessories.
  EXPECT_EQ(Abre("x;42", [&](TfCad_Os_Simp& form) {
              EXPECT_EQ(form.findChild<QPlainTextEdit*>("memoAcessorios")->toPlainText(), "CARREGADOR");
              Botao("btnOK")->click();
              EXPECT_FALSE(form.isVisible()) << ::testing::PrintToString(Mensagens());
            }),
            "42;15;7");
  EXPECT_EQ(Conta("SELECT OSSP_STATUS FROM OS_SIMPLIFICADA"), 0);
  // The cast lets the stored accessories be compared as ordinary text. The clerk did not touch
  // them, so this shows that a save writes back unchanged fields without losing them.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_SIMPLIFICADA WHERE CAST(OSSP_ACESSORIO AS VARCHAR(20)) = 'CARREGADOR'"), 1);
  // The save records the phase the order already had. The earlier cancel must not have left a row
  // of its own, or the count would be 2.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM OSS_FASE_MOV WHERE OSFM_OSFS_ID = 2"), 1);
}

// Typing another customer's code on an order that has lines asks a question first. No must bring
// back all that depends on the customer; Yes must drop what belonged to the old one, lines and
// equipment alike.
TEST_F(TfCadOsSimpTest, DeclinedCustomerChangeRestoresCustomerPhoneAddressAndTable) {
  Abre("dsInsert;15;", [&](TfCad_Os_Simp&) {
    Servico("100");
    Servico("101");
    host_->Dialogs().QueueAnswer(7);
    Digita("edtClie_ID", "16");
    ASSERT_FALSE(Mensagens().empty());
    // The question names each kind of entry once: two services were added, yet "* Serviço" appears
    // a single time.
    EXPECT_EQ(Mensagens().back(), "Já foram lançados nesta ordem de serviço:\r* Serviço\rPara alterar o cliente é "
                                  "necessário excluí-los(as) \rDeseja Continuar?");
    EXPECT_EQ(Controle("edtClie_ID")->text(), "15");
    EXPECT_EQ(Controle("edtCli_Desc")->text(), "MARIA DA SILVA");
    EXPECT_EQ(Controle("edtTel")->text(), "99998888");
    EXPECT_EQ(Controle("edtEndereco")->text(), "RUA DAS FLORES 12 CENTRO");
    EXPECT_EQ(Controle("edtTabPreco")->text(), "VAREJO");
    EXPECT_EQ(Controle<QTableWidget>("grdServicos")->rowCount(), 2);

    // Another customer's equipment is not found; the customer's own is.
    Digita("edtCod_Equip", "9");
    EXPECT_EQ(Controle("edtDesc_Equip")->text(), "");
    Digita("edtCod_Equip", "7");
    EXPECT_EQ(Controle("edtDesc_Equip")->text(), "NOTEBOOK");

    host_->Dialogs().QueueAnswer(6);
    Digita("edtClie_ID", "16");
    EXPECT_EQ(Controle("edtCli_Desc")->text(), "JOAO PEREIRA");
    EXPECT_EQ(Controle("edtTel")->text(), "33334444");
    // The equipment belongs to the previous customer, so it leaves the order together with the
    // services when the change is accepted.
    EXPECT_EQ(Controle("edtDesc_Equip")->text(), "");
    EXPECT_EQ(Controle<QTableWidget>("grdServicos")->rowCount(), 0);
  });
}

// A change of customer the clerk declines leaves the order as it was: the
// table, address and phone chosen for it stay (they are not looked up again
// from the customer), whether the code was typed or the search button pressed.
TEST_F(TfCadOsSimpTest, ADeclinedChangeOfCustomerKeepsTheTableAddressAndPhoneChosen) {
  // Gives customer 15 a second address (9) and a second phone (5) that differ from those the form
  // proposes. A fresh lookup from the customer would bring the proposed ones back and be noticed.
  // The GENERICA rows come first because address 9 refers to type (0, 2, 2) among them.
  for (const char* sql : {
           "INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR) VALUES (0, 2, 1, 'RESIDENCIAL')",
           "INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR) VALUES (0, 2, 2, 'COMERCIAL')",
           "INSERT INTO CLIENTE_END (CLEN_ID, CLEN_CLIE_ID, CLEN_CLIE_EMPR_ID, CLEN_GENE_EMPR_ID_TP_END,"
           " CLEN_GENE_TGEN_ID_TP_END, CLEN_GENE_ID_TP_END, CLEN_ENDERECO, CLEN_NUMERO, CLEN_BAIRRO) VALUES"
           " (9, 15, 1, 0, 2, 2, 'AV. PAULISTA', 900, 'BELA VISTA')",
           "INSERT INTO CLIENTE_TEL (CLIT_ID, CLIT_CLIE_ID, CLIT_CLIE_EMPR_ID, CLIT_GENE_EMPR_ID_TP_TEL,"
           " CLIT_GENE_TGEN_ID_TP_TEL, CLIT_GENE_ID_TP_TEL, CLIT_DDD, CLIT_NUMERO) VALUES (5, 15, 1, 0, 3, 2, '11', '30304040')",
       }) {
    Executa(sql);
  }
  // Makes a search choose the row whose field has the given value, instead of a row by position.
  // The two arguments are captured by value because the hook is called later, after this lambda
  // has returned.
  auto escolhe = [&](const char* campo, const char* valor) {
    f().OnEscolheRegistro = [campo, valor](const platform::db::DataSet& ds) { return ds.Locate(campo, {platform::db::Value(valor)}); };
  };
  Abre("dsInsert;15;", [&](TfCad_Os_Simp& form) {
    Digita("edtCodTabPreco", "2");
    escolhe("CLEN_ID", "9");
    form.findChild<QToolButton*>("btnLocalizarEndereco")->click();
    escolhe("CLIT_ID", "5");
    form.findChild<QToolButton*>("btnPesq_Telefone")->click();
    Digita("edtCod_Equip", "7");
    // From here on the search hook only counts its calls and chooses nothing. A search opened in
    // spite of the answer No would raise the count.
    int buscas = 0;
    f().OnEscolheRegistro = [&](const platform::db::DataSet&) {
      ++buscas;
      return std::optional<size_t>();
    };
    // The two ways to start a change of customer. Both run through the same checks, so the typed
    // code and the search button cannot drift apart.
    struct Caso {
      const char* nome;
      std::function<void()> troca;
    };
    for (const Caso& caso : {Caso{"typed code", [&] { Digita("edtClie_ID", "16"); }},
                             Caso{"search button", [&] { form.findChild<QToolButton*>("btnLocalizaCliente")->click(); }}}) {
      SCOPED_TRACE(caso.nome);
      // One answer is queued in each round, because each attempt asks its question anew. The
      // equipment entered above is what makes the question appear.
      host_->Dialogs().QueueAnswer(7);
      caso.troca();
      EXPECT_EQ(Mensagens().back(), "Já foram lançados nesta ordem de serviço:\r* Equipamento\rPara alterar o cliente é "
                                    "necessário excluí-los(as) \rDeseja Continuar?");
      EXPECT_EQ(Controle("edtClie_ID")->text(), "15");
      EXPECT_EQ(Controle("edtCli_Desc")->text(), "MARIA DA SILVA");
      EXPECT_EQ(Controle("edtTabPreco")->text(), "ATACADO");
      EXPECT_EQ(Controle("edtEndereco")->text(), "AV. PAULISTA 900 BELA VISTA");
      EXPECT_EQ(Controle("edtTel")->text(), "30304040");
      EXPECT_EQ(Controle("edtDesc_Equip")->text(), "NOTEBOOK");
    }
    // No to the button's question searches nothing.
    EXPECT_EQ(buscas, 0);
    // The hook refers to buscas, which lives only as long as this callback, so it has to be
    // removed before the callback ends.
    f().OnEscolheRegistro = nullptr;
    Botao("btnOK")->click();
    EXPECT_FALSE(form.isVisible()) << ::testing::PrintToString(Mensagens());
  });
  // The stored keys confirm what the controls showed: table 2, address 9, phone 5 and equipment 7,
  // all as chosen before the two declined changes.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_SIMPLIFICADA WHERE OSSP_CLIE_ID = 15 AND OSSP_TPRC_GENE_ID_TAB_PRC = 2"
                  " AND OSSP_CLEN_ID = 9 AND OSSP_CLIT_ID = 5 AND OSSP_CLEQ_ID = 7"),
            1);
}

// Yes to a change of customer on a stored order deletes its reserved parts
// through their delete rules: nothing moves until the order is saved, Cancel
// leaves the order, its part and the reservation stored; OK gives the
// reservation back once.
TEST_F(TfCadOsSimpTest, AStoredOrdersPartsGoWithItsCustomerOnlyWhenSaved) {
  // Creates the order through the form and not by SQL, so the part is reserved by the same rules
  // that must later give the reservation back.
  Abre("dsInsert;15;", [&](TfCad_Os_Simp& form) {
    Peca("200", "2");
    Botao("btnOK")->click();
    EXPECT_FALSE(form.isVisible()) << ::testing::PrintToString(Mensagens());
  });
  const std::string id = IdGravado();
  const std::string disponivel = "SELECT KARD_ESTOQUE_DISP FROM KARDEX WHERE KARD_PROD_ID = 200";
  // The stock of 10 less the 2 reserved. Fatal, because the figures in the loop are measured from
  // this one.
  ASSERT_EQ(Valor(disponivel), 8);
  // Cancel has to come first: it leaves the order and its part in place for the OK round, whereas
  // after OK there would be no part left to cancel.
  for (const bool grava : {false, true}) {
    SCOPED_TRACE(grava ? "OK" : "Cancel");
    Abre("x;" + id, [&](TfCad_Os_Simp& form) {
      host_->Dialogs().QueueAnswer(6);
      Digita("edtClie_ID", "16");
      EXPECT_EQ(Controle("edtCli_Desc")->text(), "JOAO PEREIRA");
      Botao(grava ? "btnOK" : "btnCancelar")->click();
      EXPECT_FALSE(form.isVisible()) << ::testing::PrintToString(Mensagens());
    });
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM OSS_PECAS"), grava ? 0 : 1);
    EXPECT_EQ(Conta("SELECT OSSP_CLIE_ID FROM OS_SIMPLIFICADA WHERE OSSP_ID = " + id), grava ? 16 : 15);
    // Cancel keeps the reservation, so 8 stays available. OK returns the 2 pieces and gives 10;
    // giving them back twice would show as 12.
    EXPECT_EQ(Valor(disponivel), grava ? 10 : 8);
  }
}

// An order opened as stored: the customer is entered before it is changed,
// so No brings that customer back (not an order without one); the payment
// tab names only the customer the order has; a typed equipment needs one.
TEST_F(TfCadOsSimpTest, AStoredOrdersCustomerChangeIsMeasuredFromTheCustomerEntered) {
  // The row has a customer and an equipment but no address or phone key, so the phone shown on the
  // form has to be looked up from the customer.
  Executa("INSERT INTO OS_SIMPLIFICADA (OSSP_ID, OSSP_EMPR_ID, OSSP_NUMERO, OSSP_CLIE_ID, OSSP_CLIE_EMPR_ID, OSSP_CLEQ_ID,"
          " OSSP_CLEQ_EMPR_ID, OSSP_STATUS, OSSP_OSFS_ID, OSSP_OSFS_EMPR_ID) VALUES (42, 1, '00042-00', 15, 1, 7, 1, 0, 1, 1)");
  Abre("x;42", [&](TfCad_Os_Simp& form) {
    QLabel* nome = Controle<QLabel>("lblCliente");
    // Reached by its search button or a click, never by Tab.
    EXPECT_FALSE(Controle("edtTec_Laudo")->focusPolicy() & Qt::TabFocus);
    // Asked right after opening, before any other edit. The customer to go back to must therefore
    // have been taken from the stored order, not from something typed.
    host_->Dialogs().QueueAnswer(7);
    Digita("edtClie_ID", "16");
    EXPECT_EQ(Mensagens().back(), "Já foram lançados nesta ordem de serviço:\r* Equipamento\rPara alterar o cliente é "
                                  "necessário excluí-los(as) \rDeseja Continuar?");
    EXPECT_EQ(Controle("edtClie_ID")->text(), "15");
    EXPECT_EQ(Controle("edtCli_Desc")->text(), "MARIA DA SILVA");
    EXPECT_EQ(Controle("edtTel")->text(), "99998888");
    EXPECT_EQ(Controle("edtDesc_Equip")->text(), "NOTEBOOK");
    EXPECT_EQ(nome->text(), "MARIA DA SILVA");

    // A code of no customer: Yes lets the equipment go with the customer.
    host_->Dialogs().QueueAnswer(6);
    // The code matches nobody, but the order still has an equipment, so the question is asked all
    // the same.
    Digita("edtClie_ID", "999");
    EXPECT_EQ(Controle("edtCli_Desc")->text(), "");
    EXPECT_EQ(Controle("edtDesc_Equip")->text(), "");
    // Without a customer the payment tab shows its neutral caption again and not the last name.
    EXPECT_EQ(nome->text(), "Nome Cliente");
    // Remembered so that the next check can require exactly one new message. Looking at the last
    // message alone would not notice a second one.
    const size_t avisos = Mensagens().size();
    Digita("edtCod_Equip", "7");
    ASSERT_EQ(Mensagens().size(), avisos + 1);
    EXPECT_EQ(Mensagens().back(), "Selecione um cliente primeiro");
    EXPECT_EQ(Controle("edtDesc_Equip")->text(), "");
    // The refused code is taken out as well, so no equipment code stays on the form without a
    // customer to own it.
    EXPECT_EQ(Controle("edtCod_Equip")->text(), "");
    form.findChild<QPushButton*>("btnCancelar")->click();
  });
  EXPECT_EQ(Conta("SELECT OSSP_CLIE_ID FROM OS_SIMPLIFICADA WHERE OSSP_ID = 42"), 15);
}

// A service chosen but not yet added is a line of the order: the question
// names it and No keeps it under edit; a line without its service is dropped.
TEST_F(TfCadOsSimpTest, ALineUnderEditWithItsServiceIsKeptByNoToTheCustomerChange) {
  Abre("dsInsert;15;", [&](TfCad_Os_Simp& form) {
    // The code is typed but the add button is not pressed, so the service is still under edit and
    // no row is in the grid. The question must count it nevertheless.
    Digita("edtCod_Serv", "100");
    host_->Dialogs().QueueAnswer(7);
    Digita("edtClie_ID", "16");
    ASSERT_FALSE(Mensagens().empty());
    EXPECT_EQ(Mensagens().back(), "Já foram lançados nesta ordem de serviço:\r* Serviço\rPara alterar o cliente é "
                                  "necessário excluí-los(as) \rDeseja Continuar?");
    EXPECT_EQ(Controle("edtCod_Serv")->text(), "100");
    // Adding the line after the No proves that the whole line survived, not just the text of its
    // code.
    Botao("btnIncluirService")->click();
    EXPECT_EQ(Controle<QTableWidget>("grdServicos")->rowCount(), 1);
    host_->Dialogs().QueueAnswer(6);
    // Now one service is in the grid and another is under edit. The single Yes has to remove both,
    // which the empty code field and the empty grid show.
    Digita("edtCod_Serv", "101");
    Digita("edtClie_ID", "16");
    EXPECT_EQ(Controle("edtCli_Desc")->text(), "JOAO PEREIRA");
    EXPECT_EQ(Controle("edtCod_Serv")->text(), "");
    EXPECT_EQ(Controle<QTableWidget>("grdServicos")->rowCount(), 0);
    Botao("btnOK")->click();
    EXPECT_FALSE(form.isVisible()) << ::testing::PrintToString(Mensagens());
  });
  // The order is saved for the new customer without services: neither the added line nor the one
  // that was under edit may return with the save.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM OSS_SERVICOS"), 0);
  EXPECT_EQ(Conta("SELECT OSSP_CLIE_ID FROM OS_SIMPLIFICADA"), 16);
}

TEST_F(TfCadOsSimpTest, PastedCodesFindNothingAndKeysAreFiltered) {
  // Makes product 201 one that is sold in fractions, while 200 stays a whole item. The two behave
  // differently for the same keys below.
  Executa("UPDATE PRODUTOS SET PROD_FLG_FRACIONADO = 1 WHERE PROD_ID = 201");
  // Sends key presses that carry only a text and no key code, so whatever filters the keys has to
  // judge them by the character. They are delivered at once, and the edit can be read right after
  // the call.
  auto teclas = [](QWidget* alvo, std::initializer_list<const char*> textos) {
    for (const char* texto : textos) {
      QKeyEvent evento(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8(texto));
      QCoreApplication::sendEvent(alvo, &evento);
    }
  };
  Abre("dsInsert;15;", [&](TfCad_Os_Simp& form) {
    // A comma reaches the quantity only of an item sold in fractions.
    for (const auto& [codigo, esperado] : {std::pair{"200", "15"}, std::pair{"201", "1,5"}}) {
      Digita("edtCod_Pecas", codigo);
      QLineEdit* quantidade = Controle("edtQtd_Pecas");
      // Emptied so that the typed characters are all the edit holds. The keys 1, comma, 5 then
      // give "15" for product 200, where the comma is swallowed, and "1,5" for 201.
      quantidade->clear();
      quantidade->setFocus();
      teclas(quantidade, {"1", ",", "5"});
      EXPECT_EQ(quantidade->text().toStdString(), esperado) << codigo;
    }
    Controle("edtCod_Pecas")->clear();
    Controle("edtQtd_Pecas")->clear();
    // Whole texts and not single keys. Two of them begin with digits, and service 100 exists, so a
    // lookup that read just the leading number would find something. The third has a quote, which
    // would end a text inside an SQL statement.
    for (const char* codigo : {"100 OR 1=1", "1 OR 1=1", "O'BRIEN"}) {
      Digita("edtCod_Serv", codigo);
      EXPECT_EQ(Controle("edtDesc_Serv")->text(), "") << codigo;
      Digita("edtClie_ID", codigo);
      EXPECT_EQ(Controle("edtCli_Desc")->text(), "") << codigo;
    }
    QLineEdit* cliente = Controle("edtClie_ID");
    cliente->clear();
    cliente->setFocus();
    // The customer code keeps digits only: of 1, a, quote and 5 it ends up with "15".
    for (const QString& tecla : {QString("1"), QString("a"), QString("'"), QString("5")}) {
      QKeyEvent evento(QEvent::KeyPress, 0, Qt::NoModifier, tecla);
      QCoreApplication::sendEvent(cliente, &evento);
    }
    EXPECT_EQ(cliente->text(), "15");
    // Esc in the customer code presses Cancelar.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
    QCoreApplication::sendEvent(cliente, &esc);
    // Checked before Abre's own closing step, so it is the Esc key that closed the form.
    EXPECT_FALSE(form.isVisible());
  });
  EXPECT_EQ(Linhas(), 0);
}

// SpeedButton13 moves the phase forward, SpeedButton3 moves it back and SpeedButton12 opens the
// search. The moves change the order in the form; the history is written at the save.
TEST_F(TfCadOsSimpTest, PhaseButtonsWalkTheInProgressPhasesAndTheSaveRecordsTheLast) {
  Abre("dsInsert;15;", [&](TfCad_Os_Simp& form) {
    EXPECT_EQ(Controle<QLabel>("DBText3")->text(), "ABERTA");
    form.findChild<QToolButton*>("SpeedButton13")->click();
    form.findChild<QToolButton*>("SpeedButton13")->click();
    EXPECT_EQ(Controle<QLabel>("DBText3")->text(), "EM REPARO");
    form.findChild<QToolButton*>("SpeedButton3")->click();
    form.findChild<QToolButton*>("SpeedButton3")->click();
    EXPECT_EQ(Controle<QLabel>("DBText3")->text(), "ABERTA");
    // The search: a phase chosen goes on the order, none chosen changes nothing.
    f().FilaEscolhaRegistro(1);
    form.findChild<QToolButton*>("SpeedButton12")->click();
    EXPECT_EQ(Controle<QLabel>("DBText3")->text(), "EM REPARO");
    // An empty choice stands for a search closed without picking a row.
    f().FilaEscolhaRegistro(std::nullopt);
    form.findChild<QToolButton*>("SpeedButton12")->click();
    EXPECT_EQ(Controle<QLabel>("DBText3")->text(), "EM REPARO");
    Botao("btnOK")->click();
  });
  // The phase went forward, back and forward again, yet one row is stored, for phase 2. The phases
  // passed through on the way leave no history.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM OSS_FASE_MOV WHERE OSFM_OSFS_ID = 2"), 1);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM OSS_FASE_MOV"), 1);
}

// Changing tabs tries to add the line under edit, as the plus button would. If that works the new
// tab opens; if the line is refused, the tab change is undone so the clerk stays with the entry to
// correct.
TEST_F(TfCadOsSimpTest, LeavingTheServicesTabWithAHalfFilledLinePressesPlus) {
  Abre("dsInsert;15;", [&](TfCad_Os_Simp& form) {
    auto* abas = form.findChild<QTabWidget*>("pageOS");
    abas->setCurrentWidget(form.findChild<QWidget*>("tabServicos"));
    // Only the code is typed. The row that later appears in the grid can therefore come from
    // nothing but the change of tab.
    Digita("edtCod_Serv", "100");
    abas->setCurrentWidget(form.findChild<QWidget*>("tabPecas"));
    EXPECT_EQ(abas->currentWidget()->objectName(), "tabPecas");
    EXPECT_EQ(Controle<QTableWidget>("grdServicos")->rowCount(), 1);
    // A part with a code but no quantity keeps the tab.
    Digita("edtCod_Pecas", "200");
    // Zero makes the line refusable. The tab asked for must not open, and the message says why.
    Digita("edtQtd_Pecas", "0");
    abas->setCurrentWidget(form.findChild<QWidget*>("tabServicos"));
    EXPECT_EQ(abas->currentWidget()->objectName(), "tabPecas");
    EXPECT_EQ(Mensagens().back(), "Quantida não pode ser zero.");
  });
}

TEST_F(TfCadOsSimpTest, EquipmentCaptionOpensTheRegisterAndLeavesNoCommandBehind) {
  // Opening the equipment register from the caption is a matter of rights too, and 1551 is not
  // among those the fixture grants.
  Executa("INSERT INTO USUARIO_M (USRM_ID, USRM_USER_ID, USRM_EMPR_ID, USRM_MENU_ID) VALUES (50, 1, 1, 1551)");
  std::string comando;
  // Takes the place of the register: it notes the command it was called with and leaves a reply.
  // The command has to be read here, while the call is running, because it is emptied afterwards.
  f().OnExecutaRotina = [&](const RotinaPedido&) {
    comando = f().WindowsParams();
    f().SetWindowsReturn("9;16");
  };
  Abre("dsInsert;15;", [&](TfCad_Os_Simp& form) {
    QLabel* legenda = form.findChild<QLabel*>("lblTipo_Equip");
    ASSERT_NE(legenda, nullptr);
    QMouseEvent clique(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                       Qt::NoModifier);
    // The label reacts to the button being released, so a single release event inside it is enough
    // to stand for the click.
    QCoreApplication::sendEvent(legenda, &clique);
    EXPECT_EQ(comando, "dsInsert;15");
    // An emptied parameter means that a form opened later does not take this command for its own.
    EXPECT_EQ(f().WindowsParams(), "");
    ASSERT_FALSE(f().RotinasPedidas().empty());
    EXPECT_EQ(f().RotinasPedidas().back().classe, "TfCad_Equipamento");
  });
}

TEST_F(TfCadOsSimpTest, SearchesPickItemsAndEquipmentAndATableChangeDeletesTheLinesFirst) {
  // Gives service 100 a newer price, 75, in table 2. That moves it out of the choice under table 1
  // and makes it the only one of the two services with a price after the change to table 2.
  Preco(20, 100, 2, 75, 70, 60, 50, "01.01.2024");
  Abre("dsInsert;15;", [&](TfCad_Os_Simp& form) {
    // Service 100's newest price is in table 2, so table 1 lists LIMPEZA (101) alone.
    f().FilaEscolhaRegistro(0);
    form.findChild<QToolButton*>("btnLocaliza_Serv_Realizar")->click();
    EXPECT_EQ(Controle("edtDesc_Serv")->text(), "LIMPEZA") << ::testing::PrintToString(Mensagens());
    Botao("btnIncluirService")->click();
    f().FilaEscolhaRegistro(0);
    form.findChild<QToolButton*>("btnLocaliza_Pecas")->click();
    EXPECT_EQ(Controle("edtDesc_Peca")->text(), "MEMORIA 8GB");
    Botao("btnIncluirPecas")->click();
    f().FilaEscolhaRegistro(0);
    form.findChild<QToolButton*>("btnLocaliza_Equip")->click();
    EXPECT_EQ(Controle("edtDesc_Equip")->text(), "NOTEBOOK");
    EXPECT_TRUE(form.Dm()->boolInseriuEquip);

    // Another table: No keeps the lines and the table; Yes deletes them.
    host_->Dialogs().QueueAnswer(7);
    Digita("edtCodTabPreco", "2");
    // Services and parts share one question here, because both take their prices from the table
    // being replaced.
    EXPECT_EQ(Mensagens().back(), "Já foram lançados nesta ordem de serviço:\rServiço e Peças\rPara alterar a tabela de "
                                  "preço é necessário excluí-los(as) \rDeseja Continuar?");
    // The code edit goes back to the table in force, so it does not show 2 over lines priced by
    // table 1.
    EXPECT_EQ(Controle("edtCodTabPreco")->text(), "1");
    EXPECT_EQ(Controle<QTableWidget>("grdServicos")->rowCount(), 1);
    host_->Dialogs().QueueAnswer(6);
    Digita("edtCodTabPreco", "2");
    EXPECT_EQ(Controle("edtTabPreco")->text(), "ATACADO");
    // Lines priced by the old table do not stay next to the new one: both grids are empty once the
    // answer is Yes.
    EXPECT_EQ(Controle<QTableWidget>("grdServicos")->rowCount(), 0);
    EXPECT_EQ(Controle<QTableWidget>("grdTab_Preco_Produto")->rowCount(), 0);
    Digita("edtCod_Serv", "100");
    // The price comes from table 2, the row added at the start of the test.
    EXPECT_EQ(Controle("edtValor_Serv")->text(), "75,00");
    Digita("edtCod_Serv", "101");
    // Service 101 has no price in table 2, so its code finds nothing there although the service
    // itself exists.
    EXPECT_EQ(Controle("edtDesc_Serv")->text(), "");
  });
}

// Each right opens its own groups of the order, and only those; 1569 makes
// the unit prices writable.
TEST_F(TfCadOsSimpTest, EachRightOpensItsOwnGroups) {
  // The groups governed by rights. Each case checks all of them, so a right that opens too much is
  // noticed as well as one that opens too little.
  const std::vector<const char*> grupos = {"gpEquipamento",        "gpboxAcessorios",  "gpboxDefeitos", "gpboxDadosdoServicos",
                                           "gpboxDados_Pecas",     "gpboxTec_Laudo",   "gpboxLaudo"};
  // A direito of 0 stands for a user without any right. abertos lists the groups that must be
  // enabled; those not named there must be disabled.
  struct Caso {
    int direito;
    std::vector<std::string> abertos;
    bool precos;
  };
  for (const Caso& c : {Caso{0, {}, false}, Caso{1530, {"gpEquipamento", "gpboxAcessorios", "gpboxDefeitos"}, false},
                        Caso{1528, {"gpboxDadosdoServicos"}, false}, Caso{1527, {"gpboxDados_Pecas"}, false},
                        Caso{1529, {"gpboxTec_Laudo", "gpboxLaudo"}, false}, Caso{1569, {}, true}}) {
    SCOPED_TRACE(c.direito);
    // Takes away what the fixture granted, and the right of the round before, so exactly one right
    // or none is in force.
    Executa("DELETE FROM USUARIO_M");
    if (c.direito != 0) {
      Executa("INSERT INTO USUARIO_M (USRM_ID, USRM_USER_ID, USRM_EMPR_ID, USRM_MENU_ID) VALUES (1, 1, 1, " +
              std::to_string(c.direito) + ")");
    }
    f().PermissoesUsuario(-1);
    Abre("dsInsert;15;", [&](TfCad_Os_Simp&) {
      for (const char* g : grupos) {
        // The list holds std::string, so the search compares the texts of the names and not the
        // addresses of the literals.
        const bool aberto = std::find(c.abertos.begin(), c.abertos.end(), g) != c.abertos.end();
        EXPECT_EQ(Controle<QGroupBox>(g)->isEnabled(), aberto) << g;
      }
      EXPECT_EQ(Controle("edtValor_Serv")->isReadOnly(), !c.precos);
      EXPECT_EQ(Controle("edtValor_Pecas")->isReadOnly(), !c.precos);
    });
  }
}

// The company's word for the equipment names its tab, group and label; a
// word left empty keeps the designed tab caption.
TEST_F(TfCadOsSimpTest, EquipmentWordNamesItsCaptionsAndEmptyWordsKeepTheDesign) {
  Executa("INSERT INTO CONF_OS_SIMP (CFOS_ID, CFOS_EMPR_ID, CFOS_EFET_MANT_EQUIP, CFOS_EMIT_LD_FINAL, CFOS_LBL_EQUIPAMENTO,"
          " CFOS_LBL_SERVICOS, CFOS_LBL_PECAS, CFOS_LBL_LAUDOFINAL) VALUES (1, 1, 1, 1, 'Veículo', '', '', '')");
  Abre("dsInsert;15;", [&](TfCad_Os_Simp& form) {
    auto* abas = form.findChild<QTabWidget*>("pageOS");
    // Finds a tab's caption through its page, so the check does not depend on where the tab stands
    // in the row.
    auto aba = [&](const char* nome) { return abas->tabText(abas->indexOf(form.findChild<QWidget*>(nome))).toStdString(); };
    // The ampersand marks the shortcut key in Qt, here Alt+1. The number stays in front of the
    // company's word, so the shortcuts do not change with the wording.
    EXPECT_EQ(aba("tabsheetEquipamento"), "&1-Veículo");
    EXPECT_EQ(Controle<QGroupBox>("gpEquipamento")->title().toStdString(), "Dados do Veículo");
    EXPECT_EQ(Controle<QLabel>("lblTipo_Equip")->text().toStdString(), "Veículo");
    EXPECT_EQ(aba("tabServicos"), "&2-Serviços");
    EXPECT_EQ(aba("tabPecas"), "&3-Peças");
    EXPECT_EQ(aba("tabsheetLaudo_Final"), "&4-Laudo Final");
    Botao("btnCancelar")->click();
  });
}

TEST_F(TfCadOsSimpTest, TechniciansAndTheFinalReportAreStoredWithTheOrder) {
  // The words are chosen to be awkward: one is longer than some captions allow, some have blanks
  // around them, and some have accented letters where a caption is cut.
  Executa("INSERT INTO CONF_OS_SIMP (CFOS_ID, CFOS_EMPR_ID, CFOS_LBL_CAMPO1_CAPA, CFOS_LBL_SERVICOS, CFOS_LBL_PECAS,"
          " CFOS_LBL_ACESSORIOS, CFOS_LBL_DEFEITOSINFORMADOS, CFOS_LBL_LAUDOFINAL, CFOS_LBL_TECNICO, CFOS_LBL_AGENDADOR)"
          " VALUES (1, 1, 'KM Entrada', 'Mão de obra especializada', ' Componentes ', 'Itens deixados',"
          " 'Queixa do cliente', 'Parecer', 'Mecânico', ' Atendente ')");
  // Without right 1529 the report and its technician would be disabled, and this test has to type
  // into both.
  Executa("INSERT INTO USUARIO_M (USRM_ID, USRM_USER_ID, USRM_EMPR_ID, USRM_MENU_ID) VALUES (51, 1, 1, 1529)");
  Abre("dsInsert;15;", [&](TfCad_Os_Simp& form) {
    auto* abas = form.findChild<QTabWidget*>("pageOS");
    EXPECT_EQ(abas->tabText(abas->indexOf(form.findChild<QWidget*>("tabServicos"))), "&2-Mão de obra especializada");
    EXPECT_EQ(abas->tabText(abas->indexOf(form.findChild<QWidget*>("tabPecas"))), "&3- Componentes ");
    EXPECT_EQ(abas->tabText(abas->indexOf(form.findChild<QWidget*>("tabsheetLaudo_Final"))), "&4-Parecer");
    // Every caption the company's words replace.
    const std::vector<std::pair<const char*, const char*>> legendas = {
        {"gpboxAcessorios", "Itens deixados"},
        {"gpboxDefeitos", "Queixa do cliente"},
        {"gpboxDadosdoServicos", "Dados  Mão de obra especializada"},
        {"gbServico", "Mão de obra especializada"},
        {"lblCodServ", "Cód. Mão "},
        {"lblDescServ", "Desc. Mão de obra especializada"},
        {"gbTotalServicos_", "Total Mão de obra e"},
        {"gbTotalServicos", "Mão de obra e"},
        {"gbServicos_Pag", "Mão de obra especializada"},
        {"gpboxDados_Pecas", "Dados   Componentes "},
        {"lblCod_Pecas", "Cód. Comp"},
        {"lblDesc_Pecas", "Desc.  Componentes "},
        {"gbTotalPecas_", "Total Componente"},
        {"gbTotalPecas", "Componente"},
        {"gbPecas_Pag", " Componentes "},
        {"gpboxLaudo", "Parecer"},
        {"gpboxTec_Laudo", "Selecione o Mecânico resposável pelo laudo"},
        {"lblNomeTecnico_Laudo", "Mecânico"},
        {"lblCodtecnico", "Cód. Mecâ"},
        {"lblNometecnico", "Nome Mecânico"},
        {"lblNomeAgendador", "Nome Atendente"},
    };
    for (const auto& [nome, texto] : legendas) {
      SCOPED_TRACE(nome);
      QWidget* w = form.findChild<QWidget*>(nome);
      ASSERT_NE(w, nullptr);
      // The captions sit on two kinds of control: a group box has a title, a label has a text.
      if (auto* g = qobject_cast<QGroupBox*>(w)) {
        EXPECT_EQ(g->title().toStdString(), texto);
      } else {
        EXPECT_EQ(qobject_cast<QLabel*>(w)->text().toStdString(), texto);
      }
    }
    EXPECT_TRUE(Controle<QGroupBox>("grpCampo1")->isVisibleTo(&form));
    // The technician of a line needs its service first.
    Digita("edtTec", "3");
    // The refusal comes before the code is looked up for a line: technician 3 exists and is
    // accepted as soon as service 100 has been entered.
    EXPECT_EQ(Mensagens().back(), "Selecione um servico primeiro!");
    Digita("edtCod_Serv", "100");
    Digita("edtTec", "3");
    EXPECT_EQ(Controle("DBEdit28")->text(), "CARLOS");
    Botao("btnIncluirService")->click();
    Digita("edtTec_Laudo", "3");
    EXPECT_EQ(Controle("DBEdit5")->text(), "CARLOS");
    Digita("edtTec_Laudo", "99");
    // A code of nobody clears the name, so the previous technician is not left standing beside it.
    // The code is then typed again, because the save below must store technician 3.
    EXPECT_EQ(Controle("DBEdit5")->text(), "");
    Digita("edtTec_Laudo", "3");
    form.findChild<QPlainTextEdit*>("DBMemo5")->setPlainText("TROCA DE TELA");
    Controle("DBEdit1")->setText("CLIENTE AGUARDA");
    Controle("DBEdit3")->setText("12000");
    Botao("btnOK")->click();
    EXPECT_FALSE(form.isVisible()) << ::testing::PrintToString(Mensagens());
  });
  // The technician of the service line. The one chosen for the final report is a separate field of
  // the order, checked in the next query, so the two must not be confused even though both are 3
  // here.
  EXPECT_EQ(Conta("SELECT OSSR_OSTC_ID FROM OSS_SERVICOS"), 3);
  // Ties the controls to their columns: DBEdit1 to the notes, DBEdit3 to the free field and
  // DBMemo5 to the report, which is cast so it can be compared as text.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_SIMPLIFICADA WHERE OSSP_OSTC_ID = 3 AND OSSP_ANOTACOES = 'CLIENTE AGUARDA'"
                  " AND OSSP_CAMPO1_CAPA = '12000' AND CAST(OSSP_LAUDO_F AS VARCHAR(40)) = 'TROCA DE TELA'"),
            1);
}

// The fields a save refuses as missing are marked on the form, the focus on
// the first; filled, the mark goes.
TEST_F(TfCadOsSimpTest, MissingCustomerAndRequiredFreeFieldAreMarkedWhereTheClerkTypesThem) {
  // Names the first free field and makes it required, and sets billing operation 7 of company 1,
  // which new orders are expected to take.
  Executa("INSERT INTO CONF_OS_SIMP (CFOS_ID, CFOS_EMPR_ID, CFOS_LBL_CAMPO1_CAPA, CFOS_FLG_CAMPO1_CAPA, CFOS_OPFT_ID,"
          " CFOS_OPFT_EMPR_ID) VALUES (1, 1, 'KM Entrada', 1, 7, 1)");
  Abre("dsInsert", [&](TfCad_Os_Simp& form) {
    auto* cliente = Controle("edtClie_ID");
    Botao("btnOK")->click();
    EXPECT_EQ(Mensagens().back(), "Informe o cliente antes de continuar !");
    // The mark is a dynamic property on the control, so the test can read it without knowing how
    // it is drawn.
    EXPECT_TRUE(cliente->property("campoObrigatorio").toBool());
    // focusWidget tells which control inside the form has the focus even when the window is not
    // the active one, so the check does not depend on the desktop.
    EXPECT_EQ(form.focusWidget(), cliente);
    Botao("btnCancelar")->click();
  });
  Abre("dsInsert;15;", [&](TfCad_Os_Simp& form) {
    auto* campo1 = Controle("DBEdit3");
    Botao("btnOK")->click();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(Mensagens().back(), "O campo KM Entrada é obrigatório.");
    EXPECT_TRUE(campo1->property("campoObrigatorio").toBool());
    EXPECT_EQ(form.focusWidget(), campo1);
    // Only what is really absent is marked: this order has its customer, so that edit stays
    // unmarked.
    EXPECT_FALSE(Controle("edtClie_ID")->property("campoObrigatorio").toBool());
    // Blanks and line breaks (a pasted text) fill nothing.
    for (const char* vazio : {"   ", "\r\n", " \t\r\n "}) {
      // Each of these texts has characters but no content. The form stays open through the loop,
      // so the last step can fill the field and save the same order.
      campo1->setText(vazio);
      Botao("btnOK")->click();
      EXPECT_TRUE(form.isVisible()) << ::testing::PrintToString(std::string(vazio));
      EXPECT_EQ(Mensagens().back(), "O campo KM Entrada é obrigatório.");
    }
    campo1->setText("12000");
    Botao("btnOK")->click();
    EXPECT_FALSE(form.isVisible()) << ::testing::PrintToString(Mensagens());
  });
  // The first form was cancelled and the refused saves wrote nothing, so the single successful
  // save is all there is.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_SIMPLIFICADA"), 1);
  // The new order takes the settings' billing operation.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_SIMPLIFICADA WHERE OSSP_CAMPO1_CAPA = '12000' AND OSSP_OPFT_ID = 7"
                  " AND OSSP_OPFT_EMPR_ID = 1"),
            1);
}

TEST_F(TfCadOsSimpTest, NotEnoughStockKeepsThePartOffTheOrder) {
  Abre("dsInsert;15;", [&](TfCad_Os_Simp&) {
    // The stock holds 10 pieces and 11 are asked for. The refusal comes when the line is added,
    // not at the save, so the part never enters the grid.
    Peca("200", "11");
    EXPECT_EQ(Mensagens().back(), "Não há estoque suficiente para este produto!");
    EXPECT_EQ(Controle<QTableWidget>("grdTab_Preco_Produto")->rowCount(), 0);
  });
}

// A price below what the user may give needs a supervisor's login. The test sells two parts under
// their price: the first is authorised and added, the second is cancelled in the dialog and stays
// out.
TEST_F(TfCadOsSimpTest, SupervisorAuthorisesABandOnceAndACancelledDialogDenies) {
  // The login contains a quote, doubled here for SQL, to show that such a name can be looked up.
  // The password is stored in its encoded form, made from capitals, while the dialog is given
  // small letters.
  Executa("INSERT INTO USUARIO (USER_ID, USER_LOGIN, USER_SENHA, USER_ATIVO, USER_NUNCA_EXPIRA)"
          " VALUES (7, 'O''BRIEN', '" + TFuncoes::Criptografar("SEGREDO") + "', 1, 0)");
  Executa("INSERT INTO USUARIO_EMPR (USEP_ID, USEP_USER_ID, USEP_EMPR_ID) VALUES (1, 7, 1)");
  // Right 1522 goes to user 7 and not to user 1, who is working on the order. That is why the
  // dialog is needed at all.
  Executa("INSERT INTO USUARIO_M (USRM_ID, USRM_USER_ID, USRM_EMPR_ID, USRM_MENU_ID) VALUES (90, 7, 1, 1522)");
  Abre("dsInsert;15;", [&](TfCad_Os_Simp& form) {
    int dialogos = 0;
    // Runs for each supervisor dialog and plays the person at it: the first time it fills in both
    // fields and confirms, later it cancels. The fields must start empty on each occasion, so a
    // login is not carried over.
    form.OnPermissao = [&](Tfpermissao_OS& d) {
      ++dialogos;
      EXPECT_EQ(d.windowTitle().toStdString(), "Autorização");
      EXPECT_TRUE(d.edtUsuario()->text().isEmpty());
      if (dialogos == 1) {
        d.edtUsuario()->setText("O'BRIEN");
        d.edtSenha()->setText("segredo");
        // setText does not emit textEdited in Qt, as only typing by the user does, so the signal
        // is sent by hand for whatever listens to it.
        Q_EMIT d.edtSenha()->textEdited(d.edtSenha()->text());
        d.btnOK()->click();
      } else {
        d.btnCancelar()->click();
      }
    };
    host_->Dialogs().QueueAnswer(6);
    Peca("200", "1", "9,99");
    EXPECT_EQ(Controle<QTableWidget>("grdTab_Preco_Produto")->rowCount(), 1) << ::testing::PrintToString(Mensagens());
    host_->Dialogs().QueueAnswer(6);
    Peca("201", "1", "19,99");
    // Two dialogs for two parts: the first authorisation does not extend to the second one.
    EXPECT_EQ(dialogos, 2);
    EXPECT_EQ(Mensagens().back(), "Usuário sem previlégios e/ou preço abaixo no mínimo permitido.");
    // The count stays at 1, so the authorised part remains and the denied one was not added.
    EXPECT_EQ(Controle<QTableWidget>("grdTab_Preco_Produto")->rowCount(), 1);
  });
}

// The supervisor's dialog at the keyboard: Enter moves on from the login and
// confirms from a typed password; it never presses Cancelar by itself.
TEST_F(TfCadOsSimpTest, EnterOnTheTypedPasswordConfirmsAndNeverCancels) {
  // One sequence at the keyboard and its outcome. teclas mixes texts to type with single keys,
  // which is why it holds a variant; aviso is null when no message is expected.
  struct Caso {
    const char* nome;
    std::vector<std::variant<const char*, Qt::Key>> teclas;
    bool confirmado;
    const char* aviso;  // the last message shown, when one is expected
  };
  // The login has seven characters, and the last case presses Backspace seven times to empty it.
  // In the third case the first Enter only moves from the empty password to OK and the second one
  // presses OK, hence the request for both fields.
  const std::vector<Caso> casos = {
      {"login, Tab, password, Enter", {"o'brien", Qt::Key_Tab, "segredo", Qt::Key_Return}, true, nullptr},
      {"login, Enter, password, Enter", {"o'brien", Qt::Key_Return, "segredo", Qt::Key_Enter}, true, nullptr},
      {"Enter on an empty password moves on to OK, which asks for both",
       {"o'brien", Qt::Key_Tab, Qt::Key_Return, Qt::Key_Return}, false, "Informe usuário e senha antes de continuar."},
      {"password typed, then the login emptied", {"o'brien", Qt::Key_Tab, "segredo", Qt::Key_Backtab,
                                                  Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Backspace,
                                                  Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Backspace,
                                                  Qt::Key_Backspace, Qt::Key_Tab, Qt::Key_Return},
       false, "Informe usuário e senha antes de continuar."},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    std::string login;
    std::string senha;
    // The dialog hands login and password to this callback, which keeps them for the checks. Both
    // strings are new in each round, so they stay empty when the callback was not called.
    Tfpermissao_OS dialogo(f(), [&](const std::string& u, const std::string& s) {
      login = u;
      senha = s;
    });
    bool confirmou = false;
    bool cancelou = false;
    QObject::connect(&dialogo, &QDialog::accepted, [&] { confirmou = true; });
    QObject::connect(&dialogo, &QDialog::rejected, [&] { cancelou = true; });
    // Shown without its own event loop, so the test keeps control and can send keys one after the
    // other.
    dialogo.show();
    EXPECT_EQ(dialogo.focusWidget(), dialogo.edtUsuario());
    const size_t avisos = Mensagens().size();
    for (const auto& tecla : caso.teclas) {
      // The focus is asked for again before each step, because Tab, Backtab and Enter move it.
      // Keys sent to a remembered edit would miss the very thing being tested.
      QWidget* alvo = dialogo.focusWidget() != nullptr ? dialogo.focusWidget() : &dialogo;
      if (std::holds_alternative<Qt::Key>(tecla)) {
        QTest::keyClick(alvo, std::get<Qt::Key>(tecla));
      } else {
        QTest::keyClicks(alvo, QString::fromUtf8(std::get<const char*>(tecla)));
      }
    }
    EXPECT_EQ(confirmou, caso.confirmado);
    EXPECT_FALSE(cancelou) << "Cancelar was pressed";
    // Refused input keeps the dialog open for another try; a confirmed one closes it.
    EXPECT_EQ(dialogo.isVisible(), !caso.confirmado);
    if (caso.confirmado) {
      // Both values were typed in small letters and arrive in capitals.
      EXPECT_EQ(login, "O'BRIEN");
      EXPECT_EQ(senha, "SEGREDO");
      EXPECT_EQ(Mensagens().size(), avisos);
    } else {
      EXPECT_TRUE(login.empty());
      // Fatal, so that the message compared next is one from this round and the list is known not
      // to be empty.
      ASSERT_GT(Mensagens().size(), avisos);
      EXPECT_EQ(Mensagens().back(), caso.aviso);
    }
  }
}

// What Cancelar answers a caller: the order as it is stored, whatever the
// editing changed; nothing for a new order never written; an order asked for
// that does not exist is said so and answered as a cancel.
TEST_F(TfCadOsSimpTest, CancelAnswersTheOrderAsStoredAndAMissingOrderOpensNone) {
  Executa("INSERT INTO OS_SIMPLIFICADA (OSSP_ID, OSSP_EMPR_ID, OSSP_NUMERO, OSSP_CLIE_ID, OSSP_CLIE_EMPR_ID, OSSP_CLEQ_ID,"
          " OSSP_CLEQ_EMPR_ID, OSSP_STATUS, OSSP_OSFS_ID, OSSP_OSFS_EMPR_ID) VALUES"
          " (42, 1, '00042-00', 15, 1, 7, 1, 0, 1, 1)");
  // Another company's order 999 is no order of this one.
  Executa("INSERT INTO OS_SIMPLIFICADA (OSSP_ID, OSSP_EMPR_ID, OSSP_NUMERO, OSSP_CLIE_ID, OSSP_CLIE_EMPR_ID, OSSP_STATUS)"
          " VALUES (999, 2, '00999-00', 15, 2, 0)");
  // resposta is the reply expected for the opening. It tells three endings apart: the stored keys,
  // an empty text for a new order with a customer, and "0" for an order that was not found.
  struct Caso {
    const char* nome;
    const char* parametro;
    std::function<void(TfCad_Os_Simp&)> passos;
    const char* resposta;
  };
  const Caso casos[] = {
      {"customer changed, then Cancelar", "x;42",
       [&](TfCad_Os_Simp&) {
         Digita("edtClie_ID", "16");
         EXPECT_EQ(Controle("edtCli_Desc")->text(), "JOAO PEREIRA");
         Botao("btnCancelar")->click();
       },
       "42;15;7"},
      {"a new order with its customer, Cancelar", "dsInsert;15;", [&](TfCad_Os_Simp&) { Botao("btnCancelar")->click(); },
       ""},
      {"the order's id with a line end", "x;42\r\n",
       [&](TfCad_Os_Simp&) {
         EXPECT_EQ(Controle<QLabel>("lblNum_OS")->text(), "00042-00");
         Botao("btnCancelar")->click();
       },
       "42;15;7"},
      {"an order that does not exist", "x;999",
       [&](TfCad_Os_Simp& form) {
         EXPECT_EQ(Mensagens().back(), "A ordem de serviço 999 não foi encontrada nesta empresa.");
         // It closes by itself once its loop runs.
         QCoreApplication::processEvents();
         EXPECT_FALSE(form.isVisible());
       },
       "0"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(Abre(c.parametro, c.passos), c.resposta);
    // The reply is checked in both places a caller can take it from: the value of the opening and
    // the text left in WindowsReturn.
    EXPECT_EQ(f().WindowsReturn(), c.resposta);
    // Counted for company 1 alone, because order 999 of company 2 is in the same table throughout.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_SIMPLIFICADA WHERE OSSP_EMPR_ID = 1"), 1);
    // In the first case the form already showed customer 16 when it was cancelled. The stored
    // order, and so the reply, still has 15.
    EXPECT_EQ(Conta("SELECT OSSP_CLIE_ID FROM OS_SIMPLIFICADA WHERE OSSP_ID = 42 AND OSSP_EMPR_ID = 1"), 15);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM OSS_FASE_MOV"), 0);
  }
}

// A line the save refuses is put under edit in its tab, the value to put
// right focused; a line that lacks any column of its price row or its item is
// refused as incomplete. Nothing is written.
TEST_F(TfCadOsSimpTest, ARefusedLineIsPutUnderEditWhereItIsPutRight) {
  // The order has its price table filled in, and the two lines below name the same one, so nothing
  // but the damage done in each case can cause a refusal.
  Executa("INSERT INTO OS_SIMPLIFICADA (OSSP_ID, OSSP_EMPR_ID, OSSP_NUMERO, OSSP_CLIE_ID, OSSP_CLIE_EMPR_ID, OSSP_STATUS,"
          " OSSP_OSFS_ID, OSSP_OSFS_EMPR_ID, OSSP_TPRC_GENE_EMPR_ID_TAB_PRC, OSSP_TPRC_GENE_TGEN_ID_TAB_PRC,"
          " OSSP_TPRC_GENE_ID_TAB_PRC) VALUES (40, 1, '00040-00', 15, 1, 0, 1, 1, 1, 514, 1)");
  // A complete service line and, below, a complete part line. They are inserted by SQL because the
  // form would not let the damaged versions be entered.
  const std::string servico =
      "INSERT INTO OSS_SERVICOS (OSSR_ID, OSSR_EMPR_ID, OSSR_OSSP_ID, OSSR_OSSP_EMPR_ID, OSSR_TPRC_ID, OSSR_TPRC_EMPR_ID,"
      " OSSR_TPRC_GENE_EMPR_ID_TAB_PRC, OSSR_TPRC_GENE_TGEN_ID_TAB_PRC, OSSR_TPRC_GENE_ID_TAB_PRC, OSSR_TPRC_PROD_ID,"
      " OSSR_TPRC_PROD_EMPR_ID, OSSR_QTDE, OSSR_VALOR_VENDA, OSSR_VALOR_FINAL, OSSR_VALOR_TOTAL) VALUES"
      " (60, 1, 40, 1, 1, 1, 1, 514, 1, 100, 1, 1, 80, 80, 80)";
  const std::string peca =
      "INSERT INTO OSS_PECAS (OSPC_ID, OSPC_EMPR_ID, OSPC_OSSP_ID, OSPC_OSSP_EMPR_ID, OSPC_TPRC_ID, OSPC_TPRC_EMPR_ID,"
      " OSPC_TPRC_GENE_EMPR_ID_TAB_PRC, OSPC_TPRC_GENE_TGEN_ID_TAB_PRC, OSPC_TPRC_GENE_ID_TAB_PRC, OSPC_TPRC_PROD_ID,"
      " OSPC_TPRC_PROD_EMPR_ID, OSPC_QTDE, OSPC_VALOR_VENDA, OSPC_VALOR_FINAL, OSPC_VALOR_TOTAL, OSPC_RESERVADO) VALUES"
      " (70, 1, 40, 1, 3, 1, 1, 514, 1, 200, 1, 2, 10, 10, 20, 0)";
  // estraga is the statement that damages one of the two lines. The rest is what the form must
  // then show: the message, the tab, the focused control, and the item code loaded in that tab's
  // edit.
  struct Caso {
    const char* nome;
    const char* estraga;
    const char* mensagem;
    const char* aba;
    const char* campo;
    const char* codigo;  // the item the edit shows
    const char* codigoEdit;
  };
  const Caso casos[] = {
      {"part of quantity 0", "UPDATE OSS_PECAS SET OSPC_QTDE = 0",
       "Não e possível inserir quantidade menor ou igual a 0!", "tabPecas", "edtQtd_Pecas", "200", "edtCod_Pecas"},
      {"part below 0", "UPDATE OSS_PECAS SET OSPC_VALOR_VENDA = -1",
       "Não e possível inserir valor unitário menor que 0!", "tabPecas", "edtValor_Pecas", "200", "edtCod_Pecas"},
      {"part without its price table", "UPDATE OSS_PECAS SET OSPC_TPRC_GENE_ID_TAB_PRC = NULL",
       "Informe todos os dados da peça antes de tentar inserí-lo.", "tabPecas", "edtCod_Pecas", "200", "edtCod_Pecas"},
      {"service of quantity 0", "UPDATE OSS_SERVICOS SET OSSR_QTDE = 0",
       "Não e possível inserir quantidade menor ou igual a 0!", "tabServicos", "edtQtd_Serv", "100", "edtCod_Serv"},
      {"service below 0", "UPDATE OSS_SERVICOS SET OSSR_VALOR_VENDA = -1",
       "Não e possível inserir valor unitário menor que 0.", "tabServicos", "edtValor_Serv", "100", "edtCod_Serv"},
      {"service without its product's company", "UPDATE OSS_SERVICOS SET OSSR_TPRC_PROD_EMPR_ID = NULL",
       "Informe todos os dados do serviço antes de tentar inserí-lo.", "tabServicos", "edtCod_Serv", "100",
       "edtCod_Serv"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Both lines are put back whole before each case, so exactly one of them is damaged and the
    // refusal can be traced to it.
    Executa("DELETE FROM OSS_SERVICOS");
    Executa("DELETE FROM OSS_PECAS");
    Executa(servico);
    Executa(peca);
    Executa(c.estraga);
    Abre("x;40", [&](TfCad_Os_Simp& form) {
      // Opened on the equipment tab; the refused line is elsewhere.
      form.findChild<QTabWidget*>("pageOS")->setCurrentWidget(form.findChild<QWidget*>("tabsheetLaudo_Final"));
      Botao("btnOK")->click();
      EXPECT_TRUE(form.isVisible());
      EXPECT_EQ(Mensagens().back(), c.mensagem);
      // The form was moved to the report tab before OK, so neither of the expected tabs was in
      // front; only the refusal can have brought it there.
      EXPECT_EQ(form.findChild<QTabWidget*>("pageOS")->currentWidget()->objectName().toStdString(), c.aba);
      ASSERT_NE(form.focusWidget(), nullptr);
      // A wrong quantity or price puts the focus on that value. An incomplete line puts it on the
      // item code, since choosing the item again is what fills the other columns.
      EXPECT_EQ(form.focusWidget()->objectName().toStdString(), c.campo);
      EXPECT_EQ(Controle(c.codigoEdit)->text().toStdString(), c.codigo);
    });
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM OSS_FASE_MOV"), 0);
  }
}

// The schedule a save refuses: a changed one in the past, one without a
// phase, the technician's clash, and a scheduled order stored without its
// date. The form stays open and nothing is written.
TEST_F(TfCadOsSimpTest, ScheduleRefusalsKeepTheFormOpenAndWriteNothing) {
  const QDate amanha = QDate::currentDate().addDays(1);
  const std::string dia = amanha.toString("dd.MM.yyyy").toStdString();
  // Customer 16's visit with technician 3 tomorrow at 10:00; order 43 is
  // scheduled without a date.
  Executa("INSERT INTO OS_SIMPLIFICADA (OSSP_ID, OSSP_EMPR_ID, OSSP_NUMERO, OSSP_CLIE_ID, OSSP_CLIE_EMPR_ID, OSSP_STATUS,"
          " OSSP_OSFS_ID, OSSP_OSFS_EMPR_ID, OSSP_OSTC_ID_AGEND, OSSP_OSTC_EMPR_ID_AGEND, OSSP_DTA_AGENDAMENTO) VALUES"
          " (42, 1, '00042-00', 16, 1, 4, 5, 1, 3, 1, '" + dia + " 10:00:00')");
  Executa("INSERT INTO OS_SIMPLIFICADA (OSSP_ID, OSSP_EMPR_ID, OSSP_NUMERO, OSSP_CLIE_ID, OSSP_CLIE_EMPR_ID, OSSP_STATUS,"
          " OSSP_OSFS_ID, OSSP_OSFS_EMPR_ID) VALUES (43, 1, '00043-00', 15, 1, 4, 5, 1)");
  // A text picture of the orders before the first case. Comparing it after each one shows that no
  // order was added and that state, phase and date of the existing ones are unchanged.
  const std::string antes = Isql("SELECT OSSP_ID, OSSP_STATUS, OSSP_OSFS_ID, OSSP_DTA_AGENDAMENTO FROM OS_SIMPLIFICADA;");
  // passos brings the schedule into the state to be refused; OK is pressed by the loop. An empty
  // foco means that the focus is not checked.
  struct Caso {
    const char* nome;
    const char* parametro;
    std::function<void(TfCad_Os_Simp&)> passos;
    const char* mensagem;
    const char* foco;  // "" when the Part names no control
  };
  // The clash is built so that only the technician can cause it: the new order is for customer 15,
  // the stored visit for 16, and 10:00:30 falls in the same minute as 10:00:00. The last case
  // changes nothing, since order 43 already lacks its date.
  const Caso casos[] = {
      {"a changed schedule in the past", "x;42;AGENDAR",
       [&](TfCad_Os_Simp&) { Controle<QDateEdit>("edtData_Agend")->setDate(QDate::currentDate().addDays(-1)); },
       "Data de agendamento nao pode ser menor que atual!", ""},
      {"no phase", "dsInsert;15;AGENDAR",
       [&](TfCad_Os_Simp&) {
         Controle<QDateEdit>("edtData_Agend")->setDate(amanha);
         Digita("edtCod_Fase_Agend", "99");
       },
       "Selecione um fase!", "edtCod_Fase_Agend"},
      {"the technician's clash", "dsInsert;15;AGENDAR",
       [&](TfCad_Os_Simp&) {
         Controle<QDateEdit>("edtData_Agend")->setDate(amanha);
         Controle<QTimeEdit>("edtHora_Agend")->setTime(QTime(10, 0, 30));
         Digita("edtCodTec_Agend", "3");
       },
       "Existe um agendamento para este técnico no mesmo dia e horário ", "edtCod_Fase_Agend"},
      {"a scheduled order stored without its date", "x;43;AGENDAR", [&](TfCad_Os_Simp&) {},
       "Data de agendamento nao pode ser zerada!", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Abre(c.parametro, [&](TfCad_Os_Simp& form) {
      c.passos(form);
      Botao("btnOK")->click();
      EXPECT_TRUE(form.isVisible());
      EXPECT_EQ(Mensagens().back(), c.mensagem);
      // Tests the first character, so an empty text skips the check of the focus.
      if (*c.foco) {
        ASSERT_NE(form.focusWidget(), nullptr);
        EXPECT_EQ(form.focusWidget()->objectName().toStdString(), c.foco);
      }
    });
    EXPECT_EQ(Isql("SELECT OSSP_ID, OSSP_STATUS, OSSP_OSFS_ID, OSSP_DTA_AGENDAMENTO FROM OS_SIMPLIFICADA;"), antes);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM OSS_FASE_MOV"), 0);
  }
}

// The price table when the customer changes to one without a table of its
// own, in a company without a default table.
class TfCadOsSimpTabelaTest : public TfCadOsSimpTest {
 protected:
  // Runs after the base fixture's constructor, so it can change data already in place. With the
  // default taken away, customer 15 has table 2 as its own, while 16 and the new 17 have none and
  // start without a table.
  TfCadOsSimpTabelaTest() {
    Executa("UPDATE GENERICA SET GENE_NUMBER1 = 0 WHERE GENE_TGEN_ID = 514");
    Executa("INSERT INTO CLIENTE_FINANC (CLIF_CLIE_ID, CLIF_CLIE_EMPR_ID, CLIF_EMPR_ID, CLIF_GENE_EMPR_ID_TAB_PRC,"
            " CLIF_GENE_TGEN_ID_TAB_PRC, CLIF_GENE_ID_TAB_PRC) VALUES (15, 1, 1, 1, 514, 2)");
    Executa("INSERT INTO CLIENTES (CLIE_ID, CLIE_EMPR_ID, CLIE_RAZAO_SOCIAL, CLIE_ATIVO) VALUES (17, 1, 'ANA COSTA', 1)");
  }
};

TEST_F(TfCadOsSimpTabelaTest, ThePreviousCustomersOwnTableGoesAndAChosenOneStays) {
  Abre("dsInsert;15;", [&](TfCad_Os_Simp& form) {
    EXPECT_EQ(Controle("edtTabPreco")->text(), "ATACADO");
    // A table that belongs to the customer is fixed: its code cannot be typed and its name takes
    // no focus. Both open up again when the next customer brings no table.
    EXPECT_FALSE(Controle("edtCodTabPreco")->isEnabled());
    EXPECT_EQ(Controle("edtTabPreco")->focusPolicy(), Qt::NoFocus);
    // No question is queued or expected: the order has no lines or equipment that would have to be
    // given up.
    Digita("edtClie_ID", "16");
    EXPECT_EQ(Controle("edtCli_Desc")->text(), "JOAO PEREIRA");
    EXPECT_EQ(Controle("edtCodTabPreco")->text(), "");
    EXPECT_EQ(Controle("edtTabPreco")->text(), "");
    EXPECT_TRUE(Controle("edtCodTabPreco")->isEnabled());
    EXPECT_EQ(Controle("edtTabPreco")->focusPolicy(), Qt::TabFocus);
    // A table the user chose stays with the next customer.
    Digita("edtCodTabPreco", "1");
    EXPECT_EQ(Controle("edtTabPreco")->text(), "VAREJO");
    Digita("edtClie_ID", "17");
    EXPECT_EQ(Controle("edtCli_Desc")->text(), "ANA COSTA");
    // The difference lies in where the table came from. Table 2 came with customer 15 and left
    // with that customer; table 1 was typed by the user, so it stays when 16 is replaced by 17.
    EXPECT_EQ(Controle("edtTabPreco")->text(), "VAREJO");
    Botao("btnOK")->click();
    EXPECT_FALSE(form.isVisible()) << ::testing::PrintToString(Mensagens());
  });
  EXPECT_EQ(Conta("SELECT OSSP_TPRC_GENE_ID_TAB_PRC FROM OS_SIMPLIFICADA WHERE OSSP_CLIE_ID = 17"), 1);

  // An order stored with its customer's own table loses it the same way.
  Abre("dsInsert;15;", [&](TfCad_Os_Simp& form) {
    Botao("btnOK")->click();
    EXPECT_FALSE(form.isVisible()) << ::testing::PrintToString(Mensagens());
  });
  const std::string id = IdGravado();
  // Makes sure the stored order really has the customer's own table. Without it the next opening
  // would have nothing to lose and would prove nothing.
  ASSERT_EQ(Conta("SELECT OSSP_TPRC_GENE_ID_TAB_PRC FROM OS_SIMPLIFICADA WHERE OSSP_ID = " + id), 2);
  Abre("dsEdit;" + id, [&](TfCad_Os_Simp& form) {
    EXPECT_EQ(Controle("edtTabPreco")->text(), "ATACADO");
    Digita("edtClie_ID", "16");
    EXPECT_EQ(Controle("edtTabPreco")->text(), "");
    Botao("btnOK")->click();
    EXPECT_FALSE(form.isVisible()) << ::testing::PrintToString(Mensagens());
  });
  // The stored table has to become null as well; an emptied control over an old stored key would
  // keep pricing by customer 15's table.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_SIMPLIFICADA WHERE OSSP_ID = " + id +
                  " AND OSSP_CLIE_ID = 16 AND OSSP_TPRC_GENE_ID_TAB_PRC IS NULL"),
            1);
}

// Without a customer no table is chosen, by the search or by its code: the
// clerk is sent to the customer first.
TEST_F(TfCadOsSimpTabelaTest, WithoutACustomerNoTableIsChosen) {
  Abre("dsInsert", [&](TfCad_Os_Simp& form) {
    // A row is ready to be chosen, so if the search opened in spite of the refusal, a table would
    // be picked and the checks below would fail.
    f().FilaEscolhaRegistro(0);
    form.findChild<QToolButton*>("btnPesq_Tab_Preco")->click();
    EXPECT_EQ(Mensagens().back(), "Selecione um cliente primeiro!");
    Digita("edtCodTabPreco", "2");
    // One message from the button and one from the typed code: neither route is silent, and
    // neither says it twice.
    EXPECT_EQ(Mensagens().size(), 2u);
    EXPECT_EQ(Mensagens().back(), "Selecione um cliente primeiro!");
    EXPECT_EQ(Controle("edtCodTabPreco")->text(), "");
    EXPECT_EQ(Controle("edtTabPreco")->text(), "");
    EXPECT_TRUE(form.Dm()->OsVazio("OSSP_TPRC_GENE_ID_TAB_PRC"));
  });
}

// A customer changed through the search button on an order with lines:
// once the question is answered Yes, the table the user chose for the
// previous customer goes with the lines.
class TfCadOsSimpBuscaClienteTest : public TfCadOsSimpTabelaTest {};

TEST_F(TfCadOsSimpBuscaClienteTest, YesToTheQuestionClearsTheChosenTableBeforeTheSearch) {
  // Starts with customer 16, who has no table, so the one on the order is certainly the user's
  // choice.
  Abre("dsInsert;16;", [&](TfCad_Os_Simp& form) {
    Digita("edtCodTabPreco", "1");
    EXPECT_EQ(Controle("edtTabPreco")->text(), "VAREJO");
    // The added service is what makes the change of customer ask. In
    // ThePreviousCustomersOwnTableGoesAndAChosenOneStays the order has no lines, nothing is asked,
    // and the chosen table stays.
    Servico("101");
    ASSERT_EQ(form.Dm()->cdsOs_Servicos.RowCount(), 1u) << ::testing::PrintToString(Mensagens());
    host_->Dialogs().QueueAnswer(6);
    f().FilaEscolhaRegistro(0);  // ANA COSTA, first by name, no table of her own
    form.findChild<QToolButton*>("btnLocalizaCliente")->click();
    EXPECT_EQ(Controle("edtCli_Desc")->text(), "ANA COSTA");
    EXPECT_EQ(form.Dm()->cdsOs_Servicos.RowCount(), 0u);
    EXPECT_EQ(Controle("edtCodTabPreco")->text(), "");
    EXPECT_EQ(Controle("edtTabPreco")->text(), "");
    Botao("btnOK")->click();
    EXPECT_FALSE(form.isVisible()) << ::testing::PrintToString(Mensagens());
  });
  // The table is stored as a key of three columns, and all three must be null; a key cleared in
  // part would still point at something.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_SIMPLIFICADA WHERE OSSP_CLIE_ID = 17 AND OSSP_TPRC_GENE_ID_TAB_PRC IS NULL"
                  " AND OSSP_TPRC_GENE_EMPR_ID_TAB_PRC IS NULL AND OSSP_TPRC_GENE_TGEN_ID_TAB_PRC IS NULL"),
            1);
}

}  // namespace
}  // namespace packages::serviceorders::ui
