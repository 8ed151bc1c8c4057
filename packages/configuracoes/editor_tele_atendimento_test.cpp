/*
 * Drives the settings editor's delivery and table-service tab through its controller, with no
 * window, against a real database. Each test opens the editor, types or picks values, and then
 * checks the fields in memory, the last message, or the rows that SQL finds after Gravar. Opening
 * a new editor between steps stands for closing and reopening the screen, so what it shows must
 * have come from the database. In the SQL checks a COALESCE to -1 makes a null visible, because
 * concatenating a null would blank the whole text.
 */
#include "packages/configuracoes/editor_teste.h"

namespace packages::configuracoes::teste {
namespace {

// A copy of the text rather than a shared constant, so a change of wording in the editor makes
// these tests fail.
constexpr char kMsgBairro[] = "É necessário informar um bairro padrão para Fast Food.";

class TeleAtendimentoTest : public EditorFixture {
 protected:
  void SetUp() override {
    // Must run first: it creates the host and connection that Executa uses. The editor exists by
    // then too, but it reads its lists in Abrir, so the rows below are still found.
    EditorFixture::SetUp();
    // A neighbourhood (531) of a city of a state, and a second product group.
    Executa("INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR, GENE_PAR1) VALUES "
            "(1, 502, 35, 'SAO PAULO', 'SP')");
    // The links run from neighbourhood 20 to city 3550308 to state 35. The state abbreviation
    // comes from the state's GENE_PAR1 and the fee from the neighbourhood's, while city and state
    // are spelled differently so that a mix-up would show.
    Executa("INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR, GENE_GENE_EMPR_ID_PROP, "
            "GENE_GENE_TGEN_ID_PROP, GENE_GENE_ID_PROP) VALUES (1, 501, 3550308, 'São Paulo', 1, 502, 35)");
    Executa("INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR, GENE_PAR1, GENE_GENE_EMPR_ID_PROP, "
            "GENE_GENE_TGEN_ID_PROP, GENE_GENE_ID_PROP) VALUES (1, 531, 20, 'Centro', '5,50', 1, 501, 3550308)");
    Executa("INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR) VALUES (1, 503, 2, 'BEBIDAS')");
  }
  // A null field reads as an empty text, which the joined comparisons below rely on.
  std::string Ff(const std::string& coluna) { return db::FormatValue(editor_->CampoFF(coluna)); }
};

TEST_F(TeleAtendimentoTest, FirstOkStoresTheRowAndGroupsNeedANeighbourhood) {
  editor_->Abrir(true);
  // Passes without a neighbourhood because no group is filled in yet; the same call fails further
  // down once an add-on group is added.
  ASSERT_TRUE(editor_->ValidaDados()) << UltimaMensagem();
  editor_->Gravar();
  EXPECT_EQ(Valor("SELECT CFFD_GENE_TGEN_ID_FRETE || '/' || CFFD_GENE_EMPR_ID_FRETE || '/' || "
                  "COALESCE(CFFD_GENE_ID_FRETE, -1) || '/' || CFFD_CSIS_ID FROM CONF_FAST_FOOD WHERE CFFD_EMPR_ID = 1"),
            "531/1/-1/1");
  // The rows opening the empty lists left are never stored.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM FAST_FOOD_ADICIONAIS"), "0");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM FAST_FOOD_CATEG_IMPR"), "0");
  // Reads through a separate tool while our connection is closed, which shows that the row was
  // committed and not merely visible to our own session.
  EXPECT_NE(Isql("SELECT 'TIPO=' || CFFD_GENE_TGEN_ID_FRETE FROM CONF_FAST_FOOD;\n").find("TIPO=531"),
            std::string::npos);

  // A neighbourhood whose name holds ";".
  Executa("INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR, GENE_PAR1, GENE_GENE_EMPR_ID_PROP, "
          "GENE_GENE_TGEN_ID_PROP, GENE_GENE_ID_PROP) VALUES (1, 531, 21, 'Centro; Norte', '7,00', 1, 501, 3550308)");
  NovoEditor();
  editor_->Abrir(true);
  // The code counts as typed here, so the missing neighbourhood is the only reason for the
  // refusal.
  EXPECT_FALSE(editor_->NovoGrupo(false, true));
  EXPECT_EQ(UltimaMensagem(), kMsgBairro);
  // One add-on group is enough to make the neighbourhood compulsory, and the failed validation
  // must also send the focus to its field.
  ASSERT_TRUE(editor_->DigitouAdicional("1").has_value());
  EXPECT_FALSE(editor_->ValidaDados());
  EXPECT_EQ(UltimaMensagem(), kMsgBairro);
  EXPECT_EQ(editor_->UltimoFoco().aba, "&6.Tele-Atendimento");
  EXPECT_EQ(editor_->UltimoFoco().controle, "edtCodBairro");

  editor_->DigitouBairro("20");
  EXPECT_EQ(Ff("CFFD_GENE_ID_FRETE") + "|" + Ff("BAIRRO") + "|" + Ff("FRETE") + "|" + Ff("CIDADE") + "|" + Ff("UF"),
            "20|Centro|5,50|São Paulo|SP");
  // No neighbourhood has this code, so the values of 20 must vanish: code, name, city and state
  // are empty and the fee is 0, which joins to "||0||".
  editor_->DigitouBairro("999");
  EXPECT_EQ(Ff("CFFD_GENE_ID_FRETE") + "|" + Ff("BAIRRO") + "|" + Ff("FRETE") + "|" + Ff("CIDADE") + "|" + Ff("UF"),
            "||0||");
  // Names holding ";" come whole from the search.
  editor_->DigitouBairro("21");
  EXPECT_EQ(Ff("CFFD_GENE_ID_FRETE") + "|" + Ff("BAIRRO") + "|" + Ff("FRETE") + "|" + Ff("CIDADE") + "|" + Ff("UF"),
            "21|Centro; Norte|7,00|São Paulo|SP");
  editor_->DigitouBairro("20");
  // With the neighbourhood, "+" adds a row only for a typed group code.
  const size_t grupos = editor_->Grupos(false).RowCount();
  EXPECT_FALSE(editor_->NovoGrupo(false, false));
  EXPECT_FALSE(editor_->NovoGrupo(true, false));
  EXPECT_EQ(editor_->Grupos(false).RowCount(), grupos);
  EXPECT_TRUE(editor_->NovoGrupo(false, true));
  EXPECT_EQ(editor_->Grupos(false).RowCount(), grupos + 1);
  ASSERT_TRUE(editor_->ValidaDados()) << UltimaMensagem();
  editor_->Gravar();
  EXPECT_EQ(Valor("SELECT CFFD_GENE_ID_FRETE FROM CONF_FAST_FOOD WHERE CFFD_EMPR_ID = 1"), "20");
  // The typed code was just 1; the 503 beside it is the type of the product groups and was filled
  // in on the way to the table.
  EXPECT_EQ(Valor("SELECT LIST(FTFD_GENE_ID_GRUPO || '/' || FTFD_GENE_TGEN_ID_GRUPO) FROM FAST_FOOD_ADICIONAIS"),
            "1/503");
  // The row that "+" added never received a group, so storing must drop it and leave the table
  // empty.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM FAST_FOOD_CATEG_IMPR"), "0");
}

TEST_F(TeleAtendimentoTest, RepeatedGroupsSelectTheirRowExceptAtTheTables) {
  editor_->Abrir(true);
  editor_->DigitouBairro("20");
  const auto a1 = editor_->DigitouAdicional("1");
  const auto a2 = editor_->DigitouAdicional("1");
  // The same index twice means that the second entry selected the first row.
  EXPECT_EQ(a1, a2);
  const auto g1 = editor_->DigitouGrupo(false, "2");
  const auto g2 = editor_->DigitouGrupo(false, "2");
  EXPECT_EQ(g1, g2);
  const auto m1 = editor_->DigitouGrupo(true, "2");
  const auto m2 = editor_->DigitouGrupo(true, "2");
  EXPECT_NE(m1, m2);
  ASSERT_TRUE(editor_->ValidaDados()) << UltimaMensagem();
  editor_->Gravar();
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM FAST_FOOD_ADICIONAIS"), "1");
  // Each code was typed twice in each list, so the table must hold one row for delivery and two
  // for table service.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM FAST_FOOD_CATEG_IMPR WHERE CTFF_TIPO = 1 AND CTFF_GENE_ID_CAT = 2"), "1");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM FAST_FOOD_CATEG_IMPR WHERE CTFF_TIPO = 2 AND CTFF_GENE_ID_CAT = 2"), "2");

  // A row written before table service existed has no mode: it is a delivery group.
  Executa("INSERT INTO FAST_FOOD_CATEG_IMPR (CTFF_ID, CTFF_EMPR_ID, CTFF_CFFD_ID, CTFF_CFFD_EMPR_ID, CTFF_CFFD_CSIS_ID, "
          "CTFF_CFFD_CSIS_EMPR_ID, CTFF_GENE_EMPR_ID_CAT, CTFF_GENE_TGEN_ID_CAT, CTFF_GENE_ID_CAT) SELECT 900, 1, "
          "CFFD_ID, 1, 1, 1, 1, 503, 1 FROM CONF_FAST_FOOD WHERE CFFD_EMPR_ID = 1");
  NovoEditor();
  editor_->Abrir(true);
  // The stored delivery row for group 2 plus the inserted row for group 1, whose CTFF_TIPO is
  // null, make two. The tables still have their own two, so the row without a mode isn't shown in
  // both lists.
  EXPECT_EQ(ff_->cdsGruposImpressao.RowCount(), 2u);
  EXPECT_EQ(ff_->cdsGruposImpressaoMesa.RowCount(), 2u);
}

TEST_F(TeleAtendimentoTest, GroupPrintersAreStoredByOkAndNeedAWorkstationPrinter) {
  Executa("INSERT INTO CONF_IMPRESSORAS (CFIM_ID, CFIM_EMPR_ID, CFIM_NOME) VALUES (7, 1, 'COZINHA')");
  // An empty printer list plays a station with nothing installed. The group itself can still be
  // added and stored; only the choice of a printer is refused.
  NovoEditor({});
  editor_->Abrir(true);
  editor_->DigitouBairro("20");
  const auto linha = editor_->DigitouGrupo(false, "1");
  ASSERT_TRUE(linha.has_value());
  EXPECT_FALSE(editor_->PodeEscolherImpressoraGrupo(false));
  EXPECT_EQ(UltimaMensagem(), "Não há impressoras instaladas nesta estação!");
  // Nothing is stored before the editor's OK.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM FAST_FOOD_CATEG_IMPR WHERE CTFF_TIPO = 1"), "0");
  ASSERT_TRUE(editor_->Gravar());
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM FAST_FOOD_CATEG_IMPR WHERE CTFF_TIPO = 1"), "1");

  NovoEditor();
  editor_->Abrir(true);
  ASSERT_TRUE(editor_->PodeEscolherImpressoraGrupo(false));
  // The fourth column is empty, so the company is missing from the choice and has to come from
  // GravaImpressoraGrupo.
  editor_->AplicaImpressoraGrupo(false, 0, std::string("7;COZINHA;0;;"));
  editor_->GravaImpressoraGrupo(false, 0);
  // Despite its name, GravaImpressoraGrupo changes only the row in memory, so the table still has
  // no printer.
  EXPECT_EQ(Valor("SELECT COALESCE(CTFF_CFIM_ID, -1) FROM FAST_FOOD_CATEG_IMPR"), "-1");
  // The editor's cancel drops the printer picked.
  editor_->Cancelar();
  EXPECT_EQ(Valor("SELECT COALESCE(CTFF_CFIM_ID, -1) FROM FAST_FOOD_CATEG_IMPR"), "-1");
  // The same editor goes on after the cancel, and the pick is repeated because the first one was
  // dropped.
  editor_->AplicaImpressoraGrupo(false, 0, std::string("7;COZINHA;0;;"));
  editor_->GravaImpressoraGrupo(false, 0);
  ASSERT_TRUE(editor_->Gravar());
  // The 7 comes from the choice and the 1 is the editor's company, filled in because the choice
  // had none.
  EXPECT_EQ(Valor("SELECT CTFF_CFIM_ID || '/' || CTFF_CFIM_EMPR_ID FROM FAST_FOOD_CATEG_IMPR"), "7/1");
}

TEST_F(TeleAtendimentoTest, WaiterServiceNeedsAPercentage) {
  Executa("INSERT INTO PRODUTOS (PROD_ID, PROD_EMPR_ID, PROD_DESCRICAO, PROD_ABREV, PROD_FLG_ATIVO, "
          "PROD_GENE_EMPR_ID_TP_PROD, PROD_GENE_TGEN_ID_TP_PROD, PROD_GENE_ID_TP_PROD) VALUES (900, 1, "
          "'TAXA DE SERVICO', 'TAXA', 1, 0, 4, 5)");
  editor_->Abrir(true);
  editor_->DigitouServicoGarcom("900");
  // The product's own abbreviation is TAXA, so this result shows that the field takes the
  // description.
  EXPECT_EQ(Ff("CFFD_PROD_ID_SERV_GARCOM") + "|" + Ff("PROD_ABREV"), "900|TAXA DE SERVICO");
  EXPECT_FALSE(editor_->ValidaDados());
  EXPECT_EQ(UltimaMensagem(), "É necessário informar porcentagem para cobrança de serviço de garçom!");
  EXPECT_EQ(editor_->UltimoFoco().subAba, "Atendimento-Mesa");
  // The percentage is the only thing changed between the failed validation and the one that
  // passes.
  editor_->SetCampoFF("CFFD_PORCENTAGEM_SERV_GARCOM", 10.0);
  EXPECT_TRUE(editor_->ValidaDados()) << UltimaMensagem();
  // An empty code must leave 900 in place, while the unknown 901 after it must clear the field.
  editor_->DigitouServicoGarcom("");
  EXPECT_EQ(Ff("CFFD_PROD_ID_SERV_GARCOM"), "900");
  editor_->DigitouServicoGarcom("901");
  EXPECT_EQ(Ff("CFFD_PROD_ID_SERV_GARCOM"), "");
  // The link label opens the neighbourhoods register and reads the list again.
  editor_->AbreCadastroBairro();
  ASSERT_FALSE(host_->Funcoes().RotinasPedidas().empty());
  EXPECT_EQ(host_->Funcoes().RotinasPedidas().back().rotina, "1090");
}

TEST_F(TeleAtendimentoTest, DefaultPrintersOfEachModeAndTheSharedProductRegister) {
  Executa("INSERT INTO CONF_IMPRESSORAS (CFIM_ID, CFIM_EMPR_ID, CFIM_NOME) VALUES (7, 1, 'COZINHA')");
  Executa("INSERT INTO CONF_IMPRESSORAS (CFIM_ID, CFIM_EMPR_ID, CFIM_NOME) VALUES (8, 1, 'BAR')");
  editor_->Abrir(true);
  // The panel's row: code; name; auxiliary; company. An empty choice clears.
  editor_->EscolheImpressoraPadrao(false, std::string("7;COZINHA;0;1"));
  editor_->EscolheImpressoraPadrao(true, std::string("8;BAR;0;1"));
  editor_->Gravar();
  const std::string sql =
      "SELECT COALESCE(CFFD_CFIM_ID, -1) || '/' || COALESCE(CFFD_CFIM_EMPR_ID, -1) || '|' || "
      "COALESCE(CFFD_CFIM_ID_MESA, -1) || '/' || COALESCE(CFFD_CFIM_EMPR_ID_MESA, -1) FROM CONF_FAST_FOOD "
      "WHERE CFFD_EMPR_ID = 1";
  EXPECT_EQ(Valor(sql), "7/1|8/1");
  NovoEditor();
  editor_->Abrir(true);
  EXPECT_EQ(Ff("CFIM_NOME") + "|" + Ff("CFIM_NOME_MESA"), "COZINHA|BAR");
  // Clears the table-service printer alone: the result goes from 7/1|8/1 to 7/1|-1/-1, with the
  // delivery half untouched.
  editor_->EscolheImpressoraPadrao(true, std::string());
  editor_->Gravar();
  EXPECT_EQ(Valor(sql), "7/1|-1/-1");

  // Companies sharing one product register bill the waiter with a product of company 0.
  for (int empresa : {0, 1}) {
    // Both companies get a product 950, and only the company number in the description tells them
    // apart, so choosing from the wrong register can't go unnoticed.
    Executa("INSERT INTO PRODUTOS (PROD_ID, PROD_EMPR_ID, PROD_DESCRICAO, PROD_ABREV, PROD_FLG_ATIVO, "
            "PROD_GENE_EMPR_ID_TP_PROD, PROD_GENE_TGEN_ID_TP_PROD, PROD_GENE_ID_TP_PROD) VALUES (950, :E, "
            "'GARCOM ' || :E, 'G', 1, 0, 4, 5)",
            {{"E", empresa}});
  }
  for (bool integrado : {true, false}) {
    SCOPED_TRACE(integrado);
    Executa("UPDATE CONF_SISTEMA SET CSIS_FLG_INTEGRACAO = :F WHERE CSIS_EMPR_ID = 0", {{"F", integrado ? 1 : 0}});
    // The setting is changed in the database and in the running host alike, before the new editor
    // is created, so both agree when the product is searched.
    host_->Funcoes().SetIntegracao(integrado);
    NovoEditor();
    editor_->Abrir(true);
    editor_->DigitouServicoGarcom("950");
    // With integration on, the search uses company 0 and finds "GARCOM 0"; with it off, it uses
    // the user's company 1 and finds "GARCOM 1".
    EXPECT_EQ(Ff("CFFD_PROD_EMPR_ID_SERV_GARCOM") + "|" + Ff("PROD_ABREV"),
              integrado ? "0|GARCOM 0" : "1|GARCOM 1");
  }
}

}  // namespace
}  // namespace packages::configuracoes::teste
