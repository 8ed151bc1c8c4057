/*
 * Drives CadEtiquetas without a screen against a real test database, playing the form's part:
 * choose a row with Edita, type or search a label type, open the designer, then store the row.
 * Services are replaced by lambdas, so a test scripts what happens inside the designer and can
 * read the search conditions and messages afterwards. Results are checked both in the data set
 * and, through isql, in the stored columns. The tests of the main fixture share one database, so
 * rows they store outlast them; a last test opens a database of its own with the demo data.
 */
#include "packages/labels/etiquetas/cad_etiquetas.h"

#include <gtest/gtest.h>

#include <memory>

#include "packages/common/funcoes.h"
#include "packages/labels/report/modelo_armazenado.h"
#include "packages/labels/testing/label_fixture.h"
#include "platform/core/dialogs.h"
#include "platform/db/testing/isql.h"
#include "platform/db/testing/test_database.h"

namespace packages::labels {
namespace {

using platform::db::FormatValue;
using platform::db::Value;
using platform::db::testing::TestDatabase;

class CadEtiquetasTest : public ::testing::Test {
 protected:
  // Runs once for the whole suite: the fixture rows go in a single time, and each test then opens
  // its own connection to the same database.
  static void SetUpTestSuite() {
    banco_ = std::make_unique<TestDatabase>(TestDatabase::Content::kSchema);
    auto c = banco_->Connect();
    testing::InsereFixture(c);
  }
  static void TearDownTestSuite() { banco_.reset(); }

  // The order matters: TDmEtiquetas works through funcoes_, which needs the connection and company
  // before AbreEtiquetas, and CadEtiquetas needs the data module before FormShow can open the
  // label types. The login is an ordinary one, so the memo starts read-only.
  void SetUp() override {
    conexao_ = banco_->Connect();
    funcoes_ = std::make_unique<packages::TFuncoes>(&dialogs_);
    funcoes_->SetConexao(&conexao_);
    funcoes_->SetEmp_ID(1);
    funcoes_->SetUsr_ID(1);
    funcoes_->SetUsr_LOGIN("MARIA");
    dm_ = std::make_unique<TDmEtiquetas>(*funcoes_);
    dm_->AbreEtiquetas();
    ServicosCadastro s;
    // Keeps the condition text before passing the call on to the real search, so a test can check
    // exactly what SaiCodigoTipo built.
    s.Busca_Registro = [this](platform::db::DataSet& ds, std::string_view campos, std::string_view condicao) {
      condicoes_.emplace_back(condicao);
      return funcoes_->Busca_Registro(ds, campos, condicao);
    };
    // Stands in for the modal designer. Returning from the lambda is the user closing it, and with
    // no script set it closes at once, untouched.
    s.AbreDesigner = [this](LabelDesigner& d) {
      ++designerAberto_;
      if (roteiro_) roteiro_(d);
    };
    s.Mensagem = [this](const std::string& m) { mensagens_.push_back(m); };
    cad_ = std::make_unique<CadEtiquetas>(*dm_, std::move(s));
    cad_->FormShow();
  }

  size_t LinhaDe(int id) {
    for (size_t r = 0; r < dm_->cdsEtiquetas().RowCount(); ++r) {
      if (FormatValue(dm_->cdsEtiquetas().Get(r, "ETIQ_ID")) == std::to_string(id)) return r;
    }
    // ADD_FAILURE rather than ASSERT, which cannot be used in a function that returns a value. The
    // test is marked failed but goes on with row 0.
    ADD_FAILURE() << "layout " << id << " not listed";
    return 0;
  }

  // What the edit form's OK does with the row: post it (key and date), then
  // store it; the refusals, none when stored.
  std::vector<std::string> Grava(size_t row) {
    dm_->cdsEtiquetas().Post(row);
    return dm_->AplicaAlteracoes();
  }

  // Closes the test's connection before isql reads the file. A test that wants the data module
  // afterwards must assign conexao_ again and reopen the layouts.
  std::string Isql(const std::string& comandos) {
    conexao_.Close();
    return platform::db::testing::RunIsql(banco_->File(), comandos);
  }

  static std::unique_ptr<TestDatabase> banco_;
  // Declaration order is also lifetime order: members are destroyed in reverse, so cad_ goes
  // before the dm_ it refers to, and funcoes_ before the dialogs_ and conexao_ it was given
  // pointers to.
  platform::db::Connection conexao_;
  platform::ScriptedDialogs dialogs_;
  std::unique_ptr<packages::TFuncoes> funcoes_;
  std::unique_ptr<TDmEtiquetas> dm_;
  std::unique_ptr<CadEtiquetas> cad_;
  std::vector<std::string> condicoes_;
  std::function<void(LabelDesigner&)> roteiro_;
  int designerAberto_ = 0;
  std::vector<std::string> mensagens_;
};
std::unique_ptr<TestDatabase> CadEtiquetasTest::banco_;

TEST_F(CadEtiquetasTest, NewLayoutDesignedAndStoredWithKeyDateAndReadableTemplate) {
  const size_t row = dm_->NovoRegistro();
  auto& ds = dm_->cdsEtiquetas();
  EXPECT_EQ(FormatValue(ds.Get(row, "ETIQ_EMPR_ID")), "1");
  EXPECT_EQ(FormatValue(ds.Get(row, "ETIQ_USER_ID")), "1");
  EXPECT_EQ(FormatValue(ds.Get(row, "ETIQ_GENE_EMPR_ID_TP_ETIQUETA")), "0");
  EXPECT_EQ(FormatValue(ds.Get(row, "ETIQ_GENE_TGEN_ID_TP_ETIQUETA")), "38");
  // -1 stands for no type chosen, the same number PreencheTipo falls back to when a code is not an
  // integer.
  EXPECT_EQ(FormatValue(ds.Get(row, "ETIQ_GENE_ID_TP_ETIQUETA")), "-1");
  cad_->Edita(row);
  ds.Set(row, "ETIQ_DESCRICAO", "PRATELEIRA NOVA");
  // Typing only marks the code as modified; the lookup waits for SaiCodigoTipo, which returns at
  // once when that mark is missing.
  cad_->DigitaCodigoTipo("1");
  cad_->SaiCodigoTipo();
  EXPECT_EQ(condicoes_.back(), "(GENE_ID=1)");
  EXPECT_EQ(FormatValue(ds.Get(row, "TIPO_ETIQUETA")), "PRODUTOS");
  EXPECT_EQ(FormatValue(ds.Get(row, "ETIQ_GENE_EMPR_ID_TP_ETIQUETA")), "1");
  // A code that was found clears the mark, so leaving the edit again does not repeat the search.
  EXPECT_FALSE(cad_->CodigoTipoModificado());

  roteiro_ = [](LabelDesigner& d) {
    EXPECT_TRUE(d.Oferece("PROD_DESCRICAO"));
    EXPECT_FALSE(d.Oferece("PRBS_COD_BARRA"));
    d.AddCampo("PROD_DESCRICAO", 1, 1, 58, 6);
    d.AddBarras("COD_BAR", platform::print::SymbologyRequest::kAuto, 5, 8, 50, 20);
    // closed without saving inside the designer
  };
  // The new row has no template, so the layout counts as ours and is written back although the
  // script never called Salva.
  cad_->btnDesignerClick();
  EXPECT_EQ(designerAberto_, 1);
  EXPECT_TRUE(dialogs_.Alertas().empty());
  const auto aguardes = dialogs_.Aguardes();
  // One wait notice shown and one hidden: the Aguarde object in btnDesignerClick lives exactly as
  // long as that call.
  ASSERT_EQ(aguardes.size(), 2u);
  EXPECT_TRUE(aguardes[0].mostrar);
  EXPECT_FALSE(aguardes[1].mostrar);
  ASSERT_TRUE(Grava(row).empty());
  EXPECT_TRUE(mensagens_.empty());

  // The stored layout is listed again, and its template reads back.
  bool achou = false;
  for (size_t r = 0; r < ds.RowCount(); ++r) {
    if (FormatValue(ds.Get(r, "ETIQ_DESCRICAO")) != "PRATELEIRA NOVA") continue;
    achou = true;
    const LabelTemplate t = LabelTemplate::FromJson(FormatValue(ds.Get(r, "ETIQ_CONTEUDO")));
    ASSERT_EQ(t.items.size(), 2u);
    EXPECT_EQ(t.items[1].field, "COD_BAR");
  }
  EXPECT_TRUE(achou);

  const std::string saida = Isql(
      "SET BLOB ALL;\n"
      "SELECT ETIQ_ID, ETIQ_DTA_CADASTRO, ETIQ_GENE_ID_TP_ETIQUETA FROM ETIQUETAS WHERE ETIQ_DESCRICAO = 'PRATELEIRA NOVA'"
      " AND ETIQ_DTA_CADASTRO IS NOT NULL AND ETIQ_ID > 0;\n"
      "SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = 'GEN_ETIQUETAS_1';\n"
      "SELECT ETIQ_CONTEUDO FROM ETIQUETAS WHERE ETIQ_DESCRICAO = 'PRATELEIRA NOVA';\n");
  EXPECT_NE(saida.find("ETIQ_DTA_CADASTRO"), std::string::npos) << saida;
  EXPECT_EQ(saida.find("Records affected: 0"), std::string::npos) << saida;
  EXPECT_NE(saida.find("GEN_ETIQUETAS_1"), std::string::npos) << saida;
  EXPECT_NE(saida.find("{\"format\":\"varejon-label\",\"version\":1"), std::string::npos) << saida;
  // The template is stored as JSON, so the quotes around the field name carry a backslash in the
  // column; the literal here spells out that escaped form.
  EXPECT_NE(saida.find("[frxDataSet.\\\"PROD_DESCRICAO\\\"]"), std::string::npos) << saida;
}

TEST_F(CadEtiquetasTest, SequentialTypeOffersTheSequentialFields) {
  cad_->Edita(LinhaDe(testing::kEtiquetaSequencial));
  // Edita takes the code from the row itself, and this code decides which fields the designer
  // offers.
  EXPECT_EQ(cad_->CodigoTipo(), "2");
  roteiro_ = [](LabelDesigner& d) {
    EXPECT_TRUE(d.Oferece("PRBS_COD_BARRA"));
    EXPECT_TRUE(d.Oferece("PRBS_LOTE_ATUAL"));
    // A failing ASSERT inside the script leaves only the lambda; the test body carries on after
    // btnDesignerClick.
    ASSERT_EQ(d.Layout().items.size(), 2u);  // the stored template loaded
  };
  cad_->btnDesignerClick();
  EXPECT_EQ(designerAberto_, 1);
}

// The stored bytes of a text as the database keeps it: WIN1252.
std::string EmWin1252(const std::string& utf8) {
  std::string saida;
  for (size_t i = 0; i < utf8.size(); ++i) {
    // Plain char may be signed, and a byte such as 0xC3 would then be negative and miss the range
    // test below.
    const auto c = static_cast<unsigned char>(utf8[i]);
    // Lead bytes C2 and C3 cover U+0080 to U+00FF, which fit in one byte. Everything else is
    // copied as it stands, as is a lead byte at the very end with nothing after it.
    if (c >= 0xC2 && c <= 0xC3 && i + 1 < utf8.size()) {
      // Joins the low bits of both bytes and steps over the second. For "ã", C3 A3: 03 shifted
      // left by 6 is C0, or 23 gives E3.
      saida += static_cast<char>(((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
    } else {
      saida += utf8[i];
    }
  }
  return saida;
}

TEST_F(CadEtiquetasTest, ReportEngineTemplateOpensInTheDesignerAndIsKeptByteForByteUnlessSaved) {
  const size_t row = LinhaDe(testing::kEtiquetaAntiga);
  cad_->Edita(row);
  roteiro_ = [](LabelDesigner& d) {
    // The shop's roll label, read: its paper, its label and its four objects.
    EXPECT_DOUBLE_EQ(d.Layout().page.widthMm, 40);
    EXPECT_DOUBLE_EQ(d.Layout().page.heightMm, 25);
    ASSERT_EQ(d.Layout().items.size(), 4u);
    EXPECT_EQ(d.Layout().items[0].text, "[frxDataSet.\"PROD_DESCRICAO\"]");
    EXPECT_EQ(d.Layout().items[2].field, "PROD_ID");
  };
  cad_->btnDesignerClick();
  EXPECT_EQ(designerAberto_, 1);
  EXPECT_TRUE(dialogs_.Alertas().empty()) << "everything of this template is drawn";
  // A report engine template is not ours and the script did not save, so btnDesignerClick leaves
  // the column alone.
  EXPECT_EQ(FormatValue(dm_->cdsEtiquetas().Get(row, "ETIQ_CONTEUDO")), testing::kTemplateAntigo);
  dm_->cdsEtiquetas().Set(row, "ETIQ_DESCRICAO", "ANTIGA");  // an edit elsewhere in the row
  ASSERT_TRUE(Grava(row).empty());
  std::string saida = Isql("SET BLOB ALL;\nSELECT ETIQ_CONTEUDO FROM ETIQUETAS WHERE ETIQ_ID = 13;\n");
  // The stored bytes: WIN1252, as the old engine wrote them.
  EXPECT_NE(saida.find(EmWin1252(testing::kTemplateAntigo).substr(0, 300)), std::string::npos) << saida;
  // With the first 300 bytes compared above, finding the closing tag shows that the end of the
  // template was stored too.
  EXPECT_NE(saida.find("</TfrxReport>"), std::string::npos) << saida;

  // Saving inside the designer replaces it with a layout of ours.
  conexao_ = banco_->Connect();
  // Isql closed the connection. funcoes_ points at the conexao_ member itself, so assigning a new
  // connection to it is enough, but the rows must be read again and looked up afresh.
  dm_->AbreEtiquetas();
  cad_->Edita(LinhaDe(testing::kEtiquetaAntiga));
  roteiro_ = [](LabelDesigner& d) {
    d.AddTexto("NOVA", 0, 0, 10, 5);
    // Salva is what lets the layout replace a template that is not ours; without it the added text
    // would be dropped on closing.
    d.Salva();
  };
  cad_->btnDesignerClick();
  const LabelTemplate salvo = LabelTemplate::FromJson(
      FormatValue(dm_->cdsEtiquetas().Get(LinhaDe(testing::kEtiquetaAntiga), "ETIQ_CONTEUDO")));
  // Four objects read from the old template plus the one added: 5.
  EXPECT_EQ(salvo.items.size(), 5u) << "the read layout with the new text";
  EXPECT_DOUBLE_EQ(salvo.page.widthMm, 40);
}

TEST_F(CadEtiquetasTest, DamagedTemplateWarnsAndIsKeptByteForByte) {
  const size_t row = LinhaDe(testing::kEtiquetaDanificada);
  cad_->Edita(row);
  // After a failed read the layout is reset, so the designer opens empty rather than half loaded.
  roteiro_ = [](LabelDesigner& d) { EXPECT_TRUE(d.Layout().items.empty()); };
  cad_->btnDesignerClick();
  const auto alertas = dialogs_.Alertas();
  ASSERT_EQ(alertas.size(), 1u);
  std::string motivo;
  try {
    // The expected reason comes from the reader itself, so the test does not depend on its
    // wording. The check below fails if nothing was thrown.
    LeModeloArmazenado(testing::kTemplateDanificado);
  } catch (const std::exception& e) {
    motivo = e.what();
  }
  ASSERT_FALSE(motivo.empty());
  EXPECT_EQ(alertas[0].mensagem, "Não foi possível carregar as configurações da etiqueta.\r\r" + motivo);
  EXPECT_EQ(alertas[0].tipo, platform::kAlertaErro);
  EXPECT_EQ(FormatValue(dm_->cdsEtiquetas().Get(row, "ETIQ_CONTEUDO")), testing::kTemplateDanificado);
}

TEST_F(CadEtiquetasTest, GarbageTemplateWarnsAndOpensAnEmptyDesigner) {
  const size_t row = dm_->NovoRegistro();
  dm_->cdsEtiquetas().Set(row, "ETIQ_CONTEUDO", "lixo {\"format\": nada");
  dm_->cdsEtiquetas().Set(row, "ETIQ_DESCRICAO", "LIXO");
  cad_->Edita(row);
  roteiro_ = [](LabelDesigner& d) { EXPECT_TRUE(d.Layout().items.empty()); };
  cad_->btnDesignerClick();
  EXPECT_EQ(designerAberto_, 1);
  // One alert, and the unreadable text stays because the designer closed without saving.
  ASSERT_EQ(dialogs_.Alertas().size(), 1u);
  EXPECT_EQ(FormatValue(dm_->cdsEtiquetas().Get(row, "ETIQ_CONTEUDO")), "lixo {\"format\": nada");
}

TEST_F(CadEtiquetasTest, LayoutWithoutTypeIsStoredButNotListed) {
  const size_t row = dm_->NovoRegistro();
  dm_->cdsEtiquetas().Set(row, "ETIQ_DESCRICAO", "SEM TIPO");
  cad_->Edita(row);
  ASSERT_TRUE(Grava(row).empty());
  for (size_t r = 0; r < dm_->cdsEtiquetas().RowCount(); ++r) {
    EXPECT_NE(FormatValue(dm_->cdsEtiquetas().Get(r, "ETIQ_DESCRICAO")), "SEM TIPO");
  }
  const std::string saida =
      Isql("SELECT ETIQ_GENE_EMPR_ID_TP_ETIQUETA || '/' || ETIQ_GENE_TGEN_ID_TP_ETIQUETA || '/' || "
           "ETIQ_GENE_ID_TP_ETIQUETA FROM ETIQUETAS WHERE ETIQ_DESCRICAO = 'SEM TIPO';\n");
  // The values NovoRegistro put in the row, since Edita writes nothing to it.
  EXPECT_NE(saida.find("0/38/-1"), std::string::npos) << saida;
}

TEST_F(CadEtiquetasTest, AChangeThatCannotBeStoredIsShownAndKept) {
  const size_t row = LinhaDe(testing::kEtiquetaProdutos);
  cad_->Edita(row);
  dm_->cdsEtiquetas().Set(row, "ETIQ_DESCRICAO", std::string(80, 'X'));  // wider than the column
  // One refusal for the one row. The typed text and the pending state survive it, so the user can
  // correct the row and store it again.
  EXPECT_EQ(Grava(row).size(), 1u);
  EXPECT_EQ(FormatValue(dm_->cdsEtiquetas().Get(row, "ETIQ_DESCRICAO")), std::string(80, 'X'));
  EXPECT_NE(dm_->cdsEtiquetas().State(row), platform::db::RowState::kUnchanged);
}

TEST_F(CadEtiquetasTest, TypeSearchAndMemoRule) {
  const size_t row = dm_->NovoRegistro();
  cad_->Edita(row);
  // The queued choice counts from 0, so 1 picks the second type, SEQUENCIAL, whose code is 2.
  funcoes_->FilaEscolhaRegistro(1);  // types ordered by description: PRODUTOS, SEQUENCIAL
  cad_->btnPesqTipoClick();
  auto& ds = dm_->cdsEtiquetas();
  EXPECT_EQ(FormatValue(ds.Get(row, "ETIQ_GENE_ID_TP_ETIQUETA")), "2");
  EXPECT_EQ(FormatValue(ds.Get(row, "TIPO_ETIQUETA")), "SEQUENCIAL");
  // Unlike a typed code that was found, a choice from the search button leaves the mark set, so
  // the next SaiCodigoTipo looks the code up once more.
  EXPECT_TRUE(cad_->CodigoTipoModificado());
  // No choice means the search was cancelled: it returns an empty line and the type columns become
  // null, not the -1 of a new row.
  funcoes_->FilaEscolhaRegistro(std::nullopt);
  cad_->btnPesqTipoClick();
  EXPECT_TRUE(ds.Get(row, "ETIQ_GENE_ID_TP_ETIQUETA").IsNull());
  EXPECT_TRUE(ds.Get(row, "TIPO_ETIQUETA").IsNull());
  // Not an integer as a whole, so no search is made and the type is emptied; had the leading 2
  // been taken, the code would read "2".
  cad_->DigitaCodigoTipo("2) OR (1=1");
  cad_->SaiCodigoTipo();
  EXPECT_EQ(cad_->CodigoTipo(), "");

  EXPECT_TRUE(cad_->MemoSomenteLeitura());
  funcoes_->SetUsr_LOGIN("dorazid");
  // The login is compared exactly, so lower case does not match.
  EXPECT_TRUE(cad_->MemoSomenteLeitura());
  funcoes_->SetUsr_LOGIN("DORAZID");
  EXPECT_FALSE(cad_->MemoSomenteLeitura());
}

TEST_F(CadEtiquetasTest, ATypeDescriptionHoldingASemicolonShowsWhole) {
  auto executa = [this](const char* sql) {
    platform::db::Transaction t(conexao_);
    t.Execute(sql);
    t.Commit();
  };
  executa("INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR) VALUES (1, 38, 9, 'ZZ ROLO; 40X25')");
  // Reopens the label types so that the one just committed is in cdsTipoEtiqueta, where both the
  // search and PreencheTipo look.
  cad_->FormShow();
  const size_t row = dm_->NovoRegistro();
  cad_->Edita(row);
  funcoes_->FilaEscolhaRegistro(2);  // by description: PRODUTOS, SEQUENCIAL, ZZ ROLO; 40X25
  cad_->btnPesqTipoClick();
  EXPECT_EQ(FormatValue(dm_->cdsEtiquetas().Get(row, "ETIQ_GENE_ID_TP_ETIQUETA")), "9");
  // Column 2 of the returned line ends at the semicolon, giving "ZZ ROLO"; PreencheTipo finds the
  // row with code 9 and takes its whole description instead.
  EXPECT_EQ(FormatValue(dm_->cdsEtiquetas().Get(row, "TIPO_ETIQUETA")), "ZZ ROLO; 40X25");
  // The same type again by the other path, the typed code, which also fills the row through
  // PreencheTipo.
  cad_->DigitaCodigoTipo("9");
  cad_->SaiCodigoTipo();
  EXPECT_EQ(FormatValue(dm_->cdsEtiquetas().Get(row, "TIPO_ETIQUETA")), "ZZ ROLO; 40X25");
  // Drops the unstored row, then the extra type is deleted because the other tests share this
  // database.
  dm_->cdsEtiquetas().CancelUpdates();
  executa("DELETE FROM GENERICA WHERE GENE_TGEN_ID = 38 AND GENE_ID = 9");
}

}  // namespace
}  // namespace packages::labels

namespace packages::labels {
namespace {

TEST(DemoLayoutTest, TheDemoDatabaseLayoutIsListedAndReadable) {
  platform::db::testing::TestDatabase banco(platform::db::testing::TestDatabase::Content::kSchemaAndDemoData);
  auto conexao = banco.Connect();
  packages::TFuncoes funcoes;
  funcoes.SetConexao(&conexao);
  funcoes.SetEmp_ID(1);
  TDmEtiquetas dm(funcoes);
  dm.AbreEtiquetas();
  // ASSERT, because reading row 0 below needs the row to exist.
  ASSERT_EQ(dm.cdsEtiquetas().RowCount(), 1u);
  const LabelTemplate t = LabelTemplate::FromJson(FormatValue(dm.cdsEtiquetas().Get(0, "ETIQ_CONTEUDO")));
  EXPECT_EQ(t.label.columns, 3);
  ASSERT_EQ(t.items.size(), 4u);
  EXPECT_EQ(t.items[2].field, "COD_BAR");
}

}  // namespace
}  // namespace packages::labels
