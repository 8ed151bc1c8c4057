// Value literals and the three-way comparison of the table-data comparer,
// also under a Brazilian locale (decimal comma), where nothing may change.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <cstring>

#include "platform/core/date_time.h"
#include "platform/testing/test_locale.h"
#include "updater/engine/data_values.h"

namespace updater::engine {
namespace {

using platform::db::Value;
using namespace comparer;

// The table pins exact spellings, including the leading blank a positive number in exponent form
// carries where a negative one has its minus sign.
TEST(DataValues, FloatLiteralsInEveryLocale) {
  struct Case {
    double value;
    const char* literal;
  };
  // Small whole numbers are written plain, but 2147483647 already takes the exponent form. 0.5
  // becomes 5.E-1: the decimal point stays even when no digit follows it.
  const Case cases[] = {
      {18.75, " 1.875E1"},        {2147483648.0, " 2.147483648E9"}, {42, "42"},      {-5, "-5"},
      {1234567.89, " 1.23456789E6"}, {2147483647.0, " 2.147483647E9"}, {0.5, " 5.E-1"}, {-0.125, "-1.25E-1"},
      {100, "100"},
  };
  // The lambda runs once per locale and the names collected in used are counted at the end, so a
  // machine without the Brazilian locale fails the test instead of passing with the comma untried.
  auto used = platform::testing::RunUnderEachLocale([&] {
    for (const Case& c : cases) EXPECT_EQ(FloatLiteral(c.value), c.literal) << c.value;
    // Values that fifteen digits do not carry: the engine reads no longer
    // number exactly, so the literal is a sum of two that it does, which
    // adds up to exactly the double.
    for (double v : {0.1 + 0.2, 1.0 / 3.0, 123456.78901234567, -9.876543210123456e-7, 12.110000000000001}) {
      std::string text = FloatLiteral(v);
      EXPECT_EQ(text.find(','), std::string::npos) << text;
      // An ASSERT leaves the lambda at once. The lines below index the text at its operator, which
      // a text without the parenthesised sum would not have.
      ASSERT_TRUE(text.starts_with("(") && text.ends_with(")")) << text;
      // The search starts at 2 to pass the parenthesis and the first number's own sign, and a sign
      // right after an E belongs to an exponent. In a text shaped like (-9.8E-7-3E-22) it finds
      // the minus at 6, sees the E before it and moves on to the operator at 8.
      size_t op = text.find_first_of("+-", 2);
      while (text[op - 1] == 'E') op = text.find_first_of("+-", op + 1);
      // from_chars reads a decimal point whatever the locale, so the check does not depend on the
      // setting under test. It skips no leading blank, which is why blanks are dropped first.
      auto number = [](std::string part) {
        std::string plain;
        for (char ch : part) if (ch != ' ') plain += ch == 'E' ? 'e' : ch;
        double x = 0;
        auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), x);
        // Comparing end with the end of the text makes leftover characters a failure; from_chars
        // alone would stop at them and still report success.
        EXPECT_TRUE(ec == std::errc() && end == plain.data() + plain.size()) << "not a double: " << part;
        return x;
      };
      double head = number(text.substr(1, op - 1));
      // The 2 takes off the operator and the closing parenthesis. With 15 characters and the
      // operator at 8, the tail is the 5 characters from 9 on, 3E-22 in the example above.
      double tail = number(text.substr(op + 1, text.size() - op - 2));
      // The equality is exact on purpose: a sum that is off by the last bit would show up as a
      // changed value in a data comparison.
      EXPECT_EQ(text[op] == '+' ? head + tail : head - tail, v) << text;
    }
    // The largest doubles, whose fifteen digits round past the largest
    // number the engine reads: the fewest digits that name them.
    const double max = std::numeric_limits<double>::max();
    // Rounded to fifteen digits this would be 1.79769313486232E308, which is above the largest
    // double.
    EXPECT_EQ(FloatLiteral(max), " 1.7976931348623157E308");
    EXPECT_EQ(FloatLiteral(-max), "-1.7976931348623157E308");
    EXPECT_EQ(FloatLiteral(std::nextafter(max, 0.0)), " 1.7976931348623155E308");
    // A mask decides the number of decimals and brings neither exponent nor leading blank, so
    // digits beyond it are lost: 0.333333333333 becomes 0.33.
    EXPECT_EQ(FloatLiteral(0.333333333333, "0.00"), "0.33");
    EXPECT_EQ(FloatLiteral(2.5, "#.##"), "2.5");
    EXPECT_EQ(FloatLiteral(2.5, {}, true), "2.5");
  });
  EXPECT_EQ(used.size(), 2u) << "no pt_BR locale could be made";
}

TEST(DataValues, DateLiteralsKeepTheFractionOfTheSecond) {
  platform::TDateTime whole = platform::EncodeDateTime(2023, 12, 25, 14, 30, 0);
  // A date-time counts days, and a day has 86400 * 10000 = 864000000 ten-thousandths of a second,
  // so 1234 of them are 0.1234 s.
  platform::TDateTime fraction = whole + 1234.0 / 864000000.0;  // 0.1234 s
  platform::testing::RunUnderEachLocale([&] {
    EXPECT_EQ(FormatDateLiteral(whole, DateLiteralKind::kDateTime), "25.12.2023 14:30:00");
    EXPECT_EQ(FormatDateLiteral(fraction, DateLiteralKind::kDateTime), "25.12.2023 14:30:00.1234");
    // Trailing zeros of the fraction are dropped, so half a second is .5 and not .5000; a whole
    // second, as above, gets no fraction at all.
    EXPECT_EQ(FormatDateLiteral(whole + 0.5 / 86400.0, DateLiteralKind::kTime), "14:30:00.5");
    EXPECT_EQ(FormatDateLiteral(whole, DateLiteralKind::kDate), "25.12.2023");
    EXPECT_EQ(FormatDateLiteral(whole, DateLiteralKind::kDateTime, true), "2023-12-25 14:30:00");
  });
  // The ticks must be finer than a second, or two values that differ only in the fraction would
  // count as equal.
  EXPECT_NE(DateTimeTicks(whole), DateTimeTicks(fraction));
}

TEST(DataValues, BlobReferencesAndBooleans) {
  EXPECT_EQ(BlobReference(0, 0), ":h00000000_00000000");
  EXPECT_EQ(BlobReference(0x1A2B, 255), ":h00001A2B_000000FF");
  // Eight hex digits are a minimum width, not a limit: a first number beyond 32 bits takes nine
  // digits here and nothing is cut off.
  EXPECT_EQ(BlobReference(0x123456789ull, 1), ":h123456789_00000001");
  // An empty value: a reference of length 0, or Null where the server has
  // no empty BLOB.
  for (TDatabaseType type : {dbSybaseASA, dbMSSQL, dbSybaseASE, dbParadox}) {
    // The database type matters only at length 0; with length 2 the same servers get the ordinary
    // reference, where 16 appears as hex 10.
    EXPECT_EQ(BlobLiteral(type, 16, 0), "Null") << type;
    EXPECT_EQ(BlobLiteral(type, 16, 2), ":h00000010_00000002") << type;
  }
  for (TDatabaseType type : {dbInterBase, dbOracle, dbPostgreSQL, dbMySQL})
    EXPECT_EQ(BlobLiteral(type, 16, 0), ":h00000010_00000000") << type;
  EXPECT_EQ(BooleanLiteral(false), "0");
  EXPECT_EQ(BooleanLiteral(true), "-1");
}

// Each row gives the master field, the target field, the rules and the expected sign of master
// against target. For BLOBs of equal length the sign carries no order: 1 just means changed,
// whichever side holds the larger bytes.
TEST(DataValues, ComparisonRules) {
  Value null;
  Value zero(int64_t{0}), one(int64_t{1}), two(int64_t{2});
  Value guidA("{0A1B2C3D-0000-0000-0000-000000000001}"), guidB("{0A1B2C3D-0000-0000-0000-00000000000A}");
  Value a("ABC       "), b("ABC"), c(" ABC"), crlf("ABC\r\n"), apostrophe("D'Avila");
  Value f1(1.2345), f2(1.2346);
  Value t1(platform::db::Timestamp{platform::EncodeDateTime(2024, 1, 1, 8)});
  Value t2(platform::db::Timestamp{platform::EncodeDateTime(2024, 1, 1, 9)});
  Value blobA(platform::db::Binary{"abcd"}), blobB(platform::db::Binary{"abce"}), blobShort(platform::db::Binary{"abc"});
  // A DataField keeps only the address of its value, so every value in the table has to be a named
  // local that outlives the loop; a temporary passed here would dangle.
  auto F = [](TFieldType type, const Value& v) { return DataField{"F", type, &v}; };
  CompareRules plain;
  // The rules are filled by position: the first flag trims trailing blanks, the second compares as
  // a key, and the third member is the database type.
  CompareRules trim{true, false};
  CompareRules key{false, true};
  CompareRules msSql{false, false, dbMSSQL};
  CompareRules paradox{false, false, dbParadox};
  Value empty(platform::db::Binary{""});
  // With six decimals these are 1.000001 and 1.000002, equal in their first four places, so a
  // comparison cut to four places would miss the change.
  Value d1(platform::db::Decimal(1000001, 6)), d2(platform::db::Decimal(1000002, 6));
  CompareRules asa{false, false, dbSybaseASA};
  CompareRules ase{false, false, dbSybaseASE};
  struct Case {
    DataField m, t;
    CompareRules rules;
    int expected;
    const char* what;
  };
  const Case cases[] = {
      {F(ftLargeint, null), F(ftLargeint, null), plain, 0, "both null"},
      {F(ftLargeint, null), F(ftLargeint, one), plain, 1, "null master key sorts after any value"},
      {F(ftLargeint, one), F(ftLargeint, null), plain, -1, "null target"},
      {F(ftLargeint, one), F(ftLargeint, two), plain, -1, "integers"},
      {F(ftLargeint, one), F(ftFloat, f1), plain, 0, "different categories never differ"},
      {F(ftFloat, f1), F(ftFloat, f2), plain, -1, "the fourth decimal counts"},
      {F(ftString, a), F(ftString, b), plain, 1, "padding counts without trimming"},
      {F(ftString, a), F(ftString, b), trim, 0, "trimmed CHAR equals"},
      {F(ftString, c), F(ftString, b), trim, -1, "leading blanks are no padding"},
      {F(ftString, crlf), F(ftString, b), trim, 1, "nor is a line break at the end"},
      {F(ftString, a), F(ftString, b), key, 0, "keys compare as the database orders: trailing blanks ignored"},
      {F(ftString, apostrophe), F(ftString, b), plain, 1, "byte order"},
      {F(ftTimeStamp, t1), F(ftTimeStamp, t2), plain, -1, "same day, other hour"},
      {F(ftBlob, blobA), F(ftBlob, blobB), plain, 1, "equal length, other bytes: changed"},
      {F(ftBlob, blobB), F(ftBlob, blobA), plain, 1, "whichever is larger"},
      {F(ftBlob, blobShort), F(ftBlob, blobA), plain, -1, "shorter"},
      // Sybase ASA, MS SQL, Sybase ASE and Paradox compare a BLOB by its
      // bytes first: a null one is as empty as an empty one.
      {F(ftBlob, null), F(ftBlob, empty), plain, 1, "a null BLOB sorts after an empty one elsewhere"},
      {F(ftBlob, null), F(ftBlob, empty), msSql, 0, "MS SQL: null and empty BLOBs are equal"},
      {F(ftMemo, empty), F(ftMemo, null), paradox, 0, "Paradox: empty and null memos are equal"},
      {F(ftBlob, null), F(ftBlob, blobA), msSql, -1, "MS SQL: a null BLOB is shorter"},
      {F(ftBlob, null), F(ftBlob, empty), asa, 0, "Sybase ASA: null and empty BLOBs are equal"},
      {F(ftBlob, empty), F(ftBlob, null), ase, 0, "Sybase ASE: empty and null BLOBs are equal"},
      {F(ftBCD, d1), F(ftBCD, d2), plain, -1, "decimals differ beyond four places"},
      {F(ftLargeint, one), F(ftSmallint, two), plain, 0, "other integer category: never differ"},
      {F(ftAutoInc, one), F(ftAutoInc, two), plain, 0, "auto-increment values are not compared"},
      {F(ftBoolean, one), F(ftBoolean, zero), plain, 1, "true above false"},
      {F(ftBoolean, zero), F(ftBoolean, one), plain, -1, "false below true"},
      {F(ftGuid, guidA), F(ftGuid, guidB), plain, -1, "GUIDs by their text"},
      {F(ftGuid, guidB), F(ftGuid, guidB), plain, 0, "the same GUID"},
  };
  for (const Case& c : cases) EXPECT_EQ(CompareFieldValues(c.m, c.t, c.rules), c.expected) << c.what;
}

TEST(DataValues, KeyTextsFollowTheDatabaseBytes) {
  // "É" is 0xC9 in WIN1252 and sorts after "Z"; "€" (0x80) sorts before "É"
  // in WIN1252 though its code point is higher.
  EXPECT_EQ(CompareKeyTexts("Z", "É"), -1);
  // By code point (U+20AC against U+00C9) or by UTF-8 bytes (E2 against C3) the result would be 1,
  // so this row fails if the texts are not converted to WIN1252 first.
  EXPECT_EQ(CompareKeyTexts("€", "É"), -1);
  EXPECT_EQ(CompareKeyTexts("A  ", "A"), 0);
}

}  // namespace
}  // namespace updater::engine
