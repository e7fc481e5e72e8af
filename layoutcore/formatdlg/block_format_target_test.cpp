// The block target over the sample report's default table, as the program
// makes it (the report engine loaded by the module loader).
#include "layoutcore/formatdlg/block_format_target.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "calcweave/block_descr.h"
#include "calcweave/block_item.h"
#include "layoutcore/formatdlg/format_fixture_testing.h"
#include "layoutcore/interact/selection_controller.h"
#include "layoutcore/interact/structure_node.h"
#include "dataforge/dictionary/formula_error.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "layoutaid/border_group.h"
#include "layoutaid/rpt_color.h"
#include "layoutcore/charts/graph_block_fmt.h"
#include "layoutcore/model/item_collector.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "layoutcore/model/wob_table_block_fmt.h"
#include "textpool/text_pool.h"
#include "widgetkit/message_box.h"
#include "widgetkit/undo_record.h"
#include "widgetkit/user_agent.h"

namespace {

class BlockFormatTargetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sales.Ready());
    cells = sales.TableCells();
    ASSERT_FALSE(cells.empty());
    table = dynamic_cast<TXWOBTableBlockFmt*>(cells.front()->GetOwnerFormat());
    ASSERT_NE(table, nullptr);
  }
  TXReportBlockFmt* ReportTable() const {
    return dynamic_cast<TXReportBlockFmt*>(sales.TableCells().front()->GetOwnerFormat());
  }

  // The report's table becomes a crosstab; the user agent answers quietly.
  void MakeTheTableACrosstab() {
    TXUserAgent::ResetForTests();
    TXUserAgent::Get().SetLogSink([](const TXString&) {});
    std::unique_ptr<TXStructureNode> tree(sales.report->BuildStructureTree());
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(sales.report->ConvertBlock(tree->GetChild(0), TXBlockFmt::kCrosstab).Succeeded());
    ASSERT_TRUE(sales.report->ReplaceFromStructure(tree.get(), 0).Succeeded());
  }

  LoadedSalesReport sales;
  std::vector<TXCellFmt*> cells;
  TXWOBTableBlockFmt* table = nullptr;
};

// The table and a cell of it are one selected block, bound with its twin in
// the working copy: the one-block pages and key.
TEST_F(BlockFormatTargetTest, OneSelectedTableIsBoundWithItsTwin) {
  TXBlockFormatTarget target;
  ASSERT_TRUE(target.AttachSelection({table, cells[1]}, sales.controller->GetSelection()).Succeeded());
  ASSERT_EQ(target.GetBlocks().size(), 2u);
  TXBlockFmt* twin = target.GetBlocks()[1];
  EXPECT_NE(twin, table);
  EXPECT_EQ(twin->GetName(), table->GetName());
  ASSERT_NE(target.GetViewNode(), nullptr);
  EXPECT_EQ(target.GetViewNode()->GetFormat(), twin);
  for (int32_t page : {target.HasSizePage(), target.HasBlockPage(), target.HasBlockContentsPage(),
                       target.HasBorderPage(), target.HasShadingPage()})
    EXPECT_EQ(page, 1);
  TXString key;
  EXPECT_EQ(target.GetDialogKey(key), 1);
  EXPECT_EQ(key, TXString("Table Format Dlg"));
  EXPECT_EQ(target.GetBlockKind(), TXBlockFmt::kTable);
  int32_t option = -1;
  EXPECT_EQ(target.GetCrosstabOption(option), kTXValueAbsent);  // a table has none

  TXBlockFormatTarget none;
  EXPECT_TRUE(none.AttachSelection({}, sales.controller->GetSelection()).Failed());
  EXPECT_EQ(none.GetDialogKey(key), 1);
  EXPECT_EQ(key, TXString("Blocks Format Dlg"));
}

// Count 2 with a distance of 10 mm: both the block and its twin are written,
// and a structure change replaces the report's format by the copy, whose
// block is bound again by its id.
TEST_F(BlockFormatTargetTest, CopiesAcrossThePageAndAStructureChangeReplaceTheFormat) {
  TXBlockFormatTarget target;
  ASSERT_TRUE(target.AttachSelection({table}, sales.controller->GetSelection()).Succeeded());
  sales.report->GetFormatRoot()->ResetChangeLevel();
  target.BeginApply();
  target.SetBlockNumber(2);
  target.SetBlockSpacing(567);  // 10 mm in twips
  EXPECT_EQ(table->GetChangeLevel(), TXBlockFmt::kLevelContent);
  int32_t number = 0, spacing = 0;
  EXPECT_EQ(target.GetBlockNumber(number), kTXValueOne);
  EXPECT_EQ(target.GetBlockSpacing(spacing), kTXValueOne);
  EXPECT_EQ(number, 2);
  EXPECT_EQ(spacing, 567);
  target.ApplyChanges(TXTrue);
  EXPECT_EQ(table->m_nRepeatCount, 2);
  EXPECT_EQ(table->m_nRepeatSpacing, 567);

  // The copy's block renamed and the structure marked changed: the report
  // takes the copy's format.
  const int id = table->GetBlockId();
  target.GetBlocks()[1]->SetName("Renamed in the copy");
  target.MarkStructureChanged();
  target.ApplyChanges(TXTrue);
  EXPECT_FALSE(target.IsStructureChanged());
  auto* now = dynamic_cast<TXWOBTableBlockFmt*>(ReportTable());
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(now->GetName(), TXString("Renamed in the copy"));
  EXPECT_EQ(now->m_nRepeatCount, 2);
  ASSERT_EQ(target.GetBlocks().size(), 2u);
  EXPECT_EQ(target.GetBlocks()[0], now);
  EXPECT_EQ(target.GetBlocks()[0]->GetBlockId(), id);
  EXPECT_EQ(target.GetBlocks()[1]->GetBlockId(), id);
  EXPECT_NE(target.GetBlocks()[1], now);
}

// A crosstab option change asks: answer 2 applies the working copy's
// structure and binds a new copy; any other answer keeps the written option
// and applies no structure.
TEST_F(BlockFormatTargetTest, ACrosstabOptionChangeAsksBeforeApplyingTheStructure) {
  ASSERT_NO_FATAL_FAILURE(MakeTheTableACrosstab());
  auto* crosstab = dynamic_cast<TXWOBBaseBlockFmt*>(ReportTable());
  ASSERT_NE(crosstab, nullptr);
  ASSERT_EQ(crosstab->GetBlockKind(), TXBlockFmt::kCrosstab);

  struct Case {
    int answer;
    bool applied;
  };
  for (const Case& c : {Case{kTXStay, false}, Case{kTXGoAhead, true}}) {
    TXBlockFormatTarget target;
    auto* block = dynamic_cast<TXWOBBaseBlockFmt*>(ReportTable());
    ASSERT_TRUE(target.AttachSelection({block}, sales.controller->GetSelection()).Succeeded());
    int32_t option = -1;
    ASSERT_EQ(target.GetCrosstabOption(option), kTXValueOne);
    const TXStructureNode* copy = target.GetWorkingCopy();
    TXUserAgent::Get().ClearLog();
    TXUserAgent::Get().ScriptAnswer(TXQuestionKind::MessageBox, c.answer, TXBlockFormatTarget::kTextCrosstabQuestion);
    target.SetCrosstabOption(option ? 0 : 1);
    target.ApplyChanges(TXTrue);
    ASSERT_EQ(TXUserAgent::Get().GetLog().size(), 1u) << c.answer;
    EXPECT_EQ(TXUserAgent::Get().GetLog()[0].question.templateId,
              static_cast<int>(TXBlockFormatTarget::kTextCrosstabQuestion));
    auto* now = dynamic_cast<TXWOBBaseBlockFmt*>(ReportTable());
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(static_cast<int32_t>(now->m_nHeaderNames), option ? 0 : 1) << c.answer;
    EXPECT_EQ(target.GetWorkingCopy() != copy, c.applied) << c.answer;
    // Asked once: applied, the change is done; declined, it is still pending.
    TXUserAgent::Get().ClearLog();
    target.ApplyChanges(TXFalse);
    EXPECT_EQ(TXUserAgent::Get().GetLog().size(), c.applied ? 0u : 1u) << c.answer;
  }
  TXUserAgent::ResetForTests();
}

// The confirmed crosstab option applies the working copy's structure to
// the report's block in place: a variable the copy's block took shows in
// the report's, which keeps its identity; the root's own cells stay; the
// apply is one undo step.
TEST_F(BlockFormatTargetTest, AConfirmedStructureRebuildsTheReportsBlockFromItsTwin) {
  ASSERT_NO_FATAL_FAILURE(MakeTheTableACrosstab());
  auto* crosstab = dynamic_cast<TXWOBBaseBlockFmt*>(ReportTable());
  ASSERT_NE(crosstab, nullptr);
  const int id = crosstab->GetBlockId();
  const auto rootCells = [&] {
    TXCellCollector own;
    EXPECT_TRUE(own.CollectFromBlock(sales.report->GetFormatRoot(), false).Succeeded());
    return own.GetSize();
  };
  const int rootCount = rootCells();
  ASSERT_GT(rootCount, 0);
  const TXVariable units = crosstab->GetDictionary()->FindByName("Units");
  ASSERT_NE(units, kTXNoVariable);
  TXBlockFormatTarget target;
  ASSERT_TRUE(target.AttachSelection({crosstab}, sales.controller->GetSelection()).Succeeded());
  ASSERT_NE(target.GetViewNode(), nullptr);
  ASSERT_TRUE(target.GetViewNode()->InsertSectionVariable(2, -1, units).Succeeded());
  int32_t option = -1;
  ASSERT_EQ(target.GetCrosstabOption(option), kTXValueOne);
  TXUserAgent::Get().ScriptAnswer(TXQuestionKind::MessageBox, kTXGoAhead, TXBlockFormatTarget::kTextCrosstabQuestion);
  target.SetCrosstabOption(option ? 0 : 1);
  const int steps = sales.controller->GetUndoList().GetUndoCount();
  target.ApplyChanges(TXTrue);
  EXPECT_EQ(sales.controller->GetUndoList().GetUndoCount(), steps + 1);
  auto* now = dynamic_cast<TXWOBBaseBlockFmt*>(ReportTable());
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(now->GetBlockId(), id);
  bool shown = false;
  for (int g = 0; g < now->GetObjectAxisCount(); ++g)
    for (int j = 0; j < now->GetObjectCount(g); ++j) shown = shown || now->GetObjectVariable(g, j) == units;
  EXPECT_TRUE(shown);
  EXPECT_EQ(static_cast<int32_t>(now->m_nHeaderNames), option ? 0 : 1);
  EXPECT_EQ(rootCells(), rootCount);
  EXPECT_TRUE(sales.report->UpdateLayout(nullptr).Succeeded());
  TXUserAgent::ResetForTests();
}

// A structure applied in place whose copy made the table a crosstab: the
// report's block takes the crosstab's kind and what the pages set on the
// copy (shading, keep flag, copies across the page), keeping its identity.
TEST_F(BlockFormatTargetTest, AnAppliedKindChangeKeepsWhatThePagesSetOnTheCopy) {
  const int id = table->GetBlockId();
  std::unique_ptr<TXStructureNode> tree(sales.report->BuildStructureTree());
  ASSERT_NE(tree, nullptr);
  ASSERT_GT(tree->GetChildCount(), 0);
  TXStructureNode* twin = tree->GetChild(0);
  ASSERT_TRUE(twin->ChangeKind(TXBlockFmt::kCrosstab, 1, 0, 0).Succeeded());
  auto* copy = dynamic_cast<TXWOBBaseBlockFmt*>(twin->GetFormat());
  ASSERT_NE(copy, nullptr);
  const TXRptColor red(255, 0, 0);
  copy->m_backColor = red;
  copy->m_nPageFlag = 1;
  copy->m_nRepeatCount = 3;
  ASSERT_TRUE(sales.report->ApplyStructure(tree.get(), 1).Succeeded());
  auto* now = dynamic_cast<TXWOBBaseBlockFmt*>(ReportTable());
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(now->GetBlockKind(), TXBlockFmt::kCrosstab);
  EXPECT_EQ(now->GetBlockId(), id);
  EXPECT_EQ(now->m_backColor, red);
  EXPECT_EQ(now->m_nPageFlag, 1u);
  EXPECT_EQ(now->m_nRepeatCount, 3);
}

// Relative placement: the anchor choices are the other blocks on the first
// line of the table's zone; attaching, moving and detaching raise level 4
// only when something changes, and an unknown name detaches.
TEST_F(BlockFormatTargetTest, AnchorsAndPositionsFollowTheBlocksOnTheZonesFirstLine) {
  TXReportZoneAltFmt* zone = table->m_pZoneAlt;
  ASSERT_NE(zone, nullptr);
  auto* other = new TXWOBTableBlockFmt;
  ASSERT_TRUE(other->InitStructure(sales.report).Succeeded());
  other->SetName("Other");
  ASSERT_TRUE(zone->PutCell(other, -1, 0).Succeeded());  // the zone owns it
  auto* twice = new TXWOBTableBlockFmt;
  ASSERT_TRUE(twice->InitStructure(sales.report).Succeeded());
  twice->SetName("Other");
  ASSERT_TRUE(zone->PutCell(twice, -1, 0).Succeeded());

  TXBlockFormatTarget target;
  ASSERT_TRUE(target.AttachSelection({table}, sales.controller->GetSelection()).Succeeded());
  TXListTXString choices;
  choices.AddTail("stale");
  EXPECT_EQ(target.GetHorizontalAnchorChoices(choices), kTXValueOne);
  EXPECT_EQ(choices.GetCount(), 1);  // each name once, the table itself not
  EXPECT_TRUE(choices.Contains("Other"));
  TXString anchor = "x";
  EXPECT_EQ(target.GetHorizontalAnchor(anchor), kTXValueOne);
  EXPECT_TRUE(anchor.IsEmpty());

  table->m_position = {210, 90};  // the twin stays at the default 150
  table->m_nHorizontalOffset = 40;
  int32_t position = 0;
  EXPECT_EQ(target.GetHorizontalPosition(position), kTXValueMixed);  // the twin still stands at its own x
  sales.report->GetFormatRoot()->ResetChangeLevel();
  target.SetHorizontalAnchor("Other");
  EXPECT_EQ(table->m_pHorizontalRef, other);
  EXPECT_EQ(table->GetChangeLevel(), TXBlockFmt::kLevelGeometry);
  // The twin is attached to the copy's own "Other".
  EXPECT_EQ(target.GetHorizontalAnchor(anchor), kTXValueOne);
  EXPECT_EQ(anchor, TXString("Other"));
  ASSERT_NE(target.GetBlocks()[1]->m_pHorizontalRef, nullptr);
  EXPECT_NE(target.GetBlocks()[1]->m_pHorizontalRef, other);

  target.SetHorizontalPosition(300);
  target.SetVerticalPosition(120);
  for (TXBlockFmt* b : target.GetBlocks()) {
    EXPECT_EQ(b->m_nHorizontalOffset, 300);
    EXPECT_EQ(b->m_position.x, 300);
    EXPECT_EQ(b->m_nVerticalOffset, 120);
    EXPECT_EQ(b->m_position.y, 120);
  }
  EXPECT_EQ(target.GetVerticalPosition(position), kTXValueOne);
  EXPECT_EQ(position, 120);

  // Detaching twice: only the first raises the level.
  sales.report->GetFormatRoot()->ResetChangeLevel();
  target.SetHorizontalAnchor("");
  EXPECT_EQ(table->m_pHorizontalRef, nullptr);
  EXPECT_EQ(table->GetChangeLevel(), TXBlockFmt::kLevelGeometry);
  sales.report->GetFormatRoot()->ResetChangeLevel();
  target.SetHorizontalAnchor("");
  target.SetVerticalAnchor("No such block");
  EXPECT_EQ(table->GetChangeLevel(), TXBlockFmt::kLevelNone);
  EXPECT_EQ(table->m_pVerticalRef, nullptr);
}

// Shading and borders write the blocks' own fields and raise level 2 only on
// a change; the keep flag raises nothing; inner border sides do not apply.
TEST_F(BlockFormatTargetTest, ShadingBordersAndTheKeepFlagWriteEveryBoundBlock) {
  TXBlockFormatTarget target;
  ASSERT_TRUE(target.AttachSelection({cells[0]}, sales.controller->GetSelection()).Succeeded());
  ASSERT_EQ(target.GetBlocks().size(), 2u);
  const TXRptColor red(255, 0, 0);
  sales.report->GetFormatRoot()->ResetChangeLevel();
  target.SetForeColor(red);
  target.SetPattern(3);
  EXPECT_EQ(table->GetChangeLevel(), TXBlockFmt::kLevelAppearance);
  TXRptColor color;
  int32_t pattern = 0;
  EXPECT_EQ(target.GetForeColor(color), kTXValueOne);
  EXPECT_EQ(color, red);
  EXPECT_EQ(target.GetPattern(pattern), kTXValueOne);
  EXPECT_EQ(pattern, 3);
  sales.report->GetFormatRoot()->ResetChangeLevel();
  target.SetForeColor(red);
  EXPECT_EQ(table->GetChangeLevel(), TXBlockFmt::kLevelNone);

  int32_t style = 0;
  EXPECT_EQ(target.GetBorderStyle(kTXSideTop, style), kTXValueOne);
  EXPECT_EQ(style, TXBorder::kStyleNoLine);  // absent
  target.SetBorderStyle(kTXSideTop, 6);
  target.SetBorderColor(kTXSideTop, red);
  EXPECT_EQ(table->GetChangeLevel(), TXBlockFmt::kLevelAppearance);
  for (TXBlockFmt* b : target.GetBlocks()) {
    const TXBorder* top = b->GetBorderGroup()->GetPtrTopBorder(0);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->GetStyle(), 6);
    EXPECT_EQ(top->GetColor(), red);
  }
  EXPECT_EQ(target.GetBorderStyle(kTXSideInnerVertical, style), kTXValueAbsent);
  target.SetBorderStyle(kTXSideInnerHorizontal, 6);  // ignored

  sales.report->GetFormatRoot()->ResetChangeLevel();
  target.SetKeepFlag(1, TXTrue);
  int32_t keep = 0;
  EXPECT_EQ(target.GetKeepFlag(keep, TXTrue), kTXValueOne);
  EXPECT_EQ(keep, 1);
  EXPECT_EQ(table->m_nPageFlag, 1u);
  EXPECT_EQ(table->GetChangeLevel(), TXBlockFmt::kLevelNone);
}

// The calculation-variable flag: set, the apply gives each bound block the
// level-measure variable (found again the next time); cleared, the blocks
// forget it but keep a measure variable of another origin.
TEST_F(BlockFormatTargetTest, TheCalcVariableFlagGivesAndTakesTheLevelMeasureVariable) {
  TXTextPool::Set(28494, "LevelMeasure");
  TXVariableDictionnary* dict = table->GetDictionary();
  ASSERT_NE(dict, nullptr);
  TXBlockFormatTarget target;
  ASSERT_TRUE(target.AttachSelection({table}, sales.controller->GetSelection()).Succeeded());
  int32_t flag = -1;
  const int32_t state = target.GetCalcVariableFlag(flag);
  // A table whose structure has a level measure reads on and fixed.
  EXPECT_EQ(state, table->HasLevelMeasure(nullptr) ? kTXValueAbsent : kTXValueOne);
  for (TXBlockFmt* b : target.GetBlocks()) b->m_nMeasureOption = 1;
  target.ApplyChanges(TXFalse);
  const TXVariable measure = dict->FindByFormula("= LevelMeasure()");
  ASSERT_NE(measure, kTXNoVariable);
  for (TXBlockFmt* b : target.GetBlocks()) EXPECT_EQ(b->GetMeasureVariable(), measure);
  target.ApplyChanges(TXFalse);
  EXPECT_EQ(dict->FindByFormula("= LevelMeasure()"), measure);

  for (TXBlockFmt* b : target.GetBlocks()) b->m_nMeasureOption = 0;
  target.ApplyChanges(TXFalse);
  for (TXBlockFmt* b : target.GetBlocks()) EXPECT_EQ(b->GetMeasureVariable(), 0u);
  const TXVariable revenue = dict->FindByName("Revenue");
  ASSERT_NE(revenue, kTXNoVariable);
  table->SetMeasureVariable(revenue);
  target.ApplyChanges(TXFalse);
  EXPECT_EQ(table->GetMeasureVariable(), revenue);
  table->SetMeasureVariable(0);
  TXTextPool::ResetForTests();

  // A chart or crosstab does not compute with one.
  TXBlockFormatTarget none;
  EXPECT_EQ(none.GetCalcVariableFlag(flag), kTXValueAbsent);
}

// A table and a chart selected: four bound blocks (each with its twin), so
// no one-block pages; the kinds differ; the calculation-variable flag and
// the crosstab option do not apply to the chart; the name is mixed.
// The sample table shows Revenue, a measure, yet computes with the level
// measure only once its flag is set: the flag then reads on (and can be
// cleared again), and the computed structure holds the "= LevelMeasure()"
// item until the flag is cleared.
TEST_F(BlockFormatTargetTest, TheLevelMeasureComesWithTheFlagAlone) {
  ASSERT_TRUE(sales.report->UpdateLayout(nullptr).Succeeded());
  EXPECT_FALSE(table->HasLevelMeasure(nullptr));
  const auto computedWith = [&](TXVariable v) {
    const TXBlockDescr* s = table->GetCalcStruct();
    TXBlockItemList* items = s ? s->GetItemList() : nullptr;
    for (int i = 0; items && i < items->GetSize(); ++i) {
      TXVariable held = 0;
      if (items->GetAt(i) && items->GetAt(i)->GetVariable(held).Succeeded() && held == v) return true;
    }
    return false;
  };
  TXBlockFormatTarget target;
  ASSERT_TRUE(target.AttachSelection({table}, sales.controller->GetSelection()).Succeeded());
  int32_t flag = -1;
  EXPECT_EQ(target.GetCalcVariableFlag(flag), kTXValueOne);
  EXPECT_EQ(flag, 0);
  sales.report->RunUserAction(21069);
  target.SetCalcVariableFlag(1);
  target.ApplyChanges(TXTrue);
  sales.report->EndUserAction(0);
  const TXVariable measure = table->GetDictionary()->FindByFormula("= LevelMeasure()");
  ASSERT_NE(measure, kTXNoVariable);
  TXWOBTableBlockFmt* now = dynamic_cast<TXWOBTableBlockFmt*>(target.GetBlocks().front());
  ASSERT_NE(now, nullptr);
  table = now;
  EXPECT_EQ(table->GetMeasureVariable(), measure);
  EXPECT_TRUE(computedWith(measure));
  EXPECT_EQ(target.GetCalcVariableFlag(flag), kTXValueOne);
  EXPECT_EQ(flag, 1);
  sales.report->RunUserAction(21069);
  target.SetCalcVariableFlag(0);
  target.ApplyChanges(TXTrue);
  sales.report->EndUserAction(0);
  EXPECT_EQ(table->GetMeasureVariable(), 0u);
  EXPECT_FALSE(computedWith(measure));
}

// A column whose formula reads the level measure brings it into the block
// by itself: the computed structure holds "= LevelMeasure()" and the flag
// reads on, not to be changed.
TEST_F(BlockFormatTargetTest, AFormulaReadingTheLevelMeasureHoldsTheFlagOn) {
  TXVariableDictionnary* dict = table->GetDictionary();
  TXFormulaError err;
  const TXVariable share = dict->CreateFormulaVariable("=<Revenue> / LevelMeasure()", "Share", err);
  ASSERT_NE(share, kTXNoVariable);
  ASSERT_TRUE(table->InsertColumn(-1, share).Succeeded());
  ASSERT_TRUE(sales.report->UpdateLayout(nullptr).Succeeded());
  EXPECT_TRUE(table->HasLevelMeasure(nullptr));
  const TXVariable level = dict->FindByFormula("= LevelMeasure()");
  ASSERT_NE(level, kTXNoVariable);
  bool held = false;
  TXBlockItemList* items = table->GetCalcStruct() ? table->GetCalcStruct()->GetItemList() : nullptr;
  for (int i = 0; items && i < items->GetSize(); ++i) {
    TXVariable v = 0;
    held = held || (items->GetAt(i) && items->GetAt(i)->GetVariable(v).Succeeded() && v == level);
  }
  EXPECT_TRUE(held);
  TXBlockFormatTarget target;
  ASSERT_TRUE(target.AttachSelection({table}, sales.controller->GetSelection()).Succeeded());
  int32_t flag = -1;
  EXPECT_EQ(target.GetCalcVariableFlag(flag), kTXValueAbsent);
  EXPECT_EQ(flag, 1);
}

TEST_F(BlockFormatTargetTest, ATableAndAChartTogetherAreNoSingleBlock) {
  TXVariableDictionnary* dict = sales.report->GetDataManager()->GetDictionary();
  TXArrayULong variables;
  variables.Add(dict->FindByName("Product"));
  variables.Add(dict->FindByName("Revenue"));
  TXGraphBlockFmt* chart = sales.report->BuildChartBlock(variables, POINT{150, 4000}, nullptr, nullptr);
  ASSERT_NE(chart, nullptr);
  TXBlockFormatTarget target;
  ASSERT_TRUE(target.AttachSelection({table, chart, cells[0]}, sales.controller->GetSelection()).Succeeded());
  EXPECT_EQ(target.GetBlocks().size(), 4u);
  for (int32_t page : {target.HasSizePage(), target.HasBlockPage(), target.HasBlockContentsPage()}) EXPECT_EQ(page, 0);
  int32_t style = 0;
  EXPECT_EQ(target.GetBorderStyle(kTXSideLeft, style), kTXValueOne);  // every block has a border group
  TXString key;
  (void)target.GetDialogKey(key);
  EXPECT_EQ(key, TXString("Blocks Format Dlg"));
  EXPECT_EQ(target.GetBlockKind(), 1);
  long kind = -1;
  EXPECT_EQ(target.GetCommonBlockKind(kind), 1);
  EXPECT_EQ(kind, 0);
  int32_t value = -1;
  EXPECT_EQ(target.GetCalcVariableFlag(value), kTXValueAbsent);
  EXPECT_EQ(target.GetBlockNumber(value), kTXValueAbsent);
  TXString name;
  EXPECT_EQ(target.GetBlockName(name), kTXValueMixed);

  // The row options are the table's alone (the chart does not count), the
  // column options a crosstab's: none here. Setting one writes the table
  // and its twin, at level 5, and leaves the chart alone.
  sales.report->GetFormatRoot()->ResetChangeLevel();
  table->m_optionWords[2] = 1;  // row option A: option word 3
  EXPECT_EQ(target.GetRowOptionA(value), kTXValueMixed);  // the twin still reads 0
  target.SetRowOptionA(1);
  EXPECT_EQ(target.GetRowOptionA(value), kTXValueOne);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(table->GetChangeLevel(), TXBlockFmt::kLevelNone);  // already 1 here: only the twin changed
  target.SetRowOptionB(1);
  EXPECT_EQ(table->m_optionWords[10], 1u);
  EXPECT_EQ(table->GetChangeLevel(), TXBlockFmt::kLevelLayoutOption);
  EXPECT_EQ(chart->m_optionWords[2], 0u);
  EXPECT_EQ(chart->m_optionWords[10], 0u);
  for (auto get : {&TXFormatTarget::GetColumnOptionA, &TXFormatTarget::GetColumnOptionB,
                   &TXFormatTarget::GetColumnOptionC, &TXFormatTarget::GetColumnOptionD})
    EXPECT_EQ((target.*get)(value), kTXValueAbsent);
  target.SetColumnOptionA(1);
  EXPECT_EQ(table->m_optionWords[1], 0u);
}

}  // namespace
