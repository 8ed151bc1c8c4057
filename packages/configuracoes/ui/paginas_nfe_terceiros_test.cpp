/*
 * Drives the real settings editor against a test database to check that the two NF-e page sets
 * stay in step and that saving stores what was typed in the visible one. The fixture opens the
 * editor, finds controls by object name and reads the results back with SQL. Each test edits,
 * presses OK, checks the columns and may open a fresh editor on what was stored. Widget checks
 * need the NF-e tab in front, which Abre sees to.
 */
#include "packages/configuracoes/ui/paginas_nfe_terceiros.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "packages/common/testing/test_host.h"
#include "packages/common/ui/data_aware.h"
#include "packages/configuracoes/ui/tfcad_conf_sistema.h"
#include "packages/configuracoes/ui/tfconfiguracoes.h"
#include "platform/db/statement.h"
#include "platform/db/testing/consulta.h"
#include "platform/db/transaction.h"
#include "platform/testing/digita.h"

namespace packages::configuracoes::ui {
namespace {

namespace db = platform::db;

// The whole settings editor on the demo company, brought to its NF-e tab.
class NfeTerceirosTest : public ::testing::Test {
 protected:
  // Committed before any form exists, so the editor opened later already finds the user linked to
  // the company.
  NfeTerceirosTest() {
    db::ExecuteAutoCommit(host_.Conexao(),
                          "INSERT INTO USUARIO_EMPR (USEP_ID, USEP_USER_ID, USEP_EMPR_ID) VALUES (900, 1, 1)");
  }
  // Can be called again within a test: the old form is destroyed before the new one is built, so
  // values seen afterwards come from what was stored. Control pointers taken before the call must
  // be looked up again.
  void Abre() {
    form_.reset();
    form_ = std::make_unique<TFConfiguracoes>(host_.MainForm(), host_.Banco().Folder(), &impressoras_);
    editor_ = form_->Cadastro();
    editor_->SetModo(packages::ui::TfCadastro::Modo::kEdicao);
    editor_->SetLinha(0);
    editor_->show();
    QApplication::processEvents();
    editor_->pageCadastro()->setCurrentWidget(editor_->Aba("&8.NF-e"));
  }
  std::string Valor(const std::string& sql) { return platform::db::testing::PrimeiroTexto(host_.Conexao(), sql); }
  // There is no WHERE clause, so this relies on CONF_NFE holding a single row.
  std::string Nfe(const char* coluna) { return Valor(std::string("SELECT ") + coluna + " FROM CONF_NFE"); }
  template <typename T>
  T* C(const char* nome) {
    // A fatal gtest assertion needs a void function, so a wrong name is reported here with EXPECT
    // before the caller uses the null pointer.
    auto* c = editor_->Controle<T>(nome);
    EXPECT_NE(c, nullptr) << nome;
    return c;
  }
  QLineEdit* Edit(const char* nome) { return C<QLineEdit>(nome); }
  // Types into an edit and leaves it, as a person would.
  void Digita(const char* nome, const char* texto) {
    platform::testing::Preenche(Edit(nome), QString::fromUtf8(texto));
  }
  // Finds the button by its visible caption and clicks it, because setChecked would not emit the
  // clicked signal that handlers listen to.
  void Escolhe(const char* grupo, const char* item) {
    for (QRadioButton* b : C<QWidget>(grupo)->findChildren<QRadioButton*>()) {
      if (b->text() == QString::fromUtf8(item)) return b->click();
    }
    ADD_FAILURE() << grupo << " has no " << item;
  }
  std::string Texto(const char* nome) { return Edit(nome)->text().toStdString(); }
  // isVisible also depends on the parents, so this holds only while the editor is shown with its
  // NF-e tab in front.
  void ConjuntoExterno(bool externo) {
    QTabWidget* padrao = C<QTabWidget>("pgcNfe");
    QTabWidget* externoPg = C<QTabWidget>("pgcNfeTerceiros");
    EXPECT_EQ(externoPg->isVisible(), externo);
    EXPECT_EQ(padrao->isVisible(), !externo);
    EXPECT_EQ((externo ? externoPg : padrao)->currentIndex(), 0) << "a set opens on its first page";
    if (!externo) {
      EXPECT_EQ(C<QTabWidget>("pgcNumeracao")->currentIndex(), 0) << "and its first sub-tab";
    }
  }

  // Members are destroyed in reverse order, so the form goes before the printers and the host it
  // was given.
  packages::testing::TestHost host_;
  platform::ImpressorasFixas impressoras_{{"Impressora A"}};
  std::unique_ptr<TFConfiguracoes> form_;
  TfCad_Conf_Sistema* editor_ = nullptr;
};

TEST_F(NfeTerceirosTest, TheTypePicksOneSetAndBothSetsEditTheSameRow) {
  Abre();
  ConjuntoExterno(false);
  // Leaves the first sub-tab on purpose; otherwise the later check that the set reopens on it
  // would prove nothing.
  C<QTabWidget>("pgcNumeracao")->setCurrentIndex(2);
  Escolhe("rdgTipoIntegracao", "NF-e Terceiros");
  ConjuntoExterno(true);
  EXPECT_EQ(C<QLabel>("lblObsRetorno")->text().toStdString(),
            "Obs: Para os diretórios de retorno colocar somente ate a pasta integration.");

  // Typed in the third-party set, shown by the standard one.
  Edit("edtRazaoSocialTerceiros")->setText("LOJA TERCEIROS");
  Escolhe("rdgRegimeTerceiros", "Simples Nacional");
  Escolhe("rdgAmbienteTerceiros", "Produção");
  Edit("edtAliqIcmsTerceiros")->setText("17,50");
  Digita("edtGenNfeTerceiros", "1500");
  C<QTabWidget>("pgcNfeTerceiros")->setCurrentIndex(1);
  Escolhe("rdgTipoIntegracao", "NF-e Varejon");
  ConjuntoExterno(false);
  EXPECT_EQ(Texto("edtRazaoSocial"), "LOJA TERCEIROS");
  EXPECT_EQ(C<packages::ui::DbRadioGroup>("rdgAmbiente")->ItemIndex(), 0);
  // Compared with each other rather than with a literal, so the display format of the rate doesn't
  // matter here.
  EXPECT_EQ(Texto("edtAliqIcms"), Texto("edtAliqIcmsTerceiros"));
  EXPECT_EQ(Texto("edtGenNfe"), "1500");

  // Typed in the standard set, shown by the third-party one.
  Edit("edtNomeFantasia")->setText("FANTASIA");
  Escolhe("rdgTipoIntegracao", "NF-e Terceiros");
  ConjuntoExterno(true);
  EXPECT_EQ(Texto("edtNomeFantasiaTerceiros"), "FANTASIA");

  // The folders: a send folder gets its separator and the return folder;
  // emptying it clears both; a cancelled picker keeps them.
  Digita("edtEnvioHomo", "/srv/uninfe/homo");
  EXPECT_EQ(Texto("edtRetornoHomo"), "/srv/uninfe/homo/integration/");
  // Each answer is queued before its click, since the click asks for the folder. The second
  // answer, nullopt, is the cancelled picker.
  host_.Perguntas().QueueAnswer("/srv/uninfe/prod");
  C<QPushButton>("btnPastaProducao")->click();
  host_.Perguntas().QueueAnswer(std::nullopt);
  C<QPushButton>("btnPastaProducao")->click();
  EXPECT_EQ(Texto("edtRetornoProducao"), "/srv/uninfe/prod/integration/");
  Digita("edtEnvioHomo", "/tmp/outra");
  Digita("edtEnvioHomo", "");
  EXPECT_EQ(Texto("edtRetornoHomo"), "");

  // Saved without switching back: the hidden set's older values write nothing.
  Edit("edtBairroTerceiros")->setText("CENTRO");
  Edit("edtSerieNfeTerceiros")->setText("7");
  C<QCheckBox>("chkEnviaEmailTerceiros")->click();
  editor_->btnOK()->click();
  // Fatal, because the column checks below mean nothing if OK did not save and close.
  ASSERT_FALSE(editor_->isVisible());
  // These are stored codes, not positions: "Produção" is item 0 of its group but is stored as 1.
  // The emptied test folder must end as NULL, while the production folder gains its final slash.
  const std::pair<const char*, const char*> gravados[] = {{"CNFE_TIPO_INTEGRACAO", "1"},
                                                          {"CNFE_RAZAO_SOCIAL", "LOJA TERCEIROS"},
                                                          {"CNFE_NOME_FANTASIA", "FANTASIA"},
                                                          {"CNFE_BAIRRO", "CENTRO"},
                                                          {"CNFE_SERIE_NOTA", "7"},
                                                          {"CNFE_REGIME_TRIBUTARIO", "1"},
                                                          {"CNFE_AMBIENTE", "1"},
                                                          {"CNFE_ENVIA_EMAIL_DESTINATARIO", "1"},
                                                          {"CNFE_DIR_ENVIO_HOMO", "<null>"},
                                                          {"CNFE_DIR_RETORNO_HOMO", "<null>"},
                                                          {"CNFE_DIR_ENVIO_PRODUCAO", "/srv/uninfe/prod/"},
                                                          {"CNFE_DIR_RETORNO_PRODUCAO", "/srv/uninfe/prod/integration/"}};
  for (const auto& [coluna, esperado] : gravados) {
    // COALESCE gives NULL its own text, so it can't be mistaken for an empty string.
    EXPECT_EQ(Valor(std::string("SELECT COALESCE(CAST(") + coluna + " AS VARCHAR(255)), '<null>') FROM CONF_NFE"),
              esperado)
        << coluna;
  }
  // Scaling to an integer avoids depending on decimal formatting: 17,50 becomes 1750.
  EXPECT_EQ(Valor("SELECT CAST(CNFE_ALIQ_ICMS * 100 AS INTEGER) FROM CONF_NFE"), "1750");
  // A step of 0 reads the generator without advancing it.
  EXPECT_EQ(Valor("SELECT GEN_ID(GEN_NFE_" + std::to_string(host_.Funcoes().Emp_ID()) + ", 0) FROM RDB$DATABASE"),
            "1500");

  // Opened again: the stored type shows its set; a change typed in the
  // standard set is stored while the third-party set's copy is hidden.
  Abre();
  ConjuntoExterno(true);
  EXPECT_EQ(Texto("edtBairroTerceiros"), "CENTRO");
  EXPECT_EQ(Texto("edtGenNfeTerceiros"), "1500");
  Escolhe("rdgTipoIntegracao", "NF-e Varejon");
  Edit("edtRazaoSocial")->setText("OUTRA LOJA");
  editor_->btnOK()->click();
  ASSERT_FALSE(editor_->isVisible());
  EXPECT_EQ(Nfe("CNFE_TIPO_INTEGRACAO"), "0");
  EXPECT_EQ(Nfe("CNFE_RAZAO_SOCIAL"), "OUTRA LOJA");
  // Typed in the third-party set during the first session, it must survive a save made from the
  // standard set.
  EXPECT_EQ(Nfe("CNFE_BAIRRO"), "CENTRO");
}

// Covers the path from the radio button's click through the emission rule to the stored start
// date.
TEST_F(NfeTerceirosTest, ChangingTheExitDateChoiceInTheOpenEditorAppliesTheContingencyRule) {
  Abre();
  editor_->btnOK()->click();
  ASSERT_FALSE(editor_->isVisible());
  // Form 6 is the sixth entry of the emission combo, "Svc-AN". The start date is cleared so that a
  // value found later must come from the rule.
  db::ExecuteAutoCommit(host_.Conexao(),
                        "UPDATE CONF_NFE SET CNFE_FORMA_EMISSAO = 6, CNFE_DATA_INICIO_CONTINGENCIA = NULL");
  Abre();
  Escolhe("rdgMudarDataSaida", "Sim");
  editor_->btnOK()->click();
  ASSERT_FALSE(editor_->isVisible());
  EXPECT_EQ(Nfe("CNFE_MUDAR_DATA_SAIDA_NFE"), "1");
  EXPECT_NE(Nfe("CNFE_DATA_INICIO_CONTINGENCIA"), "") << "a contingency form gets its start";
}

}  // namespace
}  // namespace packages::configuracoes::ui
