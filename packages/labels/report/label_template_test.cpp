/*
 * Checks that a label layout survives being written as JSON and read back, and that FromJson
 * refuses what it must. Sample supplies a layout with every item kind for the round trip. The
 * other two tests start from hand-written JSON instead: one leaves out optional members to see
 * their defaults, the other alters a minimal accepted document one detail at a time and expects
 * LabelTemplateError for each variant.
 */
#include "packages/labels/report/label_template.h"

#include <gtest/gtest.h>

namespace packages::labels {
namespace {

using platform::print::SymbologyRequest;

// Page, grid and font get values other than their defaults, so a member that ToJson or FromJson
// dropped would come back as its default and fail the comparison.
LabelTemplate Sample() {
  LabelTemplate t;
  // Filled by position: width, height, then the left, top, right and bottom margins. Reordering
  // the members of PageSetup would silently change this layout.
  t.page = {100, 150, 5, 6, 7, 8};
  t.label = {45.5, 25, 2, 3, 1.5};
  LabelItem text;
  text.kind = ItemKind::kText;
  text.xMm = 1;
  text.yMm = 2;
  text.widthMm = 40;
  text.heightMm = 6;
  text.text = "Preço: [frxDataSet.\"TPRC_PRC_FINAL\"] — ção";
  text.format = "#,##0.00";
  text.align = Align::kRight;
  text.font = {"DejaVu Sans", 8.5, true, true, true};
  text.valign = VAlign::kBottom;
  text.rotation = 90;
  LabelItem barcode;
  barcode.kind = ItemKind::kBarcode;
  barcode.field = "COD_BAR";
  barcode.symbology = SymbologyRequest::kEan13;
  barcode.showText = false;
  barcode.rotation = 270;
  // Copied from the first bar code, so it keeps the field and the hidden text line.
  LabelItem code39 = barcode;
  code39.symbology = SymbologyRequest::kCode39;
  code39.rotation = 0;
  LabelItem line;
  line.kind = ItemKind::kLine;
  line.widthMm = -3;  // a line may run right to left
  line.lineWidthMm = 0.5;
  LabelItem rect;
  rect.kind = ItemKind::kRect;
  t.items = {text, barcode, code39, line, rect};
  return t;
}

TEST(LabelTemplateTest, StoredFormIsAsciiJsonThatReadsBackTheSameLayout) {
  const LabelTemplate t = Sample();
  const std::string stored = t.ToJson();
  // Read as unsigned char because, where char is signed, the bytes of UTF-8 letters are negative
  // and would pass the comparison.
  for (unsigned char c : stored) ASSERT_LT(c, 0x80) << stored;
  // rfind from position 0 can match only at the start, so "format" has to be the first member
  // written.
  EXPECT_EQ(stored.rfind("{\"format\":\"varejon-label\"", 0), 0u) << stored;
  EXPECT_NE(stored.find("\"version\":1"), std::string::npos);
  EXPECT_NE(stored.find("Pre\\u00e7o"), std::string::npos);
  // Equality compares the doubles exactly, so numbers such as 0.2 must be written with enough
  // digits to read back unchanged.
  EXPECT_EQ(LabelTemplate::FromJson(stored), t);
  EXPECT_EQ(LabelTemplate::FromJson(LabelTemplate{}.ToJson()), LabelTemplate{});
}

TEST(LabelTemplateTest, MissingOptionalMembersTakeTheirDefaults) {
  const LabelTemplate t = LabelTemplate::FromJson(
      R"({"format":"varejon-label","version":1,"page":{},"label":{"columns":2},)"
      R"("items":[{"type":"barcode","field":"COD_BAR"},{"type":"text","text":"x"}]})");
  EXPECT_EQ(t.page, PageSetup{});
  EXPECT_EQ(t.label.columns, 2);
  // ASSERT stops the test here, since the lines below index both items.
  ASSERT_EQ(t.items.size(), 2u);
  EXPECT_EQ(t.items[0].symbology, SymbologyRequest::kAuto);
  EXPECT_TRUE(t.items[0].showText);
  EXPECT_EQ(t.items[1].align, Align::kLeft);
}

TEST(LabelTemplateTest, RefusesWhatIsNotOurTemplate) {
  const std::string ok = R"({"format":"varejon-label","version":1,"page":{},"label":{},"items":[]})";
  // If the base document were refused, the variants built from it would throw for the wrong reason
  // and prove nothing.
  ASSERT_NO_THROW(LabelTemplate::FromJson(ok));
  // `from` must occur in the base document: otherwise find gives npos and replace throws
  // std::out_of_range.
  auto with = [&](const std::string& from, const std::string& to) {
    std::string s = ok;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  // The column counts 0 and 51 lie just outside 1 to kMaxColumns. The binary case gives its
  // length, 11, because it holds a zero byte that would end a plain literal. The field COD"];DROP
  // is valid JSON but not a field name. The last case is well-formed and fails on size alone.
  const std::string cases[] = {
      "",
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<TfrxReport Version=\"6.9\"><TfrxReportPage Name=\"Page1\"/>",
      std::string("\xFF\xD8\x00\x01garbage", 11),
      "[1,2,3]",
      with("varejon-label", "fastreport"),
      with("\"version\":1", "\"version\":2"),
      with("\"version\":1", "\"version\":\"1\""),
      with("\"label\":{}", "\"label\":{\"columns\":0}"),
      with("\"label\":{}", "\"label\":{\"columns\":51}"),
      with("\"label\":{}", "\"label\":{\"widthMm\":-5}"),
      with("\"label\":{}", "\"label\":{\"heightMm\":1e308}"),
      with("\"label\":{}", "\"label\":{\"widthMm\":\"50\"}"),
      with("\"page\":{},", ""),
      with("\"items\":[]", "\"items\":{}"),
      with("\"items\":[]", "\"items\":[{\"type\":\"image\"}]"),
      with("\"items\":[]", "\"items\":[{\"type\":\"text\",\"align\":\"middle\"}]"),
      with("\"items\":[]", "\"items\":[{\"type\":\"text\",\"valign\":\"left\"}]"),
      with("\"items\":[]", "\"items\":[{\"type\":\"text\",\"rotation\":45}]"),
      with("\"items\":[]", "\"items\":[{\"type\":\"barcode\",\"field\":\"COD\\\"];DROP\"}]"),
      with("\"items\":[]", "\"items\":[{\"type\":\"barcode\",\"field\":\"COD_BAR\",\"symbology\":\"qr\"}]"),
      with("\"items\":[]", "\"items\":[{\"type\":\"text\",\"text\":\"" + std::string(kMaxTextBytes + 1, 'a') + "\"}]"),
      with("\"items\":[]", "\"items\":[{\"type\":\"text\",\"font\":{\"sizePt\":0}}]"),
      ok.substr(0, ok.size() - 1),
      ok + std::string(kMaxTemplateBytes, ' '),
  };
  for (const auto& stored : cases) {
    // Cut to 120 bytes because the last case is over a megabyte long.
    SCOPED_TRACE(stored.substr(0, 120));
    EXPECT_THROW(LabelTemplate::FromJson(stored), LabelTemplateError);
  }
  std::string many = R"({"format":"varejon-label","version":1,"page":{},"label":{},"items":[)";
  // The loop runs to kMaxItems inclusive, which writes 501 items, one more than the bound.
  for (size_t i = 0; i <= kMaxItems; ++i) many += std::string(i ? "," : "") + R"({"type":"rect"})";
  EXPECT_THROW(LabelTemplate::FromJson(many + "]}"), LabelTemplateError);
}

}  // namespace
}  // namespace packages::labels
