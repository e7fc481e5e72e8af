// Cutting laid-out tables and crosstabs into page pieces.
#include "layoutcore/render/block_paginator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "layoutcore/charts/sub_view.h"
#include "layoutcore/model/report_page.h"
#include "layoutcore/model/report_page_fmt.h"
#include "layoutcore/render/block_fixture_testing.h"

namespace {

// A4 portrait less one-inch margins, in twips.
constexpr int32_t kA4Width = 9026;
constexpr int32_t kA4Height = 13958;

// One placed piece as the tests read it.
struct Piece {
  RECT place;      // on the pages, right and bottom inside
  POINT origin;    // block coordinates at its top-left corner
  bool header;
  int owner;       // index of the body piece a header piece heads; -1
  int32_t Rows() const { return place.bottom - place.top + 1; }
  int32_t Columns() const { return place.right - place.left + 1; }
};

// A line of the block: its rows, kind and depth.
struct Line {
  int32_t start, end;
  int kind, depth, lineIndex;
};

class Cut {
 public:
  explicit Cut(TXGridFixture& grid, TXPageCounter& pages) : m_grid(grid), m_pages(pages) {
    EXPECT_TRUE(m_page.Init(&m_vertical, &m_horizontal).Succeeded());
  }
  // Runs the paginator from `r` (default: the first page whole).
  TXSuccess Run(RECT r) {
    TXLayoutLookupCache cache(m_grid.block.get());
    TXBlockPaginator paginator;
    EXPECT_TRUE(paginator.Init(&m_pages, m_grid.layout.get(), &m_page, &cache).Succeeded());
    TXSuccess result = paginator.Run(r);
    stop = r;
    Collect();
    return result;
  }
  TXSuccess Run() {
    const SIZE page = m_pages.GetPageSize();
    return Run(RECT{0, 0, page.cx - 1, page.cy - 1});
  }
  // The lines of one axis in order.
  static std::vector<Line> Lines(TXGridFixture& grid, int axis) {
    TXBlockPaginator kinds;
    TXPageCounter none(1, 1);
    TXReportPage page;
    (void)kinds.Init(&none, grid.layout.get(), &page, nullptr);
    kinds.ResetAxes();
    const TXPageAxisState& state = axis ? kinds.GetRowState() : kinds.GetColumnState();
    std::vector<Line> out;
    TXLayoutLineCursor c;
    int32_t s = 0, e = 0;
    for (c.Init(grid.layout.get(), axis, 0, 0, nullptr); c.HasLine(); c.NextLine()) {
      (void)c.GetExtent(&s, &e);
      out.push_back({s, e, kinds.GetLineKind(c, state), c.GetEntry()->GetDepth(), c.GetLineIndex()});
    }
    return out;
  }
  std::vector<Piece> Bodies() const {
    std::vector<Piece> out;
    for (const Piece& p : pieces)
      if (!p.header) out.push_back(p);
    return out;
  }

  std::vector<Piece> pieces;
  RECT stop{};

 private:
  void Collect() {
    pieces.clear();
    std::vector<const TXSubView*> views;
    for (int i = 0; i < m_page.GetItemCount(); ++i) views.push_back(dynamic_cast<const TXSubView*>(m_page.GetItem(i)));
    for (const TXSubView* v : views) {
      ASSERT_NE(v, nullptr);
      EXPECT_EQ(v->GetModelObject(), m_grid.block.get());
      const auto owner = std::find(views.begin(), views.end(), v->GetOwnerView());
      pieces.push_back({RECT{v->GetX(), v->GetY(), v->GetX() + v->GetWidth(), v->GetY() + v->GetHeight()},
                        v->GetOffset(), v->IsOwnedForm() == 1,
                        owner == views.end() ? -1 : static_cast<int>(owner - views.begin())});
    }
  }

  TXGridFixture& m_grid;
  TXPageCounter& m_pages;
  TXPagePos m_vertical, m_horizontal;
  TXReportPage m_page;
};

// Head: titles and grand total; Region: header and subtotal; detail rows.
TXGridShape RegionTable(const std::vector<int>& groups, TXBandShape regionHeader = {1, 300}) {
  TXGridShape shape;
  shape.rows = {{{1, 400}, {1, 300}}, {regionHeader, {1, 250}}, {{1, 250}, {}}};
  shape.rowBreakFlags = {TXGridShape::kRepeat, TXGridShape::kRepeat};
  shape.rowKeys = TXGridShape::Groups(groups);
  return shape;
}

// Which body pieces hold a line whole, and whether any body piece cuts it.
struct Holding {
  int whole = 0;
  bool cut = false;
};
Holding Held(const std::vector<Piece>& bodies, const Line& line) {
  Holding h;
  for (const Piece& p : bodies) {
    const int32_t top = p.origin.y, bottom = p.origin.y + p.Rows();  // rows [top, bottom)
    if (line.start >= top && line.end <= bottom) ++h.whole;
    else if (line.start < bottom && line.end > top) h.cut = true;
  }
  return h;
}

// The pieces of one column strip: every line in exactly one body piece (a
// header line instead shown whole by the repeated header of the body piece
// that follows), no line cut, header pieces directly above their body piece
// and never showing the body's own rows.
void CheckRowInvariants(const Cut& cut, const std::vector<Line>& lines, const std::string& what) {
  const std::vector<Piece> bodies = cut.Bodies();
  ASSERT_FALSE(bodies.empty()) << what;
  for (const Line& line : lines) {
    const Holding h = Held(bodies, line);
    EXPECT_FALSE(h.cut) << what << ": line at " << line.start << " cut";
    if (line.kind == TXBlockPaginator::kHeaderLine) {
      EXPECT_LE(h.whole, 1) << what << ": header line at " << line.start;
    } else {
      EXPECT_EQ(h.whole, 1) << what << ": line at " << line.start;
    }
  }
  for (size_t i = 0; i < cut.pieces.size(); ++i) {
    const Piece& p = cut.pieces[i];
    if (!p.header) continue;
    ASSERT_GE(p.owner, 0) << what;
    const Piece& body = cut.pieces[static_cast<size_t>(p.owner)];
    EXPECT_FALSE(body.header) << what;
    EXPECT_LT(p.place.bottom, body.place.top) << what;
    EXPECT_TRUE(p.origin.y + p.Rows() <= body.origin.y || p.origin.y >= body.origin.y + body.Rows())
        << what << ": header rows shown twice at " << body.origin.y;
  }
}

// The start of the latest line before `y` that is line 0 of a header at
// `depth`; -1 when none.
int32_t OpenHeader(const std::vector<Line>& lines, int32_t y, int depth) {
  int32_t found = -1;
  for (const Line& l : lines)
    if (l.start < y && l.kind == TXBlockPaginator::kHeaderLine && l.depth == depth && l.lineIndex == 0) found = l.start;
  return found;
}

TEST(BlockPaginatorTest, RepeatingRegionTableOnA4) {
  TXGridFixture grid;
  ASSERT_TRUE(grid.Build(RegionTable(std::vector<int>(10, 30))).Succeeded());
  const std::vector<Line> lines = Cut::Lines(grid, 1);
  ASSERT_EQ(std::count_if(lines.begin(), lines.end(), [](const Line& l) { return l.kind == TXBlockPaginator::kBodyLine; }),
            300);

  struct Case {
    const char* name;
    uint32_t break0, break1;
    int32_t pageHeight;
  } cases[] = {
      {"repeat", TXGridShape::kRepeat, TXGridShape::kRepeat, kA4Height},
      {"repeat, short page", TXGridShape::kRepeat, TXGridShape::kRepeat, 2600},
      {"page break", TXGridShape::kRepeat, TXGridShape::kRepeat | TXGridShape::kPageBreak, kA4Height},
      {"keep groups", TXGridShape::kRepeat | TXGridShape::kKeepGroups, TXGridShape::kRepeat, kA4Height},
      // Regions taller than a page: a cut inside the first group of a
      // piece stays; the next region still moves to a piece of its own.
      {"keep groups, tall regions", TXGridShape::kRepeat | TXGridShape::kKeepGroups, TXGridShape::kRepeat, 5000},
      {"no repeat", 0, 0, kA4Height},
  };
  for (const Case& c : cases) {
    TXGridFixture g;
    TXGridShape shape = RegionTable(std::vector<int>(10, 30));
    shape.rowBreakFlags = {c.break0, c.break1};
    ASSERT_TRUE(g.Build(shape).Succeeded());
    TXPageCounter pages(kA4Width, c.pageHeight);
    Cut cut(g, pages);
    ASSERT_TRUE(cut.Run().Succeeded()) << c.name;
    CheckRowInvariants(cut, lines, c.name);
    const std::vector<Piece> bodies = cut.Bodies();
    EXPECT_EQ(pages.pagesDown + 1, static_cast<int>(bodies.size())) << c.name;  // one piece per page
    EXPECT_TRUE(pages.registered.empty()) << c.name;
    EXPECT_EQ(cut.stop.left, 0) << c.name;
    EXPECT_EQ(cut.stop.top, pages.pagesDown * c.pageHeight) << c.name;

    for (size_t i = 0; i < cut.pieces.size(); ++i) {
      const Piece& body = cut.pieces[i];
      if (body.header || body.origin.y == 0) continue;
      // A continuation piece starts with the titles and, inside a region,
      // with that region's header, in that order.
      std::vector<int32_t> heads;
      for (const Piece& h : cut.pieces)
        if (h.header && h.owner == static_cast<int>(i)) heads.push_back(h.origin.y);
      std::vector<int32_t> expected;
      if (c.break0) expected.push_back(0);
      const int32_t region = OpenHeader(lines, body.origin.y, 1);
      const auto first = std::find_if(lines.begin(), lines.end(), [&](const Line& l) { return l.start >= body.origin.y; });
      const bool atRegionStart = first != lines.end() && first->depth == 1 && first->kind == TXBlockPaginator::kHeaderLine;
      const bool afterRegionEnd = first != lines.end() && first->depth == 0;
      if (c.break1 && region >= 0 && !atRegionStart && !afterRegionEnd) expected.push_back(region);
      EXPECT_EQ(heads, expected) << c.name << " at " << body.origin.y;
    }

    // Regions (header line to subtotal) and the body pieces holding them.
    std::vector<std::pair<int32_t, int32_t>> regions;
    for (const Line& l : lines) {
      if (l.depth == 1 && l.kind == TXBlockPaginator::kHeaderLine) regions.push_back({l.start, 0});
      if (l.depth == 1 && l.kind == TXBlockPaginator::kFooterLine) regions.back().second = l.end;
    }
    int split = 0;
    for (auto [start, end] : regions) {
      const bool whole = std::any_of(bodies.begin(), bodies.end(), [&](const Piece& p) {
        return start >= p.origin.y && end <= p.origin.y + p.Rows();
      });
      const bool startsPiece = std::any_of(bodies.begin(), bodies.end(), [&](const Piece& p) {
        return p.origin.y == start || (start == 400 && p.origin.y == 0);
      });
      if (!whole) ++split;
      if (c.break1 & TXGridShape::kPageBreak) {
        EXPECT_TRUE(startsPiece) << c.name << ": region at " << start;
      }
      if (c.break0 & TXGridShape::kKeepGroups) {
        if (end - start + 400 <= c.pageHeight) EXPECT_TRUE(whole) << c.name << ": region at " << start;
        else EXPECT_TRUE(startsPiece) << c.name << ": region at " << start;
      }
    }
    if (std::string(c.name) == "repeat") {
      EXPECT_GT(split, 0) << "the plain cut splits some region";
    }
  }
}

TEST(BlockPaginatorTest, NoHeaderLineShownTwice) {
  // A two-line region header; page heights that cut at every line
  // boundary, some between the header's two lines.
  for (int32_t height = 1700; height <= 2900; height += 50) {
    TXGridFixture grid;
    ASSERT_TRUE(grid.Build(RegionTable({7, 3, 9, 4}, {2, 300})).Succeeded());
    TXPageCounter pages(kA4Width, height);
    Cut cut(grid, pages);
    ASSERT_TRUE(cut.Run().Succeeded()) << height;
    CheckRowInvariants(cut, Cut::Lines(grid, 1), "height " + std::to_string(height));
  }
}

TEST(BlockPaginatorTest, RepeatedHeadersBelongToTheGroupsStillOpen) {
  // Regions with a two-line header, cities, rows: a piece that starts in
  // a region's header, before the header of its first city, repeats the
  // region whole and not the city of the region before.
  TXGridShape shape;
  shape.rows = {{{1, 400}, {1, 300}}, {{2, 300}, {1, 250}}, {{1, 280}, {1, 250}}, {{1, 250}, {}}};
  shape.rowBreakFlags = {TXGridShape::kRepeat, TXGridShape::kRepeat, TXGridShape::kRepeat};
  for (int region = 0, row = 0; region < 4; ++region)
    for (int city = 0; city < 3; ++city)
      for (int i = 0; i < 2 + (region + city) % 3; ++i) shape.rowKeys.push_back({region, region * 10 + city, ++row});
  TXGridFixture grid;
  ASSERT_TRUE(grid.Build(shape).Succeeded());
  const std::vector<Line> lines = Cut::Lines(grid, 1);
  for (int32_t height = 2200; height <= 4200; height += 37) {  // room for the headers and a line
    TXPageCounter pages(kA4Width, height);
    Cut cut(grid, pages);
    ASSERT_TRUE(cut.Run().Succeeded()) << height;
    CheckRowInvariants(cut, lines, "height " + std::to_string(height));
    for (const Piece& h : cut.pieces) {
      if (!h.header || h.owner < 0) continue;
      const Piece& body = cut.pieces[static_cast<size_t>(h.owner)];
      const auto at = std::find_if(lines.begin(), lines.end(), [&](const Line& l) { return l.start == h.origin.y; });
      ASSERT_NE(at, lines.end()) << height;
      // No header of a shallower level starts between the repeated header
      // and the rows it heads.
      for (const Line& l : lines) {
        EXPECT_FALSE(l.kind == TXBlockPaginator::kHeaderLine && l.lineIndex == 0 && l.depth < at->depth &&
                     l.start > h.origin.y && l.start < body.origin.y)
            << "height " << height << ": header at " << h.origin.y << " over rows from " << body.origin.y;
      }
    }
  }
}

TEST(BlockPaginatorTest, RestartsAndRegistration) {
  struct Case {
    const char* name;
    std::vector<int> groups;
    uint32_t pageFlag, optionWord3;
    int32_t startY;        // where the block starts on the first page
    int32_t zoneOffset;
    int firstBodyPage;     // page row of the first body piece
    int registered;
  } cases[] = {
      {"split", {30, 30}, 1, 0, 5000, 0, 0, 0},
      {"first line on the next page", {30, 30}, 0, 0, kA4Height - 100, 0, 1, 0},
      {"restart down", {30, 30}, 0, 1, 5000, 0, 1, 0},
      {"restart after a failed first strip", {30, 30}, 0, 1, kA4Height - 100, 200, 1, 0},
      {"one piece registered", {3, 2}, 1, 0, 0, 0, 0, 1},
      {"one piece, page flag 0", {3, 2}, 0, 0, 0, 0, 0, 0},
      {"fits after a restart", {3, 2}, 1, 1, kA4Height - 1000, 0, 1, 1},
  };
  for (const Case& c : cases) {
    TXGridFixture grid;
    ASSERT_TRUE(grid.Build(RegionTable(c.groups)).Succeeded());
    grid.block->m_nPageFlag = c.pageFlag;
    grid.block->m_optionWords[2] = c.optionWord3;
    TXPageCounter pages(kA4Width, kA4Height);
    pages.zoneOffset = POINT{0, c.zoneOffset};
    Cut cut(grid, pages);
    ASSERT_TRUE(cut.Run(RECT{0, c.startY, kA4Width - 1, kA4Height - 1}).Succeeded()) << c.name;
    const std::vector<Piece> bodies = cut.Bodies();
    ASSERT_FALSE(bodies.empty()) << c.name;
    EXPECT_EQ(bodies[0].origin.y, 0) << c.name;
    EXPECT_EQ(bodies[0].place.top / kA4Height, c.firstBodyPage) << c.name;
    // Nothing of the block is left on the page it moved from.
    for (const Piece& p : cut.pieces) EXPECT_GE(p.place.top / kA4Height, c.firstBodyPage) << c.name;
    CheckRowInvariants(cut, Cut::Lines(grid, 1), c.name);
    EXPECT_EQ(static_cast<int>(pages.registered.size()), c.registered) << c.name;
  }
}

TEST(BlockPaginatorTest, ContinuousOutputIsOnePieceWithoutRestarts) {
  TXGridFixture grid;
  ASSERT_TRUE(grid.Build(RegionTable({300})).Succeeded());
  grid.block->m_nPageFlag = 1;
  grid.block->m_optionWords[1] = grid.block->m_optionWords[2] = 1;  // not armed unless paged
  TXPageCounter pages(INT32_MAX, INT32_MAX, /*paged=*/0);
  Cut cut(grid, pages);
  ASSERT_TRUE(cut.Run(RECT{0, 7000, INT32_MAX, INT32_MAX}).Succeeded());
  ASSERT_EQ(cut.pieces.size(), 1u);
  EXPECT_EQ(cut.pieces[0].place.top, 7000);
  EXPECT_EQ(cut.pieces[0].Rows(), grid.layout->GetHeight());
  EXPECT_EQ(pages.pagesDown + pages.pagesAcross, 0);
  EXPECT_EQ(pages.registered.size(), 1u);
}

TEST(BlockPaginatorTest, TablesAndCrosstabsAcross) {
  // A table 8000 wide on pages 4500 wide is cut at the page width (the
  // page rectangle's right less its left); a
  // crosstab (a 1500 header column, ten 1000 columns) only between its
  // columns, its header column repeated at the left of every piece across.
  struct Case {
    const char* name;
    int kind;
    std::vector<int32_t> columnOrigins;
    std::vector<int32_t> headerColumns;  // origins of repeated left pieces
  } cases[] = {
      {"table", TXBlockFmt::kTable, {0, 4499}, {}},
      {"crosstab", TXBlockFmt::kCrosstab, {0, 3500, 5500, 7500, 9500}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    TXGridShape shape = RegionTable({4, 3});
    shape.kind = c.kind;
    if (c.kind == TXBlockFmt::kCrosstab) {
      shape.columns = {{{1, 1500}, {}}, {{1, 1000}, {}}};
      shape.columnBreakFlags = {TXGridShape::kRepeat};
      shape.columnKeys = TXGridShape::Groups(std::vector<int>(10, 1));
    } else {
      shape.columns = {{{8, 1000}, {}}};
    }
    TXGridFixture grid;
    ASSERT_TRUE(grid.Build(shape).Succeeded());
    TXPageCounter pages(4500, kA4Height);
    Cut cut(grid, pages);
    ASSERT_TRUE(cut.Run().Succeeded()) << c.name;
    std::vector<int32_t> origins, headers;
    for (const Piece& p : cut.pieces) (p.header ? headers : origins).push_back(p.origin.x);
    EXPECT_EQ(origins, c.columnOrigins) << c.name;
    EXPECT_EQ(headers, c.headerColumns) << c.name;
    EXPECT_EQ(pages.pagesAcross, static_cast<int>(c.columnOrigins.size()) - 1) << c.name;
    // Page rows start again from the block's first page column.
    EXPECT_EQ(cut.stop.left, 0) << c.name;
    EXPECT_EQ(cut.stop.right, 4499) << c.name;
    for (const Piece& p : cut.pieces) EXPECT_LE(p.place.right - p.place.left, 4500) << c.name;
  }
}

TEST(BlockPaginatorTest, CrosstabPiecesDownAndAcrossGetCornerTopAndLeftHeaders) {
  TXGridShape shape = RegionTable({20, 20});
  shape.kind = TXBlockFmt::kCrosstab;
  shape.columns = {{{1, 1500}, {}}, {{1, 1000}, {}}};
  shape.columnBreakFlags = {TXGridShape::kRepeat};
  shape.columnKeys = TXGridShape::Groups(std::vector<int>(10, 1));
  TXGridFixture grid;
  ASSERT_TRUE(grid.Build(shape).Succeeded());
  TXPageCounter pages(4500, 3000);
  Cut cut(grid, pages);
  ASSERT_TRUE(cut.Run().Succeeded());
  int inner = 0;
  for (size_t i = 0; i < cut.pieces.size(); ++i) {
    const Piece& body = cut.pieces[i];
    if (body.header) continue;
    bool corner = false, top = false, left = false;
    for (const Piece& h : cut.pieces) {
      if (!h.header || h.owner != static_cast<int>(i)) continue;
      EXPECT_EQ(h.place.top / 3000, body.place.top / 3000);  // on the body's page
      if (body.origin.x != 0 && h.origin.x == 0 && h.origin.y < body.origin.y) corner = true;
      if (h.origin.x == body.origin.x && h.origin.y < body.origin.y) top = true;
      if (h.origin.x == 0 && h.origin.y == body.origin.y) left = true;
    }
    EXPECT_EQ(left, body.origin.x != 0) << body.origin.x << "," << body.origin.y;
    EXPECT_EQ(top, body.origin.y != 0) << body.origin.x << "," << body.origin.y;
    EXPECT_EQ(corner, body.origin.x != 0 && body.origin.y != 0) << body.origin.x << "," << body.origin.y;
    if (body.origin.x != 0 && body.origin.y != 0) ++inner;
  }
  EXPECT_GT(inner, 0);
  EXPECT_GT(pages.pagesAcross, 0);
  EXPECT_GT(pages.pagesDown, 0);
}

TEST(BlockPaginatorTest, SideBySideCopies) {
  TXGridFixture grid;
  TXGridShape shape = RegionTable({20});
  shape.columns = {{{1, 1001}, {}}};
  ASSERT_TRUE(grid.Build(shape).Succeeded());
  TXBlockPaginator paginator;
  TXPageCounter pages(2500, 3000);
  TXReportPage page;
  ASSERT_TRUE(paginator.Init(&pages, grid.layout.get(), &page, nullptr).Succeeded());
  ASSERT_EQ(paginator.GetLastColumnCoordinate(), 1000);
  struct Case {
    int16_t count;
    int32_t spacing, last, pageWidth;
    int copies;
  } cases[] = {
      {3, 100, 1000, 2500, 2}, {0, 100, 1000, 2500, 1}, {1, 100, 1000, 2500, 1},
      {5, 100, 3000, 2500, 1}, {-1, 0, 1000, 1000000, 999}, {4, -5000, 1000, 2500, 2},
  };
  for (const Case& c : cases) {
    grid.block->m_nRepeatCount = c.count;
    grid.block->m_nRepeatSpacing = c.spacing;
    EXPECT_EQ(paginator.GetCopyCount(c.last, c.pageWidth), c.copies) << c.count << "/" << c.pageWidth;
  }

  // Two copies on each page continue one another's rows.
  grid.block->m_nRepeatCount = 3;
  grid.block->m_nRepeatSpacing = 100;
  Cut cut(grid, pages);
  ASSERT_TRUE(cut.Run().Succeeded());
  const std::vector<Piece> bodies = cut.Bodies();
  ASSERT_GE(bodies.size(), 3u);
  EXPECT_EQ(bodies[0].place.left, 0);
  EXPECT_EQ(bodies[1].place.left, 1100);
  EXPECT_EQ(bodies[1].place.top / 3000, bodies[0].place.top / 3000);
  EXPECT_EQ(bodies[1].origin.y, bodies[0].origin.y + bodies[0].Rows());
  CheckRowInvariants(cut, Cut::Lines(grid, 1), "copies");
}

TEST(BlockPaginatorTest, BadInputEndsInFinitePages) {
  struct Case {
    const char* name;
    TXGridShape shape;
    int32_t pageWidth, pageHeight;
    RECT start;
    bool succeeds;
  };
  auto shape = [](auto change) {
    TXGridShape s = RegionTable({30, 30, 30});
    change(s);
    return s;
  };
  const RECT page{0, 0, kA4Width - 1, kA4Height - 1};
  Case cases[] = {
      {"headers taller than the page", shape([](TXGridShape& s) { s.rows[0].header = {1, 9000}, s.rows[1].header = {1, 6000}; }),
       kA4Width, kA4Height, page, true},
      {"first line taller than the page",
       shape([](TXGridShape& s) { s.rows[0].header = {1, 3 * kA4Height + 77}; }), kA4Width, kA4Height,
       RECT{0, 5000, kA4Width - 1, kA4Height - 1}, true},
      {"zero band sizes", shape([](TXGridShape& s) { s.rows[2].header = {1, 0}, s.rows[1].footer = {1, 0}; }), kA4Width,
       kA4Height, page, true},
      {"negative band sizes", shape([](TXGridShape& s) { s.rows[2].header = {1, -250}; }), kA4Width, kA4Height, page, true},
      {"zero column sizes", shape([](TXGridShape& s) { s.columns = {{{1, 0}, {}}}; }), kA4Width, kA4Height, page, true},
      {"negative column sizes", shape([](TXGridShape& s) { s.columns = {{{3, -700}, {}}}; }), kA4Width, kA4Height, page,
       true},
      {"empty zones", shape([](TXGridShape& s) { s.rows = {{{}, {}}, {{}, {}}, {{}, {}}}; }), kA4Width, kA4Height, page,
       true},
      {"page breaks at every level",
       shape([](TXGridShape& s) {
         s.rowBreakFlags = {TXGridShape::kPageBreak | TXGridShape::kRepeat | TXGridShape::kKeepGroups,
                            TXGridShape::kPageBreak | TXGridShape::kRepeat};
       }),
       kA4Width, kA4Height, page, true},
      {"inverted rectangle", shape([](TXGridShape&) {}), kA4Width, kA4Height, RECT{500, 900, 100, 100}, false},
      {"empty page", shape([](TXGridShape&) {}), 0, kA4Height, page, false},
      {"negative page", shape([](TXGridShape&) {}), kA4Width, -5, page, false},
  };
  for (Case& c : cases) {
    for (int16_t count : {int16_t{0}, int16_t{-1}}) {
      TXGridFixture grid;
      ASSERT_TRUE(grid.Build(c.shape).Succeeded()) << c.name;
      grid.block->m_nRepeatCount = count;
      TXPageCounter pages(c.pageWidth, c.pageHeight);
      Cut cut(grid, pages);
      EXPECT_EQ(cut.Run(c.start).Succeeded(), c.succeeds) << c.name;
      EXPECT_LT(pages.pagesDown + pages.pagesAcross, 200) << c.name;
      if (!c.succeeds) continue;
      // Everything with rows and columns is placed: the pieces reach the
      // block's end.
      if (grid.layout->GetWidth() <= 1) {
        EXPECT_TRUE(cut.pieces.empty()) << c.name;
        continue;
      }
      int32_t reached = 0;
      for (const Piece& p : cut.Bodies()) reached = std::max(reached, p.origin.y + p.Rows());
      EXPECT_GE(reached, grid.layout->GetHeight() - 1) << c.name;
    }
  }

  // A page that cannot hold anything after the zone's displacement ends
  // the run with failure instead of paging on.
  TXGridFixture grid;
  ASSERT_TRUE(grid.Build(RegionTable({5})).Succeeded());
  TXPageCounter pages(kA4Width, kA4Height);
  pages.zoneOffset = POINT{0, kA4Height};
  Cut cut(grid, pages);
  EXPECT_TRUE(cut.Run().Failed());
  EXPECT_LT(pages.pagesDown, 3);
  // A failed move down ends the run with failure, the pieces placed stay.
  TXGridFixture big;
  ASSERT_TRUE(big.Build(RegionTable({90})).Succeeded());
  TXPageCounter failing(kA4Width, kA4Height);
  failing.failDown = true;
  Cut stopped(big, failing);
  EXPECT_TRUE(stopped.Run().Failed());
  EXPECT_EQ(stopped.Bodies().size(), 1u);
}

}  // namespace
