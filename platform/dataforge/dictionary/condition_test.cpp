/*
 * Checks the value test, the state query and the stored form of a condition, both written directly
 * and as an object of an archive. One sample with four kinds of value feeds most tests. The damage
 * test starts from a filled condition, so that a partly applied read would show.
 */
#include "dataforge/dictionary/condition.h"

#include <gtest/gtest.h>

#include <memory>

#include "fndkit/archive.h"
#include "fndkit/stream.h"

namespace {

// Takes the condition by value because SerializeOut is not const, while some callers hold a const
// sample.
std::vector<uint8_t> Store(TXCondition c) {
  TXMemoryOutputStream out;
  {
    TXArchiveOut ar(out);
    EXPECT_TRUE(c.SerializeOut(ar).Succeeded());
    ar.Flush();
  }
  return out.TakeData();
}

// Covers a text with a quote in it, a negative integer, a fraction and an empty value, so each
// kind passes through the stored form.
TXCondition Sample() {
  TXCondition c(3, 7);
  c.AddValue(TXTypedValue::FromString("a\"b"));
  c.AddValue(TXTypedValue::FromLong(-4));
  c.AddValue(TXTypedValue::FromDouble(2.5));
  c.AddValue(TXTypedValue());
  return c;
}

TEST(ConditionTest, StoredFormRoundTrips) {
  const TXCondition c = Sample();
  TXMemoryInputStream in(Store(c));
  TXArchiveIn ar(in);
  TXCondition read;
  ASSERT_TRUE(read.SerializeIn(ar).Succeeded());
  EXPECT_TRUE(read == c);
  EXPECT_EQ(read.GetFirstVariable(), 3u);
  EXPECT_EQ(read.GetSecondVariable(), 7u);
  ASSERT_EQ(read.GetValueCount(), 4);
  EXPECT_EQ(read.GetValue(0).GetKind(), kTXValueString);
  // Nothing may remain: reading has to consume exactly the bytes that writing produced.
  EXPECT_EQ(ar.GetRemaining(), 0u);
}

TEST(ConditionTest, DamagedStoredFormFailsAndKeepsCondition) {
  const std::vector<uint8_t> data = Store(Sample());
  // Every truncation, and a count far beyond what remains.
  std::vector<std::vector<uint8_t>> cases;
  // The prefixes run from no bytes at all up to all but the last one.
  for (size_t n = 0; n < data.size(); ++n) cases.emplace_back(data.begin(), data.begin() + n);
  std::vector<uint8_t> big = data;
  // The two variables take bytes 0 to 7, so bytes 8 to 11 are the value count.
  big[8] = 0xff;
  big[9] = 0xff;
  big[10] = 0xff;
  big[11] = 0x0f;
  cases.push_back(big);
  for (const auto& bytes : cases) {
    TXMemoryInputStream in(bytes);
    TXArchiveIn ar(in);
    TXCondition read(1, 2);
    // The old content differs from the sample in both variables and in its list, so the checks
    // below can tell a kept condition from an overwritten one.
    read.AddValue(TXTypedValue::FromLong(9));
    EXPECT_FALSE(read.SerializeIn(ar).Succeeded()) << bytes.size();
    EXPECT_EQ(read.GetFirstVariable(), 1u);
    ASSERT_EQ(read.GetValueCount(), 1);
    EXPECT_EQ(read.GetValue(0), TXTypedValue::FromLong(9));
  }
}

TEST(ConditionTest, ValueTestAndState) {
  TXCondition c(3, 7);
  EXPECT_EQ(c.GetState(), 0);
  // The same empty value is accepted further down, once the sample lists an empty value itself.
  EXPECT_EQ(c.TestValue(TXTypedValue()), 0);  // an empty list accepts nothing
  c = Sample();
  EXPECT_EQ(c.GetState(), 1);
  struct Case {
    TXTypedValue value;
    int32_t expected;
  } cases[] = {
      {TXTypedValue::FromString("a\"b"), 1},
      {TXTypedValue::FromString("a"), 0},
      {TXTypedValue::FromDouble(-4), 1},  // numbers compare by value
      {TXTypedValue::FromLong(2), 0},
      {TXTypedValue::FromString("-4"), 0},  // a text never equals a number
      {TXTypedValue(), 1},
  };
  for (const Case& k : cases) EXPECT_EQ(c.TestValue(k.value), k.expected) << k.value.GetText().c_str();
  c.RemoveAllValues();
  EXPECT_EQ(c.GetState(), 0);
}

// Sections store their condition as an object: the class is known by name.
TEST(ConditionTest, StoredAsAnObject) {
  TXCondition c = Sample();
  TXMemoryOutputStream out;
  {
    TXArchiveOut ar(out);
    ar.WriteObject(&c);
    ar.Flush();
  }
  TXMemoryInputStream in(out.TakeData());
  TXArchiveIn ar(in);
  TXCondition* read = nullptr;
  ASSERT_TRUE(ar.ReadObjectAs(read, true));
  // The archive hands over a new object that the caller must delete; taking ownership at once
  // frees it even when a check below ends the test.
  std::unique_ptr<TXCondition> owned(read);
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(*read == c);
}

}  // namespace
