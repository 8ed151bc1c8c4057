/*
 * Drives EscolheRegistro through its window callback, over data sets held in memory, and checks
 * which row number it returns. The callbacks type into edtLocalizar, read the model behind
 * grdLocalizar and end the dialog themselves, so no user is needed. The expected results are rows
 * of the data set, not rows of the narrowed grid.
 */
#include "packages/common/ui/search_dialog.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>

#include "platform/ui/test_application.h"

namespace packages::ui {
namespace {

using platform::db::ColumnType;
using platform::db::DataSet;
using platform::db::Value;

// The codes run one ahead of the row numbers: BANANA is row 1 and has CODIGO 2.
DataSet Frutas() {
  DataSet ds = DataSet::EmMemoria({{"CODIGO", ColumnType{Value::Kind::kInteger}}, {"NOME", ColumnType{Value::Kind::kText}}});
  int codigo = 1;
  for (const char* nome : {"ABACATE", "BANANA", "CAQUI"}) {
    size_t row = ds.Append();
    ds.Set(row, "CODIGO", codigo++);
    ds.Set(row, "NOME", nome);
  }
  ds.MergeChangeLog();
  return ds;
}

TEST(SearchDialog, TypingNarrowsTheRowsAndOkGivesTheChosenRowOfTheDataSet) {
  platform::ui::TestApplication();
  DataSet frutas = Frutas();
  std::optional<size_t> escolha = EscolheRegistro(nullptr, frutas, [](QWidget* janela) {
    // Lower-case "nan" occurs only inside BANANA, so one row left means the search ignores case
    // and looks in the middle of the text.
    janela->findChild<QLineEdit*>("edtLocalizar")->setText("nan");
    EXPECT_EQ(janela->findChild<QTableView*>("grdLocalizar")->model()->rowCount(), 1);
    static_cast<QDialog*>(janela)->accept();
  });
  // After narrowing, BANANA is the grid's row 0 but still row 1 of the data set, and 1 is what
  // must come back.
  EXPECT_EQ(escolha, std::optional<size_t>(1));

  std::optional<size_t> desistiu =
      EscolheRegistro(nullptr, frutas, [](QWidget* janela) { static_cast<QDialog*>(janela)->reject(); });
  EXPECT_FALSE(desistiu.has_value());

  // Accepting while no row matches must give no choice, the same as rejecting.
  std::optional<size_t> nada = EscolheRegistro(nullptr, frutas, [](QWidget* janela) {
    janela->findChild<QLineEdit*>("edtLocalizar")->setText("melancia");
    static_cast<QDialog*>(janela)->accept();
  });
  EXPECT_FALSE(nada.has_value());
}


// A lookup over a data set that declares how its fields read: titles and
// formats in the declared order, keys hidden, the description wide.
DataSet Produtos() {
  DataSet ds = DataSet::EmMemoria({{"PROD_ID", ColumnType{Value::Kind::kInteger}},
                                   {"PROD_EMPR_ID", ColumnType{Value::Kind::kInteger}},
                                   {"TPRC_PRC_FINAL", ColumnType{Value::Kind::kDouble}},
                                   {"PROD_DESCRICAO", ColumnType{Value::Kind::kText}}});
  const struct {
    int id;
    double preco;
    const char* descricao;
  } linhas[] = {{11, 35.0, "BALANCA DIGITAL 15KG COM BATERIA RECARREGAVEL"}, {12, 1234.5, "CABO DE FORCA DA BALANCA"}};
  for (const auto& l : linhas) {
    const size_t row = ds.Append();
    ds.Set(row, "PROD_ID", l.id);
    ds.Set(row, "PROD_EMPR_ID", 1);
    ds.Set(row, "TPRC_PRC_FINAL", l.preco);
    ds.Set(row, "PROD_DESCRICAO", l.descricao);
  }
  ds.MergeChangeLog();
  // PROD_EMPR_ID has no entry here, and the test expects its column to be hidden for that reason.
  ds.SetFieldDisplays({{"PROD_ID", "Código", "", ""},
                       {"TPRC_PRC_FINAL", "Preço", "#,##0.00", ""},
                       {"PROD_DESCRICAO", "Descrição", "", ""}});
  return ds;
}

TEST(SearchDialogColunasTest, ShowsTheDeclaredTitlesAndFormatsHidesKeysAndReadsAtAUsableSize) {
  platform::ui::TestApplication();
  DataSet produtos = Produtos();
  std::optional<size_t> escolha = EscolheRegistro(nullptr, produtos, [](QWidget* janela) {
    auto* grade = janela->findChild<QTableView*>("grdLocalizar");
    const QAbstractItemModel* m = grade->model();
    std::vector<QString> titulos;
    // Walks the header in visual order and maps each position to its model column, so the titles
    // are compared in the order the user sees them.
    for (int visual = 0; visual < grade->horizontalHeader()->count(); ++visual) {
      const int coluna = grade->horizontalHeader()->logicalIndex(visual);
      if (!grade->isColumnHidden(coluna)) titulos.push_back(m->headerData(coluna, Qt::Horizontal).toString());
    }
    EXPECT_EQ(titulos, (std::vector<QString>{"Código", "Preço", "Descrição"}));
    EXPECT_TRUE(grade->isColumnHidden(1));  // PROD_EMPR_ID
    // Model columns keep the field order, so 2 is TPRC_PRC_FINAL; 1234.5 gains a thousands dot, a
    // decimal comma and a second decimal.
    EXPECT_EQ(m->index(1, 2).data().toString(), QString("1.234,50"));
    EXPECT_EQ(m->index(0, 2).data().toString(), QString("35,00"));
    // Fits a 1366×768 screen and reads: the description is wide, not scrolled away.
    EXPECT_GE(janela->width(), 560);
    EXPECT_LE(janela->width(), 1366);
    EXPECT_LE(janela->height(), 768);
    EXPECT_GE(grade->columnWidth(3), 320);
    EXPECT_LE(grade->columnViewportPosition(3) + grade->columnWidth(3), grade->viewport()->width() + 1);
    // Typing looks only in the columns shown: "1" is in every hidden company id.
    janela->findChild<QLineEdit*>("edtLocalizar")->setText("cabo");
    EXPECT_EQ(m->rowCount(), 1);
    // New text replaces the earlier narrowing instead of adding to it, so the count rises from 1
    // back to 2.
    janela->findChild<QLineEdit*>("edtLocalizar")->setText("1");
    EXPECT_EQ(m->rowCount(), 2);  // 11 and 12 in "Código"
    // Only row 0 has this word in its description, which fixes the expected choice below.
    janela->findChild<QLineEdit*>("edtLocalizar")->setText("BATERIA");
    static_cast<QDialog*>(janela)->accept();
  });
  EXPECT_EQ(escolha, std::optional<size_t>(0));
}

}  // namespace
}  // namespace packages::ui
