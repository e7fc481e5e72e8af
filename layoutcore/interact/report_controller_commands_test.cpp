// The controller's two command tables, read as data: what each command
// does and answers, what each state update shows, and which ids reach the
// drill object; block conversion, the outside engines and the clipboard.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "layoutcore/dialogs/zoom_dlg.h"
#include "layoutcore/document/ole_client_item.h"
#include "layoutcore/formatdlg/user_action_undo.h"
#include "layoutcore/interact/drag_session.h"
#include "layoutcore/interact/drop_target.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/interact/selection_controller.h"
#include "layoutcore/interact/structure_node.h"
#include "layoutcore/model/block_fmt.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/ff_table_block_fmt.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/model/section_cap_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "layoutcore/model/value_creator.h"
#include "layoutcore/model/wob_table_block_fmt.h"
#include "layoutcore/render/sample_report_testing.h"
#include "tx/report_view_engines.h"
#include "widgetkit/bar_controls.h"
#include "widgetkit/busy_state.h"
#include "widgetkit/command_state.h"
#include "widgetkit/data_object.h"
#include "widgetkit/dialog_driver.h"
#include "widgetkit/resource_texts.h"
#include "widgetkit/user_agent.h"
#include "mfc/ole_data_object.h"
#include "win32/gdi/surface.h"

namespace {

// Sends command ids to a report controller and checks, separately, the number it answers, the
// state the command leaves behind and what reached the outside. SetUp creates the controller on
// the sample report, and Update asks for a command's enabled and checked state. Dialogs are
// scripted through TXUserAgent before the command that opens them runs, outside engines are played
// by handlers registered on TXBus, and the fake drill object logs its calls. An answer of 0 means
// not handled, which is not the same as not done: some commands do their work and still answer 0.
// The drag session test at the end needs no controller.
class CommandTest : public TXSampleReportFixture {
 protected:
  CommandTest() : TXSampleReportFixture(961000) {}
  void SetUp() override {
    TXSampleReportFixture::SetUp();
    // A4 in twips, 210 by 297 mm. The page width enters the page-width zoom results, so another
    // size here changes the numbers expected there.
    UsePage(11906, 16838);
    // A fatal failure in SetUp makes gtest skip the test body, so the tests use the controller
    // without a null check.
    ASSERT_TRUE(report.CreateController(&controller, 0, 1, 0).Succeeded());
  }
  // The table of the sample: Region, Country, Revenue in a Region section.
  TXBlockFmt* AddTable() {
    TXArrayULong sections, columns;
    // Region goes into both lists: it groups the section and is also the first column.
    sections.Add(vars[0]);
    for (int i : {0, 1, 4}) columns.Add(vars[i]);
    return report.BuildTableBlock(sections, columns, POINT{150, 150}, nullptr, nullptr, nullptr, 1);
  }
  // Sends a fresh state through OnUpdateCommand and returns it by value. The handler's own answer
  // goes to the optional out parameter, because a command can be answered for and still be
  // disabled.
  TXCommandState Update(uint16_t id, int* answered = nullptr) {
    TXCommandState state(id);
    const int a = controller->OnUpdateCommand(&state);
    if (answered) *answered = a;
    return state;
  }
  // Having a drill object set on the report is what puts the controller in drill mode; there is no
  // separate switch.
  void EnterFakeDrill() { report.SetDrillObject(&drill); }
  void TearDown() override {
    // The drill is a member of this class and is destroyed before the inherited members, so the
    // report must let go of its pointer first.
    report.SetDrillObject(nullptr);
    TXSampleReportFixture::TearDown();
  }

  // Set anew by SetUp for each test, so zoom, selection and display switches do not carry over
  // from one test to the next.
  TXReportController* controller = nullptr;
  // Logs each call as text such as "command 34999" and returns whatever the test put in its answer
  // field.
  FakeDrill drill;
};

// One row of the command table. Rows run in order on the same controller, so a row can rely on
// what the rows above it changed.
struct CommandCase {
  uint16_t id;
  // What OnCommand must return: 1 for handled, 0 for not handled.
  int result;
  // What the command changed, read after it ran.
  std::function<int(TXReportController&)> probe;
  // Compared with the probe's value; in rows whose probe is null it is not read.
  int expected;
};

// Switches come in pairs so that the second row proves a change: 34827 turns continuous display
// on, and only then does 34829 have something to turn off. In the same way 34837 sets display mode
// 2 and 34833 brings it back to 0.
TEST_F(CommandTest, TheTableCarriesOutEachCommandAndAnswersItsResult) {
  const auto mouse = [](TXReportController& c) { return c.GetSelection()->GetMouseMode(); };
  const CommandCase cases[] = {
      {34827, 1, [](TXReportController& c) { return c.IsContinuous(); }, 1},
      {34829, 1, [](TXReportController& c) { return c.IsContinuous(); }, 0},
      {34837, 1, [](TXReportController& c) { return c.GetDisplayMode(); }, 2},
      {34833, 1, [](TXReportController& c) { return c.GetDisplayMode(); }, 0},
      {34843, 1, [](TXReportController& c) { return c.GetReport()->GetDisplayFlag3(); }, 1},
      {34845, 1, [](TXReportController& c) { return c.GetReport()->GetStoredFlag(); }, 0},
      {34847, 1, [](TXReportController& c) { return c.GetReport()->GetGridShown(); }, 1},
      {34926, 1, [](TXReportController& c) { return c.GetReport()->GetSnapToGrid(); }, 1},
      {34883, 1, mouse, 4},
      {34891, 1, mouse, 1},
      {35026, 1, mouse, 2},
      {34894, 1, mouse, 3},
      {35028, 1, mouse, 7},
      {34902, 1, mouse, 5},
      {32941, 1, mouse, 6},  // no block to act on: the block pick
      // Done, or not, but never reported as handled.
      {32939, 0, nullptr, 0},
      {33135, 0, nullptr, 0},
      {35243, 0, nullptr, 0},
      // No zoom box, no dialogs: nothing changes.
      {34876, 0, [](TXReportController& c) { return c.GetZoom(); }, 100},
      {34848, 0, [](TXReportController& c) { return c.GetZoom(); }, 100},
      {34768, 0, nullptr, 0},
  };
  for (const CommandCase& c : cases) {
    // Drops the wait cursor calls of the previous row, so the pair checked below belongs to this
    // command alone.
    TXBusyState::ResetForTests();
    EXPECT_EQ(controller->OnCommand(c.id), c.result) << c.id;
    // Holds for the unhandled commands as well: the busy state is entered and left whatever the
    // command answers.
    EXPECT_EQ(TXBusyState::WaitCursorCalls(), (std::vector<int>{0, 1})) << c.id;
    // The probe runs after the command, so it sees the state left behind and not a value from
    // before.
    if (c.probe) { EXPECT_EQ(c.probe(*controller), c.expected) << c.id; }
  }
  EXPECT_TRUE(drill.calls.empty());
}

TEST_F(CommandTest, CommandsNoTableNamesGoToTheDrillObjectOnlyInDrillMode) {
  EXPECT_EQ(controller->OnCommand(34999), 0);  // no drill object: not handled
  EnterFakeDrill();
  // With the fake answering 1, a 1 from the controller for an id of no table can only be the
  // drill's answer passed on.
  drill.answer = 1;
  EXPECT_EQ(controller->OnCommand(34999), 1);
  EXPECT_EQ(controller->OnCommand(41000), 1);
  EXPECT_EQ(controller->OnCommand(34827), 1);  // the table's: the drill is not asked
  // Three commands answered 1 but two are logged, which shows that 34827 was handled before the
  // drill came into question.
  EXPECT_EQ(drill.calls, (std::vector<std::string>{"command 34999", "command 41000"}));
  // In drill mode the insertion tools and the structure view are left alone.
  EXPECT_EQ(Update(34883).m_bEnabled, 0);
  EXPECT_EQ(Update(34920).m_bEnabled, 0);
  int answered = 0;
  // The answer and the enabled flag are read apart: the controller does answer for 34837 in drill
  // mode, and its answer is that it is disabled.
  const TXCommandState structure = Update(34837, &answered);
  EXPECT_EQ(answered, 1);
  EXPECT_EQ(structure.m_bEnabled, 0);
  // The drill would answer 1, so the 0 also shows that its answer is not used for this id. Outside
  // drill mode the same command answers 1 and sets mouse mode 6.
  EXPECT_EQ(controller->OnCommand(32941), 0);  // no block pick while drilling
}

// One row of the state table: the id and the two flags OnUpdateCommand must leave in the state.
struct UpdateCase {
  uint16_t id;
  int enabled;
  int checked;
};

TEST_F(CommandTest, TheStateTableEnablesAndChecksEachCommand) {
  // States of a new controller with nothing selected. Each id is answered for, the disabled ones
  // included.
  const UpdateCase fresh[] = {
      {34827, 1, 0}, {34829, 1, 1}, {34833, 1, 1}, {34837, 1, 0}, {34842, 1, 0}, {34843, 1, 0},
      {34845, 1, 1}, {34847, 1, 0}, {34926, 1, 0}, {34848, 1, 0}, {34916, 1, 0}, {35106, 1, 0},
      {35243, 1, 0}, {34876, 1, 0}, {34883, 1, 0}, {35029, 1, 0}, {34920, 1, 0}, {34772, 1, 0},
      // Nothing selected, and "DEEPSIFTER" absent.
      {34768, 0, 0}, {40801, 0, 0}, {40803, 0, 0}, {34807, 0, 0}, {40805, 0, 0}, {35273, 0, 0},
      // Unnamed ids of the band: answered, disabled.
      {34999, 0, 0}, {35100, 0, 0}, {35272, 0, 0},
  };
  // Enters drill mode and leaves it again before the first query, so the rows also prove that
  // nothing stays disabled afterwards: 34883, 34920 and 34837 are off while drilling and must be
  // on here.
  EnterFakeDrill();
  report.SetDrillObject(nullptr);
  for (const UpdateCase& c : fresh) {
    int answered = 0;
    const TXCommandState s = Update(c.id, &answered);
    EXPECT_EQ(answered, 1) << c.id;
    EXPECT_EQ(s.m_bEnabled, c.enabled) << c.id;
    EXPECT_EQ(s.m_nChecked, c.checked) << c.id;
  }
  // After the switches the checks follow.
  for (uint16_t id : {34827, 34837, 34843, 34845, 34847, 34926}) (void)controller->OnCommand(id);
  // The paired commands swap their check marks: 34827 gains the one 34829 loses, and 34837 the one
  // 34833 loses. 34845 starts checked and is switched off, the others start unchecked and are
  // switched on. 34772 was enabled before the switches and is disabled after them.
  const UpdateCase switched[] = {{34827, 1, 1}, {34829, 1, 0}, {34833, 1, 0}, {34837, 1, 1},
                                 {34843, 1, 1}, {34845, 1, 0}, {34847, 1, 1}, {34926, 1, 1},
                                 {34772, 0, 0}};
  for (const UpdateCase& c : switched) {
    const TXCommandState s = Update(c.id);
    EXPECT_EQ(s.m_bEnabled, c.enabled) << c.id;
    EXPECT_EQ(s.m_nChecked, c.checked) << c.id;
  }
}

TEST_F(CommandTest, UnnamedIdsOfTheBandNeverReachTheDrillObject) {
  EnterFakeDrill();
  // The fake would accept whatever it is asked, so an id wrongly passed on would show up in its
  // log.
  drill.answer = 1;
  int answered = 0;
  for (uint16_t id : {34999, 35000, 35272}) {
    // The controller answers for these ids itself and leaves them disabled. OnCommand differs: it
    // does pass 34999 to the drill object.
    EXPECT_EQ(Update(id, &answered).m_bEnabled, 0);
    EXPECT_EQ(answered, 1);
  }
  EXPECT_TRUE(drill.calls.empty());
  // Ids the controller answers for outside the band but does not name, and
  // ids it never answers for, are the drill object's.
  for (uint16_t id : {20503, 33096, 40809, 41000}) {
    (void)Update(id, &answered);
    // For an id the controller does not answer for, such as 41000, this 1 comes from the drill
    // object.
    EXPECT_EQ(answered, 1) << id;
  }
  // One call for each of the four ids: none is kept back and none is asked about twice.
  EXPECT_EQ(drill.calls.size(), 4u);
  report.SetDrillObject(nullptr);
  (void)Update(41000, &answered);
  // With the drill object gone nobody answers for 41000, so the query reports 0.
  EXPECT_EQ(answered, 0);
}

TEST_F(CommandTest, DataMiningTakesTheDocumentOnlyWhenItsEngineIsThere) {
  EnterFakeDrill();
  // Without the engine the hand-off is skipped, yet the command still travels on to the drill
  // object, whose answer here is 0.
  EXPECT_EQ(controller->OnCommand(35273), 0);  // absent: the drill still gets it
  EXPECT_EQ(drill.calls, std::vector<std::string>{"command 35273"});
  // Stands in for the engine's object and keeps each document attached to it, so a missing or
  // doubled hand-off can be seen.
  struct Miner : TXDataMiningObject {
    std::vector<TXDocEngineInterface*> attached;
    void Attach(TXDocEngineInterface* d) override { attached.push_back(d); }
  } miner;
  std::vector<uint32_t> commands;
  TXBus::RegisterHandler(kTXDataMiningEngineName, [&](TXMsg& m) {
    commands.push_back(m.m_nCommand);
    // Cast to the interface before it goes into the message, so that the receiver gets a pointer
    // to the interface type it expects and not to the local struct.
    m.SetResult(static_cast<TXDataMiningObject*>(&miner));
    return TXSuccess::Success();
  });
  // The handler's presence alone enables the command. The update sends the engine no message, as
  // the single entry in commands shows after both calls.
  EXPECT_EQ(Update(35273).m_bEnabled, 1);
  drill.answer = 1;
  EXPECT_EQ(controller->OnCommand(35273), 1);  // the drill's answer, after the hand-off
  EXPECT_EQ(commands, std::vector<uint32_t>{TXMsg::kCmdSpecific});
  // The miner is given the fixture's document engine, exactly once.
  EXPECT_EQ(miner.attached, std::vector<TXDocEngineInterface*>{&engine});
  // One call from the run without the engine and one from the run with it: the hand-off does not
  // replace the drill's turn.
  EXPECT_EQ(drill.calls.size(), 2u);
}

TEST_F(CommandTest, TheZoomBoxIsFilledOnceAndItsValueBecomesTheZoom) {
  TXBarControl* zoom = TXBarControls::Install(kTXZoomBoxControl);
  // A value other than the default 100, so the 75 read from the box must have come from the
  // controller.
  controller->SetZoom(75);
  (void)Update(34876);
  EXPECT_EQ(zoom->GetValue(), 75);
  EXPECT_TRUE(zoom->IsInitialised());
  // Box and controller now disagree, 150 against 75. If the next update filled the box again, it
  // would put 75 back and the pick would be lost before the command could read it.
  zoom->SetValue(150);  // the user picks 150 %
  (void)Update(34876);  // already initialised: the box keeps the user's value
  EXPECT_EQ(zoom->GetValue(), 150);
  // The command takes the box's value as the new zoom. Without an installed box the same id
  // answers 0 and leaves the zoom at 100.
  EXPECT_EQ(controller->OnCommand(34876), 1);
  EXPECT_EQ(controller->GetZoom(), 150);
}

TEST_F(CommandTest, TheAnalysisLinkIsSwitchedButTheCommandIsNotHandled) {
  // Remembers a single on or off state, so the test sees which of Activate and Deactivate the
  // command chose.
  struct Link : TXAnalysisLink {
    int active = 0;
    int IsQueryActive() override { return active; }
    void Activate() override { active = 1; }
    void Deactivate() override { active = 0; }
  } link;
  TXBus::RegisterHandler(kTXAnalysisEngineName, [&](TXMsg& m) {
    m.SetResult(static_cast<TXAnalysisLink*>(&link));
    return TXSuccess::Success();
  });
  // The command asks for the link's state and calls the opposite: inactive becomes active here,
  // and the second run below switches it off again. Both runs answer 0.
  EXPECT_EQ(controller->OnCommand(32939), 0);
  EXPECT_EQ(link.active, 1);
  const TXCommandState s = Update(32939);
  EXPECT_EQ(s.m_bEnabled, 1);
  // The check mark follows the link's own state, which the first run left active.
  EXPECT_EQ(s.m_nChecked, 1);
  EXPECT_EQ(controller->OnCommand(32939), 0);
  EXPECT_EQ(link.active, 0);
}

TEST_F(CommandTest, AFreeFormBlockIsNotConvertedAndTheReportStaysEqual) {
  TXString before;
  // The format's text description serves as the fingerprint: an identical text afterwards means
  // that the attempt left no trace in the report.
  ASSERT_TRUE(report.DescribeFormat(before).Succeeded());
  for (uint16_t toTableOrCrosstab : {34924, 34846}) {
    // The selected block is the report's root, which is free-form and so has no table or crosstab
    // to be turned into.
    controller->GetSelection()->Add(report.GetFormatRoot(), RECT{0, 0, 100, 100});
    // Empties the log so that the one entry expected below is this command's question and not that
    // of the previous round.
    TXUserAgent::Get().ClearLog();
    EXPECT_EQ(controller->OnCommand(toTableOrCrosstab), 0);
    const auto log = TXUserAgent::Get().GetLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].question.templateId, 20500);
    TXString after;
    ASSERT_TRUE(report.DescribeFormat(after).Succeeded());
    EXPECT_EQ(after, before);
    EXPECT_EQ(report.GetUserAction(), nullptr);  // the action was dropped
  }
}

TEST_F(CommandTest, ATableBecomesACrosstab) {
  TXBlockFmt* table = AddTable();
  ASSERT_NE(table, nullptr);
  controller->GetSelection()->Add(table, RECT{0, 0, 100, 100});
  EXPECT_EQ(controller->OnCommand(34846), 1);
  std::vector<TXBlockFmt*> blocks;
  // One block in the result shows that the crosstab took the table's place and was not added
  // beside it.
  report.GetFormatRoot()->CollectBlocks(blocks, true);
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0]->GetBlockKind(), TXBlockFmt::kCrosstab);
  // The selection must let go of the table, which is no longer among the report's blocks.
  EXPECT_EQ(controller->GetSelection()->GetCount(), 0);
}

TEST_F(CommandTest, TheFormatCommandsOpenTheSheetOverTheSectionsOfTheSelectedItems) {
  TXBlockFmt* table = AddTable();
  ASSERT_NE(table, nullptr);
  controller->GetSelection()->Add(table, RECT{0, 0, 100, 100});
  TXUserAgent::Get().ClearLog();
  // Answers 0, as it does with nothing selected, so only the user agent's log tells a cancelled
  // sheet from one that was not opened.
  EXPECT_EQ(controller->OnCommand(34768), 0);  // a block's sections: the sheet, cancelled by default
  ASSERT_EQ(TXUserAgent::Get().GetLog().size(), 1u);
  EXPECT_EQ(TXUserAgent::Get().GetLog()[0].question.kind, TXQuestionKind::PropertySheet);
  controller->GetSelection()->Clear();
  TXUserAgent::Get().ClearLog();
  EXPECT_EQ(controller->OnCommand(34768), 0);  // nothing selected: no sheet
  EXPECT_TRUE(TXUserAgent::Get().GetLog().empty());
  TXCellFmt* cell = Cell(vars[1], 2000, 300);
  // Places the cell where the root's row header band and column header band cross. A cell has to
  // sit in a zone before its sections can be found.
  ASSERT_TRUE(report.GetFormatRoot()->AddCellToZone(cell, report.GetFormatRoot()->GetRowHead()->GetHeaderBand(),
                                                    report.GetFormatRoot()->GetColumnHead()->GetHeaderBand(), 0)
                  .Succeeded());
  controller->GetSelection()->Add(cell, RECT{0, 0, 100, 100});
  // The sheet's title follows the command; it runs in user action 21072.
  const std::pair<uint16_t, UINT> titles[] = {{34768, 20531}, {35238, 20532}, {35239, 20533}};
  // Each command runs twice, once with OK and once with Cancel: the sheet's outcome is the
  // command's answer.
  for (const auto& [id, title] : titles) {
    TXString caption, action;
    // Caption and action name are copied inside the script, while the sheet is open, and compared
    // after the command has returned. If no user action is running, the name stays empty and the
    // comparison fails.
    TXUserAgent::Get().ScriptDialogClass("TXFormatSheet", [&](TXDialogDriver& d) {
      caption = d.GetDialog().GetCaption();
      if (report.GetUserAction()) action = report.GetUserAction()->GetName();
      d.PressOK();
    });
    EXPECT_EQ(controller->OnCommand(id), 1) << id;
    EXPECT_EQ(caption, TXResourceTexts::Get(title)) << id;
    EXPECT_EQ(action, TXResourceTexts::Get(21072)) << id;
    // Replaces the OK script, so the same command now meets a cancelled sheet.
    TXUserAgent::Get().ScriptDialogClass("TXFormatSheet", [](TXDialogDriver& d) { d.PressCancel(); });
    EXPECT_EQ(controller->OnCommand(id), 0) << id;
  }
  EXPECT_EQ(Update(34768).m_bEnabled, 1);
}

TEST_F(CommandTest, CopyAndCutOfTheSelectedCell) {
  TXReportFmt* root = report.GetFormatRoot();
  TXCellFmt* cell = Cell(vars[1], 2000, 300);
  ASSERT_TRUE(root->AddCellToZone(cell, root->GetRowHead()->GetHeaderBand(), root->GetColumnHead()->GetHeaderBand(), 0)
                  .Succeeded());
  controller->GetSelection()->Add(cell, RECT{0, 0, 100, 100});
  TXString before;
  ASSERT_TRUE(report.DescribeFormat(before).Succeeded());
  // Proves that the cell's variable shows up in the description at all; otherwise not finding it
  // after the cut would say nothing.
  const int placed = before.Find("Country");
  EXPECT_NE(placed, TXString::npos) << before.str();
  EXPECT_EQ(Update(40801).m_bEnabled, 1);
  EXPECT_EQ(controller->OnCommand(40803), 1);
  EXPECT_TRUE(TXDataObject::IsOnClipboard("RPCB"));
  // A cell linked to a zone is still placed in the report.
  EXPECT_EQ(cell->m_pZoneAlt != nullptr, true);  // a copy leaves it
  EXPECT_EQ(Update(40805).m_bEnabled, 1);        // and it can be pasted back
  // From here on the cell pointer is not used again. The selection and the report's description
  // show that the cut took it out.
  EXPECT_EQ(controller->OnCommand(40801), 1);
  std::vector<TXFirst*> left;
  EXPECT_FALSE(controller->GetSelection()->CollectSelectedObjects(left));
  TXString shown;
  ASSERT_TRUE(report.DescribeFormat(shown).Succeeded());
  EXPECT_EQ(shown.Find("Country"), TXString::npos) << shown.str();  // the cut cell is gone
}

// A cut cell leaves its block: a table closes the gap, and a block left
// without cells leaves the report.
TEST_F(CommandTest, ACutCellLeavesItsBlockAndAnEmptiedBlockGoesToo) {
  auto* table = dynamic_cast<TXWOBTableBlockFmt*>(AddTable());
  ASSERT_NE(table, nullptr);
  TXReportFmt* root = report.GetFormatRoot();
  // A second block with a single cell, so that cutting that cell leaves the block empty.
  auto* block = new TXFFTableBlockFmt();
  // Creates the heads whose header bands are used below to place the cell, so it has to come
  // first.
  ASSERT_TRUE(block->InitStructure(&report).Succeeded());
  // A block is placed through the same call as a cell and takes up a place in the root's zone.
  ASSERT_TRUE(root->AddCellToZone(block, root->GetRowHead()->GetHeaderBand(), root->GetColumnHead()->GetHeaderBand(), 0)
                  .Succeeded());
  TXCellFmt* alone = Cell(vars[2], 1000, 300);
  ASSERT_TRUE(block->AddCellToZone(alone, block->GetRowHead()->GetHeaderBand(), block->GetColumnHead()->GetHeaderBand(), 0)
                  .Succeeded());
  // Finds the table's cell that shows the variable's value. The content kind is checked too, so a
  // cell that carries the variable but shows something else is passed over. Gives null if there is
  // none.
  const auto bodyCell = [&](uint32_t variable) -> TXCellFmt* {
    std::vector<TXCellFmt*> cells;
    table->CollectCells(cells, false);
    for (TXCellFmt* c : cells)
      if (c->GetVariable() == variable && c->GetContentKind() == TXCellFmt::kContentVariable) return c;
    return nullptr;
  };
  TXCellFmt* country = bodyCell(vars[1]);
  TXCellFmt* revenue = bodyCell(vars[4]);
  ASSERT_NE(country, nullptr);
  ASSERT_NE(revenue, nullptr);
  // Kept as a number, because the cut moves the same cell object and its old position could not be
  // read afterwards.
  const int32_t revenueAt = revenue->m_position.x;
  controller->GetSelection()->Add(country, RECT{0, 0, 100, 100});
  EXPECT_EQ(controller->OnCommand(40801), 1);
  // Searched for again rather than reached through the old pointer, since the cut cell is no
  // longer the table's.
  EXPECT_EQ(bodyCell(vars[1]), nullptr);
  EXPECT_LT(revenue->m_position.x, revenueAt);  // moved up into the gap
  controller->GetSelection()->Add(alone, RECT{0, 0, 100, 100});
  EXPECT_EQ(controller->OnCommand(40801), 1);
  // The caller owns the tree it is given.
  std::unique_ptr<TXStructureNode> tree(report.CreateStructureNode(root));
  ASSERT_NE(tree, nullptr);
  // Counts the root's direct children. An emptied block left behind would be a second one.
  ASSERT_EQ(tree->GetChildCount(), 1);  // the table alone
  EXPECT_EQ(tree->GetChild(0)->GetFormat(), table);
  EXPECT_EQ(report.GetUserAction(), nullptr);
}

// An embedded object pastes into the selected cell as a new object of the
// report, whether it was copied from an object cell or put on the
// clipboard by another program.
TEST_F(CommandTest, AnEmbeddedObjectPastesIntoTheSelectedCell) {
  TXReportFmt* root = report.GetFormatRoot();
  TXCellFmt* source = Cell(vars[1], 2000, 300);
  TXCellFmt* target = Cell(vars[4], 900, 300);
  for (TXCellFmt* cell : {source, target})
    ASSERT_TRUE(root->AddCellToZone(cell, root->GetRowHead()->GetHeaderBand(), root->GetColumnHead()->GetHeaderBand(), 0)
                    .Succeeded());
  // The address is kept to tell the original from pasted objects: each paste must yield a
  // different object, and the source cell must still hold this one at the end.
  auto* object = new CTXOleClientItem(nullptr, &report);
  object->SetNativeData({1, 2, 3});
  object->SetExtent(SIZE{2540, 1270});
  object->SetUserType("Picture");
  ASSERT_TRUE(source->SetOleObject(object).Succeeded());
  // Gives the cell's embedded object, or null if the cell has no value creator or one of another
  // type.
  const auto objectOf = [](TXCellFmt* cell) -> CTXOleClientItem* {
    TXValueCreator* value = cell->GetValueCreator();
    return value && value->GetType() == TXValueCreator::kOleObject ? value->GetOleItem() : nullptr;
  };
  struct Case {
    const char* what;
    // Fills the clipboard. It returns nothing, because gtest's fatal assertions can only be used
    // in void functions.
    std::function<void()> copy;
    // The native data the pasted object must hold. It differs between the cases, so data left over
    // from the first cannot pass for the second.
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"copied from a cell",
       [&] {
         controller->GetSelection()->Add(source, RECT{0, 0, 100, 100});
         ASSERT_EQ(controller->OnCommand(40803), 1);
       },
       {1, 2, 3}},
      {"from another program",
       [&] {
         // Offers just the object's data and its descriptor, without the report's own copy of a
         // cell, so the paste has to build the object from these two.
         TXDataObject outside;
         ASSERT_TRUE(outside.SetFormatData(kTXEmbeddedObjectFormat, {7, 8}));
         ASSERT_TRUE(outside.SetFormatData(kTXObjectDescriptorFormat, TXWriteObjectDescriptor({SIZE{0, 0}, "Sound"})));
         ASSERT_TRUE(outside.SetClipboard(nullptr));
       },
       {7, 8}},
  };
  for (const Case& c : cases) {
    // Empties the target before each round, so that the object found in it later comes from this
    // round's paste.
    ASSERT_TRUE(target->ClearContent().Succeeded());
    c.copy();
    // The first case leaves the source selected. The paste goes to the selected cell, so the
    // target must be the only one.
    controller->GetSelection()->Clear();
    controller->GetSelection()->Add(target, RECT{0, 0, 100, 100});
    EXPECT_EQ(Update(40805).m_bEnabled, 1) << c.what;
    EXPECT_EQ(controller->OnCommand(40805), 1) << c.what;
    ASSERT_NE(objectOf(target), nullptr) << c.what;
    EXPECT_NE(objectOf(target), object) << c.what;
    EXPECT_EQ(objectOf(target)->GetNativeData(), c.bytes) << c.what;
    // The cell keeps its own size, whatever extent the object brings with it.
    EXPECT_EQ(target->GetWidth(), 900) << c.what;
    EXPECT_EQ(report.GetUserAction(), nullptr) << c.what;
  }
  EXPECT_EQ(objectOf(source), object);
}

// Paste special lays what the dialog chose of the copied cell over the
// selected one; Cancel pastes nothing (the command is handled either way).
TEST_F(CommandTest, PasteSpecialPastesTheChosenPartOfTheCopiedCell) {
  TXReportFmt* root = report.GetFormatRoot();
  TXCellFmt* source = Cell(vars[1], 2000, 300);  // Country
  TXCellFmt* target = Cell(vars[4], 900, 300);   // Revenue
  for (TXCellFmt* cell : {source, target})
    ASSERT_TRUE(root->AddCellToZone(cell, root->GetRowHead()->GetHeaderBand(), root->GetColumnHead()->GetHeaderBand(), 0)
                    .Succeeded());
  controller->GetSelection()->Add(source, RECT{0, 0, 100, 100});
  ASSERT_EQ(controller->OnCommand(40803), 1);
  controller->GetSelection()->Clear();
  controller->GetSelection()->Add(target, RECT{0, 0, 100, 100});
  EXPECT_EQ(Update(34807).m_bEnabled, 1);
  // One way of leaving the dialog and the variable the target then shows. The rows share one
  // target and one clipboard, so the row that changes the variable comes last.
  struct Case {
    const char* what;
    std::function<void(TXDialogDriver&)> drive;
    uint32_t variable;  // the target's afterwards
  } cases[] = {
      {"Cancel", [](TXDialogDriver& d) { d.Click(1001); d.PressCancel(); }, vars[4]},
      {"format only", [](TXDialogDriver& d) { d.Click(1002); d.PressOK(); }, vars[4]},
      {"contents only", [](TXDialogDriver& d) { d.Click(1001); d.PressOK(); }, vars[1]},
  };
  for (const Case& c : cases) {
    TXUserAgent::Get().ScriptDialog(20552, c.drive);
    // The answer is 1 for each row, Cancel included, so only the target tells whether something
    // was pasted.
    EXPECT_EQ(controller->OnCommand(34807), 1) << c.what;
    EXPECT_EQ(target->GetVariable(), c.variable) << c.what;
    // The source is 2000 wide and the target 900; neither choice carries the width over.
    EXPECT_EQ(target->GetWidth(), 900) << c.what;
    EXPECT_EQ(report.GetUserAction(), nullptr) << c.what;
  }
}

TEST_F(CommandTest, TheTemplateWizardIsAskedReleasedAndItsOutcomeAnswered) {
  EXPECT_EQ(controller->OnCommand(34920), 0);  // no wizard engine
  struct Wizard : TXTemplateWizard {
    // Becomes the command's answer.
    int16_t GetOutcome() override { return 1; }
  };
  std::vector<uint32_t> commands;
  TXBus::RegisterHandler(TXTemplateWizardMsg::kEngineName, [&](TXMsg& m) {
    commands.push_back(m.m_nCommand);
    // The request for a new wizard carries the report and its data source, which are compared by
    // address with the fixture's.
    if (m.m_nCommand == TXMsg::kCmdNew) {
      auto& w = static_cast<TXTemplateWizardMsg&>(m);
      EXPECT_EQ(w.m_pReport, &report);
      EXPECT_EQ(w.m_pDataSource, report.GetDataManager());
      // The wizard travels in the message's result and lives until the release message hands the
      // same pointer back to be deleted.
      m.SetResult(static_cast<TXTemplateWizard*>(new Wizard()));
    } else if (m.m_nCommand == TXMsg::kCmdRelease) {
      delete static_cast<TXTemplateWizard*>(m.GetResult());
    }
    return TXSuccess::Success();
  });
  EXPECT_EQ(controller->OnCommand(34920), 1);
  // Three messages in a fixed order. A missing or repeated release would change the list.
  EXPECT_EQ(commands, (std::vector<uint32_t>{1, 2, 3}));
}

TEST_F(CommandTest, TheCopyPutsTheReportOnTheClipboardAndAnswersNotHandled) {
  ASSERT_NE(AddTable(), nullptr);
  TXRasterSurface raster(300, 300, 96);
  CGUIView view;
  view.AttachSurface(&raster);
  // A second controller, with a view of its own: this copy takes the computed report, so a layout
  // has to exist.
  TXReportController* shown = nullptr;
  ASSERT_TRUE(report.CreateController(&shown, 0, 1, 0).Succeeded());
  ASSERT_TRUE(shown->AttachView(&view).Succeeded());
  // Computes the rows and their values. The copy below contains figures such as 20800, which are
  // not part of the format.
  ASSERT_TRUE(report.UpdateLayout(nullptr).Succeeded());
  EXPECT_EQ(shown->OnCommand(35243), 0);
  TXDataObject::Bytes rtf, text;
  ASSERT_TRUE(TXDataObject::GetFromClipboard("WRTF", &rtf));
  ASSERT_TRUE(TXDataObject::GetFromClipboard("WSTR", &text));
  const std::string r(rtf.begin(), rtf.end());
  // Searching backwards from position 0 can match only at the very start, so this is a test for a
  // prefix.
  EXPECT_EQ(r.rfind("{\\rtf1", 0), 0u);
  // The text on the clipboard ends with a zero byte, which is part of its counted length.
  EXPECT_EQ(text.back(), 0);
  // The computed table's rows, with their values, in both forms.
  const std::string t(text.begin(), text.end());
  // In plain text a tab separates the cells and a carriage return with line feed ends the row, so
  // whole lines can be looked for.
  for (const char* line : {"Region\tCountry\tRevenue\r\n", "North\tNorway\t20800\r\n", "West\tPortugal\t12600\r\n"})
    EXPECT_NE(t.find(line), std::string::npos) << line << t;
  for (const char* cell : {"North\\cell", "Norway\\cell", "20800\\cell", "Portugal\\cell"})
    EXPECT_NE(r.find(cell), std::string::npos) << cell;
}

TEST_F(CommandTest, TheZoomDialogsChoiceBecomesTheZoom) {
  CGUIView view;
  // Page width at 100 is 11906; with 400 of margin that makes 12306, and 6153 of 12306 is 50
  // percent. With the zoom at 200 the page counts as 5953 wide, with margin 6353, and 6153 of 6353
  // is 96.8, cut to 96.
  view.SetVisibleRect(RECT{0, 0, 6153, 4000});  // half of the A4 page and its margin: fits at 50
  ASSERT_TRUE(controller->AttachView(&view).Succeeded());
  // The zoom before, what the user does in the dialog, the command's answer and the zoom
  // afterwards.
  struct Case {
    uint16_t before;
    std::function<void(TXDialogDriver&)> drive;
    int result;
    uint16_t after;
  } cases[] = {
      {100, [](TXDialogDriver& d) { d.Click(TXZoomDlg::kZoom200); d.PressOK(); }, 1, 200},
      {100, [](TXDialogDriver& d) { d.Click(TXZoomDlg::kZoom75); d.PressOK(); }, 1, 75},
      {75, [](TXDialogDriver& d) { d.PressOK(); }, 1, 75},     // the current preset is checked
      {150, [](TXDialogDriver& d) { d.PressOK(); }, 1, 150},   // else the typed value shows it
      {100, [](TXDialogDriver& d) { d.Click(TXZoomDlg::kPageWidth); d.PressOK(); }, 1, 50},
      {200, [](TXDialogDriver& d) { d.Click(TXZoomDlg::kPageWidth); d.PressOK(); }, 1, 96},  // the page at 200: 5953 wide
      {100, [](TXDialogDriver& d) {
         d.Click(TXZoomDlg::kCustom);
         // Typed values are held between 10 and 400: 5 becomes 10, and 999 becomes 400 in the next
         // row.
         d.SetText(TXZoomDlg::kCustomValue, "5");
         d.PressOK();
       }, 1, 10},
      {100, [](TXDialogDriver& d) {
         d.Click(TXZoomDlg::kCustom);
         d.SetText(TXZoomDlg::kCustomValue, "999");
         d.PressOK();
       }, 1, 400},
      {100, [](TXDialogDriver& d) {
         d.Click(TXZoomDlg::kCustom);
         // Text without a number does not keep the old zoom of 100 but ends at the lower limit,
         // like 5.
         d.SetText(TXZoomDlg::kCustomValue, "x");
         d.PressOK();
       }, 1, 10},
      {100, [](TXDialogDriver& d) { d.Click(TXZoomDlg::kZoom200); d.PressCancel(); }, 0, 100},
  };
  for (const Case& c : cases) {
    // Set anew for each row, since the dialog starts from the current zoom and the previous row
    // changed it.
    controller->SetZoom(c.before);
    TXUserAgent::Get().ScriptDialog(TXZoomDlg::kTemplateId, c.drive);
    EXPECT_EQ(controller->OnCommand(34848), c.result) << c.after;
    EXPECT_EQ(controller->GetZoom(), c.after);
    // Checked only after OK, when the controller passes the new zoom on to its attached view.
    if (c.result) { EXPECT_EQ(view.GetZoom(), c.after) << "the views show the zoom"; }
  }
}

TEST_F(CommandTest, TheFormulaCheckWritesAGoodTextBackNormalAndEmptiesTheTip) {
  TXBarControl* bar = TXBarControls::Install(kTXFormulaBarControl);
  // The closing bracket is missing, which makes the formula faulty.
  bar->SetText("=Sum(<Revenue>");
  // A marker: it must survive the faulty check and vanish with the good one.
  bar->SetTip("old");
  // The answer is 0 for a faulty and for a good formula alike, so the outcome shows in the bar
  // alone.
  EXPECT_EQ(controller->OnCommand(33135), 0);
  EXPECT_EQ(bar->GetTip(), TXString("old"));  // a faulty formula leaves the bar alone
  EXPECT_FALSE(bar->HasFocus());
  EXPECT_EQ(bar->GetText(), TXString("=Sum(<Revenue>"));
  // Extra blanks, a small letter and a variable without its angle brackets: the check puts all
  // three right when it writes the text back.
  bar->SetText("  =sum(  Revenue )");
  EXPECT_EQ(controller->OnCommand(33135), 0);
  EXPECT_EQ(bar->GetText(), TXString("=Sum( <Revenue> )"));  // in the language's own spelling
  EXPECT_TRUE(bar->GetTip().IsEmpty());
  EXPECT_TRUE(bar->HasFocus());
  // The caret goes to the end of the rewritten text, position 17, and not to the end of the 18
  // characters typed.
  EXPECT_EQ(bar->GetCaret(), bar->GetText().GetLength());
}

// Adds nothing to its base; the test needs just an object whose address can be recognised.
struct Session : TXItemDragSession {};

TEST(DropSessionTest, TheSessionIsFoundByTheProcessThatRegisteredIt) {
  Session session;
  // A process id of the test's own, under which nothing has been registered yet.
  TXSetProcessIdForTests(964001);
  EXPECT_EQ(Get_GblDropTarget(), nullptr);  // never registered here
  Set_GblDropTarget(&session);
  EXPECT_EQ(TXFindDragSession(nullptr), &session);
  // The argument has no influence on the result: with null and with the session itself the
  // registered one is found.
  EXPECT_EQ(TXFindDragSession(&session), &session);  // whatever is asked with
  // Seen from another process id the registration does not exist, although it is still there for
  // the first one.
  TXSetProcessIdForTests(964002);
  EXPECT_EQ(Get_GblDropTarget(), nullptr);
  // Registering works on the current process id, so the test goes back to the first one before it
  // clears the entry. The session is a local object and must not stay registered after the test.
  TXSetProcessIdForTests(964001);
  Set_GblDropTarget(nullptr);
  EXPECT_EQ(Get_GblDropTarget(), nullptr);
  // Keeps the invented process id from staying in force for later tests.
  TXSetProcessIdForTests(0);
}

}  // namespace
