/*
 * Calls the host helper's members and compares their answers with known values. The
 * HostMembersTest cases share one test host and its database for the whole suite, so rows, tables,
 * generators and recorded requests left by one test are still there for the next; they keep apart
 * by using their own ids, users and companies. Company and user go back to 1 before each of them.
 * The HostMembersText cases call static members and need no host.
 */
#include "packages/common/funcoes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "packages/common/testing/test_host.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/testing/run_tool.h"
#include "platform/testing/temp_dir.h"
#include "shared/funcoes/operation_scope.h"
#include "platform/testing/source_tree.h"

namespace packages {
namespace {

namespace db = platform::db;

// Holds the host in a static member, so it is built once and not per test. SetUp restores only the
// company and the user; other state of the helper carries over, which a new test must allow for
// when it picks ids or counts entries.
class HostMembersTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { host_ = std::make_unique<testing::TestHost>(); }
  // Releases the host at the end of the suite instead of leaving it to the destruction of statics
  // at program exit.
  static void TearDownTestSuite() { host_.reset(); }
  void SetUp() override {
    f().SetEmp_ID(1);
    f().SetUsr_ID(1);
  }
  static TFuncoes& f() { return host_->Funcoes(); }
  static void Executa(const std::string& sql) { db::ExecuteAutoCommit(host_->Conexao(), sql); }

  static std::unique_ptr<testing::TestHost> host_;
};

std::unique_ptr<testing::TestHost> HostMembersTest::host_;

// The expected answer is the value of each listed field, in the order asked, each followed by ";".
// No match gives an empty text.
TEST_F(HostMembersTest, BuscaRegistroReturnsTheListedFieldsOfTheMatchingRowOrNothing) {
  db::DataSet linhas("CLIENTES", {"CLIE_ID"});
  f().EmTransacao([&](db::Transaction& t) {
    // RDB$DATABASE is Firebird's one-row system table, so each SELECT yields one literal row and
    // no test table is needed. The first SELECT gives the column names for both rows.
    linhas.Open(t,
                "SELECT CAST(12 AS INTEGER) AS CLIE_ID, CAST(3 AS INTEGER) AS CFIM_ID, CAST('ABACATE' AS VARCHAR(20))"
                " AS DESCRICAO, CAST(1 AS NUMERIC(15,4)) AS GENE_NUMBER1, CAST(3 AS INTEGER) AS GENE_EMPR_ID "
                "FROM RDB$DATABASE UNION ALL "
                "SELECT 13, 4, 'BANANA', 2, 3 FROM RDB$DATABASE");
  });
  EXPECT_EQ(f().Busca_Registro(linhas, "CLIE_ID;DESCRICAO;", "(CLIE_ID=12)"), "12;ABACATE;");
  EXPECT_EQ(f().Busca_Registro(linhas, "DESCRICAO;", "CFIM_ID =3"), "ABACATE;");
  // Both parts must hold: only the second row has 2 in GENE_NUMBER1, while GENE_EMPR_ID is 3 in
  // both.
  EXPECT_EQ(f().Busca_Registro(linhas, "CLIE_ID;", "GENE_NUMBER1 = 2 AND GENE_EMPR_ID = 3"), "13;");
  EXPECT_EQ(f().Busca_Registro(linhas, "CLIE_ID;", "DESCRICAO LIKE 'BA%'"), "13;");
  EXPECT_EQ(f().Busca_Registro(linhas, "CLIE_ID;", "CLIE_ID = 99"), "");
  // The row exists but the field does not, and the answer is empty rather than an exception.
  EXPECT_EQ(f().Busca_Registro(linhas, "CAMPO_AUSENTE;", "CLIE_ID = 12"), "");

  // A condition of this shape must find nothing and stay silent. The alerts are compared with an
  // earlier count because the host is shared. The routine list is expected to be empty, which
  // relies on the test that fills it, ExecutaRotinaReachesTheHostOrIsRecorded, running later.
  const size_t alertas = host_->Dialogs().Alertas().size();
  EXPECT_EQ(f().Busca_Registro(linhas, "CLIE_ID;", "1) OR (1=1"), "");
  EXPECT_EQ(host_->Dialogs().Alertas().size(), alertas);
  EXPECT_TRUE(f().RotinasPedidas().empty());

  // An empty condition asks the search window: the queued answer picks.
  f().FilaEscolhaRegistro(1);
  EXPECT_EQ(f().Busca_Registro(linhas, "DESCRICAO;CLIE_ID;", ""), "BANANA;13;");
  // An empty choice stands for leaving the window without picking a row. The choice of 1 above
  // counts from zero, hence BANANA, the second row.
  f().FilaEscolhaRegistro(std::nullopt);
  EXPECT_EQ(f().Busca_Registro(linhas, "DESCRICAO;", ""), "");

  // A list the package never opened is opened with its command text first.
  db::DataSet fechada("GENERICA", {"GENE_EMPR_ID", "GENE_TGEN_ID", "GENE_ID"});
  fechada.SetCommandText("SELECT CAST(0 AS INTEGER) AS GENE_EMPR_ID, CAST(1 AS INTEGER) AS GENE_TGEN_ID,"
                         " CAST(5 AS INTEGER) AS GENE_ID, CAST('SP' AS VARCHAR(2)) AS UF FROM RDB$DATABASE");
  EXPECT_EQ(f().Busca_Registro(fechada, "GENE_ID;", "UF = 'SP'"), "5;");
  EXPECT_TRUE(fechada.IsOpen());

  // A value holding ";" shifts the columns of the joined answer; its callers
  // read each column whole from the search that gave it.
  db::DataSet nomes("CLIENTES", {"CLIE_ID"});
  f().EmTransacao([&](db::Transaction& t) {
    nomes.Open(t, "SELECT CAST(7 AS INTEGER) AS CLIE_ID, CAST('ACME; FILIAL' AS VARCHAR(20)) AS NOME,"
                  " CAST('CURITIBA' AS VARCHAR(20)) AS CIDADE, CAST('PR' AS VARCHAR(2)) AS UF FROM RDB$DATABASE");
  });
  const std::string resposta = f().Busca_Registro(nomes, "CLIE_ID;NOME;CIDADE;UF;", "CLIE_ID = 7");
  EXPECT_EQ(resposta, "7;ACME; FILIAL;CURITIBA;PR;");
  // Cutting the answer at each ";" would give "ACME" for column 2 and " FILIAL" for column 3.
  // ColunaBuscada is expected to give the whole values, and an empty text for column 5, past the
  // last field.
  const std::pair<int, const char*> colunas[] = {{1, "7"}, {2, "ACME; FILIAL"}, {3, "CURITIBA"}, {4, "PR"}, {5, ""}};
  for (const auto& [n, valor] : colunas) EXPECT_EQ(f().ColunaBuscada(resposta, n), valor) << n;
  // An answer that is not the last search's is read as it stands.
  EXPECT_EQ(f().ColunaBuscada("1;B;C;", 2), "B");
  EXPECT_EQ(f().Busca_Registro(nomes, "CLIE_ID;", "CLIE_ID = 8"), "");
  // The failed search replaced the remembered one, so the same answer text is now simply cut at
  // ";" and column 2 ends at "ACME".
  EXPECT_EQ(f().ColunaBuscada(resposta, 2), "ACME") << "the last search found nothing";
}

TEST_F(HostMembersTest, DeletaRegistroMatchesForeignKeyColumnsByPosition) {
  Executa("CREATE TABLE T_PAI (PAI_ID INTEGER NOT NULL, PAI_EMPR_ID INTEGER NOT NULL,"
          " CONSTRAINT PK_T_PAI PRIMARY KEY (PAI_ID, PAI_EMPR_ID))");
  Executa("CREATE TABLE T_UNICO (UNI_ID INTEGER NOT NULL PRIMARY KEY)");
  // The child table declares the company column before the id column, while the foreign key lists
  // the id first. Pairing columns by table order instead of key position would therefore swap
  // them.
  Executa("CREATE TABLE T_FILHO (FIL_ID INTEGER NOT NULL PRIMARY KEY, FIL_PAI_EMPR_ID INTEGER,"
          " FIL_PAI_ID INTEGER, FIL_UNI_ID INTEGER,"
          " CONSTRAINT FK_T_FILHO_PAI FOREIGN KEY (FIL_PAI_ID, FIL_PAI_EMPR_ID) REFERENCES T_PAI (PAI_ID, PAI_EMPR_ID),"
          " CONSTRAINT FK_T_FILHO_UNI FOREIGN KEY (FIL_UNI_ID) REFERENCES T_UNICO (UNI_ID))");
  Executa("INSERT INTO T_PAI VALUES (7, 1)");
  Executa("INSERT INTO T_PAI VALUES (1, 7)");
  Executa("INSERT INTO T_PAI VALUES (7, 2)");
  Executa("INSERT INTO T_UNICO VALUES (7)");
  Executa("INSERT INTO T_UNICO VALUES (1)");
  // By column order this row has company 1 and id 7, so it refers to parent (7, 1) and to T_UNICO
  // 7. Parent (1, 7) exists to catch swapped columns, and (7, 2) to catch a company that is
  // ignored.
  Executa("INSERT INTO T_FILHO VALUES (1, 1, 7, 7)");

  // referido is the expected answer of DeletaRegistro: true when another table's row still refers
  // to the record.
  struct Caso {
    const char* tabela;
    int64_t id;
    int32_t empresa;
    bool referido;
  };
  // T_UNICO 7 is expected to be referred to even under company 5, because its key has no company
  // column. The lower-case t_pai must behave like T_PAI, and no foreign key points at T_FILHO.
  const Caso casos[] = {
      {"T_PAI", 7, 1, true},    {"T_PAI", 1, 7, false}, {"T_PAI", 7, 2, false}, {"t_pai", 7, 1, true},
      {"T_UNICO", 7, 5, true},  {"T_UNICO", 1, 1, false}, {"T_FILHO", 1, 1, false},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(std::string(caso.tabela) + " " + std::to_string(caso.id) + "/" + std::to_string(caso.empresa));
    // The company half of the key comes from the helper's current company, not from an argument,
    // so it has to be set before the call.
    f().SetEmp_ID(caso.empresa);
    EXPECT_EQ(f().DeletaRegistro(caso.tabela, caso.id, ""), caso.referido);
  }
  // A referring table the exclusion text names is not looked at.
  f().SetEmp_ID(1);
  // The exclusion text is a list parted by ";". Leaving out T_FILHO removes the one table that
  // refers to T_PAI, so the answer turns false; naming just T_OUTRA changes nothing.
  EXPECT_FALSE(f().DeletaRegistro("T_PAI", 7, "T_OUTRA;T_FILHO"));
  EXPECT_TRUE(f().DeletaRegistro("T_PAI", 7, "T_OUTRA"));
  EXPECT_THROW(f().DeletaRegistro("T_PAI; DROP TABLE T_PAI", 7), std::invalid_argument);
}

TEST_F(HostMembersTest, RightsFollowUsuarioMOfTheUserAndCompany) {
  Executa("INSERT INTO USUARIO_M (USRM_ID, USRM_USER_ID, USRM_EMPR_ID, USRM_MENU_ID) VALUES (1, 5, 1, 751)");
  Executa("INSERT INTO USUARIO_M (USRM_ID, USRM_USER_ID, USRM_EMPR_ID, USRM_MENU_ID) VALUES (1, 5, 2, 96)");
  // User 5 holds 751 in company 1 and 96 in company 2. SetUp chose company 1, so the load that
  // follows must bring in 751 alone.
  f().SetUsr_ID(5);
  f().PermissoesUsuario(-1);
  EXPECT_TRUE(f().BuscaPermissaoUsuario(751));
  EXPECT_FALSE(f().BuscaPermissaoUsuario(96));
  // Kept until reloaded.
  Executa("INSERT INTO USUARIO_M (USRM_ID, USRM_USER_ID, USRM_EMPR_ID, USRM_MENU_ID) VALUES (2, 5, 1, 96)");
  EXPECT_FALSE(f().BuscaPermissaoUsuario(96));
  f().PermissoesUsuario(-1);
  EXPECT_TRUE(f().BuscaPermissaoUsuario(96));
  // The rights are loaded again after the change of company, and the new load must replace the old
  // one: 751 has to disappear, not just 96 remain.
  f().SetEmp_ID(2);
  f().PermissoesUsuario(-1);
  EXPECT_FALSE(f().BuscaPermissaoUsuario(751));
  EXPECT_TRUE(f().BuscaPermissaoUsuario(96));
  f().SetUsr_ID(6);
  f().PermissoesUsuario(-1);
  EXPECT_FALSE(f().BuscaPermissaoUsuario(96));
}

TEST_F(HostMembersTest, IncludingARoutinesRightsAddsThoseGrantedSinceTheLoadUnderItOnly) {
  // The menus form a chain, 1565 over 1566 over 1567, with 1600 outside it. Including 1565
  // therefore has to reach a grandchild, not just direct children.
  Executa("INSERT INTO MENU (MENU_ID, MENU_DESCRICAO) VALUES (1565, 'IMPRESSAO')");
  Executa("INSERT INTO MENU (MENU_ID, MENU_DESCRICAO, MENU_MENU_ID) VALUES (1566, 'RELATORIO', 1565)");
  Executa("INSERT INTO MENU (MENU_ID, MENU_DESCRICAO, MENU_MENU_ID) VALUES (1567, 'COMPLETO', 1566)");
  Executa("INSERT INTO MENU (MENU_ID, MENU_DESCRICAO) VALUES (1600, 'OUTRA')");
  Executa("INSERT INTO USUARIO_M (USRM_ID, USRM_USER_ID, USRM_EMPR_ID, USRM_MENU_ID) VALUES (41, 15, 1, 751)");
  f().SetUsr_ID(15);
  f().SetEmp_ID(1);
  f().PermissoesUsuario(-1);
  ASSERT_TRUE(f().BuscaPermissaoUsuario(751));
  int id = 42;
  // These grants, with ids 42 to 45, are made after the load above, so the loaded rights do not
  // hold them yet. IncluiPermissoesUsuario has to fetch them.
  for (int menu : {1565, 1566, 1567, 1600}) {
    Executa("INSERT INTO USUARIO_M (USRM_ID, USRM_USER_ID, USRM_EMPR_ID, USRM_MENU_ID) VALUES (" +
            std::to_string(id++) + ", 15, 1, " + std::to_string(menu) + ")");
  }
  // Another company's grant of the routine never counts here.
  Executa("INSERT INTO USUARIO_M (USRM_ID, USRM_USER_ID, USRM_EMPR_ID, USRM_MENU_ID) VALUES (49, 15, 2, 1568)");
  Executa("INSERT INTO MENU (MENU_ID, MENU_DESCRICAO, MENU_MENU_ID) VALUES (1568, 'SINTETICO', 1565)");
  // The blanks around the number must be ignored. 751 is checked as well, to show that including
  // adds to the loaded rights and does not replace them.
  f().IncluiPermissoesUsuario(" 1565 ");
  for (int menu : {751, 1565, 1566, 1567}) EXPECT_TRUE(f().BuscaPermissaoUsuario(menu)) << menu;
  EXPECT_FALSE(f().BuscaPermissaoUsuario(1600));
  EXPECT_FALSE(f().BuscaPermissaoUsuario(1568));
  f().IncluiPermissoesUsuario("1565");  // twice changes nothing
  EXPECT_TRUE(f().BuscaPermissaoUsuario(1567));
  // The routine must be a plain number; other text and an empty text throw instead of reaching the
  // query.
  EXPECT_THROW(f().IncluiPermissoesUsuario("1565 OR 1=1"), std::invalid_argument);
  EXPECT_THROW(f().IncluiPermissoesUsuario(""), std::invalid_argument);
}

TEST_F(HostMembersTest, GeneratorsAndNoteNumbers) {
  f().SetGenerator("GEN_TESTE_HOST", 41);
  // Two reads in a row give 41, so reading does not advance the generator, and the lower-case name
  // reaches the same one.
  EXPECT_EQ(f().GetGenerator("GEN_TESTE_HOST"), 41);
  EXPECT_EQ(f().GetGenerator("gen_teste_host"), 41);
  f().SetGenerator("GEN_TESTE_HOST", 100);
  EXPECT_EQ(f().GetGenerator("GEN_TESTE_HOST"), 100);
  EXPECT_THROW(f().GetGenerator("GEN_X, 1) FROM RDB$DATABASE --"), std::invalid_argument);
  // The counters go by company and by the argument. For company 3 the argument 0 gives 1 and then
  // 2, while argument 1 starts at 1 on its own. GEN_NFE_3 reading 2 ties that generator to
  // argument 0. The test needs company 3's counters unused before it.
  f().SetEmp_ID(3);
  EXPECT_EQ(f().BuscaProximoNumeroNotaFiscal(0), 1);
  EXPECT_EQ(f().BuscaProximoNumeroNotaFiscal(0), 2);
  EXPECT_EQ(f().BuscaProximoNumeroNotaFiscal(1), 1);
  EXPECT_EQ(f().GetGenerator("GEN_NFE_3"), 2);
}

TEST_F(HostMembersTest, CaixaEmprFollowsTheCompanySetting) {
  Executa("INSERT INTO CONF_SISTEMA (CSIS_ID, CSIS_EMPR_ID, CSIS_CAIXA_EMPRESARIAL) VALUES (900, 90, 1)");
  Executa("INSERT INTO CONF_SISTEMA (CSIS_ID, CSIS_EMPR_ID, CSIS_CAIXA_EMPRESARIAL) VALUES (901, 91, 0)");
  f().SetEmp_ID(90);
  // TrabalhaCaixaEmpresarial reads the setting of the current company, and Caixa_Empr then gives
  // the result. It is called again after each change of company for that reason.
  f().TrabalhaCaixaEmpresarial();
  EXPECT_TRUE(f().Caixa_Empr());
  f().SetEmp_ID(91);
  f().TrabalhaCaixaEmpresarial();
  EXPECT_FALSE(f().Caixa_Empr());
  f().SetEmp_ID(92);  // no settings row
  EXPECT_FALSE(f().TrabalhaCaixaEmpresarial());
}

TEST_F(HostMembersTest, ExecutaRotinaReachesTheHostOrIsRecorded) {
  std::vector<RotinaPedido> recebidos;
  // The handler captures a local vector by reference, and the helper outlives this test, so the
  // handler must be cleared before the test ends.
  f().OnExecutaRotina = [&](const RotinaPedido& p) { recebidos.push_back(p); };
  f().ExecutaRotina("1726", "btnTerminal", "", true, "1000");
  f().ExecutaRotina(96, "TFClientes", true);
  f().OnExecutaRotina = nullptr;
  // Stops the test when the count is wrong, since the lines below index both entries.
  ASSERT_EQ(recebidos.size(), 2u);
  EXPECT_EQ(recebidos[0].rotina, "1726");
  EXPECT_EQ(recebidos[0].extra, "1000");
  EXPECT_EQ(recebidos[1].classe, "TFClientes");
  // At least two, not exactly two, because the list belongs to the shared helper and may hold
  // requests from other tests.
  EXPECT_GE(f().RotinasPedidas().size(), 2u);
}

TEST_F(HostMembersTest, GenericRowsAreReadByKeyAndOnlyGeneColumns) {
  Executa("INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR, GENE_PAR1, GENE_PAR2, GENE_NUMBER1)"
          " VALUES (0, 517, 2, 'Reabertura', 'S', 'N', 1)");
  std::string p1, p2, p3, n1, n2, n3;
  ASSERT_TRUE(f().BuscaGenerica(0, 517, 2, p1, p2, p3, n1, n2, n3));
  // A NULL column comes back as an empty text, as GENE_PAR3 does here, and the numeric value 1 as
  // the text "1".
  EXPECT_EQ(p1, "S");
  EXPECT_EQ(p2, "N");
  EXPECT_EQ(p3, "");
  EXPECT_EQ(n1, "1");
  EXPECT_FALSE(f().BuscaGenerica(0, 517, 3, p1, p2, p3, n1, n2, n3));
  EXPECT_EQ(f().GetValorGenerica(0, 517, 2, "GENE_DESCR"), "Reabertura");
  EXPECT_EQ(f().GetValorGenerica(0, 517, 9, "GENE_DESCR"), "");
  EXPECT_THROW(f().GetValorGenerica(0, 517, 2, "USER_SENHA FROM USUARIO --"), std::invalid_argument);
  // This is a well-formed column name, so checking the syntax would not be enough: names that are
  // not GENE_ columns must be refused too.
  EXPECT_THROW(f().GetValorGenerica(0, 517, 2, "USER_SENHA"), std::invalid_argument);
}

// Check digits computed independently (plain mod-11 as the tax authority
// publishes it), including numbers whose remainder gives digit 0.
TEST(HostMembersText, ValidaCPF_CNPJFollowsTheMod11CheckDigits) {
  struct Caso {
    const char* texto;
    bool valido;
  };
  // For 529.982.247, weights 10 down to 2 sum to 295, remainder 9 by 11, so the first digit is 11
  // - 9 = 2. With that 2 added, weights 11 down to 2 sum to 347, remainder 6, giving 5.
  // 111.111.111-11 and the all-zero number satisfy the same sums but are expected to be refused,
  // and twelve digits fit neither length.
  const Caso casos[] = {
      {"529.982.247-25", true},     {"52998224725", true},         {"529.982.247-24", false},
      {"111.444.777-35", true},     {"000.000.001-91", true},      {"111.111.111-11", false},
      {"11.222.333/0001-81", true}, {"11222333000181", true},      {"11.222.333/0001-80", false},
      {"00.000.000/0001-91", true}, {"00.000.000/0000-00", false}, {"123", false},
      {"", false},                  {"5299822472a", false},        {"529982247250", false},
      // A number read from a padded column or pasted with its line break.
      {" 529.982.247-25 ", true},   {"11222333000181\r\n", true}, {" 529.982.247-24\r\n", false},
  };
  for (const Caso& caso : casos) {
    EXPECT_EQ(TFuncoes::ValidaCPF_CNPJ(caso.texto), caso.valido) << caso.texto;
  }
}

// The same numbers through an independent implementation in Python.
TEST(HostMembersText, ValidaCPF_CNPJAgreesWithAnIndependentMod11Check) {
  const std::string cmd = platform::testing::Python3() + " '" + platform::testing::SourceDir() + "/packages/common/testdata/mod11.py'";
  // pclose is the deleter, so the pipe is closed even when an ASSERT leaves the test early.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(cmd.c_str(), "r"), ::pclose);
  ASSERT_TRUE(pipe);
  char linha[128];
  int casos = 0, validos = 0;
  while (std::fgets(linha, sizeof linha, pipe.get()) != nullptr) {
    std::string texto(linha);
    while (!texto.empty() && (texto.back() == '\n' || texto.back() == '\r')) texto.pop_back();
    // Each line is the text, a ";" and then 1 for valid. The cut is made at the last ";", so the
    // text itself may hold others.
    const size_t corte = texto.rfind(';');
    ASSERT_NE(corte, std::string::npos) << texto;
    const bool esperado = texto.substr(corte + 1) == "1";
    EXPECT_EQ(TFuncoes::ValidaCPF_CNPJ(texto.substr(0, corte)), esperado) << texto;
    ++casos;
    validos += esperado ? 1 : 0;
  }
  // Guards against an empty run: if the script failed to start, the loop would read no lines and
  // pass. The counts also require both valid and invalid numbers among the cases.
  EXPECT_GT(casos, 1500);
  EXPECT_GT(validos, 500);
  EXPECT_LT(validos, casos);
}

TEST(HostMembersText, KeysPathsAndForwardedRoutines) {
  // With a comma present the dot parts thousands, so "1.234,56" is 1234.56; without one the dot is
  // the decimal mark. Text that is no number gives 0 and does not throw.
  EXPECT_DOUBLE_EQ(TFuncoes::ConverteStrToFloat("1.234,56"), 1234.56);
  EXPECT_DOUBLE_EQ(TFuncoes::ConverteStrToFloat("10.5"), 10.5);
  EXPECT_DOUBLE_EQ(TFuncoes::ConverteStrToFloat("abc"), 0.0);
  EXPECT_EQ(TFuncoes::SoNumeros("edt", '5'), '5');
  // Code 8 is the backspace key, which must pass so the user can correct the field. A refused key
  // comes back as 0.
  EXPECT_EQ(TFuncoes::SoNumeros("edt", 8), 8);
  EXPECT_EQ(TFuncoes::SoNumeros("edt", 'a'), 0);
  EXPECT_EQ(TFuncoes::SoNumeros("edt", ','), 0);
  platform::testing::TempDir dir("acesso");
  EXPECT_TRUE(TFuncoes::HaveAccessToCreate(dir.Path().string(), true, 100));
  EXPECT_TRUE(TFuncoes::HaveAccessToCreate((dir.Path() / "novo.txt").string(), true, 100));
  // Asking whether novo.txt could be created must not leave the file behind. In the next case the
  // parent folder is missing, so the answer is false.
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "novo.txt"));
  EXPECT_FALSE(TFuncoes::HaveAccessToCreate((dir.Path() / "nao" / "existe.txt").string(), true, 100));
  EXPECT_EQ(TFuncoes::Crypt("D", TFuncoes::Crypt("E", "HW")), "HW");
  // A stored identifier typed or pasted with blanks or a line break around it.
  EXPECT_EQ(TFuncoes::Crypt("D", " " + TFuncoes::Crypt("E", "HW-01") + "\r\n"), "HW-01");
  // Criptografar undoes itself: applied twice it gives back the first text, accents included.
  EXPECT_EQ(TFuncoes::Criptografar(TFuncoes::Criptografar("Ação")), "Ação");
  EXPECT_EQ(TFuncoes::split(";", "a;b;c").size(), 3u);
  EXPECT_EQ(TFuncoes::SomenteNumeros("(11) 98765-4321 ramal 2"), "119876543212");
  EXPECT_EQ(TFuncoes::Busca_Troca("a;b;;c", ";", "|"), "a|b||c");
  // An empty search text must leave the input as it is.
  EXPECT_EQ(TFuncoes::Busca_Troca("abc", "", "x"), "abc");
  // Accented letters and the ordinal sign become their plain letters, while "&" is dropped.
  EXPECT_EQ(TFuncoes::EliminaCaracteres("ÁçÕü&ª"), "AcOua");
}

}  // namespace
}  // namespace packages
