/*
 * Exercises LabelDesigner without a window: which fields the picker offers for two label types,
 * and whether a series of edits yields a layout that can be stored. The second test edits one
 * designer step by step, tries calls that must be refused, then writes the layout as JSON and
 * reads it back to check what was kept.
 */
#include "packages/labels/report/label_designer.h"

#include <gtest/gtest.h>

namespace packages::labels {
namespace {

TEST(LabelDesignerTest, PickerOffersTheAliasedFieldsOfTheLabelType) {
  const LabelDesigner produtos(LabelTemplate{}, CamposDoTipo("1"));
  EXPECT_TRUE(produtos.Oferece("PROD_DESCRICAO"));
  EXPECT_TRUE(produtos.Oferece("COD_BAR"));
  EXPECT_FALSE(produtos.Oferece("IMPRIMIR"));
  EXPECT_FALSE(produtos.Oferece("PROG_ID"));
  EXPECT_FALSE(produtos.Oferece("PRBS_COD_BARRA"));
  const LabelDesigner seq(LabelTemplate{}, CamposDoTipo("2"));
  EXPECT_TRUE(seq.Oferece("PRBS_COD_BARRA"));
  EXPECT_TRUE(seq.Oferece("TPRC_ID"));
  for (const auto& f : seq.Campos()) {
    if (f.name == "PRBS_COD_BARRA") {
      EXPECT_EQ(f.alias, "Código de barras seq.");
    }
  }
  EXPECT_EQ(produtos.Campos().front().alias, "Código");
}

TEST(LabelDesignerTest, EditsBuildAStorableLayout) {
  LabelDesigner d(LabelTemplate{}, CamposDoTipo("1"));
  EXPECT_FALSE(d.Modificado());
  d.SetGrid({50, 25, 4, 1, 1});
  d.AddCampo("PROD_DESCRICAO", 1, 1, 48, 5);
  d.AddCampo("TPRC_PRC_FINAL", 1, 6, 48, 5, "#,##0.00");
  d.AddBarras("COD_BAR", platform::print::SymbologyRequest::kAuto, 2, 11, 46, 13);
  d.AddRetangulo(0, 0, 50, 25);
  // The line takes index 4, after two fields, a bar code and a rectangle, so removing it leaves
  // the other four at their indexes.
  const size_t linha = d.AddLinha(0, 10, 50, 0);
  d.RemoveItem(linha);
  EXPECT_TRUE(d.Modificado());
  EXPECT_THROW(d.AddCampo("IMPRIMIR", 0, 0, 1, 1), std::invalid_argument);
  EXPECT_THROW(d.AddBarras("PRBS_COD_BARRA", platform::print::SymbologyRequest::kAuto, 0, 0, 1, 1),
               std::invalid_argument);
  EXPECT_THROW(d.SetGrid({50, 25, 0, 1, 1}), std::invalid_argument);
  EXPECT_THROW(d.RemoveItem(10), std::out_of_range);
  // Four items after the round trip also show that the refused additions above left nothing behind
  // in the layout.
  const LabelTemplate lido = LabelTemplate::FromJson(d.Layout().ToJson());
  ASSERT_EQ(lido.items.size(), 4u);
  EXPECT_EQ(lido.items[0].text, "[frxDataSet.\"PROD_DESCRICAO\"]");
  EXPECT_EQ(lido.items[1].format, "#,##0.00");
  EXPECT_EQ(lido.items[2].field, "COD_BAR");
  EXPECT_EQ(lido.label.columns, 4);
}

}  // namespace
}  // namespace packages::labels
