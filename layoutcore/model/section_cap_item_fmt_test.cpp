/*
 * Checks the geometry, copying and stored form of unplaced items, then the two-way lookup of an
 * object pair list. The items have no zone alternative, so setters and destructors run without any
 * zone, band or block being built.
 */
#include "layoutcore/model/section_cap_item_fmt.h"

#include <gtest/gtest.h>

#include "fndkit/stream.h"
#include "layoutcore/model/object_pair_list.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "tx/archive_versions.h"

namespace {

// Each step starts from the result of the one before: the clamped x of 0 is replaced by -5 through
// SetLeft, which ignores the 99, and SetTop then ignores the 7.
TEST(SectionCapItemFmtTest, SettersClampOnlyThePosition) {
  TXSectionCapItemFmt item;  // not in a zone alternative: nothing to recompute
  item.SetPosition({-5, 30});
  EXPECT_EQ(item.m_position, (TXModelPoint{0, 30}));
  item.SetLeft({-5, 99});
  EXPECT_EQ(item.m_position, (TXModelPoint{-5, 30}));
  item.SetTop({7, -8});
  EXPECT_EQ(item.m_position, (TXModelPoint{-5, -8}));
  item.SetWidth(-3);
  EXPECT_EQ(item.m_nWidth, -3);
  EXPECT_EQ(item.GetAxisPart(1), nullptr);
  EXPECT_EQ(item.GetReport(), nullptr);
}

// The pairs sit on both sides of the limit, 19 units apart against 20, once for the near edge and
// once for the far edge. Unequal sizes with equal starts show that both edges count.
TEST(SectionCapItemFmtTest, MatchTestsAreStrictAt20Units) {
  struct Case {
    int ax, aw, bx, bw;
    bool match;
  } cases[] = {
      {100, 50, 119, 50, true},
      {100, 50, 120, 50, false},
      {100, 50, 100, 69, true},   // right edges 19 apart
      {100, 50, 100, 70, false},
      {119, 50, 100, 50, true},   // either order
  };
  for (const auto& c : cases) {
    TXSectionCapItemFmt a, b;
    a.m_position = {c.ax, 0};
    a.m_nWidth = c.aw;
    b.m_position = {c.bx, 0};
    b.m_nWidth = c.bw;
    EXPECT_EQ(TXSectionCapItemFmt::MatchesHorizontally(a, b), c.match) << c.ax << " " << c.bx;
    // The same figures on the vertical axis.
    a.m_position = {0, c.ax};
    a.m_nHeight = c.aw;
    b.m_position = {0, c.bx};
    b.m_nHeight = c.bw;
    EXPECT_EQ(TXSectionCapItemFmt::MatchesVertically(a, b), c.match);
  }
}

TEST(SectionCapItemFmtTest, CopyAttributesLeavesLinksAndKind) {
  TXSectionCapItemFmt src, other, dst;
  src.m_nVerticalOffset = 1;
  src.m_nHorizontalOffset = 2;
  src.m_nReserved = 3;
  src.m_nWidth = 4;
  src.m_nHeight = 5;
  src.m_nOption1 = 6;
  src.m_position = {7, 8};
  src.m_nOption2 = 9;
  src.m_nOption3 = 10;
  src.m_nPageFlag = 11;
  src.m_nOptionFlags = 12;
  // Kind 2 marks a block item, but with no alternative set the destructor has no references to
  // clear.
  src.m_nKind = 2;
  src.m_pVerticalRef = &other;
  dst.CopyAttributes(src);
  EXPECT_EQ(dst.m_nReserved, 3);
  EXPECT_EQ(dst.m_position, (TXModelPoint{7, 8}));
  EXPECT_EQ(dst.m_nOption3, 10u);
  EXPECT_EQ(dst.m_nPageFlag, 11u);
  EXPECT_EQ(dst.m_nOptionFlags, 12u);
  // Kind and reference were set on the source, so these defaults show that they were left behind.
  EXPECT_EQ(dst.m_nKind, 0u);
  EXPECT_EQ(dst.m_pVerticalRef, nullptr);
}

// The page flag is stored only above 1.008; references come back as the same objects.
TEST(SectionCapItemFmtTest, StoredFormGateAndReferences) {
  // 1.008 is the last version without the page flag, so the pair tests the exclusive side of the
  // gate and a version past it.
  for (double version : {1.008, 1.014}) {
    TXSectionCapItemFmt a, b;
    a.m_nKind = 1;
    a.m_nWidth = 70;
    a.m_position = {3, 4};
    a.m_nPageFlag = 1;
    a.m_nOption3 = 0;
    // Both references name one object, which lets the read show that identity survives. They are
    // written because an unplaced item counts as inside its tree.
    a.m_pVerticalRef = &b;
    a.m_pHorizontalRef = &b;
    TXMemoryOutputStream out;
    {
      TXArchiveOut ar(out, TXArchiveHeader("V1.01", kTXReportFormatName, version));
      ar.WriteObject(&a);
      ASSERT_TRUE(ar.Flush());
    }
    TXMemoryInputStream in(out.GetData());
    TXArchiveIn ar(in, TXMakeReportFormatHeader());
    TXSectionCapItemFmt* back = nullptr;
    ASSERT_TRUE(ar.ReadObjectAs(back, true));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_nWidth, 70);
    EXPECT_EQ(back->m_position, (TXModelPoint{3, 4}));
    EXPECT_EQ(back->m_nOption3, 0u);
    // At 1.008 the flag isn't in the stream, so the new object keeps its default of 0 although 1
    // was set before writing.
    EXPECT_EQ(back->m_nPageFlag, version > 1.008 ? 1u : 0u) << version;
    ASSERT_NE(back->m_pVerticalRef, nullptr);
    EXPECT_EQ(back->m_pVerticalRef, back->m_pHorizontalRef);  // one object, read once
    // Nothing left over means the reader consumed exactly what was written in both layouts.
    EXPECT_EQ(ar.GetRemaining(), 0u);
    // An item doesn't delete its references, so the shared one is deleted here, once for both
    // pointers.
    delete back->m_pVerticalRef;
    delete back;
  }
}

TEST(ObjectPairListTest, LookupsBothWays) {
  TXFirst x, y, z;
  TXObjectPairList pairs;
  EXPECT_TRUE(pairs.Init().Succeeded());
  EXPECT_TRUE(pairs.Add(&x, &y).Succeeded());
  EXPECT_TRUE(pairs.Add(&x, &z).Succeeded());
  // With two pairs starting at x, the lookup returns the partner added first.
  EXPECT_EQ(pairs.FindSecond(&x), &y);
  EXPECT_EQ(pairs.FindFirst(&z), &x);
  EXPECT_EQ(pairs.IndexOfPair(&x, &z), 1);
  // A pair is ordered, so the reversed one isn't found.
  EXPECT_EQ(pairs.IndexOfPair(&y, &x), -1);
  EXPECT_EQ(pairs.GetFirst(-1), nullptr);
  EXPECT_EQ(pairs.GetFirst(2), nullptr);
  EXPECT_EQ(pairs.GetSecond(1), &z);
  EXPECT_TRUE(pairs.HasSecond(&y));
  EXPECT_FALSE(pairs.HasFirst(&y));
  EXPECT_EQ(pairs.FindSecond(&z), nullptr);
}

}  // namespace
