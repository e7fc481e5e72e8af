/*
 * Checks the graphic attributes of context_graphic.h: the codes a line turns into and back, what a
 * new context holds, how changes and references are counted, and what is drawn and stored.
 * Contexts are mostly built on the stack with their creator's reference. The reference tests use
 * heap contexts and Release, because dropping the last reference deletes the object. Drawing is
 * checked by putting a recording surface under the chart surface and comparing its call texts in
 * order. Storage is checked by a round trip through memory streams, then by reads of every shorter
 * prefix of the body.
 */
#include "layoutcore/charts/context_graphic.h"

#include <gtest/gtest.h>

#include <memory>

#include "fndkit/archive.h"
#include "fndkit/stream.h"
#include "widgetkit/draw/chart_surface.h"
#include "win32/gdi/surface.h"

namespace {

TEST(GraphicAttributes, LineStyleIndexes) {
  struct Case {
    int index;
    uint16_t width;
    int32_t dash;
    bool backUnset;
  } cases[] = {
      {1, 80, 0, false},  // nothing changes
      {3, 20, 1, true},  {4, 20, 2, true}, {5, 20, 3, true},
      {6, 40, 0, false}, {7, 60, 0, false}, {8, 80, 0, false},
      {2, 20, 0, false}, {0, 20, 0, false}, {9, 20, 0, false}, {-1, 20, 0, false},
  };
  for (const Case& c : cases) {
    GRABorder line;
    // The starting width of 80 and the set back colour differ from a new line's 1 and unset, so
    // index 1 can be seen to leave both alone, while index 3 must bring the width to 20 and unset
    // the back colour.
    line.SetWidthCode(80);
    line.SetBackColor(TXColor{1, 2, 3});
    line.SetStyleIndex(c.index);
    EXPECT_EQ(line.GetWidthCode(), c.width) << c.index;
    EXPECT_EQ(line.GetDash(), c.dash) << c.index;
    EXPECT_EQ(line.GetBackColor().IsUnset(), c.backUnset) << c.index;
  }

  // The way back looks at width and dash together: 60 solid gives 7, but 60 with dash 1 belongs to
  // no listed line and gives 2. The same goes for dash 4 at width 20, and for the width 1 of a new
  // line.
  struct Back {
    uint16_t width;
    int32_t dash;
    int index;
  } back[] = {{20, 1, 3}, {20, 2, 4}, {20, 3, 5}, {40, 0, 6}, {60, 0, 7}, {80, 0, 8},
              {60, 1, 2}, {20, 0, 2}, {1, 0, 2},  {20, 4, 2}, {100, 0, 2}};
  for (const Back& b : back) {
    GRABorder line;
    line.SetWidthCode(b.width);
    line.SetDash(b.dash);
    EXPECT_EQ(line.GetStyleIndex(), b.index) << b.width << "/" << b.dash;
  }
}

TEST(GraphicAttributes, NewContextAndItsAttributes) {
  TXContextGraphic bare(0, 0, 0);
  EXPECT_EQ(bare.GetBorder(), nullptr);
  EXPECT_EQ(bare.GetInterior(), nullptr);
  EXPECT_EQ(bare.GetFontFlag(), 0);
  EXPECT_EQ(bare.GetVertAlignment(), 0);
  EXPECT_EQ(bare.GetHorzAlignment(), 0);
  EXPECT_EQ(bare.GetPlacementCode(), 4);
  EXPECT_EQ(bare.GetPositionCode(), 0);
  EXPECT_EQ(bare.GetDrawMode(), 0);
  // The count starts at 1 for a stack object too. That reference is never released here, since
  // Release would delete the object with it.
  EXPECT_EQ(bare.GetReferenceCount(), 1);
  EXPECT_EQ(bare.HasAttributes(), 0);

  TXContextGraphic full(1, 1, 1);
  ASSERT_NE(full.GetBorder(), nullptr);
  ASSERT_NE(full.GetInterior(), nullptr);
  EXPECT_EQ(full.GetBorder()->GetWidthCode(), 1);
  // 2 is the value of kTXGUIPatternForeColor, the style a new fill starts with.
  EXPECT_EQ(full.GetInterior()->GetStyle(), 2);
  EXPECT_EQ(full.GetFont(), TXFont("Arial", 8, 0));
  EXPECT_EQ(full.HasAttributes(), 0) << "line and fill exist but are not drawn";

  struct Case {
    int lineFlag, fillFlag;
    bool textSet;
    int answer;
  } cases[] = {{0, 0, false, 0}, {1, 0, false, 1}, {0, 1, false, 1}, {0, 0, true, 1}, {1, 1, true, 1}};
  for (const Case& c : cases) {
    // The context already owns a line and a fill, so SetBorder and SetInterior copy the case's
    // flags into them. Only a flag of 1 counts as an attribute, and a set text colour is enough
    // without either.
    TXContextGraphic ctx(1, 1, 0);
    GRABorder line;
    line.SetFlag(c.lineFlag);
    ctx.SetBorder(line);
    GRAInterior fill;
    fill.SetFlag(c.fillFlag);
    ctx.SetInterior(fill);
    if (c.textSet) ctx.SetTextColor(TXRptColor(0xFF00, 0, 0));
    EXPECT_EQ(ctx.HasAttributes(), c.answer) << c.lineFlag << c.fillFlag << c.textSet;
  }
}

TEST(GraphicAttributes, ChangesAreCountedOnlyWhenSomethingChanges) {
  TXContextGraphic ctx(0, 0, 0);
  // Taken after construction because Reset counts a change itself; the checks below compare
  // against this value and not against 0.
  const uint16_t start = ctx.GetChangeCounter();
  // Three calls that change nothing: the alignment is already 0, and there is no font or line to
  // remove.
  ctx.SetHorzAlignment(0);
  ctx.RemoveFont();
  ctx.RemoveBorder();
  EXPECT_EQ(ctx.GetChangeCounter(), start);
  ctx.SetHorzAlignment(2);
  ctx.SetDefaultFont();
  ctx.RemoveFont();
  ctx.SetInterior(GRAInterior());
  ctx.RemoveInterior();
  // One count each for the alignment going from 0 to 2, the font set and removed, and the fill
  // made and removed.
  EXPECT_EQ(ctx.GetChangeCounter(), start + 5);
}

TEST(GraphicAttributes, ScaledContextShadesTheFillForeColourOnly) {
  // With factor 2.0 the channel 40000 would become 80000 and is clamped to 65535, while 20000
  // becomes 40000. Factor -1.0 gives negative products, which are clamped to 0.
  struct Case {
    double factor;
    TXColor expected;
  } cases[] = {{0.5, {20000, 10000, 0}}, {2.0, {65535, 40000, 0}}, {-1.0, {0, 0, 0}}, {1.0, {40000, 20000, 0}}};
  for (const Case& c : cases) {
    auto* source = new TXContextGraphic(0, 1, 0);
    GRAInterior fill;
    fill.SetForeColor(TXColor{40000, 20000, 0});
    fill.SetBackColor(TXColor{100, 200, 300});
    source->SetInterior(fill);
    TXScaledContextGraphic shaded(source, c.factor);
    // Releasing before Sync is fine because the shaded context took its own reference in its
    // constructor. The count goes from 2 to 1, and the source must still be readable for the copy.
    TXContextGraphic::Release(source);  // the shaded context keeps it alive
    EXPECT_EQ(shaded.GetSource()->GetReferenceCount(), 1);
    shaded.Sync();
    ASSERT_NE(shaded.GetInterior(), nullptr);
    EXPECT_EQ(shaded.GetInterior()->GetForeColor(), c.expected) << c.factor;
    EXPECT_EQ(shaded.GetInterior()->GetBackColor(), (TXColor{100, 200, 300})) << c.factor;
  }
}

TEST(GraphicAttributes, ScaledContextFollowsItsSourceByItsCounter) {
  TXContextGraphic source(0, 0, 0);
  // The stack owns it (its creator reference); the shaded context takes another.
  {
    // The inner block ends the shaded context's life before the source's count is checked, so its
    // reference has been given back by then. The source's own reference keeps the count from
    // reaching 0, which would delete a stack object.
    TXScaledContextGraphic shaded(&source, 0.5);
    shaded.Sync();
    EXPECT_EQ(shaded.GetInterior(), nullptr) << "a source without a fill gives none";
    GRAInterior fill;
    fill.SetForeColor(TXColor{1000, 1000, 1000});
    source.SetInterior(fill);
    // SetInterior moved the source's counter, so this Sync copies again and halves 1000 to 500.
    shaded.Sync();
    ASSERT_NE(shaded.GetInterior(), nullptr);
    EXPECT_EQ(shaded.GetInterior()->GetForeColor(), (TXColor{500, 500, 500}));

    // Unchanged source: no new copy (a local change survives).
    shaded.SetPlacementCode(9);
    shaded.Sync();
    EXPECT_EQ(shaded.GetPlacementCode(), 9);

    // An unset fore colour is not turned into a grey.
    source.SetInterior(GRAInterior());
    shaded.Sync();
    EXPECT_TRUE(shaded.GetInterior()->GetForeColor().IsUnset());
    // The local 9 is gone and the source's 4 is back: a changed counter brings a copy of every
    // attribute, not of the fill alone.
    EXPECT_EQ(shaded.GetPlacementCode(), 4);
  }
  EXPECT_EQ(source.GetReferenceCount(), 1);
}

TEST(GraphicAttributes, AssignCopiesOrReleases) {
  // A null source on a context held twice: alive with one reference, slot empty.
  auto* shared = new TXContextGraphic(0, 0, 0);
  // The second reference stands for the slot's. Assign with no source drops that one, and `shared`
  // stays usable through the creator's.
  shared->AddReference();
  TXContextGraphic* slot = shared;
  TXContextGraphic::Assign(slot, nullptr);
  EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(shared->GetReferenceCount(), 1);

  // Into an empty slot: a new copy with its own reference.
  shared->SetHorzAlignment(2);
  TXContextGraphic::Assign(slot, shared);
  ASSERT_NE(slot, nullptr);
  EXPECT_NE(slot, shared);
  EXPECT_EQ(slot->GetHorzAlignment(), 2);
  EXPECT_EQ(slot->GetReferenceCount(), 1);

  // Into an occupied slot: the same object, overwritten.
  TXContextGraphic* before = slot;
  shared->SetHorzAlignment(1);
  // The slot's context has no line yet, so the next Assign has to make one there and not just
  // overwrite codes.
  shared->SetBorder(GRABorder());
  TXContextGraphic::Assign(slot, shared);
  EXPECT_EQ(slot, before);
  EXPECT_EQ(slot->GetHorzAlignment(), 1);
  EXPECT_NE(slot->GetBorder(), nullptr);

  TXContextGraphic::Assign(slot, nullptr);  // last reference: deleted
  EXPECT_EQ(slot, nullptr);
  TXContextGraphic::Release(shared);
}

TEST(GraphicAttributes, ApplyToHandsOverWhatTheFlagsAllow) {
  TXContextGraphic ctx(1, 1, 1);
  GRABorder line;
  // Index 4 stands for width 20, dash 2 and no back colour. The unset colour reaches the recording
  // as 65535 in all three channels.
  line.SetStyleIndex(4);
  line.SetForeColor(TXColor{1, 2, 3});
  ctx.SetBorder(line);
  GRAInterior fill;
  fill.SetForeColor(TXColor{4, 5, 6});
  fill.SetStyle(kTXGUIPatternDots50);
  ctx.SetInterior(fill);
  ctx.SetTextColor(TXRptColor(7, 8, 9));
  ctx.SetDrawMode(2);

  // The expected order is part of the check: line, fill, text colour and font, then the draw mode.
  // The pen colour is set twice, first to the line's 1,2,3 and later to the text's 7,8,9, so
  // swapping the two groups would leave another pen colour in force.
  struct Case {
    int line, fill, font;
    std::vector<std::string> calls;
  } cases[] = {
      {1, 1, 1,
       {"ChartLineDash(2)", "ChartLineWidth(20)", "ChartPenColor(1,2,3)",
        "ChartSecondPenColor(65535,65535,65535)", "ChartFillForeColor(4,5,6)",
        "ChartFillBackColor(65535,65535,65535)", "ChartFillStyle(4)", "ChartPenColor(7,8,9)",
        "ChartFont(8,0,\"Arial\")", "ChartDrawMode(2)"}},
      {0, 1, 0,
       {"ChartFillForeColor(4,5,6)", "ChartFillBackColor(65535,65535,65535)", "ChartFillStyle(4)",
        "ChartDrawMode(2)"}},
      {0, 0, 0, {}},
  };
  for (const Case& c : cases) {
    TXRecordingSurface rec;
    TXChartSurface surface(&rec);
    // An empty call list must go with the answer 0: the draw mode is handed over only when a line,
    // fill or font went before it.
    EXPECT_EQ(ctx.ApplyTo(surface, c.line, c.fill, c.font), c.calls.empty() ? 0 : 1);
    EXPECT_EQ(rec.CallTexts(), c.calls) << c.line << c.fill << c.font;
  }

  // Flags given but nothing to hand over.
  TXContextGraphic bare(0, 0, 0);
  TXRecordingSurface rec;
  TXChartSurface surface(&rec);
  EXPECT_EQ(bare.ApplyTo(surface, 1, 1, 1), 0);
  EXPECT_TRUE(rec.Calls().empty());
}

// Stores the context as an object, the form that operator>> can create anew. The inner scope
// destroys the archive before the stream's bytes are taken.
std::vector<uint8_t> WriteContext(TXContextGraphic& ctx) {
  TXMemoryOutputStream out;
  {
    TXArchiveOut ar(out);
    ar.WriteObject(&ctx);
  }
  return out.TakeData();
}

TEST(GraphicAttributes, StoredContextReadsBackWithoutHolders) {
  TXContextGraphic ctx(1, 1, 0);
  ctx.SetFont(TXFont("Times", 12, TXFont::kBold));
  ctx.SetVertAlignment(1);
  ctx.SetPositionCode(3);
  ctx.SetTextColor(TXRptColor(0, 0xFF00, 0));
  ctx.SetDrawMode(1);
  GRABorder line;
  line.SetFlag(1);
  line.SetStyleIndex(7);
  ctx.SetBorder(line);
  // Leaves the fill null, so that the round trip covers a missing object as well as a present
  // line.
  ctx.RemoveInterior();
  // Stored with a count of 2, to show that the reader drops whatever count it finds to 0.
  ctx.AddReference();
  const std::vector<uint8_t> bytes = WriteContext(ctx);

  TXMemoryInputStream in(bytes);
  TXArchiveIn ar(in);
  TXContextGraphic* read = nullptr;
  ar >> read;
  ASSERT_TRUE(ar.IsValid());
  ASSERT_NE(read, nullptr);
  // A context just read has no reference to release, so the unique_ptr deletes it directly.
  std::unique_ptr<TXContextGraphic> owned(read);
  EXPECT_EQ(read->GetReferenceCount(), 0);
  EXPECT_EQ(read->GetFont(), TXFont("Times", 12, TXFont::kBold));
  EXPECT_EQ(read->GetFontFlag(), 1);
  EXPECT_EQ(read->GetVertAlignment(), 1);
  EXPECT_EQ(read->GetPositionCode(), 3);
  EXPECT_EQ(read->GetTextColor(), TXRptColor(0, 0xFF00, 0));
  EXPECT_EQ(read->GetDrawMode(), 1);
  ASSERT_NE(read->GetBorder(), nullptr);
  EXPECT_EQ(read->GetBorder()->GetStyleIndex(), 7);
  EXPECT_EQ(read->GetBorder()->GetFlag(), 1);
  EXPECT_EQ(read->GetInterior(), nullptr);

  // A body cut short anywhere fails its read and leaves the target as it was.
  TXMemoryOutputStream bodyOut;
  {
    TXArchiveOut bar(bodyOut);
    ASSERT_TRUE(ctx.SerializeOut(bar).Succeeded());
  }
  const std::vector<uint8_t> body = bodyOut.TakeData();
  // Tries each length from 0 to one byte short of the body. The stored context has a font and a
  // line and the target neither, so a read that changed the target before failing would show. The
  // target's count must also stay 1 and not drop to 0 as after a full read.
  for (size_t cut = 0; cut < body.size(); ++cut) {
    TXMemoryInputStream din(std::vector<uint8_t>(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(cut)));
    TXArchiveIn dar(din);
    TXContextGraphic target(0, 0, 0);
    EXPECT_TRUE(target.SerializeIn(dar).Failed()) << cut;
    EXPECT_EQ(target.GetFontFlag(), 0) << cut;
    EXPECT_EQ(target.GetBorder(), nullptr) << cut;
    EXPECT_EQ(target.GetReferenceCount(), 1) << cut;
  }
}

TEST(GraphicAttributes, Point3D) {
  const TXPoint3D a(4, 6, 3), b(1, 2, 3);
  TXPoint3D& d = TXPoint3D::Subtract(a, b);
  EXPECT_EQ(d.x, 3);
  EXPECT_EQ(d.y, 4);
  EXPECT_EQ(d.z, 0);
  // The difference is (3, 4, 0), so the length is the root of 9 + 16.
  EXPECT_DOUBLE_EQ(d.Length(), 5.0);
  // The result is ignored on purpose: `d` refers to the shared result object, which this call
  // overwrites with zeros.
  TXPoint3D::Subtract(b, b);
  EXPECT_EQ(d.Length(), 0.0) << "one shared result";
}

}  // namespace
