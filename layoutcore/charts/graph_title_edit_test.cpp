// The chart title edited in place on a laid-out chart of the sample (the
// report engine loaded by the module loader): a double click inside the
// title's frame opens the editor, the typed text retitles the chart, the
// bar's apply that follows changes nothing more; nearer the frame's edge
// the double click asks for the title's Format command instead.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "layoutcore/charts/graph_block_fmt.h"
#include "layoutcore/charts/graph_engine.h"
#include "layoutcore/charts/graph_sel_item.h"
#include "layoutcore/charts/graph_part_tracker.h"
#include "layoutcore/charts/graph_title_edit.h"
#include "layoutcore/charts/graph_view.h"
#include "layoutcore/charts/graphic_scene.h"
#include "layoutcore/charts/shared_graphic_contexts.h"
#include "layoutcore/formatdlg/format_fixture_testing.h"
#include "layoutcore/interact/eip_edit.h"
#include "layoutcore/interact/selection_controller.h"
#include "mfc/wnd.h"
#include "textpool/text_pool.h"
#include "widgetkit/bar_controls.h"
#include "widgetkit/draw/gui_view.h"
#include "widgetkit/undo_record.h"
#include "widgetkit/user_agent.h"
#include "widgetkit/widgetkit.h"
#include "win32/gdi/surface.h"
#include "win32/input_driver.h"
#include "win32/message_queue.h"
#include "win32/timer.h"
#include "win32/win32.h"

namespace {

class ChartTitleEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TXWidgetKit::ResetForTests();
    TXWin32::ResetForTests();
    TXWinClock::UseTestClock(true);
    TXUserAgent::Get().SetLogSink([](const TXString&) {});
    ASSERT_TRUE(sales.Ready());
    InitSharedGraphicContexts();
    dict = sales.report->GetDataManager()->GetDictionary();
    TXArrayULong list;
    for (const char* v : {"Product", "Revenue"}) list.Add(dict->FindByName(v));
    // Below the default table, which ends near 4,900: where the two overlap
    // a press finds the table, laid over the chart.
    chart = sales.report->BuildChartBlock(list, POINT{150, 6000}, nullptr, nullptr);
    ASSERT_NE(chart, nullptr);
    ASSERT_TRUE(sales.report->ShowChartParts(chart, 1, 1).Succeeded());
    ASSERT_TRUE(canvas.CreateEx(0, nullptr, "", WS_VISIBLE, 0, 0, 800, 1200, nullptr, 0));
    raster = std::make_unique<TXRasterSurface>(800, 1200, 96);
    view.AttachSurface(&*raster);
    view.SetWindow(canvas.m_hWnd);
    view.SetVisibleRect(RECT{0, 0, 12000, 18000});
    ASSERT_TRUE(sales.controller->AttachView(&view).Succeeded());
    ASSERT_TRUE(sales.report->Compute().Succeeded());
    ASSERT_TRUE(sales.report->UpdateLayout(nullptr).Succeeded());
    bar = TXBarControls::Install(kTXFormulaBarControl);
    TXTextPool::Set(21091, "undo 21091");
    ASSERT_TRUE(SelectChart());
    TXPostLog::Clear();
  }
  void TearDown() override {
    view.SetWindow(nullptr);
    if (IsWindow(canvas.m_hWnd)) (void)canvas.DestroyWindow();
    TermSharedGraphicContexts();
    TXWin32::ResetForTests();
    TXWidgetKit::ResetForTests();
  }
  // A press on the chart: the chart's view becomes the selection's
  // current item. Answers whether one was found.
  bool SelectChart() {
    TXSelectionController* s = sales.controller->GetSelection();
    for (LONG y = 200; y < 18000; y += 300)
      for (LONG x : {600, 2400}) {
        (void)sales.controller->OnButtonDown(&view, POINT{x, y}, TXKeyState(MK_LBUTTON));
        (void)sales.controller->OnButtonUp(&view, POINT{x, y}, POINT{x, y}, TXKeyState());
        auto* v = dynamic_cast<TXGraphView*>(s->GetCurrentHitItem());
        // The chart's engine comes with its first preparation (a paint).
        if (v && !v->GetBlockCtx()) (void)v->LayoutContent(&view);
        if (v && v->GetBlockCtx()) {
          chartView = v;
          return true;
        }
      }
    return false;
  }
  TXGraphEngine* Engine() const { return chartView->GetBlockCtx(); }
  TXGraphTitleItem* TitlePart() {
    auto* frame = dynamic_cast<TXGraphicGroup*>(Engine()->FindTitleElement());
    return frame ? dynamic_cast<TXGraphTitleItem*>(frame->GetAttachedPart()) : nullptr;
  }
  int Posted(uint32_t command) {
    int n = 0;
    for (const TXPostRecord& r : TXPostLog::Get())
      if (r.msg == WM_COMMAND && r.wParam == command && r.accepted) ++n;
    return n;
  }
  std::string TitleFormula() {
    const TXVariableEntry* e = dict->GetEntry(chart->GetTitle()->GetFormulaVariable());
    return e ? e->m_formulaText.str() : "";
  }

  LoadedSalesReport sales;
  TXVariableDictionnary* dict = nullptr;
  TXGraphBlockFmt* chart = nullptr;
  CWnd canvas;
  std::unique_ptr<TXRasterSurface> raster;
  CGUIView view;
  TXBarControl* bar = nullptr;
  TXGraphView* chartView = nullptr;
};

HWND EditorWindow() { return TXEIPEdit::GetHookedEditor() ? TXEIPEdit::GetHookedEditor()->m_hWnd : nullptr; }

TEST_F(ChartTitleEditTest, TypingInsideTheTitleRetitlesTheChart) {
  TXGraphTitleItem* title = TitlePart();
  ASSERT_NE(title, nullptr);
  const RECT frame = Engine()->FindTitleElement()->GetBounds();
  const POINT centre{(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2};
  std::string initial;
  TXInputDriver::Then([&] {
    HWND e = EditorWindow();
    ASSERT_TRUE(e);
    char text[64] = {};
    GetWindowText(e, text, sizeof text);
    initial = text;
    TXInputDriver::Type(e, "Sales by product");
    TXInputDriver::Key(e, VK_RETURN);
  });
  const int before = sales.controller->GetUndoList().GetUndoCount();
  EXPECT_TRUE(title->OnDoubleClick(sales.controller->GetSelection(), centre));
  EXPECT_EQ(initial, chart->GetName().str()) << "the editor starts from the title shown";
  EXPECT_EQ(TitleFormula(), "=\"Sales by product\"");
  EXPECT_EQ(bar->GetText().str(), "=\"Sales by product\"") << "the bar mirrors the title's formula";
  EXPECT_EQ(Posted(TXEIPEdit::kCommandApplyFormulaBar), 1);
  ASSERT_EQ(sales.controller->GetUndoList().GetUndoCount(), before + 1);
  EXPECT_EQ(sales.controller->GetUndoList().GetUndoRecord()->GetDescription().str(), "undo 21091");
  // The bar's apply that follows (on the chart laid out again) finds the
  // title showing it already.
  ASSERT_TRUE(SelectChart());
  TXGraphTitleItem* again = TitlePart();
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->OnCommand(TXGraphSelItem::kCommandApplyFormula));
  EXPECT_EQ(sales.controller->GetUndoList().GetUndoCount(), before + 1);
  EXPECT_EQ(TitleFormula(), "=\"Sales by product\"");
}

// A press on the title selects it; the double click that follows reaches
// it through the view at the clicked point of the chart, and the typed
// text retitles the chart.
TEST_F(ChartTitleEditTest, APressAndADoubleClickOnTheTitleEditIt) {
  TXSelectionController* selection = sales.controller->GetSelection();
  ASSERT_TRUE(selection->GetCount() > 0);
  // The chart's top-left on the view: the press's point less its place in
  // the chart.
  const POINT origin{selection->GetEventPoint().x - selection->GetPressedHit().GetPoint().x,
                     selection->GetEventPoint().y - selection->GetPressedHit().GetPoint().y};
  const RECT frame = Engine()->FindTitleElement()->GetBounds();
  const POINT centre{origin.x + (frame.left + frame.right) / 2, origin.y + (frame.top + frame.bottom) / 2};
  (void)sales.controller->OnButtonDown(&view, centre, TXKeyState(MK_LBUTTON));
  (void)sales.controller->OnButtonUp(&view, centre, centre, TXKeyState());
  auto* holder = selection->GetCount() > 0 ? dynamic_cast<TXRefHolder*>(selection->GetSelectedItem(0)) : nullptr;
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->GetKeyText().str(), "Chart Title");
  ASSERT_EQ(selection->GetCurrentHitItem(), chartView);
  TXInputDriver::Then([&] {
    HWND e = EditorWindow();
    ASSERT_TRUE(e);
    TXInputDriver::Type(e, "Sales by product");
    TXInputDriver::Key(e, VK_RETURN);
  });
  (void)sales.controller->OnDoubleClick(&view, centre, TXKeyState(MK_LBUTTON));
  EXPECT_EQ(TitleFormula(), "=\"Sales by product\"");
  EXPECT_EQ(Posted(TXGraphSelItem::kCommandFormatPart), 0);
}

TEST_F(ChartTitleEditTest, NearTheEdgeTheTitlesFormatCommandIsAskedFor) {
  TXGraphTitleItem* title = TitlePart();
  ASSERT_NE(title, nullptr);
  const RECT frame = Engine()->FindTitleElement()->GetBounds();
  EXPECT_TRUE(title->OnDoubleClick(sales.controller->GetSelection(), POINT{frame.left + 20, frame.top + 20}));
  EXPECT_EQ(Posted(TXGraphSelItem::kCommandFormatPart), 1);
  EXPECT_EQ(EditorWindow(), nullptr);
}

}  // namespace
