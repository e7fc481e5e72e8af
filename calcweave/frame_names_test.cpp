/*
 * Compares the naming patterns with literal strings, so that a change to a name which other code
 * rebuilds shows up as a failed test. Short inputs such as the prefix W keep the expected text
 * readable, and neither a store nor a dictionary is needed. Counted columns are checked by their
 * heads and by being different, and where keys by values full of characters that have a meaning in
 * scripts.
 */
#include <gtest/gtest.h>

#include "calcweave/frame_names.h"
#include "dataforge/dictionary/filter_list.h"

namespace {

// Keeps the order given, which matters because names write their references in list order. It
// serves for sort flags as well: Keys({0, 1}) means first key ascending, second descending.
TXDWordArray Keys(std::initializer_list<uint32_t> keys) {
  TXDWordArray out;
  for (uint32_t k : keys) out.Add(k);
  return out;
}

TEST(FrameNames, GoldenNames) {
  TXString breakMax, breakMin, rootMax, rootMin, dec, projector;
  EXPECT_TRUE(TXMakeBreakGetMaxName("0", "2", 1, breakMax).Succeeded());
  EXPECT_TRUE(TXMakeInitialGetMinName("0", "2", 1, breakMin).Succeeded());
  // The empty block text stands for the root block, whose names keep the letter B with nothing
  // after it.
  EXPECT_TRUE(TXMakeBreakGetMaxName("0", "", 0, rootMax).Succeeded());
  EXPECT_TRUE(TXMakeInitialGetMinName("0", "", 0, rootMin).Succeeded());
  EXPECT_TRUE(TXMakeFilterDecIndexName("R0Sort_C1A", dec).Succeeded());
  EXPECT_TRUE(TXMakeProjectorName("R0Proj_C1R0Sort_C1A", projector).Succeeded());

  const TXString w = "W";
  const struct {
    TXString got;
    const char* want;
  } cases[] = {
      {breakMax, "R0B2D1BreakGetMax"},
      {breakMin, "R0B2D1InitialGetMin"},
      {rootMax, "R0BD0BreakGetMax"},
      {rootMin, "R0BD0InitialGetMin"},
      {dec, "FilterDecIndexR0Sort_C1A"},
      {projector, "P_R0Proj_C1R0Sort_C1A"},
      {txnames::RootFilterKey("12", ""), "R12_K_F"},
      {txnames::RootPrefix("12") + txnames::RootFilterKey("12", ""), "R12R12_K_F"},
      {txnames::NestedFilterKey("0", "3", "7TB"), "R0B3_K7TB_F"},
      {txnames::RootDrillKey("4"), "R4_D"},
      {txnames::NestedDrillKey("4", "5"), "R4B5_D"},
      {txnames::SortFrame(w, Keys({5, 9}), Keys({0, 1})), "WSort_C5AC9D"},
      {txnames::DrillFrame(w, Keys({3, 8})), "W_C3_8_"},
      {txnames::FilterValueFrame(w, Keys({7})), "WilterValue_C7"},
      {txnames::FilterIntersectionFrame(w, Keys({7})), "W_C7"},
      {txnames::FilterValueFrame(w, Keys({7, 11})), "WilterValue_C7C11"},
      {txnames::FilterIntersectionFrame(w, Keys({7, 11})), "W_C7C11"},
      {txnames::FailedFilterFrame(w), "W_FilterFailedC0"},
      {txnames::BlankLineFilterFrame(w), "W_C0"},
      {txnames::RankingFrame("WSort_C5A", Keys({5}), {"TB"}), "WSort_C5ARanking_C5TBWithSections"},
      {txnames::RankingSectionsFrame("WSort_C5A", Keys({5}), {"T"}), "WSort_C5ARanking_C5T"},
      {txnames::ProjectionFrame(w, Keys({1, 2}), "Src"), "WProj_C1C2Src"},
      {txnames::JoinFrame(w, "DP2", "DP1"), "WJoinDP2_DP1"},
      {txnames::ChildPrefix(txnames::ChildPrefix(w, 0), 1), "WS0S1"},
      {txnames::ConstantFrame("0"), "R0ConstantFrame"},
      {txnames::ProjectionOnVariableFrame(6), "ProjectionOnVariable6"},
      {txnames::SelectionFilterVariableFrame(6), "SelectionFilterVariable6"},
      {txnames::ReverseIndexColumn("F"), "ReverseIndexF"},
      {txnames::FilterIndexColumn("F"), "FilterIndex_F"},
      {txnames::GetMaxIndexColumn("F"), "GetMaxIndexF"},
      {txnames::ValueLookupColumn("F"), "GetValueIn_F"},
      {txnames::ConstantColumn("V3"), "CONSTV3"},
      {txnames::MeasureInFrameColumn("V3"), "MEASURE_V3"},
      {txnames::MeasureSortKeyColumn("F", "V3"), "F_V3"},
      {txnames::SortKeyPart(4, true) + txnames::SortKeyPart(2, false), "M4dM2a"},
  };
  // EXPECT_EQ carries on after a mismatch, so one run reports all the rows that differ.
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(FrameNames, CountedColumnsAreUniqueAndRecognised) {
  // The drawn numbers are not compared with fixed ones, because the counters belong to the process
  // and an earlier draw would shift them.
  const TXString m1 = txnames::NextMeasureColumn(), m2 = txnames::NextMeasureColumn();
  const TXString d1 = txnames::NextDescriptionColumn("V3");
  EXPECT_NE(m1, m2);
  EXPECT_EQ(m1.Left(7), "Measure");
  // Nine characters cover the seven of the head and the two of the column name V3.
  EXPECT_EQ(d1.Left(9), "ResDescV3");
  EXPECT_TRUE(txnames::IsCountedColumn(m1));
  EXPECT_TRUE(txnames::IsCountedColumn(d1));
  // The in-frame measure column differs from a counted one by its capitals alone, so this guards
  // the case-sensitive comparison.
  EXPECT_FALSE(txnames::IsCountedColumn("MEASURE_V3"));
}

TEST(FrameNames, WhereKeysEscapeDataValues) {
  TXFilterList where;
  TXFilterEntry* e = where.AddEntry(4);
  // The quote, comma, slash and closing parenthesis turn into %22, %2C, %2F and %29. The next
  // value follows without a separator, so its 1 stands right behind %29 and the key reads
  // %291%2C2.
  e->AddValue(TXTypedValue::FromString("a\",x/y)"));
  e->AddValue(TXTypedValue::FromString("1,2"));
  where.AddEntry(9)->AddValue(TXTypedValue::FromString("Paris"));
  const TXString key = txnames::WhereKey(where);
  EXPECT_EQ(key, "V4-a%22%2Cx%2Fy%291%2C2V9-Paris");
  // The empty frame name leaves two underscores in a row, and the key goes in as it is: %22 is not
  // escaped a second time.
  EXPECT_EQ(txnames::WhereFilterKey("", key), "Where__V4-a%22%2Cx%2Fy%291%2C2V9-Paris");
}

}  // namespace
