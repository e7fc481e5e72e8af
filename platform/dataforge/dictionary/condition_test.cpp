#include "dataforge/dictionary/condition.h"

#include <gtest/gtest.h>

#include "fndkit/archive.h"
#include "fndkit/stream.h"

namespace {

std::vector<uint8_t> Store(const TXCondition& c) {
  TXMemoryOutputStream out;
  {
    TXArchiveOut ar(out);
    EXPECT_TRUE(c.SerializeOut(ar).Succeeded());
    ar.Flush();
  }
  return out.TakeData();
}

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
  EXPECT_EQ(ar.GetRemaining(), 0u);
}

TEST(ConditionTest, DamagedStoredFormFailsAndKeepsCondition) {
  const std::vector<uint8_t> data = Store(Sample());
  // Every truncation, and a count far beyond what remains.
  std::vector<std::vector<uint8_t>> cases;
  for (size_t n = 0; n < data.size(); ++n) cases.emplace_back(data.begin(), data.begin() + n);
  std::vector<uint8_t> big = data;
  big[8] = 0xff;
  big[9] = 0xff;
  big[10] = 0xff;
  big[11] = 0x0f;
  cases.push_back(big);
  for (const auto& bytes : cases) {
    TXMemoryInputStream in(bytes);
    TXArchiveIn ar(in);
    TXCondition read(1, 2);
    read.AddValue(TXTypedValue::FromLong(9));
    EXPECT_FALSE(read.SerializeIn(ar).Succeeded()) << bytes.size();
    EXPECT_EQ(read.GetFirstVariable(), 1u);
    ASSERT_EQ(read.GetValueCount(), 1);
    EXPECT_EQ(read.GetValue(0), TXTypedValue::FromLong(9));
  }
}

}  // namespace
