/*
 * Drives the settings editor through its real widgets over a test database: rows are prepared with
 * SQL, the fixture's Abre opens the form, controls are found by object name, OK or Cancel is
 * clicked and the tables are read back. Alerts, answers and routine calls go through the test
 * host, where the tests queue and count them. Code that opens a modal dialog blocks until it
 * closes, so the dialog's part is queued on a zero timer beforehand. QLineEdit::setText clears the
 * modified mark, so tests that imitate typing set it again before emitting editingFinished.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <fstream>
#include <functional>

#include "packages/common/testing/test_host.h"
#include "packages/configuracoes/ui/tf_conf_impressora.h"
#include "packages/configuracoes/ui/tfcad_conf_sistema.h"
#include "packages/configuracoes/ui/tfcad_impressora.h"
#include "packages/configuracoes/ui/tfcad_mensagens.h"
#include "packages/configuracoes/ui/tfconfiguracoes.h"
#include "packages/configuracoes/pix_configuracao.h"
#include "platform/db/statement.h"
#include "platform/db/testing/consulta.h"
#include "platform/db/transaction.h"
#include "platform/testing/digita.h"

namespace packages::configuracoes::ui {
namespace {

namespace db = platform::db;

// The host with its database lives for one test. A form made by Abre is handed a raw pointer to
// impressoras_ and works on host_, so it has to be destroyed before either goes; as a local of the
// test body it is.
class AbasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Ties user 1 to company 1. Tests that work on company 0 add their own row under id 901, so
    // the two keys do not collide.
    db::ExecuteAutoCommit(host_.Conexao(), "INSERT INTO USUARIO_EMPR (USEP_ID, USEP_USER_ID, USEP_EMPR_ID) VALUES (900, 1, 1)");
  }
  // First column of the first row, as text. A query that finds no row reads "<nenhum>", which the
  // print-group test uses to tell that nothing was stored. Several values are compared at once by
  // joining them in the SQL with a separator.
  std::string Valor(const std::string& sql) { return platform::db::testing::PrimeiroTexto(host_.Conexao(), sql); }
  // Opens the settings window on row 0 in edit mode, with `impressoras` as the printers of the
  // workstation. Each call replaces the printer list, so a form from an earlier call must be gone
  // by then. An empty `pasta` stands for the test database's folder.
  std::unique_ptr<TFConfiguracoes> Abre(std::vector<std::string> impressoras, std::filesystem::path pasta = {}) {
    impressoras_ = std::make_unique<platform::ImpressorasFixas>(std::move(impressoras));
    auto form = std::make_unique<TFConfiguracoes>(host_.MainForm(), pasta.empty() ? host_.Banco().Folder() : pasta,
                                                  impressoras_.get());
    TfCad_Conf_Sistema* editor = form->Cadastro();
    // The mode has to be set before show(): the editor's showEvent runs FormShow, which reads it
    // to decide how to open the row and whether the company group is enabled.
    editor->SetModo(packages::ui::TfCadastro::Modo::kEdicao);
    editor->SetLinha(0);
    // show() and not exec(), so control returns to the test with the editor open; processEvents
    // then lets the queued show work finish before any control is read.
    editor->show();
    QApplication::processEvents();
    return form;
  }
  // Counts the alerts equal to `mensagem` since the test began, not since the last click; a
  // comparison around one step therefore needs an expected total that includes the earlier ones.
  size_t Contagem(const std::string& mensagem) {
    size_t n = 0;
    for (const auto& a : host_.Dialogs().Alertas()) n += a.mensagem == mensagem ? 1 : 0;
    return n;
  }
  // The last alert, or "" when there was none. Besides being compared, it is streamed into the
  // "editor closed" checks: an OK that leaves the editor open has usually said why in an alert.
  std::string UltimaMensagem() {
    const auto a = host_.Dialogs().Alertas();
    return a.empty() ? "" : a.back().mensagem;
  }

  packages::testing::TestHost host_;
  std::unique_ptr<platform::ImpressorasFixas> impressoras_;
};

// Two openings in one test: the first changes controls on several tabs and stores them with OK,
// the second builds a new form over the same database and reads them back. What is not stored has
// to come back at its default, which is checked as well.
TEST_F(AbasTest, PixControlsComeBackAfterOkAndTheTabsShowTheirData) {
  auto form = Abre({"Impressora A"});
  TfCad_Conf_Sistema* editor = form->Cadastro();
  for (const char* aba : {"&2.Ordem de Serviço", "&5.Mensagens do Sistema", "&6.Tele-Atendimento", "&7.Formas Pagto"}) {
    EXPECT_NE(editor->Aba(aba), nullptr) << aba;
  }
  auto* os = editor->Controle<QTabWidget>("pageConfOS");
  ASSERT_NE(os, nullptr);
  EXPECT_EQ(os->tabText(os->currentIndex()).toStdString(), "Parametros O.S");
  // The first page of the service-order tabs is hidden and yet still built: further down its check
  // box is ticked and stored like the others.
  EXPECT_FALSE(os->isTabVisible(0));
  EXPECT_EQ(editor->Controle<QLineEdit>("edtCFOS_LBL_MARCA_EQUIP")->text().toStdString(), "Marca Equipamneto");
  // Three forms are assigned out of six offered. The offered tree keeps listing the assigned ones,
  // which is why a free one has to be searched for below.
  EXPECT_EQ(editor->Controle<QTreeWidget>("treeAtrib")->topLevelItemCount(), 3);
  EXPECT_EQ(editor->Controle<QTreeWidget>("treeDisp")->topLevelItemCount(), 6);
  EXPECT_EQ(editor->Controle<QLineEdit>("edtProxySenha")->echoMode(), QLineEdit::Password);

  // The space bar moves the selected forms between the trees (stored by OK).
  auto* disp = editor->Controle<QTreeWidget>("treeDisp");
  auto* atrib = editor->Controle<QTreeWidget>("treeAtrib");
  QTreeWidgetItem* livre = nullptr;
  // Takes the first offered form that the assigned tree does not hold. Its text is compared, not
  // its position, since the two trees have different lengths.
  for (int i = 0; i < disp->topLevelItemCount() && livre == nullptr; ++i) {
    if (atrib->findItems(disp->topLevelItem(i)->text(0), Qt::MatchExactly).empty()) livre = disp->topLevelItem(i);
  }
  ASSERT_NE(livre, nullptr);
  const QString forma = livre->text(0);
  livre->setSelected(true);
  // sendEvent delivers at once and does not take ownership, so one event on the stack can serve
  // both trees.
  QKeyEvent espaco(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
  QApplication::sendEvent(disp, &espaco);
  // One more than the three it began with. The same key on the assigned tree then takes the form
  // away again, so the assignment ends as it was and OK stores no change of forms.
  ASSERT_EQ(atrib->topLevelItemCount(), 4);
  atrib->findItems(forma, Qt::MatchExactly).front()->setSelected(true);
  QApplication::sendEvent(atrib, &espaco);
  EXPECT_EQ(atrib->topLevelItemCount(), 3);
  EXPECT_TRUE(atrib->findItems(forma, Qt::MatchExactly).empty());

  // Days to revenue are shared by every company and edited from any of them;
  // the save stores what the grid holds.
  auto* dias = editor->Controle<QTableView>("gridFormasPgtoDias");
  EXPECT_TRUE(dias->isEnabled());
  db::DataSet& dsDias = form->dmConf_Sistema().cdsFormasPgtoDias;
  for (size_t r = 0; r < dsDias.RowCount(); ++r) {
    if (db::FormatValue(dsDias.Get(r, "GENE_ID")) != "4") continue;
    // Written through the view's model, the path an edit in the grid takes, and not straight into
    // the data set. The data set's row and field numbers are used as the model's, so both must
    // keep the same order.
    dias->model()->setData(dias->model()->index(static_cast<int>(r), static_cast<int>(dsDias.FieldIndex("GENE_NUMBER1"))),
                           QVariant(12));
  }

  editor->Controle<QLineEdit>("edtRecebedorNome")->setText("Mercearia");
  editor->Controle<QComboBox>("cbxRecebedorUF")->setCurrentText("MG");
  // Chosen by position here and checked by text after the reopening, where index 5 must read
  // "Sicoob"; a provider inserted before it would show up there.
  editor->Controle<QComboBox>("cbxPSPAtual")->setCurrentIndex(5);
  editor->Controle<QSpinBox>("seCobrancaExpiracao")->setValue(900);
  editor->Controle<QCheckBox>("cbAutenticacaoManual")->setChecked(true);
  editor->Controle<QLineEdit>("edSicoobTokenSandbox")->setText("token");
  editor->Controle<QLineEdit>("edSicrediArqChavePrivada")->setText("sicredi.key");
  // Each PSP's PIX key has its kind beside it; only Mercado Pago's is stored.
  for (const char* combo : {"cbBBTipoChave", "cbItauTipoChave", "cbSicrediTipoChave", "cbInterTipoChave",
                            "cbC6BankTipoChave", "cbMercadoPagoTipoChave"}) {
    auto* tipo = editor->Controle<QComboBox>(combo);
    ASSERT_NE(tipo, nullptr) << combo;
    ASSERT_EQ(tipo->count(), 6) << combo;
    EXPECT_EQ(tipo->itemText(2).toStdString(), "CPF") << combo;
    tipo->setCurrentIndex(3);
  }
  // The settings read in words, and only the files of the chosen kind of
  // certificate are offered.
  const auto rotulo = [&](const char* campo) {
    // Finds a setting's caption through the label whose buddy is the control. A control without
    // such a label gives an empty text, which matches none of the expected captions and fails with
    // the control's name.
    for (QLabel* l : editor->findChildren<QLabel*>()) {
      if (l->buddy() == editor->Controle<QWidget>(campo)) return l->text().toStdString();
    }
    return std::string();
  };
  for (const auto& [campo, texto] : {std::pair{"edtRecebedorNome", "Nome"}, std::pair{"edtProxyUser", "Usuário"},
                                     std::pair{"edtProxySenha", "Senha"}, std::pair{"seCobrancaExpiracao", "Expiração"},
                                     std::pair{"edBBClientID", "Client ID"},
                                     std::pair{"edInterChavePrivada", "Arquivo Chave Privada"}}) {
    EXPECT_EQ(rotulo(campo), texto) << campo;
  }
  for (const auto& [tipo, prefixo] : {std::pair{"rgBBTipoCertificado", std::string("edBB")},
                                      std::pair{"rgBradescoTipoCertificado", std::string("edBradesco")}}) {
    auto* combo = editor->Controle<QComboBox>(tipo);
    for (int indice : {0, 1}) {
      combo->setCurrentIndex(indice);
      // Index 0 offers the PFX file and hides the private key, index 1 the reverse. isHidden is
      // asked, not isVisible: these edits may lie on a tab that is not in front, where isVisible
      // would be false for both.
      EXPECT_EQ(editor->Controle<QWidget>((prefixo + "ArqPFX").c_str())->isHidden(), indice != 0) << tipo;
      EXPECT_EQ(editor->Controle<QWidget>((prefixo + "ArqChavePrivada").c_str())->isHidden(), indice == 0) << tipo;
    }
  }
  editor->Controle<QCheckBox>("chkCSBD_BAND_VISA")->setChecked(true);
  // The hidden older service-order page still stores its flag row.
  auto* descontoEspecial = editor->Controle<QCheckBox>("chkDescontoEspecial");
  ASSERT_NE(descontoEspecial, nullptr);
  EXPECT_FALSE(descontoEspecial->isChecked());
  descontoEspecial->setChecked(true);
  // Each brand shows its picture beside its box; a click on it ticks the box.
  for (const char* coluna : {"CSBD_BAND_VISA", "CSBD_BAND_MASTER", "CSBD_BAND_AMERICAN", "CSBD_BAND_DINERS",
                             "CSBD_BAND_HIPERCARD", "CSBD_BAND_AURA", "CSBD_BAND_SODEX", "CSBD_BAND_VR"}) {
    auto* figura = editor->Controle<QLabel>(("img" + std::string(coluna)).c_str());
    ASSERT_NE(figura, nullptr) << coluna;
    EXPECT_FALSE(figura->pixmap().isNull()) << coluna;
  }
  // Only the release is sent, which is enough for the picture to count it as a click. It ticks the
  // Diners box, while Visa was ticked at the box itself and Master is left alone.
  QMouseEvent clique(QEvent::MouseButtonRelease, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::NoButton,
                     Qt::NoModifier);
  QApplication::sendEvent(editor->Controle<QLabel>("imgCSBD_BAND_DINERS"), &clique);
  editor->btnOK()->click();
  // A closed editor is the sign that OK passed. It is an ASSERT because every query below would
  // otherwise read rows that were never stored.
  ASSERT_FALSE(editor->isVisible()) << UltimaMensagem();
  // One digit per brand in the order selected: Visa 1 by its box, Master 0 untouched, Diners 1 by
  // the click on its picture, giving "101".
  EXPECT_EQ(Valor("SELECT CSBD_BAND_VISA || CSBD_BAND_MASTER || CSBD_BAND_DINERS FROM CONF_SIST_PAGTO_BANDEIRAS"),
            "101");
  // The days are read back on company 0, though company 1's settings were edited: the row is the
  // shared one.
  EXPECT_EQ(Valor("SELECT GENE_NUMBER1 FROM GENERICA WHERE GENE_EMPR_ID = 0 AND GENE_TGEN_ID = 6 AND GENE_ID = 4"),
            "12");
  // The company is taken from the data set's own row, so the check follows whichever company the
  // editor keeps this flag under.
  EXPECT_EQ(Valor("SELECT GENE_NUMBER1 FROM GENERICA WHERE GENE_TGEN_ID = 515 AND GENE_ID = 1 AND GENE_EMPR_ID = " +
                  db::FormatValue(form->dmConf_Sistema().cds515_1.Get(0, "GENE_EMPR_ID"))),
            "1");

  // The old form goes first: Abre replaces the printer list whose pointer this form was given.
  form.reset();
  form = Abre({"Impressora A"});
  editor = form->Cadastro();
  EXPECT_EQ(editor->Controle<QLineEdit>("edtRecebedorNome")->text().toStdString(), "Mercearia");
  EXPECT_EQ(editor->Controle<QComboBox>("cbxRecebedorUF")->currentText().toStdString(), "MG");
  EXPECT_EQ(editor->Controle<QComboBox>("cbxPSPAtual")->currentText().toStdString(), "Sicoob");
  EXPECT_EQ(editor->Controle<QSpinBox>("seCobrancaExpiracao")->value(), 900);
  EXPECT_TRUE(editor->Controle<QCheckBox>("cbAutenticacaoManual")->isChecked());
  EXPECT_EQ(editor->Controle<QLineEdit>("edSicoobTokenSandbox")->text().toStdString(), "token");
  // The file name typed into edSicrediArqChavePrivada before the save is read here from another
  // edit, edSicrediGerarChavePrivada, which the opening fills with the same name.
  EXPECT_EQ(editor->Controle<QLineEdit>("edSicrediGerarChavePrivada")->text().toStdString(), "sicredi.key");
  EXPECT_EQ(editor->Controle<QComboBox>("cbMercadoPagoTipoChave")->currentIndex(), 3);
  // This combo was set to 3 together with Mercado Pago's and returns at 0, the proof that its kind
  // is not kept.
  EXPECT_EQ(editor->Controle<QComboBox>("cbBBTipoChave")->currentIndex(), 0);
  EXPECT_TRUE(editor->Controle<QCheckBox>("chkCSBD_BAND_VISA")->isChecked());
  EXPECT_TRUE(editor->Controle<QCheckBox>("chkDescontoEspecial")->isChecked());
  editor->btnCancelar()->click();
}

// The legacy counters of the company's NF-e row move into the generators
// the first time their sub-tab shows in the settings window; afterwards the
// number edits show the generators' values, that time and every later one.
TEST_F(AbasTest, AfterTheCountersMoveTheNumberEditsShowTheGeneratorsValues) {
  // Two different counters, 1200 and 340, so that a number ending up in the other kind's generator
  // would be noticed.
  db::ExecuteAutoCommit(host_.Conexao(),
                        "UPDATE CONF_NFE SET CNFE_NUMERO_NOTA = 1200, CNFE_NFCE_NUMERO_NOTA = 340, "
                        "CNFE_TIPO_INTEGRACAO = 0 WHERE CNFE_EMPR_ID = 1");
  // The first round moves the counters and stores the marks; the second finds the marks in the row
  // and must take the same numbers from the generators.
  for (int vez = 0; vez < 2; ++vez) {
    SCOPED_TRACE(vez == 0 ? "moving" : "opened again");
    auto form = Abre({"Impressora A"});
    TfCad_Conf_Sistema* editor = form->Cadastro();
    editor->pageCadastro()->setCurrentWidget(editor->Aba("&8.NF-e"));
    // Events run after every change of page, so that work queued by the showing is done before the
    // edits are read.
    QApplication::processEvents();
    auto* subAbas = editor->Controle<QTabWidget>("pgcNumeracao");
    ASSERT_NE(subAbas, nullptr);
    subAbas->setCurrentWidget(editor->Controle<QWidget>("tabNfe"));
    QApplication::processEvents();
    EXPECT_EQ(editor->Controle<QLineEdit>("edtGenNfe")->text().toStdString(), "1200");
    subAbas->setCurrentWidget(editor->Controle<QWidget>("tabNfce"));
    QApplication::processEvents();
    EXPECT_EQ(editor->Controle<QLineEdit>("edtGenNfce")->text().toStdString(), "340");
    // Back to the first sub-tab: its number must still be 1200 after the other kind's page was
    // shown, and not 340 or a value moved twice.
    subAbas->setCurrentWidget(editor->Controle<QWidget>("tabNfe"));
    QApplication::processEvents();
    EXPECT_EQ(editor->Controle<QLineEdit>("edtGenNfe")->text().toStdString(), "1200");
    editor->btnOK()->click();
    EXPECT_FALSE(editor->isVisible()) << UltimaMensagem();
  }
  // After the move both counters of the row hold -1, the mark that they live in the generators
  // now.
  EXPECT_EQ(Valor("SELECT CNFE_NUMERO_NOTA || ';' || CNFE_NFCE_NUMERO_NOTA FROM CONF_NFE WHERE CNFE_EMPR_ID = 1"),
            "-1;-1");
  // GEN_ID with a step of 0 reads a Firebird generator without advancing it, so the check does not
  // use up a number.
  EXPECT_EQ(Valor("SELECT GEN_ID(GEN_NFE_1, 0) FROM RDB$DATABASE"), "1200");
  EXPECT_EQ(Valor("SELECT GEN_ID(GEN_NFCE_1, 0) FROM RDB$DATABASE"), "340");
}

// Showing the numbering page schedules the move of an old counter into its
// generator; the OK whose checks pass moves it and stores the mark with the
// person's other changes on the tab (here the SSL type, which its combo puts
// into the row at once); Cancel leaves the stored row and the generators as
// they were.
TEST_F(AbasTest, TheCounterMoveWaitsForOkWithTheOtherChangesAndCancelLeavesItAll) {
  // One way of leaving the editor and the state the database must be in afterwards, read by the
  // single query below.
  struct Caso {
    const char* nome;
    bool ok;
    const char* esperado;  // SSL type | number counter | batch counter | the two generators
  };
  // With note counter 1500 and batch counter 0, Cancel must leave SSL type 0, both counters and
  // both generators at 0. OK stores type 5 and the marks -1 and -2, and both generators end at
  // 1500: a batch counter of 0 takes the note's number. Cancel comes first because the loop resets
  // the row but not the generators, and its expected zeros hold only before an OK has moved them.
  const Caso casos[] = {{"Cancel", false, "0|1500|0|0|0"}, {"OK", true, "5|-1|-2|1500|1500"}};
  // The generators are made beforehand so that the query can read them from the start; naming one
  // that does not exist would make the whole statement fail.
  db::ExecuteAutoCommit(host_.Conexao(), "CREATE SEQUENCE GEN_NFE_1");
  db::ExecuteAutoCommit(host_.Conexao(), "CREATE SEQUENCE GEN_NFE_LOTE_1");
  const std::string sql =
      "SELECT C.CNFE_SSL_TYPE || '|' || C.CNFE_NUMERO_NOTA || '|' || C.CNFE_NUMERO_LOTE || '|' || GEN_ID(GEN_NFE_1, 0) "
      "|| '|' || GEN_ID(GEN_NFE_LOTE_1, 0) FROM CONF_NFE C WHERE C.CNFE_EMPR_ID = 1";
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    db::ExecuteAutoCommit(host_.Conexao(),
                          "UPDATE CONF_NFE SET CNFE_NUMERO_NOTA = 1500, CNFE_NUMERO_LOTE = 0, CNFE_SSL_TYPE = 0, "
                          "CNFE_TIPO_INTEGRACAO = 0 WHERE CNFE_EMPR_ID = 1");
    auto form = Abre({"Impressora A"});
    TfCad_Conf_Sistema* editor = form->Cadastro();
    // The combo's position is the stored value, so index 5 has to appear as the first figure of
    // the OK case.
    editor->Controle<QComboBox>("SSLType")->setCurrentIndex(5);
    editor->pageCadastro()->setCurrentWidget(editor->Aba("&8.NF-e"));
    QApplication::processEvents();
    auto* subAbas = editor->Controle<QTabWidget>("pgcNumeracao");
    // Going to the other sub-tab first makes sure a change takes place: QTabWidget emits nothing
    // when the page asked for is already the current one.
    subAbas->setCurrentWidget(editor->Controle<QWidget>("tabNfce"));
    subAbas->setCurrentWidget(editor->Controle<QWidget>("tabNfe"));
    QApplication::processEvents();
    EXPECT_EQ(editor->Controle<QLineEdit>("edtGenNfe")->text().toStdString(), "1500");
    // Checked before any button is pressed: the edit already shows 1500 as if moved, while the row
    // and the generators still hold their old values.
    EXPECT_EQ(Valor(sql), "0|1500|0|0|0") << "written by showing the page";
    (caso.ok ? editor->btnOK() : editor->btnCancelar())->click();
    EXPECT_FALSE(editor->isVisible()) << UltimaMensagem();
    EXPECT_EQ(Valor(sql), caso.esperado);
  }
}

// A typed number that cannot reach its generator (here the database refuses
// the restart) is told and stops the save: nothing is stored and the editor
// stays open with what was typed.
TEST_F(AbasTest, ANumberItsGeneratorRefusesStopsTheSave) {
  // The batch generator must exist before the save, so that setting its number is an alteration
  // and meets the trigger below.
  db::ExecuteAutoCommit(host_.Conexao(), "CREATE SEQUENCE GEN_NFE_LOTE_1");
  db::ExecuteAutoCommit(host_.Conexao(), "CREATE EXCEPTION E_SEQUENCIA_RECUSADA 'reinicio recusado'");
  // A DDL trigger that throws when this one sequence is altered. Other sequences can still be
  // restarted, so the refusal belongs to the batch number alone.
  db::ExecuteAutoCommit(host_.Conexao(),
                        "CREATE TRIGGER TRG_RECUSA_SEQUENCIA BEFORE ALTER SEQUENCE AS BEGIN "
                        "IF (RDB$GET_CONTEXT('DDL_TRIGGER', 'OBJECT_NAME') = 'GEN_NFE_LOTE_1') THEN "
                        "EXCEPTION E_SEQUENCIA_RECUSADA; END");
  // A known value, 3, in another table. The test types 7 over it, and finding 3 after the refused
  // save shows that the rest of the settings was held back too.
  db::ExecuteAutoCommit(host_.Conexao(), "UPDATE CONF_SISTEMA SET CSIS_NR_LOG = 3 WHERE CSIS_EMPR_ID = 1");
  auto form = Abre({"Impressora A"});
  TfCad_Conf_Sistema* editor = form->Cadastro();
  editor->Controle<QLineEdit>("DBEdit10")->setText("7");
  auto* lote = editor->Controle<QLineEdit>("edtGenNfeLote");
  lote->setText("77");
  // setText leaves the edit unmodified; the mark makes 77 count as a number typed by the user.
  lote->setModified(true);
  editor->btnOK()->click();
  EXPECT_TRUE(editor->isVisible());
  // GravaExtras returns false for the numbering, so btnOKClick leaves before ValidaDados and
  // Gravar. That is why the table still holds 3 while the edit keeps the typed 7.
  EXPECT_EQ(UltimaMensagem(), "Erro ao salvar o número do lote da nota fiscal eletrônica.");
  EXPECT_EQ(Valor("SELECT CSIS_NR_LOG FROM CONF_SISTEMA WHERE CSIS_EMPR_ID = 1"), "3");
  EXPECT_EQ(editor->Controle<QLineEdit>("DBEdit10")->text().toStdString(), "7");
  editor->btnCancelar()->click();
}

// A workstation with an empty printer list. Around that the test gathers small rules of the code
// edits and grids, in one opening of the editor that ends with Cancel.
TEST_F(AbasTest, WithoutPrintersTheGroupListStaysAndDeleteKeepsTheDays) {
  auto form = Abre({});
  TfCad_Conf_Sistema* editor = form->Cadastro();
  auto* bairro = editor->Controle<QLineEdit>("edtCodBairro");
  ASSERT_NE(bairro, nullptr);
  // Alt+Down in an add-on or print-group code presses that group's search.
  const std::pair<const char*, const char*> buscas[] = {{"edtCodAdicional", "btnPesqAdicionais"},
                                                        {"edtCodGrupo", "btnPesqGrupo"},
                                                        {"edtCodAdicionalMesa", "btnPesqAdicionaisMesa"},
                                                        {"edtCodGrupoMesa", "btnPesqGrupoMesa"}};
  std::vector<std::string> clicados;
  for (const auto& [campo, botao] : buscas) {
    auto* b = editor->Controle<QPushButton>(botao);
    ASSERT_NE(b, nullptr) << botao;
    // The name is copied into the lambda because a structured binding cannot be captured by name
    // in C++17. The button is the context object, so the connection ends with it.
    QObject::connect(b, &QPushButton::clicked, b, [&clicados, nome = botao] { clicados.emplace_back(nome); });
    QKeyEvent altBaixo(QEvent::KeyPress, Qt::Key_Down, Qt::AltModifier);
    QApplication::sendEvent(editor->Controle<QLineEdit>(campo), &altBaixo);
  }
  // Comparing the whole list checks order and count together: each of the four keys pressed its
  // own button once and no other.
  EXPECT_EQ(clicados, (std::vector<std::string>{"btnPesqAdicionais", "btnPesqGrupo", "btnPesqAdicionaisMesa",
                                                 "btnPesqGrupoMesa"}));
  auto* codigo = editor->Controle<QLineEdit>("edtCodGrupo");
  codigo->setText("1");
  codigo->setModified(true);
  // Emitted by hand, since no real focus change takes place here; the code 1 then adds one row to
  // the print-group grid.
  Q_EMIT codigo->editingFinished();
  auto* grade = editor->Controle<QTableView>("GridImpressao");
  ASSERT_EQ(grade->model()->rowCount(), 1);
  // The printer column is found by field name in the data set, whose field positions are the
  // model's columns. A click on that column is what asks for a printer.
  const int coluna = static_cast<int>(form->dmFast_Food().cdsGruposImpressao.FieldIndex("CTFF_CFIM_ID"));
  Q_EMIT grade->clicked(grade->model()->index(0, coluna));
  EXPECT_EQ(UltimaMensagem(), "Não há impressoras instaladas nesta estação!");
  // The missing printers give a message and nothing more: the group just added stays in the grid,
  // and the table is still empty since only the editor's OK stores it.
  EXPECT_EQ(grade->model()->rowCount(), 1);
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM FAST_FOOD_CATEG_IMPR"), "0");

  // The table groups' "+" reached by Tab presses itself only with a code typed.
  auto* mesa = editor->Controle<QTableView>("GridImpressaoMesa");
  auto* codigoMesa = editor->Controle<QLineEdit>("edtCodGrupoMesa");
  auto* maisMesa = editor->Controle<QPushButton>("btnAdicGrupoMesa");
  const int linhasMesa = mesa->model()->rowCount();
  // Both texts get the same focus event. The empty code must add nothing and "1" one row, so the
  // total after the two rounds is one more than before.
  for (const char* typed : {"", "1"}) {
    codigoMesa->setText(typed);
    // The reason matters: the button presses itself when reached by Tab, so the event has to carry
    // TabFocusReason.
    QFocusEvent tab(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(maisMesa, &tab);
    QApplication::processEvents();
  }
  EXPECT_EQ(mesa->model()->rowCount(), linhasMesa + 1);

  auto* dias = editor->Controle<QTableView>("gridFormasPgtoDias");
  ASSERT_EQ(dias->model()->rowCount(), 3);
  dias->setCurrentIndex(dias->model()->index(1, 0));
  QKeyEvent apagar(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  // Delete is sent to the grid while row 1 is current, and the three rows have to stay: these are
  // shared settings with a fixed set of forms.
  QApplication::sendEvent(dias, &apagar);
  EXPECT_EQ(dias->model()->rowCount(), 3);
  // The days cell's own editor takes digits only, as the grid does.
  db::DataSet& dsDias = form->dmConf_Sistema().cdsFormasPgtoDias;
  // edit() opens the cell's own editor and gives it the focus, so the grid's focusWidget is that
  // editor; the cast fails if the cell opened none.
  dias->edit(dias->model()->index(1, static_cast<int>(dsDias.FieldIndex("GENE_NUMBER1"))));
  auto* celula = qobject_cast<QLineEdit*>(dias->focusWidget());
  ASSERT_NE(celula, nullptr);
  celula->clear();
  // Four keys are typed and the letter and the space are refused, leaving "12". Return then
  // commits the cell to the data set, where the value is read.
  QTest::keyClicks(celula, "1a 2");
  QTest::keyClick(celula, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(db::FormatValue(dsDias.Get(1, "GENE_NUMBER1")), "12");
  // A form's name, shared by every company, opens no editor on a click or
  // a double click.
  editor->pageCadastro()->setCurrentWidget(editor->Aba("&7.Formas Pagto"));
  QApplication::processEvents();
  ASSERT_TRUE(dias->isVisible());
  const QModelIndex nome = dias->model()->index(0, static_cast<int>(dsDias.FieldIndex("GENE_DESCR")));
  const std::string nomeAntes = db::FormatValue(dsDias.Get(0, "GENE_DESCR"));
  QTest::mouseClick(dias->viewport(), Qt::LeftButton, {}, dias->visualRect(nome).center());
  QTest::mouseDClick(dias->viewport(), Qt::LeftButton, {}, dias->visualRect(nome).center());
  QApplication::processEvents();
  // An open cell editor would be a QLineEdit child of the viewport. Finding none, with the name
  // unchanged, shows that neither click started an edit.
  EXPECT_TRUE(dias->viewport()->findChildren<QLineEdit*>().isEmpty());
  EXPECT_EQ(db::FormatValue(dsDias.Get(0, "GENE_DESCR")), nomeAntes);

  // "E&xcluir" with no message asks nothing.
  const size_t antes = host_.Dialogs().Alertas().size();
  editor->Controle<QPushButton>("btnExcluir")->click();
  EXPECT_EQ(host_.Dialogs().Alertas().size(), antes);
  editor->btnCancelar()->click();
}

// Opens the printer register from the editor with two printers installed, adds the second in a
// plain and a condensed form, and checks the grid, its titles and the stored rows.
TEST_F(AbasTest, PrintersRegisterAddsFromTheWorkstationList) {
  auto form = Abre({"Laser", "Cupom"});
  TfCad_Conf_Sistema* editor = form->Cadastro();
  bool viu = false;
  // Queued before the click that opens the register: the click returns only when the dialog has
  // closed, and the dialog's event loop runs this lambda meanwhile.
  QTimer::singleShot(0, [&] {
    // The cast gives null when another window is in front. The ASSERT then leaves only this
    // lambda, not the test, so `viu` stays false and the check after the click reports it.
    auto* registro = dynamic_cast<TfCad_Impressora*>(QApplication::activeModalWidget());
    ASSERT_NE(registro, nullptr);
    viu = registro->windowTitle().toStdString() == "Cadastro Impressoras";
    EXPECT_EQ(registro->gridWindows()->model()->rowCount(), 2);
    // Row 1 of the workstation's list is "Cupom", counted from 0.
    registro->gridWindows()->setCurrentIndex(registro->gridWindows()->model()->index(1, 0));
    registro->findChild<QPushButton*>("btnEscolha")->click();
    // The same choice a second time adds nothing: the printer is already registered with the same
    // condensed setting, so one row remains.
    registro->findChild<QPushButton*>("btnEscolha")->click();
    EXPECT_EQ(registro->gridSistema()->model()->rowCount(), 1);
    // The same printer once more, condensed this time.
    auto* condensada = registro->findChild<QGroupBox*>("rgCondensado");
    ASSERT_NE(condensada, nullptr);
    std::vector<std::string> opcoes;
    for (QRadioButton* b : condensada->findChildren<QRadioButton*>()) opcoes.push_back(b->text().toStdString());
    EXPECT_EQ(opcoes, (std::vector<std::string>{"Não", "Sim"}));
    // "Sim" is the second option. The condensed setting is part of what tells two entries apart,
    // so the same printer may now be added once more.
    condensada->findChildren<QRadioButton*>()[1]->click();
    registro->findChild<QPushButton*>("btnEscolha")->click();
    EXPECT_EQ(registro->gridSistema()->model()->rowCount(), 2);
    std::vector<std::string> titulos;
    QHeaderView* cabecalho = registro->gridSistema()->horizontalHeader();
    // Walks the columns in the order seen on screen and maps each to its model column; hidden ones
    // are left out, so the list is what the user reads from left to right.
    for (int v = 0; v < cabecalho->count(); ++v) {
      const int c = cabecalho->logicalIndex(v);
      if (registro->gridSistema()->isColumnHidden(c)) continue;
      titulos.push_back(registro->gridSistema()->model()->headerData(c, Qt::Horizontal).toString().toStdString());
    }
    EXPECT_EQ(titulos, (std::vector<std::string>{"Código", "Índice", "Descrição", "Modelo", "Marg.Esq.", "Marg.Direita",
                                                  "Imp. Condensada"}));
    const int condensado = static_cast<int>(form->dmFast_Food().cdsConfImpressora.FieldIndex("CFIM_CONDENSADO"));
    auto* delegado = dynamic_cast<QStyledItemDelegate*>(registro->gridSistema()->itemDelegateForColumn(condensado));
    ASSERT_NE(delegado, nullptr);
    // The delegate turns the stored "0" into words for display only; the data set and the table
    // keep the figure.
    EXPECT_EQ(delegado->displayText(QVariant("0"), QLocale()).toStdString(), "Não 0");
    registro->btnOK()->click();
  });
  editor->Controle<QPushButton>("btnImpressoras")->click();
  EXPECT_TRUE(viu);
  // Each entry is index, name and condensed flag. Cupom has index 1 in the list Laser, Cupom and
  // appears once with 0 and once with 1. The editor has not been closed yet, so the register's own
  // OK has stored them.
  EXPECT_EQ(Valor("SELECT LIST(CFIM_INDICE || ':' || CFIM_NOME || ':' || CFIM_CONDENSADO, ' ') FROM"
                  " (SELECT * FROM CONF_IMPRESSORAS ORDER BY CFIM_CONDENSADO)"),
            "1:Cupom:0 1:Cupom:1");
  editor->btnCancelar()->click();
}

TEST_F(AbasTest, MessageFormStoresANewMessage) {
  // A message type with 2 in GENE_NUMBER1. With it, a text of three lines is refused further down
  // and one of two lines is stored.
  db::ExecuteAutoCommit(host_.Conexao(), "INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR, "
                                         "GENE_NUMBER1) VALUES (0, 30, 1, 'CUPOM', 2)");
  auto form = Abre({});
  TfCad_Conf_Sistema* editor = form->Cadastro();
  bool viu = false;
  QTimer::singleShot(0, [&] {
    auto* mensagem = dynamic_cast<TfCad_Mensagens*>(QApplication::activeModalWidget());
    ASSERT_NE(mensagem, nullptr);
    viu = mensagem->windowTitle().toStdString() == "Mensagens do Sistema";
    // The formatting bar must be out of sight for this plain text type.
    EXPECT_FALSE(mensagem->BarraFormatacao()->isVisible());
    // Alt+Down in the code opens the type search; what is picked fills the type.
    int buscas = 0;
    // Stands in for the user's pick in the search list: it counts the searches and answers with
    // the first row, the type inserted above.
    host_.Funcoes().OnEscolheRegistro = [&](const db::DataSet&) {
      ++buscas;
      return std::optional<size_t>(0);
    };
    QKeyEvent altBaixo(QEvent::KeyPress, Qt::Key_Down, Qt::AltModifier);
    QApplication::sendEvent(mensagem->edtCod_Msg(), &altBaixo);
    // With Ctrl held as well the key is another one and must not search, so the count stays at 1
    // after both events.
    QKeyEvent ctrlAltBaixo(QEvent::KeyPress, Qt::Key_Down, Qt::AltModifier | Qt::ControlModifier);
    QApplication::sendEvent(mensagem->edtCod_Msg(), &ctrlAltBaixo);
    // The hook holds a reference to the local counter, so it has to be removed before this lambda
    // ends.
    host_.Funcoes().OnEscolheRegistro = nullptr;
    EXPECT_EQ(buscas, 1);
    EXPECT_EQ(mensagem->edtCod_Msg()->text().toStdString(), "1");
    mensagem->edtCod_Msg()->setModified(true);
    // Three lines against a limit of two. The refused OK leaves the dialog open, which lets the
    // shorter text be tried in the same window.
    mensagem->texto()->setPlainText("um\ndois\ntres");
    mensagem->btnOK()->click();
    EXPECT_EQ(UltimaMensagem(), "O número de linhas digitadas é maior do que o permitido !");
    mensagem->texto()->setPlainText("um\ndois");
    mensagem->btnOK()->click();
  });
  editor->Controle<QPushButton>("btnNovo")->click();
  EXPECT_TRUE(viu);
  EXPECT_EQ(Valor("SELECT MENS_GENE_ID_TIPO || ':' || MENS_TEXTO FROM MENSAGEM"), "1:um\ndois");
  editor->btnCancelar()->click();
  // The message was stored by its own form's OK, so the Cancel of the settings editor does not
  // take it away.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM MENSAGEM"), "1");
}

// The emitter block shows its numbers under their masks and OK refuses a
// CPF/CNPJ with wrong check digits or a CEP out of range, naming the field,
// before anything is stored.
// The NF-e tab's standard set: its pages, the general page's sub-tabs, and
// where the settings stand among them.
TEST_F(AbasTest, NfeTabHoldsItsPagesAndSubTabsInOrder) {
  auto form = Abre({});
  TfCad_Conf_Sistema* editor = form->Cadastro();
  editor->pageCadastro()->setCurrentWidget(editor->Aba("&8.NF-e"));
  QApplication::processEvents();
  // Captions of a tab widget in page order. If no widget has that name the list is empty, and the
  // comparison fails instead of the test crashing.
  const auto titulos = [&](const char* nome) {
    std::vector<std::string> t;
    auto* abas = editor->Controle<QTabWidget>(nome);
    for (int i = 0; abas != nullptr && i < abas->count(); ++i) t.push_back(abas->tabText(i).toStdString());
    return t;
  };
  EXPECT_EQ(titulos("pgcNfe"), (std::vector<std::string>{"&Geral", "&Emitente", "&WebService", "E&mail"}));
  EXPECT_EQ(titulos("pgcNumeracao"), (std::vector<std::string>{"NF-e", "NFC-e", "Sat / CFe", "Autorização download",
                                                                "Responsável técnico"}));
  // The numbering tabs must sit directly in the general page; a search by name alone would also
  // find them deeper or elsewhere.
  EXPECT_EQ(editor->Controle<QTabWidget>("pgcNumeracao")->parentWidget(), editor->Controle<QWidget>("tabGeralNfe"));
  // Pairs of control and the page or group that must hold it. The search goes through all levels
  // below the holder, so layout boxes in between do not matter.
  const std::pair<const char*, const char*> lugares[] = {
      {"edtCertificadoSerie", "tabGeralNfe"}, {"cmbFormaEmissaoNfe", "tabNfe"}, {"rdgMudarDataSaida", "tabNfe"},
      {"cmbFormaEmissaoNfce", "tabNfce"},     {"edtCsc", "tabNfce"},            {"edtNfceValorMax", "tabNfce"},
      {"edtChaveValidador", "tabSat"},        {"edtGenCfe", "tabSat"},          {"lstCnpjAutorizados", "tabAutorizacao"},
      {"edtRespTecContato", "tabRespTecnico"}, {"edtRazaoSocial", "tabEmitente"}, {"edtAliqIcms", "tabEmitente"},
      {"edtUfWs", "tabWebService"},           {"SSLLib", "tabWebService"},      {"edtProxyHost", "grpProxy"},
      {"edtEmailAssunto", "tabEmailNfe"}};
  for (const auto& [controle, pagina] : lugares) {
    auto* dono = editor->Controle<QWidget>(pagina);
    ASSERT_NE(dono, nullptr) << pagina;
    EXPECT_NE(dono->findChild<QWidget*>(controle), nullptr) << controle << " em " << pagina;
  }
  // Sending to the recipient is the third-party set's switch only.
  std::vector<std::string> caixas;
  for (QCheckBox* c : editor->Controle<QWidget>("tabEmailNfe")->findChildren<QCheckBox*>()) {
    caixas.push_back(c->text().toStdString());
  }
  // Comparing the full list also fails when an extra box appears on the page, not just when the
  // expected one is missing.
  EXPECT_EQ(caixas, std::vector<std::string>{"Cópia E-mail para Emitente"});
  auto* proxy = editor->Controle<QGroupBox>("grpProxy");
  ASSERT_NE(proxy, nullptr);
  EXPECT_EQ(proxy->title().toStdString(), "&Proxy");
  editor->btnCancelar()->click();
}

// Amounts, rates and margins read as the settings give them; one only shown
// is stored as it was, every place kept, and one typed plain is stored.
TEST_F(AbasTest, CalculatorEditsShowTheirFormatsAndStoreOnlyWhatIsTyped) {
  // Values picked for their edges: 18.125 has more places than its edit shows, 2 has none, one
  // amount is 1500 and the other is null.
  db::ExecuteAutoCommit(host_.Conexao(),
                        "UPDATE CONF_NFE SET CNFE_TIPO_INTEGRACAO = 0, CNFE_ALIQ_ICMS = 18.125, CNFE_FCP = 2,"
                        " CNFE_NFCE_VALOR_MAX = 1500, CNFE_NFCE_VALOR_MAX_SEM_CPF = NULL WHERE CNFE_EMPR_ID = 1");
  db::ExecuteAutoCommit(host_.Conexao(),
                        "UPDATE CONF_SISTEMA SET CSIS_CALCULA_MARGEM_FINAL = 35.5 WHERE CSIS_EMPR_ID = 1");
  // The neighbourhood points at its city through the three property columns, so the city, 3550308,
  // is inserted before neighbourhood 20.
  db::ExecuteAutoCommit(host_.Conexao(),
                        "INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR, GENE_GENE_EMPR_ID_PROP,"
                        " GENE_GENE_TGEN_ID_PROP, GENE_GENE_ID_PROP)"
                        " VALUES (1, 501, 3550308, 'São Paulo', 0, 502, 35)");
  db::ExecuteAutoCommit(host_.Conexao(),
                        "INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR, GENE_PAR1,"
                        " GENE_GENE_EMPR_ID_PROP, GENE_GENE_TGEN_ID_PROP, GENE_GENE_ID_PROP)"
                        " VALUES (1, 531, 20, 'Centro', '1234,5', 1, 501, 3550308)");
  auto form = Abre({});
  TfCad_Conf_Sistema* editor = form->Cadastro();
  editor->pageCadastro()->setCurrentWidget(editor->Aba("&8.NF-e"));
  QApplication::processEvents();
  const auto texto = [&](const char* nome) {
    auto* edit = editor->Controle<QLineEdit>(nome);
    return edit == nullptr ? std::string("<sem ") + nome + ">" : edit->text().toStdString();
  };
  // 18.125 is shown rounded to two places. The query after OK expects 18.1250, so the rounded text
  // must not be written back.
  EXPECT_EQ(texto("edtAliqIcms"), "18,13%");
  EXPECT_EQ(texto("edtFcp"), "2,00%");
  EXPECT_EQ(texto("edtAliqIcmsTerceiros"), "18,13%");
  EXPECT_EQ(texto("edtNfceValorMax"), "R$ 1.500,00");
  // A null amount shows as an empty edit, not as "R$ 0,00".
  EXPECT_EQ(texto("edtNfceValorMaxSemCpf"), "");
  // The margins show four places where the rates above show two: 35.5 reads "35,5000".
  EXPECT_EQ(texto("edtMargemFinal"), "35,5000");
  auto* bairro = editor->Controle<QLineEdit>("edtCodBairro");
  bairro->setText("20");
  bairro->setModified(true);
  Q_EMIT bairro->editingFinished();
  // The freight comes from the neighbourhood's GENE_PAR1, the text '1234,5', and is shown with a
  // thousands point and four places.
  EXPECT_EQ(texto("edtVlrFrete"), "1.234,5000");

  auto* maximo = editor->Controle<QLineEdit>("edtNfceValorMaxSemCpf");
  QFocusEvent entra(QEvent::FocusIn);
  QFocusEvent sai(QEvent::FocusOut);
  // The edit works between entering and leaving: the focus events frame the typing, and on leaving
  // "200,5" takes its money format, "R$ 200,50".
  QApplication::sendEvent(maximo, &entra);
  maximo->setText("200,5");
  QApplication::sendEvent(maximo, &sai);
  EXPECT_EQ(maximo->text().toStdString(), "R$ 200,50");
  // "Calcular Margem Lucro" enables the margin edits and both update buttons.
  auto* calcula = editor->Controle<QCheckBox>("chkCalculaMargem");
  const bool margem = calcula->isChecked();
  // Two clicks, first to the opposite state and then back. The rule is checked both ways, and the
  // box ends as it was stored, so OK sees no change in it.
  for (const bool marcado : {!margem, margem}) {
    calcula->click();
    EXPECT_EQ(editor->Controle<QLineEdit>("edtMargemFinal")->isEnabled(), marcado);
    EXPECT_EQ(editor->Controle<QPushButton>("btnMargemEmTodos")->isEnabled(), marcado);
    EXPECT_EQ(editor->Controle<QPushButton>("btnMargemNosSem")->isEnabled(), marcado);
  }
  editor->btnOK()->click();
  ASSERT_FALSE(editor->isVisible()) << UltimaMensagem();
  // Joined in SQL, so the figures come in the database's own format, with a point. 18.125 and 1500
  // were only shown and are unchanged; 200.5 is the amount that was typed.
  EXPECT_EQ(Valor("SELECT CNFE_ALIQ_ICMS || ';' || CNFE_NFCE_VALOR_MAX || ';' || CNFE_NFCE_VALOR_MAX_SEM_CPF"
                  " FROM CONF_NFE WHERE CNFE_EMPR_ID = 1"),
            "18.1250;1500.000000000000;200.5000000000000");
  // The column is read alone this time, so the value is formatted on the client and shows a comma.
  EXPECT_EQ(Valor("SELECT CSIS_CALCULA_MARGEM_FINAL FROM CONF_SISTEMA WHERE CSIS_EMPR_ID = 1"), "35,5");
}

// The margin buttons take the margins typed on the screen, only after the
// whole editor validates, and write the products at once: Cancel afterwards
// leaves the products updated and the settings as stored.
TEST_F(AbasTest, MarginButtonsUpdateTheProductsWithTheTypedMarginsAfterTheValidation) {
  // The table is emptied so that the list below holds exactly two products: one of company 1,
  // which the buttons may change, and one of company 2, which they must leave alone.
  db::ExecuteAutoCommit(host_.Conexao(), "DELETE FROM PRODUTOS");
  db::ExecuteAutoCommit(host_.Conexao(), "INSERT INTO PRODUTOS (PROD_ID, PROD_EMPR_ID, PROD_MARGEM_FINAL, "
                                         "PROD_MARGEM_MINIMO) VALUES (1, 1, 30, NULL)");
  db::ExecuteAutoCommit(host_.Conexao(), "INSERT INTO PRODUTOS (PROD_ID, PROD_EMPR_ID, PROD_MARGEM_FINAL) VALUES (1, 2, 0)");
  db::ExecuteAutoCommit(host_.Conexao(), "UPDATE CONF_SISTEMA SET CSIS_CALCULA_MARGEM = 1, CSIS_CALCULA_MARGEM_FINAL = 0,"
                                         " CSIS_CALCULA_MARGEM_MINIMO = 0 WHERE CSIS_EMPR_ID = 1");
  // One entry for each product, company:final/minimum, with -1 for a null margin. The start is
  // therefore 1:30.0000/-1.0000 and 2:0.0000/-1.0000.
  const auto produtos = [this] {
    return Valor("SELECT LIST(PROD_EMPR_ID || ':' || COALESCE(CAST(PROD_MARGEM_FINAL AS NUMERIC(9,4)), -1) || '/' ||"
                 " COALESCE(CAST(PROD_MARGEM_MINIMO AS NUMERIC(9,4)), -1), ' ') FROM PRODUTOS");
  };
  const std::string antes = produtos();
  auto form = Abre({});
  TfCad_Conf_Sistema* editor = form->Cadastro();
  // Focus in, text, focus out: the margin edits take in a typed value when they are left.
  const auto digita = [&](const char* nome, const char* texto) {
    auto* edit = editor->Controle<QLineEdit>(nome);
    QFocusEvent entra(QEvent::FocusIn);
    QFocusEvent sai(QEvent::FocusOut);
    QApplication::sendEvent(edit, &entra);
    edit->setText(texto);
    QApplication::sendEvent(edit, &sai);
  };
  // `depois` is the expected state of both products, with "" for "as at the start"; `pergunta`
  // tells whether the button gets as far as asking for a confirmation.
  struct Caso {
    const char* nome;
    const char* final;
    const char* minimo;
    const char* botao;
    bool pergunta;
    const char* mensagem;
    const char* depois;
  };
  // The cases build on each other. 10 below 20 is refused and nothing changes. Filling only what
  // is missing keeps the final margin 30 although 40 is typed, and puts 12.5 into the null
  // minimum. Updating all then writes 45. The text "abc" stops before the question and leaves 45
  // and 12.5. Company 2 stays at 0 and null throughout.
  const Caso casos[] = {
      {"ordem errada: a validação barra antes da pergunta", "10", "20", "btnMargemEmTodos", false,
       "O Percentual da Margem de Lucro PREÇO FINAL", ""},
      {"sem margem: a final 30 fica, a mínima vazia recebe 12,5", "40", "12,5", "btnMargemNosSem", true,
       "Atualização efetuada com sucesso!", "1:30.0000/12.5000 2:0.0000/-1.0000"},
      {"em todos", "45", "12,5", "btnMargemEmTodos", true, "Atualização efetuada com sucesso!",
       "1:45.0000/12.5000 2:0.0000/-1.0000"},
      {"margem que não é número: nada muda e nada se pergunta", "50", "abc", "btnMargemEmTodos", false,
       "Erro na atualização da margem de lucro.\rA margem \"Preço Mínimo\" não é um número",
       "1:45.0000/12.5000 2:0.0000/-1.0000"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    digita("edtMargemFinal", c.final);
    digita("edtMargemMinimo", c.minimo);
    const size_t perguntas = host_.Dialogs().Alertas().size();
    // The answer is queued before the click because the button asks at once. It is queued only
    // where a question is due, or it would wait for the next case.
    if (c.pergunta) host_.Dialogs().QueueAnswer(platform::kMrYes);
    editor->Controle<QPushButton>(c.botao)->click();
    const auto alertas = host_.Dialogs().Alertas();
    // The question is itself recorded as an alert, so a confirmed update adds two, question and
    // result, and a refused one adds a single message.
    ASSERT_EQ(alertas.size(), perguntas + (c.pergunta ? 2u : 1u));
    // rfind from position 0 tests for a beginning: the table gives just the first words of the
    // longer messages.
    EXPECT_EQ(alertas.back().mensagem.rfind(c.mensagem, 0), 0u) << alertas.back().mensagem;
    EXPECT_EQ(produtos(), *c.depois ? std::string(c.depois) : antes);
  }
  // A pick with a search button leaves the code to be checked again on leaving.
  db::ExecuteAutoCommit(host_.Conexao(),
                        "INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR) VALUES (1, 503, 8, 'GRUPO OITO')");
  // Queues the pick of the first row for the next search, which the button below starts.
  host_.Funcoes().FilaEscolhaRegistro(0);
  editor->Controle<QPushButton>("btnLocalizaGrupo")->click();
  EXPECT_EQ(editor->Controle<QLineEdit>("edtCodigoGrupo")->text().toStdString(), "8");
  EXPECT_TRUE(editor->Controle<QLineEdit>("edtCodigoGrupo")->isModified());
  editor->btnCancelar()->click();
  // The two halves after Cancel: the products keep what the buttons wrote, while the settings row
  // still has margin 0 and no product group, shown as -1.
  EXPECT_EQ(produtos(), "1:45.0000/12.5000 2:0.0000/-1.0000");
  EXPECT_EQ(Valor("SELECT CAST(CSIS_CALCULA_MARGEM_FINAL AS INTEGER) || '/' || COALESCE(CSIS_PROD_GENE_ID_GRUPO, -1) FROM CONF_SISTEMA "
                  "WHERE CSIS_EMPR_ID = 1"),
            "0/-1");
}

// The sender address of the servers tab is the emitter's address of the
// NF-e tab (one column): a change on either tab is what OK stores, and a
// stored address longer than 50 characters is shown and kept whole.
TEST_F(AbasTest, TheSenderAddressIsOneFieldOnTheServersAndNfeTabs) {
  // 70 letters and the 15 characters of the domain make 85, beyond 50 and still within what the
  // column holds.
  const std::string longo = std::string(70, 'a') + "@exemplo.com.br";
  db::ExecuteAutoCommit(host_.Conexao(),
                        "UPDATE CONF_NFE SET CNFE_TIPO_INTEGRACAO = 0, CNFE_EMAIL = '" + longo + "' WHERE CNFE_EMPR_ID = 1");
  struct Caso {
    const char* nome;
    const char* edit;  // "" changes nothing
    const char* digitado;
    std::string guardado;
  };
  // The order matters, since the row is not reset between rounds: the first case must still find
  // the long address that was put there above.
  const Caso casos[] = {{"nada mudado", "", "", longo},
                        {"mudado nos servidores", "edtEmail", "envio@loja.com.br", "envio@loja.com.br"},
                        {"mudado na NF-e", "edtEmailEmitente", "nfe@loja.com.br", "nfe@loja.com.br"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    auto form = Abre({});
    TfCad_Conf_Sistema* editor = form->Cadastro();
    // Each edit is looked up inside its own panel, so the two ends of the link are known for
    // certain and no edit of the same name on another tab is taken.
    auto* servidores = editor->painelServidores()->findChild<QLineEdit*>("edtEmail");
    auto* nfe = editor->Aba("&8.NF-e")->findChild<QLineEdit*>("edtEmailEmitente");
    ASSERT_NE(nfe, nullptr);
    if (*c.edit) {
      QLineEdit* edit = std::string(c.edit) == "edtEmail" ? servidores : nfe;
      edit->setText(QString::fromUtf8(c.digitado));
    }
    // Compared before OK: the textChanged links made in FormCreate have already copied the text to
    // the other edit, in whichever direction it was typed.
    EXPECT_EQ(servidores->text().toStdString(), nfe->text().toStdString());
    editor->btnOK()->click();
    ASSERT_FALSE(editor->isVisible()) << UltimaMensagem();
    EXPECT_EQ(Valor("SELECT CNFE_EMAIL FROM CONF_NFE WHERE CNFE_EMPR_ID = 1"), c.guardado);
  }
}

// Adds nothing to AbasTest; it gives the emitter test a suite name of its own, by which it can be
// run alone.
class EmitenteJanelaTest : public AbasTest {};

TEST_F(EmitenteJanelaTest, NumbersShowMaskedAndWrongOnesAreRefusedBeforeTheSave) {
  // Numbers stored as bare digits. The CEP has only seven, a leading zero having been lost, and
  // must be shown filled to eight as 01310-100.
  db::ExecuteAutoCommit(host_.Conexao(),
                        "UPDATE CONF_NFE SET CNFE_TIPO_INTEGRACAO = 0, CNFE_CNPJ = '11222333000181', CNFE_CEP = '1310100',"
                        " CNFE_TELEFONE = '1133334444' WHERE CNFE_EMPR_ID = 1");
  auto form = Abre({});
  TfCad_Conf_Sistema* editor = form->Cadastro();
  // The user types on the NF-e tab (its first showing moves the old counters).
  editor->pageCadastro()->setCurrentWidget(editor->Aba("&8.NF-e"));
  QApplication::processEvents();
  auto* cnpj = editor->Controle<QLineEdit>("edtCnpjEmitente");
  auto* cep = editor->Controle<QLineEdit>("edtCep");
  ASSERT_NE(cnpj, nullptr);
  ASSERT_NE(cep, nullptr);
  EXPECT_EQ(cnpj->displayText().toStdString(), "11.222.333/0001-81");
  EXPECT_EQ(cep->displayText().toStdString(), "01310-100");
  EXPECT_EQ(editor->Controle<QLineEdit>("edtTelefone")->displayText().toStdString(), "(11)3333-4444");
  // The third-party pages show the same company number in an edit of their own, under the same
  // mask.
  EXPECT_EQ(editor->Controle<QLineEdit>("edtCnpjEmitenteTerceiros")->displayText().toStdString(), "11.222.333/0001-81");

  // Other edits waiting in the window, in the same row and in another tab's
  // table: a refusal stores none of them.
  const std::string sqlEmitente =
      "SELECT CNFE_CNPJ || ';' || CNFE_CEP || ';' || COALESCE(CNFE_RAZAO_SOCIAL, '') FROM CONF_NFE WHERE CNFE_EMPR_ID = 1";
  const std::string sqlOs = "SELECT COUNT(*) FROM CONF_OS_SIMP WHERE CFOS_LBL_MARCA_EQUIP = 'Marca da Bicicleta'";
  const std::string emitenteAntes = Valor(sqlEmitente);
  // Makes sure the row starts out as written above. Without it the later "unchanged" checks could
  // compare against a state the opening had already altered.
  ASSERT_EQ(emitenteAntes.rfind("11222333000181;1310100;", 0), 0u) << emitenteAntes;
  ASSERT_EQ(Valor(sqlOs), "0");
  editor->Controle<QLineEdit>("edtRazaoSocial")->setText("BICICLETARIA NOVA");
  editor->Controle<QLineEdit>("edtCFOS_LBL_MARCA_EQUIP")->setText("Marca da Bicicleta");

  // Presses OK and expects a refusal that begins with `campo`: the editor stays open, the NF-e tab
  // is in front, and neither the emitter's row nor the other tab's table has changed. A failed
  // ASSERT leaves only this lambda, and the test goes on with the next step.
  const auto refusa = [&](const char* campo) {
    const size_t antes = host_.Dialogs().Alertas().size();
    editor->btnOK()->click();
    ASSERT_TRUE(editor->isVisible());
    // A new alert must have come; otherwise the message of the previous refusal would still be the
    // last one and could pass for this one.
    ASSERT_GT(host_.Dialogs().Alertas().size(), antes);
    EXPECT_EQ(UltimaMensagem().rfind(campo, 0), 0u) << UltimaMensagem();
    EXPECT_EQ(editor->pageCadastro()->currentWidget(), editor->Aba("&8.NF-e"));
    EXPECT_EQ(Valor(sqlEmitente), emitenteAntes);
    EXPECT_EQ(Valor(sqlOs), "0");
  };
  // The valid number ending in 81 with its last check digit changed to 2, so nothing but the digit
  // check can refuse it.
  cnpj->setText("11222333000182");
  refusa("CPF/CNPJ do emitente inválido: 11222333000182");
  // The right number goes back first, so the next refusal can come only from the CEP. "12" is
  // filled with zeros to eight digits, and the message names it as 00000-012.
  cnpj->setText("11222333000181");
  cep->setText("12");
  refusa("CEP do emitente inválido: 00000-012");
  // A CNPJ typed bare takes its mask once left; a valid emitter is stored as digits.
  cnpj->setText("44555666000181");
  Q_EMIT cnpj->editingFinished();
  EXPECT_EQ(cnpj->text().toStdString(), "44.555.666/0001-81");
  cep->setText("01310100");
  // With both numbers valid the same OK passes, and the two edits that waited through the refusals
  // are stored now along with the emitter.
  editor->btnOK()->click();
  EXPECT_FALSE(editor->isVisible()) << UltimaMensagem();
  // The masks are for the screen: the stored CNPJ is bare digits. The CEP typed with its zero is
  // stored with eight digits, and the telephone, only shown, is as it was.
  EXPECT_EQ(Valor("SELECT CNFE_CNPJ || ';' || CNFE_CEP || ';' || CNFE_TELEFONE FROM CONF_NFE WHERE CNFE_EMPR_ID = 1"),
            "44555666000181;01310100;1133334444");
  EXPECT_EQ(Valor("SELECT CNFE_RAZAO_SOCIAL FROM CONF_NFE WHERE CNFE_EMPR_ID = 1"), "BICICLETARIA NOVA");
  EXPECT_EQ(Valor(sqlOs), "1");
}

// Inter's key picked through its button: only a file in the program folder
// is kept by its bare name, whether the folder comes with a trailing "/" or
// not; a file elsewhere keeps its full path, and OK embeds it.
TEST_F(AbasTest, TheInterPickersKeepABareNameOnlyForAFileOfTheProgramFolder) {
  namespace fs = std::filesystem;
  // The program folder is a folder below the database's, so a file beside the database lies
  // outside it though the paths begin alike.
  const fs::path programa = host_.Banco().Folder() / "bin";
  fs::create_directories(programa);
  std::ofstream(programa / "inter.key") << "chave do programa";
  std::ofstream(host_.Banco().Folder() / "fora.key") << "chave de fora";
  // The same folder written both ways. Each round runs the whole path from pick to stored file,
  // and the folder is handed to the form as its program folder.
  for (const std::string& pasta : {programa.string(), programa.string() + "/"}) {
    SCOPED_TRACE(pasta);
    auto form = Abre({"A"}, pasta);
    TfCad_Conf_Sistema* editor = form->Cadastro();
    auto* edit = editor->Controle<QLineEdit>("edInterChavePrivada");
    // The answer the file question will give, queued before the button that asks it.
    host_.Perguntas().QueueAnswer((programa / "inter.key").string());
    editor->Controle<QPushButton>("btInterAcharChavePrivada")->click();
    EXPECT_EQ(edit->text().toStdString(), "inter.key");
    // The second pick replaces the first, so the save below stores the outside file, the case in
    // which the full path must survive.
    host_.Perguntas().QueueAnswer((host_.Banco().Folder() / "fora.key").string());
    editor->Controle<QPushButton>("btInterAcharChavePrivada")->click();
    EXPECT_EQ(edit->text().toStdString(), (host_.Banco().Folder() / "fora.key").string());
    editor->Controle<QComboBox>("cbxPSPAtual")->setCurrentIndex(10);
    editor->btnOK()->click();
    EXPECT_FALSE(editor->isVisible()) << UltimaMensagem();
    // A fresh reader over the same folder, so the values come from what was stored and not from
    // the editor's memory.
    TPixConfiguracao pix(&host_.Funcoes(), pasta);
    pix.AtualizarParametrosPix();
    // The parameters keep the full path, and the provider's own settings hold something under the
    // same name: the file's content put in by OK.
    EXPECT_EQ(pix.ParametrosPix().ReadString("Inter", "ArqChavePrivada"), (host_.Banco().Folder() / "fora.key").string());
    EXPECT_FALSE(pix.ParametrosPSP().ReadString("Inter", "ArqChavePrivada").empty());
  }
}

// Texts typed past what their columns hold, accented letters counted as
// characters: each edit stops at its column's length and OK stores them all,
// where it once failed with the database's truncation message.
TEST_F(AbasTest, TextsStopAtWhatTheirColumnsHoldAndOkStoresThem) {
  db::ExecuteAutoCommit(host_.Conexao(), "UPDATE CONF_NFE SET CNFE_TIPO_INTEGRACAO = 0 WHERE CNFE_EMPR_ID = 1");
  auto form = Abre({});
  TfCad_Conf_Sistema* editor = form->Cadastro();
  editor->pageCadastro()->setCurrentWidget(editor->Aba("&8.NF-e"));
  QApplication::processEvents();
  // An edit, the column it feeds, the length in characters that both must agree on, and the letter
  // used to fill it.
  struct Caso {
    const char* edit;
    const char* coluna;
    int tamanho;
    const char* letra;
  };
  const Caso casos[] = {{"edtRazaoSocial", "CNFE_RAZAO_SOCIAL", 60, "Ã"},
                        {"edtNomeFantasia", "CNFE_NOME_FANTASIA", 60, "Ç"},
                        {"edtIeEmitente", "CNFE_IE", 20, "1"},
                        {"edtEndereco", "CNFE_ENDERECO", 60, "É"},
                        {"edtNumero", "CNFE_ENDERECO_NRO", 10, "Á"},
                        {"edtComplemento", "CNFE_ENDERECO_COMPL", 60, "Ô"},
                        {"edtBairro", "CNFE_BAIRRO", 60, "Í"},
                        {"edtEmailEmitente", "CNFE_EMAIL", 100, "a"},
                        {"edtIdToken", "CNFE_NFCE_IDTOKEN", 10, "7"},
                        {"edtProxyHost", "CNFE_PROXY_HOST", 100, "h"},
                        {"edtProxySenha", "CNFE_PROXY_SENHA", 60, "ç"},
                        {"edtCertificadoSerie", "CNFE_CERTIFICADO_SERIE", 100, "A"},
                        {"edtCertificadoSenha", "CNFE_CERTIFICADO_SENHA", 100, "ã"},
                        {"edtMotivoContingenciaNfe", "CNFE_MOTIVO_CONTINGENCIA", 255, "Ú"},
                        {"edtMotivoContingenciaNfce", "CNFE_NFCE_MOTIVO_CONTI", 255, "Ü"}};
  // The PIX tab has edits of the same names: these are the NF-e tab's.
  QWidget* abaNfe = editor->Aba("&8.NF-e");
  for (const Caso& c : casos) {
    auto* edit = abaNfe->findChild<QLineEdit*>(c.edit);
    ASSERT_NE(edit, nullptr) << c.edit;
    // One character more than the column holds; an edit with a maximum length cuts what setText
    // gives it. With "Ã" the 61 letters become 60, which are 120 bytes in UTF-8, so a limit
    // counted in bytes would cut too early.
    edit->setText(QString::fromUtf8(c.letra).repeated(c.tamanho + 1));
  }
  auto* nrLog = editor->Controle<QLineEdit>("DBEdit10");
  // Eleven nines typed, nine kept: a numeric field is limited too, so that the number still fits
  // its column.
  nrLog->setText("99999999999");
  editor->btnOK()->click();
  ASSERT_FALSE(editor->isVisible()) << UltimaMensagem();
  for (const Caso& c : casos) {
    // CHAR_LENGTH counts characters, not bytes, so accented and plain letters are compared with
    // the same figure. It equals the limit only if exactly the one surplus letter was dropped.
    EXPECT_EQ(Valor(std::string("SELECT CHAR_LENGTH(") + c.coluna + ") FROM CONF_NFE WHERE CNFE_EMPR_ID = 1"),
              std::to_string(c.tamanho))
        << c.edit;
  }
  EXPECT_EQ(Valor("SELECT CSIS_NR_LOG FROM CONF_SISTEMA WHERE CSIS_EMPR_ID = 1"), "999999999");
}

// A caption longer than a user types in its edit (the first row's
// "Descrição do Equipamento", or a caption set's) is shown and stored whole.
TEST_F(AbasTest, ServiceOrderCaptionsLongerThanTheirEditsAreStoredWhole) {
  const std::string sql = "SELECT CFOS_LBL_DESC_EQUIP FROM CONF_OS_SIMP WHERE CFOS_EMPR_ID = 1";
  struct Caso {
    const char* botao;
    const char* texto;
  };
  // The caption has 24 characters, more than the 20 a user may type. The rounds share one row: the
  // first opening gives the caption, one button changes it to the car's and the other brings the
  // long one back, each stored by its own OK.
  const Caso casos[] = {{nullptr, "Descrição do Equipamento"},
                        {"SpeedButton8", "Descrição do Carro"},
                        {"SpeedButton6", "Descrição do Equipamento"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.botao == nullptr ? "primeira abertura" : c.botao);
    auto form = Abre({"Impressora A"});
    TfCad_Conf_Sistema* editor = form->Cadastro();
    // A null button stands for an opening in which nothing is pressed, so OK stores the caption as
    // it was shown.
    if (c.botao != nullptr) editor->Controle<QPushButton>(c.botao)->click();
    EXPECT_EQ(editor->Controle<QLineEdit>("edtCFOS_LBL_DESC_EQUIP")->text().toStdString(), c.texto);
    editor->btnOK()->click();
    ASSERT_FALSE(editor->isVisible()) << UltimaMensagem();
    EXPECT_EQ(Valor(sql), c.texto);
  }
  // What a user types still stops at 20 characters, and typing (not a
  // caption set) asks for a restart at OK.
  EXPECT_EQ(Contagem("Para que as alterações tenham efeito é preciso reiniciar o Varejon"), 0u);
  auto form = Abre({"Impressora A"});
  auto* tecnico = form->Cadastro()->Controle<QLineEdit>("edtCFOS_LBL_TECNICO");
  tecnico->clear();
  for (int i = 0; i < 25; ++i) {
    // Sent as key presses because the limit is on typing, while captions put in by the program
    // come through whole. The key code carries no meaning; the text "É" is what gets inserted.
    QKeyEvent tecla(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("É"));
    QApplication::sendEvent(tecnico, &tecla);
  }
  EXPECT_EQ(tecnico->text().size(), 20);
  form->Cadastro()->btnOK()->click();
  // Exactly one, from the save after the typing.
  EXPECT_EQ(Contagem("Para que as alterações tenham efeito é preciso reiniciar o Varejon"), 1u);
  EXPECT_EQ(Valor("SELECT CHAR_LENGTH(CFOS_LBL_TECNICO) FROM CONF_OS_SIMP WHERE CFOS_EMPR_ID = 1"), "20");
}

// The links beside the billing operation open its register and read the
// list again: an operation added there is found by its code at once.
TEST_F(AbasTest, TheOperationLinksOpenItsRegisterAndReadTheListAgain) {
  auto form = Abre({"Impressora A"});
  TfCad_Conf_Sistema* editor = form->Cadastro();
  QWidget* aba = editor->Aba("&2.Ordem de Serviço");
  editor->pageCadastro()->setCurrentWidget(aba);
  QApplication::processEvents();
  // The hook raises the number before using it, so the two links add operations 41 and 42.
  int novo = 40;
  // Plays the part of the register: instead of opening a window it inserts the operation the user
  // would have added there.
  host_.Funcoes().OnExecutaRotina = [&](const packages::RotinaPedido&) {
    const std::string id = std::to_string(++novo);
    db::ExecuteAutoCommit(host_.Conexao(), "INSERT INTO OPERACAO_FAT (OPFT_ID, OPFT_EMPR_ID, OPFT_DESCRICAO, OPFT_ATIVO, "
                                           "OPFT_TIPO_MOV_ESTOQUE) VALUES (" + id + ", 1, 'NOVA " + id + "', 1, 'S')");
  };
  auto* codigo = editor->Controle<QLineEdit>("edtCod_Op_OS");
  for (const char* link : {"Código", "Descrição"}) {
    SCOPED_TRACE(link);
    QLabel* rotulo = nullptr;
    // Picks the label by its caption within this tab only, as other tabs have labels with the same
    // words.
    for (auto* l : aba->findChildren<QLabel*>()) rotulo = l->text() == QString::fromUtf8(link) ? l : rotulo;
    ASSERT_NE(rotulo, nullptr);
    const size_t antes = host_.Funcoes().RotinasPedidas().size();
    QTest::mouseClick(rotulo, Qt::LeftButton);
    // One click, one call. The count is checked first, so that back() below is surely the request
    // of this click.
    ASSERT_EQ(host_.Funcoes().RotinasPedidas().size(), antes + 1);
    const packages::RotinaPedido& pedido = host_.Funcoes().RotinasPedidas().back();
    EXPECT_EQ(pedido.rotina + "|" + pedido.sender + "|" + pedido.parametro + "|" + pedido.extra, "1477|||1000");
    // The register has to be modal: the list is read again when the call returns, which helps only
    // if the user is done by then.
    EXPECT_TRUE(pedido.modal);
    codigo->setText(QString::number(novo));
    codigo->setModified(true);
    Q_EMIT codigo->editingFinished();
    // The description can come only from a list that was read again, since the operation did not
    // exist when the editor opened.
    EXPECT_EQ(db::FormatValue(editor->Editor().CampoOS("OPFT_DESCRICAO")), "NOVA " + std::to_string(novo));
  }
  editor->btnOK()->click();
  ASSERT_FALSE(editor->isVisible()) << UltimaMensagem();
  // The second round's operation, 42, is the last one entered; it is stored with its company, 1.
  EXPECT_EQ(Valor("SELECT CFOS_OPFT_ID || '/' || CFOS_OPFT_EMPR_ID FROM CONF_OS_SIMP WHERE CFOS_EMPR_ID = 1"), "42/1");
}

// The table-service page through its controls: the ticket, the waiter's
// service and the composition box are stored by OK and shown again; Cancel
// after changes stores nothing.
TEST_F(AbasTest, TableServicePageStoresTheTicketAndTheWaitersService) {
  // The product for the waiter's service has to exist and be active before the editor opens, as
  // its code is looked up when typed.
  db::ExecuteAutoCommit(host_.Conexao(),
                        "INSERT INTO PRODUTOS (PROD_ID, PROD_EMPR_ID, PROD_DESCRICAO, PROD_ABREV, PROD_FLG_ATIVO, "
                        "PROD_GENE_EMPR_ID_TP_PROD, PROD_GENE_TGEN_ID_TP_PROD, PROD_GENE_ID_TP_PROD) VALUES (950, 1, "
                        "'TAXA DE SERVIÇO', 'TAXA', 1, 0, 4, 5)");
  // Finds the "Sim" button of the group with this title, or null. The null is cast so that both
  // returns have the same type, which the lambda's deduced return type requires.
  const auto sim = [](TfCad_Conf_Sistema* editor, const char* grupo) {
    for (auto* g : editor->findChildren<QGroupBox*>()) {
      if (g->title() != QString::fromUtf8(grupo)) continue;
      for (auto* b : g->findChildren<QRadioButton*>()) {
        if (b->text() == "Sim") return b;
      }
    }
    return static_cast<QRadioButton*>(nullptr);
  };
  const auto adiantamento = [](TfCad_Conf_Sistema* editor) {
    for (auto* c : editor->findChildren<QCheckBox*>()) {
      if (c->text() == QString::fromUtf8("Imprime Comprovante de Adiantamento")) return c;
    }
    return static_cast<QCheckBox*>(nullptr);
  };
  // All eight values in one text. The percentage is multiplied by 100 and made an integer, so 10.5
  // reads as 1050 whatever number of places its column has.
  const std::string sql =
      "SELECT CFFD_SENHA || '|' || CFFD_DELAY_IMPR_MESA || '|' || CFFD_IMPRIMI_COMANDA || '|' || "
      "CFFD_IMPRIMI_IMP_FISCAL || '|' || CFFD_IMPR_COMPR_ADIANT || '|' || CFFD_CALCULA_COMPOSICAO || '|' || "
      "CFFD_PROD_ID_SERV_GARCOM || '/' || CFFD_PROD_EMPR_ID_SERV_GARCOM || '|' || "
      "CAST(CFFD_PORCENTAGEM_SERV_GARCOM * 100 AS INTEGER) FROM CONF_FAST_FOOD WHERE CFFD_EMPR_ID = 1";
  auto form = Abre({"Impressora A"});
  TfCad_Conf_Sistema* editor = form->Cadastro();
  editor->Controle<QLineEdit>("edtSenhaComanda")->setText("12");
  editor->Controle<QLineEdit>("edtDelayImpressao")->setText("5");
  // The helpers return null when a caption changes, so both are checked before their results are
  // used.
  ASSERT_NE(sim(editor, "Imprimi comanda"), nullptr);
  ASSERT_NE(adiantamento(editor), nullptr);
  sim(editor, "Imprimi comanda")->setChecked(true);
  sim(editor, "Impr. comanda impr. fiscal")->setChecked(true);
  adiantamento(editor)->setChecked(true);
  auto* servico = editor->Controle<QLineEdit>("edtCodServGarc");
  servico->setText("950");
  servico->setModified(true);
  Q_EMIT servico->editingFinished();
  editor->Controle<QLineEdit>("edtPorcServGarc")->setText("10,5");
  editor->btnOK()->click();
  ASSERT_FALSE(editor->isVisible()) << UltimaMensagem();
  // In the query's order: password 12, delay 5, the two ticket options and the advance receipt at
  // 1, the composition flag at 0, product 950 of company 1 and 10.5 percent.
  EXPECT_EQ(Valor(sql), "12|5|1|1|1|0|950/1|1050");

  form.reset();
  form = Abre({"Impressora A"});
  editor = form->Cadastro();
  EXPECT_EQ(editor->Controle<QLineEdit>("edtSenhaComanda")->text().toStdString(), "12");
  EXPECT_TRUE(sim(editor, "Imprimi comanda")->isChecked());
  // One edit and one box are changed and then cancelled; the query must return the very text that
  // the OK left.
  editor->Controle<QLineEdit>("edtSenhaComanda")->setText("13");
  adiantamento(editor)->setChecked(false);
  editor->btnCancelar()->click();
  EXPECT_EQ(Valor(sql), "12|5|1|1|1|0|950/1|1050");
}

// A print group's printer picked in its dialog goes into the list with the
// settings' company and the dialog's Cancel keeps the printer the group had;
// the list is stored by the editor's OK, and the editor's Cancel drops it.
TEST_F(AbasTest, APrintGroupsPrinterIsPickedInItsDialogAndStoredByTheEditorsOk) {
  db::ExecuteAutoCommit(host_.Conexao(), "INSERT INTO CONF_IMPRESSORAS (CFIM_ID, CFIM_EMPR_ID, CFIM_NOME) VALUES (7, 1, 'COZINHA')");
  const std::string sql =
      "SELECT COALESCE(CTFF_CFIM_ID, -1) || '/' || COALESCE(CTFF_CFIM_EMPR_ID, -1) || '/' || CTFF_TIPO "
      "FROM FAST_FOOD_CATEG_IMPR";
  // Cancel comes first: it must leave the table empty, which could no longer be seen once the OK
  // round had stored its row.
  for (const char* fim : {"btnCancelar", "btnOK"}) {
    SCOPED_TRACE(fim);
    auto form = Abre({"Impressora A"});
    TfCad_Conf_Sistema* editor = form->Cadastro();
    auto* codigo = editor->Controle<QLineEdit>("edtCodGrupoMesa");
    codigo->setText("1");
    codigo->setModified(true);
    Q_EMIT codigo->editingFinished();
    auto* grade = editor->Controle<QTableView>("GridImpressaoMesa");
    ASSERT_EQ(grade->model()->rowCount(), 1);
    db::DataSet& grupos = form->dmFast_Food().cdsGruposImpressaoMesa;
    const int coluna = static_cast<int>(grupos.FieldIndex("CTFF_CFIM_ID"));
    // The dialog is opened twice for the same group. With OK it picks printer 7. With Cancel it
    // clears the code first, and the group must still have printer 7 of company 1 afterwards.
    for (const char* botao : {"btnOK", "btnCancelar"}) {
      SCOPED_TRACE(botao);
      std::string mostrado;
      // Runs inside the dialog's own event loop, as the signal emitted below returns only when the
      // dialog is closed.
      QTimer::singleShot(0, [&] {
        auto* dialogo = dynamic_cast<TF_Conf_Impressora*>(QApplication::activeModalWidget());
        ASSERT_NE(dialogo, nullptr);
        auto* cod = dialogo->findChild<QLineEdit*>("edtCodigo");
        // Noted before anything is typed: this is the printer the group already had, none in the
        // first opening and 7 in the second, which shows that the first choice reached the list.
        mostrado = cod->text().toStdString();
        cod->setText(std::string(botao) == "btnOK" ? "7" : "");
        cod->setModified(true);
        Q_EMIT cod->editingFinished();
        dialogo->findChild<QPushButton*>(botao)->click();
      });
      Q_EMIT grade->clicked(grade->model()->index(0, coluna));
      EXPECT_EQ(mostrado, std::string(botao) == "btnOK" ? "" : "7");
      EXPECT_EQ(db::FormatValue(grupos.Get(0, "CTFF_CFIM_ID")) + "/" + db::FormatValue(grupos.Get(0, "CTFF_CFIM_EMPR_ID")),
                "7/1");
      // The list changes in memory only. The table has no row at all until the editor itself is
      // confirmed.
      EXPECT_EQ(Valor(sql), "<nenhum>") << "stored before the editor's OK";
    }
    // The delivery settings with print groups need a default neighbourhood.
    auto* bairro = editor->Controle<QLineEdit>("edtCodBairro");
    bairro->setText("20");
    bairro->setModified(true);
    Q_EMIT bairro->editingFinished();
    editor->Controle<QPushButton>(fim)->click();
    EXPECT_FALSE(editor->isVisible()) << UltimaMensagem();
    // Printer 7, company 1 and CTFF_TIPO 2 for a group of this list; after the editor's Cancel
    // there is still no row.
    EXPECT_EQ(Valor(sql), std::string(fim) == "btnOK" ? "7/1/2" : "<nenhum>");
  }
}

// What the editor would write outside its own rows (the numbering
// generators, the old NF-e counters their sub-tab moves into them, the
// payment forms of the company) waits for an OK whose checks pass: an OK the
// checks refuse and then Cancel leave the database as it was, a later OK
// that passes writes it.
TEST_F(AbasTest, WhatOkWritesOutsideItsRowsWaitsForItsChecksAndCancelLeavesTheDatabaseAsItWas) {
  // One kind of outside write. `sql` is read around every step, `prepara` puts the database into
  // its starting state, and `digita` is run in both openings, so it has to work from that state
  // each time.
  struct Caso {
    const char* nome;
    int empresa;
    const char* sql;                                   // what the database holds
    std::function<void()> prepara;                     // before the editor opens
    std::function<void(TfCad_Conf_Sistema*)> digita;   // the person's part, before OK
    std::function<std::string()> esperado;             // after the OK that passes
  };
  // Company 0 with its user link, its payment form and its name, for the one case that runs there.
  for (const char* sql : {"INSERT INTO EMPRESA (EMPR_ID, EMPR_RAZAO_SOCIAL) VALUES (0, 'Matriz')",
                          "INSERT INTO USUARIO_EMPR (USEP_ID, USEP_USER_ID, USEP_EMPR_ID) VALUES (901, 1, 0)",
                          "INSERT INTO CONF_SISTEMA_PAGTO VALUES (90, 0, 1, 0, 0, 6, 1, '2024-01-02 08:00:00', 1)"}) {
    db::ExecuteAutoCommit(host_.Conexao(), sql);
  }
  const auto edita = [](QLineEdit* edit, const std::string& texto) {
    platform::testing::Preenche(edit, QString::fromStdString(texto));
  };
  const auto subAbaNfe = [](TfCad_Conf_Sistema* editor) {
    editor->pageCadastro()->setCurrentWidget(editor->Aba("&8.NF-e"));
    QApplication::processEvents();
    editor->Controle<QTabWidget>("pgcNumeracao")->setCurrentWidget(editor->Controle<QWidget>("tabNfce"));
    editor->Controle<QTabWidget>("pgcNumeracao")->setCurrentWidget(editor->Controle<QWidget>("tabNfe"));
    QApplication::processEvents();
  };
  // The generators exist already, as on a shop that has issued notes.
  const auto sequencia = [this](const char* nome) {
    db::ExecuteAutoCommit(host_.Conexao(), std::string("EXECUTE BLOCK AS BEGIN IF (NOT EXISTS(SELECT 1 FROM "
                                                       "RDB$GENERATORS WHERE TRIM(RDB$GENERATOR_NAME) = '") +
                                               nome + "')) THEN EXECUTE STATEMENT 'CREATE SEQUENCE " + nome + "'; END");
  };
  // Written by `digita` and read later by `esperado`. Both hold it by reference, so it has to
  // outlive the table of cases.
  std::string numeroNfe;
  const Caso casos[] = {
      {"Omie till sequence", 0, "SELECT GEN_ID(GEN_OMIE_SEQCAIXA_0, 0) FROM RDB$DATABASE",
       [&] { sequencia("GEN_OMIE_SEQCAIXA_0"); },
       [&](TfCad_Conf_Sistema* editor) {
         editor->pageCadastro()->setCurrentWidget(editor->Aba("&9.Integração"));
         QApplication::processEvents();
         edita(editor->Controle<QLineEdit>("edtOmieCaixa_ID"), "700");
         EXPECT_EQ(editor->Controle<QLineEdit>("edtOmieCaixa_ID")->text().toStdString(), "700");
       },
       [] { return std::string("700"); }},
      {"NF-e number", 1, "SELECT GEN_ID(GEN_NFE_1, 0) FROM RDB$DATABASE",
       [&] {
         sequencia("GEN_NFE_1");
         // The marks -1 and -2 say that the old counters have already been moved, so the typed
         // number is all that can change the generator here.
         db::ExecuteAutoCommit(host_.Conexao(), "UPDATE CONF_NFE SET CNFE_NUMERO_NOTA = -1, CNFE_NUMERO_LOTE = -2, "
                                                "CNFE_TIPO_INTEGRACAO = 0 WHERE CNFE_EMPR_ID = 1");
       },
       [&](TfCad_Conf_Sistema* editor) {
         subAbaNfe(editor);
         // 500 above the present value, worked out at each typing, so the number is sure to differ
         // from what the generator holds.
         numeroNfe = std::to_string(std::stoll(Valor("SELECT GEN_ID(GEN_NFE_1, 0) FROM RDB$DATABASE")) + 500);
         edita(editor->Controle<QLineEdit>("edtGenNfe"), numeroNfe);
       },
       [&] { return numeroNfe; }},
      {"old counters of the NF-e row", 1,
       "SELECT C.CNFE_NUMERO_NOTA || '|' || C.CNFE_NUMERO_LOTE || '|' || GEN_ID(GEN_NFE_1, 0) || '|' || "
       "GEN_ID(GEN_NFE_LOTE_1, 0) FROM CONF_NFE C WHERE C.CNFE_EMPR_ID = 1",
       [&] {
         sequencia("GEN_NFE_1");
         sequencia("GEN_NFE_LOTE_1");
         // The batch counter is 0 and takes the note's number, so both edits show 2345 and both
         // generators end there, with the marks -1 and -2 in the row.
         db::ExecuteAutoCommit(host_.Conexao(), "UPDATE CONF_NFE SET CNFE_NUMERO_NOTA = 2345, CNFE_NUMERO_LOTE = 0, "
                                                "CNFE_TIPO_INTEGRACAO = 0 WHERE CNFE_EMPR_ID = 1");
       },
       [&](TfCad_Conf_Sistema* editor) {
         subAbaNfe(editor);
         EXPECT_EQ(editor->Controle<QLineEdit>("edtGenNfe")->text().toStdString(), "2345");
         EXPECT_EQ(editor->Controle<QLineEdit>("edtGenNfeLote")->text().toStdString(), "2345");
       },
       [] { return std::string("-1|-2|2345|2345"); }},
      {"payment forms", 1,
       "SELECT COUNT(*) || '|' || CAST(SUM(CSPG_GENE_ID_TP_PAGTO) AS INTEGER) FROM CONF_SISTEMA_PAGTO WHERE "
       "CSPG_EMPR_ID = 1", [] {},
       [&](TfCad_Conf_Sistema* editor) {
         editor->pageCadastro()->setCurrentWidget(editor->Aba("&7.Formas Pagto"));
         QApplication::processEvents();
         // DINHEIRO (1) goes, another form comes.
         auto* disp = editor->Controle<QTreeWidget>("treeDisp");
         auto* atrib = editor->Controle<QTreeWidget>("treeAtrib");
         for (QTreeWidgetItem* item : atrib->findItems("DINHEIRO", Qt::MatchExactly)) item->setSelected(true);
         editor->Controle<QPushButton>("btnRetirar")->click();
         for (int i = 0; i < disp->topLevelItemCount(); ++i) {
           QTreeWidgetItem* item = disp->topLevelItem(i);
           // DINHEIRO has just been taken away and counts as free, so it must be passed over by
           // name, or the loop could put back the very form it removed.
           if (item->text(0) != "DINHEIRO" && atrib->findItems(item->text(0), Qt::MatchExactly).empty()) {
             item->setSelected(true);
             break;
           }
         }
         editor->Controle<QPushButton>("btnAdiciona")->click();
         // One form went and one came, so the tree still has three entries, and only their kinds
         // tell the change.
         EXPECT_EQ(atrib->topLevelItemCount(), 3);
         EXPECT_TRUE(atrib->findItems("DINHEIRO", Qt::MatchExactly).empty());
       },
       [this] {
         // Three rows, and a sum that leaves out kind 1. It equals the sum over all rows only if
         // DINHEIRO is no longer stored, so the check needs no fixed number for the form that
         // replaced it.
         return "3|" + Valor("SELECT CAST(SUM(CSPG_GENE_ID_TP_PAGTO) AS INTEGER) FROM CONF_SISTEMA_PAGTO WHERE CSPG_EMPR_ID = 1 AND "
                             "CSPG_GENE_ID_TP_PAGTO <> 1");
       }},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // Set before the form is built: the editor opens the settings of the host's current company,
    // and some controls are enabled for company 0 only.
    host_.Funcoes().SetEmp_ID(caso.empresa);
    caso.prepara();
    const std::string antes = Valor(caso.sql);
    {
      auto form = Abre({"Impressora A"});
      TfCad_Conf_Sistema* editor = form->Cadastro();
      caso.digita(editor);
      EXPECT_EQ(Valor(caso.sql), antes) << "written by the typing";
      // An empty NF-e series: the checks refuse the OK.
      editor->Controle<QLineEdit>("edtSerieNfe")->setText("");
      editor->btnOK()->click();
      ASSERT_TRUE(editor->isVisible());
      EXPECT_EQ(UltimaMensagem(), "O campo série não pode ser vazio!");
      EXPECT_EQ(Valor(caso.sql), antes) << "written by the refused OK";
      editor->btnCancelar()->click();
      EXPECT_FALSE(editor->isVisible());
      EXPECT_EQ(Valor(caso.sql), antes) << "left by Cancel";
    }
    // Prepared again, and with a new form, so that the passing OK starts from the same state as
    // the refused one.
    caso.prepara();
    auto form = Abre({"Impressora A"});
    TfCad_Conf_Sistema* editor = form->Cadastro();
    caso.digita(editor);
    editor->btnOK()->click();
    EXPECT_FALSE(editor->isVisible()) << UltimaMensagem();
    // The same query that stayed unchanged three times now gives the new value, which shows that
    // the checks above were looking at the right place.
    EXPECT_EQ(Valor(caso.sql), caso.esperado());
  }
}

// The Omie discount percentages of the settings are checked by every OK,
// whatever tab was shown: stored out of order, they keep the editor open on
// them and nothing is stored.
TEST_F(AbasTest, StoredOmieDiscountsOutOfOrderRefuseTheOkWhateverTabWasShown) {
  host_.Funcoes().SetEmp_ID(0);
  // The margins run 40, 30, 20, 10 and are in order, so their own check does not stop the OK
  // first. The discounts are 10, 5, 20, 30: the final price's 10 is greater than the minimum's 5,
  // and that pair alone breaks the rule.
  for (const char* sql :
       {"INSERT INTO EMPRESA (EMPR_ID, EMPR_RAZAO_SOCIAL) VALUES (0, 'Matriz')",
        "INSERT INTO USUARIO_EMPR (USEP_ID, USEP_USER_ID, USEP_EMPR_ID) VALUES (901, 1, 0)",
        "INSERT INTO CONF_SISTEMA_PAGTO VALUES (90, 0, 1, 0, 0, 6, 1, '2024-01-02 08:00:00', 1)",
        "INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR, GENE_NUMBER1) VALUES (0, 514, 1, "
        "'TABELA', 1)",
        "UPDATE CONF_SISTEMA SET CSIS_CALCULA_MARGEM = 1, CSIS_CALCULA_MARGEM_FINAL = 40, CSIS_CALCULA_MARGEM_MINIMO "
        "= 30, CSIS_CALCULA_MARGEM_ESPECIAL = 20, CSIS_CALCULA_MARGEM_ATACADO = 10, CSIS_NR_LOG = 3 WHERE "
        "CSIS_EMPR_ID = 0",
        "INSERT INTO CONF_OMIE (COOM_ID, COOM_EMPR_ID, COOM_CSIS_ID, COOM_CSIS_EMPR_ID, COOM_FLG_PERC_AUTO, "
        "COOM_PERC_DESC_FINAL, COOM_PERC_DESC_MINIMO, COOM_PERC_DESC_ESPECIAL, COOM_PERC_DESC_ATACADO) VALUES (5, 0, 1, "
        "0, 1, 10, 5, 20, 30)"}) {
    db::ExecuteAutoCommit(host_.Conexao(), sql);
  }
  auto form = Abre({"Impressora A"});
  TfCad_Conf_Sistema* editor = form->Cadastro();
  // A change elsewhere in the settings, 9 over the stored 3, to show that the refusal holds back
  // the whole save.
  editor->Controle<QLineEdit>("DBEdit10")->setText("9");
  editor->btnOK()->click();
  ASSERT_TRUE(editor->isVisible());
  EXPECT_EQ(UltimaMensagem(),
            "O Percentual de Desconto/Acréscimo do PREÇO FINAL não pode ser maior que o Preço Mínimo, Preço Especial e "
            "Preço de Atacado!");
  // The integration tab was never opened by the test: IrPara brought it forward because the
  // refused field lies there.
  EXPECT_EQ(editor->pageCadastro()->currentWidget(), editor->Aba("&9.Integração"));
  EXPECT_EQ(Valor("SELECT CSIS_NR_LOG FROM CONF_SISTEMA WHERE CSIS_EMPR_ID = 0"), "3");
  editor->btnCancelar()->click();
  EXPECT_EQ(Valor("SELECT CSIS_NR_LOG FROM CONF_SISTEMA WHERE CSIS_EMPR_ID = 0"), "3");
}

// Cancel closes the NF-e tab's contingency-errors panel with the errors
// typed in it: the next opening shows the NF-e pages and the stored errors.
TEST_F(AbasTest, CancelClosesTheContingencyErrorsPanel) {
  // A null column reads "<vazio>", so that null and an empty text are told apart when the value is
  // compared after Cancel.
  const std::string sql = "SELECT COALESCE(CAST(CNFE_NFCE_ERROS_ATIVA_CONT AS VARCHAR(200)), '<vazio>') FROM CONF_NFE "
                          "WHERE CNFE_EMPR_ID = 1";
  const std::string antes = Valor(sql);
  auto form = Abre({"Impressora A"});
  TfCad_Conf_Sistema* editor = form->Cadastro();
  editor->pageCadastro()->setCurrentWidget(editor->Aba("&8.NF-e"));
  QApplication::processEvents();
  editor->Controle<QPushButton>("btnErrosContingencia")->click();
  auto* painel = editor->Controle<QWidget>("pnlErrosContingencia");
  // The button must really have opened the panel, or the hidden state expected after Cancel would
  // prove nothing.
  ASSERT_FALSE(painel->isHidden());
  editor->Controle<QPlainTextEdit>("memErrosContingencia")->setPlainText("Rejeição 999");
  editor->btnCancelar()->click();
  EXPECT_TRUE(painel->isHidden());
  EXPECT_EQ(Valor(sql), antes);
  // The same editor object is shown again, not a new one, so its controls keep their state and the
  // panel is closed only because Cancel hid it.
  editor->show();
  QApplication::processEvents();
  EXPECT_TRUE(painel->isHidden());
  editor->btnCancelar()->click();
}

}  // namespace
}  // namespace packages::configuracoes::ui
