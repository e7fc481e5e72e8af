// Chart auto-format: the type the data suggests with its options, records
// applied option by option, and the outside wizard as the loader serves it.
#include <gtest/gtest.h>

#include <string>

#include "layoutcore/charts/chart_fixture_testing.h"
#include "layoutcore/charts/graph_auto_format.h"
#include "layoutcore/charts/graph_components.h"
#include "layoutcore/charts/graph_serie.h"
#include "modloader/module_loader.h"
#include "modloader/shipped_modules_testing.h"
#include "widgetkit/user_agent.h"

namespace {

class AutoFormatTest : public TXChartFixture {
 protected:
  AutoFormatTest() : TXChartFixture(979000) {}
  TXGraphBlockFmt* Make(const std::vector<int>& indexes) {
    TXArrayULong variables;
    for (int i : indexes) variables.Add(vars[i]);
    return report.BuildChartBlock(variables, POINT{150, 1050}, nullptr, nullptr);
  }
};

// A new chart finishes its structure with the auto-format: the type follows
// the data, and each type's options come with it.
TEST_F(AutoFormatTest, TheDataChoosesTheGraphType) {
  const struct {
    std::vector<int> variables;  // into vars: 0 Region, 2 Product, 3 Quarter, 4 Revenue, 5 Units
    bool quarterAsSeries;
    int32_t type, groupType, labels, elevation;
    uint32_t rotation;
  } cases[] = {
      {{2, 4}, false, 3, 4, 3, 0, 0},        // one group of one series: a pie
      {{2, 4, 5}, false, 0, 1, 0, 45, 25},   // two series: bars
      {{4, 5}, false, 2, 2, 0, 45, 25},      // a measure alone on the categories: XY lines
      {{0, 4}, true, 1, 1, 0, 25, 25},       // a series-axis variable: 3-D
  };
  for (const auto& c : cases) {
    TXGraphBlockFmt* made = Make(c.variables);
    ASSERT_NE(made, nullptr);
    if (c.quarterAsSeries) {
      TXArrayULong quarter;
      quarter.Add(vars[3]);
      ASSERT_TRUE(report.AddChartSeriesAxisVariables(made, quarter).Succeeded());
    }
    SCOPED_TRACE(c.type);
    EXPECT_EQ(made->GetType(), c.type);
    ASSERT_GT(made->GetGroupCount(), 0);
    EXPECT_EQ(made->GetGroup(0)->GetType(), c.groupType);
    EXPECT_EQ(made->GetGroup(0)->GetDataLabelType(), c.labels);
    EXPECT_EQ(made->GetElevation(), c.elevation);
    EXPECT_EQ(made->GetRotation(), c.rotation);
    EXPECT_EQ(made->GetTitle(), nullptr) << "the default format has no title";
  }
  // The line type's points keep their markers and lose their lines.
  TXGraphBlockFmt* line = Make({4, 5});
  TXGraphSerie* serie = line->GetGroup(0)->GetSerie(0);
  EXPECT_TRUE(serie->GetMarker().IsAutomatic());
  ASSERT_GE(serie->GetDataFormatCount(), 1);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(serie->GetDataFormat(i)->GetBorder(), nullptr) << "point " << i;
  EXPECT_FALSE(line->GetAxis(2, 0)->HasMajorGridlines());
  EXPECT_EQ(Make({2, 4, 5})->GetGroup(0)->GetGapWidth(), 100);
}

// A record applies the default format first and then only its options
// whose bits are set and whose values are in range.
TEST_F(AutoFormatTest, ARecordAppliesOnlyItsSetOptions) {
  TXGraphBlockFmt* made = Make({2, 4, 5});  // bars
  ASSERT_NE(made, nullptr);
  made->SetType(3);
  made->GetGroup(0)->SetDataLabelType(2);
  TXGraphFormatRecord elevation;
  EXPECT_EQ(elevation.m_nRootFlag, 1);
  elevation.m_nElevation = -10;
  elevation.m_nGraphType = 2;       // its bit is clear
  elevation.m_nMoreOptions = TXGraphFormatRecord::kElevation;
  TXGraphAutoFormat(&elevation, made);
  EXPECT_EQ(made->GetElevation(), -10);
  EXPECT_EQ(made->GetType(), 0) << "the default type";
  EXPECT_EQ(made->GetGroup(0)->GetDataLabelType(), 2) << "the default format keeps a group's labels";
  EXPECT_EQ(made->GetRotation(), 25u);

  TXGraphFormatRecord wrong;
  wrong.m_nGroupType = 7;
  wrong.m_nGraphType = 9;
  wrong.m_nDataLabelType = 1;
  wrong.m_nOptions = TXGraphFormatRecord::kGroupType | TXGraphFormatRecord::kGraphType |
                     TXGraphFormatRecord::kDataLabels;
  made->GetGroup(0)->SetType(2);
  TXGraphAutoFormat(&wrong, made);
  EXPECT_EQ(made->GetGroup(0)->GetType(), 1) << "as the reset left it";
  EXPECT_EQ(made->GetType(), 0);
  EXPECT_EQ(made->GetGroup(0)->GetDataLabelType(), 1) << "the options in range still apply";
  made->SetType(2);
  TXGraphAutoFormat(nullptr, made);  // nothing
  EXPECT_EQ(made->GetType(), 2);
}

// The wizard as the shipped configuration serves it: absent it gives 0,
// cancelled (the user agent's default) 0, confirmed its options and 1.
TEST_F(AutoFormatTest, TheWizardAppliesWhatTheUserConfirms) {
  TXGraphBlockFmt* made = Make({2, 4, 5});
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->RunAutoFormatWizard(), 0) << "no wizard";
  TXModuleLoader loader;
  ASSERT_TRUE(TXStartShippedEngines(loader, {"DOCWIZ_CHARTAUTOFORMAT"}));
  EXPECT_EQ(made->RunAutoFormatWizard(), 0) << "cancelled";
  EXPECT_EQ(made->GetType(), 0);
  TXUserAgent::Get().Script(TXScriptedAnswer{TXQuestionKind::OutsideDialog, 0, "TXChartAutoFormatWizard", 1,
                                             "type=3\nlabels=4\nrotation=90", nullptr});
  EXPECT_EQ(made->RunAutoFormatWizard(), 1);
  EXPECT_EQ(made->GetType(), 3);
  EXPECT_EQ(made->GetGroup(0)->GetDataLabelType(), 4);
  EXPECT_EQ(made->GetRotation(), 90u);
  TXUserAgent::Get().Script(TXScriptedAnswer{TXQuestionKind::OutsideDialog, 0, "TXChartAutoFormatWizard", 1,
                                             "type=zero", nullptr});
  TXUserAgent::Get().ScriptAnswer(TXQuestionKind::MessageBox, IDOK);
  EXPECT_EQ(made->RunAutoFormatWizard(), 0) << "an option it cannot read";
  EXPECT_EQ(made->GetType(), 3);
  loader.Stop();
}

}  // namespace
