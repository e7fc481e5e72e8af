// The double-keyed map and the page map of item views.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>

#include "layoutcore/charts/map_double_lpvoid.h"
#include "layoutcore/charts/report_page_map.h"
#include "layoutcore/model/report_page_fmt.h"
#include "layoutcore/model/report_page.h"

namespace {

using Key = TXMapDoubleLPVoid::Key;

// Each pair of keys gets a fresh map of 17 buckets. The halves 7 and 9 hash to 0x9000 one way
// round and 0x7000 the other, which are buckets 8 and 10.
TEST(MapDoubleLPVoid, BucketsAndKeysAreTheKeysBytes) {
  // Only the addresses matter here; the integers are never read.
  int values[8];
  const double next = std::nextafter(1.0, 2.0);
  struct Case {
    Key a, b;
    bool sameBucket;
  } cases[] = {
      {TXMapDoubleLPVoid::KeyOf(1.0), TXMapDoubleLPVoid::KeyOf(next), true},  // lowest mantissa bit only
      {TXMapDoubleLPVoid::KeyOf(0.0), TXMapDoubleLPVoid::KeyOf(-0.0), true},  // the sign lies above bit 35
      {TXMapDoubleLPVoid::KeyOf(7u, 9u), TXMapDoubleLPVoid::KeyOf(9u, 7u), false},
      {TXMapDoubleLPVoid::KeyOf(1u << 20, 0u), TXMapDoubleLPVoid::KeyOf(0u, 1u), false},
  };
  for (const Case& c : cases) {
    TXMapDoubleLPVoid map;
    EXPECT_EQ(map.BucketOf(c.a) == map.BucketOf(c.b), c.sameBucket);
    map.GetValueRef(c.a) = &values[0];
    map.GetValueRef(c.b) = &values[1];
    void* v = nullptr;
    ASSERT_TRUE(map.Lookup(c.a, v));
    EXPECT_EQ(v, &values[0]);
    ASSERT_TRUE(map.Lookup(c.b, v));
    EXPECT_EQ(v, &values[1]);  // told apart by the bytes
    EXPECT_EQ(map.GetCount(), 2);
  }
  // Bits 20 to 35: the low half's top 12 bits under the high half's low 4.
  EXPECT_EQ(TXMapDoubleLPVoid::HashOf(TXMapDoubleLPVoid::KeyOf(0xABC00000u, 0x5u)), 0x5ABC);
  TXMapDoubleLPVoid empty;
  void* v = nullptr;
  EXPECT_FALSE(empty.Lookup(TXMapDoubleLPVoid::KeyOf(1.0), v));
  intptr_t none = empty.GetCount() ? -1 : 0;
  EXPECT_EQ(none, 0);  // nothing to iterate
  EXPECT_TRUE(TXRuntimeClass::FromName("TXMapDoubleLPVoid"));
}

TEST(MapDoubleLPVoid, IterationVisitsEveryAssociationOnceAcrossBlocks) {
  TXMapDoubleLPVoid map(4);  // blocks of 4: 25 entries take 7
  int slots[25];
  // The key i << 20 hashes to i, so 25 keys over 17 buckets give buckets 0 to 7 two entries and
  // the others one. The iteration therefore has to follow chains as well as move between buckets.
  for (int i = 0; i < 25; ++i) map.GetValueRef(TXMapDoubleLPVoid::KeyOf(static_cast<uint32_t>(i) << 20, 0u)) = &slots[i];
  ASSERT_EQ(map.GetCount(), 25);
  std::set<void*> seen;
  intptr_t pos = -1;
  int steps = 0;
  // The limit ends the loop if the positions ever run in a circle.
  while (pos != 0 && steps++ < 100) {
    Key k;
    void* value = nullptr;
    map.GetNextAssoc(pos, k, value);
    EXPECT_TRUE(seen.insert(value).second);
  }
  EXPECT_EQ(seen.size(), 25u);
  map.RemoveAll();
  EXPECT_EQ(map.GetCount(), 0);
  // The table is gone now, so the lookup must miss without reading a bucket.
  void* v = nullptr;
  EXPECT_FALSE(map.Lookup(TXMapDoubleLPVoid::KeyOf(0u, 0u), v));
}

// The two positions serve as identities: the same two objects in the other order are another key.
TEST(ReportPageMap, PagesArePerOrderedPairAndOwned) {
  TXPagePos a, b;
  TXReportPageMap pages;
  ASSERT_TRUE(pages.Init().Succeeded());
  ASSERT_TRUE(pages.AddPage(&a, &b).Succeeded());
  TXReportPage* page = pages.FindPage(&a, &b);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->GetVerticalPos(), &a);
  EXPECT_EQ(page->GetHorizontalPos(), &b);
  // Asked before the reversed pair is added, so a map that ignored the order would answer with the
  // first page here.
  EXPECT_FALSE(pages.FindPage(&b, &a));
  ASSERT_TRUE(pages.AddPage(&b, &a).Succeeded());
  EXPECT_EQ(pages.GetCount(), 2);
  EXPECT_NE(pages.FindPage(&b, &a), page);
}

}  // namespace
