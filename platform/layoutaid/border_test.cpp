// Borders and border groups: flag bits, the range accumulator's Union,
// segments by level, overlay, copies and stored forms.
#include <gtest/gtest.h>

#include <memory>

#include "layoutaid/border.h"
#include "layoutaid/border_group.h"
#include "layoutaid/archive_testing.h"

using namespace layoutaid_test;

namespace {

TEST(Border, FlagBits) {
  TXBorder b;
  EXPECT_TRUE(b.IsDefined());
  EXPECT_TRUE(b.IsColorDefined());
  EXPECT_EQ(b.GetStyle(), 0);
  b.SetStyle(10);
  // Style 10 alone gives 40, so the whole byte can be compared: both undefined bits are still
  // clear.
  EXPECT_EQ(b.GetFlags(), 10 << 2);
  b.SetFlags(b.GetFlags() | TXBorder::kNotDefined | TXBorder::kColorNotDefined);
  EXPECT_FALSE(b.IsDefined());
  EXPECT_FALSE(b.IsColorDefined());
  EXPECT_EQ(b.GetStyle(), 10);  // style bits untouched by the other two
  b.SetColor(TXRptColor(1, 2, 3));
  EXPECT_TRUE(b.IsColorDefined());
  // SetColor clears bit 1 only; it does not make an undefined border defined.
  EXPECT_FALSE(b.IsDefined());
  // Shifted by two, 0x1F becomes 0x7C and the mask cuts it to 0x3C, so the fifth bit cannot spill
  // into bit 6, which the archive reader refuses.
  b.SetStyle(0x1F);  // only four bits fit
  EXPECT_EQ(b.GetStyle(), 0xF);
  EXPECT_FALSE(b.IsDefined());
}

// The accumulator of a selection's borders, as the range tools reset it.
TXBorder ResetAccumulator() {
  TXBorder acc;
  acc.SetStyle(0);
  // SetFlags replaces the whole byte, so the current flags are combined in. The result is 0x03,
  // the state in which Union adopts the first border it is given.
  acc.SetFlags(acc.GetFlags() | TXBorder::kNotDefined | TXBorder::kColorNotDefined);
  return acc;
}

TEST(Border, UnionTable) {
  const TXRptColor red(0xFF00, 0, 0), blue(0, 0, 0xFF00);
  TXBorder red6(6, red), red7(7, red), blue6(6, blue);
  TXBorder undefinedBorder(6, red);
  // The style and red colour stay stored behind the bit; the last table row checks that Union
  // ignores them.
  undefinedBorder.SetDefined(false);
  struct Case {
    const char* name;
    std::vector<const TXBorder*> merged;
    bool defined;
    int style;
    bool colorDefined;
    TXRptColor color;
  };
  // For the row with a line and then null, the accumulator first takes style 6 and red. The null
  // then reads as style 1 with an undefined colour, so 6 against 1 gives style 0 and the colour
  // becomes undefined. When only the styles differ, the shared red survives.
  const Case cases[] = {
      {"nothing merged", {}, false, 0, false, TXRptColor()},
      {"one border", {&red6}, true, 6, true, red},
      {"two equal", {&red6, &red6}, true, 6, true, red},
      {"styles differ", {&red6, &red7}, true, 0, true, red},
      {"colours differ", {&red6, &blue6}, true, 6, false, red},
      {"missing counts as no line", {nullptr}, true, TXBorder::kStyleNoLine, false, TXRptColor()},
      {"missing against a line", {&red6, nullptr}, true, 0, false, red},
      {"undefined counts as missing", {&undefinedBorder, nullptr}, true, TXBorder::kStyleNoLine, false, TXRptColor()},
  };
  for (const Case& c : cases) {
    TXBorder acc = ResetAccumulator();
    for (const TXBorder* b : c.merged) acc.Union(b);
    EXPECT_EQ(acc.IsDefined(), c.defined) << c.name;
    EXPECT_EQ(acc.GetStyle(), c.style) << c.name;
    EXPECT_EQ(acc.IsColorDefined(), c.colorDefined) << c.name;
    // With an undefined colour the stored value is just a leftover of the first merge, so it is
    // not compared.
    if (c.colorDefined) {
      EXPECT_EQ(acc.GetColor(), c.color) << c.name;
    }
  }
}

TEST(BorderGroup, SegmentsByLevelAndSide) {
  TXBorderGroup g;
  EXPECT_EQ(g.GetPtrTopBorder(0), nullptr);
  // Creating level 2 first makes three slots in one step, the lower two null.
  TXBorder* t2 = g.CreateIfMissingTopBorder(2);
  ASSERT_NE(t2, nullptr);
  EXPECT_EQ(g.CreateIfMissingTopBorder(2), t2);  // existing one answered
  EXPECT_EQ(g.GetPtrTopBorder(0), nullptr);      // levels below stay missing
  EXPECT_EQ(g.GetPtrTopBorder(1), nullptr);
  EXPECT_EQ(g.GetPtrTopBorder(2), t2);
  EXPECT_EQ(g.GetPtrBottomBorder(2), nullptr);   // sides are separate
  EXPECT_EQ(g.GetLevelCount(kTXBorderTop), 3);
  EXPECT_EQ(g.GetLevelCount(kTXBorderLeft), 0);
  EXPECT_TRUE(t2->IsDefined());
  EXPECT_EQ(t2->GetColor(), g.GetDefaultColor());

  EXPECT_EQ(g.GetPtrTopBorder(-1), nullptr);
  EXPECT_EQ(g.CreateIfMissingTopBorder(-1), nullptr);
  // kMaxLevels is the first level out of range; the last usable one is kMaxLevels - 1.
  EXPECT_EQ(g.CreateIfMissingTopBorder(TXBorderGroup::kMaxLevels), nullptr);
  // The enum has a fixed underlying type, so a value one past the last side is well defined and
  // reaches the range check.
  EXPECT_EQ(g.GetPtrBorder(static_cast<TXBorderSide>(4), 0), nullptr);

  // This destroys the segments, so t2 must not be used from here on.
  EXPECT_TRUE(g.ITXBorderGroup().Succeeded());
  EXPECT_EQ(g.GetLevelCount(kTXBorderTop), 0);
}

TEST(BorderGroup, DuplicateIsDeep) {
  TXBorderGroup g;
  g.CreateIfMissingLeftBorder(0)->SetStyle(3);
  // Duplicate returns an object owned by the caller, and the unique_ptr takes that over.
  std::unique_ptr<TXBorderGroup> d(g.Duplicate());
  EXPECT_EQ(*d, g);
  d->GetPtrLeftBorder(0)->SetStyle(4);
  EXPECT_EQ(g.GetPtrLeftBorder(0)->GetStyle(), 3);
  TXBorderGroup assigned;
  assigned = g;
  EXPECT_EQ(assigned, g);
  // Equal contents at different addresses show that assignment cloned the segment.
  EXPECT_NE(assigned.GetPtrLeftBorder(0), g.GetPtrLeftBorder(0));
}

TEST(BorderGroup, SurchargeAppliesOnlyDefinedSegments) {
  const TXRptColor red(0xFF00, 0, 0), blue(0, 0, 0xFF00);
  TXBorderGroup base;
  *base.CreateIfMissingTopBorder(0) = TXBorder(6, blue);
  *base.CreateIfMissingLeftBorder(0) = TXBorder(6, blue);

  TXBorderGroup overlay;
  *overlay.CreateIfMissingTopBorder(0) = TXBorder(0, red);  // style 0: colour only
  TXBorder* left = overlay.CreateIfMissingLeftBorder(0);
  *left = TXBorder(9, red);
  // This has to follow the assignment, which overwrites the whole flag byte and would make the
  // segment defined again.
  left->SetDefined(false);  // left to the base
  TXBorder* bottom = overlay.CreateIfMissingBottomBorder(1);
  *bottom = TXBorder(2, red);
  // The constructor marks red as defined, so the bit is set afterwards, giving flags 0x0A: style 2
  // plus the undefined colour bit.
  bottom->SetColorDefined(false);  // style only

  base.Surcharge(overlay);
  EXPECT_EQ(*base.GetPtrTopBorder(0), TXBorder(6, red));
  EXPECT_EQ(*base.GetPtrLeftBorder(0), TXBorder(6, blue));
  ASSERT_NE(base.GetPtrBottomBorder(1), nullptr);
  EXPECT_EQ(base.GetPtrBottomBorder(1)->GetStyle(), 2);
  // The base had no segment here, so Surcharge created one in the default colour, and the
  // overlay's undefined red was not copied.
  EXPECT_EQ(base.GetPtrBottomBorder(1)->GetColor(), base.GetDefaultColor());
  EXPECT_EQ(base.GetPtrBottomBorder(0), nullptr);
}

TEST(BorderGroup, RoundTripsAsAnObjectAtEveryVersion) {
  TXBorderGroup g;
  g.CreateIfMissingTopBorder(0)->SetStyle(6);
  *g.CreateIfMissingRightBorder(3) = TXBorder(9, TXRptColor(1, 2, 3));
  // An undefined segment still fills its slot. Group equality tells it from a missing one, so it
  // has to survive storage.
  g.CreateIfMissingBottomBorder(1)->SetFlags(TXBorder::kNotDefined | TXBorder::kColorNotDefined);
  g.SetDefaultColor(TXRptColor(7, 7, 7));
  for (double v : kVersions) {
    // The cast gives the null a pointer type, so it is written as an object pointer like the group
    // before it.
    auto bytes = Write(v, [&](TXArchiveOut& ar) { ar << &g << static_cast<const TXFirst*>(nullptr); });
    TXBorderGroup* back = nullptr;
    // Starting from a non-null pointer proves that reading a stored null overwrites it.
    TXBorderGroup* none = &g;
    EXPECT_TRUE(Read(v, bytes, [&](TXArchiveIn& ar) { ar >> back >> none; })) << v;
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(*back, g);
    EXPECT_EQ(none, nullptr);
    // Reading through a pointer creates a new object that the reader has to delete.
    delete back;
  }
}

TEST(BorderGroup, DamagedInputFailsAndLeavesTheGroupEmpty) {
  TXBorderGroup g;
  g.CreateIfMissingTopBorder(1)->SetStyle(6);
  const auto good = Write(0, [&](TXArchiveOut& ar) { EXPECT_TRUE(g.SerializeOut(ar).Succeeded()); });
  // Each proper prefix is tried, from no bytes up to one byte short of complete.
  for (size_t n = 0; n < good.size(); ++n) {
    std::vector<uint8_t> cut(good.begin(), good.begin() + n);
    // The target starts as a filled copy, so finding it empty afterwards shows that the failed
    // read cleared it.
    TXBorderGroup back(g);
    EXPECT_FALSE(Read(0, cut, [&](TXArchiveIn& ar) { EXPECT_FALSE(back.SerializeIn(ar).Succeeded()); })) << n;
    EXPECT_EQ(back, TXBorderGroup()) << n;
  }
  // Layout: colour (9 bytes), top count (4), slot 0 presence, slot 1 presence.
  auto badPresence = good;
  // Offset 13 is the presence byte of top slot 0, which was 0 because only level 1 holds a
  // segment.
  badPresence[9 + 4] = 2;
  TXBorderGroup back;
  EXPECT_FALSE(Read(0, badPresence, [&](TXArchiveIn& ar) { EXPECT_FALSE(back.SerializeIn(ar).Succeeded()); }));

  // A level count above the bound, though the bytes would be there.
  auto deep = Write(0, [](TXArchiveOut& ar) {
    ar << TXRptColor(0, 0, 0) << static_cast<uint32_t>(TXBorderGroup::kMaxLevels + 1);
    // The inclusive bound writes 65 presence bytes to match the count of 65, and the three zero
    // counts complete the other sides, so only the level limit can make this input fail.
    for (int i = 0; i <= TXBorderGroup::kMaxLevels; ++i) ar << static_cast<uint8_t>(0);
    for (int s = 0; s < 3; ++s) ar << static_cast<uint32_t>(0);
  });
  EXPECT_FALSE(Read(0, deep, [&](TXArchiveIn& ar) { EXPECT_FALSE(back.SerializeIn(ar).Succeeded()); }));
}

}  // namespace
