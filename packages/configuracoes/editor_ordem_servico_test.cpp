/*
 * Checks the service-order options from the first opening to the stored row, the menu names
 * derived from the captions, the lookups and two editors working on one row. The tests change
 * fields through the editor, save with Gravar and then read the tables directly, so they see what
 * was stored and not what the editor still holds. NovoEditor followed by Abrir is used where a
 * test has to start again from the stored data. Refused rows are recognised by the start of the
 * last message.
 */
#include "packages/configuracoes/editor_teste.h"

namespace packages::configuracoes::teste {
namespace {

class OrdemServicoTest : public EditorFixture {
 protected:
  // Returns the name as stored, which is why a renamed entry is compared with the result of
  // Criptografar and an untouched one with plain "ANTIGO".
  std::string Menu(int id) { return Valor("SELECT MENU_DESCRICAO FROM MENU WHERE MENU_ID = :ID", {{"ID", id}}); }
  // The column name is joined into the SQL because a name cannot be bound as a parameter. COALESCE
  // makes a null column readable as "<null>", distinct from an empty text.
  std::string Os(const std::string& coluna, int empresa = 1) {
    return Valor("SELECT COALESCE(" + coluna + ", '<null>') FROM CONF_OS_SIMP WHERE CFOS_EMPR_ID = :E",
                 {{"E", empresa}});
  }
};

TEST_F(OrdemServicoTest, FirstOpenAndOkStoreTheDefaultsAndRenameTheMenu) {
  // Four of the entries that kMenusOS names, all with the same old name, so that any renaming
  // shows.
  for (int id : {1515, 1636, 1541, 297}) {
    Executa("INSERT INTO MENU (MENU_ID, MENU_DESCRICAO) VALUES (:ID, 'ANTIGO')", {{"ID", id}});
  }
  editor_->Abrir(true);
  // Opening alone writes nothing.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM CONF_OS_SIMP"), "0");
  EXPECT_EQ(Menu(1515), "ANTIGO");
  // Opening has already renamed 1541 in memory after the starting caption. With the caption
  // cleared, the save reopens the menu, drops that renaming and skips the entry, which is why
  // "ANTIGO" is expected below.
  editor_->SetCampoOS("CFOS_LBL_EQUIPAMENTO", db::Value());
  ASSERT_TRUE(editor_->ValidaDados()) << UltimaMensagem();
  editor_->Gravar();

  EXPECT_EQ(Os("CFOS_LBL_MARCA_EQUIP"), "Marca Equipamneto");
  EXPECT_EQ(Os("CFOS_LBL_NREQUIP"), "Nr° Identificador");
  EXPECT_EQ(Os("CFOS_LBL_TECNICO"), "Técnico");
  // AbreOrdemServico fills neither of these columns in the new row; they have to be there once the
  // save is done.
  EXPECT_EQ(Os("CFOS_CSIS_ID") + "/" + Os("CFOS_CSIS_EMPR_ID"), "1/1");
  EXPECT_EQ(Menu(1515), TFuncoes::Criptografar("Técnico"));
  EXPECT_EQ(Menu(1636), TFuncoes::Criptografar("Alt. Cad. Técnico"));
  EXPECT_EQ(Menu(297), TFuncoes::Criptografar("Cad. Tipo Equipamento..."));
  // The entry whose caption is empty keeps the name it had.
  EXPECT_EQ(Menu(1541), "ANTIGO");
  // The caption rows the settings row points at, in company 0.
  EXPECT_EQ(Valor("SELECT LIST(GENE_ID || '=' || GENE_DESCR, ',') FROM (SELECT GENE_ID, GENE_DESCR FROM GENERICA "
                  "WHERE GENE_EMPR_ID = 0 AND GENE_TGEN_ID = 33 ORDER BY GENE_ID)"),
            "1=Tipo,2=Marca,3=Modelo,4=Nrº Série,5=Nrº Patrimonio,6=Título");

  const std::string isql = Isql(
      "SELECT 'LINHAS=' || COUNT(*) FROM CONF_OS_SIMP;\nSELECT 'M1541=' || MENU_DESCRICAO FROM MENU WHERE MENU_ID = "
      "1541;\n");
  EXPECT_NE(isql.find("LINHAS=1"), std::string::npos) << isql;
  EXPECT_NE(isql.find("M1541=ANTIGO"), std::string::npos) << isql;

  // Opened again, the stored row is edited, not created twice.
  NovoEditor();
  editor_->Abrir(true);
  EXPECT_EQ(db::FormatValue(editor_->CampoOS("CFOS_LBL_MARCA_EQUIP")), "Marca Equipamneto");
  // Saving an existing row must leave the count at one.
  editor_->Gravar();
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM CONF_OS_SIMP"), "1");
}

// Company 3 starts with a settings row and no options row. The first round inserts its rows and
// the second saves over them, and neither may report an error.
TEST_F(OrdemServicoTest, AnotherCompanySavesWithoutKeyViolations) {
  Executa("INSERT INTO EMPRESA (EMPR_ID, EMPR_RAZAO_SOCIAL) VALUES (3, 'Nova')");
  Executa("INSERT INTO USUARIO_EMPR (USEP_ID, USEP_USER_ID, USEP_EMPR_ID) VALUES (901, 1, 3)");
  host_->Funcoes().SetEmp_ID(3);
  dm_->CriarConfSistema("3");
  for (int vez = 0; vez < 2; ++vez) {
    SCOPED_TRACE(vez);
    NovoEditor();
    editor_->Abrir(true);
    // The form is enabled in the first round only; the second saves with no form pending.
    if (vez == 0) editor_->AdicionaFormas({1});
    ASSERT_TRUE(editor_->ValidaDados()) << UltimaMensagem();
    editor_->Gravar();
    // Looks through all the messages so far, since an error in one part of the save may be
    // followed by other messages.
    for (const auto& m : Mensagens()) EXPECT_EQ(m.find("Erro ao tentar"), std::string::npos) << m;
  }
  // The six caption rows belong to company 0 and are shared: saving as company 3 neither repeats
  // them nor makes copies under 3.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM GENERICA WHERE GENE_TGEN_ID = 33 AND GENE_EMPR_ID = 0"), "6");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM GENERICA WHERE GENE_TGEN_ID = 33 AND GENE_EMPR_ID = 3"), "0");
  EXPECT_EQ(Os("CFOS_LBL_PECAS", 3), "Peças");
}

// Applies the sets one after another to the same row, so each has to overwrite what the one before
// it left.
TEST_F(OrdemServicoTest, CaptionSetsFillTheCoverFieldAndOnlyTypingAsksForARestart) {
  editor_->Abrir(true);
  struct Caso {
    size_t padrao;
    const char* campo;
    const char* obrigatorio;
    const char* acessorios;
    const char* tecnico;
  };
  // Set 2 is the only one with a cover field, and the sets after it expect "<null>" and "0" again,
  // so clearing is tested as well as filling. Set 4 also clears the accessories caption.
  const Caso casos[] = {{0, "<null>", "0", "Acessórios", "Técnico"},
                        {1, "<null>", "0", "Acessórios", "Técnico"},
                        {2, "KM Entrada", "1", "Acessórios ", "Mecânico"},
                        {3, "<null>", "0", "Acessórios", "Veterinário"},
                        {4, "<null>", "0", "<null>", "Profissional"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(EditorConfSistema::PadroesOS()[c.padrao]);
    // Counted before and after because the messages add up over the loop.
    const size_t antes = Contagem("Para que as configurações tenham efeito reinicie o Varejon!");
    editor_->AplicaPadraoOS(c.padrao);
    EXPECT_EQ(Contagem("Para que as configurações tenham efeito reinicie o Varejon!"), antes + 1);
    editor_->Gravar();
    EXPECT_EQ(Os("CFOS_LBL_CAMPO1_CAPA"), c.campo);
    EXPECT_EQ(Os("CFOS_FLG_CAMPO1_CAPA"), c.obrigatorio);
    EXPECT_EQ(Os("CFOS_LBL_ACESSORIOS"), c.acessorios);
    EXPECT_EQ(Os("CFOS_LBL_TECNICO"), c.tecnico);
    // Saving after a set must not ask for a restart a second time; that notice belongs to typed
    // captions.
    EXPECT_EQ(Contagem("Para que as alterações tenham efeito é preciso reiniciar o Varejon"), 0u);
  }
  // Left by set 4, the last in the loop: two flags at 1, and CFOS_EMIT_LD_FINAL at 0.
  EXPECT_EQ(Os("CFOS_AGENDA_OSS") + Os("CFOS_PERM_CANCELAMENTO_OSS") + Os("CFOS_EMIT_LD_FINAL"), "110");

  NovoEditor();
  editor_->Abrir(true);
  editor_->SetCampoOS("CFOS_LBL_TECNICO", std::string("Barbeiro"));
  // SetCampoOS changes the value without marking it as typed. This call stands for the typing, and
  // the notice at the save depends on it.
  editor_->RotuloOSDigitado();
  editor_->Gravar();
  EXPECT_EQ(Contagem("Para que as alterações tenham efeito é preciso reiniciar o Varejon"), 1u);
  EXPECT_EQ(Os("CFOS_LBL_TECNICO"), "Barbeiro");
}

// Covers how the two lookups differ: an empty code clears the operation but keeps the printer.
TEST_F(OrdemServicoTest, OperationAndPrinterLookupsFillOrClear) {
  Executa("INSERT INTO OPERACAO_FAT (OPFT_ID, OPFT_EMPR_ID, OPFT_DESCRICAO, OPFT_ATIVO, OPFT_TIPO_MOV_ESTOQUE) VALUES "
          "(5, 1, 'VENDA', 1, 'S')");
  Executa("INSERT INTO OPERACAO_FAT (OPFT_ID, OPFT_EMPR_ID, OPFT_DESCRICAO, OPFT_ATIVO, OPFT_TIPO_MOV_ESTOQUE) VALUES "
          "(6, 1, 'INATIVA', 0, 'S')");
  Executa("INSERT INTO CONF_IMPRESSORAS (CFIM_ID, CFIM_EMPR_ID, CFIM_NOME) VALUES (7, 1, 'BALCAO')");
  editor_->Abrir(true);
  const auto operacao = [&] {
    return db::FormatValue(editor_->CampoOS("CFOS_OPFT_ID")) + "|" + db::FormatValue(editor_->CampoOS("OPFT_DESCRICAO"));
  };
  const auto impressora = [&] {
    return db::FormatValue(editor_->CampoOS("CFOS_CFIM_ID")) + "|" + db::FormatValue(editor_->CampoOS("CFIM_NOME"));
  };
  editor_->DigitouOperacaoOS("5");
  EXPECT_EQ(operacao(), "5|VENDA");
  // Operation 6 exists but is inactive, so the search must miss it and the 5 found before must go.
  editor_->DigitouOperacaoOS("6");
  EXPECT_EQ(operacao(), "|");
  // Puts 5 back, so that the empty code has something to clear.
  editor_->DigitouOperacaoOS("5");
  editor_->DigitouOperacaoOS("");
  EXPECT_EQ(operacao(), "|");
  // Has characters other than digits, so no search is made with it.
  editor_->DigitouOperacaoOS("1 OR 1=1");
  EXPECT_EQ(operacao(), "|");

  editor_->DigitouImpressoraOS("7");
  EXPECT_EQ(impressora(), "7|BALCAO");
  // Printer 7 stays, and the save below stores it with its company.
  editor_->DigitouImpressoraOS("");
  EXPECT_EQ(impressora(), "7|BALCAO");
  editor_->Gravar();
  EXPECT_EQ(Os("CFOS_CFIM_ID") + "/" + Os("CFOS_CFIM_EMPR_ID"), "7/1");
  // A number no printer has: unlike the empty code, it clears the fields.
  editor_->DigitouImpressoraOS("99");
  EXPECT_EQ(impressora(), "|");

  // Names holding ";" are taken whole.
  Executa("INSERT INTO OPERACAO_FAT (OPFT_ID, OPFT_EMPR_ID, OPFT_DESCRICAO, OPFT_ATIVO, OPFT_TIPO_MOV_ESTOQUE) VALUES "
          "(8, 1, 'VENDA; BALCAO', 1, 'S')");
  Executa("INSERT INTO CONF_IMPRESSORAS (CFIM_ID, CFIM_EMPR_ID, CFIM_NOME) VALUES (9, 1, 'CAIXA; FRENTE')");
  editor_->Abrir(true);
  // The search separates its column names with ";", so a description holding one must not be cut
  // at "VENDA".
  editor_->DigitouOperacaoOS("8");
  EXPECT_EQ(operacao(), "8|VENDA; BALCAO");
  editor_->DigitouImpressoraOS("9");
  EXPECT_EQ(impressora(), "9|CAIXA; FRENTE");
}

TEST_F(OrdemServicoTest, ARefusedOptionsRowIsToldAndStoredWhenTriedAgain) {
  Executa("INSERT INTO MENU (MENU_ID, MENU_DESCRICAO) VALUES (1515, 'ANTIGO')");
  Executa("CREATE EXCEPTION E_OS 'rotulo recusado'");
  // Only this one caption is refused, so the second save can pass with another.
  Executa("CREATE TRIGGER T_OS FOR CONF_OS_SIMP BEFORE INSERT OR UPDATE AS BEGIN "
          "IF (NEW.CFOS_LBL_TECNICO = 'Recusado') THEN EXCEPTION E_OS; END");
  editor_->Abrir(true);
  // The menu was renamed in memory at opening. The refused row must keep that renaming, too, from
  // reaching the table.
  editor_->SetCampoOS("CFOS_LBL_TECNICO", std::string("Recusado"));
  editor_->Gravar();
  const auto m = Mensagens();
  ASSERT_FALSE(m.empty());
  EXPECT_EQ(m.back().rfind("Erro ao tentar salvar o registro.\r[", 0), 0u) << m.back();
  EXPECT_NE(m.back().find("rotulo recusado"), std::string::npos) << m.back();
  // The closing bracket shows that the message was not cut off after the database's text.
  EXPECT_EQ(m.back().back(), ']');
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM CONF_OS_SIMP"), "0");
  // The menu keeps its name until the caption is stored.
  EXPECT_EQ(Menu(1515), "ANTIGO");
  // The rest of the save went on.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM GENERICA WHERE GENE_EMPR_ID = 0 AND GENE_TGEN_ID = 33"), "6");

  // The same editor still holds the new row, so correcting the caption and saving again inserts it
  // once.
  editor_->SetCampoOS("CFOS_LBL_TECNICO", std::string("Mecânico"));
  editor_->Gravar();
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM CONF_OS_SIMP"), "1");
  EXPECT_EQ(Os("CFOS_LBL_TECNICO"), "Mecânico");
  EXPECT_EQ(Menu(1515), TFuncoes::Criptografar("Mecânico"));
}

// Two users with the tab open at once: the second user's row is found by its
// key and the description caption it was read with, whatever else changed.
TEST_F(OrdemServicoTest, ASecondUserIsRefusedOnlyWhenTheDescriptionChangedMeanwhile) {
  editor_->Abrir(true);
  // Stores the options row first, so that in each case both editors change an existing row and
  // neither inserts one.
  editor_->Gravar();
  struct Caso {
    const char* primeiro;
    const char* segundo;
    bool segundoGravado;
  };
  // Only in the first case does the first user change the description caption, so the second
  // user's row is no longer found. In the third case it is the second user who changes it: the row
  // is still found by the old text, which the table has kept.
  const Caso casos[] = {{"CFOS_LBL_DESC_EQUIP", "CFOS_LBL_TECNICO", false},
                        {"CFOS_LBL_TECNICO", "CFOS_LBL_TECNICO", true},
                        {"CFOS_LBL_TECNICO", "CFOS_LBL_DESC_EQUIP", true},
                        {"CFOS_LBL_PECAS", "CFOS_LBL_SERVICOS", true}};
  int vez = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.primeiro) + " / " + c.segundo);
    // The values are set in order, so both take the same number: A0 and B0 in the first case, A1
    // and B1 in the next.
    const std::string valorA = "A" + std::to_string(vez), valorB = "B" + std::to_string(vez++);
    NovoEditor();
    editor_->Abrir(true);
    // The second user needs data sets of its own; sharing dm_ would let it see the first user's
    // edits in memory.
    TdmConf_Sistema dmB(host_->Funcoes());
    TdmFast_Food ffB(host_->Funcoes(), *impressoras_);
    EditorConfSistema segundo(dmB, ffB, host_->Banco().Folder());
    // Both editors have read the row before either saves, which is what makes the second one out
    // of date.
    segundo.Abrir(true);
    editor_->SetCampoOS(c.primeiro, valorA);
    editor_->Gravar();
    // Taken between the two saves, so that a message from the first cannot pass for a refusal of
    // the second.
    const size_t antes = Mensagens().size();
    segundo.SetCampoOS(c.segundo, valorB);
    segundo.Gravar();
    const auto m = Mensagens();
    const bool recusado = m.size() > antes && m.back().rfind("Erro ao tentar salvar o registro.\r[", 0) == 0;
    EXPECT_EQ(recusado, !c.segundoGravado) << (m.empty() ? "" : m.back());
    if (c.segundoGravado) {
      EXPECT_EQ(Os(c.segundo), valorB);
      // When both change the same column, the later value wins and there is nothing left of the
      // first to check. Otherwise the first user's value must survive, so the second save may not
      // write back the old text it had read.
      if (std::string(c.primeiro) != c.segundo) {
        EXPECT_EQ(Os(c.primeiro), valorA);
      }
    } else {
      EXPECT_EQ(Os(c.primeiro), valorA);
      EXPECT_NE(Os(c.segundo), valorB);
    }
  }
}

}  // namespace
}  // namespace packages::configuracoes::teste
