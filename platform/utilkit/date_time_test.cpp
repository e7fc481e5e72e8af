/*
 * Checks the calendar values and the time span at the edges of their ranges, in their formatted
 * text and in their stored bytes. Most tests walk a table of cases and print the failing row. The
 * stored-form tests write a value to memory through an archive and read it back, whole, cut short
 * or with bad numbers. The clock test changes state shared by the process, so it has to put the
 * system clock back before it ends.
 */
#include "utilkit/date_time.h"

#include <gtest/gtest.h>

#include <functional>

#include "fndkit/stream.h"
#include "utilkit/time_span.h"

namespace {

TEST(Date, FieldsValidityAndDayNumbers) {
  struct Case {
    int y, m, d;
    bool valid;
    int32_t dayNumber;  // checked when valid
  };
  // The first rows fix the base: 30 December 1899 is 0, so 1 January 1900 is 2. The leap rows
  // cover the century rule: 2000 divides by 400 and has a 29 February, 1900 does not. The
  // remaining rows step just outside a limit.
  const Case cases[] = {
      {1899, 12, 30, true, 0},       {1900, 1, 1, true, 2},       {1970, 1, 1, true, 25569},
      {2000, 2, 29, true, 36585},    {1, 1, 1, true, TXDate::kMinDayNumber},
      {9999, 12, 31, true, TXDate::kMaxDayNumber},
      {1900, 2, 29, false, 0},       {2023, 2, 29, false, 0},     {2026, 4, 31, false, 0},
      {2026, 13, 1, false, 0},       {2026, 0, 1, false, 0},      {2026, 1, 0, false, 0},
      {0, 12, 31, false, 0},         {10000, 1, 1, false, 0},
  };
  for (const Case& c : cases) {
    TXDate d = TXDate::FromYMD(c.y, c.m, c.d);
    EXPECT_EQ(d.IsValid(), c.valid) << c.y << "-" << c.m << "-" << c.d;
    // An unset date answers 0 for its fields, so the comparisons below would mean nothing for
    // these rows.
    if (!c.valid) continue;
    EXPECT_EQ(d.GetDayNumber(), c.dayNumber) << c.y;
    EXPECT_EQ(d.GetYear(), c.y);
    EXPECT_EQ(d.GetMonth(), c.m);
    EXPECT_EQ(d.GetDay(), c.d);
  }
  EXPECT_EQ(TXDate::FromYMD(1899, 12, 30).GetDayOfWeek(), 6);  // a Saturday
  EXPECT_EQ(TXDate::FromYMD(2026, 12, 21).GetDayOfWeek(), 1);  // a Monday
  EXPECT_FALSE(TXDate::FromDayNumber(TXDate::kMaxDayNumber + 1).IsValid());
  EXPECT_EQ(TXDate().GetDayOfWeek(), -1);
  // Every day number of a stretch over a leap day reads back through its fields.
  for (int32_t n = 36500; n < 37000; ++n) {
    TXDate d = TXDate::FromDayNumber(n);
    EXPECT_EQ(TXDate::FromYMD(d.GetYear(), d.GetMonth(), d.GetDay()).GetDayNumber(), n);
  }
}

TEST(Time, Validity) {
  EXPECT_TRUE(TXTime::FromHMS(23, 59, 59).IsValid());
  EXPECT_EQ(TXTime::FromHMS(23, 59, 59).GetSeconds(), 86399);
  // Each row breaks one limit only. The first names std::tuple so that the list's element type can
  // be deduced; the others convert to it.
  for (auto [h, m, s] : {std::tuple{24, 0, 0}, {0, 60, 0}, {0, 0, 60}, {-1, 0, 0}})
    EXPECT_FALSE(TXTime::FromHMS(h, m, s).IsValid()) << h << ":" << m << ":" << s;
  EXPECT_FALSE(TXTime::FromSeconds(86400).IsValid());
  EXPECT_FALSE(TXDateTime(TXDate::FromYMD(2026, 1, 1), TXTime()).IsValid());
}

TEST(CalendarFormat, Patterns) {
  // Single-digit day, month, minute and second show whether a pattern pads with zeros, and hour 14
  // tells the 24-hour clock from the 12-hour one.
  const TXDateTime dt = TXDateTime::FromFields(2026, 3, 5, 14, 7, 9);
  struct Case {
    const char* pattern;
    const char* text;
  };
  const Case cases[] = {
      {"dd/mm/yyyy", "05/03/2026"},
      {"d/m/yy", "5/3/26"},
      {"dddd d mmmm yyyy", "Thursday 5 March 2026"},
      {"ddd mmm", "Thu Mar"},
      {"hh:nn:ss", "14:07:09"},
      {"h:nn AM/PM", "2:07 PM"},
      {"hh am/pm", "02 PM"},
      {"\"Day\" d", "Day 5"},
      {"\\d d", "d 5"},
      {"yyyy-mm-dd\"T\"hh:nn", "2026-03-05T14:07"},
      {"", ""},
  };
  for (const Case& c : cases) {
    TXString out;
    EXPECT_TRUE(dt.Format(c.pattern, out).Succeeded()) << c.pattern;
    EXPECT_EQ(out, TXString(c.text)) << c.pattern;
  }
  TXString out = "x";
  // Hour 0 must read 12 on the 12-hour clock, not 0.
  EXPECT_TRUE(TXDateTime::FromFields(2026, 1, 1, 0, 5, 0).Format("h AM/PM", out).Succeeded());
  EXPECT_EQ(out, TXString("12 AM"));
  EXPECT_FALSE(TXDate::FromYMD(2026, 1, 1).Format("hh", out).Succeeded());  // a date has no hours
  EXPECT_FALSE(TXTime::FromHMS(1, 2, 3).Format("dd", out).Succeeded());
  EXPECT_FALSE(TXDateTime().Format("dd", out).Succeeded());
  EXPECT_TRUE(out.IsEmpty());
}

TEST(TimeSpan, FieldsFormatAndYesNoTest) {
  TXTimeSpan edit = TXTimeSpan::FromHMS(1, 2, 3);
  EXPECT_TRUE(edit.IsSet());
  // 1 * 3600 + 2 * 60 + 3 = 3723.
  EXPECT_EQ(edit.GetTotalSeconds(), 3723);
  TXString out;
  EXPECT_TRUE(edit.Format("h:nn:ss", out).Succeeded());
  EXPECT_EQ(out, TXString("1:02:03"));
  // A time of day cannot hold 30 hours; a span must print them whole and not as 6.
  EXPECT_TRUE(TXTimeSpan::FromHMS(30, 0, 0).Format("hh:nn", out).Succeeded());
  EXPECT_EQ(out, TXString("30:00"));  // total hours
  EXPECT_FALSE(edit.Format("dd", out).Succeeded());
  EXPECT_FALSE(TXTimeSpan().IsSet());
  EXPECT_FALSE(TXTimeSpan().Format("h", out).Succeeded());
  EXPECT_FALSE(TXTimeSpan::FromHMS(-1, 0, 0).IsSet());
  // Multiplying this many hours by 3600 does not fit in 64 bits, so the factory has to refuse it.
  EXPECT_FALSE(TXTimeSpan::FromHMS(INT64_MAX, 0, 0).IsSet());  // no overflow
}

TEST(CalendarClock, NowFollowsTheTestClock) {
  const TXDateTime fixed = TXDateTime::FromFields(2026, 12, 21, 19, 0, 0);
  TXDateTime::SetNowForTests(fixed);
  // These are EXPECT and not ASSERT checks: a failure carries on to ResetForTests(), so the fixed
  // time does not leak into later tests.
  EXPECT_TRUE(TXDateTime::Now() == fixed);
  EXPECT_TRUE(TXDate::Today() == fixed.GetDate());
  TXDateTime::ResetForTests();
  EXPECT_TRUE(TXDateTime::Now().IsValid());
}

// Answers the bytes a value writes. The inner scope destroys the archive before the stream's data
// is taken.
std::vector<uint8_t> Stored(TXFirst& value) {
  TXMemoryOutputStream out;
  {
    TXArchiveOut ar(out);
    EXPECT_TRUE(value.SerializeOut(ar).Succeeded());
  }
  return out.TakeData();
}

// Reads `value` back from each prefix of its bytes, from none up to the full length. For a 5-byte
// date, lengths 0 to 4 must fail and leave the target equal to `other`, and length 5 must give
// `value`. The two arguments must differ, or an untouched target could not be told from a read
// one.
template <class T>
void ExpectRoundTripAndTruncation(T value, T other) {
  std::vector<uint8_t> bytes = Stored(value);
  for (size_t n = 0; n <= bytes.size(); ++n) {
    TXMemoryInputStream in(std::span<const uint8_t>(bytes.data(), n));
    TXArchiveIn ar(in);
    T target(other);
    bool ok = target.SerializeIn(ar).Succeeded();
    EXPECT_EQ(ok, n == bytes.size()) << n;
    EXPECT_TRUE(ok ? target == value : target == other) << n;
  }
}

// The pairs go both ways: a set value read over an unset one, and an unset value read over a set
// one, which must clear it.
TEST(CalendarStoredForm, RoundTripsAndTruncation) {
  ExpectRoundTripAndTruncation(TXDate::FromYMD(2026, 2, 28), TXDate::FromYMD(1, 1, 1));
  ExpectRoundTripAndTruncation(TXDate(), TXDate::FromYMD(1, 1, 1));
  ExpectRoundTripAndTruncation(TXTime::FromHMS(1, 2, 3), TXTime());
  ExpectRoundTripAndTruncation(TXDateTime::FromFields(2026, 12, 21, 23, 59, 59), TXDateTime());
  ExpectRoundTripAndTruncation(TXDateTime(), TXDateTime::FromFields(2000, 1, 1, 0, 0, 0));
  ExpectRoundTripAndTruncation(TXTimeSpan::FromHMS(1, 2, 3), TXTimeSpan());
  ExpectRoundTripAndTruncation(TXTimeSpan(), TXTimeSpan::FromSeconds(5));
}

TEST(CalendarStoredForm, DamagedValuesFail) {
  // Writes raw numbers straight to an archive, since the classes' own factories would not produce
  // these values.
  auto bytes = [](const std::function<void(TXArchiveOut&)>& body) {
    TXMemoryOutputStream out;
    {
      TXArchiveOut ar(out);
      body(ar);
    }
    return out.TakeData();
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> data;
    TXFirst* target;
  };
  TXDate date;
  TXTime time;
  TXDateTime dateTime;
  TXTimeSpan span;
  // The first row has a number in range, so only its validity byte can cause the failure; the
  // others have a good validity byte and a bad number.
  const Case cases[] = {
      {"date validity 2", bytes([](TXArchiveOut& ar) { ar << uint8_t{2} << int32_t{0}; }), &date},
      {"date past 9999", bytes([](TXArchiveOut& ar) { ar << uint8_t{1} << int32_t{TXDate::kMaxDayNumber + 1}; }),
       &date},
      {"time of 86400 s", bytes([](TXArchiveOut& ar) { ar << uint8_t{1} << int32_t{86400}; }), &time},
      {"date-time with a bad time", bytes([](TXArchiveOut& ar) { ar << uint8_t{1} << int32_t{0} << int32_t{-1}; }),
       &dateTime},
      {"negative span", bytes([](TXArchiveOut& ar) { ar << uint8_t{1} << int64_t{-1}; }), &span},
  };
  for (const Case& c : cases) {
    TXMemoryInputStream in(c.data);
    TXArchiveIn ar(in);
    EXPECT_FALSE(c.target->SerializeIn(ar).Succeeded()) << c.name;
    // The archive itself must be failed too, so that a caller reading further values from it
    // notices.
    EXPECT_FALSE(ar.IsValid()) << c.name;
  }
  // The targets began unset and are shared between rows, so this shows that no failed read stored
  // anything.
  EXPECT_FALSE(date.IsValid() || time.IsValid() || dateTime.IsValid() || span.IsSet());
}

}  // namespace
