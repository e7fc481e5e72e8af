// Drill mode on the sample table: the reshaped report, the messages to the
// drill module, a failed set-up, the preferences, leaving drill mode, and
// the shipped drill module as the loader starts it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cubestore/typed_value.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/interact/selection_controller.h"
#include "layoutcore/interact/item_view.h"
#include "layoutcore/interact/structure_node.h"
#include "layoutcore/charts/report_page_map.h"
#include "layoutcore/model/report_page.h"
#include "layoutcore/model/block_fmt.h"
#include "layoutcore/model/section_cap_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "layoutcore/model/wob_table_block_fmt.h"
#include "layoutcore/render/sample_report_testing.h"
#include "modloader/module_loader.h"
#include "settingsreg/report_user_preferences.h"
#include "settingsreg/settings_store.h"
#include "widgetkit/busy_state.h"
#include "win32/gdi/surface.h"

namespace {

class DrillTest : public TXSampleReportFixture {
 protected:
  DrillTest() : TXSampleReportFixture(963000) {}
  void SetUp() override {
    TXSampleReportFixture::SetUp();
    m_config = std::filesystem::temp_directory_path() / ("drill_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(m_config);
    setenv("TX_CONFIG_HOME", m_config.c_str(), 1);
    TXSettingsStore::ResetForTests();
    UsePage(11906, 16838);
    ASSERT_TRUE(report.CreateController(&controller, 0, 1, 0).Succeeded());
  }
  void TearDown() override {
    report.SetDrillObject(nullptr);
    TXSampleReportFixture::TearDown();
    unsetenv("TX_CONFIG_HOME");
    TXSettingsStore::ResetForTests();
    std::filesystem::remove_all(m_config);
  }
  // The sample's table (Region, Country, Revenue) in a Region section.
  TXWOBTableBlockFmt* AddTable(POINT at = POINT{150, 150}) {
    TXArrayULong sections, columns;
    sections.Add(vars[0]);
    for (int i : {0, 1, 4}) columns.Add(vars[i]);
    return report.BuildTableBlock(sections, columns, at, nullptr, nullptr, nullptr, 1);
  }
  // A recording drill module: command 1 answers `drill` (null refuses).
  void ServeDrill(TXDrillObject* answer) {
    TXBus::RegisterHandler(TXDrillDownMsg::kEngineName, [this, answer](TXMsg& m) {
      commands.push_back(m.m_nCommand);
      if (m.m_nCommand == TXMsg::kCmdNew) {
        if (!answer) return TXSuccess::Failure();
        m.SetResult(answer);
      }
      return TXSuccess::Success();
    });
  }
  std::vector<TXBlockFmt*> Blocks() {
    std::vector<TXBlockFmt*> blocks;
    report.GetFormatRoot()->CollectBlocks(blocks, false);
    return blocks;
  }
  // Whether the drilled table sums Revenue (its aggregate states, 0 present).
  TXAggregateFlags RevenueAggregates() {
    std::unique_ptr<TXStructureNode> tree(report.CreateStructureNode(report.GetFormatRoot()));
    TXAggregateFlags flags{};
    flags.fill(1);
    TXStructureNode* table = tree && tree->GetChildCount() ? tree->GetChild(0) : nullptr;
    if (!table) return flags;
    TXStructureRef* ref = table->CreateVariableRef(vars[4]);
    (void)table->GetAggregates(ref, -1, 0, flags);
    table->DeleteRef(ref);
    return flags;
  }
  TXString Describe() {
    TXString s;
    EXPECT_TRUE(report.DescribeFormat(s).Succeeded());
    return s;
  }

  // A report sectioned by Region whose section holds the table (Country,
  // Revenue), under a title when asked, and another block in the body;
  // the table is selected and the drill module served.
  TXWOBTableBlockFmt* SectionedTable(bool titled) {
    TXReportFmt* root = report.GetFormatRoot();
    auto* region = new TXSectionFmt();
    EXPECT_TRUE(region->Init(root, 1, root->GetZoneList(), 1, 0).Succeeded());
    EXPECT_TRUE(region->GetGenerators().Add(vars[0]).Succeeded());
    EXPECT_TRUE(root->GetRowHead()->InsertAfter(region).Succeeded());
    if (titled) {
      TXCellFmt* title = Cell(vars[0], 2000, 350);
      title->SetPosition(TXModelPoint{600, 40});
      EXPECT_TRUE(
          root->AddCellToZone(title, region->GetHeaderBand(), root->GetColumnHead()->GetHeaderBand(), 0).Succeeded());
    }
    TXArrayULong none, columns;
    for (int i : {1, 4}) columns.Add(vars[i]);
    TXWOBTableBlockFmt* table = report.BuildTableBlock(none, columns, POINT{150, 450}, nullptr,
                                                       region->GetHeaderBand(), root->GetColumnHead()->GetHeaderBand(), 1);
    EXPECT_NE(AddTable(POINT{150, 3000}), nullptr);
    if (table) controller->GetSelection()->Add(table, RECT{0, 0, 100, 100});
    ServeDrill(&drill);
    return table;
  }

  std::filesystem::path m_config;
  TXReportController* controller = nullptr;
  FakeDrill drill;
  std::vector<uint32_t> commands;
};

TEST_F(DrillTest, DrillingTheTableLeavesItAloneWithItsBreakAndSumsOnItsMeasures) {
  TXWOBTableBlockFmt* table = AddTable();
  ASSERT_NE(AddTable(POINT{150, 3000}), nullptr);  // a second block that drilling drops
  ASSERT_EQ(Blocks().size(), 2u);
  controller->GetSelection()->Add(table, RECT{0, 0, 100, 100});
  ServeDrill(&drill);
  TXBusyState::ResetForTests();
  ASSERT_TRUE(controller->EnterDrill().Succeeded());
  EXPECT_EQ(report.GetDrillObject(), &drill);
  EXPECT_EQ(commands, std::vector<uint32_t>{TXMsg::kCmdNew});
  EXPECT_EQ(drill.calls.front(), "surface");
  EXPECT_EQ(TXBusyState::WaitCursorCalls(), (std::vector<int>{2, 0}));
  ASSERT_EQ(Blocks().size(), 1u);
  // The one block still breaks on Region.
  std::unique_ptr<TXStructureNode> tree(report.CreateStructureNode(report.GetFormatRoot()));
  ASSERT_NE(tree, nullptr);
  ASSERT_EQ(tree->GetChildCount(), 1);
  auto* drilled = dynamic_cast<TXWOBTableBlockFmt*>(tree->GetChild(0)->GetFormat());
  ASSERT_NE(drilled, nullptr);
  EXPECT_EQ(drilled->GetBreakOfVariable(vars[0]), 1);
  tree.reset();
  EXPECT_EQ(RevenueAggregates()[0], 0);  // the sum is there
  EXPECT_EQ(RevenueAggregates()[5], 1);  // the percentage preference is off
  EXPECT_EQ(report.GetUserAction(), nullptr);  // nothing for the undo list

  // Entering again does nothing and sends nothing.
  EXPECT_TRUE(controller->EnterDrill().Failed());
  EXPECT_EQ(commands.size(), 1u);

  // Leaving: the drill finishes, is released and the report leaves drill mode.
  drill.calls.clear();
  ASSERT_TRUE(report.ExitDrill(1).Succeeded());
  EXPECT_EQ(drill.calls, std::vector<std::string>{"finish 1"});
  EXPECT_EQ(commands, (std::vector<uint32_t>{TXMsg::kCmdNew, TXMsg::kCmdRelease}));
  EXPECT_EQ(report.GetDrillObject(), nullptr);
  EXPECT_TRUE(report.ExitDrill(1).Failed());  // not in drill mode
  EXPECT_EQ(report.EndDrill(), 0);
}

// Drilling a sectioned report keeps its sections and the one block, which
// goes to the body's left edge just below the cells of its section's
// header: the title's bottom, else the section's own break cell (the
// sections' round trip does not move it further).
TEST_F(DrillTest, TheReportsSectionsStayAroundTheDrilledBlock) {
  ASSERT_NE(SectionedTable(true), nullptr);
  ASSERT_TRUE(controller->EnterDrill().Succeeded());
  std::unique_ptr<TXStructureNode> tree(report.CreateStructureNode(report.GetFormatRoot()));
  ASSERT_NE(tree, nullptr);
  ASSERT_EQ(tree->GetAxisVariableCount(0), 1);
  EXPECT_EQ(tree->GetAxisVariable(0, 0), vars[0]);
  std::vector<TXBlockFmt*> all;
  report.GetFormatRoot()->CollectBlocks(all, true);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0]->GetBlockKind(), TXBlockFmt::kTable);
  EXPECT_EQ(all[0]->m_position.x, 0);    // was 150
  EXPECT_EQ(all[0]->m_position.y, 390);  // the title's bottom
}

TEST_F(DrillTest, ADrilledBlockWithoutATitleStandsBelowItsSectionsBreakCell) {
  ASSERT_NE(SectionedTable(false), nullptr);
  ASSERT_TRUE(controller->EnterDrill().Succeeded());
  std::vector<TXBlockFmt*> blocks;
  report.GetFormatRoot()->CollectBlocks(blocks, true);
  std::vector<TXCellFmt*> cells;
  report.GetFormatRoot()->CollectCells(cells, false);
  ASSERT_EQ(blocks.size(), 1u);
  ASSERT_EQ(cells.size(), 1u);  // the Region section's break cell
  EXPECT_EQ(cells[0]->GetVariable(), vars[0]);
  EXPECT_EQ(blocks[0]->m_position.x, 0);
  EXPECT_EQ(blocks[0]->m_position.y, cells[0]->m_position.y + cells[0]->GetHeight());
}

// A click into the table of the first Region section (its header shows
// the region): the drill starts at that section's value.
TEST_F(DrillTest, TheSectionsDrillToTheValuesWhereTheUserClicked) {
  TXReportFmt* root = report.GetFormatRoot();
  auto* region = new TXSectionFmt();
  ASSERT_TRUE(region->Init(root, 1, root->GetZoneList(), 1, 0).Succeeded());
  ASSERT_TRUE(region->GetGenerators().Add(vars[0]).Succeeded());
  ASSERT_TRUE(root->GetRowHead()->InsertAfter(region).Succeeded());
  ASSERT_TRUE(root->AddCellToZone(Cell(vars[0], 3000, 300), region->GetHeaderBand(),
                                  root->GetColumnHead()->GetHeaderBand(), 0)
                  .Succeeded());
  TXArrayULong none, columns;
  for (int i : {1, 4}) columns.Add(vars[i]);
  ASSERT_NE(report.BuildTableBlock(none, columns, POINT{150, 450}, nullptr, region->GetHeaderBand(),
                                   root->GetColumnHead()->GetHeaderBand(), 1),
            nullptr);
  TXRasterSurface raster(400, 600, 96);
  CGUIView view;
  view.AttachSurface(&raster);
  ASSERT_TRUE(controller->AttachView(&view).Succeeded());
  ASSERT_TRUE(report.UpdateLayout(nullptr).Succeeded());
  TXViewItem* piece = nullptr;
  controller->GetRootItemView()->GetOutlineHelper()->ForEach([&](TXReportPage* zone) {
    for (int i = 0; i < zone->GetItemCount(); ++i)
      if (TXViewItem* item = zone->GetItem(i); item->GetItemKind() == 3 && (!piece || item->GetY() < piece->GetY()))
        piece = item;  // the topmost: the first section's
  });
  ASSERT_NE(piece, nullptr);
  const POINT at{200 + piece->GetX() + 100, 200 + piece->GetY() + 100};
  (void)controller->OnButtonDown(&view, at, TXKeyState(MK_LBUTTON));
  (void)controller->OnButtonUp(&view, at, at, TXKeyState(MK_LBUTTON));
  ASSERT_GT(controller->GetSelection()->GetCount(), 0);
  ServeDrill(&drill);
  ASSERT_TRUE(controller->EnterDrill().Succeeded());
  const TXTypedValue* value = report.GetFormatRoot()->FindDrillValue(vars[0]);
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->GetText(), TXString("North"));
  // Leaving without keeping the result clears it.
  ASSERT_TRUE(report.ExitDrill(1).Succeeded());
  EXPECT_EQ(report.GetFormatRoot()->FindDrillValue(vars[0]), nullptr);
}

TEST_F(DrillTest, AFailedSetUpReleasesTheDrillObjectAndLeavesTheReportAsItWas) {
  ASSERT_NE(AddTable(), nullptr);
  ASSERT_NE(AddTable(POINT{150, 3000}), nullptr);
  const TXString before = Describe();
  ServeDrill(&drill);
  // No selection and two blocks: nothing to drill into.
  EXPECT_TRUE(controller->EnterDrill().Failed());
  EXPECT_EQ(commands, (std::vector<uint32_t>{TXMsg::kCmdNew, TXMsg::kCmdRelease}));
  EXPECT_EQ(report.GetDrillObject(), nullptr);
  EXPECT_EQ(Describe(), before);
}

TEST_F(DrillTest, WithoutTheModuleOrADictionaryNothingHappens) {
  ASSERT_NE(AddTable(), nullptr);
  const TXString before = Describe();
  EXPECT_TRUE(controller->EnterDrill().Failed());  // no "DRILLDOWN"
  ServeDrill(nullptr);
  EXPECT_TRUE(controller->EnterDrill().Failed());  // its command 1 fails
  EXPECT_EQ(commands, std::vector<uint32_t>{TXMsg::kCmdNew});
  EXPECT_EQ(Describe(), before);
}

TEST_F(DrillTest, BothPreferencesOffAddNoAggregates) {
  TXReportUserPreferences* prefs = InitReportUserPreferences();
  ASSERT_TRUE(prefs->SetAddSumOnMeasure(TXFalse).Succeeded());
  ReleaseReportUserPreferences(prefs);
  ASSERT_NE(AddTable(), nullptr);
  ServeDrill(&drill);
  // One block: drilled without a selection.
  ASSERT_TRUE(controller->EnterDrill().Succeeded());
  const TXAggregateFlags flags = RevenueAggregates();
  EXPECT_EQ(flags[0], 1);
  EXPECT_EQ(flags[5], 1);
}

TEST_F(DrillTest, MouseReleasesRemovedSurfacesAndUnhandledCommandsReachTheDrill) {
  ASSERT_NE(AddTable(), nullptr);
  ServeDrill(&drill);
  ASSERT_TRUE(controller->EnterDrill().Succeeded());
  drill.calls.clear();
  (void)controller->OnButtonUp(&window, POINT{10, 10}, POINT{10, 10}, TXKeyState());
  controller->OnSurfaceRemoved(&window);
  (void)controller->OnCommand(41000);
  EXPECT_EQ(drill.calls, (std::vector<std::string>{"released", "removed", "command 41000"}));
  // Keeping the drilled result: the drill finishes and leaves.
  drill.calls.clear();
  EXPECT_EQ(report.EndDrill(), 1);
  EXPECT_EQ(drill.calls, std::vector<std::string>{"finish 1"});
  EXPECT_EQ(report.GetDrillObject(), nullptr);
}

// The shipped configuration serves "DRILLDOWN" with the drill module; its
// drill on a value filters the report's Region break.
TEST_F(DrillTest, TheConfiguredDrillModuleDrillsOnAValue) {
  std::ifstream shipped(TXModuleLoader::DefaultConfigurationPath().str());
  ASSERT_TRUE(shipped.good());
  std::string line, drillLine;
  while (std::getline(shipped, line))
    if (line.rfind("DRILLDOWN", 0) == 0) drillLine = line;
  ASSERT_FALSE(drillLine.empty());
  TXModuleLoader loader;
  ASSERT_TRUE(loader.ParseConfiguration(drillLine + "\n").Succeeded());
  ASSERT_TRUE(loader.Start().Succeeded());
  ASSERT_TRUE(loader.IsServed("DRILLDOWN"));
  ASSERT_NE(AddTable(), nullptr);
  ASSERT_TRUE(controller->EnterDrill().Succeeded());
  TXDrillObject* module = report.GetDrillObject();
  ASSERT_NE(module, nullptr);
  TXCommandState state(41000);
  EXPECT_EQ(controller->OnUpdateCommand(&state), 0);  // the module answers nothing
  EXPECT_EQ(controller->OnCommand(41000), 0);
  ASSERT_TRUE(module->DrillOnValue(vars[0], TXTypedValue::FromString("North")).Succeeded());
  const auto drilledValue = [&]() -> const TXTypedValue* {
    std::vector<TXBlockFmt*> blocks;
    report.GetFormatRoot()->CollectBlocks(blocks, false);
    return blocks.size() == 1 ? blocks[0]->FindDrillValue(vars[0]) : nullptr;
  };
  const TXTypedValue* drilled = drilledValue();
  ASSERT_NE(drilled, nullptr);
  EXPECT_EQ(drilled->GetText(), TXString("North"));
  EXPECT_TRUE(module->DrillOnValue(vars[1], TXTypedValue::FromString("France")).Failed());  // no break on Country
  ASSERT_TRUE(report.ExitDrill(1).Succeeded());
  EXPECT_EQ(report.GetDrillObject(), nullptr);
  EXPECT_NE(drilledValue(), nullptr);  // only the report's own levels lose their drill values
  loader.Stop();
}

}  // namespace
