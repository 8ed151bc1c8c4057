/*
 * Pins down how JSON values turn into text, integers, booleans, reals and dates, and how JSON is
 * parsed and written. The first two tests walk tables: each row's JSON is parsed by J and handed
 * by pointer to the converters, with SCOPED_TRACE naming the row that fails. The last two check
 * nesting limits, member texts and the writer's treatment of non-ASCII bytes. The conversion table
 * runs once per locale, because reading a number must not depend on the locale's decimal sign.
 */
#include "shared/rest/json_values.h"

#include <gtest/gtest.h>

#include "platform/testing/test_locale.h"

namespace shared::rest {
namespace {

Json J(const char* text) { return Json::parse(text); }

TEST(JsonValuesTest, ConversionsOfEveryKindOfValue) {
  struct Caso {
    const char* json;
    const char* str;
    int32_t inteiro;
    bool booleano;
    double real;
  };
  // The columns do not follow from one another: the text "12.50" gives integer 0, counts as true
  // and reads as 1250, while "12,5" counts as false and reads as 12.5.
  const std::vector<Caso> casos = {
      {R"("  texto  ")", "texto", 0, false, 0},
      {R"(" 42 ")", "42", 42, true, 42},
      {R"("-7")", "-7", -7, true, -7},
      {"12.5", "12.5", 0, true, 12.5},  // a JSON number keeps its value
      {R"("12.50")", "12.50", 0, true, 1250},  // a text loses its dots
      {R"("1.234,56")", "1.234,56", 0, false, 1234.56},
      {R"("12,5")", "12,5", 0, false, 12.5},
      {"7", "7", 7, true, 7},
      {"0", "0", 0, false, 0},
      {"true", "true", 0, true, 0},
      {"false", "false", 0, false, 0},
      {R"("TRUE")", "TRUE", 0, true, 0},
      {"null", "", 0, false, 0},
      {R"("")", "", 0, false, 0},
      {R"("9999999999")", "9999999999", 0, true, 9999999999.0},
      {"9999999999", "9999999999", 0, true, 9999999999.0},
      {R"({"a":1})", R"({"a":1})", 0, false, 0},
      {"[1,2]", "[1,2]", 0, false, 0},
      {R"("abc")", "abc", 0, false, 0},
  };
  const auto locales = platform::testing::RunUnderEachLocale([&] {
    for (const Caso& caso : casos) {
      SCOPED_TRACE(caso.json);
      const Json valor = J(caso.json);
      EXPECT_EQ(VariantToStr(&valor), caso.str);
      EXPECT_EQ(VariantToInt(&valor), caso.inteiro);
      EXPECT_EQ(VariantToBool(&valor), caso.booleano);
      EXPECT_DOUBLE_EQ(VariantToDouble(&valor), caso.real);
    }
  });
  // With only one locale run, the table would pass without having met the decimal comma.
  EXPECT_EQ(locales.size(), 2u) << "pt_BR.UTF-8 could not be made available";
  EXPECT_EQ(VariantToStr(nullptr), "");
  EXPECT_EQ(VariantToInt(nullptr), 0);
  EXPECT_FALSE(VariantToBool(nullptr));
  EXPECT_EQ(VariantToDouble(nullptr), 0);
}

TEST(JsonValuesTest, DateTimes) {
  struct Caso {
    const char* json;
    const char* esperado;  // "" for no date
  };
  const std::vector<Caso> casos = {
      {R"("31/12/2023 23:59:59")", "31/12/2023 23:59:59"},
      {R"("01/02/2024 08:30")", "01/02/2024 08:30:00"},
      {R"("05/06/2024")", "05/06/2024 00:00:00"},
      {R"("00/00/0000 00:00:00")", ""},
      {R"("0")", ""},
      {"0", ""},
      {R"("")", ""},
      {"null", ""},
      {R"("2024-01-01")", ""},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.json);
    const Json valor = J(caso.json);
    const platform::TDateTime data = VariantToDateTime(&valor);
    if (*caso.esperado == '\0') {
      // No date is the value 0 rather than an error, also for a text in year-first order.
      EXPECT_EQ(data, 0);
    } else {
      EXPECT_EQ(platform::FormatDateTime("dd/mm/yyyy hh:nn:ss", data), caso.esperado);
    }
  }
}

TEST(JsonValuesTest, MemberTextsAndParsing) {
  const Json objeto = J(R"({"s":"a\"b","n":1.5,"o":{"x":[1,null]},"z":null})");
  // A member's text is its JSON form, so strings keep their quotes and escapes; a null member
  // gives "null", a missing one an empty text.
  EXPECT_EQ(JsonTextOf(objeto, "s"), R"("a\"b")");
  EXPECT_EQ(JsonTextOf(objeto, "n"), "1.5");
  EXPECT_EQ(JsonTextOf(objeto, "o"), R"({"x":[1,null]})");
  EXPECT_EQ(JsonTextOf(objeto, "z"), "null");
  EXPECT_EQ(JsonTextOf(objeto, "ausente"), "");
  EXPECT_EQ(Member(J("[1]"), "a"), nullptr);

  EXPECT_FALSE(ParseJson("").has_value());
  EXPECT_FALSE(ParseJson("{").has_value());
  // Exactly kMaxJsonDepth levels must still parse: the limit itself is allowed.
  EXPECT_TRUE(ParseJson(std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']')).has_value());
  EXPECT_FALSE(ParseJson(std::string(100000, '[') + std::string(100000, ']')).has_value());
  // Brackets inside strings do not count as nesting.
  EXPECT_TRUE(ParseJson("[\"" + std::string(1000, '[') + "\"]").has_value());
  EXPECT_THROW(ParseReplyObject("  "), ReplyReadError);
  EXPECT_THROW(ParseReplyObject("[]"), ReplyReadError);
}

TEST(JsonValuesTest, WritersEscapeOrReplaceWhatIsNotAscii) {
  OrderedJson j = OrderedJson::object();
  j["b"] = "ação";
  j["a"] = std::string("x\xff" "y");  // not UTF-8
  // The byte 0xFF becomes U+FFFD, escaped in ASCII mode and written as EF BF BD otherwise. Keys
  // stay in insertion order, b before a.
  EXPECT_EQ(WriteJson(j, true), R"({"b":"a\u00e7\u00e3o","a":"x\ufffdy"})");
  EXPECT_EQ(WriteJson(j, false), "{\"b\":\"ação\",\"a\":\"x\xef\xbf\xbdy\"}");
}

}  // namespace
}  // namespace shared::rest
