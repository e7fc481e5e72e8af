// Drag trackers over laid-out sample reports: page margins in the
// structure display, bands of cells, the edges of table cells and the
// corner of a block, the feedback taken away again, and autoscroll on the
// test clock.
#include "layoutcore/interact/drag_tracker.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "layoutcore/charts/report_page_map.h"
#include "layoutcore/interact/item_view.h"
#include "layoutcore/interact/nested_table_testing.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/interact/selection_controller.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/model/report_page.h"
#include "layoutcore/model/report_page_fmt.h"
#include "layoutcore/render/sample_report_testing.h"
#include "win32/gdi/surface.h"
#include "win32/input_state.h"
#include "win32/message_queue.h"
#include "win32/timer.h"
#include "win32/win32.h"
#include "win32/window.h"

namespace {

std::vector<COLORREF> Pixels(const TXRasterSurface& raster) {
  std::vector<COLORREF> out;
  for (int y = 0; y < raster.Height(); ++y)
    for (int x = 0; x < raster.Width(); ++x) out.push_back(raster.GetPixel(x, y));
  return out;
}

// A title (2000 x 400) over one 3000 x 300 line per sample row on pages of
// 4000 x 2000 with margins, on one raster view of the first page.
class FreeFormDrag : public TXSampleReportFixture {
 protected:
  FreeFormDrag() : TXSampleReportFixture(951000) {}
  void SetUp() override {
    TXSampleReportFixture::SetUp();
    UsePage(4000, 2000);
    page = report.GetFormatRoot()->GetPageFormat();
    title = Cell(vars[4], 2000, 400);
    line = Cell(vars[1], 3000, 300);
    ASSERT_NE(BuildTitleAndLines(title, line), nullptr);
    raster = std::make_unique<TXRasterSurface>(300, 200, 96);
    view.AttachSurface(&*raster);
    view.SetVisibleRect(RECT{0, 0, 4500, 3000});
    ASSERT_TRUE(report.CreateController(&controller, 0, 1, 0).Succeeded());
    ASSERT_TRUE(controller->AttachView(&view).Succeeded());
    ASSERT_TRUE(report.UpdateLayout(nullptr).Succeeded());
    ASSERT_TRUE(controller->Draw(&view, RECT{0, 0, 4500, 3000}).Succeeded());
    selection = controller->GetSelection();
  }
  void Press(POINT p, uint32_t flags = 0) { (void)controller->OnButtonDown(&view, p, TXKeyState(MK_LBUTTON | flags)); }
  void Drag(POINT from, POINT to, uint32_t flags = 0) {
    Press(from, flags);
    (void)controller->OnDrag(&view, from, from, to, TXKeyState(MK_LBUTTON | flags), 1);
    (void)controller->OnButtonUp(&view, from, to, TXKeyState(flags));
  }

  TXReportPageFmt* page = nullptr;
  TXCellFmt *title = nullptr, *line = nullptr;
  std::unique_ptr<TXRasterSurface> raster;
  CGUIView view;
  TXReportController* controller = nullptr;
  TXSelectionController* selection = nullptr;
};

// Page 1 lies at (200, 200) on the view.
TEST_F(FreeFormDrag, MarginLinesMoveByTheDragAndStopAtZero) {
  controller->SetDisplayMode(2);
  struct Case {
    int margin;
    int32_t before;
    POINT press, move;
    int32_t after;
  } cases[] = {
      {TXReportPageFmt::kBottom, 400, {2000, 200 + 2000 - 400}, {0, 200}, 200},  // down 200: 200 less
      {TXReportPageFmt::kBottom, 100, {2000, 200 + 2000 - 100}, {0, 900}, 0},    // past the page edge: 0
      {TXReportPageFmt::kTop, 300, {2000, 200 + 300 + 30}, {0, -800}, 0},        // the press 30 off the line
      {TXReportPageFmt::kLeft, 250, {200 + 250, 1000}, {150, 0}, 400},
      {TXReportPageFmt::kRight, 250, {200 + 4000 - 250, 1000}, {-150, 0}, 400},
  };
  for (const Case& c : cases) {
    for (int side = 0; side < 4; ++side) page->SetMargin(side, side == c.margin ? c.before : 200);
    report.GetFormatRoot()->PropagateChangeLevel(6);
    ASSERT_TRUE(report.UpdateLayout(nullptr).Succeeded());
    Drag(c.press, POINT{c.press.x + c.move.x, c.press.y + c.move.y});
    EXPECT_EQ(page->GetMargin(c.margin), c.after) << "margin " << c.margin;
  }
  // Outside the structure display no margin line is found.
  controller->SetDisplayMode(0);
  page->SetMargin(TXReportPageFmt::kBottom, 400);
  RECT limit;
  int32_t offset = 0;
  EXPECT_EQ(TXHitTestPageMargin(*selection, POINT{2000, 1800}, &limit, &offset), -1);
}

TEST_F(FreeFormDrag, ACancelledMarginDragLeavesEveryPixelAndTheMargin) {
  controller->SetDisplayMode(2);
  page->SetMargin(TXReportPageFmt::kLeft, 600);
  const std::vector<COLORREF> before = Pixels(*raster);
  Press(POINT{800, 900});
  ASSERT_NE(dynamic_cast<TXMarginTracker*>(selection->GetTracker()), nullptr);
  EXPECT_NE(Pixels(*raster), before) << "the line is shown";
  (void)controller->OnDrag(&view, POINT{800, 900}, POINT{800, 900}, POINT{1400, 900}, TXKeyState(MK_LBUTTON), 1);
  EXPECT_EQ(selection->OnCommand(TXSelectionController::kCommandCancel), 1);
  EXPECT_EQ(selection->GetTracker(), nullptr);
  EXPECT_EQ(Pixels(*raster), before);
  EXPECT_EQ(page->GetMargin(TXReportPageFmt::kLeft), 600);
}

// The title spans (200..2200, 200..600) on the view and the first line
// starts under it: a band from 10 twips above the title's bottom.
TEST_F(FreeFormDrag, ABandUnderTwentyTwipsBothWaysSelectsNothingMore) {
  const POINT press{1200, 590};
  const struct {
    int dx, dy;
    int count;
  } cases[] = {{19, 19, 1}, {20, 20, 2}, {5, 20, 2}, {0, 0, 1}};
  for (const auto& c : cases) {
    Press(POINT{50, 50});  // the desk: nothing selected
    const std::vector<COLORREF> before = Pixels(*raster);
    Drag(press, POINT{press.x + c.dx, press.y + c.dy});
    EXPECT_EQ(selection->GetCount(), c.count) << c.dx << " x " << c.dy;
    EXPECT_TRUE(selection->IsSelected(title));
    if (c.count == 2) {
      EXPECT_TRUE(selection->IsSelected(line));
    }
    Press(POINT{50, 50});
    EXPECT_EQ(Pixels(*raster), before) << "no frame left behind";
  }
}

// The sample table: its cells are parts of a nested block.
class TableDrag : public TXNestedTableFixture {
 protected:
  TableDrag() : TXNestedTableFixture(952000, 400) {}
  void SetUp() override {
    TXNestedTableFixture::SetUp();
    selection = controller->GetSelection();
  }
  void Press(POINT p, uint32_t flags = 0) { (void)controller->OnButtonDown(&view, p, TXKeyState(MK_LBUTTON | flags)); }
  void Drag(POINT from, POINT to) {
    Press(from);
    (void)controller->OnDrag(&view, from, from, to, TXKeyState(MK_LBUTTON), 1);
    (void)controller->OnButtonUp(&view, from, to, TXKeyState());
  }
  // Selects the cell under the point; answers it and its rectangle.
  TXCellFmt* SelectCell(POINT p, RECT* rect) {
    Press(p);
    (void)controller->OnButtonUp(&view, p, p, TXKeyState());
    EXPECT_EQ(selection->GetCount(), 1);
    if (selection->GetCount() != 1) return nullptr;
    *rect = selection->GetEntryRect(0);
    return dynamic_cast<TXCellFmt*>(selection->GetEntryHit(0)->GetLastLevelModel());
  }

  TXSelectionController* selection = nullptr;
};

TEST_F(TableDrag, AnEdgeDragWidensTheCellOrTheOneBeforeIt) {
  RECT r{};
  TXCellFmt* first = SelectCell(At(800, 450), &r);
  ASSERT_NE(first, nullptr);
  TXCellFmt* second = SelectCell(POINT{r.right + 200, (r.top + r.bottom) / 2}, &r);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(second, first);
  const int32_t w1 = first->GetWidth(), w2 = second->GetWidth();
  // A change of a twips surface also takes the width's part of a pixel
  // (15 twips at 96 dpi).
  const int32_t grown2 = w2 + 300 + w2 % 15;
  // The right edge of the selected cell: the cell itself grows.
  const int y = (r.top + r.bottom) / 2;
  Drag(POINT{r.right - 10, y}, POINT{r.right + 290, y});
  EXPECT_EQ(second->GetWidth(), grown2);
  EXPECT_EQ(first->GetWidth(), w1);
  // Its left edge (a press in its left half): the cell before it grows.
  FindPiece();
  RECT again{};
  ASSERT_EQ(SelectCell(POINT{r.left + 200, y}, &again), second);
  Drag(POINT{again.left + 10, y}, POINT{again.left + 160, y});
  EXPECT_EQ(first->GetWidth(), w1 + 150 + w1 % 15);
  EXPECT_EQ(second->GetWidth(), grown2);
}

// A table allows only its width handle: the corner tracker is made here
// as a free-form block's corner handle makes it.
TEST_F(TableDrag, ACornerDragThatMovesOnlyVerticallyChangesNothing) {
  TXSetAltKeyReaderForTests([] { return true; });
  Press(At(800, 450));
  (void)controller->OnButtonUp(&view, At(800, 450), At(800, 450), TXKeyState());
  TXSetAltKeyReaderForTests(nullptr);
  ASSERT_EQ(selection->GetCount(), 1);
  ASSERT_EQ(selection->GetEntryKind(0), 2);
  const RECT block = selection->GetEntryRect(0);
  auto* item = dynamic_cast<TXSectionCapItemFmt*>(selection->GetEntryHit(0)->GetLevel0().m_pModel);
  ASSERT_NE(item, nullptr);
  const int32_t w = item->GetWidth(), h = item->GetHeight();
  const POINT corner{block.right, block.bottom};
  const struct {
    POINT move;
    int applied;
    bool wider;
  } cases[] = {{{0, 600}, 0, false}, {{0, -300}, 0, false}, {{450, 300}, 1, true}};
  for (const auto& c : cases) {
    TXCornerResizeTracker tracker(selection, &view, block, *selection->GetEntryHit(0));
    tracker.SetHandle(3);  // bottom-right
    ASSERT_TRUE(tracker.Begin(corner, TXKeyState()));
    tracker.TrackTo(POINT{corner.x + c.move.x, corner.y + c.move.y}, TXKeyState());
    EXPECT_EQ(tracker.Apply(), c.applied) << c.move.x << "," << c.move.y;
    EXPECT_EQ(item->GetWidth() > w, c.wider);
    if (!c.wider) {
      EXPECT_EQ(item->GetHeight(), h);
    }
  }
}

TEST_F(TableDrag, ABandAcrossTwoColumnsSelectsTheirCells) {
  RECT r{};
  ASSERT_NE(SelectCell(At(800, 450), &r), nullptr);
  const POINT from{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  Press(POINT{50, 50});
  Drag(from, POINT{r.right + 300, from.y + 40});
  ASSERT_EQ(selection->GetCount(), 2);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(selection->GetEntryKind(i), 4);
}

// Choosing a table column by its edge inverts the column's cell on every
// data row it is shown on while the drag lasts (here: the same cell a
// region further down), and nothing stays inverted afterwards.
TEST_F(TableDrag, AColumnChosenByItsEdgeShowsTheCellOnEveryDataRow) {
  RECT r{};
  ASSERT_NE(SelectCell(At(800, 450), &r), nullptr);
  const TXCellPosition hit = *selection->GetEntryHit(0);
  selection->Clear();
  const POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  TXPositionFinder finder;
  finder.SetBlockView(controller);
  POINT other{0, 0};
  for (int y = r.bottom + 300; y < 6000 && other.y == 0; y += 150) {
    TXCellPosition p;
    if (finder.Locate(POINT{centre.x, y}, p, 0) && p.GetLastLevelModel() == hit.GetLastLevelModel()) other = {centre.x, y};
  }
  ASSERT_NE(other.y, 0);
  const auto pixel = [&](POINT p) { return raster->GetPixel(p.x / 15, p.y / 15); };
  const auto column = [&] {
    std::vector<COLORREF> pixels;
    for (int y = 0; y < raster->Height(); ++y) pixels.push_back(raster->GetPixel(centre.x / 15, y));
    return pixels;
  };
  const std::vector<COLORREF> before = column();
  const COLORREF here = pixel(centre), there = pixel(other);
  TXLineSelectTracker tracker(selection, &view, RECT{0, 0, 6000, 6000}, hit, 12);
  ASSERT_TRUE(tracker.Begin(centre, TXKeyState()));
  tracker.TrackMove(POINT{centre.x + 30, centre.y}, TXKeyState());
  EXPECT_NE(pixel(centre), here);
  EXPECT_NE(pixel(other), there);
  tracker.TrackTo(POINT{centre.x + 30, centre.y}, TXKeyState());
  EXPECT_TRUE(column() == before);
}

// A band tracker on a window's surface; the cursor rests outside it.
class AutoScroll : public ::testing::Test {
 protected:
  void SetUp() override {
    TXWin32::ResetForTests();
    TXWinClock::UseTestClock(true, 1000);
    WNDCLASS wc;
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT { return DefWindowProc(h, m, w, l); };
    wc.lpszClassName = "ScrollCanvas";
    RegisterClass(&wc);
    window = CreateWindowEx(0, "ScrollCanvas", "", 0, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    view.SetWindow(window);
    view.SetResolution(96, 96);
    view.SetVisibleRect(RECT{0, 0, 3000, 1500});
    view.SetScrollSize(SIZE{30000, 30000});
    view.SetScrollSteps(150, 300);
  }
  void TearDown() override {
    TXWinClock::UseTestClock(false);
    TXWin32::ResetForTests();
  }
  // Every message due now, dispatched.
  void Pump() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  }

  HWND window = nullptr;
  CGUIView view;
};

TEST_F(AutoScroll, TicksScrollWhileTheMouseRestsOutsideAndStopInside) {
  TXBandSelectTracker tracker(nullptr, &view, RECT{0, 0, 0, 0}, TXCellPosition());
  ASSERT_TRUE(tracker.Begin(POINT{1000, 1000}, TXKeyState()));
  SetCursorPos(100, 150);  // below the window (100 pixels high)
  tracker.TrackMove(POINT{1500, 2250}, TXKeyState());
  EXPECT_EQ(view.GetScrollPosition().y, 300);
  EXPECT_TRUE(tracker.IsTimerRunning());
  EXPECT_EQ(TXDragTracker::GetAutoScrollTracker(), &tracker);
  for (int tick = 1; tick <= 3; ++tick) {
    TXWinClock::Advance(50);
    Pump();
    EXPECT_EQ(view.GetScrollPosition().y, 300 * (tick + 1)) << "tick " << tick;
  }
  EXPECT_EQ(view.GetScrollPosition().x, 0);
  // Back inside: the timer stops and later ticks do nothing.
  tracker.TrackMove(POINT{1500, view.GetVisibleRect().top + 100}, TXKeyState());
  EXPECT_FALSE(tracker.IsTimerRunning());
  EXPECT_EQ(TXDragTracker::GetAutoScrollTracker(), nullptr);
  const POINT held = view.GetScrollPosition();
  TXWinClock::Advance(200);
  Pump();
  EXPECT_EQ(view.GetScrollPosition().y, held.y);
  EXPECT_EQ(TXWinClock::TimerCount(), 0);
}

TEST_F(AutoScroll, WithoutATimerTheDragScrollsOnlyWhenTheMouseMoves) {
  DestroyWindow(window);  // SetTimer on it fails
  TXBandSelectTracker tracker(nullptr, &view, RECT{0, 0, 0, 0}, TXCellPosition());
  ASSERT_TRUE(tracker.Begin(POINT{1000, 1000}, TXKeyState()));
  tracker.TrackMove(POINT{-500, 1000}, TXKeyState());
  EXPECT_FALSE(tracker.IsTimerRunning());
  EXPECT_EQ(TXDragTracker::GetAutoScrollTracker(), nullptr);
  const POINT after = view.GetScrollPosition();
  TXWinClock::Advance(500);
  Pump();
  tracker.TrackMove(POINT{4000, 1000}, TXKeyState());
  EXPECT_EQ(view.GetScrollPosition().x, after.x) << "no autoscroll after the failed timer";
}

TEST_F(AutoScroll, DeletingTheTrackerKillsItsTimer) {
  {
    TXBandSelectTracker tracker(nullptr, &view, RECT{0, 0, 0, 0}, TXCellPosition());
    ASSERT_TRUE(tracker.Begin(POINT{1000, 1000}, TXKeyState()));
    tracker.TrackMove(POINT{5000, 1000}, TXKeyState());
    ASSERT_EQ(TXWinClock::TimerCount(), 1);
  }
  EXPECT_EQ(TXWinClock::TimerCount(), 0);
  EXPECT_EQ(TXDragTracker::GetAutoScrollTracker(), nullptr);
  TXWinClock::Advance(50);
  Pump();  // no tracker to call
}

}  // namespace
