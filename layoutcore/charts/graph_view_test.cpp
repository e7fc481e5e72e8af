// The chart view in a report view as the user works it: clicks select
// chart parts through the report's selection (the scene marks every group
// of the part), a dragged title lands where it was dropped and undo puts
// it back, drill mode hands hovers, menus and drills to the drill, and the
// view's command states follow the chart.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "layoutcore/charts/graph_block_fmt.h"
#include "layoutcore/charts/graph_components.h"
#include "layoutcore/charts/graph_engine.h"
#include "layoutcore/charts/graph_part_tracker.h"
#include "layoutcore/charts/graph_sel_item.h"
#include "layoutcore/charts/graph_view.h"
#include "layoutcore/charts/graphic_scene.h"
#include "layoutcore/charts/shared_graphic_contexts.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/interact/selection_controller.h"
#include "layoutcore/render/cell_position.h"
#include "layoutcore/render/sample_report_testing.h"
#include "layoutcore/model/report_fmt.h"
#include "modloader/shipped_modules_testing.h"
#include "widgetkit/user_agent.h"
#include "tx/drill_interfaces.h"
#include "widgetkit/command_state.h"
#include "widgetkit/undo_record.h"
#include "win32/gdi/surface.h"

namespace {

// A drill that records what the chart hands it.
class RecordingDrill : public TXDrillObject {
 public:
  void Activate(int) override {}
  void Refresh() override {}
  void OnChartHover(const TXChartDrillValues& v, POINT p) override {
    calls.push_back("hover " + std::to_string(v.category) + " at " + std::to_string(p.x));
  }
  void OnChartLeave() override { calls.push_back("leave"); }
  void PrepareChartMenu(TXPopupMenu*) override { calls.push_back("prepare"); }
  int OnChartContextMenu(CGUIView*, const TXChartDrillValues& v, TXPopupMenu*, POINT) override {
    calls.push_back("menu " + std::to_string(v.category));
    return 1;
  }
  int DrillChartPart(const TXChartDrillValues& v) override {
    calls.push_back("drill " + std::to_string(v.category));
    return 1;
  }
  std::vector<std::string> calls;
};

class ChartViewTest : public TXSampleReportFixture {
 protected:
  ChartViewTest() : TXSampleReportFixture(976000) {}
  void SetUp() override {
    TXSampleReportFixture::SetUp();
    InitSharedGraphicContexts();
    canvas.AttachSurface(&page);
    canvas.SetWindow(reinterpret_cast<HWND>(1));
  }
  void TearDown() override {
    if (controller) controller->GetSelection()->Clear();
    TermSharedGraphicContexts();
    TXSampleReportFixture::TearDown();
  }
  // The sample bar chart (Revenue by Product) with a title and a legend,
  // laid out and painted once (which computes it).
  void Build(int type = 0, int32_t width = 0, int32_t height = 0) {
    TXArrayULong variables;
    variables.Add(vars[2]);
    variables.Add(vars[4]);
    chart = report.BuildChartBlock(variables, POINT{150, 1050}, nullptr, nullptr);
    ASSERT_NE(chart, nullptr);
    ASSERT_TRUE(report.SetChartType(chart, type).Succeeded());
    ASSERT_TRUE(report.ShowChartParts(chart, 1, 1).Succeeded());
    if (width) chart->SetWidth(width);
    if (height) chart->SetHeight(height);
    ASSERT_TRUE(report.Compute().Succeeded());
    ASSERT_TRUE(report.CreateController(&controller, 0, 1, 0).Succeeded());
    ASSERT_TRUE(controller->AttachView(&canvas).Succeeded());
    controller->SetHasWindow(true);  // kept user actions go to its undo list
    Paint();
  }
  void Paint() {
    ASSERT_TRUE(report.UpdateLayout(nullptr).Succeeded());
    ASSERT_TRUE(controller->Draw(&canvas, RECT{0, 0, 20000, 20000}).Succeeded());
  }
  // The chart shown by the report (it changes with an undo).
  TXGraphBlockFmt* Chart() {
    std::vector<TXBlockFmt*> blocks;
    report.GetFormatRoot()->CollectBlocks(blocks, true);
    for (TXBlockFmt* b : blocks)
      if (auto* c = dynamic_cast<TXGraphBlockFmt*>(b)) return c;
    return nullptr;
  }
  TXGraphView* View() { return dynamic_cast<TXGraphView*>(controller->GetSelection()->GetCurrentHitItem()); }
  void Click(POINT p, uint32_t keys = 0) {
    (void)controller->OnButtonDown(&canvas, p, TXKeyState(MK_LBUTTON | keys));
    (void)controller->OnButtonUp(&canvas, p, p, TXKeyState(keys));
  }
  // The key of the part the first entry holds; empty for none.
  std::string SelectedKey() {
    TXSelectionController* s = controller->GetSelection();
    auto* holder = s->GetCount() > 0 ? dynamic_cast<TXRefHolder*>(s->GetSelectedItem(0)) : nullptr;
    return holder ? holder->GetKeyText().str() : std::string();
  }
  // The chart's top-left on the canvas: where the first point located in
  // it lies, less the point's place in the chart.
  POINT Origin() {
    for (int y = 0; y < 8000; y += 200)
      for (int x = 0; x < 8000; x += 200) {
        TXCellPosition hit;
        hit.SetController(controller);
        if (hit.LocatePoint(POINT{x, y}, 0) == 1 && TXSelectionController::GetHitKind(&hit) == 5)
          return POINT{x - hit.GetPoint().x, y - hit.GetPoint().y};
      }
    ADD_FAILURE() << "no chart under the mouse";
    return POINT{0, 0};
  }
  // The first point of the chart whose click selects
  // the part with the key.
  bool ClickPart(POINT origin, const std::string& key, POINT* at = nullptr) {
    // Away from the block's handles, which resize the selected block.
    for (int y = 150; y < chart->GetHeight() - 150; y += 50)
      for (int x = 150; x < chart->GetWidth() - 150; x += 50) {
        const POINT p{origin.x + x, origin.y + y};
        Click(p);
        if (SelectedKey() == key) {
          if (at) *at = p;
          return true;
        }
      }
    return false;
  }

  TXRecordingSurface page;
  CGUIView canvas;  // goes before the surface it draws on
  TXReportController* controller = nullptr;
  TXGraphBlockFmt* chart = nullptr;
};

TEST_F(ChartViewTest, AClickOnABarSelectsEveryBarOfTheSeriesAndInDrillModeOne) {
  Build();
  const POINT origin = Origin();
  ASSERT_TRUE(ClickPart(origin, "Serie0ValueCat-1Dep0"));
  TXGraphView* view = View();
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->GetBlockCtx(), nullptr);
  TXGraphicScene* scene = view->GetBlockCtx()->GetScene();
  EXPECT_EQ(scene->GetSelection().size(), 3u) << "one group per product";
  // The part is held by its group and by the entry.
  TXGraphSelItem* part = view->GetSelectedPart();
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->GetReferenceCount(), 2) << "its group's and the entry's";
  // A repaint keeps the scene's selection in step.
  Paint();
  EXPECT_EQ(View()->GetBlockCtx()->GetScene()->GetSelection().size(), 3u);

  // Clicking the chart's empty area selects the whole block; the scene
  // shows no part selected after the next paint.
  Click(origin);
  EXPECT_EQ(SelectedKey(), "");
  ASSERT_EQ(controller->GetSelection()->GetCount(), 1);
  EXPECT_EQ(controller->GetSelection()->GetEntryKind(0), 5);
  Paint();
  EXPECT_TRUE(View()->GetBlockCtx()->GetScene()->GetSelection().empty());

  RecordingDrill drill;
  report.SetDrillObject(&drill);
  controller->RaiseUpdateLevel(6);
  Paint();
  POINT bar{};
  ASSERT_TRUE(ClickPart(origin, "Serie0ValueCat0Dep0", &bar));
  EXPECT_EQ(View()->GetBlockCtx()->GetScene()->GetSelection().size(), 1u);
  // Hovering keeps the point where the mouse came onto the part; off the
  // parts the drill hears that the mouse left.
  (void)controller->OnMouseMove(&canvas, bar);
  (void)controller->OnMouseMove(&canvas, POINT{bar.x, bar.y + 10});
  (void)controller->OnMouseMove(&canvas, POINT{origin.x + 5, origin.y + 5});
  const std::string hover = "hover 0 at " + std::to_string(bar.x - origin.x);
  EXPECT_EQ(drill.calls, (std::vector<std::string>{hover, hover, "leave"}));
  drill.calls.clear();
  (void)controller->OnRightButtonDown(&canvas, bar, TXKeyState(MK_RBUTTON));
  (void)controller->OnDoubleClick(&canvas, bar, TXKeyState(MK_LBUTTON));
  EXPECT_EQ(drill.calls, (std::vector<std::string>{"menu 0", "drill 0"}));
  controller->GetSelection()->Clear();
  report.SetDrillObject(nullptr);
}

// A press's marks go to every canvas of the report view, at the chart's
// place on each: a second canvas draws what the pressed one draws.
TEST_F(ChartViewTest, ThePressedPartsMarksShowOnEveryCanvas) {
  Build();
  TXRecordingSurface secondPage;
  CGUIView second;
  second.AttachSurface(&secondPage);
  second.SetWindow(reinterpret_cast<HWND>(2));
  ASSERT_TRUE(controller->AttachView(&second).Succeeded());
  const POINT origin = Origin();
  ASSERT_TRUE(ClickPart(origin, "Serie0ValueCat-1Dep0"));
  const RECT legend = View()->GetBlockCtx()->FindLegendElement()->GetBounds();
  page.Clear();
  secondPage.Clear();
  Click(POINT{origin.x + (3 * legend.left + legend.right) / 4, origin.y + legend.top + 20});  // its padding
  ASSERT_EQ(SelectedKey(), "Legend Box");
  // The bars' marks go and the legend's come, on both canvases alike.
  const auto marks = [](const TXRecordingSurface& s) {
    std::vector<std::string> drawn;
    for (const TXGdiCall& c : s.Calls())
      if (c.name != "SetCursor") drawn.push_back(c.name);
    return drawn;
  };
  EXPECT_FALSE(marks(secondPage).empty());
  EXPECT_EQ(marks(secondPage), marks(page));
  ASSERT_TRUE(controller->DetachView(&second));
}

// The drill module the shipped configuration names, in drill mode on the
// chart: its menu over a bar, and a double click on a bar, drill on the
// bar's product, each as a step of its own. (The report computes drills of
// its root block only: the chart's own drill value does not filter it.)
TEST_F(ChartViewTest, TheShippedDrillModuleDrillsOnTheProductOfABar) {
  TXModuleLoader drills;
  ASSERT_TRUE(TXStartShippedEngines(drills, {"DRILLDOWN"}));
  Build();
  ASSERT_TRUE(controller->EnterDrill().Succeeded());
  controller->RaiseUpdateLevel(6);
  Paint();
  const auto drilled = [&]() -> std::string {
    const TXGraphBlockFmt* c = Chart();
    const TXTypedValue* v = c ? c->FindDrillValue(vars[2]) : nullptr;  // Product
    return v ? v->GetText().str() : "";
  };
  // The chart the report shows now (a drill makes it anew).
  const auto barOf = [&](int category, POINT& at) {
    chart = Chart();
    return chart && ClickPart(Origin(), "Serie0ValueCat" + std::to_string(category) + "Dep0", &at);
  };
  const TXUndoList& undo = controller->GetUndoList();
  const int steps = undo.GetUndoCount();
  POINT bar{};
  ASSERT_TRUE(barOf(2, bar));
  // Off the chart's parts a double click drills nothing.
  EXPECT_EQ(controller->OnDoubleClick(&canvas, POINT{Origin().x + 5, Origin().y + 5}, TXKeyState(MK_LBUTTON)), 0);
  EXPECT_EQ(controller->OnDoubleClick(&canvas, bar, TXKeyState(MK_LBUTTON)), 1);
  EXPECT_EQ(drilled(), "Tables");
  EXPECT_EQ(undo.GetUndoCount(), steps + 1);
  Paint();
  ASSERT_TRUE(barOf(1, bar));
  // Dismissed, the menu drills nothing; "Drill down" drills.
  TXUserAgent::Get().ScriptAnswer(TXQuestionKind::PopupMenu, 0, kTXDrillChartMenu);
  EXPECT_EQ(controller->OnRightButtonDown(&canvas, bar, TXKeyState(MK_RBUTTON)), 1);
  EXPECT_EQ(drilled(), "Tables");
  EXPECT_EQ(undo.GetUndoCount(), steps + 1);
  TXUserAgent::Get().ScriptAnswer(TXQuestionKind::PopupMenu, kTXDrillDownCommand,
                                  kTXDrillChartMenu);
  EXPECT_EQ(controller->OnRightButtonDown(&canvas, bar, TXKeyState(MK_RBUTTON)), 1);
  EXPECT_EQ(drilled(), "Lamps");
  EXPECT_EQ(undo.GetUndoCount(), steps + 2);
  controller->GetSelection()->Clear();
  ASSERT_TRUE(report.ExitDrill(1).Succeeded());
  drills.Stop();
}

// The selected legend grabbed by its padding moves by the drag and keeps
// the place (position 4); undo puts it back.
TEST_F(ChartViewTest, TheLegendDraggedLandsThereAndUndoPutsItBack) {
  Build(0, 6000, 5000);  // room for the legend to go 3000 left and 2000 down
  const POINT origin = Origin();
  const int positionBefore = chart->GetLegend()->GetPosition();
  ASSERT_TRUE(ClickPart(origin, "Legend Box"));
  const RECT before = View()->GetBlockCtx()->FindLegendElement()->GetBounds();
  // On the padding between the top-left and top handles.
  const POINT at{origin.x + (3 * before.left + before.right) / 4, origin.y + before.top + 20};
  const int steps = controller->GetUndoList().GetUndoCount();
  const POINT to{at.x - 3000, at.y + 2000};
  (void)controller->OnButtonDown(&canvas, at, TXKeyState(MK_LBUTTON));
  auto* tracker = dynamic_cast<TXChartPartTracker*>(controller->GetSelection()->GetTracker());
  ASSERT_NE(tracker, nullptr);
  EXPECT_EQ(tracker->GetHandleKind(), -1) << "a move";
  (void)controller->OnDrag(&canvas, at, at, to, TXKeyState(MK_LBUTTON), 1);
  (void)controller->OnButtonUp(&canvas, at, to, TXKeyState());
  RECT after;
  chart->GetLegend()->GetBounds(after);
  EXPECT_EQ(chart->GetLegend()->GetPosition(), 4);
  EXPECT_EQ(after.left, before.left - 3000);
  EXPECT_EQ(after.top, before.top + 2000);
  EXPECT_EQ(after.right - after.left, before.right - before.left);
  ASSERT_EQ(controller->GetUndoList().GetUndoCount(), steps + 1);

  ASSERT_TRUE(controller->GetUndoList().Undo());
  chart = Chart();
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->GetLegend()->GetPosition(), positionBefore);
  Paint();
  ASSERT_TRUE(ClickPart(Origin(), "Legend Box"));
  EXPECT_EQ(View()->GetBlockCtx()->FindLegendElement()->GetBounds().left, before.left);
}

// The title, hit as a whole, is grabbed anywhere inside (away from its
// handles) and moved; undo puts it back where the layout had it.
TEST_F(ChartViewTest, TheTitleDraggedLandsThereAndUndoPutsItBack) {
  Build(0, 6000, 5000);
  const POINT origin = Origin();
  ASSERT_TRUE(ClickPart(origin, "Chart Title"));
  const RECT before = View()->GetBlockCtx()->FindTitleElement()->GetBounds();
  const POINT at{origin.x + (before.left + before.right) / 2, origin.y + (before.top + before.bottom) / 2};
  const int steps = controller->GetUndoList().GetUndoCount();
  page.Clear();
  const POINT to{at.x - 1000, at.y + 2000};
  (void)controller->OnButtonDown(&canvas, at, TXKeyState(MK_LBUTTON));
  auto* tracker = dynamic_cast<TXChartPartTracker*>(controller->GetSelection()->GetTracker());
  ASSERT_NE(tracker, nullptr);
  EXPECT_EQ(tracker->GetHandleKind(), -1) << "a move";
  (void)controller->OnDrag(&canvas, at, at, POINT{at.x - 500, at.y + 500}, TXKeyState(MK_LBUTTON), 1);
  (void)controller->OnDrag(&canvas, at, at, to, TXKeyState(MK_LBUTTON), 1);
  (void)controller->OnButtonUp(&canvas, at, to, TXKeyState());
  // Each outline is drawn, then drawn again to take it away.
  int outlines = 0;
  for (const TXGdiCall& c : page.Calls()) outlines += c.name == "Rectangle";
  EXPECT_EQ(outlines, 6);
  RECT after;
  chart->GetTitle()->GetBounds(after);
  EXPECT_EQ(chart->GetTitle()->GetAutoPosition(), 0);
  EXPECT_EQ(after.left, before.left - 1000);
  EXPECT_EQ(after.top, before.top + 2000);
  ASSERT_EQ(controller->GetUndoList().GetUndoCount(), steps + 1);
  EXPECT_EQ(controller->GetUndoList().GetUndoRecord()->GetDescription(), TXString("Format chart"));

  ASSERT_TRUE(controller->GetUndoList().Undo());
  chart = Chart();
  ASSERT_NE(chart, nullptr);
  EXPECT_NE(chart->GetTitle()->GetAutoPosition(), 0);
  Paint();  // the views of the restored chart are built again
  ASSERT_TRUE(ClickPart(Origin(), "Chart Title"));
  const RECT back = View()->GetBlockCtx()->FindTitleElement()->GetBounds();
  EXPECT_EQ(back.left, before.left);
  EXPECT_EQ(back.top, before.top);
}

// The view's own states by graph type, with the whole chart selected
// (id, enabled for bars, 3-D, lines, pies).
TEST_F(ChartViewTest, ViewStatesFollowTheGraphTypeAndTheSelection) {
  Build();
  const POINT origin = Origin();
  Click(POINT{origin.x + 60, origin.y + 60});  // the chart's own area: the whole block
  TXGraphView* view = View();
  ASSERT_NE(view, nullptr);
  const struct {
    uint32_t id;
    int enabled[4];
  } cases[] = {
      {35134, {0, 1, 0, 1}}, {35130, {1, 1, 1, 0}}, {34813, {1, 1, 1, 1}},
      {34979, {1, 1, 1, 1}}, {35231, {1, 1, 1, 1}}, {35129, {0, 0, 0, 0}},
  };
  for (int type = 0; type < 4; ++type) {
    chart->SetType(type);
    for (const auto& c : cases) {
      TXCommandState state(c.id);
      EXPECT_EQ(view->OnUpdateCommand(c.id, &state), 1) << c.id;
      EXPECT_EQ(state.m_bEnabled, c.enabled[type]) << c.id << " type " << type;
    }
  }
  chart->SetType(0);
  // With a part selected the block itself is not removed.
  ASSERT_TRUE(ClickPart(origin, "Plot Area"));
  TXCommandState remove(34813);
  EXPECT_EQ(View()->OnUpdateCommand(34813, &remove), 1);
  EXPECT_EQ(remove.m_bEnabled, 0);
}

}  // namespace
