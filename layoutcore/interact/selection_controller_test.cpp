// The selection on a paged view: clicks locate and select cells and areas,
// marks show and hide on every attached surface, Ctrl and Shift, releases
// near the press, double-click commands, refreshing after a relayout, and
// the 'RPCB' cell record with its hostile forms; the rectangle rules of the
// hit paths.
#include "layoutcore/interact/selection_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "fndkit/archive.h"
#include "fndkit/stream.h"
#include "layoutcore/charts/report_page_map.h"
#include "layoutcore/interact/item_view.h"
#include "layoutcore/interact/nested_table_testing.h"
#include "layoutcore/interact/page_grid.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/model/report_page.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/report_zone_fmt_list.h"
#include "layoutcore/model/section_cap_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "fndkit/containers.h"
#include "layoutcore/render/cell_rects.h"
#include "layoutcore/render/sample_report_testing.h"
#include "tx/archive_versions.h"
#include "widgetkit/bar_controls.h"
#include "widgetkit/command_state.h"
#include "widgetkit/data_object.h"
#include "widgetkit/user_agent.h"
#include "win32/gdi/surface.h"
#include "win32/message_queue.h"
#include "win32/win32.h"
#include "win32/window.h"

namespace {

std::vector<COLORREF> PixelsOf(const TXRasterSurface& s) {
  std::vector<COLORREF> out;
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x) out.push_back(s.GetPixel(x, y));
  return out;
}

// A title (2000 x 400 in a band 3000 wide) and one 3000 x 300 line per
// sample row on pages of 4000 x 2000, shown on two raster views of the
// whole grid.
class SelectionTest : public TXSampleReportFixture {
 protected:
  SelectionTest() : TXSampleReportFixture(940000) {}
  void SetUp() override {
    TXSampleReportFixture::SetUp();
    UsePage(4000, 2000);
    title = Cell(vars[4], 2000, 400);
    line = Cell(vars[1], 3000, 300);
    detail = BuildTitleAndLines(title, line);
    ASSERT_NE(detail, nullptr);
    for (int i = 0; i < 2; ++i) {
      rasters[i] = std::make_unique<TXRasterSurface>(300, 450, 96);
      views[i].AttachSurface(rasters[i].get());
    }
    ASSERT_TRUE(report.CreateController(&controller, 0, 1, 0).Succeeded());
    for (CGUIView& v : views) ASSERT_TRUE(controller->AttachView(&v).Succeeded());
    ASSERT_TRUE(report.UpdateLayout(nullptr).Succeeded());
    ASSERT_EQ(controller->GetPageCount(), 3);
    for (CGUIView& v : views) ASSERT_TRUE(controller->Draw(&v, RECT{0, 0, 4500, 6750}).Succeeded());
    selection = controller->GetSelection();
  }
  void TearDown() override {
    TXSetAltKeyReaderForTests(nullptr);
    TXSampleReportFixture::TearDown();
  }
  // The screen centre of the n-th detail line item shown on a page (rows
  // of the body strip from `page` x 2000), and the item.
  POINT LineCentre(int page, int n, TXViewItem** found = nullptr) {
    std::vector<TXViewItem*> items;
    controller->GetRootItemView()->GetOutlineHelper()->ForEach([&](TXReportPage* zone) {
      for (int i = 0; i < zone->GetItemCount(); ++i) {
        TXViewItem* item = zone->GetItem(i);
        if (item->GetModelObject() == line && item->GetY() >= page * 2000 && item->GetY() + 300 <= (page + 1) * 2000)
          items.push_back(item);
      }
    });
    std::sort(items.begin(), items.end(), [](TXViewItem* a, TXViewItem* b) { return a->GetY() < b->GetY(); });
    EXPECT_LT(static_cast<size_t>(n), items.size());
    TXViewItem* item = items.at(static_cast<size_t>(n));
    if (found) *found = item;
    // Page p of one column lies at (200, 200 (p + 1)) plus p page heights.
    return POINT{item->GetX() + item->GetWidth() / 2 + 200,
                 item->GetY() - page * 2000 + item->GetHeight() / 2 + page * 2000 + 200 * (page + 1)};
  }
  std::vector<COLORREF> Pixels(int i) const { return PixelsOf(*rasters[i]); }
  void Click(POINT p, uint32_t flags = 0) { (void)controller->OnButtonDown(&views[0], p, TXKeyState(MK_LBUTTON | flags)); }

  TXSectionFmt* detail = nullptr;
  TXCellFmt *title = nullptr, *line = nullptr;
  std::unique_ptr<TXRasterSurface> rasters[2];
  CGUIView views[2];
  TXReportController* controller = nullptr;
  TXSelectionController* selection = nullptr;
};

TEST_F(SelectionTest, AClickSelectsACellOnPageTwoAndItsMarksComeAndGoOnBothViews) {
  const std::vector<COLORREF> before[2] = {Pixels(0), Pixels(1)};
  Click(LineCentre(1, 2));
  ASSERT_EQ(selection->GetCount(), 1);
  EXPECT_EQ(selection->GetEntryKind(0), 3);
  EXPECT_TRUE(selection->IsSelected(line));
  for (int i = 0; i < 2; ++i) EXPECT_NE(Pixels(i), before[i]) << "view " << i;
  // A click on the desk locates nothing and clears: every pixel as before.
  Click(POINT{50, 50});
  EXPECT_EQ(selection->GetCount(), 0);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(Pixels(i), before[i]) << "view " << i;
}

// What a click marks equals what a repaint of the view marks: every line
// the selected cell shows, not only the clicked one.
TEST_F(SelectionTest, AClickMarksEveryInstanceOfTheCellAsARepaintDoes) {
  for (CGUIView& v : views) v.SetVisibleRect(RECT{0, 0, 4500, 6750});
  Click(LineCentre(0, 1));
  ASSERT_TRUE(selection->IsSelected(line));
  auto fresh = std::make_unique<TXRasterSurface>(300, 450, 96);
  views[1].AttachSurface(fresh.get());
  rasters[1] = std::move(fresh);
  ASSERT_TRUE(controller->Draw(&views[1], RECT{0, 0, 4500, 6750}).Succeeded());
  EXPECT_EQ(Pixels(0), Pixels(1));
}

TEST_F(SelectionTest, CtrlTogglesAndShiftExtends) {
  const POINT titleCentre{1000 + 200, 200 + 200}, a = LineCentre(0, 1), b = LineCentre(1, 3);
  Click(titleCentre);
  Click(a, MK_CONTROL);
  EXPECT_EQ(selection->GetCount(), 2);
  Click(titleCentre, MK_CONTROL);  // the title's entry goes
  ASSERT_EQ(selection->GetCount(), 1);
  EXPECT_TRUE(selection->IsSelected(line));
  EXPECT_FALSE(selection->IsSelected(title));
  Click(b, MK_CONTROL);  // another line of the same cell: its entry goes too
  EXPECT_EQ(selection->GetCount(), 0);
  Click(a);
  Click(titleCentre, MK_SHIFT);
  EXPECT_EQ(selection->GetCount(), 2);
  Click(b);  // a plain click replaces the selection
  EXPECT_EQ(selection->GetCount(), 1);
}

TEST_F(SelectionTest, SelectAllTakesEveryElementOfThePageBodyOnce) {
  Click(LineCentre(1, 0));
  EXPECT_EQ(selection->SelectAll(nullptr), 0);
  // The current page is the first: its title and its lines.
  ASSERT_EQ(selection->SelectAll(controller->GetRootItemView()), 1);
  EXPECT_TRUE(selection->IsSelected(title));
  EXPECT_TRUE(selection->IsSelected(line));
  for (int i = 0; i < selection->GetCount(); ++i) EXPECT_TRUE(selection->GetEntryHit(i)->IsWholeItem()) << i;
  // Again: the selection is cleared first, so it comes back the same.
  const int count = selection->GetCount();
  ASSERT_EQ(selection->SelectAll(controller->GetRootItemView()), 1);
  EXPECT_EQ(selection->GetCount(), count);
}

// A plain window that double clicks post their commands to.
HWND MakeCanvas() {
  TXWin32::ResetForTests();
  WNDCLASS wc;
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT { return DefWindowProc(h, m, w, l); };
  wc.lpszClassName = "SelectionCanvas";
  RegisterClass(&wc);
  return CreateWindowEx(0, "SelectionCanvas", "", 0, 0, 0, 300, 450, nullptr, nullptr, nullptr, nullptr);
}

TEST_F(SelectionTest, AnAreaDoubleClickPostsTheSelectionFormat) {
  HWND window = MakeCanvas();
  ASSERT_TRUE(window);
  views[0].SetWindow(window);
  // Right of the 2000-wide title, inside its band: an area.
  const POINT area{2500 + 200, 200 + 200};
  Click(area);
  ASSERT_EQ(selection->GetCount(), 1);
  EXPECT_EQ(selection->GetEntryKind(0), 1);
  EXPECT_EQ(controller->OnDoubleClick(&views[0], area, TXKeyState(MK_LBUTTON)), 1);
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, window, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_COMMAND);
  EXPECT_EQ(msg.wParam, TXSelectionController::kCommandFormatSelection);
  // A cell entry posts nothing: it is edited in place (here the edit is
  // cancelled at once by an activation).
  const POINT p = LineCentre(1, 2);
  Click(p);
  PostMessage(window, WM_ACTIVATE, 1, 0);
  EXPECT_EQ(controller->OnDoubleClick(&views[0], p, TXKeyState(MK_LBUTTON)), 1);
  EXPECT_FALSE(PeekMessage(&msg, window, WM_COMMAND, WM_COMMAND, PM_REMOVE));
  DestroyWindow(window);
}

const TXFirst* g_probeTarget = nullptr;
std::vector<POINT> g_probed;
int ProbeForTarget(TXElementView*, TXSelectionController*, TXCellPosition& hit, POINT, bool&) {
  g_probed.push_back(hit.GetProbePoint());
  return hit.GetLastLevelModel() == g_probeTarget ? 1 : 0;
}

TEST_F(SelectionTest, APointBesideAThinElementStillReachesItThroughTheProbeOrder) {
  // 50 twips right of the 2000-wide title, in its band: an area.
  const POINT beside{2000 + 50 + 200, 200 + 200};
  Click(beside);
  ASSERT_EQ(selection->GetEntryKind(0), 1);
  g_probeTarget = title;
  g_probed.clear();
  EXPECT_EQ(controller->GetRootItemView()->ProbeAround(&ProbeForTarget, selection, beside), 1);
  // The hit itself, then 60 to the left: the title.
  ASSERT_EQ(g_probed.size(), 2u);
  EXPECT_EQ(g_probed[1].x, beside.x - 60);
  // Far from anything, every offset is tried in turn and none takes it.
  g_probeTarget = line;
  g_probed.clear();
  EXPECT_EQ(controller->GetRootItemView()->ProbeAround(&ProbeForTarget, selection, beside), 0);
  EXPECT_GE(g_probed.size(), 2u);
  EXPECT_LE(g_probed.size(), 9u);
}

TEST_F(SelectionTest, AReleaseSnapsOnlyTwentyTwipsFromThePress) {
  report.SetSnapToGrid(1);
  report.SetGridWidth(270);
  report.SetGridHeight(270);
  const struct {
    POINT release;
    bool snapped;
  } cases[] = {{{1019, 1000}, false}, {{1020, 1000}, true}, {{1000, 981}, false}, {{1000, 980}, true}};
  for (const auto& c : cases) {
    (void)controller->OnButtonUp(&views[0], POINT{1000, 1000}, c.release, TXKeyState());
    const POINT got = selection->GetEventPoint();
    if (c.snapped) {
      EXPECT_TRUE(got.x != c.release.x || got.y != c.release.y) << c.release.x << "," << c.release.y;
    } else {
      EXPECT_EQ(got.x, c.release.x);
      EXPECT_EQ(got.y, c.release.y);
    }
  }
}

TEST_F(SelectionTest, TheFormulaBarInEditStateKeepsClicksFromTheSelection) {
  TXSetControlEditState(TXReportController::kFormulaBarControl, true);
  EXPECT_EQ(controller->OnButtonDown(&views[0], LineCentre(1, 0), TXKeyState(MK_LBUTTON)), 0);
  EXPECT_EQ(selection->GetCount(), 0);
  TXForgetControl(TXReportController::kFormulaBarControl);
  EXPECT_EQ(controller->OnButtonDown(&views[0], LineCentre(1, 0), TXKeyState(MK_LBUTTON)), 1);
  EXPECT_EQ(selection->GetCount(), 1);
  // A drag without its press point, or with another button, is dropped.
  EXPECT_EQ(controller->OnDrag(&views[0], POINT{0, 0}, POINT{1, 1}, POINT{2, 2}, TXKeyState(), 1), 0);
  EXPECT_EQ(controller->OnDrag(&views[0], POINT{5, 5}, POINT{1, 1}, POINT{2, 2}, TXKeyState(), 2), 0);
}

TEST_F(SelectionTest, RefreshAfterARelayoutDropsEntriesThatNoLongerRebind) {
  Click(LineCentre(1, 0));
  ASSERT_EQ(selection->GetCount(), 1);
  report.GetFormatRoot()->PropagateChangeLevel(6);
  ASSERT_TRUE(report.UpdateLayout(nullptr).Succeeded());
  EXPECT_EQ(selection->GetCount(), 1) << "the same layout rebinds";
  // The detail lines lose their cell: the entry cannot rebind.
  TXReportZoneFmt* zone = report.GetFormatRoot()->GetZoneList()->Find(
      detail->GetHeaderBand(), report.GetFormatRoot()->GetColumnHead()->GetHeaderBand());
  ASSERT_TRUE(zone && zone->GetActiveAlternative());
  ASSERT_TRUE(zone->GetActiveAlternative()->RemoveCellObject(line, 1, 1).Succeeded());
  line = nullptr;
  report.GetFormatRoot()->PropagateChangeLevel(6);
  ASSERT_TRUE(report.UpdateLayout(nullptr).Succeeded());
  EXPECT_EQ(selection->GetCount(), 0);
}

TEST_F(SelectionTest, ACellTravelsThroughTheCellRecord) {
  Click(LineCentre(1, 0));
  TXDataObject data;
  ASSERT_TRUE(selection->CopyCellToData(data));
  EXPECT_TRUE(data.HasData("RPCB"));
  std::vector<uint8_t> text;
  ASSERT_TRUE(data.GetData("WSTR", &text));
  // Pasted over the title: the title shows the line's variable, its size
  // and place stay.
  const int32_t w = title->GetWidth(), h = title->GetHeight();
  selection->Clear();
  selection->Add(title, RECT{});
  ASSERT_TRUE(selection->PasteCellFormat(data, 0));
  uint32_t shown = 0;
  ASSERT_TRUE(title->TryGetVariable(shown));
  EXPECT_EQ(shown, vars[1]);
  EXPECT_EQ(title->GetWidth(), w);
  EXPECT_EQ(title->GetHeight(), h);
}

TEST_F(SelectionTest, ADropWithoutASessionIsPastedIntoTheSelection) {
  Click(LineCentre(1, 0));
  TXDataObject cellData;
  ASSERT_TRUE(selection->CopyCellToData(cellData));
  selection->Clear();
  selection->Add(title, RECT{});
  TXDataObject nothing;
  EXPECT_EQ(controller->OnDrop(&views[0], &nothing, 1), 0);
  EXPECT_EQ(controller->OnDragEnter(&views[0], &cellData), 0);  // no session proposes an effect
  EXPECT_EQ(controller->OnDrop(&views[0], &cellData, 1), 1);
  uint32_t shown = 0;
  ASSERT_TRUE(title->TryGetVariable(shown));
  EXPECT_EQ(shown, vars[1]);
  // A text becomes the formula of the selected cells.
  TXDataObject text;
  ASSERT_TRUE(text.SetText("WSTR", "=<Units>"));
  EXPECT_EQ(controller->OnDrop(&views[0], &text, 1), 1);
  TXString formula;
  title->GetFormulaText(formula, 0, 0);
  EXPECT_NE(formula.str().find("Units"), std::string::npos) << formula.str();
}

TEST_F(SelectionTest, DamagedCellRecordsFailCleanly) {
  Click(LineCentre(1, 0));
  TXDataObject good;
  ASSERT_TRUE(selection->CopyCellToData(good));
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(good.GetData("RPCB", &bytes));
  selection->Clear();
  selection->Add(title, RECT{});
  std::vector<std::vector<uint8_t>> damaged;
  for (size_t cut : {size_t{0}, size_t{3}, bytes.size() / 2, bytes.size() - 1}) damaged.emplace_back(bytes.begin(), bytes.begin() + static_cast<long>(cut));
  std::vector<uint8_t> longer = bytes;
  longer.push_back(0);
  damaged.push_back(longer);
  // A name length far past the record's end.
  std::vector<uint8_t> oversized = bytes;
  for (size_t i = 0; i + 4 <= oversized.size(); ++i) {
    if (oversized[i] == 0 && oversized[i + 1] == 0 && oversized[i + 2] == 0 && oversized[i + 3] == 0) {
      oversized[i + 2] = 0xFF;
      oversized[i + 3] = 0x7F;
      break;
    }
  }
  damaged.push_back(oversized);
  for (size_t i = 0; i < damaged.size(); ++i) {
    TXDataObject data;
    (void)data.SetData("RPCB", damaged[i]);
    EXPECT_FALSE(selection->PasteCellFormat(data, 0)) << "record " << i;
  }
}

// A table block in the body: its cells are parts of a nested block.
class NestedTableTest : public TXNestedTableFixture {
 protected:
  NestedTableTest() : TXNestedTableFixture(945000) {}
};

TEST_F(NestedTableTest, ACellOfANestedTableIsAPartAndAltTakesTheBlock) {
  TXSelectionController* selection = controller->GetSelection();
  const POINT cell = At(800, 450);  // the first column of the first data line
  (void)controller->OnButtonDown(&view, cell, TXKeyState(MK_LBUTTON));
  ASSERT_EQ(selection->GetCount(), 1);
  EXPECT_EQ(selection->GetEntryKind(0), 4);
  EXPECT_NE(dynamic_cast<TXCellFmt*>(selection->GetEntryHit(0)->GetLastLevelModel()), nullptr);
  TXSetAltKeyReaderForTests([] { return true; });
  (void)controller->OnButtonDown(&view, cell, TXKeyState(MK_LBUTTON));
  ASSERT_EQ(selection->GetCount(), 1);
  EXPECT_EQ(selection->GetEntryKind(0), 2);
  EXPECT_TRUE(selection->GetEntryHit(0)->IsWholeItem());
  // A double click on the selected block asks for the block format.
  HWND window = MakeCanvas();
  ASSERT_TRUE(window);
  view.SetWindow(window);
  EXPECT_EQ(controller->OnDoubleClick(&view, cell, TXKeyState(MK_LBUTTON)), 1);
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, window, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.wParam, TXSelectionController::kCommandFormatBlock);
  view.SetWindow(nullptr);
  DestroyWindow(window);
}

// A body cell of a table stands for its column: a click marks it on every
// data line at once, as a repaint does, and clearing takes every mark away.
TEST_F(NestedTableTest, AClickMarksTheCellOnEveryLineAsARepaintDoes) {
  const RECT all{0, 0, m_nPixels * 15, m_nPixels * 15};
  auto repainted = [&] {
    TXRasterSurface fresh(m_nPixels, m_nPixels, 96);
    view.AttachSurface(&fresh);
    EXPECT_TRUE(controller->Draw(&view, all).Succeeded());
    std::vector<COLORREF> out = PixelsOf(fresh);
    view.AttachSurface(raster.get());
    return out;
  };
  ASSERT_TRUE(controller->Draw(&view, all).Succeeded());
  const std::vector<COLORREF> plain = PixelsOf(*raster);
  (void)controller->OnButtonDown(&view, At(800, 450), TXKeyState(MK_LBUTTON));
  ASSERT_EQ(controller->GetSelection()->GetCount(), 1);
  const std::vector<COLORREF> clicked = PixelsOf(*raster);
  EXPECT_EQ(clicked, repainted());
  // Further down the column than the clicked line, the marks are there too.
  const int clickedRow = (200 + piece->GetY() + 450) / 15;
  int changedBelow = 0;
  for (int y = clickedRow + 30; y < m_nPixels; ++y)
    for (int x = 0; x < m_nPixels; ++x) changedBelow += clicked[y * m_nPixels + x] != plain[y * m_nPixels + x];
  EXPECT_GT(changedBelow, 0) << "the other lines of the column are marked";
  controller->GetSelection()->Clear();
  EXPECT_EQ(PixelsOf(*raster), plain);
}

// A right press selects the cell under it and opens its block's context
// menu; the Format entry chosen there opens the Format sheet.
TEST_F(NestedTableTest, ARightPressOpensTheContextMenuWhoseFormatEntryOpensTheFormatSheet) {
  TXUserAgent& agent = TXUserAgent::Get();
  agent.SetLogSink([](const TXString&) {});
  agent.ClearLog();
  agent.ScriptAnswer(TXQuestionKind::PopupMenu, 34905);
  agent.ScriptAnswer(TXQuestionKind::PropertySheet, IDCANCEL);
  (void)controller->OnRightButtonDown(&view, At(800, 450), TXKeyState(MK_RBUTTON));
  ASSERT_EQ(controller->GetSelection()->GetCount(), 1);
  EXPECT_EQ(controller->GetSelection()->GetEntryKind(0), 4);
  const std::vector<TXAnswerRecord> log = agent.GetLog();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0].question.kind, TXQuestionKind::PopupMenu);
  EXPECT_EQ(log[0].answer, 34905) << "the Format entry is offered, enabled, for a selected cell";
  EXPECT_EQ(log[1].question.kind, TXQuestionKind::PropertySheet);
  EXPECT_EQ(agent.PendingScriptCount(), 0u);
  TXUserAgent::ResetForTests();
}

// The formula box asks its state at every idle moment: it stays enabled
// with the selected cell's formula, and takes another cell's once that one
// is selected.
TEST_F(NestedTableTest, TheFormulaBarKeepsTheSelectedCellsFormulaAcrossUpdates) {
  TXBarControl* bar = TXBarControls::Install(kTXFormulaBarControl);
  ASSERT_NE(bar, nullptr);
  auto update = [&] {
    TXCommandState state(33096);
    EXPECT_EQ(controller->OnUpdateCommand(&state), 1);
    return state.m_bEnabled;
  };
  (void)controller->OnButtonDown(&view, At(800, 450), TXKeyState(MK_LBUTTON));
  ASSERT_EQ(controller->GetSelection()->GetCount(), 1);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(update()) << "update " << i;
  const TXString first = bar->GetText();
  EXPECT_FALSE(first.IsEmpty());
  (void)controller->OnButtonDown(&view, At(2800, 450), TXKeyState(MK_LBUTTON));  // the Revenue column
  EXPECT_TRUE(update());
  EXPECT_NE(bar->GetText(), first);
  TXBarControls::ResetForTests();
}

TEST_F(NestedTableTest, SelectAllOfABlockTakesEachOfItsCells) {
  TXSelectionController* selection = controller->GetSelection();
  (void)controller->OnButtonDown(&view, At(800, 450), TXKeyState(MK_LBUTTON));
  TXViewItem* block = selection->GetCurrentHitItem();
  ASSERT_NE(block, nullptr);
  ASSERT_EQ(selection->SelectAll(block), 1);
  std::set<TXFirst*> cells;
  for (int i = 0; i < selection->GetCount(); ++i) {
    EXPECT_EQ(selection->GetEntryKind(i), 4) << i;
    cells.insert(selection->GetEntryHit(i)->GetLastLevelModel());
  }
  EXPECT_EQ(cells.size(), static_cast<size_t>(selection->GetCount()));
  EXPECT_GE(cells.size(), 6u);  // at least the column titles and the data line
  // Without a current hit in the block there is no page to band over.
  selection->Clear();
  EXPECT_EQ(selection->SelectAll(block), 0);
  EXPECT_EQ(selection->GetCount(), 0);
}

// ---- Rectangle rules.

TEST(CellRectsTest, EdgesCutByTwoTwipsOrMoreAreFlagged) {
  const struct {
    RECT clip;
    uint32_t flags;
  } cases[] = {
      {{1, 0, 1000, 1000}, 0},                                   // 1 twip: not counted
      {{2, 0, 1000, 1000}, kTXEdgeLeft},                         // 2 twips
      {{0, 0, 98, 1000}, kTXEdgeRight},
      {{0, 5, 1000, 98}, kTXEdgeTop | kTXEdgeBottom},
      {{-50, -50, 1000, 1000}, 0},
  };
  for (const auto& c : cases) {
    TXMergedRectEntry e;
    e.clipped = RECT{0, 0, 100, 100};
    e.flags = 0xF0;
    ASSERT_TRUE(ClipRectEdges(e, c.clip));
    EXPECT_EQ(e.flags, c.flags);
  }
  TXMergedRectEntry e;
  e.clipped = RECT{0, 0, 100, 100};
  e.flags = 7;
  EXPECT_FALSE(ClipRectEdges(e, RECT{200, 200, 300, 300}));
  EXPECT_EQ(e.flags, 7u);  // untouched
}

TEST(CellRectsTest, CellsNineteenTwipsApartMergeTwentyDoNot) {
  const struct {
    int gap;
    size_t merged;
  } cases[] = {{19, 1}, {20, 2}, {0, 1}};
  for (const auto& c : cases) {
    for (bool vertical : {true, false}) {
      TXMergedRectList list;
      TXMergedRectEntry a, b;
      a.clipped = RECT{0, 0, 100, 100};
      b.clipped = vertical ? RECT{0, 100 + c.gap, 100, 200 + c.gap} : RECT{100 + c.gap, 0, 200 + c.gap, 100};
      list.AddRect(nullptr, b, b.clipped, 0);  // out of order: sorted first
      list.AddRect(nullptr, a, a.clipped, 1);
      const std::vector<TXMergedRectEntry> merged = list.Merge();
      EXPECT_EQ(merged.size(), c.merged) << c.gap << (vertical ? " vertical" : " horizontal");
      for (const TXMergedRectEntry& m : merged) EXPECT_EQ(m.current, 0);
    }
  }
}

}  // namespace
