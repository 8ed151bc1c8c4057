/*
 * Runs the system settings editor against a test database and checks what it validates, stores and
 * leaves alone. A fixture builds the host, two data modules and the editor; tests seed rows with
 * SQL, open the editor, change fields or call its checks, then compare the database, the last
 * alert and the last focused control. Rebuilding the modules stands for closing and reopening the
 * editor. Answers to dialogs and search windows must be set up before the call that asks for them.
 * One last test, outside the fixture, covers the column widths file.
 */
#include "packages/configuracoes/editor_conf_sistema.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "packages/common/testing/test_host.h"
#include "packages/configuracoes/relacao_dados.h"
#include "platform/db/statement.h"
#include "platform/db/testing/consulta.h"
#include "platform/db/transaction.h"
#include "platform/testing/other_user.h"
#include "platform/testing/temp_dir.h"

namespace packages::configuracoes {
namespace {

namespace db = platform::db;

// Shared state for the editor tests. GoogleTest builds a new fixture for each test, so rows,
// queued answers and alerts are set up again from SetUp rather than carried from one test to the
// next, as long as the host's database is its own.
class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The host comes first because the connection used by Executa and the functions handed to both
    // data modules are taken from it.
    host_ = std::make_unique<testing::TestHost>();
    Executa("INSERT INTO USUARIO_EMPR (USEP_ID, USEP_USER_ID, USEP_EMPR_ID) VALUES (900, 1, 1)");
    NovoEditor();
  }
  // Replaces the editor and both data modules while keeping the host, so stored rows and past
  // alerts survive but unsaved edits are lost. Tests use it to prove that a value came from the
  // database and not from a data set still in memory.
  void NovoEditor() {
    // The editor refers to both modules, so it is dropped before them; assigning dm_ first would
    // destroy a module the old editor still points to.
    editor_.reset();
    ff_.reset();
    dm_ = std::make_unique<TdmConf_Sistema>(host_->Funcoes());
    // Logs the statements dm_ reports. The hook is set again here because it belongs to the module
    // just created; sqls_ itself is not cleared, so a test that counts must clear it.
    dm_->OnSql = [this](const std::string& sql) { sqls_.push_back(sql); };
    ff_ = std::make_unique<TdmFast_Food>(host_->Funcoes(), impressoras_);
    editor_ = std::make_unique<EditorConfSistema>(*dm_, *ff_, host_->Banco().Folder());
  }
  // Runs one statement in a transaction of its own, so its effect is committed and visible to the
  // editor's later reads.
  void Executa(const std::string& sql, const db::Params& p = {}) { db::ExecuteAutoCommit(host_->Conexao(), sql, p); }
  std::string Valor(const std::string& sql) { return platform::db::testing::PrimeiroTexto(host_->Conexao(), sql); }
  std::vector<std::string> Mensagens() {
    std::vector<std::string> m;
    for (const auto& a : host_->Dialogs().Alertas()) m.push_back(a.mensagem);
    return m;
  }
  // Gives an empty text when no alert has been raised, so a failed expectation prints a blank
  // instead of reading past an empty vector.
  std::string UltimaMensagem() {
    const auto m = Mensagens();
    return m.empty() ? "" : m.back();
  }
  // Every row of the settings tables, to compare before and after.
  std::string Retrato() {
    std::string r;
    for (const char* sql : {"SELECT LIST(CSIS_ID || ':' || COALESCE(CSIS_NR_LOG, -1) || ':' || "
                            "COALESCE(CSIS_ALERTA_BOLETO_WEBSERVICE, '-')) FROM CONF_SISTEMA",
                            "SELECT COUNT(*) || '/' || COALESCE(SUM(GENE_NUMBER1), 0) FROM GENERICA",
                            "SELECT LIST(CLIE_ID || '=' || COALESCE(CLIE_CNPJ, '')) FROM CLIENTES"}) {
      r += Valor(sql) + "|";
    }
    return r;
  }

  // Members are destroyed in reverse order of declaration: the editor goes before ff_ and dm_, and
  // impressoras_ outlives the ff_ that was given it. Keep this order when adding a member that
  // refers to another.
  std::unique_ptr<testing::TestHost> host_;
  std::unique_ptr<TdmConf_Sistema> dm_;
  platform::ImpressorasFixas impressoras_;
  std::unique_ptr<TdmFast_Food> ff_;
  std::unique_ptr<EditorConfSistema> editor_;
  std::vector<std::string> sqls_;
};

TEST_F(EditorTest, CancelChangesNothingAndOkCreatesTheMissingFlagRows) {
  // Removes the company's flag rows so that the first half can show that opening and cancelling
  // does not create them, and the second half that saving does.
  Executa("DELETE FROM GENERICA WHERE GENE_EMPR_ID = 1 AND GENE_TGEN_ID BETWEEN 515 AND 519");
  const std::string antes = Retrato();
  editor_->Abrir(true);
  editor_->SetCampo("CSIS_NR_LOG", 7);
  editor_->Cancelar();
  EXPECT_EQ(Retrato(), antes);

  NovoEditor();
  editor_->Abrir(true);
  // Turns every alert option on, so that the stored text checked below must hold the twelve
  // entries in their fixed order, each closed by a semicolon.
  editor_->Alertas().fill(true);
  ASSERT_TRUE(editor_->ValidaDados()) << UltimaMensagem();
  editor_->Gravar();
  // Number and description are read as one text: flag 1 followed by the description gives
  // "1Permite Estoque Negativo". The cast keeps decimals out of it. This row was deleted above, so
  // both parts must come from Gravar.
  EXPECT_EQ(Valor("SELECT CAST(GENE_NUMBER1 AS INTEGER) || GENE_DESCR FROM GENERICA WHERE GENE_EMPR_ID = 1 AND "
                  "GENE_TGEN_ID = 516 AND GENE_ID = 2"),
            "1Permite Estoque Negativo");
  // A flag nobody ticked still gets its row, with 0, so a later read finds a number rather than a
  // missing row.
  EXPECT_EQ(Valor("SELECT CAST(GENE_NUMBER1 AS INTEGER) FROM GENERICA WHERE GENE_EMPR_ID = 1 AND GENE_TGEN_ID = 517 "
                  "AND GENE_ID = 1"),
            "0");
  EXPECT_EQ(Valor("SELECT CAST(GENE_NUMBER1 AS INTEGER) FROM GENERICA WHERE GENE_EMPR_ID = 1 AND GENE_TGEN_ID = 518 "
                  "AND GENE_ID = 1"),
            "0");
  EXPECT_EQ(Valor("SELECT CSIS_ALERTA_BOLETO_WEBSERVICE FROM CONF_SISTEMA WHERE CSIS_EMPR_ID = 1"),
            "-15;-10;-07;-05;-02;02;05;07;10;15;00;PAGO;");

  // Closed and opened again, the editor reads back what it stored.
  NovoEditor();
  editor_->Abrir(true);
  EXPECT_TRUE(EditorConfSistema::Flag(dm_->cds516_2));
  EXPECT_EQ(editor_->Alertas(), StringToAlerta("-15;-10;-07;-05;-02;02;05;07;10;15;00;PAGO;"));
  editor_->Alertas().fill(false);
  editor_->Gravar();
  // The brackets and the COALESCE tell two outcomes apart: no options chosen must be stored as an
  // empty text, giving "[]", whereas a null column would give "[NULL]".
  EXPECT_EQ(Valor("SELECT '[' || COALESCE(CSIS_ALERTA_BOLETO_WEBSERVICE, 'NULL') || ']' FROM CONF_SISTEMA "
                  "WHERE CSIS_EMPR_ID = 1"),
            "[]");
}

// The product-search texts the editor never shows go back as they were read:
// accented text at its 5000-character limit, blanks and CR LF at both ends.
TEST_F(EditorTest, CarriedSearchTextsAreStoredBackAsRead) {
  std::string visiveis;
  // The column limit counts characters, not bytes: "ç" takes two bytes in UTF-8, so these 5000
  // characters make a text of 10000 bytes. Code that measured bytes would cut or refuse it.
  for (int i = 0; i < 5000; ++i) visiveis += "ç";
  Executa("UPDATE CONF_SISTEMA SET CSIS_CAMPOS_PESQ_PROD = :A, CSIS_CAMPOS_VIS_PESQ_PROD = :B, "
          "CSIS_SCRIPT_PESQ_PROD = :C WHERE CSIS_EMPR_ID = 1",
          {{"A", std::string(" [Pesquisa]\r\nPROD_ID=Código \r\n")},
           {"B", visiveis},
           {"C", std::string("\r\nSELECT *\r\nFROM PRODUTOS ")}});
  const char* textos =
      "SELECT CSIS_CAMPOS_PESQ_PROD || '|' || CSIS_CAMPOS_VIS_PESQ_PROD || '|' || CSIS_SCRIPT_PESQ_PROD "
      "FROM CONF_SISTEMA WHERE CSIS_EMPR_ID = 1";
  // The reference is read back from the database rather than built from the literals, so both
  // sides of the last comparison have passed through the same reading.
  const std::string antes = Valor(textos);
  editor_->Abrir(true);
  // Changes an unrelated field so that there is something to store; the check on CSIS_NR_LOG below
  // proves that the row really was written, without which unchanged texts would prove nothing.
  editor_->SetCampo("CSIS_NR_LOG", 4);
  ASSERT_TRUE(editor_->ValidaDados()) << UltimaMensagem();
  ASSERT_TRUE(editor_->Gravar());
  EXPECT_EQ(Valor("SELECT CSIS_NR_LOG FROM CONF_SISTEMA WHERE CSIS_EMPR_ID = 1"), "4");
  EXPECT_EQ(Valor(textos), antes);
}

// A note cannot go out without its number and series; the Omie automatic
// discounts must grow from the final price to the wholesale one.
TEST_F(EditorTest, NfeNumberAndSeriesAndOmiePercentagesAreCheckedWithTheirPlaces) {
  // Company 1 needs a price table with GENE_NUMBER1 = 1, because the margin calculation is
  // switched on further down and ValidaDados refuses it for a company lacking the system's table.
  Executa("INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR, GENE_NUMBER1) VALUES "
          "(1, 514, 77, 'TABELA', 1)");
  editor_->Abrir(true);
  db::DataSet& nfe = dm_->cdsConfNfe;
  ASSERT_TRUE(nfe.IsOpen());
  ASSERT_GT(nfe.RowCount(), 0u);
  // Edit returns the row index that Set expects, here for row 0. A default-built Value is null,
  // which is how the field is emptied.
  nfe.Set(nfe.Edit(0), "CNFE_SERIE_NOTA", db::Value());
  EXPECT_FALSE(editor_->ValidaDados());
  EXPECT_EQ(UltimaMensagem(), "O campo série não pode ser vazio!");
  EXPECT_EQ(editor_->UltimoFoco().aba, "&8.NF-e");
  EXPECT_EQ(editor_->UltimoFoco().subAba, "&Geral");
  EXPECT_EQ(editor_->UltimoFoco().controle, "edtSerieNfe");
  // The series is still null here, yet the complaint is about the number: the number is checked
  // first, and one failed validation reports one problem.
  nfe.Set(nfe.Edit(0), "CNFE_NUMERO_NOTA", db::Value());
  EXPECT_FALSE(editor_->ValidaDados());
  EXPECT_EQ(UltimaMensagem(), "O campo Nr.° Nota não pode ser vazio!");
  EXPECT_EQ(editor_->UltimoFoco().controle, "edtGenNfe");
  // After the move into the generator the column holds -1: no complaint.
  nfe.Set(nfe.Edit(0), "CNFE_NUMERO_NOTA", int64_t{-1});
  nfe.Set(nfe.Edit(0), "CNFE_SERIE_NOTA", int64_t{1});
  ASSERT_TRUE(editor_->ValidaDados()) << UltimaMensagem();

  // The integration tab opens the Omie row; here it is opened as it would be.
  db::DataSet& omie = dm_->cdsOmie;
  // The condition 1 = 0 brings the columns without any row, so the row appended next is the one
  // under test whatever CONF_OMIE holds.
  host_->Funcoes().EmTransacao([&](db::Transaction& t) { omie.Open(t, "SELECT * FROM CONF_OMIE WHERE 1 = 0"); });
  (void)omie.Append();
  editor_->SetCampo("CSIS_CALCULA_MARGEM", 1);
  editor_->SetCampo("CSIS_CALCULA_MARGEM_FINAL", 40);
  // Switches on the automatic percentages, whose order the cases below put to the test.
  omie.Set(omie.Edit(0), "COOM_FLG_PERC_AUTO", int64_t{1});
  struct Caso {
    double f, m, e, a;
    const char* inicio;
    const char* foco;
  };
  // Each refused row breaks the rising order at one step: 10 > 5 blames the final price, 25 > 20
  // the minimum, 30 > 20 the special. The last row, 5, 10, 20, 30, rises throughout and has null
  // texts, which marks it as the case that must pass.
  const Caso casos[] = {{10, 5, 20, 30, "O Percentual de Desconto/Acréscimo do PREÇO FINAL", "edtOmiePerc_Final"},
                        {5, 25, 20, 30, "O Percentual de Desconto/Acréscimo do PREÇO MÍNIMO", "edtOmiePerc_Minimo"},
                        {5, 10, 30, 20, "O Percentual de Desconto/Acréscimo do PREÇO ESPECIAL", "edtOmiePerc_Especial"},
                        {5, 10, 20, 30, nullptr, nullptr}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.f + c.m + c.e + c.a);
    const size_t linha = omie.Edit(0);
    omie.Set(linha, "COOM_PERC_DESC_FINAL", c.f);
    omie.Set(linha, "COOM_PERC_DESC_MINIMO", c.m);
    omie.Set(linha, "COOM_PERC_DESC_ESPECIAL", c.e);
    omie.Set(linha, "COOM_PERC_DESC_ATACADO", c.a);
    if (c.inicio == nullptr) {
      EXPECT_TRUE(editor_->ValidaDados()) << UltimaMensagem();
      continue;
    }
    EXPECT_FALSE(editor_->ValidaDados());
    // rfind with start position 0 can match only at the beginning, so a result of 0 means "starts
    // with". The rest of the message is left free.
    EXPECT_EQ(UltimaMensagem().rfind(c.inicio, 0), 0u) << UltimaMensagem();
    EXPECT_EQ(editor_->UltimoFoco().aba, "&9.Integração");
    EXPECT_EQ(editor_->UltimoFoco().subAba, "Omie");
    EXPECT_EQ(editor_->UltimoFoco().controle, c.foco);
  }
}

TEST_F(EditorTest, MarginsAreCheckedInOrderAndTheIntegrationQuestionCanKeepTheEditorOpen) {
  Executa("INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR, GENE_NUMBER1) VALUES "
          "(1, 514, 77, 'TABELA', 1)");
  editor_->Abrir(true);
  // A logged company without price tables, then without the system's one:
  // each is said with where to mend it, and the margin box is unticked.
  host_->Funcoes().SetEmp_ID(99);
  const struct {
    const char* inicio;
    const char* antes;
  } semTabela[] = {
      {"Não existe Tabela de Preços cadastrada no sistema!\r\r[Adm.Estoque->Tab.Preços]", ""},
      {"Não existe tabela de preço do sistema!\r\r[Adm.Estoque->Tab.Preços]",
       "INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR, GENE_NUMBER1) VALUES "
       "(99, 514, 1, 'OUTRA', 0)"},
  };
  for (const auto& c : semTabela) {
    SCOPED_TRACE(c.inicio);
    if (*c.antes != 0) Executa(c.antes);
    // Must be ticked again on each pass, since the refused validation clears the box and an
    // unticked box is not checked against the price tables.
    editor_->SetCampo("CSIS_CALCULA_MARGEM", 1);
    EXPECT_FALSE(editor_->ValidaDados());
    EXPECT_EQ(UltimaMensagem().rfind(c.inicio, 0), 0u) << UltimaMensagem();
    EXPECT_FALSE(editor_->Marcado("CSIS_CALCULA_MARGEM"));
    EXPECT_EQ(editor_->UltimoFoco().subAba, "Produtos");
    EXPECT_EQ(editor_->UltimoFoco().controle, "chkCalculaMargem");
  }
  // Back to company 1, whose table inserted at the top has GENE_NUMBER1 = 1, so validation gets
  // past the price tables and reaches the percentages.
  host_->Funcoes().SetEmp_ID(1);
  editor_->SetCampo("CSIS_CALCULA_MARGEM", 1);
  struct Caso {
    double f, m, e, a;
    const char* inicio;
    const char* foco;
  };
  // Margins must fall from final to wholesale, the reverse of the Omie discounts. With 10 and 20
  // the final price is below the minimum; with 20 and 25 the minimum is below the special; with 20
  // and 22 the special is below the wholesale. Each case keeps the earlier steps in order so that
  // the intended check is the one that fails.
  const Caso casos[] = {{10, 20, 0, 0, "O Percentual da Margem de Lucro PREÇO FINAL", "edtMargemFinal"},
                        {30, 20, 25, 0, "O Percentual da Margem de Lucro PREÇO MÍNIMO", "edtMargemMinimo"},
                        {30, 25, 20, 22, "O Percentual da Margem de Lucro PREÇO ESPECIAL", "edtMargemEspecial"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.foco);
    editor_->SetCampo("CSIS_CALCULA_MARGEM_FINAL", c.f);
    editor_->SetCampo("CSIS_CALCULA_MARGEM_MINIMO", c.m);
    editor_->SetCampo("CSIS_CALCULA_MARGEM_ESPECIAL", c.e);
    editor_->SetCampo("CSIS_CALCULA_MARGEM_ATACADO", c.a);
    EXPECT_FALSE(editor_->ValidaDados());
    EXPECT_EQ(UltimaMensagem().rfind(c.inicio, 0), 0u) << UltimaMensagem();
    EXPECT_EQ(editor_->UltimoFoco().subAba, "Produtos");
    EXPECT_EQ(editor_->UltimoFoco().controle, c.foco);
  }
  // The last case leaves margins 30, 25, 20, 22 in the fields, which would still be refused;
  // switching the calculation off lets validation reach the integration question.
  editor_->SetCampo("CSIS_CALCULA_MARGEM", 0);
  editor_->SetCampo("CSIS_FLG_INTEGRACAO", 1);
  // The answer is queued before the call that asks. No makes validation fail and leaves the editor
  // open; Yes to the same question lets it pass with the same data.
  host_->Dialogs().QueueAnswer(platform::kMrNo);
  EXPECT_FALSE(editor_->ValidaDados());
  EXPECT_EQ(UltimaMensagem().rfind("A T E N Ç Ã O ! ! !", 0), 0u);
  host_->Dialogs().QueueAnswer(platform::kMrYes);
  EXPECT_TRUE(editor_->ValidaDados());
}

TEST_F(EditorTest, ProductFilterReadsTheMenusOfTheProduct) {
  // With no product set there is no filter at all, which differs from an empty set of menus;
  // callers must test the optional before using it.
  EXPECT_FALSE(editor_->MenusDoProduto().has_value());
  host_->Funcoes().SetIdProdutoVarejon(5);
  Executa("INSERT INTO MENU (MENU_ID) VALUES (1507)");
  Executa("INSERT INTO MENU_PROD (MNPR_MENU_ID, MNPR_GENE_ID_PROD) VALUES (1507, 5)");
  const auto menus = editor_->MenusDoProduto();
  ASSERT_TRUE(menus.has_value());
  EXPECT_EQ(*menus, std::set<int>{1507});
}

TEST_F(EditorTest, RegisterChecksListTheRightKeysAndDecliningSwitchesOffOnlyThatRegister) {
  // Three customers and three suppliers share one number, so that the two duplicate checks can be
  // compared on the same data.
  for (int id : {801, 802, 803}) {
    Executa("INSERT INTO CLIENTES (CLIE_ID, CLIE_EMPR_ID, CLIE_RAZAO_SOCIAL, CLIE_CNPJ) VALUES (:ID, 1, 'C', "
            "'529.982.247-25')",
            {{"ID", id}});
    Executa("INSERT INTO FORNECEDORES (FORN_ID, FORN_RAZAO_SOCIAL, FORN_CNPJ) VALUES (:ID, 'F', '529.982.247-25')",
            {{"ID", id}});
  }
  // Leaves the three seeded customers as the company's only ones, so that the expected list of
  // keys is exact.
  Executa("DELETE FROM CLIENTES WHERE CLIE_EMPR_ID = 1 AND CLIE_ID NOT IN (801, 802, 803)");
  editor_->Abrir(true);
  std::vector<std::string> listadas;
  // Takes the place of the list window: it records the keys instead of showing them. Duplicate
  // checks are expected to open the list in mode 2. It holds listadas by reference, so it must not
  // be called after this test's body ends.
  editor_->OnMostraRelacao = [&](Cadastro&, int modo, const std::vector<std::string>& chaves) {
    EXPECT_EQ(modo, 2);
    listadas = chaves;
  };
  editor_->VerificarDuplicidade(IdCadastro::kClientes);
  // The two registers report differently: for customers each holder of the repeated number is
  // listed, for suppliers the first one, 801, is left out and only the repeats appear.
  EXPECT_EQ(listadas, (std::vector<std::string>{"801", "802", "803"}));
  editor_->VerificarDuplicidade(IdCadastro::kFornecedores);
  EXPECT_EQ(listadas, (std::vector<std::string>{"802", "803"}));

  // Sellers with an invalid number: declining the list switches their rules off.
  Executa("INSERT INTO VENDEDOR (VEND_ID, VEND_EMPR_ID, VEND_NOME, VEND_CPF_CNPJ) VALUES (801, 1, 'V', '123')");
  // Ticks both rules of both registers, so that the customers' rules can show that declining the
  // sellers' list does not reach them.
  for (const char* c : {"CSIS_VALIDA_CPF_CNPJ_CLIE", "CSIS_PERMITE_DUP_CLIE", "CSIS_VALIDA_CPF_CNPJ_VEND",
                        "CSIS_PERMITE_DUP_VEND"}) {
    editor_->SetCampo(c, 1);
  }
  // Starts with a value other than the expected one, so a callback that is never called makes the
  // check fail.
  IdCadastro desligado = IdCadastro::kClientes;
  editor_->OnRegraDesligada = [&](IdCadastro id, bool) { desligado = id; };
  host_->Dialogs().QueueAnswer(platform::kMrYes);  // confirm the check
  host_->Dialogs().QueueAnswer(platform::kMrNo);   // do not show the list
  editor_->VerificarCpf(IdCadastro::kVendedores);
  EXPECT_EQ(desligado, IdCadastro::kVendedores);
  EXPECT_FALSE(editor_->Marcado("CSIS_VALIDA_CPF_CNPJ_VEND"));
  EXPECT_FALSE(editor_->Marcado("CSIS_PERMITE_DUP_VEND"));
  EXPECT_TRUE(editor_->Marcado("CSIS_VALIDA_CPF_CNPJ_CLIE"));
  EXPECT_TRUE(editor_->Marcado("CSIS_PERMITE_DUP_CLIE"));

  // The customers' duplicates fail the validation of OK.
  std::string nome;
  // The customers' rules are still ticked and 801 to 803 share a number, so validation fails and
  // writes the register's caption into nome. Seller 801 still holds the invalid "123", but the
  // sellers are not named now that their rules are off.
  EXPECT_FALSE(editor_->ValidaCPF_CNPJ(nome));
  EXPECT_EQ(nome, "Cliente(s).");
}

TEST_F(EditorTest, CorrectedNumberReachesTheRegisterOnlyAfterTheListsOk) {
  Executa("INSERT INTO CLIENTES (CLIE_ID, CLIE_EMPR_ID, CLIE_RAZAO_SOCIAL, CLIE_CNPJ) VALUES (811, 1, 'C', '111')");
  editor_->Abrir(true);
  Cadastro& c = editor_->CadastroDe(IdCadastro::kClientes);
  editor_->AbreLista(c);
  // Opens the list on the single key 811; the keys become the filter text "(CLIE_ID = 811)"
  // checked below.
  RelacaoDados relacao(host_->Funcoes(), c, 1, {"811"});
  ASSERT_EQ(relacao.Lista().RowCount(), 1u);
  EXPECT_EQ(relacao.RetornaFilter(), "(CLIE_ID = 811)");
  // The check digits for 123.456.789 are 09, not 00, so the number is refused although its shape
  // is right. Corrige returns false and the row keeps its old value.
  EXPECT_FALSE(relacao.Corrige(0, "123.456.789-00"));
  EXPECT_EQ(UltimaMensagem(), "CPF/CNPJ inválido.");
  // Pasted with a blank and a line break around it: stored without them.
  EXPECT_TRUE(relacao.Corrige(0, " 529.982.247-25\r\n"));
  // Corrige accepts the number into the list alone; the table still has "111" until Confirma
  // writes it, so leaving the list without confirming changes no customer.
  EXPECT_EQ(Valor("SELECT CLIE_CNPJ FROM CLIENTES WHERE CLIE_ID = 811"), "111");
  EXPECT_TRUE(relacao.Confirma());
  EXPECT_EQ(Valor("SELECT CLIE_CNPJ FROM CLIENTES WHERE CLIE_ID = 811"), "529.982.247-25");
  // The mask follows the length of the number: 11 digits get the CPF layout and 14 digits the CNPJ
  // one.
  EXPECT_EQ(RelacaoDados::Mascara("529.982.247-25"), "###.###.###-##");
  EXPECT_EQ(RelacaoDados::Mascara("11.222.333/0001-81"), "##.###.###/####-##");
}

TEST_F(EditorTest, NegativeStockOfActiveProductsRefusesTheUncheck) {
  Executa("INSERT INTO PRODUTOS (PROD_ID, PROD_EMPR_ID, PROD_FLG_ATIVO) VALUES (901, 1, 0)");
  // The current stock is 0 and only the available stock is negative, at -2. The refusal further
  // down therefore shows that the available quantity counts on its own.
  Executa("INSERT INTO KARDEX (KARD_ID, KARD_EMPR_ID, KARD_PROD_ID, KARD_PROD_EMPR_ID, KARD_ESTOQUE_ATUAL, "
          "KARD_ESTOQUE_DISP) VALUES (901, 1, 901, 1, 0, -2)");
  // The product is inactive at this point, so its -2 does not stand in the way; the same stock
  // blocks the change once the product is active.
  EXPECT_TRUE(editor_->PodeDesligarEstoqueNegativo());
  Executa("UPDATE PRODUTOS SET PROD_FLG_ATIVO = 1 WHERE PROD_ID = 901");
  EXPECT_FALSE(editor_->PodeDesligarEstoqueNegativo());
  EXPECT_EQ(UltimaMensagem(),
            "NÃO é possível DESATIVAR a função de Estoque Negativo.\r\rAlgum(ns) produto(s) esta(ão) com estoque "
            "negativo.");
  // The shared product register cannot be switched either way while another
  // company has products of its own (the demo's company 1 has).
  EXPECT_FALSE(editor_->PodeMudarIntegracao(true));
  EXPECT_EQ(UltimaMensagem(),
            "NÃO é possível ativar a Integração de Produtos, já existem produtos cadastrados em outras empresas.");
  EXPECT_FALSE(editor_->PodeMudarIntegracao(false));
  EXPECT_EQ(UltimaMensagem(),
            "NÃO será possível DESATIVAR a Integração de Produtos, já existem produtos cadastrados em outras empresas.");
}

TEST_F(EditorTest, BusinessCashBookListsTheOpenSessions) {
  Executa("DELETE FROM CAIXA");
  // Works whether or not the demo data already has user 1, and fixes the name that the message
  // must show.
  Executa("UPDATE OR INSERT INTO USUARIO (USER_ID, USER_NOME_COMPLETO) VALUES (1, 'OPERADOR UM') MATCHING (USER_ID)");
  host_->Funcoes().SetCaixa_Empr(false);
  // The setting is already false, so asking for false is no change: it is allowed and raises no
  // message. Asking for true is a change and brings the restart notice.
  EXPECT_TRUE(editor_->PodeMudarCaixaEmpresarial(false));
  EXPECT_TRUE(Mensagens().empty());
  EXPECT_TRUE(editor_->PodeMudarCaixaEmpresarial(true));
  EXPECT_EQ(UltimaMensagem(), "É necessario reiniar o sistema em todos os computadores!");
  // One open session is enough to refuse the change. The message lists the person who opened it,
  // "1 - OPERADOR UM", and not the session's own key, 950.
  Executa("INSERT INTO CAIXA (CAIX_ID, CAIX_EMPR_ID, CAIX_USER_ID_ABERTURA, CAIX_ESTADO) VALUES (950, 1, 1, 1)");
  EXPECT_FALSE(editor_->PodeMudarCaixaEmpresarial(true));
  EXPECT_EQ(UltimaMensagem(), "Feche o(s) caixa(s) em aberto antes de mudar essa opção\r    Caixa(s):\r  1 - OPERADOR UM");
}

TEST_F(EditorTest, MarginUpdateIsAllOrNothingAndFollowsTheIntegration) {
  Executa("DELETE FROM PRODUTOS");
  // Both products have PROD_ID 1 and differ by company: company 1 has a final margin of 30 and a
  // null minimum, company 0 is the shared register. The null shows which margins get filled when
  // existing ones are to be kept.
  Executa("INSERT INTO PRODUTOS (PROD_ID, PROD_EMPR_ID, PROD_MARGEM_FINAL, PROD_MARGEM_MINIMO) VALUES (1, 1, 30, NULL)");
  Executa("INSERT INTO PRODUTOS (PROD_ID, PROD_EMPR_ID, PROD_MARGEM_FINAL) VALUES (1, 0, 0)");
  host_->Dialogs().QueueAnswer(platform::kMrNo);
  EXPECT_FALSE(editor_->AtualizarMargem(false, 40, 12.5, 10, 5));
  EXPECT_EQ(Valor("SELECT PROD_MARGEM_FINAL FROM PRODUTOS WHERE PROD_EMPR_ID = 1"), "30");

  // False as first argument keeps margins already set: the final stays 30 instead of becoming 40,
  // while the null minimum and wholesale receive 12.5 and 5.
  EXPECT_TRUE(editor_->AtualizarMargem(false, 40, 12.5, 10, 5));
  EXPECT_EQ(UltimaMensagem(), "Atualização efetuada com sucesso!");
  EXPECT_EQ(Valor("SELECT PROD_MARGEM_FINAL || ';' || PROD_MARGEM_MINIMO || ';' || PROD_MARGEM_ATACADO FROM PRODUTOS "
                  "WHERE PROD_EMPR_ID = 1"),
            Valor("SELECT CAST(30 AS DOUBLE PRECISION) || ';' || CAST(12.5 AS DOUBLE PRECISION) || ';' || "
                  "CAST(5 AS DOUBLE PRECISION) FROM RDB$DATABASE"));

  Executa("CREATE EXCEPTION E_MARGEM 'margem recusada'");
  // Makes the database refuse a special margin of 99, a way to force a failure in the middle of an
  // update that is otherwise valid.
  Executa("CREATE TRIGGER T_MARGEM FOR PRODUTOS BEFORE UPDATE AS BEGIN "
          "IF (NEW.PROD_MARGEM_ESPECIAL = 99) THEN EXCEPTION E_MARGEM; END");
  const std::string antes = Valor("SELECT LIST(PROD_MARGEM_FINAL || '/' || PROD_MARGEM_MINIMO) FROM PRODUTOS");
  // True overwrites existing margins, so 50 and 40 would have replaced 30 and 12.5. The refusal of
  // 99 must undo the whole update, which the unchanged list proves.
  EXPECT_FALSE(editor_->AtualizarMargem(true, 50, 40, 99, 1));
  EXPECT_EQ(UltimaMensagem().rfind("Erro na atualização da margem de lucro.\r", 0), 0u);
  EXPECT_EQ(Valor("SELECT LIST(PROD_MARGEM_FINAL || '/' || PROD_MARGEM_MINIMO) FROM PRODUTOS"), antes);

  Executa("UPDATE CONF_SISTEMA SET CSIS_FLG_INTEGRACAO = 1 WHERE CSIS_EMPR_ID = 0");
  // With the integration on, the update goes to the shared products of company 0: theirs becomes
  // 60, and the product of company 1 keeps its 30.
  host_->Funcoes().SetIntegracao(true);
  EXPECT_TRUE(editor_->AtualizarMargem(true, 60, 0, 0, 0));
  EXPECT_EQ(Valor("SELECT CAST(PROD_MARGEM_FINAL AS INTEGER) FROM PRODUTOS WHERE PROD_EMPR_ID = 0"), "60");
  EXPECT_EQ(Valor("SELECT CAST(PROD_MARGEM_FINAL AS INTEGER) FROM PRODUTOS WHERE PROD_EMPR_ID = 1"), "30");
}

TEST_F(EditorTest, LookupsSetOrEmptyTheirDefaults) {
  Executa("INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR) VALUES (1, 522, 7, 'MARCA SETE')");
  Executa("INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR) VALUES (0, 5, 3, 'T18')");
  Executa("INSERT INTO OPERACAO_FAT (OPFT_ID, OPFT_EMPR_ID, OPFT_DESCRICAO, OPFT_ATIVO, OPFT_TIPO_MOV_ESTOQUE) "
          "VALUES (4, 1, 'VENDA', 1, 'S')");
  editor_->Abrir(true);
  using P = EditorConfSistema::PadraoProduto;
  // A typed code fills in the description and the rest of the key too. Brand 7 is found under
  // company 1 and type 522, while the tax rate below lives under company 0 and type 5.
  editor_->DigitouPadrao(P::kMarca, "7");
  EXPECT_EQ(db::FormatValue(editor_->Campo("MARCA")), "MARCA SETE");
  EXPECT_EQ(editor_->Campo("CSIS_PROD_GENE_EMPR_ID_MARCA").AsInteger(), 1);
  EXPECT_EQ(editor_->Campo("CSIS_PROD_GENE_TGEN_ID_MARCA").AsInteger(), 522);
  editor_->DigitouPadrao(P::kAliquota, "3");
  EXPECT_EQ(db::FormatValue(editor_->Campo("ALIQUOTA")), "T18");
  EXPECT_EQ(editor_->Campo("CSIS_PROD_GENE_TGEN_ID_ALQ_ECF").AsInteger(), 5);
  // Clearing the code empties the key and the shown name together, so no description stays behind
  // without its key. The operation further down behaves differently and keeps its value.
  editor_->DigitouPadrao(P::kAliquota, "");
  EXPECT_TRUE(editor_->Campo("CSIS_PROD_GENE_ID_ALQ_ECF").IsNull());
  EXPECT_TRUE(editor_->Campo("ALIQUOTA").IsNull());

  editor_->DigitouOperacao(false, "4");
  EXPECT_EQ(db::FormatValue(editor_->Campo("OPFT_DESCRICAO")), "VENDA");
  editor_->DigitouOperacao(false, "");  // an empty code keeps the operation
  EXPECT_EQ(editor_->Campo("CSIS_OPFT_ID_PADRA").AsInteger(), 4);
  // An operation registered in the register its caption opens is found at once.
  host_->Funcoes().OnExecutaRotina = [this](const RotinaPedido& r) {
    if (r.rotina == "1477") {
      Executa("INSERT INTO OPERACAO_FAT (OPFT_ID, OPFT_EMPR_ID, OPFT_DESCRICAO, OPFT_ATIVO, OPFT_TIPO_MOV_ESTOQUE) "
              "VALUES (5, 1, 'DEVOLUCAO', 1, 'S')");
    }
  };
  editor_->AbreCadastroOperacao();
  host_->Funcoes().OnExecutaRotina = nullptr;
  editor_->DigitouOperacao(false, "5");
  EXPECT_EQ(db::FormatValue(editor_->Campo("OPFT_DESCRICAO")), "DEVOLUCAO");
  editor_->DigitouVendedor("");
  EXPECT_TRUE(editor_->Campo("CSIS_VEND_ID").IsNull());
  EXPECT_TRUE(editor_->Campo("VEND_NOME").IsNull());
  // The demo company integrates with Omie: its default customer is chosen there.
  ASSERT_TRUE(editor_->OmieAtivo());
  // While the Omie integration is active the code is refused before it is stored: customer 1
  // remains, and the message points to the tab where the choice is made.
  editor_->DigitouCliente("99999");
  EXPECT_EQ(UltimaMensagem(),
            "O Cliente Padrão para venda deve ser selecionado na aba Integração -> Omie quando esta estiver ativa.");
  EXPECT_EQ(editor_->Campo("CSIS_CLIE_ID").AsInteger(), 1);
}

// The search buttons and typed codes of the billing and product defaults:
// what a pick or a code stores and shows, names holding ";" kept whole.
TEST_F(EditorTest, PickedAndTypedDefaultsStoreTheirKeysAndShowTheWholeName) {
  Executa("INSERT INTO VENDEDOR (VEND_ID, VEND_EMPR_ID, VEND_NOME, VEND_ATIVO) VALUES (77, 1, 'ANA; FILHA', '1')");
  Executa("INSERT INTO OPERACAO_FAT (OPFT_ID, OPFT_EMPR_ID, OPFT_DESCRICAO, OPFT_ATIVO, OPFT_TIPO_MOV_ESTOQUE) "
          "VALUES (6, 1, 'VENDA; BALCÃO', 1, 'S')");
  Executa("INSERT INTO CONF_IMPRESSORAS (CFIM_ID, CFIM_EMPR_ID, CFIM_NOME) VALUES (3, 1, 'CAIXA; FRENTE')");
  Executa("INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR) VALUES (1, 522, 9, 'MARCA; UM')");
  editor_->Abrir(true);
  // The search window picks the row whose first listed column holds `codigo` (none: nothing picked).
  const auto escolhe = [this](const char* coluna, std::string codigo) {
    // The callback keeps its own copy of the code, since it runs after this helper has returned.
    // The column name is kept as a pointer, so pass a literal. Returning nullopt means the window
    // was closed without a pick.
    host_->Funcoes().OnEscolheRegistro = [coluna, codigo](const db::DataSet& ds) -> std::optional<size_t> {
      for (size_t r = 0; r < ds.RowCount(); ++r) {
        if (db::FormatValue(ds.Get(r, coluna)) == codigo) return r;
      }
      return std::nullopt;
    };
  };
  using P = EditorConfSistema::PadraoProduto;
  struct Caso {
    const char* nome;
    std::function<void()> acao;
    std::vector<std::pair<const char*, const char*>> campos;  // column, shown value ("<null>" for null)
  };
  // The cases share one editor and run in order, some relying on the one before: the empty printer
  // code keeps the 3 picked just above it, then the unknown code 99 clears it, then 3 is typed
  // anew. In the actions the comma sets up the pick before the search is opened.
  const Caso casos[] = {
      {"vendedor escolhido", [&] { escolhe("VEND_ID", "77"), editor_->EscolheVendedor(); },
       {{"CSIS_VEND_ID", "77"}, {"CSIS_VEND_EMPR_ID", "1"}, {"VEND_NOME", "ANA; FILHA"}}},
      {"nenhum vendedor escolhido", [&] { escolhe("VEND_ID", ""), editor_->EscolheVendedor(); },
       {{"CSIS_VEND_ID", "<null>"}, {"CSIS_VEND_EMPR_ID", "<null>"}, {"VEND_NOME", "<null>"}}},
      {"operação do PDV escolhida", [&] { escolhe("OPFT_ID", "6"), editor_->EscolheOperacao(true); },
       {{"CSIS_OPFT_ID_PADRA_PDV", "6"}, {"CSIS_OPFT_EMPR_ID_PADRA_PDV", "1"}, {"OPFT_DESCRICAO_1", "VENDA; BALCÃO"}}},
      {"operação do PDV digitada inexistente", [&] { editor_->DigitouOperacao(true, "99"); },
       {{"CSIS_OPFT_ID_PADRA_PDV", "<null>"}, {"OPFT_DESCRICAO_1", "<null>"}}},
      {"impressora escolhida", [&] { escolhe("CFIM_ID", "3"), editor_->EscolheImpressora(); },
       {{"CSIS_CFIM_ID_IMP_PADRA_PED", "3"}, {"CSIS_CFIM_EMPR_ID_IMP_PADRA_PED", "1"}, {"CFIM_NOME", "CAIXA; FRENTE"}}},
      {"impressora vazia mantém", [&] { editor_->DigitouImpressora(""); },
       {{"CSIS_CFIM_ID_IMP_PADRA_PED", "3"}, {"CFIM_NOME", "CAIXA; FRENTE"}}},
      {"impressora digitada inexistente", [&] { editor_->DigitouImpressora("99"); },
       {{"CSIS_CFIM_ID_IMP_PADRA_PED", "<null>"}, {"CFIM_NOME", "<null>"}}},
      {"impressora digitada", [&] { editor_->DigitouImpressora("3"); },
       {{"CSIS_CFIM_ID_IMP_PADRA_PED", "3"}, {"CFIM_NOME", "CAIXA; FRENTE"}}},
      {"marca escolhida", [&] { escolhe("GENE_ID", "9"), editor_->EscolhePadrao(P::kMarca); },
       {{"CSIS_PROD_GENE_EMPR_ID_MARCA", "1"}, {"CSIS_PROD_GENE_ID_MARCA", "9"}, {"MARCA", "MARCA; UM"}}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    c.acao();
    for (const auto& [coluna, esperado] : c.campos) {
      // Null is given a text of its own, so an emptied column cannot be mistaken for one that
      // holds an empty text.
      const db::Value v = editor_->Campo(coluna);
      EXPECT_EQ(v.IsNull() ? "<null>" : db::FormatValue(v), esperado) << coluna;
    }
  }
  host_->Funcoes().OnEscolheRegistro = nullptr;
}

// The fiscal groups offered are those of the tax regime of the NF-e settings
// being edited (a company being set up has no stored NF-e row yet); brand
// and model follow the product integration, in the list and in what is stored.
TEST_F(EditorTest, ProductDefaultListsFollowTheRegimeBeingEditedAndTheIntegration) {
  // Without a stored row, the regime has to come from the row the editor creates, whose value the
  // first case shows to be 1.
  Executa("DELETE FROM CONF_NFE");
  Executa("INSERT INTO GRUPO_FISCAL (GRFC_ID, GRFC_EMPR_ID, GRFC_DESCRICAO, GRFC_ATIVO, GRFC_TRIBUTACAO) "
          "VALUES (2, 1, 'LUCRO REAL', 1, 3)");
  Executa("INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR) VALUES (0, 522, 7, 'MARCA GERAL')");
  // Code 7 exists for company 0 and for company 1 under different names, so the name shown tells
  // which company's brand was taken.
  Executa("INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR) VALUES (1, 522, 7, 'MARCA LOJA')");
  Executa("INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR) VALUES (0, 523, 4, 'MODELO GERAL')");
  editor_->Abrir(true);
  using P = EditorConfSistema::PadraoProduto;
  const auto mostrado = [this](const char* coluna) {
    const db::Value v = editor_->Campo(coluna);
    return v.IsNull() ? std::string("<null>") : db::FormatValue(v);
  };
  // Changes the regime in the open data set without saving it, so a lookup that read the stored
  // table instead would miss it.
  const auto regime = [this](int valor) {
    db::DataSet& nfe = dm_->cdsConfNfe;
    nfe.Set(nfe.Edit(0), "CNFE_REGIME_TRIBUTARIO", valor);
  };
  struct Caso {
    const char* nome;
    std::function<void()> acao;
    const char* coluna;
    const char* esperado;
  };
  // Order matters here too. Group 2 belongs to regime 3: it is refused under regime 1 and accepted
  // once the regime is edited. Turning the integration on then moves brand 7 from company 1 to
  // company 0. Cases with an empty action check a further column left by the case before.
  const Caso casos[] = {
      {"regime da linha nova (1)", [&] { editor_->DigitouPadrao(P::kGrupoFiscal, "1"); }, "GRFC_DESCRICAO",
       "REVENDA SIMPLES"},
      {"grupo de outro regime", [&] { editor_->DigitouPadrao(P::kGrupoFiscal, "2"); }, "GRFC_DESCRICAO", "<null>"},
      {"regime mudado nesta edição", [&] { regime(3), editor_->DigitouPadrao(P::kGrupoFiscal, "2"); },
       "CSIS_PROD_GRFC_ID", "2"},
      {"busca pelo regime mudado", [&] { host_->Funcoes().FilaEscolhaRegistro(0), editor_->EscolhePadrao(P::kGrupoFiscal); },
       "GRFC_DESCRICAO", "LUCRO REAL"},
      {"marca da loja sem integração", [&] { editor_->DigitouPadrao(P::kMarca, "7"); }, "MARCA", "MARCA LOJA"},
      {"marca compartilhada com integração",
       [&] {
         Executa("UPDATE CONF_SISTEMA SET CSIS_FLG_INTEGRACAO = 1 WHERE CSIS_EMPR_ID = 0");
         host_->Funcoes().SetIntegracao(true);
         editor_->DigitouPadrao(P::kMarca, "7");
       },
       "MARCA", "MARCA GERAL"},
      {"empresa da marca compartilhada", [] {}, "CSIS_PROD_GENE_EMPR_ID_MARCA", "0"},
      {"modelo compartilhado escolhido",
       [&] { host_->Funcoes().FilaEscolhaRegistro(0), editor_->EscolhePadrao(P::kModelo); }, "MODELO", "MODELO GERAL"},
      {"empresa do modelo compartilhado", [] {}, "CSIS_PROD_GENE_EMPR_ID_MODELO", "0"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    c.acao();
    EXPECT_EQ(mostrado(c.coluna), c.esperado);
  }
}

TEST_F(EditorTest, DarumaMessagesNeedTheExistingKey) {
  editor_->MensagemDaruma();
  EXPECT_EQ(UltimaMensagem(),
            "Impressora desligada ou não localizada, verifique as configurações da impressora antes de continuar.");
  // The first call must report the failure without creating the key itself; otherwise a second
  // call would succeed on a machine where nothing is installed.
  EXPECT_FALSE(host_->Registro().KeyExists(platform::RegistryRoot::kLocalMachine, "SOFTWARE\\Daruma\\ecf\\"));
  // The last argument asks for the key to be created. It is closed again so that MensagemDaruma
  // opens it by itself.
  ASSERT_TRUE(host_->Registro().OpenKey(platform::RegistryRoot::kLocalMachine, "SOFTWARE\\Daruma\\ecf\\", true));
  host_->Registro().CloseKey();
  editor_->MensagemDaruma();
  EXPECT_EQ(UltimaMensagem(), "Impressora configurada com sucesso.");
  ASSERT_TRUE(host_->Registro().OpenKey(platform::RegistryRoot::kLocalMachine, "SOFTWARE\\Daruma\\ecf\\", false));
  EXPECT_EQ(host_->Registro().ReadString("AplMensagem1").value_or(""), "Varejon - Automação Comercial");
  EXPECT_TRUE(host_->Registro().ReadString("AplMensagem2").has_value());
}

TEST_F(EditorTest, ShowAndOkIssueTheSameNumberOfStatementsWhateverTheCustomers) {
  // Counts the statements dm_ issues over one full round of building, opening, validating and
  // saving. The list is cleared before the modules are rebuilt, so statements issued while
  // building count too. Each call passes a different log number, which gives each save a real
  // change to store.
  const auto mede = [&](int nrLog) {
    sqls_.clear();
    NovoEditor();
    editor_->Abrir(true);
    editor_->SetCampo("CSIS_NR_LOG", nrLog);
    EXPECT_TRUE(editor_->ValidaDados());
    editor_->Gravar();
    return sqls_.size();
  };
  (void)mede(3);  // creates the company's missing flag rows
  const size_t poucos = mede(4);
  {
    // The 500 customers and their addresses go in through two prepared statements and one commit.
    // The block ends the transaction before the next measurement begins.
    db::Transaction t(host_->Conexao());
    db::Statement cliente(t, "INSERT INTO CLIENTES (CLIE_ID, CLIE_EMPR_ID, CLIE_RAZAO_SOCIAL, CLIE_ATIVO) "
                             "VALUES (:ID, 1, 'X', 1)");
    db::Statement endereco(t, "INSERT INTO CLIENTE_END (CLEN_ID, CLEN_CLIE_ID, CLEN_CLIE_EMPR_ID) VALUES (:ID, :ID, 1)");
    for (int i = 0; i < 500; ++i) {
      cliente.Set("ID", 10000 + i);
      cliente.Execute();
      endereco.Set("ID", 10000 + i);
      endereco.Execute();
    }
    t.Commit();
  }
  // Equal counts with 500 more customers show that no query is issued per customer; one per row
  // would add at least 500.
  EXPECT_EQ(mede(5), poucos);
  // Every tab's sets now open and store here: still a fixed number.
  EXPECT_LT(poucos, 80u);
}

}  // namespace
}  // namespace packages::configuracoes

namespace packages::configuracoes {
namespace {

// A widths file closed to this user is never saved back with one list's
// widths alone: the others it holds stay.
TEST(LargurasColunasTest, AWidthsFileThisUserCannotReadIsNotWrittenOver) {
  platform::testing::TempDir pasta("larguras");
  const std::filesystem::path arquivo = RelacaoDados::ArquivoLarguras(pasta.Path(), 7);
  const std::string antes = "[Conf_System]\r\nCLIE_NOME=250\r\n";
  // Binary mode keeps the CR LF pairs as written, so the later comparison is byte for byte. The
  // temporary stream closes at the end of this statement, before the permissions change.
  std::ofstream(arquivo, std::ios::binary) << antes;
  // Leaves the file writable but not readable, the case where a careless save would succeed and
  // lose the widths it could not read.
  std::filesystem::permissions(arquivo, std::filesystem::perms::owner_write);
  std::string erro;
  {
    // File permissions do not hold back a privileged account, so the save runs while this object
    // is alive; the block ends its effect before the file is opened up again.
    const platform::testing::SemPassarPermissoes comoUsuario;
    try {
      RelacaoDados::GravaLarguras(arquivo, {{"CPF", 120}});
    } catch (const std::exception& e) {
      erro = e.what();
    }
  }
  // The save must fail loudly: without an exception erro stays empty and the search finds nothing.
  EXPECT_NE(erro.find("não pode ser lido por este usuário"), std::string::npos) << erro;
  // Reading is restored so that the test itself can check that the content is untouched.
  std::filesystem::permissions(arquivo, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  std::ifstream in(arquivo, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), antes);
}

}  // namespace
}  // namespace packages::configuracoes
