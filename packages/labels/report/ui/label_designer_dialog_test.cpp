/*
 * Drives the designer window through its child widgets, found by object name, and checks what
 * arrives in the LabelDesigner behind it. Setting a value or a cell text from code emits the same
 * signals as a user's edit, so each step passes through the dialog's own handlers. Every test
 * builds its own designer and dialog, with the designer declared first so that it outlives the
 * window referring to it.
 */
#include "packages/labels/report/ui/label_designer_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include "platform/ui/test_application.h"

#include <cstdlib>
#include <filesystem>

namespace packages::labels::ui {
namespace {

// Finds a child by type and object name; a missing one is reported with that name.
template <typename T>
T* Filho(QWidget& w, const char* nome) {
  T* f = w.findChild<T*>(nome);
  EXPECT_NE(f, nullptr) << nome;
  return f;
}

// Selects by the column name stored with the entry, not by the alias on display. If no entry
// matches, the selection stays as it was.
void EscolheCampo(QWidget& w, const char* campo) {
  auto* lista = Filho<QListWidget>(w, "lstCampos");
  for (int i = 0; i < lista->count(); ++i) {
    if (lista->item(i)->data(Qt::UserRole).toString() == campo) lista->setCurrentRow(i);
  }
}

// Adds a field and a bar code, edits the grid and some cells, then removes an item and saves,
// checking the model after the steps.
TEST(LabelDesignerDialogTest, PickerButtonsAndGridEditTheModel) {
  platform::ui::TestApplication();
  LabelDesigner designer(LabelTemplate{}, CamposDoTipo("1"));
  LabelDesignerDialog dialog(designer);
  EXPECT_EQ(dialog.objectName(), "frxDesigner1");
  auto* lista = Filho<QListWidget>(dialog, "lstCampos");
  EXPECT_EQ(lista->count(), static_cast<int>(designer.Campos().size()));
  EXPECT_EQ(lista->item(0)->text(), "Código");

  EscolheCampo(dialog, "PROD_DESCRICAO");
  Filho<QPushButton>(dialog, "btnAdicionarCampo")->click();
  EscolheCampo(dialog, "COD_BAR");
  // Entry 2 is Code-128, after the automatic choice and EAN-13.
  Filho<QComboBox>(dialog, "cmbSimbologia")->setCurrentIndex(2);
  Filho<QPushButton>(dialog, "btnAdicionarBarras")->click();
  Filho<QSpinBox>(dialog, "spnColunas")->setValue(4);
  ASSERT_EQ(designer.Layout().items.size(), 2u);
  // A text item wraps the field in a bracketed expression, while the bar code below stores the
  // bare column name.
  EXPECT_EQ(designer.Layout().items[0].text, "[frxDataSet.\"PROD_DESCRICAO\"]");
  EXPECT_EQ(designer.Layout().items[1].field, "COD_BAR");
  EXPECT_EQ(designer.Layout().items[1].symbology, platform::print::SymbologyRequest::kCode128);
  EXPECT_GT(designer.Layout().items[1].yMm, designer.Layout().items[0].yMm) << "new items go below the others";
  EXPECT_EQ(designer.Layout().label.columns, 4);

  auto* tabela = Filho<QTableWidget>(dialog, "tblItens");
  ASSERT_EQ(tabela->rowCount(), 2);
  // Column 6 is the format, 2 the X position and 1 the content.
  tabela->item(0, 6)->setText("#,##0.00");
  tabela->item(0, 2)->setText("3,5");
  EXPECT_EQ(designer.Layout().items[0].format, "#,##0.00");
  EXPECT_DOUBLE_EQ(designer.Layout().items[0].xMm, 3.5);
  tabela->item(1, 1)->setText("IMPRIMIR");  // not offered: refused
  EXPECT_EQ(designer.Layout().items[1].field, "COD_BAR");
  EXPECT_FALSE(Filho<QLabel>(dialog, "lblPrevia")->pixmap().isNull());

  // VAREJON_SCREENSHOTS=DIR keeps a picture of the designer for a look by eye.
  if (const char* pasta = std::getenv("VAREJON_SCREENSHOTS")) {
    dialog.resize(1000, 640);
    dialog.grab().save(QString::fromStdString((std::filesystem::path(pasta) / "frxDesigner1.png").string()));
  }
  // The remove button works on the current row, so one has to be chosen first.
  tabela->setCurrentCell(0, 0);
  Filho<QPushButton>(dialog, "btnRemover")->click();
  EXPECT_EQ(designer.Layout().items.size(), 1u);
  EXPECT_FALSE(designer.Salvo());
  Filho<QPushButton>(dialog, "btnSalvar")->click();
  EXPECT_TRUE(designer.Salvo());
}

// With this type's field list the sequential code can be picked, and it becomes the bar code's
// field.
TEST(LabelDesignerDialogTest, SequentialLabelsOfferTheSequentialCode) {
  platform::ui::TestApplication();
  LabelDesigner designer(LabelTemplate{}, CamposDoTipo("2"));
  LabelDesignerDialog dialog(designer);
  EscolheCampo(dialog, "PRBS_COD_BARRA");
  EXPECT_EQ(dialog.CampoSelecionado(), "PRBS_COD_BARRA");
  Filho<QPushButton>(dialog, "btnAdicionarBarras")->click();
  ASSERT_EQ(designer.Layout().items.size(), 1u);
  EXPECT_EQ(designer.Layout().items[0].field, "PRBS_COD_BARRA");
}

// Follows the page from A4 to a roll and on to another paper, then formats one item and reads the
// layout back from JSON.
TEST(LabelDesignerDialogTest, PaperMarginsFontAndAlignmentInMillimetresWithADecimalComma) {
  platform::ui::TestApplication();
  LabelDesigner designer(LabelTemplate{}, CamposDoTipo("1"));
  LabelDesignerDialog dialog(designer);
  auto* papel = Filho<QComboBox>(dialog, "cmbPapel");
  EXPECT_EQ(papel->currentIndex(), 0) << "A4 to start with";
  auto* largura = Filho<QDoubleSpinBox>(dialog, "spnPapelLargura");
  EXPECT_EQ(largura->text(), "210,00 mm");
  // A roll of 40,5 × 25 mm labels: a size of its own, no margins.
  papel->setCurrentIndex(papel->count() - 1);
  // Each box is applied at once, so the page is 40.5 × 297 until the height follows.
  largura->setValue(40.5);
  Filho<QDoubleSpinBox>(dialog, "spnPapelAltura")->setValue(25);
  for (const char* margem : {"spnMargemEsquerda", "spnMargemDireita", "spnMargemSuperior", "spnMargemInferior"}) {
    Filho<QDoubleSpinBox>(dialog, margem)->setValue(0);
  }
  EXPECT_EQ(designer.Layout().page, (PageSetup{40.5, 25, 0, 0, 0, 0}));
  EXPECT_EQ(papel->currentIndex(), papel->count() - 1);
  EXPECT_EQ(largura->text(), "40,50 mm");
  // Margins wider than the paper are refused: the page stays as it was.
  Filho<QDoubleSpinBox>(dialog, "spnMargemEsquerda")->setValue(45);
  // A left margin of 45 does not fit a width of 40.5, so the 0 set before remains.
  EXPECT_DOUBLE_EQ(designer.Layout().page.marginLeftMm, 0);
  papel->setCurrentIndex(2);  // "Carta"
  EXPECT_DOUBLE_EQ(designer.Layout().page.widthMm, 215.9);
  EXPECT_EQ(largura->text(), "215,90 mm");

  EscolheCampo(dialog, "TPRC_PRC_FINAL");
  Filho<QPushButton>(dialog, "btnAdicionarCampo")->click();
  auto* tabela = Filho<QTableWidget>(dialog, "tblItens");
  tabela->item(0, 2)->setText("12,25");
  EXPECT_DOUBLE_EQ(designer.Layout().items[0].xMm, 12.25);
  // An accepted number leaves the cell as typed, comma included.
  EXPECT_EQ(tabela->item(0, 2)->text(), "12,25");
  // Loads the item's font into the controls and makes it the target of the changes below.
  tabela->setCurrentCell(0, 1);
  Filho<QComboBox>(dialog, "cmbFonte")->setCurrentText("Courier New");
  Filho<QDoubleSpinBox>(dialog, "spnTamanhoFonte")->setValue(18.5);
  Filho<QCheckBox>(dialog, "chkNegrito")->setChecked(true);
  Filho<QComboBox>(dialog, "cmbAlinhamento")->setCurrentIndex(2);          // "Direita"
  Filho<QComboBox>(dialog, "cmbAlinhamentoVertical")->setCurrentIndex(1);  // "Meio"
  const LabelItem& item = designer.Layout().items[0];
  EXPECT_EQ(item.font, (FontSpec{"Courier New", 18.5, true, false, false}));
  EXPECT_EQ(item.align, Align::kRight);
  EXPECT_EQ(item.valign, VAlign::kCenter);
  // Everything set reads back from the stored form.
  EXPECT_EQ(LabelTemplate::FromJson(designer.Layout().ToJson()), designer.Layout());
}

}  // namespace
}  // namespace packages::labels::ui
