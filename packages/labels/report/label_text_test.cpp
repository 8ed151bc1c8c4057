/*
 * Pins down how values are shown on a label and which bracketed texts count as field expressions.
 * The first test runs FormatField over a table of values and patterns; the second runs
 * ExpandFields against a small row held in a map, then checks FieldsIn and FieldExpression.
 */
#include "packages/labels/report/label_text.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/core/date_time.h"

namespace packages::labels {
namespace {

using platform::db::Decimal;
using platform::db::Timestamp;
using platform::db::Value;

TEST(LabelTextTest, FormatsValuesWithBrazilianSeparators) {
  struct Case {
    Value value;
    const char* format;
    const char* shown;
  };
  // Rounding cases: 12345 with scale 3 is 12.345 and shows as 12,35, while -0.001 rounds to zero
  // and loses its sign. Text that reads as a number takes the pattern ("19.9" gives 19,90); "abc"
  // does not suit it and stays as it is.
  const Case cases[] = {
      {Value(1234.5), "#,##0.00", "1.234,50"},
      {Value(1234567.891), "#,##0.00", "1.234.567,89"},
      {Value(0.005), "#,##0.00", "0,01"},
      {Value(-1234.5), ",0.00", "-1.234,50"},
      {Value(-0.001), "0.00", "0,00"},
      {Value(Decimal(12345, 3)), "0.00", "12,35"},
      {Value(int64_t{1234567}), "#,##0", "1.234.567"},
      {Value(int64_t{7}), "#,##0.000", "7,000"},
      {Value("19.9"), "#,##0.00", "19,90"},
      {Value("abc"), "#,##0.00", "abc"},
      {Value(1e30), "0.00", "1E30"},
      {Value(1.5), "", "1,5"},
      {Value(Timestamp{platform::EncodeDateTime(2026, 12, 14, 15, 30)}), "dd/mm/yyyy", "14/12/2026"},
      {Value(Timestamp{platform::EncodeDateTime(2026, 1, 2, 8, 5)}), "dd/mm/yyyy hh:nn", "02/01/2026 08:05"},
      {Value(Timestamp{platform::EncodeDateTime(2026, 1, 2)}), "", "02/01/2026"},
      {Value(), "#,##0.00", ""},
      {Value("Café"), "", "Café"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format + std::string(" ") + platform::db::FormatValue(c.value));
    // Here "1E30" serves as a marker: the value is too large for the pattern, so the result must
    // equal what FormatValue gives without one.
    if (std::string(c.shown) == "1E30") {
      EXPECT_EQ(FormatField(c.value, c.format), platform::db::FormatValue(c.value));
    } else {
      EXPECT_EQ(FormatField(c.value, c.format), c.shown);
    }
  }
}

TEST(LabelTextTest, ExpandsFieldExpressionsAndKeepsOtherText) {
  // The keys are upper case because expressions are upper-cased before the lookup and the map
  // matches exactly.
  const std::map<std::string, Value> row{{"PROD_DESCRICAO", Value("Café São João")},
                                         {"TPRC_PRC_FINAL", Value(9.9)},
                                         {"COD_BAR", Value("7891000315507")}};
  // Returns a pointer into `row`, which therefore has to outlive every use of the lookup.
  const FieldLookup lookup = [&](const std::string& f) -> const Value* {
    auto it = row.find(f);
    return it == row.end() ? nullptr : &it->second;
  };
  struct Case {
    const char* text;
    const char* format;
    const char* shown;
  };
  // The third case reads one name in lower case and one without quotes. A missing field leaves
  // nothing between < and >, whereas an unclosed bracket, another data set's name or an empty
  // field name is kept as text.
  const Case cases[] = {
      {"[frxDataSet.\"PROD_DESCRICAO\"]", "", "Café São João"},
      {"R$ [frxDataSet.\"TPRC_PRC_FINAL\"]", "#,##0.00", "R$ 9,90"},
      {"[frxDataSet.\"prod_descricao\"] / [frxDataSet.COD_BAR]", "", "Café São João / 7891000315507"},
      {"<[frxDataSet.\"NAO_EXISTE\"]>", "", "<>"},
      {"[frxDataSet.\"PROD_DESCRICAO\"", "", "[frxDataSet.\"PROD_DESCRICAO\""},
      {"[outro.\"PROD_DESCRICAO\"]", "", "[outro.\"PROD_DESCRICAO\"]"},
      {"[frxDataSet.\"\"] [[x]] [", "", "[frxDataSet.\"\"] [[x]] ["},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ExpandFields(c.text, lookup, c.format), c.shown);
  }
  // [x] is not an expression and is left out; cod_bar comes back in upper case.
  EXPECT_EQ(FieldsIn("a [frxDataSet.\"cod_bar\"] b [frxDataSet.\"PROD_ID\"] [x]"),
            (std::vector<std::string>{"COD_BAR", "PROD_ID"}));
  EXPECT_EQ(FieldExpression("PROD_DESCRICAO"), "[frxDataSet.\"PROD_DESCRICAO\"]");
}

}  // namespace
}  // namespace packages::labels
