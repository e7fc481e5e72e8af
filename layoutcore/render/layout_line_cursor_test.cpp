// The line cursor over block layouts and the lookups it shares.
#include "layoutcore/render/layout_line_cursor.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/render/block_fixture_testing.h"

namespace {

// Head (titles 400, an empty footer band), Region (a two-line header of
// 300 each, a 250 footer), detail rows of 250: region A has two rows,
// region B one.
TXGridShape Shape() {
  TXGridShape shape;
  shape.rows = {{{1, 400}, {}}, {{2, 300}, {1, 250}}, {{1, 250}, {}}};
  shape.rowKeys = TXGridShape::Groups({2, 1});
  return shape;
}

using Stop = std::tuple<int, int, int32_t, int32_t>;  // entry, line, start, end

std::vector<Stop> Walk(const TXBlockLayout* layout, int axis, TXLayoutLookupCache* cache) {
  std::vector<Stop> out;
  TXLayoutLineCursor c;
  c.Init(layout, axis, 0, 0, cache);
  int32_t s = 0, e = 0;
  if (c.HasLine() && c.GetExtent(&s, &e)) out.emplace_back(c.GetEntryIndex(), c.GetLineIndex(), s, e);
  while (c.StepForward(&s, &e)) out.emplace_back(c.GetEntryIndex(), c.GetLineIndex(), s, e);
  return out;
}

TEST(LayoutLineCursorTest, WalksSeeksAndStepsBack) {
  TXGridFixture grid;
  ASSERT_TRUE(grid.Build(Shape()).Succeeded());
  const TXBlockLayout* layout = grid.layout.get();
  // Entries: 0 titles, 1 region A header, 2-3 rows, 4 subtotal, 5 region B
  // header, 6 row, 7 subtotal, 8 the head's empty footer (one empty line).
  ASSERT_EQ(layout->GetRowCount(), 9);
  const std::vector<Stop> rows = {{0, 0, 0, 400},     {1, 0, 400, 700},   {1, 1, 700, 1000},
                                  {2, 0, 1000, 1250}, {3, 0, 1250, 1500}, {4, 0, 1500, 1750},
                                  {5, 0, 1750, 2050}, {5, 1, 2050, 2350}, {6, 0, 2350, 2600},
                                  {7, 0, 2600, 2850}, {8, 0, 2850, 2850}};  // an empty line
  TXLayoutLookupCache cache(grid.block.get());
  EXPECT_EQ(Walk(layout, 1, nullptr), rows);
  EXPECT_EQ(Walk(layout, 1, &cache), rows);
  EXPECT_EQ(Walk(layout, 1, &cache), rows);  // from the cache
  EXPECT_EQ(Walk(layout, 0, &cache), (std::vector<Stop>{{0, 0, 0, 1600}}));

  struct Seek {
    int32_t c;
    int entry, line;
  } seeks[] = {{0, 0, 0}, {399, 0, 0}, {400, 1, 0}, {999, 1, 1}, {2849, 7, 0}, {2850, -1, 0}, {-1, -1, 0}, {99999, -1, 0}};
  for (const Seek& s : seeks) {
    TXLayoutLineCursor c;
    c.SeekPosition(layout, 1, s.c, &cache);
    EXPECT_EQ(c.GetEntryIndex(), s.entry) << s.c;
    if (s.entry >= 0) {
      EXPECT_EQ(c.GetLineIndex(), s.line) << s.c;
    }
  }

  // The interaction's question: the line before an entry, without a cache.
  struct Previous {
    int entry, previousEntry, previousLine;
  } previous[] = {{0, -1, 0}, {1, 0, 0}, {2, 1, 1}, {5, 4, 0}, {8, 7, 0}};
  for (const Previous& p : previous) {
    TXLayoutLineCursor c;
    c.Clear();
    EXPECT_FALSE(c.HasLine());
    c.Init(layout, 1, p.entry, 0, nullptr);
    c.PreviousLine();
    EXPECT_EQ(c.GetEntryIndex(), p.previousEntry) << p.entry;
    if (p.previousEntry < 0) continue;
    EXPECT_EQ(c.GetLineIndex(), p.previousLine) << p.entry;
    EXPECT_EQ(c.GetRowEntry(), layout->GetEntry(1, p.previousEntry));
    EXPECT_EQ(c.GetColumnEntry(), layout->GetEntry(0, 0));
  }

  // Stepping back from the last line visits every line in reverse.
  TXLayoutLineCursor back;
  back.Init(layout, 1, 8, 0, &cache);
  std::vector<Stop> reversed;
  int32_t s = 0, e = 0;
  (void)back.GetExtent(&s, &e);
  reversed.emplace_back(back.GetEntryIndex(), back.GetLineIndex(), s, e);
  while (back.StepBack(&s, &e)) reversed.emplace_back(back.GetEntryIndex(), back.GetLineIndex(), s, e);
  EXPECT_EQ(std::vector<Stop>(reversed.rbegin(), reversed.rend()), rows);

  // Comparisons.
  TXLayoutLineCursor a, b;
  a.Init(layout, 1, 1, 1, nullptr);
  b.Init(layout, 1, 2, 0, nullptr);
  EXPECT_TRUE(TXLayoutLineCursor::IsBefore(a, b));
  EXPECT_FALSE(TXLayoutLineCursor::IsBefore(b, a));
  EXPECT_TRUE(TXLayoutLineCursor::IsAtOrAfterEntry(b, a));
  EXPECT_FALSE(TXLayoutLineCursor::IsSameLine(a, b));
  b.CopyFrom(a);
  EXPECT_TRUE(TXLayoutLineCursor::IsSameLine(a, b));
  EXPECT_EQ(TXLayoutLineCursor::EntryAt(layout, 9, 1), nullptr);
  EXPECT_EQ(TXLayoutLineCursor::EntryAt(nullptr, 0, 1), nullptr);
}

TEST(LayoutLineCursorTest, CachesAnswerOnceAndKeepNulls) {
  TXGridFixture grid;
  ASSERT_TRUE(grid.Build(Shape()).Succeeded());
  TXZoneCache zones(grid.block.get());
  const TXHeaderPathEntry* titles = grid.layout->GetEntry(1, 0);
  const TXHeaderPathEntry* column = grid.layout->GetEntry(0, 0);
  int found = -1;
  TXReportZoneFmt* zone = zones.FindZone(*titles, *column, &found);
  ASSERT_NE(zone, nullptr);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(zones.FindZone(*titles, *column, &found), zone);
  EXPECT_EQ(found, 1);
  // Another entry of the same depth and band kind shares the key.
  EXPECT_EQ(zones.FindZone(*grid.layout->GetEntry(1, 2), *column, &found), zones.FindZone(*grid.layout->GetEntry(1, 3), *column));
  TXHeaderPathEntry deep{0, 0, static_cast<uint8_t>(TXHeaderPathEntry::kHeader | (9 << TXHeaderPathEntry::kDepthShift)), 0};
  EXPECT_EQ(zones.FindZone(deep, *column, &found), nullptr);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(zones.FindZone(deep, *column, &found), nullptr);
  EXPECT_EQ(found, 1);

  TXCellCache cells;
  EXPECT_EQ(cells.GetCell(zone, 0, 0), zone->GetCell(0, 0, 0, 0));
  EXPECT_NE(cells.GetCell(zone, 0, 0), nullptr);
  EXPECT_EQ(cells.GetCell(zone, 5, 0), nullptr);
  EXPECT_EQ(cells.GetCell(nullptr, 0, 0), nullptr);
  // Keys of different zones, lines and positions do not meet.
  TXCellKey::Hash hash;
  EXPECT_NE(hash(TXCellKey{zone, 1, 0}), hash(TXCellKey{zone, 0, 1}));
}

}  // namespace
