/*
 * Runs the permission tree against a test host with its own database connection and scripted
 * dialogs. The fixture writes a small menu and two users, opens user 10 in company 1 and loads the
 * tree; a test that adds menu rows has to call Carrega again. Ticks are checked through
 * Permissoes, which reads the pending rows, while Conta asks the database and so tells what was
 * saved. Answers to a question are queued before the call that asks it. The last two tests take
 * the tree through a profile and through a copy from another user.
 */
#include "packages/usuarios/arvore_permissoes.h"

#include <gtest/gtest.h>

#include "packages/common/testing/test_host.h"
#include "packages/usuarios/perfis.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/db/testing/consulta.h"

namespace packages::usuarios {
namespace {

namespace db = platform::db;

// The host's running product and the MENU_PROD rows written by Menu must carry the same number, or
// no entry would count as the product's.
constexpr int kProduto = 7;

// Five levels under tab 1: module 10, option 100, dependant 1000, sub-entry
// 10000; inactive 101 (with 1010 of the product and 1011 of another),
// another product's 102, the marker 103: all three left out of the tab.
class ArvoreTest : public ::testing::Test {
 protected:
  // Order matters: the product and the menu rows must be in place before Carrega reads them, and
  // the user before AbreUsuario opens it.
  void SetUp() override {
    host_ = std::make_unique<testing::TestHost>();
    host_->Funcoes().SetIdProdutoVarejon(kProduto);
    Menu(1, 0, "01", "Cadastros", true, true);
    Menu(10, 1, "01.01", "Clientes", true, true);
    Menu(100, 10, "01.01.01", "Incluir", false, true);
    Menu(1000, 100, "01.01.01.01", "Pessoa", false, true);
    Menu(10000, 1000, "01.01.01.01.01", "Fisica", false, true);
    Menu(101, 10, "01.01.02", "Inativo", false, true, 0);
    Menu(1010, 101, "01.01.02.01", "Sob o inativo", false, true);
    Menu(1011, 101, "01.01.02.02", "Sob o inativo, outro produto", false, false);
    Menu(102, 10, "01.01.03", "Outro produto", false, false);
    // Has a MENU_PROD row like a normal option, so being a marker is the one thing that keeps it
    // out of the count.
    Menu(103, 10, "01.01.04", "<LV>", false, true);
    Menu(11, 1, "01.02", "Fornecedores", true, true);
    Menu(110, 11, "01.02.01", "Incluir", false, true);
    // Has a package, but its one child belongs to another product: no tab.
    Menu(2, 0, "02", "Sem filhos do produto", true, false);
    Menu(20, 2, "02.01", "Outro produto", true, false);
    // Its one child is inactive but of the product, which is enough for a tab. Neither 2 nor 3 is
    // of the product itself.
    Menu(3, 0, "03", "Filho inativo", true, false);
    Menu(30, 3, "03.01", "Inativo do produto", true, true, 0);
    // User 10 is the one edited throughout; 11 serves as the source in the copy test.
    Executa("INSERT INTO USUARIO (USER_ID, USER_NOME_COMPLETO, USER_LOGIN) VALUES (10, 'Maria', 'MARIA')");
    Executa("INSERT INTO USUARIO (USER_ID, USER_NOME_COMPLETO, USER_LOGIN) VALUES (11, 'Jose', 'JOSE')");
    dm_ = std::make_unique<TdmUsuario>(host_->Funcoes());
    dm_->AbreUsuario(10, 1);
    arvore_ = std::make_unique<ArvorePermissoes>(*dm_);
    arvore_->Carrega();
  }
  void Executa(const std::string& sql) { db::ExecuteAutoCommit(host_->Conexao(), sql); }
  // Stores the description as the table keeps it; Carrega gets the plain text back by applying
  // Criptografar again. A parent of 0 is written as null, which is how the picture query knows a
  // top entry. An empty parameter becomes null too.
  void Menu(int id, int pai, const std::string& codigo, const std::string& descr, bool bpl, bool produto,
            int ativo = 1, const std::string& parametro = "") {
    db::ExecuteAutoCommit(host_->Conexao(),
                          "INSERT INTO MENU (MENU_ID, MENU_MENU_ID, MENU_CODIGO, MENU_DESCRICAO, MENU_NOME_BPL, "
                          "MENU_ATIVO, MENU_PARAMETRO_ABERT) VALUES (:ID, :PAI, :COD, :DESCR, :BPL, :ATIVO, :PAR)",
                          {{"ID", id},
                           {"PAI", pai == 0 ? db::Value() : db::Value(pai)},
                           {"COD", codigo},
                           {"DESCR", TFuncoes::Criptografar(descr)},
                           {"BPL", bpl ? db::Value(TFuncoes::Criptografar("x.bpl")) : db::Value()},
                           {"ATIVO", ativo},
                           {"PAR", parametro.empty() ? db::Value() : db::Value(parametro)}});
    if (produto) {
      Executa("INSERT INTO MENU_PROD (MNPR_MENU_ID, MNPR_GENE_ID_PROD) VALUES (" + std::to_string(id) + ", " +
              std::to_string(kProduto) + ")");
    }
  }
  // A set hides repeated rows, so a test that cares about duplicates has to look at RowCount as
  // well.
  std::set<int> Permissoes() {
    std::set<int> s;
    for (size_t r = 0; r < dm_->cdsPermissoes.RowCount(); ++r) {
      s.insert(static_cast<int>(dm_->cdsPermissoes.Get(r, "USRM_MENU_ID").AsInteger()));
    }
    return s;
  }
  int64_t Conta(const std::string& sql) { return platform::db::testing::Conta(host_->Conexao(), sql); }

  // Declared in order of dependence: arvore_ refers to *dm_, which was built on the host's
  // Funcoes, and members are destroyed in reverse.
  std::unique_ptr<testing::TestHost> host_;
  std::unique_ptr<TdmUsuario> dm_;
  std::unique_ptr<ArvorePermissoes> arvore_;
};

TEST_F(ArvoreTest, TheTreeShowsActiveEntriesOfTheProductWithPlainDescriptions) {
  // A tab needs a child of the product, active or not.
  EXPECT_EQ(arvore_->Abas(), (std::vector<int32_t>{1, 3}));
  ASSERT_NE(arvore_->Entrada(10), nullptr);
  EXPECT_EQ(arvore_->Entrada(10)->descricao, "Clientes");
  // Of the four children of 10, 101 is inactive, 102 is another product's and 103 is a marker.
  EXPECT_EQ(arvore_->Entrada(10)->filhos, (std::vector<int32_t>{100}));
  EXPECT_EQ(arvore_->Entrada(101), nullptr);
  EXPECT_EQ(arvore_->Entrada(102), nullptr);
  EXPECT_EQ(arvore_->Entrada(103), nullptr);
}

TEST_F(ArvoreTest, TickingGrantsAncestorsAndSubtreeUntickingKeepsAncestors) {
  // The climb grants 100, 10 and 1, the descent 1000 and 10000.
  arvore_->Marca(100, true);
  EXPECT_EQ(Permissoes(), (std::set<int>{1, 10, 100, 1000, 10000}));
  // Takes 10000 along with 1000, while 100 and what lies above it keep their rows.
  arvore_->Marca(1000, false);
  EXPECT_EQ(Permissoes(), (std::set<int>{1, 10, 100}));
  // A module box grants its whole subtree; ticking twice adds nothing.
  arvore_->Marca(11, true);
  // Entry 1 is held from the first tick of 100, so the climb from 11 ends there; this second tick
  // finds 11 and 110 granted already.
  arvore_->Marca(11, true);
  EXPECT_EQ(Permissoes(), (std::set<int>{1, 10, 100, 11, 110}));
  EXPECT_TRUE(arvore_->CarregaPermissao(110));
  EXPECT_FALSE(arvore_->CarregaPermissao(1000));
}

// Each of the two entries is the other's parent, so neither is a top entry and both the climb and
// the descent come back to their start.
TEST_F(ArvoreTest, AParentCycleInTheMenuEnds) {
  Menu(500, 501, "05", "A", false, true);
  Menu(501, 500, "05.01", "B", false, true);
  arvore_->Carrega();
  // The climb grants 500 and 501 and stops because 500 is now held. The descent goes 500, 501, 500
  // and ends there, as 500 is already on its path.
  arvore_->Marca(500, true);
  EXPECT_EQ(Permissoes(), (std::set<int>{500, 501}));
  arvore_->Marca(501, false);
  EXPECT_TRUE(Permissoes().empty());
}

// A tick reaches every child of the entry, whatever its state, product or
// marker, and below a child only through children of the product: so
// withdrawing a module leaves none of its rights in force (the host reads
// any USUARIO_M row as a right).
TEST_F(ArvoreTest, ATickReachesEveryChildShownOrNotAndAWithdrawalLeavesNoneOfThemInForce) {
  // The steps share one tree and run in order, so each expected set builds on what the step before
  // left.
  struct Passo {
    int entrada;
    bool marcado;
    std::set<int> esperado;
  };
  // In the first step 101 is opened because 1010 counts, and 1011 comes with it although it is
  // another product's; module 11 is a sibling and stays out. The third step starts from {1}, so
  // its climb grants 100 and 10 and stops at 1.
  const Passo passos[] = {
      {10, true, {1, 10, 100, 1000, 10000, 101, 1010, 1011, 102, 103}},
      {10, false, {1}},
      // An option of the module grants the module again, not its siblings.
      {100, true, {1, 10, 100, 1000, 10000}},
  };
  for (const Passo& p : passos) {
    SCOPED_TRACE(std::to_string(p.entrada) + (p.marcado ? " marcada" : " desmarcada"));
    arvore_->Marca(p.entrada, p.marcado);
    EXPECT_EQ(Permissoes(), p.esperado);
  }
  EXPECT_EQ(arvore_->Descendencia(10), 2) << "100 and the inactive 101; not another product's 102 nor the marker";
  // 1010 counts; 1011, of another product, does not, though a tick on 10 reached it above.
  EXPECT_EQ(arvore_->Descendencia(101), 1);
  EXPECT_EQ(arvore_->CarregaProgenitor(1010), 101);
  EXPECT_EQ(arvore_->CarregaProgenitor(1), 0);
  // An id that is not in MENU answers 0, the same as a top entry.
  EXPECT_EQ(arvore_->CarregaProgenitor(424242), 0);
}

// The options of a module read the shop's own word named by the fourth
// field of their opening parameter, and their description otherwise.
TEST_F(ArvoreTest, AnOptionNamingACustomLabelShowsTheShopsWord) {
  // One usable word and one empty one, so that 1 finds a word, 2 finds an empty one and 3 lies
  // past the end.
  const std::vector<std::string> rotulos = {"Aparelhos", ""};
  // ";;;1;x" shows that empty fields still count towards the fourth and that later ones are
  // ignored. "x1" and "-1" fail the digits check, 0 is below the first word, and a parameter with
  // three fields or none has no fourth to read.
  const struct {
    int id;
    const char* parametro;
    const char* legenda;
  } casos[] = {
      {120, "a;b;c;1", "Aparelhos"}, {121, ";;;1;x", "Aparelhos"},   {122, "a;b;c;2", "Opcao 122"},
      {123, "a;b;c;3", "Opcao 123"}, {124, "a;b;c;0", "Opcao 124"},  {125, "a;b;c;x1", "Opcao 125"},
      {126, "a;b;c", "Opcao 126"},   {127, "", "Opcao 127"},         {128, "a;b;c;-1", "Opcao 128"},
  };
  for (const auto& c : casos) {
    Menu(c.id, 11, "01.02.9" + std::to_string(c.id), "Opcao " + std::to_string(c.id), false, true, 1, c.parametro);
  }
  arvore_->Carrega();
  for (const auto& c : casos) {
    SCOPED_TRACE(c.parametro);
    EXPECT_EQ(arvore_->LegendaOpcao(c.id, rotulos), c.legenda);
  }
}

TEST_F(ArvoreTest, SwitchingCompanyWithUnsavedTicksAsksNoDropsThemAndTheNextSwitchAsksAgain) {
  arvore_->Marca(10, true);
  // 7 is the dialog's No and 6 its Yes.
  host_->Dialogs().QueueAnswer(7);
  EXPECT_TRUE(arvore_->TrocaEmpresa(2));
  EXPECT_EQ(host_->Dialogs().Alertas().size(), 1u);
  EXPECT_EQ(host_->Dialogs().Alertas().back().mensagem,
            "Ocorreu alterações nas permissões deste usuário, deseja salvar essas alterações?");
  // Company 2 has no rows saved for the user, and the ticks made in company 1 were dropped by the
  // reload.
  EXPECT_TRUE(Permissoes().empty());
  host_->Dialogs().QueueAnswer(7);
  // Asks although nothing is pending any more, because a No leaves the changed flag set.
  arvore_->TrocaEmpresa(1);
  EXPECT_EQ(host_->Dialogs().Alertas().size(), 2u) << "No keeps the question for the next switch";
  EXPECT_TRUE(Permissoes().empty());
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM USUARIO_M"), 0);
  // Yes writes them before moving on, and the next switch asks no more.
  arvore_->Marca(11, true);
  host_->Dialogs().QueueAnswer(6);
  arvore_->TrocaEmpresa(2);
  // Entries 11 and 110 and their ancestor 1, saved under company 1, the one shown when the
  // question came up.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM USUARIO_M WHERE USRM_USER_ID = 10 AND USRM_EMPR_ID = 1"), 3);
  // No answer is queued, as no question is due: the count of alerts stays at 3.
  arvore_->TrocaEmpresa(1);
  EXPECT_EQ(host_->Dialogs().Alertas().size(), 3u);
}

TEST_F(ArvoreTest, AProfileReplacesThePermissionsWithExactlyItsEntriesAndAnEmptyOneChangesNothing) {
  arvore_->Marca(11, true);
  host_->Funcoes().SetEmp_ID(1);
  // Profile 5 has no entries yet, so the call returns false and the ticks of 11 remain.
  EXPECT_FALSE(AtribuiPerfil(*dm_, *arvore_, 5));
  EXPECT_EQ(Permissoes(), (std::set<int>{1, 11, 110}));
  // 100 comes twice to show that a repeated profile row still gives one permission.
  for (int menu : {10, 100, 100}) {
    Executa("INSERT INTO PERFIL_PERM (PFPM_PERF_ID, PFPM_PERF_EMPR_ID, PFPM_MENU_ID) VALUES (5, 1, " +
            std::to_string(menu) + ")");
  }
  // Shown for company 2, the profile is still read from the logged company.
  arvore_->TrocaEmpresa(2);
  EXPECT_TRUE(AtribuiPerfil(*dm_, *arvore_, 5));
  // The tab entry 1 is not among them: a profile is taken as it stands, without the ancestors a
  // tick would add.
  EXPECT_EQ(Permissoes(), (std::set<int>{10, 100}));
  // Permissoes would hide a doubled 100; the row count would not.
  EXPECT_EQ(dm_->cdsPermissoes.RowCount(), 2u);
}

TEST_F(ArvoreTest, CopyingFromAUserWithoutPermissionsWarnsWithBothNamesAndCopyingOntoANewUserSavesWithIt) {
  // User 11 has no rows in USUARIO_M at this point, so the copy is refused with a message.
  EXPECT_FALSE(CopiaPermissoes(*dm_, *arvore_, 11, "Jose", "Primeira"));
  EXPECT_EQ(host_->Dialogs().Alertas().back().mensagem,
            "O usuário: Jose\r\nNão tem permissões para a empresa: Primeira");

  Executa("INSERT INTO USUARIO_M (USRM_ID, USRM_USER_ID, USRM_EMPR_ID, USRM_MENU_ID) VALUES (900, 11, 1, 10)");
  Executa("INSERT INTO USUARIO_M (USRM_ID, USRM_USER_ID, USRM_EMPR_ID, USRM_MENU_ID) VALUES (901, 11, 1, 110)");
  // The group that the new user's three USER_GENE_ columns point to below.
  Executa("INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR) VALUES (0, 524, 1, 'Geral')");
  dm_->AbreUsuario(0, 1);
  // The new user has an id before being saved; it is kept here to find the saved rows afterwards.
  const int novo = dm_->UsuarioEditado();
  dm_->cdsUsuario.Set(0, "USER_NOME_COMPLETO", "Novo");
  dm_->cdsUsuario.Set(0, "USER_LOGIN", "NOVO");
  dm_->cdsUsuario.Set(0, "USER_GENE_EMPR_ID_GRUPO", 0);
  dm_->cdsUsuario.Set(0, "USER_GENE_TGEN_ID_GRUPO", 524);
  dm_->cdsUsuario.Set(0, "USER_GENE_ID_GRUPO", 1);
  dm_->AtribuiEmpresa(1);
  ASSERT_TRUE(CopiaPermissoes(*dm_, *arvore_, 11, "Jose", "Primeira"));
  ASSERT_TRUE(dm_->Salvar({"abc"}));
  // Both copied entries now stand under the new user's id, which shows that Salvar wrote the
  // pending permissions together with the user.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM USUARIO_M WHERE USRM_EMPR_ID = 1 AND USRM_MENU_ID IN (10, 110) AND "
                  "USRM_USER_ID = " + std::to_string(novo)),
            2);
}

}  // namespace
}  // namespace packages::usuarios
