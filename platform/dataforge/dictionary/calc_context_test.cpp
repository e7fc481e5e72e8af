/*
 * Checks that contexts compare as sets, that modifiers replace only the dimensions, and that the
 * stored form survives a round trip and refuses damaged bytes. The contexts are built by one
 * helper that goes through AddDimension, so the expected values obey the same no-repeats rule as
 * the code under test.
 */
#include <gtest/gtest.h>

#include "dataforge/dictionary/calc_context.h"
#include "fndkit/archive.h"

namespace {

TXCalcContext Ctx(std::initializer_list<TXVariable> dims) {
  TXCalcContext c;
  // The result of AddDimension is ignored on purpose of the table below: Ctx({1, 1}) ends up with
  // the single dimension 1.
  for (TXVariable v : dims) c.AddDimension(v);
  return c;
}

TEST(CalcContext, EqualityAndCoverAsATable) {
  struct Case {
    TXCalcContext x, y;
    bool equal, xCoversY, yCoversX;
  } cases[] = {
      {Ctx({}), Ctx({}), true, true, true},
      {Ctx({1, 2}), Ctx({2, 1}), true, true, true},  // order does not matter
      {Ctx({1, 2}), Ctx({1}), false, true, false},
      {Ctx({1, 2}), Ctx({}), false, true, false},
      {Ctx({1, 2}), Ctx({2, 3}), false, false, false},
      {Ctx({1}), Ctx({1, 1}), true, true, true},  // repeats are ignored
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    // The row index is printed on failure, since the cases have no names of their own.
    EXPECT_EQ(c.x == c.y, c.equal) << i;
    EXPECT_EQ(c.x.Covers(c.y), c.xCoversY) << i;
    EXPECT_EQ(c.y.Covers(c.x), c.yCoversX) << i;
  }
}

TEST(CalcContext, WorkingFieldsAreCopiedButNotCompared) {
  TXCalcContext a = Ctx({4, 5});
  a.m_blockVariables = {4, 5, 6};
  a.m_firstCounter = 2;
  TXCalcContext b = a;  // copy
  EXPECT_EQ(b.m_blockVariables, a.m_blockVariables);
  EXPECT_EQ(b.m_firstCounter, 2);
  // Only a working field differs from here on, so the contexts must still compare equal.
  b.m_firstCounter = 9;
  EXPECT_TRUE(a == b);
  b.Reset();
  EXPECT_TRUE(b.IsEmpty());
  EXPECT_TRUE(b.m_blockVariables.empty());
  EXPECT_EQ(a.GetDimensionCount(), 2);  // the copy is independent
}

TEST(CalcContext, ModifiersReplaceOrKeep) {
  TXCalcContext c = Ctx({1, 2});
  c.m_firstCounter = 3;
  TXContextModifier::Keep().ApplyTo(c);
  EXPECT_TRUE(c == Ctx({1, 2}));
  TXContextModifier::Replace({3}).ApplyTo(c);
  EXPECT_TRUE(c == Ctx({3}));
  // Replacing the dimensions went through Reset, yet the counter set before the first modifier
  // must still be 3.
  EXPECT_EQ(c.m_firstCounter, 3);
  TXContextModifier::Replace({}).ApplyTo(c);  // "In Report"
  EXPECT_TRUE(c.IsEmpty());
  EXPECT_TRUE(TXContextModifier::Replace({1, 2}) == TXContextModifier::Replace({2, 1}));
  // Both have no dimensions, but one empties a context and the other leaves it alone, so they must
  // not be equal.
  EXPECT_FALSE(TXContextModifier::Replace({}) == TXContextModifier::Keep());
}

TEST(CalcContext, StoredFormRoundTripsAndRejectsDamage) {
  TXCalcContext a = Ctx({7, 3});
  a.m_blockVariables = {3, 7, 9};
  a.m_firstCounter = 1;
  a.m_secondCounter = -2;
  TXMemoryOutputStream out;
  {
    TXArchiveOut ar(out);
    EXPECT_TRUE(a.SerializeOut(ar).Succeeded());
    EXPECT_TRUE(TXContextModifier::Replace({5}).SerializeOut(ar).Succeeded());
    ar.Flush();
  }
  std::vector<uint8_t> bytes = out.TakeData();
  {
    TXMemoryInputStream in(bytes);
    TXArchiveIn ar(in);
    TXCalcContext b;
    TXContextModifier m;
    ASSERT_TRUE(b.SerializeIn(ar).Succeeded());
    ASSERT_TRUE(m.SerializeIn(ar).Succeeded());
    // The lists are compared as sequences here, not with the set equality of contexts, so the
    // insertion order 7, 3 must survive storage too.
    EXPECT_EQ(b.GetDimensions(), (TXVariableList{7, 3}));
    EXPECT_EQ(b.m_blockVariables, a.m_blockVariables);
    EXPECT_EQ(b.m_secondCounter, -2);
    EXPECT_TRUE(m == TXContextModifier::Replace({5}));
  }
  // A count far beyond what remains, and a zero reference, fail.
  std::vector<uint8_t> huge = bytes;
  // Bytes 0 to 3 hold the dimension count, 2 in the intact data. With 0x7f in byte 3 it is at
  // least 127 in either byte order, far more references than follow.
  huge[3] = 0x7f;
  std::vector<uint8_t> zero = bytes;
  // Bytes 4 to 7 are the first dimension reference, directly after the count.
  zero[4] = zero[5] = zero[6] = zero[7] = 0;
  for (auto* damaged : {&huge, &zero}) {
    TXMemoryInputStream in(*damaged);
    TXArchiveIn ar(in);
    TXCalcContext b;
    EXPECT_FALSE(b.SerializeIn(ar).Succeeded());
  }
}

}  // namespace
