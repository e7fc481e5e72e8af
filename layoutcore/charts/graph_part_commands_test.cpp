// The chart parts' commands, command states and menus on the sample bar
// chart of Revenue by Product (a title, a legend, one series).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layoutcore/charts/chart_fixture_testing.h"
#include "layoutcore/charts/graph_sel_item.h"
#include "layoutcore/charts/graphic_scene.h"
#include "widgetkit/command_state.h"
#include "widgetkit/popup_menu.h"

namespace {

class ChartPartsTest : public TXChartFixture {
 protected:
  ChartPartsTest() : TXChartFixture(993700) {}
  void SetUp() override {
    TXChartFixture::SetUp();
    Build({2, 4}, 0, "Revenue by Product");  // Product, Revenue
  }
  // The part the scene's group of that name carries.
  TXGraphSelItem* Part(const char* key) {
    auto* group = dynamic_cast<TXGraphicGroup*>(engine->GetScene()->GetRoot().FindByName(key));
    return group ? group->GetAttachedPart() : nullptr;
  }
  struct State {
    bool answered;
    int enabled;
    uint32_t substitute;
  };
  static State Ask(TXGraphSelItem& part, uint32_t id) {
    TXCommandState state(id);
    const bool answered = part.OnUpdateCommand(&state);
    return State{answered, state.m_bEnabled, state.m_nSubstitute};
  }
};

// Each kind's removal, its Format command standing behind 35101, and the
// data-labels dialog: (part, command, answered, enabled, substitute).
TEST_F(ChartPartsTest, EachKindAnswersItsOwnCommands) {
  const struct {
    const char* key;
    uint32_t id;
    bool answered;
    int enabled;
    uint32_t substitute;
  } cases[] = {
      {"Serie0ValueCat-1Dep0", 34813, true, 1, 0},    {"Serie0ValueCat-1Dep0", 35101, true, 1, 35078},
      {"Serie0ValueCat-1Dep0", 35078, true, 1, 0},    {"Serie0ValueCat-1Dep0", 35133, true, 1, 0},
      {"Group0Opt1", 35101, true, 1, 35086},          {"Group0Opt2", 35101, true, 1, 35087},
      {"Group0Opt3", 35101, true, 1, 35194},          {"Group0Opt4", 35194, true, 1, 0},
      {"Group0Opt1", 35087, false, 0, 0},             {"Group0Opt1", 35133, true, 1, 0},
      {"Axis00", 34813, true, 1, 0},                  {"Axis00", 35101, true, 1, 35032},
      {"Axis00Grid", 35032, true, 1, 0},              {"Axis02Var3Cat-1Dep-1", 35101, true, 1, 35032},
      {"Axis00", 35133, false, 0, 0},                 {"Wall0", 35101, true, 1, 35074},
      {"Legend Box", 34813, true, 1, 0},              {"Legend Box", 35101, true, 1, 35033},
      {"LegendKeyBoxSerie0Cat-1Dep0", 34813, true, 0, 0}, {"LegendKeyBoxSerie0Cat-1Dep0", 35101, true, 1, 35031},
      {"LegendKeyBoxSerie0Cat-1Dep0", 35133, true, 1, 0}, {"LegendSerie0Dep0", 35101, true, 1, 35034},
      {"LegendSerie0Dep0", 34813, true, 0, 0},        {"Chart Title", 35101, true, 1, 35076},
      {"Chart Title", 34813, true, 1, 0},             {"Plot Area", 34813, true, 0, 0},
      {"Plot Area", 35101, true, 1, 34774},           {"Plot Area", 35133, false, 0, 0},
  };
  for (const auto& c : cases) {
    TXGraphSelItem* part = Part(c.key);
    ASSERT_NE(part, nullptr) << c.key;
    const State s = Ask(*part, c.id);
    EXPECT_EQ(s.answered, c.answered) << c.key << " " << c.id;
    EXPECT_EQ(s.enabled, c.enabled) << c.key << " " << c.id;
    EXPECT_EQ(s.substitute, c.substitute) << c.key << " " << c.id;
  }
  // A 3-D chart's values and legend keys have no data labels.
  chart->SetType(1);
  for (const char* key : {"Serie0ValueCat-1Dep0", "LegendKeyBoxSerie0Cat-1Dep0"})
    EXPECT_EQ(Ask(*Part(key), 35133).enabled, 0) << key;
  EXPECT_EQ(Ask(*Part("LegendSerie0Dep0"), 35133).enabled, 1);
}

// A bar's menu is the full one, an axis's the short one, in order; the
// entries a part stands behind show its commands.
TEST_F(ChartPartsTest, BarsHaveTheFullMenuAndAxesTheShortOne) {
  const auto entries = [](TXGraphSelItem& part) {
    TXPopupMenu menu;
    EXPECT_TRUE(part.FillMenu(&menu));
    std::vector<uint32_t> ids;
    for (int i = 0; i < menu.GetItemCount(); ++i) ids.push_back(menu.GetItemId(i));
    return ids;
  };
  const std::vector<uint32_t> full{34813, 0,     35129, 35131, 35130, 35133, 0,     35101, 0,
                                   35231, 34890, 35134, 0,     35234, 35236, 0,     35105};
  const std::vector<uint32_t> brief{34813, 0, 35101, 0, 35231, 34890, 35134, 0, 35105};
  const struct {
    const char* key;
    const std::vector<uint32_t>& menu;
  } cases[] = {{"Serie0ValueCat-1Dep0", full}, {"Axis00", brief},        {"Axis00Grid", brief},
               {"Group0Opt1", brief},          {"Wall0", full},          {"Legend Box", full},
               {"LegendKeyBoxSerie0Cat-1Dep0", brief}, {"LegendSerie0Dep0", brief}, {"Chart Title", full},
               {"Plot Area", full}};
  for (const auto& c : cases) EXPECT_EQ(entries(*Part(c.key)), c.menu) << c.key;
  // The bar's placeholders: its variable is neither filtered nor sorted.
  TXGraphSelItem& bars = *Part("Serie0ValueCat-1Dep0");
  EXPECT_EQ(Ask(bars, 35234).substitute, 34888u);
  EXPECT_EQ(Ask(bars, 35236).substitute, 34889u);
}

}  // namespace
