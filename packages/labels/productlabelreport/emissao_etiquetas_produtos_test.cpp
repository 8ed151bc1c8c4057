/*
 * Drives the label form's controller against a test database, with scripted dialogs in place of
 * the user. Each test gets a fresh connection, helper and form, while the database is built once
 * and shared, so a test that changes rows has to put them back. The host services are replaced by
 * recorders that note search conditions, focus moves, temporary files and previews. Printed output
 * is checked by reading the text and scanning the bar codes of the PDF the preview writes.
 */
#include "packages/labels/productlabelreport/emissao_etiquetas_produtos.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <deque>
#include <filesystem>
#include <memory>

#include "packages/labels/testing/label_fixture.h"
#include "packages/common/funcoes.h"
#include "platform/core/dialogs.h"
#include "platform/db/testing/test_database.h"
#include "platform/testing/run_tool.h"
#include "platform/testing/temp_dir.h"

namespace packages::labels {
namespace {

using platform::db::DataSet;
using platform::db::FormatValue;
using platform::db::testing::TestDatabase;

// Qt allows one application object per process, so an existing one is reused. A new one is
// deliberately left undeleted, and argc and argv are static because Qt keeps referring to them.
QGuiApplication& GuiApp() {
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return *app;
  static int argc = 1;
  static char name[] = "emissao_test";
  static char* argv[] = {name, nullptr};
  return *new QGuiApplication(argc, argv);
}

class EmissaoTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Built once for the suite; rows a test commits are seen by the tests after it.
    banco_ = std::make_unique<TestDatabase>(TestDatabase::Content::kSchema);
    auto c = banco_->Connect();
    testing::InsereFixture(c);
  }
  static void TearDownTestSuite() { banco_.reset(); }

  void SetUp() override {
    GuiApp();
    conexao_ = banco_->Connect();
    funcoes_ = std::make_unique<packages::TFuncoes>(&dialogs_);
    funcoes_->SetConexao(&conexao_);
    funcoes_->SetEmp_ID(1);
    funcoes_->SetUsr_ID(1);
    ServicosEmissao s;
    // Notes the condition before passing the search on, so a test can check what text the
    // controller built.
    s.Busca_Registro = [this](DataSet& ds, std::string_view campos, std::string_view condicao) {
      condicoes_.emplace_back(condicao);
      return funcoes_->Busca_Registro(ds, campos, condicao);
    };
    s.Foca = [this](const std::string& controle) { focos_.push_back(controle); };
    // Each preview writes to the same pdf_, so a test reads the result of its latest printing.
    s.Previsualiza = [this](const LabelDocument& d) {
      ++previas_;
      PreviewEmPdf(pdf_)(d);
    };
    s.TabPrecoPadrao = [this] { return funcoes_->TabPrecoPadrao(); };
    // Uses the real helper but keeps the path, so that tests can check that the file was removed.
    s.GetTempFile = [this](std::string_view prefixo) {
      temporarios_.push_back(packages::TFuncoes::GetTempFile(prefixo));
      return temporarios_.back();
    };
    form_ = std::make_unique<EmissaoEtiquetasProdutos>(*funcoes_, std::move(s));
    // The same order as a real form: after it the lists are open and the panel is expanded, which
    // is where each test starts.
    form_->FormCreate();
    form_->FormShow();
  }

  // Types a code and leaves the edit, which triggers the check. Tests that need an unchecked code
  // call DigitaCodigo alone.
  void Escolhe(Codigo c, const std::string& codigo) {
    form_->DigitaCodigo(c, codigo);
    form_->SaiCodigo(c);
  }

  std::vector<std::string> Descricoes() {
    std::vector<std::string> d;
    for (size_t r : form_->Linhas()) d.push_back(FormatValue(form_->cdsBasico()->Get(r, "PROD_DESCRICAO")));
    return d;
  }

  std::vector<platform::AlertaPedido> Alertas() { return dialogs_.Alertas(); }

  static std::unique_ptr<TestDatabase> banco_;
  // Members are destroyed in reverse order, so form_ goes before the helper it refers to, and the
  // helper before the dialogs and connection it was given. In the same way pasta_ must stand
  // before pdf_, whose initial value is built from it.
  platform::db::Connection conexao_;
  platform::ScriptedDialogs dialogs_;
  std::unique_ptr<packages::TFuncoes> funcoes_;
  std::vector<std::string> condicoes_;
  std::vector<std::string> focos_;
  std::vector<std::string> temporarios_;
  int previas_ = 0;
  platform::testing::TempDir pasta_{"emissao"};
  std::string pdf_ = (pasta_ / "etiquetas.pdf").string();
  std::unique_ptr<EmissaoEtiquetasProdutos> form_;
};
std::unique_ptr<TestDatabase> EmissaoTest::banco_;

TEST_F(EmissaoTest, ShowingOpensThePanelAndDatesFollowTheLayoutType) {
  // FormShow has already toggled the collapsed panel open once.
  EXPECT_EQ(form_->AlturaPainel(), 197);
  EXPECT_EQ(form_->lblTexto(), "<< Clique aqui para recolher");
  form_->btnFlatClick();
  EXPECT_EQ(form_->AlturaPainel(), 31);
  EXPECT_EQ(form_->lblTexto(), "<< Clique aqui para expandir");
  EXPECT_FALSE(form_->DatasHabilitadas());
  // Layout 12 is of type "2", which turns the dates on; the unknown 99 below empties the code and
  // the type, which turns them off again.
  Escolhe(Codigo::kEtiqueta, "12");
  EXPECT_EQ(form_->Campo(Codigo::kEtiqueta).descricao, "SEQUENCIAL");
  EXPECT_TRUE(form_->DatasHabilitadas());
  Escolhe(Codigo::kEtiqueta, "99");
  EXPECT_EQ(form_->Campo(Codigo::kEtiqueta).codigo, "");
  EXPECT_FALSE(form_->DatasHabilitadas());
  // Scripts the next search to choose the row at position 0, which is layout 11.
  funcoes_->FilaEscolhaRegistro(0);
  form_->Pesquisa(Codigo::kEtiqueta);
  EXPECT_EQ(form_->Campo(Codigo::kEtiqueta).codigo, "11");
  EXPECT_EQ(form_->TipoEtiqueta(), "1");
  EXPECT_EQ(focos_.back(), "edtCod_Etiqueta");
  Escolhe(Codigo::kProduto, "101");
  EXPECT_EQ(form_->Campo(Codigo::kProduto).descricao, "ARROZ AGULHINHA 5KG");
  EXPECT_EQ(condicoes_.back(), "PRODUTO = 101 OR SAIB_ID = 101");
  // The code on the product's Saib (Omie) id finds the same product.
  Escolhe(Codigo::kProduto, "900101");
  EXPECT_EQ(form_->Campo(Codigo::kProduto).codigo, "101");
  EXPECT_EQ(form_->Campo(Codigo::kProduto).descricao, "ARROZ AGULHINHA 5KG");
  Escolhe(Codigo::kProduto, "900999");
  EXPECT_EQ(form_->Campo(Codigo::kProduto).codigo, "");
  EXPECT_EQ(form_->Campo(Codigo::kProduto).descricao, "");
}

TEST_F(EmissaoTest, FilteringBeforeAnyLayoutDoesNothingSilently) {
  // With no layout type and no earlier data set, Filtrar returns before its checks and before the
  // wait box is created, so neither leaves a trace.
  form_->Filtrar();
  EXPECT_EQ(form_->cdsBasico(), nullptr);
  EXPECT_TRUE(Alertas().empty());
  EXPECT_TRUE(dialogs_.Aguardes().empty());
}

TEST_F(EmissaoTest, MarkedRowsPrintInListOrderWithScannableCodes) {
  Escolhe(Codigo::kEtiqueta, "11");
  Escolhe(Codigo::kTabela, "7");
  EXPECT_EQ(form_->Campo(Codigo::kTabela).descricao, "VAREJO");
  Escolhe(Codigo::kGrupo, "3");
  form_->Filtrar();
  EXPECT_EQ(form_->FiltroAtivo(), "PROD_ID > 0 AND PROD_GENE_ID_GRUPO = 3");
  EXPECT_EQ(Descricoes(), (std::vector<std::string>{"ARROZ AGULHINHA 5KG", "CAMISETA BASICA M", "CAMISETA BASICA P"}));
  // Emptying the group and filtering again must widen the list, which shows that the old condition
  // does not linger.
  Escolhe(Codigo::kGrupo, "");
  form_->Filtrar();
  ASSERT_EQ(Descricoes(), (std::vector<std::string>{"ARROZ AGULHINHA 5KG", "BISCOITO MAIZENA", "CAMISETA BASICA M",
                                                   "CAMISETA BASICA P"}));
  // Marked in reverse on purpose: the labels must still come out in list order.
  form_->AlternaMarca(1);
  form_->AlternaMarca(0);
  form_->Imprimir();
  EXPECT_TRUE(Alertas().empty()) << Alertas().front().mensagem;
  ASSERT_EQ(previas_, 1);

  const std::string texto = platform::testing::PdfText(pdf_);
  const size_t arroz = texto.find("ARROZ AGULHINHA 5KG");
  const size_t biscoito = texto.find("BISCOITO MAIZENA");
  ASSERT_NE(arroz, std::string::npos) << texto;
  ASSERT_NE(biscoito, std::string::npos) << texto;
  EXPECT_LT(arroz, biscoito);
  EXPECT_LT(texto.find("R$ 1.234,50"), texto.find("R$ 3,50"));
  EXPECT_EQ(texto.find("CAMISETA"), std::string::npos) << "unmarked rows are not printed";
  auto codigos = platform::testing::ScanPdfBarcodes(pdf_, 300, pasta_.Path().string());
  // Sorted because the scan order is not what is tested here; the order of the labels is checked
  // on the text above.
  std::sort(codigos.begin(), codigos.end());
  EXPECT_EQ(codigos, (std::vector<std::string>{"CODE-128:INT-000102", "EAN-13:7891000315507"}));

  // The list's filter is back, and no template file is left behind.
  EXPECT_EQ(form_->Linhas().size(), 4u);
  // One printing asks for one temporary file. The rfind with position 0 below tests that its name
  // starts with "etq".
  ASSERT_EQ(temporarios_.size(), 1u);
  EXPECT_EQ(std::filesystem::path(temporarios_[0]).filename().string().rfind("etq", 0), 0u);
  EXPECT_FALSE(std::filesystem::exists(temporarios_[0]));

  // Filtering again unmarks every row.
  form_->Filtrar();
  for (size_t r : form_->Linhas()) EXPECT_EQ(FormatValue(form_->cdsBasico()->Get(r, "IMPRIMIR")), "0");
}

TEST_F(EmissaoTest, MarkAllTogglesItsCaptionAndEveryRow) {
  Escolhe(Codigo::kEtiqueta, "11");
  Escolhe(Codigo::kTabela, "7");
  form_->Filtrar();
  form_->btnMarcarClick();
  EXPECT_EQ(form_->btnMarcarCaption(), "&Desmarcar todos");
  for (size_t r : form_->Linhas()) EXPECT_EQ(FormatValue(form_->cdsBasico()->Get(r, "IMPRIMIR")), "1");
  // Unmarking a single row does not change the caption, so the next click still unmarks them all.
  form_->AlternaMarca(2);
  EXPECT_EQ(FormatValue(form_->cdsBasico()->Get(form_->Linhas()[2], "IMPRIMIR")), "0");
  form_->btnMarcarClick();
  EXPECT_EQ(form_->btnMarcarCaption(), "&Marcar todos");
  for (size_t r : form_->Linhas()) EXPECT_EQ(FormatValue(form_->cdsBasico()->Get(r, "IMPRIMIR")), "0");
}

TEST_F(EmissaoTest, TypedCodesAreReadAsNumbersSoPastedConditionsMatchNothing) {
  Escolhe(Codigo::kEtiqueta, "11");
  // Typed without leaving the edit, so the text reaches Filtrar unchecked. It does not read as a
  // number, the price table becomes -1 and no row matches.
  form_->DigitaCodigo(Codigo::kTabela, "1 OR 1=1");
  form_->Filtrar();
  ASSERT_NE(form_->cdsBasico(), nullptr);
  EXPECT_TRUE(form_->Linhas().empty());
  // Here the edit is left: the text is not a number, so the code is emptied and no search is made.
  Escolhe(Codigo::kGrupo, "1) OR (1=1");
  EXPECT_EQ(form_->Campo(Codigo::kGrupo).codigo, "");
  for (const auto& c : condicoes_) EXPECT_EQ(c.find("1=1"), std::string::npos) << c;
  EXPECT_EQ(CodigoInteiro("12"), 12);
  EXPECT_EQ(CodigoInteiro(" 12 "), 12);
  EXPECT_EQ(CodigoInteiro("-3"), -3);
  EXPECT_EQ(CodigoInteiro("1 OR 1=1"), std::nullopt);
  // Beyond the 32-bit maximum of 2147483647, so it counts as no number and is not cut down to one.
  EXPECT_EQ(CodigoInteiro("99999999999"), std::nullopt);
  EXPECT_EQ(CodigoInteiro(""), std::nullopt);
  EXPECT_EQ(CodigoInteiro("+"), std::nullopt);
}

TEST_F(EmissaoTest, EmptyPriceTableTakesTheDefaultOrStops) {
  Escolhe(Codigo::kEtiqueta, "11");
  // The price table was left empty, so Filtrar fetches the default, 7, and checks it like a typed
  // code, which also fills in VAREJO.
  form_->Filtrar();
  EXPECT_EQ(form_->Campo(Codigo::kTabela).codigo, "7");
  EXPECT_EQ(form_->Campo(Codigo::kTabela).descricao, "VAREJO");
  EXPECT_EQ(form_->Linhas().size(), 4u);
  EXPECT_TRUE(Alertas().empty());

  // Takes the default away from every price table, so that the second filtering has none to fall
  // back on.
  platform::db::ExecuteAutoCommit(conexao_, "UPDATE GENERICA SET GENE_NUMBER1 = 0 WHERE GENE_TGEN_ID = 514");
  form_->DigitaCodigo(Codigo::kTabela, "");
  form_->Filtrar();
  // Put back before the assertions: a failing ASSERT leaves the test at once, and the shared
  // database would stay changed for the others.
  platform::db::ExecuteAutoCommit(conexao_,
                                  "UPDATE GENERICA SET GENE_NUMBER1 = 1 WHERE GENE_TGEN_ID = 514 AND GENE_ID = 7");
  ASSERT_EQ(Alertas().size(), 1u);
  EXPECT_EQ(Alertas()[0].mensagem, "Selecione uma tabela de preços para continuar.");
  EXPECT_EQ(Alertas()[0].tipo, platform::kAlertaErro);
  const auto aguardes = dialogs_.Aguardes();
  ASSERT_FALSE(aguardes.empty());
  // This filtering returned early with an alert, so the last wait box request must still be the
  // one that hides it.
  EXPECT_FALSE(aguardes.back().mostrar) << "the wait box closes on every way out";
}

TEST_F(EmissaoTest, SequentialListFiltersOnBothDatesOrNone) {
  Escolhe(Codigo::kEtiqueta, "12");
  Escolhe(Codigo::kTabela, "7");
  // From 1 to 5 March two of the three codes match. Once the end date is removed, the start date
  // alone restricts nothing and all three return.
  form_->SetDataInicial(platform::EncodeDateTime(2026, 3, 1));
  form_->SetDataFinal(platform::EncodeDateTime(2026, 3, 5));
  form_->Filtrar();
  ASSERT_EQ(form_->cdsBasico(), &form_->Dm().cdsCodBarraSeq());
  EXPECT_EQ(form_->Linhas().size(), 2u) << "a code of 15:00 on the end day is included";
  form_->SetDataFinal(std::nullopt);
  form_->Filtrar();
  EXPECT_EQ(form_->Linhas().size(), 3u);
  // Marks the third sequential row, so exactly one label with code SEQ-101-0003 is expected.
  form_->AlternaMarca(2);
  form_->Imprimir();
  ASSERT_EQ(previas_, 1);
  auto codigos = platform::testing::ScanPdfBarcodes(pdf_, 300, pasta_.Path().string());
  EXPECT_EQ(codigos, (std::vector<std::string>{"CODE-128:SEQ-101-0003"}));
  EXPECT_NE(platform::testing::PdfText(pdf_).find("ARROZ AGULHINHA 5KG 3/3"), std::string::npos);
}

TEST_F(EmissaoTest, EachPrintingPreconditionShowsItsAlert) {
  struct Esperado {
    std::string mensagem;
    int tipo;
  };
  // Collects the expected alerts in the order they are provoked; they are compared with the
  // recorded ones at the end.
  std::vector<Esperado> esperados;
  form_->btnFlatClick();  // collapsed: the alerts open it again
  form_->Imprimir();
  esperados.push_back({"Antes de imprimir você precisa escolher um modelo de etiqueta.", platform::kAlertaErro});
  EXPECT_EQ(form_->AlturaPainel(), 197);
  EXPECT_EQ(focos_.back(), "edtCod_Etiqueta");

  // A layout is chosen but nothing has been filtered, so the alert asks for the filter button.
  Escolhe(Codigo::kEtiqueta, "11");
  form_->Imprimir();
  esperados.push_back({"Antes de imprimir utilize o botão filtrar e selecione algum(ns) produto(s).",
                       platform::kAlertaErro});

  Escolhe(Codigo::kTabela, "7");
  // Filtering leaves every row unmarked, so the rows are there and only the marks are missing.
  form_->Filtrar();
  form_->Imprimir();
  esperados.push_back({"Antes de imprimir selecione algum(ns) produto(s) na lista que você filtrou",
                       platform::kAlertaErro});
  EXPECT_EQ(focos_.back(), "grdBasico");

  form_->AlternaMarca(0);
  // The type of layout 11 and the marked row stay as they were; only the lookup made by Imprimir
  // notices that 77 does not exist.
  form_->DigitaCodigo(Codigo::kEtiqueta, "77");  // typed, never checked
  form_->Imprimir();
  esperados.push_back({"Não foi possível acessar a etiqueta escolhida.. Escolha outra e tente novamente.",
                       platform::kAlertaErro});

  // Row 0 is still marked, as nothing was filtered since, so this printing gets past the checks
  // and fails while loading the template.
  Escolhe(Codigo::kEtiqueta, "14");  // a damaged template
  form_->Imprimir();
  const auto alertas = Alertas();
  // The extra alert is the damaged template's. It is compared by its beginning, since the
  // exception's own text follows it.
  ASSERT_EQ(alertas.size(), esperados.size() + 1);
  for (size_t i = 0; i < esperados.size(); ++i) {
    EXPECT_EQ(alertas[i].mensagem, esperados[i].mensagem);
    EXPECT_EQ(alertas[i].tipo, esperados[i].tipo);
  }
  EXPECT_EQ(alertas.back().mensagem.rfind("Não foi possível carregar as configurações da etiqueta.\r\r", 0), 0u);
  EXPECT_EQ(alertas.back().tipo, platform::kAlertaAviso);
  EXPECT_EQ(previas_, 0);
  for (const auto& t : temporarios_) EXPECT_FALSE(std::filesystem::exists(t));
  // All four rows are back although printing failed, so the list's filter was restored on that way
  // out too.
  EXPECT_EQ(form_->Linhas().size(), 4u);

  form_->Limpar();
  EXPECT_EQ(form_->Campo(Codigo::kEtiqueta).codigo, "");
  EXPECT_EQ(form_->Campo(Codigo::kTabela).descricao, "");
  EXPECT_EQ(form_->FiltroAtivo(), "");
}

TEST_F(EmissaoTest, ALayoutWhoseDescriptionHoldsASemicolonKeepsItsType) {
  // The search answers the row's columns joined by ";": the description's own
  // ";" must not move the type column, picked or typed.
  auto executa = [this](const char* sql) {
    // Committed in a transaction of its own, so that the form's later read transactions find the
    // change.
    platform::db::Transaction t(conexao_);
    t.Execute(sql);
    t.Commit();
  };
  // Joined, this row reads "77;SEQ; GONDOLA;2": the third column would be " GONDOLA" where the
  // type "2" is expected.
  executa("INSERT INTO ETIQUETAS (ETIQ_ID, ETIQ_EMPR_ID, ETIQ_GENE_EMPR_ID_TP_ETIQUETA, ETIQ_GENE_TGEN_ID_TP_ETIQUETA, "
          "ETIQ_GENE_ID_TP_ETIQUETA, ETIQ_DESCRICAO, ETIQ_USER_ID) VALUES (77, 1, 1, 38, 2, 'SEQ; GONDOLA', 1)");
  // Opens the lists again; those loaded in SetUp do not contain the new layout.
  form_->FormCreate();
  const DataSet& etiquetas = form_->Dm().cdsEtiquetas();
  std::optional<size_t> linha;
  // The scripted choice takes a row position, so the position of layout 77 is looked up first.
  for (size_t r = 0; r < etiquetas.RowCount(); ++r) {
    if (FormatValue(etiquetas.Get(r, "ETIQ_ID")) == "77") linha = r;
  }
  ASSERT_TRUE(linha.has_value());
  funcoes_->FilaEscolhaRegistro(*linha);
  form_->Pesquisa(Codigo::kEtiqueta);
  EXPECT_EQ(form_->TipoEtiqueta(), "2");
  EXPECT_EQ(form_->Campo(Codigo::kEtiqueta).descricao, "SEQ; GONDOLA");
  EXPECT_TRUE(form_->DatasHabilitadas());
  // Going through layout 11 sets the type back to "1", so the "2" that follows can only come from
  // the typed 77.
  Escolhe(Codigo::kEtiqueta, "11");
  Escolhe(Codigo::kEtiqueta, "77");
  EXPECT_EQ(form_->TipoEtiqueta(), "2");
  Escolhe(Codigo::kTabela, "7");
  form_->Filtrar();
  EXPECT_EQ(form_->cdsBasico(), &form_->Dm().cdsCodBarraSeq());
  // The database is shared by the suite, so the extra layout is removed again.
  executa("DELETE FROM ETIQUETAS WHERE ETIQ_ID = 77");
}

}  // namespace
}  // namespace packages::labels
