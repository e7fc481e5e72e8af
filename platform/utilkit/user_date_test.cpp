// Dates typed by the user: the locale's order, the year window, times, and
// texts that name no real date.
#include "utilkit/user_date.h"

#include <gtest/gtest.h>

#include "utilkit/number_formatter.h"

namespace {

struct Case {
  const char* typed;
  const char* kept;  // empty: refused
};

// The default format puts the day first, so "3/2/2026" is 3 February, while a text that starts
// with a four-digit year keeps its order. Two-digit years change century between 29 and 30:
// "1/1/29" gives 2029 and "1/1/30" gives 1930.
TEST(UserDateTest, TypedDatesAreReadInTheUsersOrderAndKeptAsOneText) {
  const Case cases[] = {
      {"3/2/2026", "2026-02-03"},          {"03.02.2026", "2026-02-03"},
      {"3-2-26", "2026-02-03"},            {"31 12 1999", "1999-12-31"},
      {"1/1/30", "1930-01-01"},            {"1/1/29", "2029-01-01"},
      {"  29/2/2024 ", "2024-02-29"},      {"2026-02-03", "2026-02-03"},
      {"3/2/2026 14:05", "2026-02-03 14:05:00"}, {"3/2/2026 23:59:59", "2026-02-03 23:59:59"},
      {"29/2/2023", ""},                   {"31/4/2026", ""},
      {"0/1/2026", ""},                    {"1/13/2026", ""},
      {"1/1/202", ""},                     {"1//2026", ""},
      {"1/1", ""},                         {"1/1/2026/1", ""},
      {"tomorrow", ""},                    {"", ""},
      {"3/2/2026 24:00", ""},              {"3/2/2026 12:60", ""},
      {"10\"+1", ""},                      {"1/1/2026'", ""},
  };
  for (const Case& c : cases) {
    TXDate date;
    TXTime time;
    const bool read = TXParseUserDate(c.typed, date, &time);
    EXPECT_EQ(read, *c.kept != 0) << c.typed;
    // The time address is passed even when no time was typed; "3/2/2026" must still come back
    // without a time part.
    if (read) { EXPECT_EQ(TXFormatDateValue(date, &time).str(), c.kept) << c.typed; }
  }
}

TEST(UserDateTest, AMonthFirstLocaleReadsMonthFirst) {
  TXNumberFormatter* f = TXFormattingService::GetDefaultFormatter(TXFormattingService::kDefaultDate);
  ASSERT_NE(f, nullptr);
  // The formatter is the shared default one, so its pattern is put back before the first ASSERT
  // after the change. A failed ASSERT leaves the test at once and would otherwise hand month-first
  // dates to later tests.
  const TXString saved = f->GetPatternText();
  f->Parse("mm/dd/yyyy");
  f->Finalize();
  TXDate date;
  const bool read = TXParseUserDate("3/2/2026", date);
  const TXString monthFirst = TXFormatDateValue(date);
  const bool dayThirteen = TXParseUserDate("13/2/2026", date);
  f->Parse(saved);
  f->Finalize();
  ASSERT_TRUE(read);
  EXPECT_EQ(monthFirst.str(), "2026-03-02");
  EXPECT_FALSE(dayThirteen);  // no month 13
  ASSERT_TRUE(TXParseUserDate("3/2/2026", date));
  EXPECT_EQ(TXFormatDateValue(date).str(), "2026-02-03");  // day first again
}

TEST(UserDateTest, ARefusedTextLeavesTheOutputsAlone) {
  TXDate date = TXDate::FromYMD(2000, 1, 1);
  TXTime time = TXTime::FromHMS(1, 2, 3);
  // The time is valid and only the day is not, so this shows that neither output is written unless
  // the whole text reads.
  EXPECT_FALSE(TXParseUserDate("31/2/2026 10:00", date, &time));
  EXPECT_EQ(TXFormatDateValue(date, &time).str(), "2000-01-01 01:02:03");
  EXPECT_EQ(TXFormatDateValue(TXDate()).str(), "");
}

}  // namespace
