/*
 * Drives the payment forms, the days per form and the card brands through the editor and compares
 * what it shows with what the database holds. A choice is made, read back, and then stored by
 * Gravar or dropped by Cancelar; row counts in between show that nothing is written early.
 * Triggers that raise an exception stand for a database that refuses a row, and their text has to
 * reach the last message. Steps inside a test build on the rows and pending choices left by the
 * steps before them.
 */
#include "packages/configuracoes/editor_teste.h"

namespace packages::configuracoes::teste {
namespace {

class FormasPagtoTest : public EditorFixture {
 protected:
  // Joins the ids in the order shown, each followed by a comma, so one comparison checks both the
  // content and the sorting. Pending changes are included, as MontaAtrib applies them.
  std::string Atribuidas() {
    std::string ids;
    for (const auto& f : editor_->MontaAtrib()) ids += std::to_string(f.id) + ",";
    return ids;
  }
};

// Forms 1, 3 and 4 are stored from the start. Adding 1 and 3 again must change nothing, and the
// doubled 2 must count once.
TEST_F(FormasPagtoTest, EnablingWaitsForOkOnceAndCancelDropsIt) {
  editor_->Abrir(true);
  EXPECT_EQ(editor_->MontaDisp().size(), 6u);
  EXPECT_EQ(Atribuidas(), "4,3,1,");  // by description: CARTAO DE CREDITO, CARTAO DE DEBITO, DINHEIRO
  editor_->AdicionaFormas({1, 3});
  EXPECT_EQ(Atribuidas(), "4,3,1,");
  editor_->AdicionaFormas({2, 2});
  // Form 2 lands between 3 and 1, so the added form was sorted in by its description and not left
  // at the end.
  EXPECT_EQ(Atribuidas(), "4,3,2,1,");
  // Still three rows: the fourth form exists only in the editor's pending set.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM CONF_SISTEMA_PAGTO WHERE CSPG_EMPR_ID = 1"), "3");
  editor_->Cancelar();
  EXPECT_EQ(Atribuidas(), "4,3,1,");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM CONF_SISTEMA_PAGTO WHERE CSPG_EMPR_ID = 1"), "3");

  // Cancelar dropped the first choice, so it has to be made again before the save can store it.
  editor_->AdicionaFormas({2, 2});
  ASSERT_TRUE(editor_->Gravar());
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM CONF_SISTEMA_PAGTO WHERE CSPG_EMPR_ID = 1"), "4");
  // Checks the fixed company 0 and type 6 of the INSERT together with the bound settings row and
  // user.
  EXPECT_EQ(Valor("SELECT CSPG_GENE_EMPR_ID_TP_PAGTO || '/' || CSPG_GENE_TGEN_ID_TP_PAGTO || '/' || CSPG_CSIS_ID || "
                  "'/' || CSPG_USER_ID FROM CONF_SISTEMA_PAGTO WHERE CSPG_GENE_ID_TP_PAGTO = 2"),
            "0/6/1/1");

  // A column added to the table later does not shift the values.
  Executa("ALTER TABLE CONF_SISTEMA_PAGTO ADD CSPG_OBSERVACAO VARCHAR(20)");
  NovoEditor();
  editor_->Abrir(true);
  editor_->AdicionaFormas({5});
  ASSERT_TRUE(editor_->Gravar());
  // Asking for CSPG_CSIS_EMPR_ID = 1 as well shows that the company reached its own column in the
  // widened table.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM CONF_SISTEMA_PAGTO WHERE CSPG_GENE_ID_TP_PAGTO = 5 AND CSPG_CSIS_EMPR_ID = 1"),
            "1");
}

TEST_F(FormasPagtoTest, ARefusedEnableIsReportedAndStopsTheSave) {
  Executa("CREATE EXCEPTION E_SEM_PAGTO 'forma recusada'");
  // Only form 6 is refused, and only when its row is inserted.
  Executa("CREATE TRIGGER T_SEM_PAGTO FOR CONF_SISTEMA_PAGTO BEFORE INSERT AS BEGIN "
          "IF (NEW.CSPG_GENE_ID_TP_PAGTO = 6) THEN EXCEPTION E_SEM_PAGTO; END");
  editor_->Abrir(true);
  // Succeeds because nothing is written yet; the trigger can fire only during Gravar.
  EXPECT_TRUE(editor_->AdicionaPagto("6"));
  EXPECT_FALSE(editor_->Gravar());
  // rfind with position 0 can match only at the start, so this tests the beginning of the message.
  // The text in brackets is checked apart, since the database adds words of its own around it.
  EXPECT_EQ(UltimaMensagem().rfind("Erro no processo de atribuição desta forma de pagamento.\r[", 0), 0u)
      << UltimaMensagem();
  EXPECT_NE(UltimaMensagem().find("forma recusada"), std::string::npos);
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM CONF_SISTEMA_PAGTO WHERE CSPG_GENE_ID_TP_PAGTO = 6"), "0");
}

// Walks through three refusals of a removal: a payment term that exists beforehand, a trigger on
// the DELETE, and a payment term created between the removal and the save.
TEST_F(FormasPagtoTest, AFormAPaymentTermUsesStaysAndTheOthersGoAtOk) {
  Executa("INSERT INTO PAYMENTTERMS (COPA_ID, COPA_EMPR_ID, COPA_DESCRICAO, COPA_GENE_EMPR_ID_FORMA_PGTO, "
          "COPA_GENE_TGEN_ID_FORMA_PGTO, COPA_GENE_ID_FORMA_PGTO) VALUES (1, 1, '30 DIAS', 0, 6, 3)");
  Executa("CREATE EXCEPTION E_FICA 'forma presa'");
  // Holds form 2 alone, so the removal of 1 and 4 in the first save goes through.
  Executa("CREATE TRIGGER T_FICA FOR CONF_SISTEMA_PAGTO BEFORE DELETE AS BEGIN "
          "IF (OLD.CSPG_GENE_ID_TP_PAGTO = 2) THEN EXCEPTION E_FICA; END");
  editor_->Abrir(true);
  editor_->RetiraFormas({1, 3, 4});
  // Form 3 is kept by the payment term, while 1 and 4 of the same selection leave the list.
  EXPECT_EQ(Atribuidas(), "3,");
  editor_->AdicionaFormas({2});
  EXPECT_EQ(Atribuidas(), "3,2,");
  ASSERT_TRUE(editor_->Gravar()) << UltimaMensagem();
  // Three rows, less 1 and 4, plus 2 makes two.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM CONF_SISTEMA_PAGTO WHERE CSPG_EMPR_ID = 1"), "2");
  // A removal the database refuses is told, stops the save and the form stays.
  editor_->RetiraFormas({2});
  EXPECT_FALSE(editor_->Gravar());
  EXPECT_EQ(UltimaMensagem().rfind("Erro no processo de retirada desta forma de pagamento.\r[", 0), 0u)
      << UltimaMensagem();
  EXPECT_NE(UltimaMensagem().find("forma presa"), std::string::npos);
  // The failed save kept form 2 marked for removal. Cancelling clears the mark and the form is
  // shown again.
  editor_->Cancelar();
  EXPECT_EQ(Atribuidas(), "3,2,");
  // One alert so far, from form 3 at the start: the trigger's refusal is told with another text.
  EXPECT_EQ(Contagem("Não é possível retirar essa forma de pagamento, ela está sendo usada em uma Condição de "
                     "Pagamento."),
            1u);
  // A payment term that takes a removed form before OK keeps it.
  editor_->RetiraFormas({2});
  Executa("INSERT INTO PAYMENTTERMS (COPA_ID, COPA_EMPR_ID, COPA_DESCRICAO, COPA_GENE_EMPR_ID_FORMA_PGTO, "
          "COPA_GENE_TGEN_ID_FORMA_PGTO, COPA_GENE_ID_FORMA_PGTO) VALUES (2, 1, 'CHEQUE 30', 0, 6, 2)");
  // The check inside the save finds the new payment term before the DELETE is run, so the trigger
  // plays no part this time and the alert count goes to two.
  EXPECT_FALSE(editor_->Gravar());
  EXPECT_EQ(Contagem("Não é possível retirar essa forma de pagamento, ela está sendo usada em uma Condição de "
                     "Pagamento."),
            2u);
  editor_->Cancelar();
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM CONF_SISTEMA_PAGTO WHERE CSPG_EMPR_ID = 1"), "2");
  // With the company empty, RetiraFormas stops before it looks at form 3. Otherwise the last
  // message would be the one about the payment term.
  editor_->SetCampo("CSIS_EMPR_ID", db::Value());
  editor_->RetiraFormas({3});
  EXPECT_EQ(UltimaMensagem(), "Informe a empresa antes de continuar.");
  EXPECT_EQ(editor_->UltimoFoco().controle, "edtCod_Empr");
}

TEST_F(FormasPagtoTest, BrandsAndDaysAreStoredByOk) {
  editor_->Abrir(true);
  db::DataSet& dias = dm_->cdsFormasPgtoDias;
  ASSERT_EQ(dias.RowCount(), 3u);
  EXPECT_EQ(db::FormatValue(dias.Get(0, "GENE_ID")) + db::FormatValue(dias.Get(1, "GENE_ID")) +
                db::FormatValue(dias.Get(2, "GENE_ID")),
            "345");
  // Row 1 is form 4, as the "345" check above established; the query further down reads the same
  // form.
  dias.Set(dias.Edit(1), "GENE_NUMBER1", db::Decimal::FromDouble(30, 4));
  db::DataSet& bandeiras = ff_->cdsConfBandeiras;
  ASSERT_EQ(bandeiras.RowCount(), 1u);
  bandeiras.Set(bandeiras.Edit(0), "CSBD_BAND_VISA", 1);
  bandeiras.Set(0, "CSBD_BAND_MASTER", 1);
  ASSERT_TRUE(editor_->ValidaDados()) << UltimaMensagem();
  editor_->Gravar();
  const std::string isql = Isql(
      "SELECT 'B=' || CSBD_BAND_VISA || CSBD_BAND_MASTER || CSBD_BAND_AMERICAN || CSBD_BAND_DINERS || "
      "CSBD_BAND_HIPERCARD || CSBD_BAND_AURA || CSBD_BAND_SODEX || CSBD_BAND_VR || '/' || CSBD_CSIS_ID "
      "FROM CONF_SIST_PAGTO_BANDEIRAS WHERE CSBD_EMPR_ID = 1;\n"
      "SELECT 'D=' || CAST(GENE_NUMBER1 AS INTEGER) FROM GENERICA WHERE GENE_EMPR_ID = 0 AND GENE_TGEN_ID = 6 AND "
      "GENE_ID = 4;\n");
  // The flags are joined in the order of Bandeiras(): Visa and Master are 1, the other six 0, then
  // the settings row. A null flag would make the whole joined text null, so this also shows that
  // the untouched brands are stored as 0.
  EXPECT_NE(isql.find("B=11000000/1"), std::string::npos) << isql;
  EXPECT_NE(isql.find("D=30"), std::string::npos) << isql;
}

// A brand row the database refuses is told and the save does not answer
// success: the editor stays open with the choice, and stores it once the
// database takes it.
TEST_F(FormasPagtoTest, ARefusedBrandRowKeepsTheSaveOpen) {
  Executa("CREATE EXCEPTION E_BANDEIRA 'bandeira recusada'");
  // Refuses a row only while the VR flag is 1, for both insert and update, so it does not matter
  // which of them the save uses.
  Executa("CREATE TRIGGER T_BANDEIRA FOR CONF_SIST_PAGTO_BANDEIRAS BEFORE INSERT OR UPDATE AS BEGIN "
          "IF (NEW.CSBD_BAND_VR = 1) THEN EXCEPTION E_BANDEIRA; END");
  editor_->Abrir(true);
  db::DataSet& bandeiras = ff_->cdsConfBandeiras;
  ASSERT_EQ(bandeiras.RowCount(), 1u);
  bandeiras.Set(bandeiras.Edit(0), "CSBD_BAND_VR", 1);
  ASSERT_TRUE(editor_->ValidaDados()) << UltimaMensagem();
  EXPECT_FALSE(editor_->Gravar());
  EXPECT_EQ(UltimaMensagem().rfind("Erro ao salvar os registros das bandeiras.\r[", 0), 0u) << UltimaMensagem();
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM CONF_SIST_PAGTO_BANDEIRAS"), "0");
  Executa("DROP TRIGGER T_BANDEIRA");
  // The same editor is saved again without touching the flag: the choice must have survived the
  // refusal.
  EXPECT_TRUE(editor_->Gravar());
  EXPECT_EQ(Valor("SELECT CSBD_BAND_VR FROM CONF_SIST_PAGTO_BANDEIRAS WHERE CSBD_EMPR_ID = 1"), "1");
}

}  // namespace
}  // namespace packages::configuracoes::teste
