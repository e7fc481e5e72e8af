// The chart type and chart data pages worked through the dialog driver on
// a Format sheet over a recording target: what they show by chart type,
// what OK and Apply write (only changes), the nested 3-D view and data
// labels dialogs, the tree's edits and drags, and the checks before OK.
// Over the sample's charts they are tested with the chart-edit target.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dataforge/dictionary/variable_dictionnary.h"
#include "layoutcore/dialogs/graph_option_dlgs.h"
#include "layoutcore/formatdlg/format_pages_testing.h"
#include "layoutcore/formatdlg/graph_options_page.h"
#include "layoutcore/model/graph_model.h"

namespace {

using Calls = std::vector<std::string>;
using Script = std::function<void(TXDialogDriver&)>;
using Options = TXGraphOptionsPage;

class GraphChartPagesTest : public TXFormatPageTest {
 protected:
  void SetUp() override {
    TXFormatPageTest::SetUp();
    country = dictionary.AddProviderVariable("Country", kTXRoleDimension, kTXDataText, "DP1");
    revenue = dictionary.AddProviderVariable("Revenue", kTXRoleMeasure, kTXDataNumber, "DP1");
    units = dictionary.AddProviderVariable("Units", kTXRoleMeasure, kTXDataNumber, "DP1");
    target.pages.chartOptions = 1;
    target.pages.chartData = 1;
    target.graphDictionary = &dictionary;
    target.graphModel = &model;
  }
  // A group of `kind` with series of the variables (named after them).
  void AddGroup(int32_t kind, std::initializer_list<TXVariable> series) {
    auto* group = new TXGraphModelGroup(nullptr);
    group->SetKind(kind);
    for (TXVariable v : series) {
      auto* entry = new TXGraphModelEntry(nullptr);
      entry->SetVariableId(v);
      entry->SetName(dictionary.GetEntry(v) ? dictionary.GetEntry(v)->m_name : TXString("Lost"));
      group->AddEntry(entry);
    }
    model.AddGroup(group);
  }
  // The calls after the pages read the target.
  Calls Run(TXFormatPageKind kind, const Script& script) { return Run(target, kind, script); }
  Calls Run(TXFakeFormatTarget& t, TXFormatPageKind kind, const Script& script) {
    RunPage(t, kind, script);
    Calls out;
    for (const std::string& c : t.calls)
      if (c != "GetGraphModel" && c != "BuildFromModelCopy") out.push_back(c);
    return out;
  }
  static int Check(TXDialogDriver& d, int id) { return d.Find(id)->GetCheck(); }
  static bool Enabled(TXDialogDriver& d, int id) { return d.Find(id)->IsEnabled(); }
  int DataTab() const { return 1; }  // the chart type page comes first

  TXVariableDictionnary dictionary;
  TXVariable country = 0, revenue = 0, units = 0;
  TXGraphModel model;
  TXFakeFormatTarget target;
};

TEST_F(GraphChartPagesTest, TheTypePageEnablesByTypeAndWritesOnlyWhatChanged) {
  struct Case {
    const char* name;
    int32_t type;
    Script script;
    Calls calls;
  } cases[] = {
      {"a pie: walls and axes off, the 3-D view on; untouched OK writes nothing", 3,
       [](TXDialogDriver& d) {
         EXPECT_EQ(Check(d, 1019), 1);
         EXPECT_TRUE(Enabled(d, Options::k3DView));
         for (int id : {1009, 1010, 1011, 1012, 1013, 1014, 1015}) EXPECT_FALSE(Enabled(d, id)) << id;
         EXPECT_TRUE(Enabled(d, 1005));
         EXPECT_TRUE(Enabled(d, 1006));
         EXPECT_EQ(d.Find(1016)->GetPictureId(), 20539);
         d.PressOK();
       },
       {"BeginApply", "ApplyChanges 0"}},
      {"3-D to bar writes the type alone; disabled ticks stay", 1,
       [](TXDialogDriver& d) {
         EXPECT_EQ(Check(d, 1010), 1);
         d.Click(1016);
         EXPECT_EQ(Check(d, 1017), 0);
         EXPECT_FALSE(Enabled(d, 1010));
         EXPECT_EQ(Check(d, 1010), 1);
         EXPECT_FALSE(Enabled(d, Options::k3DView));
         d.PressOK();
       },
       {"BeginApply", "SetGraphType 0", "ApplyChanges 0"}},
      {"boxes in their order, then the type; a second Apply writes nothing", 0,
       [](TXDialogDriver& d) {
         d.Click(1014);
         d.Click(1005);
         d.Click(1018);
         EXPECT_TRUE(d.PressApply());
         d.PressOK();
       },
       {"BeginApply", "ShowLegend 0", "ShowAxis0 0", "SetGraphType 2", "ApplyChanges 1", "BeginApply",
        "ApplyChanges 0"}},
  };
  for (const Case& c : cases) {
    TXFakeFormatTarget t;
    t.pages.chartOptions = 1;
    t.graphType = c.type;
    std::fill(std::begin(t.shown), std::end(t.shown), 1);
    EXPECT_EQ(Run(t, TXFormatPageKind::ChartOptions, c.script), c.calls) << c.name;
  }
}

TEST_F(GraphChartPagesTest, The3DViewFromTheTypePageIsConfirmedByTheSheet) {
  target.graphType = 1;
  target.elevation = 15;
  target.rotation = 20;
  target.heightPercent = 100;
  target.pages.chartData = 0;
  struct Case {
    const char* name;
    Script dialog;
    bool modified;
    Calls calls;
  } cases[] = {
      {"OK: written by the sheet's OK",
       [](TXDialogDriver& d) {
         d.SetValue(TXGraph3DViewDlg::kElevation, 30);
         d.PressOK();
       },
       true, {"BeginApply", "SetElevation 30", "ApplyChanges 0"}},
      {"Cancel: nothing", [](TXDialogDriver& d) { d.PressCancel(); }, false, {"BeginApply", "ApplyChanges 0"}},
      {"its own Apply applies the sheet at once",
       [](TXDialogDriver& d) {
         d.SetValue(TXGraph3DViewDlg::kRotation, 90);
         d.Click(TXGraph3DViewDlg::kApply);
         d.PressCancel();
       },
       // Cancelled after its Apply: the page has nothing left to write.
       false, {"BeginApply", "SetRotation 90", "ApplyChanges 1", "BeginApply", "ApplyChanges 0"}},
  };
  for (const Case& c : cases) {
    target.calls.clear();
    EXPECT_EQ(Run(TXFormatPageKind::ChartOptions,
                  [&](TXDialogDriver& d) {
                    TXUserAgent::Get().ScriptDialog(TXGraph3DViewDlg::kTemplateId, c.dialog);
                    EXPECT_TRUE(d.Click(Options::k3DView));
                    EXPECT_EQ(d.GetDialog().GetControl(12321)->IsEnabled(), c.modified) << c.name;
                    d.PressOK();
                  }),
              c.calls)
        << c.name;
  }
}

}  // namespace
