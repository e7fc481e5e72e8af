/*
 * Checks how TXTypedValue builds, prints, compares, converts and stores its values. Values are
 * made with the From... factories and compared with expected texts, getter results or other
 * values, so a new kind needs an entry in the text, equality, order and storage tables. The
 * storage tests write through a TXArchiveOut into memory and read the same bytes back through a
 * TXArchiveIn, which ties SerializeOut and SerializeIn to one byte layout. The tests share no
 * state.
 */
#include "cubestore/typed_value.h"

#include <gtest/gtest.h>

#include <limits>

#include "fndkit/archive.h"
#include "fndkit/stream.h"

namespace {

using V = TXTypedValue;

TEST(TypedValue, TextForms) {
  // A time is a count of seconds since midnight, so the 61 in the date-time row prints as one
  // minute and one second, "00:01:01".
  struct Case {
    V v;
    const char* text;
  } cases[] = {
      {V(), ""},
      {V::FromError(16), "#ERR16"},
      {V::FromBoolean(true), "1"},
      {V::FromBoolean(false), "0"},
      {V::FromCharacter('A'), "A"},
      {V::FromString("a \"b\""), "a \"b\""},
      {V::FromLong(-42), "-42"},
      {V::FromULong(4000000000u), "4000000000"},
      {V::FromDouble(0.1), "0.1"},
      {V::FromDouble(1e21), "1e+21"},
      {V::FromDate(0), "1899-12-30"},
      {V::FromDate(TXMakeDateNumber(2026, 12, 21)), "2026-12-21"},
      {V::FromTime(TXMakeTimeNumber(13, 5, 9)), "13:05:09"},
      {V::FromDateTime(TXMakeDateNumber(2000, 2, 29), 61), "2000-02-29 00:01:01"},
      {V::FromReference(7), "#REF7"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.v.GetText(), TXString(c.text)) << c.text;
}

TEST(TypedValue, DoubleTextReadsBackExactly) {
  // 0.1 and 1.0 / 3 have no exact binary form, so this holds only if the text carries enough
  // digits to lead back to the same double. The comparison is exact on purpose, with no tolerance.
  for (double d : {0.1, 1.0 / 3, -2.5e-300, 123456789.125, 1e21}) {
    bool ok = false;
    EXPECT_EQ(V::FromDouble(d).GetText().ToDouble(&ok), d);
    EXPECT_TRUE(ok);
  }
}

// Day 0 is 1899-12-30, so 1899-12-31 is day 1 and 1900-01-01 is day 2. Earlier dates have negative
// numbers.
TEST(TypedValue, DateNumbers) {
  EXPECT_EQ(TXMakeDateNumber(1899, 12, 30), 0);
  EXPECT_EQ(TXMakeDateNumber(1900, 1, 1), 2);
  EXPECT_EQ(TXMakeDateNumber(1998, 7, 24), 36000);
  int y, m, d;
  // Splitting and joining must be inverse on both sides of day 0; -1 catches a division that
  // rounds the wrong way for negative days.
  for (int32_t n : {-700000, -1, 0, 36000, 60000, 2900000}) {
    TXSplitDateNumber(n, y, m, d);
    EXPECT_EQ(TXMakeDateNumber(y, m, d), n);
  }
  V dt = V::FromDateTime(36000, 3600);
  // Word 0 holds the day and word 1 the seconds, the same pair that GetDateNumber and
  // GetTimeNumber give.
  EXPECT_EQ(dt.GetDateTimeWord(0), 36000u);
  EXPECT_EQ(dt.GetDateTimeWord(1), 3600u);
  EXPECT_EQ(dt.GetDateNumber(), 36000);
  EXPECT_EQ(dt.GetTimeNumber(), 3600);
}

// Numeric kinds are equal by value, whatever their kind: Long 2 equals Double 2.0, and true equals
// 1. Long -1 and ULong 4294967295 share one 32-bit pattern, yet must differ. Dates, times and
// numbers with the same count stay unequal.
TEST(TypedValue, EqualityIsTyped) {
  struct Case {
    V a, b;
    bool equal;
  } cases[] = {
      {V(), V(), true},
      {V(), V::FromLong(0), false},
      {V(), V::FromString(""), false},
      {V::FromLong(2), V::FromDouble(2.0), true},
      {V::FromULong(2), V::FromLong(2), true},
      {V::FromLong(-1), V::FromULong(4294967295u), false},
      {V::FromBoolean(true), V::FromLong(1), true},
      {V::FromString("2"), V::FromLong(2), false},
      {V::FromCharacter('x'), V::FromString("x"), true},
      {V::FromDate(5), V::FromLong(5), false},
      {V::FromDate(5), V::FromDate(5), true},
      {V::FromTime(5), V::FromDate(5), false},
      {V::FromDateTime(1, 2), V::FromDateTime(1, 2), true},
      {V::FromDateTime(1, 2), V::FromDateTime(1, 3), false},
      {V::FromError(16), V::FromError(16), true},
      {V::FromError(16), V::FromError(17), false},
      {V::FromDouble(std::numeric_limits<double>::quiet_NaN()), V::FromDouble(1), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(V::Equals(c.a, c.b), c.equal) << c.a.GetText().str() << " vs " << c.b.GetText().str();
    // Equality must not depend on which side a kind stands, so each pair is also tried the other
    // way round.
    EXPECT_EQ(V::Equals(c.b, c.a), c.equal);
  }
}

// Empty comes first, then numbers by value, texts, dates, times, date-times and errors. The kind
// goes before the count: date 10 sorts ahead of time 1. A character sorts as a text, here between
// "A" and "a".
TEST(TypedValue, SortOrder) {
  // In ascending order.
  V order[] = {V(),
               V::FromLong(-3),
               V::FromBoolean(false),
               V::FromDouble(0.5),
               V::FromULong(4000000000u),
               V::FromString(""),
               V::FromString("A"),
               V::FromCharacter('B'),
               V::FromString("a"),
               V::FromDate(-5),
               V::FromDate(10),
               V::FromTime(1),
               V::FromDateTime(1, 5),
               V::FromDateTime(2, 0),
               V::FromError(1)};
  const size_t n = sizeof order / sizeof order[0];
  for (size_t i = 0; i < n; ++i) {
    EXPECT_EQ(V::Compare(order[i], order[i]), 0) << i;
    // Comparing each value with all later ones, not just its neighbour, also shows that the order
    // is transitive.
    for (size_t j = i + 1; j < n; ++j) {
      EXPECT_LT(V::Compare(order[i], order[j]), 0) << i << " " << j;
      EXPECT_GT(V::Compare(order[j], order[i]), 0) << i << " " << j;
    }
  }
}

TEST(TypedValue, ConversionsAndZero) {
  // Starts as true so that the failed conversion below is seen to clear it.
  bool ok = true;
  EXPECT_EQ(V::FromString("3").ToDouble(&ok), 0);
  EXPECT_FALSE(ok);
  // The fraction is cut off toward zero; rounding would give -3.
  EXPECT_EQ(V::FromDouble(-2.9).ToLong(&ok), -2);
  EXPECT_TRUE(ok);
  // 1e300 is far beyond a 64-bit integer, so the conversion has to report failure through the
  // flag.
  V::FromDouble(1e300).ToLong(&ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(V::NumericZero(0).GetKind(), kTXValueLong);
  EXPECT_EQ(V::NumericZero(1).GetKind(), kTXValueULong);
  EXPECT_EQ(V::NumericZero(2).GetKind(), kTXValueDouble);
  EXPECT_EQ(V::NumericZero(3).GetKind(), kTXValueEmpty);
  V e;
  e.SetError(kTXErrorNoValue);
  EXPECT_EQ(e.GetKind(), kTXValueError);
  EXPECT_EQ(e.GetErrorCode(), 18u);
  EXPECT_EQ(V::FromLong(3).GetErrorCode(), 0u);
}

TEST(TypedValue, StoredFormRoundTrips) {
  V values[] = {V(), V::FromError(17), V::FromBoolean(true), V::FromCharacter('\''),
                V::FromString("x\0y"), V::FromLong(-7), V::FromULong(9), V::FromDouble(-0.25),
                V::FromDate(36000), V::FromTime(86399), V::FromDateTime(-3, 4), V::FromReference(99)};
  TXMemoryOutputStream out;
  {
    TXArchiveOut ar(out);
    for (const V& v : values) EXPECT_TRUE(v.SerializeOut(ar).Succeeded());
    ar.Flush();
  }
  std::vector<uint8_t> bytes = out.GetData();
  EXPECT_EQ(bytes[0], 0);  // u16 kind 0, little-endian
  EXPECT_EQ(bytes[1], 0);
  TXMemoryInputStream in(bytes);
  // One archive reads the values in sequence, so a value that takes too many or too few bytes also
  // spoils those after it.
  TXArchiveIn ar(in);
  for (const V& v : values) {
    // Starts with a value of another kind and content, so that a read which changes nothing cannot
    // pass.
    V back = V::FromLong(123);
    ASSERT_TRUE(back.SerializeIn(ar).Succeeded());
    EXPECT_EQ(back.GetKind(), v.GetKind());
    EXPECT_TRUE(V::Equals(back, v)) << v.GetText().str();
  }
}

TEST(TypedValue, DamagedStoredFormFails) {
  // Unknown kind 11; a string whose length runs past the end; a cut double.
  std::vector<std::vector<uint8_t>> damaged = {
      {11, 0, 0, 0, 0, 0}, {4, 0, 200, 0, 0, 0, 'a'}, {7, 0, 1, 2, 3}, {5}};
  // The last sample ends inside the two-byte kind itself.
  for (const auto& bytes : damaged) {
    TXMemoryInputStream in(bytes);
    TXArchiveIn ar(in);
    V v = V::FromLong(5);
    EXPECT_FALSE(v.SerializeIn(ar).Succeeded());
    EXPECT_EQ(v.GetLong(), 5);  // untouched
  }
}

}  // namespace
