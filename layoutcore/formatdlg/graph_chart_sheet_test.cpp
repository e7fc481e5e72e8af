// The chart pages over the sample's charts as the program makes them (the
// report engine loaded by the module loader): the Format sheet of the
// chart-edit target changing the chart type and the data, and the scale
// page over the value axis changing the painted axis.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "calcweave/report_calculator.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "layoutcore/charts/axis_scale.h"
#include "layoutcore/charts/graph_block_fmt.h"
#include "layoutcore/charts/graph_engine.h"
#include "layoutcore/charts/graph_renderer_axes.h"
#include "layoutcore/charts/graph_renderer_pie.h"
#include "layoutcore/charts/shared_graphic_contexts.h"
#include "layoutcore/formatdlg/chart_targets.h"
#include "layoutcore/formatdlg/format_fixture_testing.h"
#include "layoutcore/formatdlg/format_opener.h"
#include "layoutcore/formatdlg/graph_data_page.h"
#include "layoutcore/formatdlg/graph_edit_target.h"
#include "layoutcore/formatdlg/graph_options_page.h"
#include "widgetkit/dialog_driver.h"
#include "widgetkit/draw/chart_surface.h"
#include "widgetkit/user_agent.h"
#include "widgetkit/widgetkit.h"
#include "win32/gdi/surface.h"

namespace {

// The chart-edit target, recording the chart setters the pages call.
class RecordingEditTarget : public TXGraphEditTarget {
 public:
  // Each entry is the setter's name, a space and the value in decimal, in call order. A test can
  // compare the whole list, so a setter that ran without need shows up as well as one that is
  // missing.
  std::vector<std::string> calls;
  // The comma operator logs first and then calls the base class by name, so the chart changes as
  // it would with the plain target. The setters below follow the same pattern.
  void SetGraphType(int32_t t) override { Log("SetGraphType", t), TXGraphEditTarget::SetGraphType(t); }
  void ShowLegend(TXBool v) override { Log("ShowLegend", v), TXGraphEditTarget::ShowLegend(v); }
  void ShowTitle(TXBool v) override { Log("ShowTitle", v), TXGraphEditTarget::ShowTitle(v); }
  void ShowAxis0(TXBool v) override { Log("ShowAxis0", v), TXGraphEditTarget::ShowAxis0(v); }
  void ShowAxis1(TXBool v) override { Log("ShowAxis1", v), TXGraphEditTarget::ShowAxis1(v); }
  void ShowAxis2(TXBool v) override { Log("ShowAxis2", v), TXGraphEditTarget::ShowAxis2(v); }
  void ShowSecondaryAxis(TXBool v) override { Log("ShowSecondaryAxis", v), TXGraphEditTarget::ShowSecondaryAxis(v); }
  void ShowWall0(TXBool v) override { Log("ShowWall0", v), TXGraphEditTarget::ShowWall0(v); }
  void ShowWall1(TXBool v) override { Log("ShowWall1", v), TXGraphEditTarget::ShowWall1(v); }
  void ShowWall2(TXBool v) override { Log("ShowWall2", v), TXGraphEditTarget::ShowWall2(v); }
  void SetElevation(int16_t v) override { Log("SetElevation", v), TXGraphEditTarget::SetElevation(v); }
  void SetRotation(int16_t v) override { Log("SetRotation", v), TXGraphEditTarget::SetRotation(v); }
  void SetHeightPercent(int16_t v) override { Log("SetHeightPercent", v), TXGraphEditTarget::SetHeightPercent(v); }
  void SetPerspective(int16_t v) override { Log("SetPerspective", v), TXGraphEditTarget::SetPerspective(v); }
  void SetOrthogonalAxes(int32_t v) override { Log("SetOrthogonalAxes", v), TXGraphEditTarget::SetOrthogonalAxes(v); }
  void SetAutoScaling(int32_t v) override { Log("SetAutoScaling", v), TXGraphEditTarget::SetAutoScaling(v); }

 private:
  // Flags, 16-bit and 32-bit arguments all convert to int32_t here and so print as plain numbers:
  // type 3 is logged as "SetGraphType 3".
  void Log(const char* op, int32_t v) { calls.push_back(std::string(op) + " " + std::to_string(v)); }
};

class GraphChartSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset runs here and again in TearDown, so no test depends on what an earlier one left in
    // the process-wide toolkit.
    TXWidgetKit::ResetForTests();
    TXUserAgent::Get().SetLogSink([](const TXString&) {});
    // A fatal failure here leaves SetUp before the report is dereferenced below, and the test body
    // is then not run.
    ASSERT_TRUE(sales.Ready());
    InitSharedGraphicContexts();
    // Borrowed from the loaded report; Chart needs it to turn variable names into the list that
    // the report builds from.
    dict = sales.report->GetDataManager()->GetDictionary();
  }
  void TearDown() override {
    TermSharedGraphicContexts();
    TXWidgetKit::ResetForTests();
  }
  // A chart of the sample as the sample document names it.
  TXGraphBlockFmt* Chart(const char* name, std::initializer_list<const char*> variables, int type) {
    TXArrayULong list;
    for (const char* v : variables) list.Add(dict->FindByName(v));
    TXGraphBlockFmt* chart = sales.report->BuildChartBlock(list, POINT{150, 4000}, nullptr, nullptr);
    // This function returns a value, so it cannot use the ASSERT macros. The failure is recorded,
    // null is returned, and each caller asserts on the pointer before using it.
    EXPECT_NE(chart, nullptr);
    if (!chart) return nullptr;
    // A negative type keeps whatever type the report chose for these variables; the pie test
    // passes -1 for that reason.
    if (type >= 0) { EXPECT_TRUE(sales.report->SetChartType(chart, type).Succeeded()); }
    EXPECT_TRUE(sales.report->SetChartName(chart, name).Succeeded());
    EXPECT_TRUE(sales.report->ShowChartParts(chart, 1, 1).Succeeded());
    EXPECT_TRUE(sales.report->UpdateLayout(nullptr).Succeeded());
    return chart;
  }
  // The chart computed and built into a scene with the renderer of its type.
  std::unique_ptr<TXGraphEngine> Paint(TXGraphBlockFmt* chart) {
    // The report is computed first, because the chart's cells are looked up in the calculator's
    // results. The cells and the device are fixture members, so they outlive the engine returned
    // to the test.
    EXPECT_TRUE(sales.report->Compute().Succeeded());
    TXReportCalculator* calc = sales.report->GetCalculator();
    EXPECT_TRUE(cells.Init(calc, calc->ResolveComputed(chart->GetCalcStruct()), TXAxisPosition(0, 0)).Succeeded());
    auto engine = std::make_unique<TXGraphEngine>(chart);
    EXPECT_TRUE(engine->Attach(nullptr).Succeeded());
    EXPECT_TRUE(engine->Compute(&device, cells).Succeeded());
    return engine;
  }
  // Runs the Format sheet of `target` with the script on its tab `tab`.
  int16_t RunSheet(TXFormatTarget& target, int tab, const std::function<void(TXDialogDriver&)>& script) {
    // The script has to be registered before the sheet opens, since TXRunFormatSheet returns only
    // when the sheet has ended. The captured references stay valid for that whole run.
    TXUserAgent::Get().ScriptDialogClass("TXFormatSheet", [&](TXDialogDriver& d) {
      // Tab 0 is not selected explicitly, so a script for it works on the page the sheet opens
      // with.
      if (tab > 0) { EXPECT_TRUE(d.SelectPage(tab)); }
      script(d);
      // A script that stops early, or an OK that was refused, leaves the sheet open. Cancelling it
      // lets the modal run return.
      if (!d.IsEnded()) d.PressCancel();
    });
    TXFormatSheetOpening how{&target, 20530, sales.report, 21069};
    return TXRunFormatSheet(how);
  }

  LoadedSalesReport sales;
  TXVariableDictionnary* dict = nullptr;
  TXComputedBlock cells;
  // Declared before the device, which takes its address: members are built in this order and
  // destroyed in reverse.
  TXRecordingSurface rec;
  TXChartSurface device{&rec};
};

// Starts from a chart of type 0, changes only the type button on the first tab and follows the
// change from the setter calls to the stored type, the renderer and the drawn sectors.
TEST_F(GraphChartSheetTest, TickingPieOnTheBarChartWritesTheTypeAloneAndDrawsAPie) {
  TXGraphBlockFmt* chart = Chart("Revenue by Product", {"Product", "Revenue"}, 0);
  ASSERT_NE(chart, nullptr);
  RecordingEditTarget target;
  ASSERT_TRUE(target.Attach(chart).Succeeded());
  TXString key;
  ASSERT_EQ(target.GetDialogKey(key), 1);
  EXPECT_EQ(key, TXString("Graph Edit Dlg"));
  EXPECT_EQ(RunSheet(target, 0,
                     [](TXDialogDriver& d) {
                       // The page must first show the chart's present type: 1016 is ticked for
                       // type 0, and the click on 1019 leads to type 3.
                       EXPECT_EQ(d.Find(1016)->GetCheck(), 1);
                       EXPECT_TRUE(d.Click(1019));
                       d.PressOK();
                     }),
            1);
  // The comparison covers the full list, so rewriting an unchanged legend, title, axis or wall on
  // OK would fail here.
  EXPECT_EQ(target.calls, std::vector<std::string>{"SetGraphType 3"});
  EXPECT_EQ(chart->GetType(), 3);
  std::unique_ptr<TXGraphEngine> engine = Paint(chart);
  EXPECT_NE(dynamic_cast<TXGraphRendererPie*>(engine->GetRenderer()), nullptr);
  // Computing used the same recording device, so the record is emptied to count only what Draw
  // emits.
  rec.Clear();
  engine->Draw(&device, RECT{0, 0, chart->GetWidth(), chart->GetHeight()}, false);
  int sectors = 0;
  // The comparison yields 0 or 1, so the sum is the number of sector calls.
  for (const TXGdiCall& c : rec.Calls()) sectors += c.name == "ChartSector";
  EXPECT_GE(sectors, 3);  // one slice per product at least

  // The secondary value axis the type page shows is axis 0's second one.
  target.ShowSecondaryAxis(TXTrue);
  EXPECT_EQ(chart->GetAxis(0, 1)->m_nVisible, 1);
}

// Types only the two limits and expects a step of 10000, which divides 0 to 80000 into 8
// intervals. The second half opens the sheet again to check how a cleared limit is stored.
TEST_F(GraphChartSheetTest, TheValueAxisScaleFrom0To80000StepsBy10000) {
  TXGraphBlockFmt* chart = Chart("Revenue by Product", {"Product", "Revenue"}, 0);
  ASSERT_NE(chart, nullptr);
  TXGraphAxisTarget target;
  ASSERT_TRUE(target.Attach(chart->GetAxis(0, 0)).Succeeded());
  ASSERT_NE(target.HasScalePage(), 0);
  // The scale page's tab among the axis target's pages.
  auto scaleTab = [&] {
    // Each page that the target offers among these seven puts one tab ahead of the scale page, so
    // the count of nonzero answers is its index. With three such pages the scale page is tab 3.
    int tab = 0;
    // The list holds member function pointers, called on the target each time scaleTab runs, so
    // both openings of the sheet work out the index afresh.
    for (int32_t (TXFormatTarget::*query)() : {&TXFormatTarget::HasNumberPage, &TXFormatTarget::HasAlignmentPage,
                                                &TXFormatTarget::HasFontPage, &TXFormatTarget::HasBorderPage,
                                                &TXFormatTarget::HasShadingPage, &TXFormatTarget::HasSizePage,
                                                &TXFormatTarget::HasLegendPage})
      tab += (target.*query)() != 0;
    return tab;
  };
  EXPECT_EQ(RunSheet(target, scaleTab(),
                     [](TXDialogDriver& d) {
                       EXPECT_TRUE(d.SetText(1049, "0"));
                       EXPECT_TRUE(d.SetText(1051, "80000"));
                       d.PressOK();
                     }),
            1);
  std::unique_ptr<TXGraphEngine> engine = Paint(chart);
  // The cast gives null for a renderer that has no axes, such as the pie's, and the test stops
  // before asking for a scale.
  auto* bars = dynamic_cast<TXGraphRendererAxes*>(engine->GetRenderer());
  ASSERT_NE(bars, nullptr);
  TXAxisScale* values = bars->GetValueScale(0);
  ASSERT_NE(values, nullptr);
  EXPECT_DOUBLE_EQ(values->GetMin(), 0);
  EXPECT_DOUBLE_EQ(values->GetMax(), 80000);
  EXPECT_DOUBLE_EQ(values->GetStep(), 10000);

  // Clearing the minimum ticks automatic again.
  EXPECT_EQ(RunSheet(target, scaleTab(),
                     [](TXDialogDriver& d) {
                       // This is a new sheet, so the text comes from what the first run stored on
                       // the axis.
                       EXPECT_EQ(d.Find(1049)->GetText(), TXString("0"));
                       EXPECT_TRUE(d.SetText(1049, ""));
                       // The automatic box reacts to the emptied field at once, before OK is
                       // pressed.
                       EXPECT_EQ(d.Find(1047)->GetCheck(), 1);
                       d.PressOK();
                     }),
            1);
  // Only the minimum goes back to automatic; the maximum typed in the first run stays fixed.
  EXPECT_EQ(chart->GetAxis(0, 0)->m_nMinimumAuto, 1);
  EXPECT_EQ(chart->GetAxis(0, 0)->m_nMaximumAuto, 0);
}

// Adds a series the page must refuse, deletes it, then adds an acceptable one and carries it
// through a tab change to OK. The net result is one series more than before.
TEST_F(GraphChartSheetTest, TheDataPageEditsTheSampleChartsSeries) {
  TXGraphBlockFmt* chart = Chart("Revenue by Product", {"Product", "Revenue"}, 0);
  ASSERT_NE(chart, nullptr);
  const int before = chart->GetSerieCount();
  TXGraphEditTarget target;
  ASSERT_TRUE(target.Attach(chart).Succeeded());
  // A series of Country is refused with the variable's name; then one of
  // Units, kept across a tab change, is committed on OK.
  EXPECT_EQ(RunSheet(target, 1,
                     [&](TXDialogDriver& d) {
                       // Row 0 is a group, so choosing a variable adds a series to it rather than
                       // changing one. A failed ASSERT in this lambda leaves only the script, and
                       // RunSheet then cancels the sheet.
                       ASSERT_TRUE(d.Select(TXGraphDataPage::kTree, 0));
                       // The answer is queued before the click, because the click opens the
                       // chooser and waits for it.
                       TXUserAgent::Get().Script({TXQuestionKind::OutsideDialog, 0, "TXVariableChooser", 1, "Country", {}});
                       EXPECT_TRUE(d.Click(TXGraphDataPage::kVariable));
                       // Emptying the log here means the search below sees only the questions
                       // raised by OK.
                       TXUserAgent::Get().ClearLog();
                       EXPECT_TRUE(d.PressOK());
                       // OK was pressed but the page's CanClose refused it, so the sheet must
                       // still be open for the rest of the script.
                       ASSERT_FALSE(d.IsEnded());
                       // Template 20979 is the message CanClose shows for a variable that is not a
                       // measure. Its text must also name the variable, so the user can tell which
                       // series to remove.
                       bool named = false;
                       for (const TXAnswerRecord& r : TXUserAgent::Get().GetLog())
                         named |= r.question.templateId == 20979 && r.question.text.str().find("Country") != std::string::npos;
                       EXPECT_TRUE(named);
                       // The Country series goes; one of Units comes.
                       TXTreeItems& tree = *d.Find(TXGraphDataPage::kTree)->GetTree();
                       // A new series goes to the end of its group, which makes it the last row of
                       // the tree as long as the chart has one group.
                       ASSERT_TRUE(d.Select(TXGraphDataPage::kTree, tree.GetCount() - 1));
                       EXPECT_TRUE(d.Click(TXGraphDataPage::kDelete));
                       ASSERT_TRUE(d.Select(TXGraphDataPage::kTree, 0));
                       TXUserAgent::Get().Script({TXQuestionKind::OutsideDialog, 0, "TXVariableChooser", 1, "Units", {}});
                       EXPECT_TRUE(d.Click(TXGraphDataPage::kVariable));
                       // Leaving the page pushes its model into the target's working copy, and
                       // coming back rebuilds the tree from there. The reference to the tree
                       // survives this, but handles of its items may not, so the last row is
                       // looked up again.
                       EXPECT_TRUE(d.SelectPage(0));
                       EXPECT_TRUE(d.SelectPage(1));
                       EXPECT_EQ(tree.GetItemText(tree.ItemAt(tree.GetCount() - 1)), TXString("Units"));
                       d.PressOK();
                     }),
            1);
  EXPECT_EQ(chart->GetSerieCount(), before + 1);
}

// Passes no type and checks that the report chose type 3 by itself, since the rotation field is
// shown only for that type.
TEST_F(GraphChartSheetTest, ARotationTypedOnThePieDataPageTurnsThePie) {
  TXGraphBlockFmt* chart = Chart("Revenue by region", {"Region", "Revenue"}, -1);
  ASSERT_NE(chart, nullptr);
  ASSERT_EQ(chart->GetType(), 3);
  TXGraphEditTarget target;
  ASSERT_TRUE(target.Attach(chart).Succeeded());
  EXPECT_EQ(RunSheet(target, 1,
                     [](TXDialogDriver& d) {
                       EXPECT_TRUE(d.Find(TXGraphDataPage::kRotation)->IsVisible());
                       // The value reaches the options page through the rotation branch of
                       // OnNotify; 45 lies within the field's range of 0 to 360.
                       EXPECT_TRUE(d.SetValue(TXGraphDataPage::kRotation, 45));
                       d.PressOK();
                     }),
            1);
  EXPECT_EQ(chart->GetRotation(), 45u);
}

}  // namespace
