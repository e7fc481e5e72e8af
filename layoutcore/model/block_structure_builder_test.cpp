// Block structures built from the layout: levels from sections, items from
// cells, nested blocks, break variables and alerters; and the alerter of a
// cell evaluated over a real computation though its formula is in no cell.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "block_fixture.h"
#include "calcweave/block_descr.h"
#include "calcweave/block_item.h"
#include "calcweave/break_descr.h"
#include "calcweave/break_descr_list.h"
#include "calcweave/computed_block.h"
#include "calcweave/report_calculator.h"
#include "calcweave/variable_dictionary_registry.h"
#include "dataforge/dictionary/variable_entry.h"
#include "fndkit/process_registry.h"
#include "layoutaid/cell_style.h"
#include "layoutcore/document/alerter.h"
#include "layoutcore/document/alerter_manager.h"
#include "layoutcore/document/number_format_context.h"
#include "layoutcore/document/report.h"
#include "layoutcore/document/report_fakes_testing.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/ff_table_block_fmt.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/report_zone_fmt_list.h"
#include "layoutcore/model/section_cap_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "layoutcore/model/value_creator.h"
#include "layoutcore/model/wob_base_block_fmt.h"
#include "utilkit/dword_list.h"

namespace {

// A table or crosstab frame of the common base alone.
class FrameBlock : public TXWOBBaseBlockFmt {
 public:
  explicit FrameBlock(int kind) : TXWOBBaseBlockFmt(kind) {}
};

// Gives the tests a fresh report over a dictionary with two text dimensions and a number measure,
// plus helpers to make cells, put them in zones and read levels back as plain vectors.
class StructureTest : public ::testing::Test {
 protected:
  // The static counter gives every fixture in this run its own id, starting at 970001.
  static pid_t NextPid() {
    static pid_t next = 970000;
    return ++next;
  }
  void SetUp() override {
    // Set before InitNew, which receives the sheet.
    sheet.engine = &engine;
    const char* names[] = {"Country", "City", "Revenue"};
    for (int i = 0; i < 3; ++i) {
      vars[i] = data.dictionary.AddProviderVariable(names[i], i < 2 ? kTXRoleDimension : kTXRoleMeasure,
                                                    i < 2 ? kTXDataText : kTXDataNumber, "DP1");
      data.dictionary.GetEntry(vars[i])->m_subtype = 5;
    }
    data.dictionary.SetIndependentFlag(true);
    report = std::make_unique<_TXReport>();
    ASSERT_TRUE(report->InitNew(data.DataManager(), &sheet).Succeeded());
  }

  // Returns a raw pointer for the caller to place. The checks are EXPECT because ASSERT macros
  // need a function returning void.
  TXCellFmt* Cell(uint32_t variable) {
    auto* cell = new TXCellFmt();
    EXPECT_TRUE(cell->Init(data.Dictionary()).Succeeded());
    EXPECT_TRUE(cell->InitWithVariable(variable, 800, 200, nullptr).Succeeded());
    return cell;
  }
  // The zone for the two bands must already exist. A failed ASSERT leaves this helper only, not
  // the test that called it.
  static void Put(TXReportBlockFmt& b, TXSectionCapFmt* row, TXSectionCapFmt* column, TXSectionCapItemFmt* item) {
    TXReportZoneFmt* zone = b.GetZoneList()->Find(row, column);
    ASSERT_NE(zone, nullptr);
    ASSERT_TRUE(zone->GetActiveAlternative()->AddCell(item, -1, -1, 1).Succeeded());
  }
  // The outer index is the level position. An empty level stays in the result as an empty list, so
  // the expectations also show which position has no variables.
  static std::vector<std::vector<uint32_t>> Levels(const TXBlockDescr& s, int axis) {
    std::vector<std::vector<uint32_t>> out;
    for (int l = 0; l < s.GetLevelList(axis)->GetSize(); ++l) {
      out.emplace_back();
      for (int i = 0; i < s.GetLevelList(axis)->GetAt(l)->GetSize(); ++i)
        out.back().push_back(s.GetLevelList(axis)->GetAt(l)->GetAt(i));
    }
    return out;
  }

  // Members are destroyed in reverse order, so the report goes before the sheet, engine and data
  // it was set up with.
  ReportTestProcess process{NextPid()};
  DocumentData data;
  FakeEngine engine;
  FakeSheet sheet;
  std::unique_ptr<_TXReport> report;
  uint32_t vars[3] = {};
};

// There are two row sections: the head without generators and the body grouped by country and
// city. The break belongs to the body section itself, not to an enclosing one, so country must
// stay in the body's level.
TEST_F(StructureTest, ATableWithOneRowBreakHasTheBlockLevelAndTheBreaksLevel) {
  const uint32_t country = vars[0], city = vars[1], revenue = vars[2];
  FrameBlock table(TXBlockFmt::kTable);
  ASSERT_TRUE(table.Init(report.get()).Succeeded());
  table.SetName("Table 1");
  // The new section follows the row head and so becomes the innermost one, at index 1.
  ASSERT_TRUE(table.InsertSectionAfter(table.GetRowHead(), 1).Succeeded());
  TXSectionFmt* body = table.GetInnermostRowSection();
  ASSERT_TRUE(body->GetGenerators().Add(country).Succeeded());
  ASSERT_TRUE(body->GetGenerators().Add(city).Succeeded());
  auto* brk = new TXBreakDescriptor;
  ASSERT_TRUE(brk->Init().Succeeded());
  auto* entry = new TXBreakVarDescr;
  ASSERT_TRUE(entry->Init(data.Dictionary(), country).Succeeded());
  brk->GetEntries().Add(entry);
  // Index 1 is the body section's place, where the copied list is checked below.
  ASSERT_TRUE(table.GetBreakList(0)->Add(1, brk).Succeeded());
  TXSectionCapFmt* columns = table.GetColumnHead()->GetHeaderBand();
  TXCellFmt* countryCell = Cell(country);
  TXCellFmt* revenueCell = Cell(revenue);
  // The order of these calls fixes the item indexes: country 0, city 1, revenue 2.
  Put(table, body->GetHeaderBand(), columns, countryCell);
  Put(table, body->GetHeaderBand(), columns, Cell(city));
  Put(table, body->GetHeaderBand(), columns, revenueCell);
  // A cell without a variable: it must make no item, and its value creator must end at -1.
  TXCellFmt* title = new TXCellFmt();
  ASSERT_TRUE(title->Init(data.Dictionary()).Succeeded());
  Put(table, table.GetRowHead()->GetHeaderBand(), columns, title);

  std::unique_ptr<TXBlockDescr> s(table.BuildBlockDescr());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->m_nKind, 2);
  EXPECT_EQ(s->m_nAxisCount, 1);
  EXPECT_EQ(s->m_strName, "Table 1");
  EXPECT_EQ(s->m_nNumber, table.GetBlockId());
  EXPECT_EQ(s->GetOwner(), &table);
  // Position 0 is the row head's empty level. Had it been dropped, the body's level would move to
  // 0 and no longer match the items placed at level 1.
  EXPECT_EQ(Levels(*s, 0), (std::vector<std::vector<uint32_t>>{{}, {country, city}}));
  EXPECT_EQ(Levels(*s, 1), (std::vector<std::vector<uint32_t>>{{}}));
  EXPECT_EQ(s->GetBreakList(0)->GetSize(), 2);
  EXPECT_EQ(s->GetBreakList(0)->GetAt(1)->IndexOf(country), 0);
  EXPECT_EQ(s->GetBreakList(1)->GetSize(), 1);
  // The three body cells at (1, 0), then the break variable at (0, 0).
  TXBlockItemList* items = s->GetItemList();
  ASSERT_EQ(items->GetSize(), 4);
  for (uint32_t v : {country, city, revenue}) EXPECT_TRUE(items->Contains(v, 1, 0)) << v;
  // Country has two items, one for the body cell at (1, 0) and one for the break at (0, 0),
  // because the check for an existing item includes the levels.
  EXPECT_TRUE(items->Contains(country, 0, 0));
  for (int i = 0; i < items->GetSize(); ++i) EXPECT_EQ(items->GetAt(i)->m_nLayoutFlag, 1);
  EXPECT_EQ(countryCell->GetValueCreator()->GetIndex(), 0);
  EXPECT_EQ(revenueCell->GetValueCreator()->GetIndex(), 2);
  EXPECT_EQ(title->GetValueCreator()->GetIndex(), -1);
}

// One row section gives level 0 with country, and the dimension in the body adds level 1 with
// city. Both body cells must use level 1, although their row section has index 0.
TEST_F(StructureTest, ACrosstabsBodyDimensionAddsALevelThatTheBodyItemsUse) {
  const uint32_t country = vars[0], city = vars[1], revenue = vars[2];
  FrameBlock crosstab(TXBlockFmt::kCrosstab);
  ASSERT_TRUE(crosstab.Init(report.get()).Succeeded());
  ASSERT_TRUE(crosstab.GetRowHead()->GetGenerators().Add(country).Succeeded());
  Put(crosstab, crosstab.GetRowHead()->GetHeaderBand(), crosstab.GetColumnHead()->GetHeaderBand(), Cell(city));
  Put(crosstab, crosstab.GetRowHead()->GetHeaderBand(), crosstab.GetColumnHead()->GetHeaderBand(), Cell(revenue));

  std::unique_ptr<TXBlockDescr> s(crosstab.BuildBlockDescr());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->m_nKind, 3);
  EXPECT_EQ(s->m_nAxisCount, 2);
  EXPECT_EQ(Levels(*s, 0), (std::vector<std::vector<uint32_t>>{{country}, {city}}));
  EXPECT_TRUE(s->GetItemList()->Contains(city, 1, 0));
  // Revenue adds no level of its own but still follows the body to the last one.
  EXPECT_TRUE(s->GetItemList()->Contains(revenue, 1, 0));
}

TEST_F(StructureTest, NestedBlocksBecomeNestedItemsAndLevelsNeedASection) {
  TXReportFmt* root = report->GetFormatRoot();
  TXAxisEntry byCountry(-1, -1, -1, vars[0]);
  // Adds a row section grouped by country after the existing one, whose level stays empty.
  ASSERT_TRUE(root->AddLevel(0, -1, &byCountry).Succeeded());
  auto* inner = new TXFFTableBlockFmt();
  ASSERT_TRUE(inner->InitStructure(report.get()).Succeeded());
  // The block goes into row section 1, which is why its item is expected at level 1.
  ASSERT_TRUE(root->AddItemToZone(inner, 1, 0, 0).Succeeded());

  std::unique_ptr<TXBlockDescr> s(root->BuildBlockDescr());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(Levels(*s, 0), (std::vector<std::vector<uint32_t>>{{}, {vars[0]}}));
  int nested = 0;
  for (int i = 0; i < s->GetItemList()->GetSize(); ++i) {
    TXBlockItem* item = s->GetItemList()->GetAt(i);
    // Other kinds are passed over, and the counter afterwards proves that the block was registered
    // once.
    if (item->m_nKind != TXBlockItem::kNestedBlock) continue;
    ++nested;
    EXPECT_EQ(item->GetLevelIndex(0), 1);
    ASSERT_NE(item->GetNestedBlock(), nullptr);
    // The copy held by the item must point to the enclosing structure as its parent.
    EXPECT_EQ(item->GetNestedBlock()->GetParent(), s.get());
  }
  EXPECT_EQ(nested, 1);
  EXPECT_EQ(root->MakeLevel(nullptr), nullptr);
}

// A block linked into a zone joins the enclosing structure as a nested
// item at the axis-0 level of the last nested item, else of the last
// variable item, else 0.
TEST_F(StructureTest, LinkedBlocksJoinTheStructureAtTheLastItemsLevel) {
  // Each case lists the items present before the link and the level that the linked block should
  // get.
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> items;  // (kind, axis-0 level) already there
    int32_t level;
  };
  const Case cases[] = {
      {"no items", {}, 0},
      {"after a variable item", {{TXBlockItem::kVariableItem, 2}}, 2},
      {"a nested item wins", {{TXBlockItem::kNestedBlock, 1}, {TXBlockItem::kVariableItem, 2}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrameBlock outer(TXBlockFmt::kTable);
    ASSERT_TRUE(outer.Init(report.get()).Succeeded());
    auto* structure = new TXBlockDescr;
    ASSERT_TRUE(structure->Init(data.Dictionary()).Succeeded());
    // The structure is handed to the block; the raw pointer serves to fill and inspect it.
    outer.SetBlockDescr(structure);
    for (auto [kind, level] : c.items) {
      // The variable item gets its dictionary and levels from the constructor. The nested one
      // starts blank, so its dictionary, kind and level are set by hand below.
      auto* item = kind == TXBlockItem::kVariableItem ? new TXBlockItem(data.Dictionary(), vars[0], level, 0)
                                                       : new TXBlockItem;
      if (kind == TXBlockItem::kNestedBlock) {
        ASSERT_TRUE(item->Init(data.Dictionary()).Succeeded());
        item->m_nKind = kind;
        item->SetLevelIndex(0, level);
      }
      ASSERT_TRUE(structure->GetItemList()->Add(item).Succeeded());
    }
    auto* inner = new TXFFTableBlockFmt();
    ASSERT_TRUE(inner->InitStructure(report.get()).Succeeded());
    auto* innerStructure = new TXBlockDescr;
    ASSERT_TRUE(innerStructure->Init(data.Dictionary()).Succeeded());
    // Both blocks need a structure here, since a link with either one missing places the block
    // without adding an item.
    inner->SetBlockDescr(innerStructure);
    TXSectionCapFmt* rows = outer.GetRowHead()->GetHeaderBand();
    TXSectionCapFmt* columns = outer.GetColumnHead()->GetHeaderBand();
    ASSERT_TRUE(outer.LinkNestedBlock(inner, rows, columns).Succeeded());
    EXPECT_EQ(inner->m_pZoneAlt, outer.GetZoneList()->Find(rows, columns)->GetActiveAlternative());
    TXBlockItemList* items = structure->GetItemList();
    // Exactly one item is added, and at the end, so the last one is the linked block.
    ASSERT_EQ(items->GetSize(), static_cast<int>(c.items.size()) + 1);
    TXBlockItem* linked = items->GetAt(items->GetSize() - 1);
    EXPECT_EQ(linked->m_nKind, TXBlockItem::kNestedBlock);
    EXPECT_EQ(linked->GetLevelIndex(0), c.level);
    EXPECT_EQ(linked->m_nLayoutFlag, 1);
    ASSERT_NE(linked->GetNestedBlock(), nullptr);
    EXPECT_NE(linked->GetNestedBlock(), innerStructure);  // the nested block keeps its own
    EXPECT_EQ(linked->GetNestedBlock()->GetParent(), structure);
  }
  // Without structures the block is only placed; without bands nothing is.
  FrameBlock plain(TXBlockFmt::kTable);
  ASSERT_TRUE(plain.Init(report.get()).Succeeded());
  auto* inner = new TXFFTableBlockFmt();
  ASSERT_TRUE(inner->InitStructure(report.get()).Succeeded());
  // A missing band fails before the block is inserted, so the same block can be linked properly in
  // the next call.
  EXPECT_FALSE(plain.LinkNestedBlock(inner, nullptr, plain.GetColumnHead()->GetHeaderBand()).Succeeded());
  ASSERT_TRUE(
      plain.LinkNestedBlock(inner, plain.GetRowHead()->GetHeaderBand(), plain.GetColumnHead()->GetHeaderBand())
          .Succeeded());
  EXPECT_NE(inner->m_pZoneAlt, nullptr);
}

// The alerter's formula is in no cell: the structure places it for the
// alerted cell, whose entry records where it is read.
TEST_F(StructureTest, AnAlertersFormulaIsComputedForTheCellItAlerts) {
  using txfixture::N;
  using txfixture::S;
  // City has data but is not in the layout, so the figures must be summed by country.
  const uint32_t country = vars[0], revenue = vars[2];
  // Spain comes in two rows, 3000 and 2000, which sum to 5000 and stay below the limit of 10000.
  // France with 12000 and Italy with 15000 reach it.
  ASSERT_NE(txfixture::ProvideFrame(data.DataManager()->GetStoreHolder()->GetStore(), data.dictionary, "DP1",
                                    {country, vars[1], revenue},
                                    {{S("France"), S("Paris"), N(12000)},
                                     {S("Spain"), S("Madrid"), N(3000)},
                                     {S("Italy"), S("Rome"), N(15000)},
                                     {S("Spain"), S("Sevilla"), N(2000)}}),
            nullptr);
  _TXAlerterManager& manager = sheet.alerters;
  manager.InitDictionary(data.Dictionary());
  auto* alerter = new TXAlerter;
  ASSERT_TRUE(alerter->InitDictionary(data.Dictionary()));
  alerter->SetVariable(revenue);
  auto* item = new TXAlerterItem;
  ASSERT_TRUE(item->InitDictionary(data.Dictionary()));
  // The sole condition, at position 0, carries the red style.
  item->SetOperators(TXAlerterItem::kGreaterOrEqual, "10000", TXAlerterItem::kNone, "");
  TXCellStyle red;
  red.SetBackColor(TXRptColor(0xFF00, 0, 0));
  item->SetStyle(&red);
  alerter->GetItems().Add(item);
  // The formula yields the position of the condition that holds: 0 for revenue from 10000 up. 99
  // matches no condition, so those rows should get no red.
  ASSERT_TRUE(alerter->SetFormula("=If (<Revenue> >= 10000) Then (0) Else (99)"));
  manager.AddAlerter(alerter);

  TXReportFmt* root = report->GetFormatRoot();
  TXAxisEntry byCountry(-1, -1, -1, country);
  ASSERT_TRUE(root->AddLevel(0, -1, &byCountry).Succeeded());
  TXCellFmt* cell = Cell(revenue);
  TXDWordList ids;
  // The cell refers to its alerter by id, and the builder looks that id up in the manager, so the
  // alerter is added there before the structure is built.
  ids.AddTail(static_cast<uint32_t>(alerter->GetId()));
  cell->SetAlerters(ids);
  ASSERT_TRUE(root->AddItemToZone(cell, 1, 0, 0).Succeeded());

  // Not put in a unique_ptr, because the block keeps its calculation structure. Building it also
  // writes the result index into the cell's alerter info.
  TXBlockDescr* structure = root->BuildCalcStructure();
  ASSERT_NE(structure, nullptr);
  const int index = cell->GetAlerterInfo(0)->GetResultIndex();
  // Must hold before the index is used to fetch the item.
  ASSERT_GE(index, 0);
  TXVariable placed = 0;
  ASSERT_TRUE(structure->GetItemList()->GetAt(index)->GetVariable(placed).Succeeded());
  // Proves that the index leads to the formula's item and not to the revenue item of the cell
  // itself.
  EXPECT_EQ(placed, alerter->GetFormulaVariable());
  TXReportCalculator calc;
  ASSERT_TRUE(calc.Init(data.DataManager(), structure, "Alerted", "0").Succeeded());
  ASSERT_TRUE(calc.Compute().Succeeded());
  TXComputedBlock computed(&calc, structure);
  // Countries in order: France 12000, Italy 15000, Spain 5000.
  const bool expected[] = {true, true, false};
  for (int32_t row = 0; row < 3; ++row) {
    // The position moves to the row first, so that the alerter's result is read for that country.
    computed.SetAxisPosition(TXAxisPosition(row, 0));
    TXAlerterItemInfo result;
    TXCellStyle* style = nullptr;
    // Expected to be true for Spain as well; the style alone tells whether the condition held.
    EXPECT_TRUE(cell->ApplyAlerters(&computed, row, 0, result, style)) << row;
    // Takes over the style handed out for this row, so it is freed at the end of the pass. A null
    // style counts as not red in the check below.
    std::unique_ptr<TXCellStyle> held(style);
    EXPECT_EQ(held && held->GetBackColor() == red.GetBackColor(), expected[row]) << row;
  }
}

}  // namespace
