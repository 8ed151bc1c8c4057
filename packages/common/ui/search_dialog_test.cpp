#include "packages/common/ui/search_dialog.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QTableView>

#include "platform/ui/test_application.h"

namespace packages::ui {
namespace {

using platform::db::ColumnType;
using platform::db::DataSet;
using platform::db::Value;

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
    janela->findChild<QLineEdit*>("edtLocalizar")->setText("nan");
    EXPECT_EQ(janela->findChild<QTableView*>("grdLocalizar")->model()->rowCount(), 1);
    static_cast<QDialog*>(janela)->accept();
  });
  EXPECT_EQ(escolha, std::optional<size_t>(1));

  std::optional<size_t> desistiu =
      EscolheRegistro(nullptr, frutas, [](QWidget* janela) { static_cast<QDialog*>(janela)->reject(); });
  EXPECT_FALSE(desistiu.has_value());

  std::optional<size_t> nada = EscolheRegistro(nullptr, frutas, [](QWidget* janela) {
    janela->findChild<QLineEdit*>("edtLocalizar")->setText("melancia");
    static_cast<QDialog*>(janela)->accept();
  });
  EXPECT_FALSE(nada.has_value());
}

}  // namespace
}  // namespace packages::ui
