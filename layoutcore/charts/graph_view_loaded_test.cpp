// The chart view's commands in a report made by the report engine that the
// module loader started (and the auto-format wizard the shipped
// configuration names), as the program runs them on a selected chart:
// each is one undo step named by its text, and does what it says.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "dataforge/dictionary/variable_dictionnary.h"
#include "layoutcore/charts/graph_block_fmt.h"
#include "layoutcore/charts/graph_view.h"
#include "layoutcore/charts/shared_graphic_contexts.h"
#include "layoutcore/dialogs/graph_option_dlgs.h"
#include "layoutcore/formatdlg/format_fixture_testing.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/interact/selection_controller.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/render/cell_position.h"
#include "modloader/shipped_modules_testing.h"
#include "widgetkit/dialog_driver.h"
#include "widgetkit/draw/gui_view.h"
#include "widgetkit/key_state.h"
#include "widgetkit/undo_record.h"
#include "widgetkit/user_agent.h"
#include "widgetkit/widgetkit.h"
#include "win32/gdi/surface.h"

namespace {

class LoadedChartViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TXWidgetKit::ResetForTests();
    TXUserAgent::Get().SetLogSink([](const TXString&) {});
    ASSERT_TRUE(sales.Ready());
    ASSERT_TRUE(TXStartShippedEngines(wizard, {"DOCWIZ_CHARTAUTOFORMAT"}));
    InitSharedGraphicContexts();
    canvas.AttachSurface(&page);
    canvas.SetWindow(reinterpret_cast<HWND>(1));
    ASSERT_TRUE(sales.controller->AttachView(&canvas).Succeeded());
    TXVariableDictionnary* dict = sales.report->GetDataManager()->GetDictionary();
    TXArrayULong list;
    list.Add(dict->FindByName("Product"));
    list.Add(dict->FindByName("Revenue"));
    chart = sales.report->BuildChartBlock(list, POINT{150, 4000}, nullptr, nullptr);
    ASSERT_NE(chart, nullptr);
    ASSERT_TRUE(sales.report->ShowChartParts(chart, 1, 1).Succeeded());
  }
  void TearDown() override {
    sales.controller->GetSelection()->Clear();
    (void)sales.controller->DetachView(&canvas);
    TermSharedGraphicContexts();
    wizard.Stop();
    TXWidgetKit::ResetForTests();
  }
  // The chart computed, laid out and painted, then selected as a whole;
  // false when no view shows it.
  bool SelectChart() {
    EXPECT_TRUE(sales.report->Compute().Succeeded());
    EXPECT_TRUE(sales.report->UpdateLayout(nullptr).Succeeded());
    EXPECT_TRUE(sales.controller->Draw(&canvas, RECT{0, 0, 20000, 30000}).Succeeded());
    for (int y = 0; y < 12000; y += 200)
      for (int x = 0; x < 8000; x += 200) {
        TXCellPosition hit;
        hit.SetController(sales.controller);
        if (hit.LocatePoint(POINT{x, y}, 0) != 1 || TXSelectionController::GetHitKind(&hit) != 5) continue;
        // With Alt held a press selects the whole chart.
        TXSetAltKeyReaderForTests([] { return true; });
        (void)sales.controller->OnButtonDown(&canvas, POINT{x, y}, TXKeyState(MK_LBUTTON));
        TXSetAltKeyReaderForTests(nullptr);
        (void)sales.controller->OnButtonUp(&canvas, POINT{x, y}, POINT{x, y}, TXKeyState());
        auto* v = dynamic_cast<TXGraphView*>(sales.controller->GetSelection()->GetCurrentHitItem());
        EXPECT_NE(v, nullptr);
        EXPECT_NE(v ? v->GetBlockCtx() : nullptr, nullptr);
        return v && v->GetBlockCtx();
      }
    ADD_FAILURE() << "no chart";
    return false;
  }

  LoadedSalesReport sales;
  TXModuleLoader wizard;
  TXRecordingSurface page;
  CGUIView canvas;  // goes before the surface it draws on
  TXGraphBlockFmt* chart = nullptr;
};

TEST_F(LoadedChartViewTest, EachCommandIsOneStepNamedByItsText) {
  using D3 = TXGraph3DViewDlg;
  const struct Case {
    uint32_t command;
    const char* text;
    std::function<void(TXGraphBlockFmt&)> before;
    std::function<void(TXDialogDriver&)> answer;  // the dialog's user
    int dialog;                                   // its template (0: the Format sheet)
    std::function<bool(TXGraphBlockFmt&)> done;
  } cases[] = {
      {35129, "Show title", [this](TXGraphBlockFmt& c) { (void)sales.report->ShowChartParts(&c, 0, 1); }, nullptr, 0,
       [](TXGraphBlockFmt& c) { return c.HasTitle() == 1; }},
      {35131, "Show legend", [this](TXGraphBlockFmt& c) { (void)sales.report->ShowChartParts(&c, 1, 0); }, nullptr, 0,
       [](TXGraphBlockFmt& c) { return c.HasLegend() == 1; }},
      {35134, "3-D view", [](TXGraphBlockFmt& c) { c.SetType(1); },
       [](TXDialogDriver& d) {
         EXPECT_TRUE(d.SetValue(D3::kElevation, 45));
         d.PressOK();
       },
       D3::kTemplateId, [](TXGraphBlockFmt& c) { return c.GetElevation() == 45; }},
      {35130, "Axes", [](TXGraphBlockFmt& c) { c.SetType(0); },
       [](TXDialogDriver& d) {
         EXPECT_TRUE(d.Click(TXGraphAxesDlg::kBoxes[1]));  // the value axis off
         d.PressOK();
       },
       TXGraphAxesDlg::kTemplateId, [](TXGraphBlockFmt& c) { return c.GetAxis(0, 0)->m_nVisible == 0; }},
      // The wizard's user confirms a pie.
      {TXGraphView::kCommandAutoFormat, "Format chart",
       [](TXGraphBlockFmt& c) {
         c.SetType(0);
         TXUserAgent::Get().Script(
             TXScriptedAnswer{TXQuestionKind::OutsideDialog, 0, "TXChartAutoFormatWizard", 1, "type=3", nullptr});
       },
       nullptr, 0, [](TXGraphBlockFmt& c) { return c.GetType() == 3; }},
      {35231, "Format chart", [](TXGraphBlockFmt& c) { c.SetType(0); },
       [](TXDialogDriver& d) {
         EXPECT_TRUE(d.Click(1019));  // the pie, on the options page
         d.PressOK();
       },
       0, [](TXGraphBlockFmt& c) { return c.GetType() == 3; }},
  };
  for (const Case& c : cases) {
    if (c.before) c.before(*chart);
    ASSERT_TRUE(SelectChart()) << c.command;
    if (c.answer) {
      auto drive = [&](TXDialogDriver& d) {
        c.answer(d);
        if (!d.IsEnded()) d.PressCancel();
      };
      if (c.dialog) TXUserAgent::Get().ScriptDialog(c.dialog, drive);
      else TXUserAgent::Get().ScriptDialogClass("TXFormatSheet", drive);
    }
    TXUndoList& undo = sales.controller->GetUndoList();
    const int steps = undo.GetUndoCount();
    EXPECT_EQ(sales.controller->OnCommand(c.command), 1) << c.command;
    // The Format sheet's apply puts the report's format in place of the
    // chart's: the chart is the report's again.
    std::vector<TXBlockFmt*> blocks;
    sales.report->GetFormatRoot()->CollectBlocks(blocks, true);
    for (TXBlockFmt* b : blocks)
      if (auto* g = dynamic_cast<TXGraphBlockFmt*>(b)) chart = g;
    EXPECT_EQ(sales.report->GetUserAction(), nullptr) << c.command;
    ASSERT_EQ(undo.GetUndoCount(), steps + 1) << c.command;
    EXPECT_EQ(undo.GetUndoRecord()->GetDescription(), TXString(c.text)) << c.command;
    EXPECT_TRUE(c.done(*chart)) << c.command;
  }
}

}  // namespace
