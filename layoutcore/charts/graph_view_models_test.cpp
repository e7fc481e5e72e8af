// The chart view's dialog models over charts of the sample data: what they
// read by graph type, and the dialogs run on them changing the chart that
// is painted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layoutcore/charts/chart_fixture_testing.h"
#include "layoutcore/charts/graph_serie.h"
#include "layoutcore/charts/graph_view_models.h"
#include "layoutcore/charts/graphic_scene.h"
#include "layoutcore/dialogs/graph_option_dlgs.h"
#include "widgetkit/dialog_driver.h"
#include "widgetkit/user_agent.h"
#include "widgetkit/widgetkit.h"

namespace {

class GraphViewModelsTest : public TXChartFixture {
 protected:
  // The kit is reset before and after each test so that a dialog scripted by one test cannot be
  // met by another. The fixture's own SetUp runs first and its TearDown last, so the reset happens
  // while the fixture is up.
  GraphViewModelsTest() : TXChartFixture(981000) {}
  void SetUp() override {
    TXChartFixture::SetUp();
    TXWidgetKit::ResetForTests();
    // The empty sink swallows log lines, which are no part of what these tests check.
    TXUserAgent::Get().SetLogSink([](const TXString&) {});
  }
  void TearDown() override {
    TXWidgetKit::ResetForTests();
    TXChartFixture::TearDown();
  }
  // Every polygon the chart paints.
  std::vector<TXGdiCall> Polygons() { return Draw("ChartPolygon"); }
  // Looks for an exact group name in the scene as last built, so a test that has changed the chart
  // recomputes it before asking.
  bool HasGroup(const char* name) { return engine->GetScene()->GetRoot().FindByName(TXString(name)) != nullptr; }
};

// The values are written once and only the graph type changes in the loop, so a differing answer
// can come from nothing but the model's own check of the type.
TEST_F(GraphViewModelsTest, TheModelsReadWhatAppliesToTheGraphType) {
  Build({2, 4}, 0, "Revenue by Product");
  chart->SetElevation(15);
  chart->SetRotation(40);
  chart->SetHeightPercent(120);
  chart->SetPerspective(30);
  chart->SetOrthogonalAxes(1);
  chart->SetAutoScaling(0);
  TXGraphView3DModel view;
  view.Attach(chart);
  struct Case {
    int32_t type;
    int32_t angles;       // elevation, rotation and height apply
    int32_t perspective;  // perspective and right-angled axes
  } cases[] = {{0, 0, 0}, {1, 1, 1}, {2, 0, 0}, {3, 1, 0}};
  for (const Case& c : cases) {
    chart->SetType(c.type);
    // -7 is none of the values written above, which separates a getter that writes 0 from one that
    // leaves the caller's variable alone.
    int16_t elevation = -7, rotation = -7, height = -7, perspective = -7;
    int32_t orthogonal = -7, automatic = -7;
    EXPECT_EQ(view.GetElevation(elevation), c.angles) << c.type;
    EXPECT_EQ(view.GetRotation(rotation), c.angles) << c.type;
    EXPECT_EQ(view.GetHeightPercent(height), c.angles) << c.type;
    EXPECT_EQ(elevation, c.angles ? 15 : 0) << c.type;
    EXPECT_EQ(rotation, c.angles ? 40 : 0) << c.type;
    EXPECT_EQ(height, c.angles ? 120 : 0) << c.type;
    EXPECT_EQ(view.GetPerspective(perspective), c.perspective) << c.type;
    EXPECT_EQ(view.GetOrthogonalAxes(orthogonal), c.perspective) << c.type;
    EXPECT_EQ(view.GetAutoScaling(automatic), c.perspective) << c.type;
    // Where they do not apply, perspective and right-angled axes leave the
    // caller's value; automatic scaling reads 0.
    EXPECT_EQ(perspective, c.perspective ? 30 : -7) << c.type;
    EXPECT_EQ(orthogonal, c.perspective ? 1 : -7) << c.type;
    // The chart itself holds 0 here, so the value reads 0 whether or not it applies; the return
    // value checked above is what tells the two cases apart.
    EXPECT_EQ(automatic, 0) << c.type;
  }

  chart->SetType(0);
  TXGraphViewAxesModel axes;
  axes.Attach(chart);
  int32_t shown = -7;
  EXPECT_EQ(axes.GetAxis1Shown(shown), 0);  // no series axis on bars
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(axes.GetAxis1Gridlines(shown), 0);
  EXPECT_EQ(axes.GetAxis0Shown(shown), 1);
  EXPECT_EQ(axes.GetAxis2Shown(shown), 1);
  EXPECT_EQ(axes.GetSecondaryAxisShown(shown), 0);  // no group on the secondary axis
  // No chart is attached, so the model has a null block and must answer 0 rather than read through
  // it.
  TXGraphViewAxesModel unbound;
  EXPECT_EQ(unbound.GetAxis0Shown(shown), 0);

  TXGraphGroup* group = chart->GetGroup(0);
  ASSERT_NE(group, nullptr);
  TXGraphViewDataLabelModel labels;
  labels.Attach(group);
  struct Allowed {
    int32_t type, subType;
    // The string is compared with one built from the digits of the accepted types: a bar chart
    // with subtype 2 accepts all five and yields "01234", while type 7, outside the four known
    // ones, yields an empty string.
    const char* types;  // the allowed ones among 0-4
  } allowed[] = {{0, 0, "013"}, {0, 2, "01234"}, {1, 2, "0"}, {2, 0, "013"}, {3, 0, "01234"}, {7, 0, ""}};
  for (const Allowed& a : allowed) {
    chart->SetType(a.type);
    group->SetSubType(a.subType);
    std::string got;
    for (int t = 0; t < 5; ++t)
      if (labels.IsDataLabelTypeAllowed(t)) got += static_cast<char>('0' + t);
    EXPECT_EQ(got, a.types) << a.type << "/" << a.subType;
    // A type below the range is refused whatever the graph type.
    EXPECT_EQ(labels.IsDataLabelTypeAllowed(-1), 0);
  }
}

TEST_F(GraphViewModelsTest, OnABarChartThe3DViewWritesNothingButStillEndsTheChange) {
  Build({2, 4}, 0, "Revenue by Product");
  // The values and polygons are taken before the dialog runs, so the later comparison needs no
  // knowledge of the chart's defaults.
  const int32_t elevation = chart->GetElevation();
  const uint32_t rotation = chart->GetRotation(), height = chart->GetHeightPercent();
  const std::vector<TXGdiCall> before = Polygons();
  auto* model = new TXGraphView3DModel;
  model->Attach(chart);
  // The script has to be registered before DoModal, which returns only once the dialog has been
  // closed.
  TXUserAgent::Get().ScriptDialog(TXGraph3DViewDlg::kTemplateId, [](TXDialogDriver& d) {
    for (int id : {TXGraph3DViewDlg::kElevation, TXGraph3DViewDlg::kRotation, TXGraph3DViewDlg::kHeight,
                   TXGraph3DViewDlg::kAutoScaling})
      EXPECT_FALSE(d.Find(id)->IsEnabled()) << id;
    d.GetDialog().Notify(1, TXNotify::kButton);  // Enter: OK, with nothing to change
  });
  TXGraph3DViewDlg dialog(nullptr, nullptr, model);
  EXPECT_EQ(dialog.DoModal(), 1);
  model->Release();
  EXPECT_EQ(chart->GetElevation(), elevation);
  EXPECT_EQ(chart->GetRotation(), rotation);
  EXPECT_EQ(chart->GetHeightPercent(), height);
  // Without a recompute the old polygons would be compared with themselves, and a value written by
  // mistake would go unseen.
  Recompute();
  EXPECT_EQ(Polygons(), before);
}

TEST_F(GraphViewModelsTest, AnElevationAppliedOnThe3DChartIsLaidOutAtOnce) {
  Build({0, 4}, 3, "Revenue by region and quarter");
  TXArrayULong quarter;
  quarter.Add(vars[3]);
  // Adding a variable to the series axis is what makes the chart 3-D; the type is asserted next
  // because the elevation would not apply to any flat chart.
  ASSERT_TRUE(report.AddChartSeriesAxisVariables(chart, quarter).Succeeded());
  ASSERT_EQ(chart->GetType(), 1);
  Recompute();
  const std::vector<TXGdiCall> before = Polygons();
  ASSERT_FALSE(before.empty());
  (void)report.UpdateLayout(nullptr);

  TXGraphView3DModel model;
  model.Attach(chart);
  TXUserAgent::Get().ScriptDialog(TXGraph3DViewDlg::kTemplateId, [&](TXDialogDriver& d) {
    EXPECT_TRUE(d.SetValue(TXGraph3DViewDlg::kElevation, 30));
    EXPECT_TRUE(d.Click(TXGraph3DViewDlg::kApply));
    // Applied and laid out before the dialog closes.
    EXPECT_EQ(chart->GetElevation(), 30);
    // The level is back to 0, so the change that Apply began has been ended although the dialog is
    // still open.
    EXPECT_EQ(chart->GetChangeLevel(), 0);
    d.PressCancel();
  });
  TXGraph3DViewDlg dialog(nullptr, nullptr, &model);
  // Cancel answers -1 where OK answers 1.
  EXPECT_EQ(dialog.DoModal(), -1);
  EXPECT_EQ(chart->GetElevation(), 30);  // Cancel keeps what Apply wrote
  Recompute();
  EXPECT_NE(Polygons(), before);
}

TEST_F(GraphViewModelsTest, TheAxesDialogTakesTheValueAxisOffTheBarChart) {
  Build({2, 4}, 0, "Revenue by Product");
  ASSERT_TRUE(HasGroup("1-Y Values"));
  ASSERT_TRUE(HasGroup("X Axes"));
  // The click toggles the box, so the result is checked against this earlier state and not against
  // a fixed value.
  const bool gridlines = chart->GetAxis(0, 0)->HasMajorGridlines();
  TXGraphViewAxesModel model;
  model.Attach(chart);
  TXUserAgent::Get().ScriptDialog(TXGraphAxesDlg::kTemplateId, [](TXDialogDriver& d) {
    EXPECT_FALSE(d.Find(1002)->IsEnabled());  // the series axis
    EXPECT_EQ(d.Find(1001)->GetCheck(), 1);
    EXPECT_TRUE(d.Click(1001));
    EXPECT_TRUE(d.Click(1007));  // value gridlines
    d.PressOK();
  });
  TXGraphAxesDlg dialog(nullptr, nullptr, &model);
  EXPECT_EQ(dialog.DoModal(), 1);
  EXPECT_FALSE(chart->GetAxis(0, 0)->IsVisible());
  EXPECT_NE(chart->GetAxis(0, 0)->m_nMajorGridlines != 0, gridlines);
  Recompute();
  // Only the group of the value axis leaves the scene; the other axis was not touched and must
  // still be there.
  EXPECT_FALSE(HasGroup("1-Y Values"));
  EXPECT_TRUE(HasGroup("X Axes"));
}

}  // namespace
