#include "packages/configuracoes/ui/tfconfiguracoes.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>

#include <QTableView>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>

#include <QApplication>
#include <QTabWidget>

#include "packages/common/testing/test_host.h"
#include "packages/common/ui/data_aware.h"
#include "packages/common/ui/host_objects.h"
#include "packages/configuracoes/ui/configuracoes_package.h"
#include "packages/configuracoes/ui/controles_conf.h"
#include "packages/configuracoes/ui/tfcad_atualizador.h"
#include "packages/configuracoes/ui/tfcad_conf_sistema.h"
#include "packages/configuracoes/ui/tfrelacao_dados.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include "platform/core/file_gate.h"
#include "platform/core/whole_file.h"
#include "platform/db/statement.h"
#include "platform/db/testing/consulta.h"
#include "platform/db/transaction.h"

namespace packages::configuracoes::ui {
namespace {

namespace db = platform::db;
namespace fs = std::filesystem;

// Gives each test a new host whose logged company is 3, a company with no settings row yet, so
// building the form has to create one. User 1 is linked to that company through row 900, which the
// list needs in order to show anything. The program folder is a temporary one, with "destino"
// inside it as a folder to choose for backups. One test calls SetUp again in its loop to start
// each case from a clean database.
class TFConfiguracoesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = std::make_unique<testing::TestHost>();
    db::ExecuteAutoCommit(host_->Conexao(), "INSERT INTO EMPRESA (EMPR_ID, EMPR_RAZAO_SOCIAL) VALUES (3, 'Nova')");
    db::ExecuteAutoCommit(host_->Conexao(),
                          "INSERT INTO USUARIO_EMPR (USEP_ID, USEP_USER_ID, USEP_EMPR_ID) VALUES (900, 1, 3)");
    // Set before any form is built, because the constructor reads the logged company to decide
    // which settings row to look for and create.
    host_->Funcoes().SetEmp_ID(3);
    pasta_ = host_->Banco().Folder() / "programa";
    fs::create_directories(pasta_ / "destino");
  }
  // Returns the first value of the result as text. Queries that check several columns join them
  // with || so that one comparison covers them.
  std::string Valor(const std::string& sql) { return platform::db::testing::PrimeiroTexto(host_->Conexao(), sql); }

  std::unique_ptr<testing::TestHost> host_;
  fs::path pasta_;
};

TEST_F(TFConfiguracoesTest, OpensBootstrapsListsAndTheEditorStoresOnOk) {
  // Registration is checked by class name alone. The form under test is built directly below, so
  // that it can be given the temporary program folder.
  host_->Registra(&packages::configuracoes::Register, "configuracoes");
  ASSERT_NE(host_->Registry().Find("TFConfiguracoes"), nullptr);

  TFConfiguracoes form(host_->MainForm(), pasta_);
  form.show();
  EXPECT_EQ(form.windowTitle().toStdString(), "Configurações do Sistema");
  // SetUp stored no settings for company 3, so this one row comes from the constructor.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM CONF_SISTEMA WHERE CSIS_EMPR_ID = 3"), "1");
  EXPECT_EQ(form.dmConf_Sistema().cdsConf_Sistema.RowCount(), 1u);
  EXPECT_EQ(form.btnAlterar()->text().toStdString(), "&Configurar");
  EXPECT_FALSE(form.btnNovo()->isVisible());
  // One settings row per company: no filter, and the list shows the company alone.
  EXPECT_FALSE(form.btnFiltro()->isEnabled());
  // Joins the titles of the columns that are not hidden, in model order, each followed by a bar:
  // two visible columns give "Código|Empresa|". A column that appears by mistake changes the
  // string wherever it stands.
  const auto colunasVisiveis = [&form] {
    std::string titulos;
    const QTableView* grade = form.grdBasico();
    for (int c = 0; c < grade->model()->columnCount(); ++c) {
      if (!grade->isColumnHidden(c)) titulos += grade->model()->headerData(c, Qt::Horizontal).toString().toStdString() + "|";
    }
    return titulos;
  };
  EXPECT_EQ(colunasVisiveis(), "Código|Empresa|");
  EXPECT_EQ(form.chkBackup()->text().toStdString(), "Executar backup nesta estação");
  EXPECT_FALSE(form.chkBackup()->isChecked());
  // There is no "varejon.ini" in the folder yet, so the label shows the default: the program
  // folder's path with "_backup/" added, here ending in "programa_backup/". It shows although the
  // box is unticked.
  EXPECT_EQ(form.labelDir()->text().toStdString(), (pasta_.string() + "_backup/"));
  EXPECT_EQ(form.btnSolicitacoes()->text().toStdString(), "Ferramentas");
  testing::Fotografar(&form, "TFConfiguracoes.png");

  // Ticking backup with a chosen folder writes the section.
  host_->Perguntas().QueueAnswer((pasta_ / "destino").string());
  // The tick takes the queued folder as the dialog's answer. The second click unticks the box,
  // asks for no folder and clears the label.
  form.chkBackup()->click();
  EXPECT_EQ(form.labelDir()->text().toStdString(), (pasta_ / "destino").string());
  form.chkBackup()->click();
  EXPECT_TRUE(form.labelDir()->text().isEmpty());

  TfCad_Conf_Sistema* editor = form.Cadastro();
  // Mode and line are set before show, so that the editor opens on the company's row, the first
  // and sole line of the list.
  editor->SetModo(packages::ui::TfCadastro::Modo::kEdicao);
  editor->SetLinha(0);
  editor->show();
  QApplication::processEvents();
  // The product filter test below, which logs in as user 0 and sets a product, expects the
  // opposite for this button.
  EXPECT_TRUE(editor->btnMsgDaruma()->isHidden());
  EXPECT_NE(editor->Aba("&3.Faturamento"), nullptr);
  EXPECT_NE(editor->Aba("&4.Financeiro"), nullptr);
  EXPECT_FALSE(editor->Controle<QWidget>("grpEmpresa")->isEnabled());
  // Opening the editor shows the company's Omie till sequence and writes
  // nothing: a sequence not made yet shows 0 and stays unmade.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM RDB$GENERATORS WHERE TRIM(RDB$GENERATOR_NAME) = 'GEN_OMIE_SEQCAIXA_3'"), "0");
  EXPECT_EQ(editor->Controle<QLineEdit>("edtOmieCaixa_ID")->text().toStdString(), "0");
  testing::Fotografar(editor, "TfCad_Conf_Sistema.png");

  // A company's settings need a payment form before OK stores them.
  form.Editor().AdicionaFormas({1});
  // The three controls go to different places: DBEdit10 to CSIS_NR_LOG, chkAlerta12 to
  // CSIS_ALERTA_BOLETO_WEBSERVICE, and chkReabreCaixa to a row of GENERICA, another table. One OK
  // has to store all three.
  editor->Controle<QLineEdit>("DBEdit10")->setText("9");
  editor->Controle<QCheckBox>("chkAlerta12")->setChecked(true);
  editor->Controle<QCheckBox>("chkReabreCaixa")->setChecked(true);
  editor->btnOK()->click();
  EXPECT_FALSE(editor->isVisible());
  // "9" typed in DBEdit10 and "PAGO;" from the ticked alert, joined by the query into "9PAGO;".
  EXPECT_EQ(Valor("SELECT CSIS_NR_LOG || CSIS_ALERTA_BOLETO_WEBSERVICE FROM CONF_SISTEMA WHERE CSIS_EMPR_ID = 3"),
            "9PAGO;");
  // Read again after the editing, the list still shows the company alone.
  form.OpenClientDataSet();
  EXPECT_EQ(colunasVisiveis(), "Código|Empresa|");
  // The reopening flag is row 1 of group 517 for the company. The cast makes the text "1" whatever
  // decimals the column carries.
  EXPECT_EQ(Valor("SELECT CAST(GENE_NUMBER1 AS INTEGER) FROM GENERICA WHERE GENE_EMPR_ID = 3 AND GENE_TGEN_ID = 517 "
                  "AND GENE_ID = 1"),
            "1");
}

// The list holds the logged company's row only for a user of that company;
// a bootstrap the database refuses is shown and the form still opens, empty.
TEST_F(TFConfiguracoesTest, ListIsEmptyForAnOutsiderAndAfterARefusedBootstrap) {
  // One way to end with an empty list: the statements run before the form is built, the settings
  // rows expected in the table afterwards, and how the alert must begin.
  struct Caso {
    const char* nome;
    std::vector<const char*> antes;
    const char* linhasGravadas;
    const char* mensagem;  // prefix of the message shown, "" for none
  };
  // In the first case the user loses the link to the company: the row is still created, so the
  // table has 1, but the list leaves it out and no alert appears. In the second a trigger refuses
  // the insert: the table has 0, the list is empty and one warning is shown.
  const Caso casos[] = {
      {"usuário de fora", {"DELETE FROM USUARIO_EMPR WHERE USEP_ID = 900"}, "1", ""},
      {"inclusão recusada",
       {"CREATE EXCEPTION E_CONF_RECUSADA 'configuracao recusada'",
        "CREATE TRIGGER T_CONF_RECUSA FOR CONF_SISTEMA BEFORE INSERT AS BEGIN EXCEPTION E_CONF_RECUSADA; END"},
       "0",
       "Erro ao salvar as configurações desta empresa.\r["},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Replaces the host and its database, so the second case starts with the user link that the
    // first one deleted.
    SetUp();
    // Has to come before the form, whose constructor does the insert that the trigger must refuse.
    for (const char* sql : c.antes) db::ExecuteAutoCommit(host_->Conexao(), sql);
    TFConfiguracoes form(host_->MainForm(), pasta_);
    form.show();
    QApplication::processEvents();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.dmConf_Sistema().cdsConf_Sistema.RowCount(), 0u);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM CONF_SISTEMA WHERE CSIS_EMPR_ID = 3"), c.linhasGravadas);
    const auto alertas = host_->Dialogs().Alertas();
    if (std::string(c.mensagem).empty()) {
      EXPECT_TRUE(alertas.empty());
    } else {
      ASSERT_EQ(alertas.size(), 1u);
      // rfind with position 0 tests for a prefix. What follows the bracket is the database's own
      // text and is left open.
      EXPECT_EQ(alertas[0].mensagem.rfind(c.mensagem, 0), 0u) << alertas[0].mensagem;
      EXPECT_EQ(alertas[0].tipo, platform::kAlertaAviso);
    }
  }
}

// The other tabs wait for a company code: leaving the first tab without one
// is refused with the message, the first tab stays in front.
TEST_F(TFConfiguracoesTest, LeavingTheFirstTabNeedsTheCompanyCode) {
  TFConfiguracoes form(host_->MainForm(), pasta_);
  form.show();
  TfCad_Conf_Sistema* editor = form.Cadastro();
  editor->SetModo(packages::ui::TfCadastro::Modo::kEdicao);
  editor->SetLinha(0);
  editor->show();
  QApplication::processEvents();
  // Empties the code as a user would, without leaving the tab yet; the check belongs to the change
  // of page.
  editor->Controle<QLineEdit>("edtCod_Empr")->setText("");
  // Counted here so that the test measures the one alert the page change adds, apart from earlier
  // ones.
  const size_t alertas = host_->Dialogs().Alertas().size();
  // The page is changed by index, as a click on its tab would do. Events are processed before
  // looking, so that a return to the first tab that was queued has also happened.
  editor->pageCadastro()->setCurrentIndex(2);
  QApplication::processEvents();
  EXPECT_EQ(editor->pageCadastro()->currentIndex(), 0);
  ASSERT_EQ(host_->Dialogs().Alertas().size(), alertas + 1);
  EXPECT_EQ(host_->Dialogs().Alertas().back().mensagem, "Informe a empresa antes de continuar.");
  editor->btnCancelar()->click();
  // The code was emptied on screen, yet the stored row still belongs to company 3: Cancel wrote
  // nothing.
  EXPECT_EQ(Valor("SELECT CSIS_EMPR_ID FROM CONF_SISTEMA WHERE CSIS_EMPR_ID = 3"), "3");
}

// A save the database refuses is shown and keeps the editor open with what
// was typed; nothing is reported stored, and OK stores it once the database
// takes it.
TEST_F(TFConfiguracoesTest, RefusedSaveKeepsTheEditorOpenWithItsData) {
  TFConfiguracoes form(host_->MainForm(), pasta_);
  form.show();
  TfCad_Conf_Sistema* editor = form.Cadastro();
  editor->SetModo(packages::ui::TfCadastro::Modo::kEdicao);
  editor->SetLinha(0);
  editor->show();
  QApplication::processEvents();
  // Without a payment form OK would stop at the editor's own check, and the update that the
  // database must refuse would not be tried.
  form.Editor().AdicionaFormas({1});
  db::ExecuteAutoCommit(host_->Conexao(), "CREATE EXCEPTION E_RECUSA 'recusado pelo banco'");
  // Made after the form is open and for updates alone, so the creation of the settings row is not
  // affected and the first OK is what meets it.
  db::ExecuteAutoCommit(host_->Conexao(),
                        "CREATE TRIGGER T_RECUSA FOR CONF_SISTEMA BEFORE UPDATE AS BEGIN EXCEPTION E_RECUSA; END");
  editor->Controle<QLineEdit>("DBEdit10")->setText("7");
  // Keeps the stored number for comparison after the refusal. COALESCE turns a NULL into 0, so
  // both readings are plain text.
  const std::string antes = Valor("SELECT COALESCE(CSIS_NR_LOG, 0) FROM CONF_SISTEMA WHERE CSIS_EMPR_ID = 3");
  const size_t alertas = host_->Dialogs().Alertas().size();
  editor->btnOK()->click();
  QApplication::processEvents();
  EXPECT_TRUE(editor->isVisible());
  // More than one alert may follow the refused save; the last one is the one examined. It must
  // start with the editor's sentence and contain the database's reason.
  ASSERT_GT(host_->Dialogs().Alertas().size(), alertas);
  const std::string mensagem = host_->Dialogs().Alertas().back().mensagem;
  EXPECT_EQ(mensagem.rfind("Erro ao tentar salvar as configurações do sistema.\r[", 0), 0u) << mensagem;
  EXPECT_NE(mensagem.find("recusado pelo banco"), std::string::npos) << mensagem;
  // The typed 7 is still on screen while the table keeps the earlier number, which is what lets
  // the user press OK again.
  EXPECT_EQ(editor->Controle<QLineEdit>("DBEdit10")->text().toStdString(), "7");
  EXPECT_EQ(Valor("SELECT COALESCE(CSIS_NR_LOG, 0) FROM CONF_SISTEMA WHERE CSIS_EMPR_ID = 3"), antes);
  // The database takes it now: the same OK stores what stayed on the screen.
  db::ExecuteAutoCommit(host_->Conexao(), "DROP TRIGGER T_RECUSA");
  // Nothing is typed between the two clicks. If the first refusal had dropped the pending edit,
  // this OK would close the editor without storing 7.
  editor->btnOK()->click();
  QApplication::processEvents();
  EXPECT_FALSE(editor->isVisible());
  EXPECT_EQ(Valor("SELECT CSIS_NR_LOG FROM CONF_SISTEMA WHERE CSIS_EMPR_ID = 3"), "7");
}

// A refused NF-e series is shown where it is typed, whichever page of the NF-e
// tab was in front and in either set of NF-e fields.
TEST_F(TFConfiguracoesTest, RefusedNfeSeriesBringsItsFieldToTheFront) {
  // One form serves both rounds; each ends with Cancel and opens the editor again, so the second
  // round also covers reopening after a refused OK.
  TFConfiguracoes form(host_->MainForm(), pasta_);
  form.show();
  TfCad_Conf_Sistema* editor = form.Cadastro();
  struct Caso {
    const char* tipo;   // "Tipo de Integração" chosen, nullptr: left as stored
    const char* serie;  // the series edit of that set
  };
  // The first round keeps the stored integration type and its series edit; the second picks "NF-e
  // Terceiros", which has a set of fields with its own edit.
  const Caso casos[] = {{nullptr, "edtSerieNfe"}, {"NF-e Terceiros", "edtSerieNfeTerceiros"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.serie);
    editor->SetModo(packages::ui::TfCadastro::Modo::kEdicao);
    editor->SetLinha(0);
    editor->show();
    QApplication::processEvents();
    form.Editor().AdicionaFormas({1});
    if (c.tipo != nullptr) {
      // The options are found by their caption. click is used rather than setChecked so that
      // handlers of a user's choice run as well.
      for (QRadioButton* b : editor->Controle<QWidget>("rdgTipoIntegracao")->findChildren<QRadioButton*>()) {
        if (b->text() == QString::fromUtf8(c.tipo)) b->click();
      }
    }
    // The user was last on another page of each NF-e set.
    editor->Controle<QTabWidget>("pgcNfe")->setCurrentWidget(editor->Controle<QWidget>("tabEmailNfe"));
    editor->Controle<QTabWidget>("pgcNfeTerceiros")->setCurrentIndex(1);
    // The editor's first page is put in front, so that reaching the NF-e tab can be credited to
    // the refused OK and not to where the test left off.
    editor->pageCadastro()->setCurrentIndex(0);
    editor->Controle<QLineEdit>(c.serie)->setText("");
    const size_t antes = host_->Dialogs().Alertas().size();
    editor->btnOK()->click();
    QApplication::processEvents();
    ASSERT_TRUE(editor->isVisible());
    ASSERT_GT(host_->Dialogs().Alertas().size(), antes);
    // The element at the old count is the first alert this OK raised; later ones, if there are
    // any, do not matter.
    EXPECT_EQ(host_->Dialogs().Alertas()[antes].mensagem, "O campo série não pode ser vazio!");
    EXPECT_EQ(editor->pageCadastro()->currentWidget(), editor->Aba("&8.NF-e"));
    // isVisible holds when the edit and its ancestors are shown. It therefore also proves that the
    // inner page was switched from the one chosen above, and not just the outer tab.
    EXPECT_TRUE(editor->Controle<QLineEdit>(c.serie)->isVisible());
    // The editor must be closed before the next round sets its mode and line again.
    editor->btnCancelar()->click();
    ASSERT_FALSE(editor->isVisible());
  }
}

// A double click on the backup folder starts the host's backup timer; a host
// without one is left as it is.
TEST_F(TFConfiguracoesTest, DoubleClickOnTheBackupFolderStartsTheHostsBackup) {
  TFConfiguracoes form(host_->MainForm(), pasta_);
  form.show();
  auto* timer = host_->MainForm()->findChild<QTimer*>(packages::ui::kTmrBackup);
  ASSERT_NE(timer, nullptr);
  // Stopped first, so that an active timer afterwards can come from the double click alone.
  timer->stop();
  const QPoint meio = form.labelDir()->rect().center();
  // The event is built by hand and sent straight to the label, whose event filter belongs to the
  // form. This needs no real mouse and no wait for the system's double-click time.
  QMouseEvent duplo(QEvent::MouseButtonDblClick, meio, form.labelDir()->mapToGlobal(meio), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(form.labelDir(), &duplo);
  EXPECT_TRUE(timer->isActive());
  // Deleting the timer takes it out of the main form's children, so the search by name finds
  // nothing. The second double click must then pass without a crash and without creating a timer.
  delete timer;
  QApplication::sendEvent(form.labelDir(), &duplo);
  EXPECT_EQ(host_->MainForm()->findChild<QTimer*>(packages::ui::kTmrBackup), nullptr);
}

// The backup choice lives in "varejon.ini" of the program's folder. Where
// that file cannot be written (an installation whose folder and file belong
// to the user who installed it, a folder that cannot be made, a file another
// program holds) the box says so in words and goes back to what the file
// holds: it never shows a choice that was not stored.
TEST_F(TFConfiguracoesTest, ABackupChoiceTheFileCannotTakeIsSaidAndTheBoxShowsWhatIsStored) {
  // One way for the write to fail: prepara builds the program folder and returns it, and inicio
  // gives the start of the expected message for that folder.
  struct Caso {
    const char* nome;
    bool semRoot;  // root writes whatever the modes say: only another user meets it
    std::function<fs::path()> prepara;  // the program's folder
    std::function<std::string(const fs::path&)> inicio;  // how the message starts, by the program's folder
  };
  const fs::path base = host_->Banco().Folder();
  // Declared outside the loop because the third case takes the file in its setup and must still
  // hold it when the box is clicked. It is empty in the other cases.
  std::optional<platform::FileGate> outroPrograma;
  const Caso casos[] = {
      {"a folder under a file", false,
       [&] {
         // A plain file stands where a parent folder would be needed, so "programa" cannot be
         // created beneath it.
         std::ofstream(base / "arquivo_comum") << "x";
         return base / "arquivo_comum" / "programa";
       },
       [&](const fs::path&) { return "Não é possível usar a pasta \"" + (base / "arquivo_comum").string() + "\""; }},
      {"another user's folder and file", true,
       [&] {
         const fs::path pasta = base / "instalado";
         fs::create_directories(pasta);
         // The file already holds a ticked backup with a folder, so in this case the box starts
         // ticked and the click tries to untick it. The other two start from a folder with no
         // stored choice.
         std::ofstream(pasta / "varejon.ini") << "[Backup]\r\nPastaBackup=" << (pasta_ / "destino").string()
                                              << "\r\nExecutarBackup=1\r\n";
         fs::permissions(pasta / "varejon.ini", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         // Read and enter rights without write: the stored choice can be read, but no file can be
         // created or replaced in the folder. The file itself is read-only too.
         fs::permissions(pasta, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
         return pasta;
       },
       [](const fs::path& pasta) {
         return "Não foi possível gravar a escolha de backup desta estação em \"" + (pasta / "varejon.ini").string() +
                "\": sem permissão de acesso";
       }},
      {"a file another program holds", false,
       [&] {
         const fs::path pasta = base / "em_uso";
         fs::create_directories(pasta);
         // Taking the gate makes this test act as the other program. The check that it is held
         // keeps the case from passing for the wrong reason.
         outroPrograma.emplace(platform::FileGate::Acquire(pasta / "varejon.ini"));
         EXPECT_TRUE(outroPrograma->Held());
         return pasta;
       },
       [](const fs::path& pasta) {
         return "O arquivo \"" + (pasta / "varejon.ini").string() + "\" está em uso por outro programa";
       }},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    if (caso.semRoot && ::geteuid() == 0) continue;
    const fs::path pasta = caso.prepara();
    const fs::path ini = pasta / "varejon.ini";
    // A missing file is written as "<nenhum>", so the comparison at the end also notices a file
    // that the refused write left behind.
    const std::string antes = fs::exists(ini) ? platform::ReadWholeFile(ini) : "<nenhum>";
    TFConfiguracoes form(host_->MainForm(), pasta);
    form.show();
    // The box and the label are read before the click; the refusal must bring both back to these
    // values.
    const bool marcado = form.chkBackup()->isChecked();
    const std::string rotulo = form.labelDir()->text().toStdString();
    const size_t alertas = host_->Dialogs().Alertas().size();
    // A folder is asked for only when the click ticks the box. Queueing an answer for the
    // unticking case would leave it over for the next case's dialog.
    if (!marcado) host_->Perguntas().QueueAnswer((pasta_ / "destino").string());
    form.chkBackup()->click();
    ASSERT_EQ(host_->Dialogs().Alertas().size(), alertas + 1);
    const std::string mensagem = host_->Dialogs().Alertas().back().mensagem;
    EXPECT_EQ(mensagem.rfind(caso.inicio(pasta), 0), 0u) << mensagem;
    // The click itself changed the box, so finding the old value shows that the form read the file
    // again after the failure.
    EXPECT_EQ(form.chkBackup()->isChecked(), marcado);
    EXPECT_EQ(form.labelDir()->text().toStdString(), rotulo);
    EXPECT_EQ(fs::exists(ini) ? platform::ReadWholeFile(ini) : "<nenhum>", antes);
    // Releases the file before the next case; resetting an empty optional does nothing.
    outroPrograma.reset();
    // Gives the owner write access again, so that the temporary folder can be removed. In the
    // first case the path is no folder and is skipped.
    if (fs::is_directory(pasta)) fs::permissions(pasta, fs::perms::owner_all, fs::perm_options::add);
  }
}

// A flag row this editor creates that another workstation stored meanwhile:
// OK stores on that row (the box ticked here wins, an untouched one leaves
// the other's value) instead of failing on its key at every OK.
TEST_F(TFConfiguracoesTest, AFlagRowStoredElsewhereMeanwhileIsUpdatedNotInsertedAgain) {
  struct Caso {
    int outro;       // value the other workstation stored
    bool marca;      // "Permite reabertura do caixa" ticked here
    const char* fica;
  };
  // In the first case the other workstation stores 0 and the box is ticked here, so 1 must win. In
  // the second it stores 1 and the box is left alone, so the 1 must survive although this editor
  // was opened before the row existed.
  const Caso casos[] = {{0, true, "1"}, {1, false, "1"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.outro);
    TFConfiguracoes form(host_->MainForm(), pasta_);
    // Deleted before the editor is shown, so it opens without the flag row. In the second round
    // this also removes the row left by the first.
    db::ExecuteAutoCommit(host_->Conexao(),
                          "DELETE FROM GENERICA WHERE GENE_EMPR_ID = 3 AND GENE_TGEN_ID = 517 AND GENE_ID = 1");
    form.show();
    TfCad_Conf_Sistema* editor = form.Cadastro();
    editor->SetModo(packages::ui::TfCadastro::Modo::kEdicao);
    editor->SetLinha(0);
    editor->show();
    QApplication::processEvents();
    form.Editor().AdicionaFormas({1});
    // Comes after the editor has read its data: the editor still takes the row for missing while
    // the table already has it.
    db::ExecuteAutoCommit(host_->Conexao(),
                          "INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_NUMBER1) VALUES (3, 517, 1, :V)",
                          {{"V", c.outro}});
    if (c.marca) editor->Controle<QCheckBox>("chkReabreCaixa")->setChecked(true);
    const size_t alertas = host_->Dialogs().Alertas().size();
    editor->btnOK()->click();
    QApplication::processEvents();
    EXPECT_FALSE(editor->isVisible());
    // The clash must be settled without a word to the user, so the number of alerts stays the
    // same.
    EXPECT_EQ(host_->Dialogs().Alertas().size(), alertas);
    // Count and value in one text: "1/1" is a single row with value 1. A second row would give
    // "2/" and a lost value "1/0".
    EXPECT_EQ(Valor("SELECT COUNT(*) || '/' || MAX(CAST(GENE_NUMBER1 AS INTEGER)) FROM GENERICA WHERE GENE_EMPR_ID = 3 "
                    "AND GENE_TGEN_ID = 517 AND GENE_ID = 1"),
              std::string("1/") + c.fica);
  }
}

// Each lookup names its code and what it shows; a linked caption opens the
// register behind it.
TEST_F(TFConfiguracoesTest, LookupCaptionsNameBothHalvesAndTheLinksOpenTheirRegisters) {
  TFConfiguracoes form(host_->MainForm(), pasta_);
  TfCad_Conf_Sistema* editor = form.Cadastro();
  editor->SetModo(packages::ui::TfCadastro::Modo::kEdicao);
  editor->SetLinha(0);
  editor->show();
  std::vector<std::string> rotinas;
  // Replaces the host's routine launcher with a recorder, so no register really opens. The three
  // parts are joined by slashes; an empty parameter leaves two in a row, as in "96//1000".
  host_->Funcoes().OnExecutaRotina = [&](const RotinaPedido& r) { rotinas.push_back(r.rotina + "/" + r.parametro + "/" + r.extra); };
  // Object name, caption and the call a click must produce. Code and description of the same
  // lookup lead to the same register; an empty last entry means that the caption is not a link.
  const std::tuple<const char*, const char*, const char*> rotulos[] = {
      {"Label6", "Cód. C&lie.", "96//1000"},          {"lblCliente", "Cliente", "96//1000"},
      {"Label8", "Cód. &Vend.", "97//1000"},          {"lblVendedor", "Vendedor", "97//1000"},
      {"lblCodigoOp", "Código", "1477//1000"},        {"lblDescricaoOp", "Descrição", "1477//1000"},
      {"lblCodigoOpPdv", "Código", "1477//1000"},     {"lblDescricaoOpPdv", "Descrição", "1477//1000"},
      {"lblCodImpressora", "Cód.Imp.", ""},          {"lblImpressora", "Impressora", ""}};
  for (const auto& [nome, texto, rotina] : rotulos) {
    auto* rotulo = editor->Controle<QLabel>(nome);
    ASSERT_NE(rotulo, nullptr) << nome;
    EXPECT_EQ(rotulo->text().toStdString(), texto) << nome;
    // Cleared for each caption, so a call left from the one before cannot satisfy the check.
    rotinas.clear();
    // A click is a press followed by a release. On the release no button is down any more, which
    // is why its set of held buttons is empty.
    for (QEvent::Type tipo : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent clique(tipo, QPointF(2, 2), rotulo->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                         tipo == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(rotulo, &clique);
    }
    // Compares the whole list, so a link that opened its register twice would fail, and so would a
    // plain caption that opened one.
    EXPECT_EQ(rotinas, std::string(rotina).empty() ? std::vector<std::string>{} : std::vector<std::string>{rotina})
        << nome;
  }
  // Of the product defaults only those with a register read as links.
  std::vector<std::string> links;
  for (QGroupBox* grupo : editor->findChildren<QGroupBox*>()) {
    if (grupo->title() != QString::fromUtf8("Padrões do cadastro de produtos")) continue;
    for (QLabel* rotulo : grupo->findChildren<QLabel*>()) {
      // The class of the label is what makes it a link, so the test looks at the type instead of
      // the colour or font. The ampersands in the expected captions mark the shortcut letters.
      if (dynamic_cast<RotuloLink*>(rotulo) != nullptr) links.push_back(rotulo->text().toStdString());
    }
  }
  EXPECT_EQ(links, (std::vector<std::string>{"&Grupo", "&Marca", "Mod&elo", "Aliq. ECF"}));
  editor->btnCancelar()->click();
}

TEST_F(TFConfiguracoesTest, ScalePreviewFollowsTheSampleCode) {
  TFConfiguracoes form(host_->MainForm(), pasta_);
  TfCad_Conf_Sistema* editor = form.Cadastro();
  editor->SetModo(packages::ui::TfCadastro::Modo::kEdicao);
  editor->SetLinha(0);
  editor->show();
  // A layout for 13-digit codes that start with 2: the product takes positions 2 to 7, the value
  // positions 8 to 12, and the last 3 digits of the value are decimals. Positions count from 1 and
  // include both ends.
  const std::pair<const char*, const char*> layout[] = {{"edtDigitoInicial", "2"}, {"edtTamanhoTotal", "13"},
                                                        {"edtIniProduto", "2"},    {"edtFimProduto", "7"},
                                                        {"edtIniLido", "8"},       {"edtFimLido", "12"},
                                                        {"edtDecimais", "3"}};
  for (const auto& [nome, valor] : layout) editor->Controle<QLineEdit>(nome)->setText(valor);
  // The edit with the focus shows its red frame over the sample code; leaving it hides the frame.
  const auto foco = [](QWidget* w, QEvent::Type tipo) {
    QFocusEvent evento(tipo);
    QApplication::sendEvent(w, &evento);
  };
  auto* fimProduto = editor->Controle<QLineEdit>("edtFimProduto");
  auto* moldura = editor->Controle<QFrame>("shpMarcador3");
  ASSERT_NE(moldura, nullptr);
  // isVisibleTo asks whether the frame would show if its parent did. Plain isVisible would also be
  // false just because the scale's tab is not in front.
  EXPECT_FALSE(moldura->isVisibleTo(moldura->parentWidget()));
  foco(fimProduto, QEvent::FocusIn);
  EXPECT_TRUE(moldura->isVisibleTo(moldura->parentWidget()));
  foco(fimProduto, QEvent::FocusOut);
  // The frame numbers follow the edits: leaving the product's end hides frame 3, and entering the
  // value's start shows frame 4.
  foco(editor->Controle<QLineEdit>("edtIniLido"), QEvent::FocusIn);
  EXPECT_FALSE(moldura->isVisibleTo(moldura->parentWidget()));
  EXPECT_TRUE(editor->Controle<QFrame>("shpMarcador4")->isVisibleTo(moldura->parentWidget()));
  // Read as 2, 123456, 01234 and 9: positions 2 to 7 give the product, positions 8 to 12 the
  // value, and three decimals turn 01234 into "01,234". The leading zero stays.
  editor->Controle<QLineEdit>("edtCodigoBarras")->setText("2123456012349");
  EXPECT_EQ(editor->Controle<QLineEdit>("edtProduto")->text().toStdString(), "123456");
  EXPECT_EQ(editor->Controle<QLineEdit>("edtValorLido")->text().toStdString(), "01,234");
  // Leaving the sample code shows it again with the layout as it is now.
  editor->Controle<QLineEdit>("edtDecimais")->setText("2");
  // setText does not emit editingFinished, so it is emitted here to stand for leaving the edit.
  // With two decimals the same 01234 reads "012,34".
  Q_EMIT editor->Controle<QLineEdit>("edtCodigoBarras")->editingFinished();
  EXPECT_EQ(editor->Controle<QLineEdit>("edtValorLido")->text().toStdString(), "012,34");
  editor->Controle<QLineEdit>("edtDecimais")->setText("3");
  // Positions count characters: an accented one takes one place.
  editor->Controle<QLineEdit>("edtCodigoBarras")->setText(QString::fromUtf8("2é23456012349"));
  // The accented letter takes two bytes in UTF-8. Counting bytes would cut the product one
  // character short and start the value one place too early.
  EXPECT_EQ(editor->Controle<QLineEdit>("edtProduto")->text().toStdString(), "é23456");
  EXPECT_EQ(editor->Controle<QLineEdit>("edtValorLido")->text().toStdString(), "01,234");
  // "Ler código de barras gerado por balança" enables the layout group exactly when ticked.
  auto* ler = editor->Controle<QCheckBox>("chkAtivarBalanca");
  auto* grupo = editor->Controle<QGroupBox>("grpBalanca");
  // Two clicks pass through both states, whichever the box started in, and leave it as it was.
  for (int vez = 0; vez < 2; ++vez) {
    ler->click();
    EXPECT_EQ(grupo->isEnabled(), ler->isChecked());
  }
  editor->btnCancelar()->click();
}

TEST_F(TFConfiguracoesTest, ProductFilterHidesTaggedTabsAndRegisterBoxesEnableTheirButtons) {
  // The product number, the menu entry and the link between them are set before the form is built,
  // so they are in force when the editor decides which tabs to show.
  host_->Funcoes().SetIdProdutoVarejon(5);
  db::ExecuteAutoCommit(host_->Conexao(), "INSERT INTO MENU (MENU_ID) VALUES (1300)");
  db::ExecuteAutoCommit(host_->Conexao(), "INSERT INTO MENU_PROD (MNPR_MENU_ID, MNPR_GENE_ID_PROD) VALUES (1300, 5)");
  host_->Funcoes().SetUsr_ID(0);
  // The list is read by user and company, so user 0 needs a link to company 3 as well; SetUp gives
  // one to user 1 only.
  db::ExecuteAutoCommit(host_->Conexao(),
                        "INSERT INTO USUARIO_EMPR (USEP_ID, USEP_USER_ID, USEP_EMPR_ID) VALUES (901, 0, 3)");
  TFConfiguracoes form(host_->MainForm(), pasta_);
  TfCad_Conf_Sistema* editor = form.Cadastro();
  editor->SetModo(packages::ui::TfCadastro::Modo::kEdicao);
  editor->SetLinha(0);
  editor->show();
  QTabWidget* page = editor->pageCadastro();
  int visiveis = 0;
  for (int i = 0; i < page->count(); ++i) {
    // A page's tag decides: above 0 the tab must be hidden under this product, otherwise it must
    // be visible.
    const bool comTag = packages::ui::Tag(page->widget(i)) > 0;
    EXPECT_EQ(page->isTabVisible(i), !comTag) << page->tabText(i).toStdString();
    visiveis += page->isTabVisible(i) ? 1 : 0;
  }
  // A fixed number guards the loop above, which would also pass if the pages lost their tags and
  // none was hidden.
  EXPECT_EQ(visiveis, 5);
  EXPECT_FALSE(editor->btnMsgDaruma()->isHidden());

  auto* valida = editor->Controle<QCheckBox>("chValid_CPF_Clie");
  auto* dup = editor->Controle<QCheckBox>("chDuplic_Clie");
  auto* btnValida = editor->Controle<QPushButton>("btnValid_CPF_Clie");
  auto* btnDup = editor->Controle<QPushButton>("btnDuplic_Clie");
  // The controls form a chain: the verify box enables its button and the duplicates box, and the
  // duplicates box enables its own button. They are clicked in that order because a disabled box
  // ignores clicks.
  valida->click();
  EXPECT_TRUE(btnValida->isEnabled());
  EXPECT_TRUE(dup->isEnabled());
  dup->click();
  EXPECT_TRUE(btnDup->isEnabled());
  // Unticking the head of the chain must undo the rest: the duplicates box is cleared as well as
  // disabled, and both buttons go off.
  valida->click();
  EXPECT_FALSE(dup->isChecked());
  EXPECT_FALSE(dup->isEnabled());
  EXPECT_FALSE(btnValida->isEnabled());
  EXPECT_FALSE(btnDup->isEnabled());
  editor->btnCancelar()->click();
}

TEST_F(TFConfiguracoesTest, UpdateServerFormClearsTheFolderOnNo) {
  const std::string hardware = host_->Funcoes().HardwareIdCifrado();
  // Gives terminal 2 this machine's hardware identifier, so the workstation is recognised as that
  // terminal and the configuration row inserted next is the one the dialog edits.
  db::ExecuteAutoCommit(host_->Conexao(), "UPDATE TERMINAL SET TERM_HARDWARE = :H WHERE TERM_ID = 2", {{"H", hardware}});
  db::ExecuteAutoCommit(host_->Conexao(),
                        "INSERT INTO TERMINAL_CONF (TRCF_ID, TRCF_TERM_ID, TRCF_TERM_EMPR_ID, TRCF_FLAG_SERVIDOR, "
                        "TRCF_DIR_SERVIDOR) VALUES (1, 2, 0, 1, '/srv/atualiza')");
  TFConfiguracoes form(host_->MainForm(), pasta_);
  TfCad_Conf_Sistema* editor = form.Cadastro();
  editor->SetModo(packages::ui::TfCadastro::Modo::kEdicao);
  editor->SetLinha(0);
  editor->show();
  bool viu = false;
  // Scheduled before the click because the click opens a modal dialog and does not return until it
  // closes. The timer fires inside the dialog's own event loop, finds the dialog as the active
  // modal widget, chooses the second option and confirms.
  QTimer::singleShot(0, [&] {
    auto* dialogo = dynamic_cast<Tfcad_atualizador*>(QApplication::activeModalWidget());
    ASSERT_NE(dialogo, nullptr);
    viu = dialogo->windowTitle().toStdString() == "Cadastro Zorazozezuv";
    dialogo->rgServidor()->SetItemIndex(1);
    dialogo->btnOKClick();
  });
  editor->Controle<QPushButton>("QXSpeedButton1")->click();
  EXPECT_TRUE(viu);
  // The flag goes from 1 to 0 and the folder from "/srv/atualiza" to NULL. COALESCE is needed
  // because joining a NULL with || makes the whole text NULL.
  EXPECT_EQ(Valor("SELECT TRCF_FLAG_SERVIDOR || '|' || COALESCE(TRCF_DIR_SERVIDOR, 'NULL') FROM TERMINAL_CONF"),
            "0|NULL");
  editor->btnCancelar()->click();
}

TEST_F(TFConfiguracoesTest, CorrectionListPostsValidNumbersAndStoresOnOk) {
  db::ExecuteAutoCommit(host_->Conexao(),
                        "INSERT INTO FORNECEDORES (FORN_ID, FORN_RAZAO_SOCIAL, FORN_CNPJ) VALUES (7, 'F', '123')");
  TFConfiguracoes form(host_->MainForm(), pasta_);
  Cadastro& c = form.Editor().CadastroDe(IdCadastro::kFornecedores);
  // Opens the register's list first; the correction list below is built over the same object and
  // names the one record to correct, key 7.
  form.Editor().AbreLista(c);
  RelacaoDados relacao(host_->Funcoes(), c, 1, {"7"});
  TfRelacao_Dados dialogo(relacao);
  dialogo.show();
  // The grid reads key, name and number under their labels.
  auto* grade = dialogo.findChild<QTableView*>("gridLocal");
  ASSERT_NE(grade, nullptr);
  std::vector<std::string> titulos;
  // Walks the header by position on screen and maps each position to its model column, so the
  // titles come out in the order the user sees, even if columns were moved.
  for (int v = 0; v < grade->horizontalHeader()->count(); ++v) {
    const int coluna = grade->horizontalHeader()->logicalIndex(v);
    if (!grade->isColumnHidden(coluna)) {
      titulos.push_back(grade->model()->headerData(coluna, Qt::Horizontal).toString().toStdString());
    }
  }
  EXPECT_EQ(titulos, (std::vector<std::string>{"Código", "Nome/Razão Social", "CPF/CNPJ"}));
  // The first nine digits of this number call for the check digits 09, so 00 is refused. The
  // number used next, ending in 25, has the right ones.
  dialogo.edtCPF()->setText("123.456.789-00");
  dialogo.Grava();
  EXPECT_EQ(host_->Dialogs().Alertas().back().mensagem, "CPF/CNPJ inválido.");
  dialogo.edtCPF()->setText("529.982.247-25");
  dialogo.Grava();
  // Grava has accepted the correction into the list, but the table still holds the old number; OK
  // is what carries it over, punctuation included.
  EXPECT_EQ(Valor("SELECT FORN_CNPJ FROM FORNECEDORES WHERE FORN_ID = 7"), "123");
  dialogo.btnOKClick();
  EXPECT_EQ(Valor("SELECT FORN_CNPJ FROM FORNECEDORES WHERE FORN_ID = 7"), "529.982.247-25");
}

// A correction posted in the list reaches the register only through the
// list's OK: "C&ancelar" drops it, and the list opened again shows the
// stored number.
TEST_F(TFConfiguracoesTest, CorrectionListCancelDropsThePostedCorrection) {
  db::ExecuteAutoCommit(host_->Conexao(),
                        "INSERT INTO FORNECEDORES (FORN_ID, FORN_RAZAO_SOCIAL, FORN_CNPJ) VALUES (7, 'F', '123')");
  TFConfiguracoes form(host_->MainForm(), pasta_);
  Cadastro& c = form.Editor().CadastroDe(IdCadastro::kFornecedores);
  form.Editor().AbreLista(c);
  {
    // Lives in a block of its own, so the first list and its dialog are gone before the second is
    // built over the same register.
    RelacaoDados relacao(host_->Funcoes(), c, 1, {"7"});
    TfRelacao_Dados dialogo(relacao);
    dialogo.show();
    dialogo.edtCPF()->setText("529.982.247-25");
    dialogo.Grava();
    // Cancelled after Grava, so what is dropped is a correction already posted in the list and not
    // merely text in the edit.
    dialogo.btnCancelarClick();
  }
  EXPECT_EQ(Valor("SELECT FORN_CNPJ FROM FORNECEDORES WHERE FORN_ID = 7"), "123");
  // Built again without calling AbreLista, so the stored 123 shows that Cancel also restored the
  // rows held in memory and not just that the table was spared.
  RelacaoDados relacao(host_->Funcoes(), c, 1, {"7"});
  TfRelacao_Dados dialogo(relacao);
  dialogo.show();
  EXPECT_EQ(dialogo.edtCPF()->text().toStdString(), "123");
}

// The correction list keeps its column widths per user in the user's own
// run-time folder (here the one the installation's varejon.ini names), never
// in the program folder: read back at the next opening, 0 read as 100.
TEST_F(TFConfiguracoesTest, CorrectionListKeepsItsWidthsInTheUsersRunTimeFolder) {
  const fs::path instalacao = host_->Banco().Folder() / "instalacao";
  const fs::path execucao = host_->Banco().Folder() / "execucao";
  fs::create_directories(instalacao);
  fs::create_directories(execucao);
  { std::ofstream(instalacao / "varejon.ini") << "[Instalacao]\nPastaExecucao=" << execucao.string() << "\n"; }
  const char* antes = std::getenv("VAREJONDIR");
  // The value is copied because the pointer from getenv may stop being valid once setenv changes
  // the variable.
  const std::string anterior = antes != nullptr ? antes : "";
  // Points the installation folder at the one made here, whose file names a different run-time
  // folder. The two can then be told apart when looking for the widths file.
  setenv("VAREJONDIR", instalacao.c_str(), 1);
  db::ExecuteAutoCommit(host_->Conexao(),
                        "INSERT INTO FORNECEDORES (FORN_ID, FORN_RAZAO_SOCIAL, FORN_CNPJ) VALUES (7, 'F', '123')");
  TFConfiguracoes form(host_->MainForm(), pasta_);
  Cadastro& c = form.Editor().CadastroDe(IdCadastro::kFornecedores);
  const std::string nome = "Conf_Tables_" + std::to_string(host_->Funcoes().Usr_ID()) + ".ini";
  // Opens the list once, returns the width the number column had on opening and, for a value above
  // 0, sets a new one. The dialog is destroyed on return, so each call is a complete showing; with
  // 0 the call just looks.
  const auto larguraDoNumero = [&](int nova) {
    form.Editor().AbreLista(c);
    RelacaoDados relacao(host_->Funcoes(), c, 1, {"7"});
    TfRelacao_Dados dialogo(relacao);
    dialogo.show();
    auto* grade = dialogo.findChild<QTableView*>("gridLocal");
    const int coluna = static_cast<int>(relacao.Lista().FieldIndex(c.campoCpf));
    const int vista = grade->columnWidth(coluna);
    if (nova > 0) grade->setColumnWidth(coluna, nova);
    return vista;
  };
  // Nothing is stored at first, so the column opens at 100; the call leaves it at 180.
  EXPECT_EQ(larguraDoNumero(180), 100);
  EXPECT_FALSE(fs::exists(instalacao / nome));
  ASSERT_TRUE(fs::exists(execucao / nome));
  // A new dialog opens at 180, a width it can only have from the file found in the run-time folder
  // just above.
  EXPECT_EQ(larguraDoNumero(0), 180);
  { std::ofstream(execucao / nome) << "[Conf_System]\n" << c.campoCpf << "=0\n"; }
  // The stored 0 would make the column vanish from the grid, so 100 must come back.
  EXPECT_EQ(larguraDoNumero(0), 100);
  // Puts the environment back for the tests that follow in the same process; an empty earlier
  // value is treated as not set.
  if (anterior.empty()) {
    unsetenv("VAREJONDIR");
  } else {
    setenv("VAREJONDIR", anterior.c_str(), 1);
  }
}

// Declining a correction list switches the register's rule off on screen as
// in the row: a declined duplicates list disables the duplicates box and its
// button, declined numbers also the verify button; the other registers stay
// as they were.
TEST_F(TFConfiguracoesTest, DecliningACorrectionListSwitchesThatRegistersControlsOff) {
  // Two customers with the same valid number, so the duplicates check finds something. The seller
  // added below has 123, which fails the number check.
  for (int id : {801, 802}) {
    db::ExecuteAutoCommit(host_->Conexao(),
                          "INSERT INTO CLIENTES (CLIE_ID, CLIE_EMPR_ID, CLIE_RAZAO_SOCIAL, CLIE_CNPJ) VALUES (:ID, 3, 'C', "
                          "'529.982.247-25')",
                          {{"ID", id}});
  }
  db::ExecuteAutoCommit(host_->Conexao(),
                        "INSERT INTO VENDEDOR (VEND_ID, VEND_EMPR_ID, VEND_NOME, VEND_CPF_CNPJ) VALUES (801, 3, 'V', '123')");
  TFConfiguracoes form(host_->MainForm(), pasta_);
  TfCad_Conf_Sistema* editor = form.Cadastro();
  editor->SetModo(packages::ui::TfCadastro::Modo::kEdicao);
  editor->SetLinha(0);
  editor->show();
  struct Registro {
    QCheckBox *valida, *dup;
    QPushButton *btnValida, *btnDup;
  };
  // Finds the four controls of one register by name suffix and turns both rules on. The verify box
  // is clicked first because the duplicates box is disabled until then.
  const auto registro = [&](const char* sufixo, const char* sufixoDup) {
    const std::string s(sufixo), d(sufixoDup);
    Registro r{editor->Controle<QCheckBox>(("chValid_CPF_" + s).c_str()),
               editor->Controle<QCheckBox>(("chDuplic_" + d).c_str()),
               editor->Controle<QPushButton>(("btnValid_CPF_" + d).c_str()),
               editor->Controle<QPushButton>(("btnDuplic_" + d).c_str())};
    r.valida->click();
    r.dup->click();
    return r;
  };
  const Registro clientes = registro("Clie", "Clie");
  const Registro vendedores = registro("Vend", "Vend");
  // Writes a register's state as text: verify and duplicates ticked, a bar, then verify button,
  // duplicates box and duplicates button enabled. "11|111" is everything on.
  const auto estado = [](const Registro& r) {
    return std::to_string(r.valida->isChecked()) + std::to_string(r.dup->isChecked()) + "|" +
           std::to_string(r.btnValida->isEnabled()) + std::to_string(r.dup->isEnabled()) +
           std::to_string(r.btnDup->isEnabled());
  };
  ASSERT_EQ(estado(clientes), "11|111");
  host_->Dialogs().QueueAnswer(platform::kMrYes);  // check the duplicates
  host_->Dialogs().QueueAnswer(platform::kMrNo);   // do not show them
  // The two queued answers are used in order: yes to the check, no to the list. Declined
  // duplicates leave "10|100": the verify rule stays ticked with its button enabled, and the
  // duplicates controls go off.
  clientes.btnDup->click();
  EXPECT_EQ(estado(clientes), "10|100");
  EXPECT_EQ(estado(vendedores), "11|111");
  host_->Dialogs().QueueAnswer(platform::kMrYes);  // check the numbers
  host_->Dialogs().QueueAnswer(platform::kMrNo);   // do not show them
  vendedores.btnValida->click();
  // Declining the list of wrong numbers turns the whole register off, duplicates included, since
  // that box depends on the verify one. The customers keep the state of the step before.
  EXPECT_EQ(estado(vendedores), "00|000");
  EXPECT_EQ(estado(clientes), "10|100");
  std::string regras;
  for (const char* c : {"CSIS_VALIDA_CPF_CNPJ_CLIE", "CSIS_PERMITE_DUP_CLIE", "CSIS_VALIDA_CPF_CNPJ_VEND",
                        "CSIS_PERMITE_DUP_VEND"}) {
    // Reads the rules from the row being edited, before Cancel drops it. In the order of the loop,
    // "1000" means that just the customers' number check is still on, matching the boxes on
    // screen.
    regras += form.Editor().Marcado(c) ? "1" : "0";
  }
  EXPECT_EQ(regras, "1000");
  editor->btnCancelar()->click();
}

}  // namespace
}  // namespace packages::configuracoes::ui
