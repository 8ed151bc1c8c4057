/*
 * Puts the numbering edits and the library combos of the NF-e panel to work on an open editor's
 * data sets, and checks which actions reach the CONF_NFE row at once and which wait for the
 * editor's Gravar. The numbering test looks at the recorded SQL and then at the sequence itself,
 * so both the statement and its effect count. Both tests set the row's values before the panel is
 * built and load them through Mostra.
 */
#include "packages/configuracoes/ui/painel_nfe.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>

#include "packages/configuracoes/testing/editor_aberto.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace packages::configuracoes::ui {
namespace {

namespace db = platform::db;

using PainelNfeTest = EditorAberto;

TEST_F(PainelNfeTest, GeneratorEditsAndTheOldCountersTheSubTabMovesWaitForTheEditorsOk) {
  TdmConf_Sistema& dm = *dm_;
  EditorConfSistema& editor = *editor_;
  std::vector<std::string>& sqls = sqls_;
  packages::testing::TestHost& host = host_;
  dm.cdsConfNfe.Set(dm.cdsConfNfe.Edit(0), "CNFE_NUMERO_NOTA", 1200);
  PainelNfe painel(editor);
  painel.show();
  painel.Mostra();
  painel.AbaMostrada();  // the NF-e sub-tab: the old counter will move into the generator
  QLineEdit* numero = painel.EditGenerator(Numeracao::kNfe);
  EXPECT_EQ(numero->text().toStdString(), "1200");
  EXPECT_EQ(db::FormatValue(dm.cdsConfNfe.Get(0, "CNFE_NUMERO_NOTA")), "1200");

  // Compared with a baseline taken after the panel is shown, so a restart made before the typing
  // would not disturb the counts.
  const auto restarts = [&] {
    return std::count_if(sqls.begin(), sqls.end(),
                         [](const std::string& s) { return s.find("RESTART WITH") != std::string::npos; });
  };
  const auto antes = restarts();
  numero->setFocus();
  for (const char* parcial : {"1", "15", "150", "1500"}) {
    numero->setText(parcial);
    // setText clears the modified flag of a QLineEdit, so it is set again to make the text look
    // typed by the user.
    numero->setModified(true);
  }
  EXPECT_EQ(restarts(), antes) << "typing restarts nothing";
  painel.Grava();  // OK with the value still in the edit: taken, not written yet
  EXPECT_EQ(restarts(), antes);
  EXPECT_EQ(numero->text().toStdString(), "1500");
  ASSERT_TRUE(editor.Gravar());  // the OK whose checks passed: the move, then the typed number
  // The old counter still read 1200 after the sub-tab was shown; it turns into -1 when the editor
  // stores.
  EXPECT_EQ(db::FormatValue(dm.cdsConfNfe.Get(0, "CNFE_NUMERO_NOTA")), "-1");
  EXPECT_NE(std::find(sqls.begin(), sqls.end(),
                      "ALTER SEQUENCE GEN_NFE_" + std::to_string(host.Funcoes().Emp_ID()) + " RESTART WITH 1500"),
            sqls.end());
  // GEN_ID with step 0 reads the generator without advancing it. 1500 rather than 1200 proves the
  // typed number was written after the moved counter.
  db::Transaction t(host.Conexao());
  db::Statement s(t, "SELECT GEN_ID(GEN_NFE_" + std::to_string(host.Funcoes().Emp_ID()) + ", 0) FROM RDB$DATABASE");
  s.Execute();
  ASSERT_TRUE(s.Fetch());
  EXPECT_EQ(s.Get(0).AsInteger(), 1500);
}

TEST_F(PainelNfeTest, LibraryCombosShowTheStoredBackEndsAndThePresetsStoreFourColumns) {
  TdmConf_Sistema& dm = *dm_;
  EditorConfSistema& editor = *editor_;
  dm.cdsConfNfe.Set(dm.cdsConfNfe.Edit(0), "CNFE_SSL_LIB", 4);
  dm.cdsConfNfe.Set(0, "CNFE_SSL_TYPE", 5);
  PainelNfe painel(editor);
  painel.show();
  painel.Mostra();
  EXPECT_EQ(painel.Combo("SSLLib")->currentText().toStdString(), "libWinCrypt");
  EXPECT_EQ(painel.Combo("SSLType")->currentText().toStdString(), "LT_TLSv1_2");
  EXPECT_FALSE(painel.Combo("SSLLib")->isEnabled());
  EXPECT_TRUE(painel.Combo("SSLType")->isEnabled());
  EXPECT_TRUE(painel.findChild<QRadioButton*>("rdgWincrypt")->isChecked());

  painel.findChild<QRadioButton*>("rdgCapicom")->click();
  std::string colunas;
  for (const char* c : {"CNFE_SSL_LIB", "CNFE_CRYPT_LIB", "CNFE_HTTP_LIB", "CNFE_XML_SIGN_LIB", "CNFE_SSL_TYPE"}) {
    colunas += db::FormatValue(dm.cdsConfNfe.Get(0, c));
  }
  // One digit for each column in the loop's order: the preset writes 2 into the four libraries and
  // leaves the SSL type at the 5 stored above.
  EXPECT_EQ(colunas, "22225");
  EXPECT_EQ(painel.Combo("CryptLib")->currentText().toStdString(), "cryCapicom");
  painel.Combo("SSLType")->setCurrentIndex(0);
  EXPECT_EQ(db::FormatValue(dm.cdsConfNfe.Get(0, "CNFE_SSL_TYPE")), "0");
}

}  // namespace
}  // namespace packages::configuracoes::ui
