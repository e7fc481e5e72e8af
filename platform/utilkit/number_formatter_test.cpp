/*
 * Checks number and calendar formatting by parsing a pattern, formatting a value through
 * TXFormattingService and comparing the text; a null formatter gives the default form. The
 * separators are settings shared through the service, so a test that changes them calls
 * ResetForTests before it ends. They matter twice: when a pattern is parsed and again when a value
 * is written. Two tests also send a formatter through an archive and back to show that its pattern
 * survives.
 */
#include "utilkit/number_formatter.h"

#include <gtest/gtest.h>

#include "fndkit/stream.h"

namespace {

TXString Fmt(const char* pattern, double v) {
  TXNumberFormatter f;
  f.Parse(pattern);
  f.Finalize();
  TXString out;
  EXPECT_TRUE(TXFormattingService::FormatDouble(&f, v, out).Succeeded());
  return out;
}

struct DoubleCase {
  const char* pattern;
  double value;
  const char* expected;
};

TEST(NumberFormatterTest, NumberPatternTable) {
  // Parentheses take the place of the minus sign, and a percent sign is written without scaling,
  // so 12 gives 12%. In exponent form 0.00125 is 1.25 times ten to the -3, and the half rounds
  // away from zero to 1.3. The value 1e20 is beyond any 64-bit integer, so its digits cannot come
  // from an integer conversion.
  const DoubleCase cases[] = {
      {"0.00", 3.14159, "3.14"},
      {"0.00", -3.145, "-3.15"},        // half away from zero
      {"0.00", -0.001, "0.00"},         // rounds to zero: no sign
      {"#,##0.00", 1234567.891, "1,234,567.89"},
      {"#,##0", 999, "999"},
      {"#,##0", -1000, "-1,000"},
      {"#.00", 0.5, ".50"},
      {"0.##", 2.5, "2.5"},
      {"0.##", 2.0, "2"},
      {"000", 7, "007"},
      {"-0.00", -5, "-5.00"},           // literal sign of a negative section
      {"(0.00)", -5, "(5.00)"},
      {"0.00 \"EUR\"", 12, "12.00 EUR"},
      {"\\$0", 4, "$4"},
      {"0%", 12, "12%"},
      {"0.00E+00", 12345, "1.23E+04"},
      {"0.0E-0", 0.00125, "1.3E-3"},
      {"0.00E+00", 9.999, "1.00E+01"},  // carry into the exponent
      {"\"n/a\"", 5, "n/a"},
      {"0.##########", 0.1, "0.1"},
      {"0.##########", 90100, "90100"},
      {"0.0#", 2.0, "2.0"},             // trailing zeros down to the least decimals
      {"0.####", 1.05, "1.05"},         // zeros inside the decimals stay
      {"0.0###", 3.0001, "3.0001"},
      {"0", 1e20, "100000000000000000000"},
  };
  for (const auto& c : cases) EXPECT_EQ(Fmt(c.pattern, c.value), c.expected) << c.pattern << " " << c.value;
}

TEST(NumberFormatterTest, IntegersAndDefaults) {
  TXString out;
  EXPECT_TRUE(TXFormattingService::FormatLong(nullptr, -42, out).Succeeded());
  EXPECT_EQ(out, "-42");
  // The magnitude is one more than INT64_MAX, so negating the value as a signed 64-bit number
  // would overflow.
  EXPECT_TRUE(TXFormattingService::FormatLong(nullptr, INT64_MIN, out).Succeeded());
  EXPECT_EQ(out, "-9223372036854775808");
  EXPECT_TRUE(TXFormattingService::FormatULong(nullptr, 4000000000u, out).Succeeded());
  EXPECT_EQ(out, "4000000000");
  EXPECT_TRUE(TXFormattingService::FormatDouble(nullptr, 2.5, out).Succeeded());
  EXPECT_EQ(out, "2.5");
  TXNumberFormatter f;
  f.Parse("#,##0.00");
  EXPECT_TRUE(TXFormattingService::FormatLong(&f, 1234, out).Succeeded());  // finalised on first use
  EXPECT_EQ(out, "1,234.00");
  EXPECT_EQ(TXFormattingService::GetDefaultFormatter(7), nullptr);
}

TEST(NumberFormatterTest, SeparatorsApplyWhenWriting) {
  TXNumberFormatter f;
  f.Parse("#,##0.00");
  f.Finalize();
  // The pattern was parsed with the default separators; the new ones replace only the characters
  // written, so 1234.5 keeps its grouping and two decimals.
  TXFormatSettings s;
  s.decimalSeparator = ',';
  s.thousandsSeparator = ' ';
  TXFormattingService::SetSettings(s);
  TXString out;
  EXPECT_TRUE(TXFormattingService::FormatDouble(&f, 1234.5, out).Succeeded());
  EXPECT_EQ(out, "1 234,50");
  TXFormattingService::ResetForTests();
  EXPECT_TRUE(TXFormattingService::FormatDouble(&f, 1234.5, out).Succeeded());
  EXPECT_EQ(out, "1,234.50");
}

// A pattern is read with the separators in effect when it is parsed, and
// keeps that meaning through copies and its stored form.
TEST(NumberFormatterTest, PatternSeparatorsAreThoseOfParseTime) {
  TXFormatSettings swapped;
  swapped.decimalSeparator = ',';
  swapped.thousandsSeparator = ' ';
  // Must come before Parse: with the comma as decimal separator the pattern asks for two decimals.
  // The space, though now the thousands separator, comes out as plain text before the percent
  // sign.
  TXFormattingService::SetSettings(swapped);
  TXNumberFormatter f;
  f.Parse("0,00 %");
  f.Finalize();
  TXFormattingService::ResetForTests();
  TXString out;
  EXPECT_TRUE(TXFormattingService::FormatDouble(&f, 12.5, out).Succeeded());
  EXPECT_EQ(out, "12.50 %");  // two decimals, written with today's separator
  TXMemoryOutputStream os;
  {
    TXArchiveOut ar(os);
    ASSERT_TRUE(f.WriteSelf(ar));
    ASSERT_TRUE(ar.Flush());
  }
  TXMemoryInputStream is(os.GetData());
  TXArchiveIn in(is);
  TXNumberFormatter back;
  // The settings are back to the defaults here, so the same output shows that the stored form kept
  // the parse-time reading.
  ASSERT_TRUE(back.ReadSelf(in));
  EXPECT_TRUE(TXFormattingService::FormatDouble(&back, 12.5, out).Succeeded());
  EXPECT_EQ(out, "12.50 %");
}

TEST(NumberFormatterTest, CalendarOperations) {
  TXString out;
  int32_t day = TXDate::FromYMD(2026, 12, 21).GetDayNumber();
  EXPECT_TRUE(TXFormattingService::FormatDate(nullptr, day, out).Succeeded());
  EXPECT_EQ(out, "21/12/2026");
  // This is 46,862 seconds after midnight: 13 hours leave 62 seconds, which make 1 minute and 2
  // seconds.
  EXPECT_TRUE(TXFormattingService::FormatTime(nullptr, 3600 * 13 + 62, out).Succeeded());
  EXPECT_EQ(out, "13:01:02");
  TXNumberFormatter f;
  f.Parse("yyyy-mm-dd hh:nn");
  TXDateTime dt = TXFormattingService::MakeDateTime(day, 0, 0, 0, TXFormattingService::GetSettings());
  EXPECT_TRUE(TXFormattingService::FormatDateTime(&f, dt, out).Succeeded());
  EXPECT_EQ(out, "2026-12-21 00:00");
  // A time field asked of a date fails with an empty text.
  EXPECT_FALSE(TXFormattingService::FormatDate(&f, day, out).Succeeded());
  EXPECT_TRUE(out.IsEmpty());
  EXPECT_FALSE(TXFormattingService::MakeDateTime(int64_t{1} << 40, 0, 0, 0, {}).IsValid());
  // The pattern is read once, and again after each Parse; copies keep it.
  f.Parse("d mmm yy");
  EXPECT_TRUE(TXFormattingService::FormatDate(&f, day, out).Succeeded());
  EXPECT_EQ(out, "21 Dec 26");
  // Taken before the next Parse, so the copy must still write dates while f, now asking for hours,
  // refuses them.
  TXNumberFormatter copy(f);
  f.Parse("hh");
  EXPECT_TRUE(TXFormattingService::FormatDate(&copy, day, out).Succeeded());
  EXPECT_EQ(out, "21 Dec 26");
  EXPECT_FALSE(TXFormattingService::FormatDate(&f, day, out).Succeeded());
}

TEST(NumberFormatterTest, StoredFormAndCopyKeepPattern) {
  TXNumberFormatter f;
  f.Parse("#,##0.0");
  TXMemoryOutputStream os;
  {
    TXArchiveOut ar(os);
    ar.WriteObject(&f);
    ASSERT_TRUE(ar.Flush());
  }
  TXMemoryInputStream is(os.GetData());
  TXArchiveIn in(is);
  TXNumberFormatter* back = nullptr;
  // The object read back belongs to the test, hence the delete at the end.
  ASSERT_TRUE(in.ReadObjectAs(back, true));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetPatternText(), "#,##0.0");
  TXNumberFormatter copy(*back);
  TXString out;
  EXPECT_TRUE(TXFormattingService::FormatDouble(&copy, 1234.56, out).Succeeded());
  EXPECT_EQ(out, "1,234.6");
  delete back;
}

}  // namespace
