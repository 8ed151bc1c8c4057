/*
 * Drives the simplified service order list as a clerk would, against a test database. A test seeds
 * orders and phases, opens the window by its class name through the host, and usually works on the
 * live widgets in a callback that closes the window with reject(). Results are read from the
 * list's data set, the messages shown, the routines requested and the stored rows. Seeding comes
 * before the opening because the list is read then, and answers to modal dialogs are queued before
 * the click that raises them. One test checks the grid colours without a window or database.
 */
#include "packages/serviceorders/ui/tfos_simplificada.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QListWidget>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QTableView>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "packages/serviceorders/testing_desk.h"
#include "packages/serviceorders/ui/cores_os.h"
#include "packages/serviceorders/ui/serviceorders_package.h"
#include "packages/serviceorders/ui/tfcad_os_simp.h"

namespace packages::serviceorders::ui {
namespace {

// googletest builds a new fixture object for each test, so the registration below runs before
// every body and the class name given to Abre can be resolved.
class TfOsSimplificadaTest : public testing::Balcao {
 protected:
  // The name given here is the one under which the last test lists the package's forms and removes
  // the package.
  TfOsSimplificadaTest() { host_->Registra(Register, "serviceorders"); }
};

// With a parameter the window works as a command: the text after the semicolon is the order's id,
// and the outcome is read back from WindowsReturn as "OK;" or "ERROR;".
TEST_F(TfOsSimplificadaTest, CommandCancelsTheOrderAndRepliesThroughTheMailbox) {
  // The order is worth 100 and the payment below is also 100, so the closing has the whole amount
  // covered and can be asserted before the cancellation is tried.
  Ordem(42, 100);
  Abre(42);
  Paga(1, 100);
  ASSERT_TRUE(pagamentos_->GravaEncerrada(*estoque_));
  // The cancellation runs inside Abre, so its answers must be waiting beforehand: record 0 for the
  // phase chooser, the button to press once that chooser appears, and the text given as the
  // reason.
  f().FilaEscolhaRegistro(0);
  PressionaQuandoAparecer("btnPesq_Tipo_Pagto");
  host_->Perguntas().QueueAnswer("desistencia do cliente");
  auto abertura = host_->Abre("TfOs_Simplificada", "SERVICEORDERS;42");
  ASSERT_TRUE(abertura.aberto) << abertura.erro;
  EXPECT_EQ(f().WindowsReturn(), "OK;") << ::testing::PrintToString(Mensagens());
  // State 3 is the cancelled state. It is read from the table, so the reply alone does not pass
  // the test.
  EXPECT_EQ(Conta("SELECT OSSP_STATUS FROM OS_SIMPLIFICADA WHERE OSSP_ID = 42"), 3);
  // No order 77 was seeded. The cancellation must fail with both a reply for the caller and a
  // message for the clerk.
  abertura = host_->Abre("TfOs_Simplificada", "SERVICEORDERS;77");
  EXPECT_EQ(f().WindowsReturn(), "ERROR;");
  EXPECT_EQ(Mensagens().back(), "Não foi possivel Cancelar a O.S.");
}

TEST_F(TfOsSimplificadaTest, PanelFiltersByCustomerAndPhases) {
  // Orders 40 and 41 are in progress, with 41 belonging to customer 16. Order 43 is cancelled, in
  // state 3 and phase 4, so each filter below gives a different row count.
  Ordem(40, 10);
  Ordem(41, 10, 0, 1, "02.03.2026", 16);
  Ordem(43, 10, 3, 4);
  auto abertura = host_->Abre("TfOs_Simplificada", "", [&](QWidget* janela) {
    auto* form = dynamic_cast<TfOs_Simplificada*>(janela);
    ASSERT_NE(form, nullptr);
    // The colour legend reads in the order an order lives its states.
    std::vector<int> legendas;
    for (int estado : {4, 0, 1, 2, 3}) {
      auto* legenda = form->findChild<QLabel*>(QString("lblLegenda%1").arg(estado));
      ASSERT_NE(legenda, nullptr);
      // mapTo turns each label's position into the form's coordinates, so the values stay
      // comparable even when labels sit in different containers.
      legendas.push_back(legenda->mapTo(form, QPoint(0, 0)).x());
    }
    // is_sorted accepts equal values, so five labels stacked at the same x would pass it.
    // Requiring the first to be left of the last rules that out.
    EXPECT_TRUE(std::is_sorted(legendas.begin(), legendas.end()) && legendas.front() < legendas.back())
        << ::testing::PrintToString(legendas);
    // Phases of type 0 start checked: the cancelled order is not listed.
    EXPECT_EQ(form->Fases(), "(0,0)");
    EXPECT_EQ(form->Dm().cdsOs_Simplificada.RowCount(), 2u);
    // setText does not emit editingFinished, so the exit handler that looks up the customer's name
    // is called by hand.
    form->findChild<QLineEdit*>("edtCod_Clie")->setText("16");
    form->edtCod_ClieExit();
    EXPECT_EQ(form->findChild<QLineEdit*>("edtCliente")->text().toStdString(), "JOAO PEREIRA");
    form->findChild<QPushButton*>("btnFiltrar")->click();
    ASSERT_EQ(form->Dm().cdsOs_Simplificada.RowCount(), 1u);
    EXPECT_EQ(TdmOs_Simplificada::Inteiro(form->Dm().cdsOs_Simplificada.Get(0, "OSSP_ID")), 41);
    form->findChild<QPushButton*>("btnLimpar")->click();
    // Three rows means the clearing dropped the phase filter as well as the customer: the
    // cancelled order 43 is now listed beside 40 and 41.
    EXPECT_EQ(form->Dm().cdsOs_Simplificada.RowCount(), 3u);
    EXPECT_TRUE(form->findChild<QLineEdit*>("edtCod_Clie")->text().isEmpty());
    // The customer's name goes with its code.
    EXPECT_TRUE(form->findChild<QLineEdit*>("edtCliente")->text().isEmpty());
    // "&Limpar" acts once per opening of the list.
    form->findChild<QLineEdit*>("edtCod_Clie")->setText("16");
    form->findChild<QPushButton*>("btnFiltrar")->click();
    ASSERT_EQ(form->Dm().cdsOs_Simplificada.RowCount(), 1u);
    form->findChild<QPushButton*>("btnLimpar")->click();
    // The second press changes nothing: the row count stays at 1 and the typed code 16 is kept.
    EXPECT_EQ(form->Dm().cdsOs_Simplificada.RowCount(), 1u);
    EXPECT_EQ(form->findChild<QLineEdit*>("edtCod_Clie")->text().toStdString(), "16");
    form->reject();
  });
  EXPECT_TRUE(abertura.aberto) << abertura.erro;
}

TEST_F(TfOsSimplificadaTest, ListShowsTitledFormattedColumnsAndHidesTheKeys) {
  Ordem(40, 1234.5);
  auto abertura = host_->Abre("TfOs_Simplificada", "", [&](QWidget* janela) {
    auto* form = dynamic_cast<TfOs_Simplificada*>(janela);
    ASSERT_NE(form, nullptr);
    // Reloaded once more, as a filtering does: the columns stay arranged.
    form->btnFiltrarClick();
    QTableView* grade = form->grdBasico();
    const QAbstractItemModel* m = grade->model();
    ASSERT_EQ(m->rowCount(), 1);
    const platform::db::DataSet& lista = form->Dm().cdsOs_Simplificada;
    // Finds a column by its field name, relying on the model's columns following the data set's
    // field order. The lambda returns a value, so it cannot use ASSERT; it records a failure and
    // falls back to column 0.
    auto coluna = [&](const char* campo) {
      for (size_t f = 0; f < lista.FieldCount(); ++f) {
        if (lista.FieldName(f) == campo) return static_cast<int>(f);
      }
      ADD_FAILURE() << campo;
      return 0;
    };
    // The visible titles, in the grid's order.
    const QHeaderView* cab = grade->horizontalHeader();
    std::vector<std::string> titulos;
    // Matches upper-case words joined by underscores, such as OSSP_VALOR_OS. A hit means a visible
    // column was left with its raw field name as title.
    const QRegularExpression nomeDeCampo("[A-Z][A-Z0-9]*(_[A-Z0-9]+)+");
    for (int v = 0; v < cab->count(); ++v) {
      // Walks the header by screen position and converts to the model's column, so the titles come
      // out in the order the clerk sees even if columns were moved.
      const int c = cab->logicalIndex(v);
      if (grade->isColumnHidden(c)) continue;
      const QString titulo = m->headerData(c, Qt::Horizontal).toString();
      EXPECT_FALSE(nomeDeCampo.match(titulo).hasMatch()) << titulo.toStdString();
      titulos.push_back(titulo.toStdString());
    }
    const std::vector<std::string> esperados = {
        "Nr. O.S", "Cliente", "Equipamento", "DDD", "Nrº Telefone", "Técnico", "Fase", "Dt. Entrada / Cadastro",
        "Agendamento", "Dt. Saida / Finalização", "Vlr. Serviço", "Vlr. Peças", "Desconto", "Total O.S.", "Total pago",
        "Nota Fiscal"};
    EXPECT_EQ(titulos, esperados);
    EXPECT_EQ(form->frmLocalizar().Caption().toStdString(), "Localizar O.S");
    // The printing menu is there, hidden, with its entries.
    auto* impressao = form->findChild<QPushButton*>("btnImpressao");
    ASSERT_NE(impressao, nullptr);
    // isVisibleTo asks whether the button would show if the form did, so the check does not depend
    // on whether the form itself is on screen.
    EXPECT_FALSE(impressao->isVisibleTo(form));
    ASSERT_NE(impressao->menu(), nullptr);
    EXPECT_EQ(impressao->menu()->actions().size(), 7);
    // Keys and what only the code reads are there, hidden.
    for (const char* campo : {"OSSP_ID", "OSSP_EMPR_ID", "OSSP_CLIE_ID", "FASE", "SITUACAO_NF", "OSFS_GENE_ID_TP_FASE"}) {
      EXPECT_TRUE(grade->isColumnHidden(coluna(campo))) << campo;
    }
    // Reads the text the grid displays for row 0, so the checks below cover formatting and not
    // only the stored value.
    auto texto = [&](const char* campo) { return m->index(0, coluna(campo)).data().toString().toStdString(); };
    // The seeded 1234.5 shows with a dot for thousands, a comma for decimals and two decimal
    // places.
    EXPECT_EQ(texto("OSSP_VALOR_OS"), "1.234,50");
    EXPECT_EQ(texto("OSSP_VALOR_DESCONTO"), "0,00");
    EXPECT_EQ(texto("OSSP_DTA_CADASTRO"), "01/03/2026");
    // The number is "000", the order's id and "-00", not the id padded to a fixed width: order
    // 100000 in a later test reads "000100000-00".
    EXPECT_EQ(texto("OSSP_NUMERO"), "00040-00");
    // Every shown title fits its column.
    for (int c = 0; c < m->columnCount(); ++c) {
      if (grade->isColumnHidden(c)) continue;
      // The title is measured in the header's own font, because a width that suits one font or
      // text size can cut the title in another.
      EXPECT_GE(cab->sectionSize(c), cab->fontMetrics().horizontalAdvance(m->headerData(c, Qt::Horizontal).toString()))
          << c;
    }
    form->reject();
  });
  EXPECT_TRUE(abertura.aberto) << abertura.erro;
}

// CorGradeOS needs only a data set, a row and a field name, so an in-memory set with the fields
// used here is enough.
TEST(CoresOsTest, StateAndInvoiceColumnsAreColouredByTheirStates) {
  using platform::db::Value;
  platform::db::DataSet lista = platform::db::DataSet::EmMemoria({{"OSSP_STATUS", {Value::Kind::kInteger}},
                                                                  {"FASE", {Value::Kind::kText}},
                                                                  {"TEM_NF", {Value::Kind::kInteger}},
                                                                  {"SITUACAO_NF", {Value::Kind::kInteger}}});
  // One row of the grid and the colours expected for it: the order's state sets the state cell's
  // background, and the invoice's situation sets the background and text of the TEM_NF cell.
  struct Caso {
    Value estado, situacao;
    const char* fundoEstado;
    const char* fundoNota;  // nullptr: drawn as usual
    const char* textoNota;
  };
  // The ten cases cover states 0 to 4 and situations -1 to 7. An unset situation, -1 and 0 share
  // one result, text and background both #f1f0ec, which makes the cell's 55 disappear. Situations
  // 1 to 6 each have their own background, and 7 has no colour at all.
  const std::vector<Caso> casos = {
      {Value(int64_t{0}), Value(), "#ffff7d", "#f1f0ec", "#f1f0ec"},
      {Value(int64_t{1}), Value(int64_t{-1}), "#2285fd", "#f1f0ec", "#f1f0ec"},
      {Value(int64_t{2}), Value(int64_t{3}), "#a9efa7", "#2291ff", "#ffffff"},
      {Value(int64_t{3}), Value(int64_t{4}), "#ff5e5e", "#ff6464", "#ffffff"},
      {Value(int64_t{4}), Value(int64_t{5}), "#ffc184", "#ffffb7", "#000000"},
      {Value(int64_t{2}), Value(int64_t{7}), "#a9efa7", nullptr, nullptr},
      {Value(int64_t{0}), Value(int64_t{0}), "#ffff7d", "#f1f0ec", "#f1f0ec"},
      {Value(int64_t{2}), Value(int64_t{1}), "#a9efa7", "#b0ffff", "#000000"},
      {Value(int64_t{2}), Value(int64_t{2}), "#a9efa7", "#a6d2ff", "#000000"},
      {Value(int64_t{2}), Value(int64_t{6}), "#a9efa7", "#8080ff", "#000000"},
  };
  for (size_t i = 0; i < casos.size(); ++i) {
    const size_t l = lista.Append();
    lista.Set(l, "OSSP_STATUS", casos[i].estado);
    lista.Set(l, "FASE", "FASE X");
    // The same value goes in every row, so differences in this cell's colours can only come from
    // the situation or the state.
    lista.Set(l, "TEM_NF", int64_t{55});
    lista.Set(l, "SITUACAO_NF", casos[i].situacao);
    lista.Post(l);
  }
  for (size_t i = 0; i < casos.size(); ++i) {
    SCOPED_TRACE(i);
    const auto estado = CorGradeOS(lista, i, "OSSP_STATUS");
    // The value is dereferenced next, which is undefined on an empty optional, so the test has to
    // stop here if no colour came back.
    ASSERT_TRUE(estado.has_value());
    EXPECT_EQ(estado->fundo.name().toStdString(), casos[i].fundoEstado);
    // The colour also carries replacement text: the state cell shows the phase's name instead of
    // the state's number.
    EXPECT_EQ(estado->conteudo.value_or("").toStdString(), "FASE X");
    const auto nota = CorGradeOS(lista, i, "TEM_NF");
    // A null expected background means no colour may be returned. Situation 7 is the case that
    // reaches this with an empty result.
    ASSERT_EQ(nota.has_value(), casos[i].fundoNota != nullptr);
    if (nota) {
      EXPECT_EQ(nota->fundo.name().toStdString(), casos[i].fundoNota);
      EXPECT_EQ(nota->texto.name().toStdString(), casos[i].textoNota);
    }
    // The phase's own field gets no colour. Its text is shown through the state column.
    EXPECT_FALSE(CorGradeOS(lista, i, "FASE").has_value());
  }
}

// A company with no active phase in progress cannot use the service orders:
// the list says so and closes by itself.
TEST_F(TfOsSimplificadaTest, WithoutAPhaseInProgressTheListSaysSoAndCloses) {
  // Type 0 marks the phases in progress. Deactivating them before the opening leaves the window
  // none to work with.
  Executa("UPDATE OSS_FASE SET OSFS_ATIVO = 0 WHERE OSFS_GENE_ID_TP_FASE = 0");
  // No callback is passed, so nothing in the test closes the window. Abre still reports it as
  // opened, because the refusal comes from the window itself.
  auto abertura = host_->Abre("TfOs_Simplificada", "");
  ASSERT_TRUE(abertura.aberto) << abertura.erro;
  ASSERT_FALSE(Mensagens().empty());
  EXPECT_EQ(Mensagens().back(),
            "ATENÇÃO\r\n\r\nÉ necessário pelo menos uma Fase do tipo ANDAMENTO cadastrada para usar a Ordem de "
            "Serviço.");
}

// "Gerar Nota Fiscal Eletrônica..." on the current order: the refusals, in
// their order, and a closed order with parts handed to the invoicing.
TEST_F(TfOsSimplificadaTest, InvoiceMenuRefusesWhatCannotBeInvoiced) {
  // An order to seed and what the menu must do with it: a message, the invoicing dialog, or
  // neither.
  struct Caso {
    int os;
    double pecas;
    int estado;
    int situacaoNota;  // -1: no invoice
    const char* aviso;  // null: nothing said
    bool emissao;       // the invoicing dialog shows
  };
  // Each order isolates one rule. Order 50 is closed, so only its zero in parts can refuse it; 51
  // and 52 have parts but the wrong state; 53 is closed with parts but has an invoice in situation
  // 4. Order 54, in state 0, gets neither message nor dialog, and only 55 passes every check.
  const std::vector<Caso> casos = {
      {50, 0, 2, -1, "Esta Ordem de Serviço não possui peças para emissão de nota fiscal!", false},
      {51, 10, 1, -1, "Não é possível emitir a Nota Fiscal desta Ordem de Serviço, encerre-a antes!", false},
      {52, 10, 3, -1, "Não é possível emitir a Nota Fiscal de uma Ordem de Serviço cancelada!", false},
      {53, 10, 2, 4, "Já foi processada uma nota para esta O.S..", false},
      {54, 10, 0, -1, nullptr, false},
      {55, 10, 2, -1, nullptr, true},
  };
  for (const Caso& caso : casos) {
    // Closed orders get phase 3 and the others phase 1. The cancelled order 52 therefore sits in
    // an ordinary phase, and its refusal has to come from its state.
    Ordem(caso.os, caso.pecas, caso.estado, caso.estado == 2 ? 3 : 1);
    if (caso.situacaoNota >= 0) {
      // The invoice reuses the order's id as its own key and as NTFI_PEDIDO, which ties it to the
      // order.
      Executa("INSERT INTO NOTAS_FISCAIS (NTFI_ID, NTFI_EMPR_ID, NTFI_SITUACAO_NFE, NTFI_PEDIDO, NTFI_PEDIDO_EMPRESA,"
              " NTFI_ORIGEM_NOTA, NTFI_NUMERO_NOTA) VALUES (" + std::to_string(caso.os) + ", 1, " +
              std::to_string(caso.situacaoNota) + ", " + std::to_string(caso.os) + ", 1, 1, 900)");
    }
  }
  auto abertura = host_->Abre("TfOs_Simplificada", "", [&](QWidget* janela) {
    auto* form = dynamic_cast<TfOs_Simplificada*>(janela);
    ASSERT_NE(form, nullptr);
    // Phases of type 0 start checked and would hide the closed and cancelled orders. With none
    // checked, the number alone selects the row.
    for (int i = 0; i < form->findChild<QListWidget*>("chkFase")->count(); ++i) {
      form->findChild<QListWidget*>("chkFase")->item(i)->setCheckState(Qt::Unchecked);
    }
    for (const Caso& caso : casos) {
      SCOPED_TRACE(caso.os);
      form->findChild<QLineEdit*>("edtNrOS")->setText(QString("000%1-00").arg(caso.os));
      form->btnFiltrarClick();
      // The menu acts on the current order, so a single listed row guarantees that it judges the
      // order of this case.
      ASSERT_EQ(form->Dm().cdsOs_Simplificada.RowCount(), 1u);
      // Messages pile up over the loop. Counting them first lets the checks require exactly one
      // new message, or none.
      const size_t avisos = Mensagens().size();
      // The invoicing dialog, when it shows, is left with "&Cancelar".
      QString mostrada;
      QTimer espera;
      espera.setInterval(20);
      // trigger() does not return while a modal dialog is open, so the dialog must be closed from
      // inside its event loop, where this timer still fires. The list itself can be the active
      // modal window and is skipped. The timer stops before the click so that it cannot press
      // again.
      QObject::connect(&espera, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (w == nullptr || w == form) return;
        if (auto* b = w->findChild<QAbstractButton*>("btnCancelar")) {
          mostrada = w->objectName();
          espera.stop();
          b->click();
        }
      });
      if (caso.emissao) espera.start();
      // Taken before the trigger because requests also accumulate. Leaving the dialog with its
      // cancel button must not add one.
      const size_t rotinas = f().RotinasPedidas().size();
      form->findChild<QAction*>("GerarNotaFiscal1")->trigger();
      if (caso.aviso == nullptr) {
        EXPECT_EQ(Mensagens().size(), avisos) << ::testing::PrintToString(Mensagens());
      } else {
        ASSERT_EQ(Mensagens().size(), avisos + 1);
        EXPECT_EQ(Mensagens().back(), caso.aviso);
      }
      // The dialog's object name is recorded only when one was found, so an empty name stands for
      // no dialog.
      EXPECT_EQ(!mostrada.isEmpty(), caso.emissao) << mostrada.toStdString();
      // Nothing is generated.
      EXPECT_EQ(f().RotinasPedidas().size(), rotinas);
    }
    form->reject();
  });
  EXPECT_TRUE(abertura.aberto) << abertura.erro;
}

// The list was read before another workstation cancelled the order: the
// invoice menu judges the order as stored, so no invoice is made for it.
TEST_F(TfOsSimplificadaTest, InvoiceMenuJudgesTheOrderAsStoredNow) {
  // Closed, in state 2 and phase 3, with parts: as listed, this order would be accepted for
  // invoicing, like order 55 in the test above.
  Ordem(56, 10, 2, 3);
  auto abertura = host_->Abre("TfOs_Simplificada", "", [&](QWidget* janela) {
    auto* form = dynamic_cast<TfOs_Simplificada*>(janela);
    ASSERT_NE(form, nullptr);
    form->findChild<QLineEdit*>("edtNrOS")->setText("00056-00");
    for (int i = 0; i < form->findChild<QListWidget*>("chkFase")->count(); ++i) {
      form->findChild<QListWidget*>("chkFase")->item(i)->setCheckState(Qt::Unchecked);
    }
    form->btnFiltrarClick();
    ASSERT_EQ(form->Dm().cdsOs_Simplificada.RowCount(), 1u);
    // Written straight to the database after the list was filled. The list's row still says state
    // 2 while the stored order is in state 3, so the expected message can only come from reading
    // it again.
    Executa("UPDATE OS_SIMPLIFICADA SET OSSP_STATUS = 3, OSSP_OSFS_ID = 4 WHERE OSSP_ID = 56");
    const size_t rotinas = f().RotinasPedidas().size();
    // An invoicing dialog, should one show, is left with "&Cancelar".
    bool dialogo = false;
    // The timer runs although no dialog is expected: one that did appear would otherwise hold
    // trigger() for ever. Here it fails the check below instead, and the timer keeps running until
    // trigger() returns.
    QTimer espera;
    espera.setInterval(20);
    QObject::connect(&espera, &QTimer::timeout, [&] {
      QWidget* w = QApplication::activeModalWidget();
      if (w == nullptr || w == form) return;
      if (auto* b = w->findChild<QAbstractButton*>("btnCancelar")) {
        dialogo = true;
        b->click();
      }
    });
    espera.start();
    form->findChild<QAction*>("GerarNotaFiscal1")->trigger();
    espera.stop();
    EXPECT_FALSE(dialogo);
    // back() on an empty list is undefined, so silence is compared as an empty string and fails
    // normally.
    EXPECT_EQ(Mensagens().empty() ? std::string() : Mensagens().back(),
              "Não é possível emitir a Nota Fiscal de uma Ordem de Serviço cancelada!");
    EXPECT_EQ(f().RotinasPedidas().size(), rotinas);
    form->reject();
  });
  EXPECT_TRUE(abertura.aberto) << abertura.erro;
}

// "&Nova O.S": a saved order leaves the edit form open on the next new
// order, and the list shows the saved one once the form is left.
TEST_F(TfOsSimplificadaTest, ANewOrderSavedFromTheListStartsTheNextAndIsListed) {
  auto abertura = host_->Abre("TfOs_Simplificada", "", [&](QWidget* janela) {
    auto* form = dynamic_cast<TfOs_Simplificada*>(janela);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Dm().cdsOs_Simplificada.RowCount(), 0u);
    std::string gravada;
    // The hook receives the edit form while btnNovoClick is still running, so it has to be set
    // before that call.
    form->OnCadastro = [&](TfCad_Os_Simp& cadastro) {
      auto* cliente = cadastro.findChild<QLineEdit*>("edtClie_ID");
      cliente->setText("15");
      // setText clears the modified flag and emits no editingFinished. Both are supplied by hand
      // so that the field reacts as if the clerk had typed the code and left it.
      cliente->setModified(true);
      Q_EMIT cliente->editingFinished();
      // The number must be read before the save, because the form then moves on to the next order
      // and shows another one.
      gravada = cadastro.findChild<QLabel*>("lblNum_OS")->text().toStdString();
      cadastro.btnOK()->click();
      EXPECT_TRUE(cadastro.isVisible()) << ::testing::PrintToString(Mensagens());
      EXPECT_TRUE(cadastro.findChild<QLineEdit*>("edtCli_Desc")->text().isEmpty());
      EXPECT_NE(cadastro.findChild<QLabel*>("lblNum_OS")->text().toStdString(), gravada);
    };
    form->btnNovoClick();
    // The list started empty, so this row shows that it was read again after the edit form was
    // left.
    ASSERT_EQ(form->Dm().cdsOs_Simplificada.RowCount(), 1u);
    EXPECT_EQ(TdmOs_Simplificada::Texto(form->Dm().cdsOs_Simplificada.Get(0, "OSSP_NUMERO")), gravada);
    form->reject();
  });
  EXPECT_TRUE(abertura.aberto) << abertura.erro;
  // Only the saved order is stored. The blank one that the form had started leaves no row behind.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_SIMPLIFICADA"), 1);
}

// The next order typed after a save from the list starts blank: nothing of
// the saved one stays on the form or reaches the next, and the phase buttons
// start again from the first in-progress phase.
TEST_F(TfOsSimplificadaTest, TheNextOrderTypedAfterASaveFromTheListStartsBlank) {
  // A third active phase in progress, placed after the others. If the phase button kept its
  // position across the save, the next press would have somewhere to go beyond EM REPARO, and the
  // test would see it.
  Executa("INSERT INTO OSS_FASE (OSFS_ID, OSFS_EMPR_ID, OSFS_DESCRICAO, OSFS_ORDEM, OSFS_ATIVO,"
          " OSFS_GENE_EMPR_ID_TP_FASE, OSFS_GENE_TGEN_ID_TP_FASE, OSFS_GENE_ID_TP_FASE) VALUES"
          " (7, 1, 'TESTADA', 3, 1, 0, 520, 0)");
  // The label belongs to the extra field that DBEdit3 fills, which is stored in OSSP_CAMPO1_CAPA
  // and checked at the end.
  Executa("UPDATE CONF_OS_SIMP SET CFOS_EFET_MANT_EQUIP = 1, CFOS_LBL_CAMPO1_CAPA = 'KM Entrada'");
  int direito = 200;
  // Each row needs its own key, so the counter gives 200, 201 and 202 to menus 1526, 1529 and
  // 1530.
  for (int menu : {1526, 1529, 1530}) {
    Executa("INSERT INTO USUARIO_M (USRM_ID, USRM_USER_ID, USRM_EMPR_ID, USRM_MENU_ID) VALUES (" +
            std::to_string(direito++) + ", 1, 1, " + std::to_string(menu) + ")");
  }
  const std::vector<const char*> memos = {"memoAcessorios", "memoDefeito", "DBMemo5", "DBMemo2"};
  // edtDesc_Equip and DBEdit5 are not typed into by this test, yet they must be blank after the
  // save as well.
  const std::vector<const char*> edits = {"DBEdit1", "DBEdit3", "edtCod_Equip", "edtDesc_Equip", "edtTec_Laudo", "DBEdit5"};
  auto abertura = host_->Abre("TfOs_Simplificada", "", [&](QWidget* janela) {
    auto* form = dynamic_cast<TfOs_Simplificada*>(janela);
    ASSERT_NE(form, nullptr);
    form->OnCadastro = [&](TfCad_Os_Simp& cadastro) {
      // Types into a field and leaves it, as the previous test does by hand. A missing widget
      // fails the test but returns only from this lambda, not from the hook.
      auto digita = [&](const char* nome, const QString& texto) {
        auto* e = cadastro.findChild<QLineEdit*>(nome);
        ASSERT_NE(e, nullptr) << nome;
        e->setText(texto);
        e->setModified(true);
        Q_EMIT e->editingFinished();
      };
      auto fase = [&] { return cadastro.findChild<QLabel*>("DBText3")->text().toStdString(); };
      digita("edtClie_ID", "15");
      digita("edtCod_Equip", "7");
      digita("edtTec_Laudo", "3");
      for (const char* m : memos) cadastro.findChild<QPlainTextEdit*>(m)->setPlainText("TEXTO DA PRIMEIRA");
      cadastro.findChild<QLineEdit*>("DBEdit1")->setText("NOTA DA PRIMEIRA");
      cadastro.findChild<QLineEdit*>("DBEdit3")->setText("12000");
      // One press moves the phase from ABERTA to EM REPARO, which is stored as phase 2.
      cadastro.findChild<QToolButton*>("SpeedButton13")->click();
      ASSERT_EQ(fase(), "EM REPARO");
      cadastro.btnOK()->click();
      ASSERT_TRUE(cadastro.isVisible()) << ::testing::PrintToString(Mensagens());
      for (const char* m : memos) EXPECT_TRUE(cadastro.findChild<QPlainTextEdit*>(m)->toPlainText().isEmpty()) << m;
      for (const char* e : edits) EXPECT_TRUE(cadastro.findChild<QLineEdit*>(e)->text().isEmpty()) << e;
      EXPECT_EQ(fase(), "ABERTA");
      // The same single press must give the same phase again, which proves that the button
      // restarted from ABERTA along with the label.
      cadastro.findChild<QToolButton*>("SpeedButton13")->click();
      EXPECT_EQ(fase(), "EM REPARO");
      // Only the customer is typed for the second order, so anything else found in its row must
      // have come from the first.
      digita("edtClie_ID", "16");
      cadastro.btnOK()->click();
      EXPECT_TRUE(cadastro.isVisible()) << ::testing::PrintToString(Mensagens());
    };
    form->btnNovoClick();
    form->reject();
  });
  EXPECT_TRUE(abertura.aberto) << abertura.erro;
  // All conditions sit in one query, so the count is 1 only if a single row holds every value
  // typed for the first order.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_SIMPLIFICADA WHERE OSSP_CLIE_ID = 15 AND OSSP_CLEQ_ID = 7 AND OSSP_OSTC_ID = 3"
                  " AND OSSP_ANOTACOES = 'NOTA DA PRIMEIRA' AND OSSP_CAMPO1_CAPA = '12000' AND OSSP_OSFS_ID = 2"),
            1);
  // The untouched fields must be stored as NULL, not as empty text. Phase 2 is the one value both
  // orders share, because the button was pressed for each.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_SIMPLIFICADA WHERE OSSP_CLIE_ID = 16 AND OSSP_CLEQ_ID IS NULL"
                  " AND OSSP_OSTC_ID IS NULL AND OSSP_ACESSORIO IS NULL AND OSSP_DEFEITO IS NULL AND OSSP_LAUDO_F IS NULL"
                  " AND OSSP_OBS IS NULL AND OSSP_ANOTACOES IS NULL AND OSSP_CAMPO1_CAPA IS NULL AND OSSP_OSFS_ID = 2"),
            1);
}

TEST_F(TfOsSimplificadaTest, PanelSearchesToolsAndEditingFromTheList) {
  Ordem(40, 10);
  // A six-digit order, whose number reads before the others as text: the
  // number search lists the orders by id.
  Ordem(100000, 10);
  // The shop's own word for the technician must reach the menu entry checked below, so it is set
  // before the window opens.
  Executa("UPDATE CONF_OS_SIMP SET CFOS_LBL_TECNICO = 'Mecânico'");
  auto abertura = host_->Abre("TfOs_Simplificada", "", [&](QWidget* janela) {
    auto* form = dynamic_cast<TfOs_Simplificada*>(janela);
    ASSERT_NE(form, nullptr);
    // The panel starts collapsed and the toggle opens it.
    auto* painel = form->findChild<QWidget*>("panelFiltro");
    auto* dica = form->findChild<QLabel*>("lblTexto");
    // The heights tell the two states apart: 27 shows the panel's strip alone and 175 the whole
    // panel. The hint text changes with them.
    EXPECT_EQ(painel->height(), 27);
    EXPECT_EQ(dica->text().toStdString(), "<< Clique aqui para expandir");
    form->findChild<QToolButton*>("btnFlat")->click();
    EXPECT_EQ(painel->height(), 175);
    EXPECT_EQ(dica->text().toStdString(), "<< Clique aqui para recolher");
    // Customer by typed code and by search; order number by search.
    auto* codigo = form->findChild<QLineEdit*>("edtCod_Clie");
    codigo->setText("15");
    form->edtCod_ClieExit();
    EXPECT_FALSE(form->findChild<QLineEdit*>("edtCliente")->text().isEmpty());
    // No customer has this code. Leaving the field clears the code and the name left there by
    // customer 15, so the panel cannot show a name that goes with no code.
    codigo->setText("999");
    form->edtCod_ClieExit();
    EXPECT_TRUE(codigo->text().isEmpty());
    EXPECT_TRUE(form->findChild<QLineEdit*>("edtCliente")->text().isEmpty());
    // The choice is queued before the click because the search asks for a record before it
    // returns. By id, row 0 is order 40; sorted as text, "000100000-00" would come first.
    f().FilaEscolhaRegistro(0);
    form->findChild<QToolButton*>("btnPesqNrOS")->click();
    EXPECT_EQ(form->findChild<QLineEdit*>("edtNrOS")->text().toStdString(), "00040-00");
    // Alt+Down in the code edits opens the same searches.
    f().FilaEscolhaRegistro(1);
    QKeyEvent altBaixo(QEvent::KeyPress, Qt::Key_Down, Qt::AltModifier);
    // sendEvent delivers the key and returns after it was handled, so the result can be checked at
    // once. It does not take ownership, which lets the same event on the stack be sent again to
    // the customer field.
    QApplication::sendEvent(form->findChild<QLineEdit*>("edtNrOS"), &altBaixo);
    EXPECT_EQ(form->findChild<QLineEdit*>("edtNrOS")->text().toStdString(), "000100000-00");
    f().FilaEscolhaRegistro(1);
    QApplication::sendEvent(codigo, &altBaixo);
    EXPECT_EQ(codigo->text().toStdString(), "15");
    EXPECT_EQ(form->findChild<QLineEdit*>("edtCliente")->text().toStdString(), "MARIA DA SILVA");
    // Tools: the register entries act only with their right.
    auto* fase = form->findChild<QAction*>("CadFase1");
    ASSERT_NE(fase, nullptr);
    const size_t antes = f().RotinasPedidas().size();
    fase->trigger();
    // The user was given no right to this entry, so triggering it must not request any routine.
    EXPECT_EQ(f().RotinasPedidas().size(), antes);
    EXPECT_EQ(form->findChild<QAction*>("CadT1")->text().toStdString(), "Cad. Mecânico...");
    // Editing the current order opens it in the edit form.
    form->findChild<QLineEdit*>("edtNrOS")->clear();
    form->btnFiltrarClick();
    int64_t aberta = 0;
    // Notes which order the edit form was opened on. It must be in place before btnAlterarClick,
    // which opens that form.
    form->OnCadastro = [&](TfCad_Os_Simp& cadastro) {
      aberta = TdmOs_Simplificada::Inteiro(cadastro.Dm()->Os("OSSP_ID"));
    };
    form->btnAlterarClick();
    // The number left by the search was cleared and the list read again, so both orders are listed
    // and the first, 40, is current.
    EXPECT_EQ(aberta, 40);
    form->reject();
  });
  EXPECT_TRUE(abertura.aberto) << abertura.erro;
}

// "&Imprimir O.S" hands the current order's number to the report package
// (kind 0); with nothing listed it says there is nothing to print. A new
// order needs a phase in progress, even one deactivated while the list is up.
TEST_F(TfOsSimplificadaTest, PrintAndNewOrderFromTheList) {
  Ordem(40, 10);
  auto abertura = host_->Abre("TfOs_Simplificada", "", [&](QWidget* janela) {
    auto* form = dynamic_cast<TfOs_Simplificada*>(janela);
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->Dm().cdsOs_Simplificada.RowCount(), 1u);
    form->btnImprimir()->click();
    ASSERT_FALSE(f().RotinasPedidas().empty());
    EXPECT_EQ(f().RotinasPedidas().back().pacote, "bpl\\servicereport.bpl");
    EXPECT_EQ(f().RotinasPedidas().back().classe, "TfRel_OS_Simplificada");
    // The kind comes first and the order's number after the semicolon. It is the displayed number,
    // not the id 40.
    EXPECT_EQ(f().RotinasPedidas().back().parametro, "0;00040-00");
    // The request is recorded by the test host, but no report form is open afterwards.
    EXPECT_FALSE(f().FormAberto("TfRel_OS_Simplificada"));
    // Without the report package: the box says so in the shop's words.
    f().OnPacoteInstalado = [](std::string_view) { return false; };
    const size_t pedidas = f().RotinasPedidas().size();
    form->btnImprimir()->click();
    // The hook is removed at once so that the later steps run with the package present again, and
    // a missing request there cannot be blamed on it.
    f().OnPacoteInstalado = nullptr;
    EXPECT_EQ(f().RotinasPedidas().size(), pedidas);
    EXPECT_EQ(Mensagens().back(),
              "O relatório da O.S. não pode ser impresso: o pacote de relatórios de ordem de serviço "
              "(servicereport.bpl) não está instalado neste computador.\rPeça ao suporte que o instale na pasta bpl "
              "dos programas.");
    // No order has this number, so the list is empty and there is no current order to print.
    form->findChild<QLineEdit*>("edtNrOS")->setText("999");
    form->btnFiltrarClick();
    ASSERT_EQ(form->Dm().cdsOs_Simplificada.RowCount(), 0u);
    const size_t pedidasSemOrdem = f().RotinasPedidas().size();
    form->btnImprimir()->click();
    EXPECT_EQ(f().RotinasPedidas().size(), pedidasSemOrdem);
    EXPECT_EQ(Mensagens().back(), kNenhumaOrdemParaImprimir);
    // The window is already open, so its check at opening cannot catch this. The new-order button
    // must look at the phases again, and it gives its own message.
    Executa("UPDATE OSS_FASE SET OSFS_ATIVO = 0 WHERE OSFS_GENE_ID_TP_FASE = 0");
    const size_t rotinas = f().RotinasPedidas().size();
    form->btnNovo()->click();
    EXPECT_EQ(Mensagens().back(), "Cadastre um fase do tipo andamento antes de continuar!");
    EXPECT_EQ(f().RotinasPedidas().size(), rotinas);
    form->reject();
  });
  EXPECT_TRUE(abertura.aberto) << abertura.erro;
}

// A refused cancellation leaves the list as the clerk filtered it; one that
// goes through lists the cancelled order alone.
TEST_F(TfOsSimplificadaTest, ARefusedCancellationLeavesTheListAndADoneOneShowsTheOrder) {
  Ordem(40, 10);
  Ordem(41, 10);
  // A cash register in state 0 is closed, which refuses the first attempt. Setting it back to 1
  // below is all that changes for the refusal to go away.
  Executa("UPDATE CAIXA SET CAIX_ESTADO = 0 WHERE CAIX_ID = 5");
  auto abertura = host_->Abre("TfOs_Simplificada", "", [&](QWidget* janela) {
    auto* form = dynamic_cast<TfOs_Simplificada*>(janela);
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->Dm().cdsOs_Simplificada.RowCount(), 2u);
    form->btnExcluir()->click();
    EXPECT_EQ(Mensagens().back(), "Não e possível cancelar uma O.S., o caixa não está aberto!");
    EXPECT_EQ(form->Dm().cdsOs_Simplificada.RowCount(), 2u);
    Executa("UPDATE CAIXA SET CAIX_ESTADO = 1 WHERE CAIX_ID = 5");
    // Takes the place of the phase chooser. A phase is identified by its id and its company, so
    // both are set on the order.
    form->OnEscolheFase = [&](TdmOs_Simplificada& dm) {
      dm.SetOs("OSSP_OSFS_ID", 4);
      dm.SetOs("OSSP_OSFS_EMPR_ID", 1);
    };
    host_->Perguntas().QueueAnswer("cliente desistiu");
    form->btnExcluir()->click();
    // The list goes from two orders to one, and the state read next shows that it is the one just
    // cancelled.
    ASSERT_EQ(form->Dm().cdsOs_Simplificada.RowCount(), 1u) << ::testing::PrintToString(Mensagens());
    EXPECT_EQ(TdmOs_Simplificada::Inteiro(form->Dm().cdsOs_Simplificada.Get(0, "OSSP_STATUS")), 3);
    form->reject();
  });
  EXPECT_TRUE(abertura.aberto) << abertura.erro;
}

// A refusal leaves the list as it was read: the panel's filter typed since
// and not applied does not take its place, and the order stays current.
// Nothing of the order is written.
TEST_F(TfOsSimplificadaTest, ARefusedCancellationKeepsTheListsOwnFilterAndItsCurrentOrder) {
  Ordem(40, 10);
  Ordem(41, 10, 0, 1, "02.03.2026", 16);
  Ordem(42, 10, 0, 1, "02.03.2026", 16);
  // Stays off for the whole test, so both cases below end in a refusal.
  Executa("UPDATE CONF_OS_SIMP SET CFOS_PERM_CANCELAMENTO_OSS = 0");
  auto abertura = host_->Abre("TfOs_Simplificada", "", [&](QWidget* janela) {
    auto* form = dynamic_cast<TfOs_Simplificada*>(janela);
    ASSERT_NE(form, nullptr);
    auto* cliente = form->findChild<QLineEdit*>("edtCod_Clie");
    cliente->setText("16");
    form->findChild<QPushButton*>("btnFiltrar")->click();
    const platform::db::DataSet& lista = form->Dm().cdsOs_Simplificada;
    // Sorted, because which orders are listed matters here and not their sequence.
    auto ids = [&] {
      std::vector<int64_t> v;
      for (size_t i = 0; i < lista.RowCount(); ++i) v.push_back(TdmOs_Simplificada::Inteiro(lista.Get(i, "OSSP_ID")));
      std::sort(v.begin(), v.end());
      return v;
    };
    ASSERT_EQ(ids(), (std::vector<int64_t>{41, 42}));
    // The order under the grid's cursor, or -1 when there is none. Tracking the id and not the row
    // number still works if the list is read again in another order.
    auto atual = [&] {
      const QModelIndex i = form->grdBasico()->currentIndex();
      return i.isValid() ? TdmOs_Simplificada::Inteiro(lista.Get(static_cast<size_t>(i.row()), "OSSP_ID")) : -1;
    };
    for (size_t i = 0; i < lista.RowCount(); ++i) {
      if (TdmOs_Simplificada::Inteiro(lista.Get(i, "OSSP_ID")) == 42) {
        form->grdBasico()->setCurrentIndex(form->grdBasico()->model()->index(static_cast<int>(i), 0));
      }
    }
    ASSERT_EQ(atual(), 42);
    cliente->setText("15");  // typed, not filtered

    // The cases build on each other: cancelling is still disabled when the second closes the cash
    // register, yet the expected message is the cash register's. That fixes the order of the
    // checks, cash register first and configuration second.
    const struct {
      const char* nome;
      const char* prepara;
      const char* mensagem;
    } casos[] = {
        {"cancelamento desabilitado", nullptr,
         "Não e possível cancelar uma O.S. , configuração de cancelamento desabiliatada!"},
        {"caixa fechado", "UPDATE CAIXA SET CAIX_ESTADO = 0 WHERE CAIX_ID = 5",
         "Não e possível cancelar uma O.S., o caixa não está aberto!"},
    };
    for (const auto& c : casos) {
      SCOPED_TRACE(c.nome);
      if (c.prepara != nullptr) Executa(c.prepara);
      form->btnExcluir()->click();
      EXPECT_EQ(Mensagens().back(), c.mensagem);
      // Had the refusal applied the panel's filter, customer 15 would have replaced 16 and orders
      // 41 and 42 would be gone.
      EXPECT_EQ(ids(), (std::vector<int64_t>{41, 42}));
      EXPECT_EQ(atual(), 42);
      EXPECT_EQ(Conta("SELECT OSSP_STATUS FROM OS_SIMPLIFICADA WHERE OSSP_ID = 42"), 0);
    }
    form->reject();
  });
  EXPECT_TRUE(abertura.aberto) << abertura.erro;
}

// Orders whose phase was stored without its company (an older program wrote
// only the phase's id), cancelled from the list: the order's state tells how
// its parts go back, whatever type the phases of that number have in the
// order's company or in company 0. A closed order's part, written off at the
// closing, comes back on hand; an order in progress only gives its
// reservation back to the available stock.
class FaseSemEmpresaListaTest : public TfOsSimplificadaTest {};

// Runs the same cancellation on a closed order and on one in progress, each with a phase number
// that means opposite things in companies 0 and 1, and compares the stock before and after.
TEST_F(FaseSemEmpresaListaTest, TheOrdersStateTellsHowItsPartsGoBack) {
  // The last value is the phase's type. Company 0's phase 1 is a closing phase and its phase 3 is
  // in progress, the reverse of the same numbers in company 1, so a lookup in the wrong company
  // would pick the wrong kind.
  for (const char* fase : {"(1, 0, 'ENTREGUE NA EMPRESA 0', 1, 1, 0, 520, 2)",
                           "(3, 0, 'ABERTA NA EMPRESA 0', 1, 1, 0, 520, 0)"}) {
    Executa(std::string("INSERT INTO OSS_FASE (OSFS_ID, OSFS_EMPR_ID, OSFS_DESCRICAO, OSFS_ORDEM, OSFS_ATIVO,"
                        " OSFS_GENE_EMPR_ID_TP_FASE, OSFS_GENE_TGEN_ID_TP_FASE, OSFS_GENE_ID_TP_FASE) VALUES ") + fase);
  }
  struct Caso {
    int os;
    bool encerrada;
    int fase;  // stored without its company: company 1's is of the other kind
  };
  // Order 50 is closed but carries phase 1, in progress in company 1. Order 51 is in progress but
  // carries phase 3, closed there. Trusting that company's phase would return the parts the wrong
  // way in both.
  for (const Caso& caso : {Caso{50, true, 1}, Caso{51, false, 3}}) {
    SCOPED_TRACE(caso.os);
    const std::string os = std::to_string(caso.os);
    if (caso.encerrada) {
      Ordem(caso.os, 100);
      // Closed through the real payment path, not by writing the state, so that the part is really
      // written off the stock.
      Abre(caso.os);
      Paga(1, 100);
      ASSERT_TRUE(pagamentos_->GravaEncerrada(*estoque_)) << ::testing::PrintToString(Mensagens());
    } else {
      Ordem(caso.os, 50);
      // Imitates the reservation of one unit: it leaves the available stock while the quantity on
      // hand stays the same.
      Executa("UPDATE KARDEX SET KARD_ESTOQUE_DISP = KARD_ESTOQUE_DISP - 1 WHERE KARD_PROD_ID = 201");
    }
    Executa("UPDATE OS_SIMPLIFICADA SET OSSP_OSFS_ID = " + std::to_string(caso.fase) +
            ", OSSP_OSFS_EMPR_ID = NULL WHERE OSSP_ID = " + os);
    auto kardex = [&](const char* coluna) {
      return Valor("SELECT KARD_ESTOQUE_" + std::string(coluna) + " FROM KARDEX WHERE KARD_PROD_ID = 201");
    };
    // Both figures are taken after the closing or the reservation, so the differences below come
    // from the cancellation alone.
    const double disponivel = kardex("DISP");
    const double atual = kardex("ATUAL");
    auto abertura = host_->Abre("TfOs_Simplificada", "", [&](QWidget* janela) {
      auto* form = dynamic_cast<TfOs_Simplificada*>(janela);
      ASSERT_NE(form, nullptr);
      // Its phase joins no phase of the company: the list shows it once the
      // phase filter is cleared.
      form->findChild<QPushButton*>("btnLimpar")->click();
      const platform::db::DataSet& lista = form->Dm().cdsOs_Simplificada;
      ASSERT_GT(lista.RowCount(), 0u);
      for (size_t i = 0; i < lista.RowCount(); ++i) {
        // The row is found by id because the first round's order 50 is still stored, and listed
        // too, when 51 is cancelled.
        if (TdmOs_Simplificada::Inteiro(lista.Get(i, "OSSP_ID")) == caso.os) {
          form->grdBasico()->setCurrentIndex(form->grdBasico()->model()->index(static_cast<int>(i), 0));
        }
      }
      f().FilaEscolhaRegistro(0);  // the cancellation phase, in its chooser
      PressionaQuandoAparecer("btnPesq_Tipo_Pagto");
      host_->Perguntas().QueueAnswer("cliente desistiu");
      form->btnExcluir()->click();
      form->reject();
    });
    ASSERT_TRUE(abertura.aberto) << abertura.erro;
    EXPECT_EQ(Conta("SELECT OSSP_STATUS FROM OS_SIMPLIFICADA WHERE OSSP_ID = " + os), 3)
        << ::testing::PrintToString(Mensagens());
    // The part's reservation mark must be gone as well, or the unit would count as both available
    // and reserved.
    EXPECT_EQ(Conta("SELECT OSPC_RESERVADO FROM OSS_PECAS WHERE OSPC_OSSP_ID = " + os), 0);
    // One unit becomes available again in both cases, whether it had been sold or only reserved.
    EXPECT_DOUBLE_EQ(kardex("DISP"), disponivel + 1);
    EXPECT_DOUBLE_EQ(kardex("ATUAL"), caso.encerrada ? atual + 1 : atual)
        << (caso.encerrada ? "the part written off at the closing comes back on hand"
                           : "nothing was written off: nothing comes back on hand");
  }
}

// The selected row still shows its order's state colour in the state
// column; its other cells show the selection.
TEST_F(TfOsSimplificadaTest, TheSelectedRowKeepsItsStatesColour) {
  Ordem(40, 10);
  Ordem(41, 10);
  auto abertura = host_->Abre("TfOs_Simplificada", "", [&](QWidget* janela) {
    auto* form = dynamic_cast<TfOs_Simplificada*>(janela);
    ASSERT_NE(form, nullptr);
    const platform::db::DataSet& lista = form->Dm().cdsOs_Simplificada;
    ASSERT_EQ(lista.RowCount(), 2u);
    QTableView* grade = form->grdBasico();
    // Both names are looked up in the data set and used as grid columns, since the model follows
    // its field order.
    const int estado = static_cast<int>(lista.FieldIndex("OSSP_STATUS"));
    const int nome = static_cast<int>(lista.FieldIndex("CLIE_RAZAO_SOCIAL"));
    grade->setFocus();
    grade->selectRow(0);
    // The current cell is put in the customer's column, so the state cell is part of the selected
    // row without being the current cell.
    grade->setCurrentIndex(grade->model()->index(0, nome));
    // Reads the colour really painted in a cell. The cell is scrolled into view first, because its
    // rectangle depends on the scrolling and the grab holds only the visible area. The point lies
    // 3 pixels inside the lower right corner, clear of the grid line.
    auto pixel = [&](int linha, int coluna) {
      const QModelIndex celula = grade->model()->index(linha, coluna);
      grade->scrollTo(celula);
      const QRect r = grade->visualRect(celula);
      const QImage imagem = grade->viewport()->grab().toImage();
      return imagem.pixelColor(r.right() - 3, r.bottom() - 3).name().toStdString();
    };
    // Both orders are in state 0, so the selected and the unselected row must show the same
    // colour.
    EXPECT_EQ(pixel(0, estado), CorEstadoOS(0).name().toStdString()) << "selected row";
    EXPECT_EQ(pixel(1, estado), CorEstadoOS(0).name().toStdString());
    // The two cells are compared with each other, not with a fixed colour, because the selection's
    // colour depends on the palette in use.
    EXPECT_NE(pixel(0, nome), pixel(1, nome)) << "the selection still shows on the row's other cells";
    form->reject();
  });
  EXPECT_TRUE(abertura.aberto) << abertura.erro;
}

// The data module is registered by name, as the forms are: created by its
// name on the host's helper it is the package's own, and it goes with the
// package. A data module is no form, and one name means one class.
TEST_F(TfOsSimplificadaTest, TheDataModuleIsRegisteredByName) {
  Ordem(40, 10);
  FormRegistry& registro = host_->Registry();
  // The lookup returns a pointer to the registered factory, or null when the name is unknown, so
  // it is checked before being called.
  const DataModuleFactory* fabrica = registro.FindDataModule("TdmOs_Simplificada");
  ASSERT_NE(fabrica, nullptr);
  std::unique_ptr<DataModule> modulo = (*fabrica)(host_->MainForm());
  auto* dm = dynamic_cast<TdmOs_Simplificada*>(modulo.get());
  ASSERT_NE(dm, nullptr);
  // Compares addresses: the module must work on the host's own functions object, not on an equal
  // one of its own.
  EXPECT_EQ(&dm->Funcoes(), &f());
  ASSERT_TRUE(dm->AbreOS(40));
  EXPECT_EQ(TdmOs_Simplificada::Inteiro(dm->Os("OSSP_ID")), 40);
  // Find searches the forms only, so the same name that gave a factory above gives nothing here.
  EXPECT_EQ(registro.Find("TdmOs_Simplificada"), nullptr);
  std::vector<std::string> formularios = registro.ClassesOf("serviceorders");
  // Sorted so that the comparison does not depend on the order in which the classes were
  // registered.
  std::sort(formularios.begin(), formularios.end());
  EXPECT_EQ(formularios, (std::vector<std::string>{"TfCad_Os_Simp", "TfOs_Simplificada", "Tfcad_cliente_os",
                                                   "Tfemissao_notafiscal_emissao"}));
  // The name is the data module's in capitals. Its refusal shows that names are compared without
  // regard to case, and across forms and data modules.
  EXPECT_FALSE(registro.RegisterForm("TDMOS_SIMPLIFICADA", [](QWidget*) { return std::unique_ptr<QWidget>(); }));
  // The same rule the other way round: a data module cannot take a name that a form already has.
  EXPECT_FALSE(registro.RegisterDataModule("TfOs_Simplificada", [](QWidget*) { return std::unique_ptr<DataModule>(); }));
  // Removing the package takes its data module out of the registry, as the lookup that follows
  // confirms.
  registro.RemovePackage("serviceorders");
  EXPECT_EQ(registro.FindDataModule("TdmOs_Simplificada"), nullptr);
}

}  // namespace
}  // namespace packages::serviceorders::ui
