// The voiding, deletion and contingency dialogs offscreen on a real embedded
// database: their named controls and texts, the reason memos' cleaning, the
// confirm buttons reaching the fake authority and the database, failures
// shown where the user sees them.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "nfe_component/testing/autoridade_fiscal_fake.h"
#include "nfe_component/testing/componente_teste.h"
#include "packages/common/testing/test_host.h"
#include "packages/nfe/testing/notas_exemplo.h"
#include "packages/nfe/ui/tf_contingencia.h"
#include "packages/nfe/ui/tf_exclusao.h"
#include "packages/nfe/ui/tf_inutilizacao.h"
#include "platform/db/testing/consulta.h"

namespace packages::nfe::ui {
namespace {

namespace db = platform::db;

// Shared ground for the dialog tests: a host with its database, sample data, a fake authority and
// the data module under test. Members are destroyed in reverse order, so dm_ goes before the host
// whose functions it was given, and exemplo_ can take the connection of host_, which is declared
// above it.
class DialogosNfeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    exemplo_.Configuracao();
    // Created after the sample settings are in place, so the module starts with them.
    dm_ = std::make_unique<TdmNfe>(host_.Funcoes());
  }
  // Given to the dialogs as AposConfigurar: after each configuration of the component it puts in
  // the test certificate and points the component at the fake, so requests end up in
  // fake_.Pedidos().
  void Configura(::nfe::TFiscalNFe& c) {
    ::nfe::teste::ConfigurarCertificado(c);
    fake_.Configurar(c);
  }
  int64_t Conta(const std::string& sql) { return platform::db::testing::Conta(host_.Conexao(), sql); }
  template <typename T>
  static T* Filho(QWidget* form, const char* nome) {
    // Looks the control up by object name and type, so renaming a control in a dialog fails here
    // with the missing name in the message.
    T* w = form->findChild<T*>(nome);
    EXPECT_NE(w, nullptr) << nome;
    return w;
  }

  testing::TestHost host_;
  exemplo::NotasExemplo exemplo_{host_.Conexao()};
  ::nfe::teste::AutoridadeFiscalFake fake_;
  std::unique_ptr<TdmNfe> dm_;
};

TEST_F(DialogosNfeTest, VoidingDialogFillsItsControlsCleansTheReasonAndVoidsFromTheButton) {
  TfInutilizacao form(*dm_);
  form.Inutilizacao().AposConfigurar = [this](::nfe::TFiscalNFe& c) { Configura(c); };
  form.show();
  EXPECT_EQ(form.windowTitle(), "Inutilização de Numeros Nfe");
  EXPECT_EQ(form.btnOK()->text(), "&Confirmar");
  EXPECT_EQ(Filho<QLineEdit>(&form, "edtCNPJ")->text(), "12345678000195");
  EXPECT_TRUE(Filho<QLineEdit>(&form, "edtCNPJ")->isReadOnly());
  auto* modelo = Filho<QComboBox>(&form, "cmbModelo");
  EXPECT_EQ(modelo->currentText(), "NF-e");
  auto* serie = Filho<QLineEdit>(&form, "edtSerie");
  EXPECT_EQ(serie->text(), "1");
  // The row is changed behind the data module's back, hence the refresh on the next step.
  // Switching the model must then bring series 3 for NFC-e and series 1 again for NF-e.
  exemplo_.Executa("UPDATE CONF_NFE SET CNFE_NFCE_SERIE_NOTA = 3 WHERE CNFE_EMPR_ID = 1");
  dm_->AtualizaDadosConfig();
  modelo->setCurrentText("NFC-e");
  EXPECT_EQ(serie->text(), "3");
  modelo->setCurrentText("NF-e");
  EXPECT_EQ(serie->text(), "1");
  auto* chk = Filho<QCheckBox>(&form, "chkNoValidate");
  EXPECT_TRUE(chk->isChecked());
  EXPECT_EQ(chk->text(), "Inutlizar sem validações do Varejon");
  auto* retorno = Filho<QPlainTextEdit>(&form, "mmoRetorno");
  EXPECT_TRUE(retorno->isReadOnly());

  auto* motivo = Filho<QPlainTextEdit>(&form, "mmoMotivo");
  // Inserted at the cursor as typing would be: the memo turns it to upper case and drops the
  // apostrophe.
  motivo->insertPlainText(QString::fromUtf8("falta d'água no estoque"));
  EXPECT_EQ(motivo->toPlainText(), "FALTA DAGUA NO ESTOQUE");
  // The cleaning replaces the text, so the caret has to be put back: here at 22, the end of the
  // cleaned text. Left at 0, the next insertion would land before the first word.
  EXPECT_EQ(motivo->textCursor().position(), motivo->toPlainText().size());
  // A character outside the documents' code page goes, leaving no "?".
  motivo->insertPlainText(QString::fromUtf8(" ✓"));
  // The blank typed before the refused character stays; only the character itself goes.
  EXPECT_EQ(motivo->toPlainText(), "FALTA DAGUA NO ESTOQUE ");
  // A line break, however typed, is one blank: the words it separated stay
  // apart, as in the contingency reason.
  motivo->clear();
  // CR and LF together count as one break and give one blank, not two.
  motivo->insertPlainText("FALTA DE\r\nESTOQUE");
  EXPECT_EQ(motivo->toPlainText(), "FALTA DE ESTOQUE");
  motivo->setPlainText("FALTA DAGUA NO\nESTOQUE");
  EXPECT_EQ(motivo->toPlainText(), "FALTA DAGUA NO ESTOQUE");

  // A check failing: message, focus, nothing sent.
  form.btnOKClick();
  ASSERT_EQ(host_.Dialogs().Alertas().size(), 1u);
  // The reason is filled by now, so the first check to fail is the empty initial number.
  EXPECT_EQ(host_.Dialogs().Alertas()[0].mensagem, "Numero Inicial não informado!");
  EXPECT_EQ(form.focusWidget(), Filho<QLineEdit>(&form, "edtNumeroInicial"));
  EXPECT_TRUE(fake_.Pedidos().empty());

  // Refused by the authority: the dialog stays open with the error lines.
  Filho<QLineEdit>(&form, "edtNumeroInicial")->setText("20");
  Filho<QLineEdit>(&form, "edtNumeroFinal")->setText("22");
  ::nfe::teste::Roteiro recusa;
  // Scripts the fake's answer to the next voiding request. It is used up by the first click, so
  // the second click, with the same values, is answered normally and succeeds.
  recusa.cStat = 241;
  fake_.ProximaResposta("NFeInutilizacao4", recusa);
  form.btnOK()->click();
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(retorno->toPlainText().startsWith("-\nInutilização não realizada ["))
      << retorno->toPlainText().toStdString();

  form.btnOK()->click();
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.result(), QDialog::Accepted);
  // The row must hold both ends of the range and the cleaned reason, the same text that is looked
  // for in the request sent.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM INUTILIZACAO_NFE WHERE INUT_NUMERO_INICIAL = 20 AND INUT_NUMERO_FINAL = 22 "
                  "AND INUT_MOTIVO = 'FALTA DAGUA NO ESTOQUE'"),
            1);
  EXPECT_EQ(host_.Dialogs().Alertas().back().mensagem, "Intervalo inutilizado com sucesso!");
  ASSERT_FALSE(fake_.Pedidos().empty());
  EXPECT_NE(fake_.Pedidos().back().mensagem.find("<xJust>FALTA DAGUA NO ESTOQUE</xJust>"), std::string::npos)
      << fake_.Pedidos().back().mensagem;
}

// Adds one call that goes through the whole dialog with a given range, so a test can try several
// ranges in a row against the same database and the same fake.
class InutilizacaoFaixaTest : public DialogosNfeTest {
 protected:
  // Fills the dialog and confirms; true when it closed (voided).
  bool Inutiliza(const char* primeiro, const char* ultimo, bool semValidacoes) {
    // A new dialog for each attempt: what one attempt typed or was answered cannot reach the next,
    // only what was stored can.
    TfInutilizacao form(*dm_);
    form.Inutilizacao().AposConfigurar = [this](::nfe::TFiscalNFe& c) { Configura(c); };
    form.show();
    Filho<QCheckBox>(&form, "chkNoValidate")->setChecked(semValidacoes);
    Filho<QPlainTextEdit>(&form, "mmoMotivo")->setPlainText("NUMERACAO PULADA NO SISTEMA");
    Filho<QLineEdit>(&form, "edtNumeroInicial")->setText(primeiro);
    Filho<QLineEdit>(&form, "edtNumeroFinal")->setText(ultimo);
    form.btnOK()->click();
    // Accepting hides the dialog, while a refusal leaves it visible until the local object is
    // destroyed.
    return !form.isVisible();
  }
  std::string UltimoAlerta() {
    // With no alert yet the empty string makes the comparison fail cleanly, where back() on an
    // empty list would be undefined.
    return host_.Dialogs().Alertas().empty() ? std::string() : host_.Dialogs().Alertas().back().mensagem;
  }
  size_t PedidosInutilizacao() {
    size_t n = 0;
    // Adds 1 for each request to the voiding service. The count runs over the whole test, so later
    // steps compare it with the earlier total.
    for (const auto& p : fake_.Pedidos()) n += p.servico == "NFeInutilizacao4";
    return n;
  }
};

// Numbers drawn from the company's generator (the settings' number stays -1):
// the module's checks compare with the generator, and a range voided once is
// never sent again, with or without those checks.
TEST_F(InutilizacaoFaixaTest, ARangeBelowTheLastDrawnNumberIsVoidedOnceAndNeverSentAgain) {
  exemplo_.Executa("UPDATE CONF_NFE SET CNFE_NUMERO_NOTA = -1 WHERE CNFE_EMPR_ID = 1");
  // The last drawn number is 20: the range 19 to 21 ends above it and is refused before anything
  // is sent, while 10 to 12 lies below it and passes.
  host_.Funcoes().SetGenerator("GEN_NFE_1", 20);

  EXPECT_FALSE(Inutiliza("19", "21", false));
  EXPECT_EQ(UltimoAlerta(), "Numero Final maior que o da ultima Nfe emitida!");
  EXPECT_EQ(PedidosInutilizacao(), 0u);

  EXPECT_TRUE(Inutiliza("10", "12", false)) << UltimoAlerta();
  EXPECT_EQ(PedidosInutilizacao(), 1u);

  // With 10 to 12 stored, the same range and one that shares just the number 12 are both refused,
  // and switching the module's checks off changes nothing.
  for (bool semValidacoes : {false, true}) {
    SCOPED_TRACE(semValidacoes);
    EXPECT_FALSE(Inutiliza("10", "12", semValidacoes));
    EXPECT_EQ(UltimoAlerta(), "Existem Números já inutilizados entre o intervalo informado!");
    EXPECT_FALSE(Inutiliza("12", "14", semValidacoes));
    EXPECT_EQ(UltimoAlerta(), "Existem Números já inutilizados entre o intervalo informado!");
  }
  // Still the single request of the successful voiding: the four refusals above stopped before the
  // authority.
  EXPECT_EQ(PedidosInutilizacao(), 1u);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM INUTILIZACAO_NFE WHERE INUT_EMPR_ID = 1"), 1);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM INUTILIZACAO_NFE WHERE INUT_NUMERO_INICIAL = 10 AND INUT_NUMERO_FINAL = 12"),
            1);
}

TEST_F(DialogosNfeTest, DeletionDialogDeletesTheChosenNoteFromItsButton) {
  exemplo_.NotaRegimeNormal(950);
  {
    // The list holds just note 950, so row 0, handed to the dialog below, is that note.
    db::Transaction t(host_.Conexao());
    dm_->cdsNotaFiscal.Open(t, std::string(ColunasNota()) + "WHERE N.NTFI_ID = 950");
    t.Commit();
  }
  Tfexclusao form(*dm_, {0});
  form.Exclusao().AposConfigurar = [this](::nfe::TFiscalNFe& c) { Configura(c); };
  form.show();
  EXPECT_EQ(form.windowTitle(), "Exclusão de Nota Fiscal");
  EXPECT_EQ(form.btnOK()->text(), "&Confirmar");
  // Five characters, under the minimum of 15 named by the alert; the dialog must stay open.
  form.mmoMotivo()->insertPlainText(QString::fromUtf8("curto"));
  form.btnOK()->click();
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(host_.Dialogs().Alertas().at(0).mensagem, "Motivo para exclusão tem que ter pelo menos 15 caracteres!");

  form.mmoMotivo()->insertPlainText(QString::fromUtf8(" nota em duplicidade"));
  // The second insertion continues the first at the caret, giving 25 characters, enough to pass
  // the length check.
  EXPECT_EQ(form.mmoMotivo()->toPlainText(), "CURTO NOTA EM DUPLICIDADE");
  form.btnOK()->click();
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM NOTAS_FISCAIS WHERE NTFI_ID = 950"), 0);
  // Deleting the note also leaves a voiding row for its number, 1234.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM INUTILIZACAO_NFE WHERE INUT_NUMERO_INICIAL = 1234"), 1);
}

TEST_F(DialogosNfeTest, ContingencyDialogOffersTheStatesOptionsAndStoresBothTabs) {
  // Stores form 6 for NF-e, which the dialog must show as its second option, SVC-AN. NFC-e keeps
  // the sample setting, shown as its first option.
  exemplo_.Executa("UPDATE CONF_NFE SET CNFE_UF_WS = 'SP', CNFE_FORMA_EMISSAO = 6, "
                   "CNFE_MOTIVO_CONTINGENCIA = 'SEFAZ FORA DO AR DESDE CEDO' WHERE CNFE_EMPR_ID = 1");
  TfContingencia form(*dm_);
  form.show();
  EXPECT_EQ(form.windowTitle(), "Formas Emissão / Contingência");
  EXPECT_EQ(form.pgcContingencia()->currentWidget(), form.tabNFCe());
  EXPECT_EQ(form.pgcContingencia()->tabText(0), "Contingência NF-e");
  EXPECT_EQ(form.pgcContingencia()->tabText(1), "Contingência NFC-e");
  EXPECT_EQ(Filho<QGroupBox>(&form, "rdgFormasEmissao")->title(), "Forma de emissão");
  EXPECT_NE(Filho<QGroupBox>(&form, "rdgFormasEmissao_NFCE"), nullptr);
  // The flag picks the tab in these calls: false for NF-e, true for NFC-e.
  EXPECT_EQ(form.Opcoes(false), (std::vector<std::string>{"Normal", "SVC-AN"}));
  EXPECT_EQ(form.ItemIndex(false), 1);
  EXPECT_EQ(form.mmoMotivo()->toPlainText(), "SEFAZ FORA DO AR DESDE CEDO");
  EXPECT_EQ(form.ItemIndex(true), 0);
  EXPECT_EQ(form.mmoMotivo_NFCE()->toPlainText(), "");

  // Choosing contingency proposes a standard reason for NFC-e, so the clerk can confirm without
  // typing one.
  form.Escolhe(true, 1);
  EXPECT_EQ(form.mmoMotivo_NFCE()->toPlainText(), "EMITIDO EM CONTINGENCIA EM DECORRENCIA DE PROBLEMAS TECNICOS");
  form.Escolhe(false, 0);
  EXPECT_EQ(form.mmoMotivo()->toPlainText(), "");
  form.btnOK()->click();
  EXPECT_FALSE(form.isVisible());
  // One query checks both tabs: NF-e is back to form 0 with its start date removed, and NFC-e
  // stands at form 6 with a start date set and the proposed reason.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CONF_NFE WHERE CNFE_EMPR_ID = 1 AND CNFE_FORMA_EMISSAO = 0 AND "
                  "CNFE_DATA_INICIO_CONTINGENCIA IS NULL AND CNFE_MOTIVO_CONTINGENCIA = '' AND "
                  "CNFE_NFCE_FORMA_EMISSAO = 6 AND CNFE_NFCE_DATA_INICIO_CONTI IS NOT NULL AND "
                  "CNFE_NFCE_MOTIVO_CONTI = 'EMITIDO EM CONTINGENCIA EM DECORRENCIA DE PROBLEMAS TECNICOS'"),
            1);
}

// What the clerk meets in the contingency dialog after the module has been
// open a while: the settings as stored now, the reason kept as typed, a
// short reason stopping on its tab, a refused write said and the dialog gone.
TEST_F(DialogosNfeTest, ContingencyDialogShowsTheStoredSettingsAndKeepsTheReasonAsTyped) {
  exemplo_.Executa("UPDATE CONF_NFE SET CNFE_UF_WS = 'SP' WHERE CNFE_EMPR_ID = 1");
  dm_->AtualizaDadosConfig();  // read when the module opened
  // Meanwhile another workstation switched NF-e to SVC-AN.
  exemplo_.Executa("UPDATE CONF_NFE SET CNFE_FORMA_EMISSAO = 6, CNFE_DATA_INICIO_CONTINGENCIA = CURRENT_TIMESTAMP, "
                   "CNFE_MOTIVO_CONTINGENCIA = 'Sefaz SP fora do ar desde às 10h' WHERE CNFE_EMPR_ID = 1");
  // Reads one column or SQL expression of the settings row as text, so that a number is compared
  // as "6".
  const auto motivo = [&](const char* coluna) {
    return db::FormatValue(platform::db::testing::PrimeiroValor(
        host_.Conexao(), std::string("SELECT ") + coluna + " FROM CONF_NFE WHERE CNFE_EMPR_ID = 1"));
  };
  {
    // Opened without another refresh of dm_: the dialog itself has to read what the other
    // workstation stored, not what was read when the module opened.
    TfContingencia form(*dm_);
    form.show();
    EXPECT_EQ(form.ItemIndex(false), 1);
    EXPECT_EQ(form.mmoMotivo()->toPlainText(), QString::fromUtf8("Sefaz SP fora do ar desde às 10h"));
    form.Escolhe(true, 1);
    form.mmoMotivo_NFCE()->clear();
    // Unlike the voiding memo, this one keeps case and accents; just the line break becomes a
    // blank.
    form.mmoMotivo_NFCE()->insertPlainText(QString::fromUtf8("Queda da conexão\r\ncom a Sefaz"));
    EXPECT_EQ(form.mmoMotivo_NFCE()->toPlainText(), QString::fromUtf8("Queda da conexão com a Sefaz"));
    form.btnOK()->click();
    EXPECT_FALSE(form.isVisible());
  }
  EXPECT_EQ(motivo("CNFE_FORMA_EMISSAO"), "6");
  // Confirming with the NF-e tab untouched must leave the other workstation's reason exactly as it
  // was.
  EXPECT_EQ(motivo("CNFE_MOTIVO_CONTINGENCIA"), "Sefaz SP fora do ar desde às 10h");
  EXPECT_EQ(motivo("CNFE_NFCE_FORMA_EMISSAO"), "6");
  EXPECT_EQ(motivo("CNFE_NFCE_MOTIVO_CONTI"), "Queda da conexão com a Sefaz");

  struct Caso {
    const char* nome;
    QString digitado;
    int caracteres;        // in the memo after typing
    const char* alerta;    // "" closes
  };
  // Sixty times five characters make 300, to be cut at 255. Those 255 take 357 bytes in UTF-8, so
  // a limit counted in bytes would cut earlier and show.
  QString longo;
  while (longo.size() < 300) longo += QString::fromUtf8("Ação ");
  // The short case has to come first: it checks that the earlier reason is still stored, and the
  // long case overwrites that reason.
  const Caso casos[] = {
      // 13 characters, 16 bytes.
      {"curto com acentos", QString::fromUtf8("Sefaz caída ó"), 13,
       "Motivo para entrada em Contingência tem que ter pelo menos 15 caracteres!"},
      {"no limite com acentos", longo, 255, ""},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // Alerts pile up across the cases, so each case compares with the number shown before it
    // began.
    const size_t alertas = host_.Dialogs().Alertas().size();
    TfContingencia form(*dm_);
    form.show();
    // Going through the first option makes the contingency a fresh choice, not just the one loaded
    // from the settings.
    form.Escolhe(false, 0);
    form.Escolhe(false, 1);
    form.mmoMotivo()->clear();
    form.mmoMotivo()->insertPlainText(caso.digitado);
    EXPECT_EQ(form.mmoMotivo()->toPlainText().size(), caso.caracteres);
    form.btnOK()->click();
    if (std::string(caso.alerta).empty()) {
      EXPECT_FALSE(form.isVisible());
      EXPECT_EQ(host_.Dialogs().Alertas().size(), alertas);
      EXPECT_EQ(motivo("CHAR_LENGTH(CNFE_MOTIVO_CONTINGENCIA)"), "255");
      // rfind with position 0 is a test for the prefix: the accents must come back from the
      // database whole.
      EXPECT_EQ(motivo("CNFE_MOTIVO_CONTINGENCIA").rfind("Ação Ação Ação", 0), 0u);
    } else {
      EXPECT_TRUE(form.isVisible());
      ASSERT_EQ(host_.Dialogs().Alertas().size(), alertas + 1);
      EXPECT_EQ(host_.Dialogs().Alertas().back().mensagem, caso.alerta);
      // The tab with the short reason is brought forward and its memo focused, so the clerk can go
      // on typing there.
      EXPECT_EQ(form.pgcContingencia()->currentWidget(), form.tabNFe());
      EXPECT_EQ(form.focusWidget(), form.mmoMotivo());
      EXPECT_EQ(motivo("CNFE_MOTIVO_CONTINGENCIA"), "Sefaz SP fora do ar desde às 10h");
      form.reject();
    }
  }

  // The database refusing the NFC-e write: said as an error, the NF-e tab
  // already stored, the dialog closed.
  exemplo_.Executa("CREATE EXCEPTION E_CONF_PRESA 'configuração presa'");
  // Refuses only an update that leaves the NFC-e form at 0. The stored form is 6, so the NF-e
  // write passes and the NFC-e write fails.
  exemplo_.Executa("CREATE TRIGGER T_CONF_PRESA FOR CONF_NFE BEFORE UPDATE AS BEGIN "
                   "IF (NEW.CNFE_NFCE_FORMA_EMISSAO = 0) THEN EXCEPTION E_CONF_PRESA; END");
  TfContingencia form(*dm_);
  form.show();
  form.Escolhe(false, 0);
  form.Escolhe(true, 0);
  form.btnOK()->click();
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(host_.Dialogs().Alertas().back().tipo, platform::kAlertaErro);
  EXPECT_NE(host_.Dialogs().Alertas().back().mensagem.find("configuração presa"), std::string::npos);
  // The two tabs are stored separately: the NF-e change stays although the NFC-e one was refused.
  EXPECT_EQ(motivo("CNFE_FORMA_EMISSAO"), "0");
  EXPECT_EQ(motivo("CNFE_NFCE_FORMA_EMISSAO"), "6");
}

}  // namespace
}  // namespace packages::nfe::ui
