// Variables exchanged, replaced, removed, inserted and remapped in a table:
// cells, section lists, breaks, sorts and filters follow.
#include <gtest/gtest.h>

#include <memory>

#include "calcweave/break_descr.h"
#include "calcweave/break_descr_list.h"
#include "calcweave/sort_descr.h"
#include "calcweave/sort_descr_list.h"
#include "calcweave/variable_dictionary_registry.h"
#include "dataforge/dictionary/filter_list.h"
#include "dataforge/dictionary/formula_error.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "fndkit/process_registry.h"
#include "layoutcore/document/number_format_context.h"
#include "layoutcore/document/report.h"
#include "layoutcore/document/report_fakes_testing.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/report_zone_fmt_list.h"
#include "layoutcore/model/section_cap_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "layoutcore/model/variable_mapper.h"
#include "layoutcore/model/wob_base_block_fmt.h"

namespace {

// Fixes the block kind so that the fixture can hold the table as a default-constructed member.
class TableFrame : public TXWOBBaseBlockFmt {
 public:
  TableFrame() : TXWOBBaseBlockFmt(kTable) {}
};

// Maps through a table; unlisted variables do not map.
class TableMapper : public TXVariableMapper {
 public:
  std::map<uint32_t, uint32_t> map;
  bool removes = false;
  // Owns the list passed by the block, and staying null shows that none was passed.
  std::unique_ptr<TXPtrArrayOf<TXCellFmt>> handed;
  void SetUnboundCells(TXPtrArrayOf<TXCellFmt>* cells) override { handed.reset(cells); }
  // A listed variable answers true even when it maps to 0, which keeps "maps to none" apart from
  // "does not map"; `mapped` is set in both cases.
  bool GetMappedVariable(uint32_t& mapped, uint32_t variable) override {
    auto it = map.find(variable);
    mapped = it == map.end() ? 0 : it->second;
    return it != map.end();
  }
  bool RemovesUnboundCells() override { return removes; }
};

// The shared table has two row sections, a head with two blank title cells and a body with Country
// and Revenue. The body section lists Country and is paired with break 1.
class VariableReplaceTest : public ::testing::Test {
 protected:
  // A new number for each fixture, so no two tests of a run set up the same process.
  static pid_t NextPid() {
    static pid_t next = 980000;
    return ++next;
  }
  void SetUp() override {
    // The engine must be in place before the report is initialised with the sheet.
    sheet.engine = &engine;
    // Two dimensions and a measure: a dimension can replace another on a section, while a measure
    // cannot.
    country = data.dictionary.AddProviderVariable("Country", kTXRoleDimension, kTXDataText, "DP1");
    city = data.dictionary.AddProviderVariable("City", kTXRoleDimension, kTXDataText, "DP1");
    revenue = data.dictionary.AddProviderVariable("Revenue", kTXRoleMeasure, kTXDataNumber, "DP1");
    report = std::make_unique<_TXReport>();
    ASSERT_TRUE(report->InitNew(data.DataManager(), &sheet).Succeeded());
    // Head (titles) and one break section on Country, whose header is the body.
    ASSERT_TRUE(table.Init(report.get()).Succeeded());
    // The inserted section becomes the innermost one, so its header band is the body the tests
    // look at.
    ASSERT_TRUE(table.InsertSectionAfter(table.GetRowHead(), 1).Succeeded());
    body = table.GetInnermostRowSection();
    ASSERT_TRUE(body->GetGenerators().Add(country).Succeeded());
    // Break 0 is already there after Init, so this one gets index 1, the index of the body
    // section.
    AddBreak(table.GetBreakList(0), {country});
    // A 0 gives a blank cell. The titles are needed because insertion takes the last cell of each
    // line as its model.
    titles = Put(table.GetRowHead()->GetHeaderBand(), {0, 0});
    cells = Put(body->GetHeaderBand(), {country, revenue});
  }

  // Appends at the end of the list, so breaks must be added in the order of their sections. The
  // new objects are handed over and not freed here.
  void AddBreak(TXBreakDescrList* list, std::initializer_list<uint32_t> variables) {
    auto* brk = new TXBreakDescriptor;
    ASSERT_TRUE(brk->Init().Succeeded());
    for (uint32_t v : variables) {
      auto* entry = new TXBreakVarDescr;
      ASSERT_TRUE(entry->Init(data.Dictionary(), v).Succeeded());
      brk->GetEntries().Add(entry);
    }
    ASSERT_TRUE(list->Add(list->GetSize(), brk).Succeeded());
  }
  // Cells are 800 wide and laid edge to edge from 0, so two of them stand at 0 and 800. The
  // position restarts at 0 with each call, even when the line already has cells.
  std::vector<TXCellFmt*> Put(TXSectionCapFmt* rowBand, std::initializer_list<uint32_t> variables) {
    TXReportZoneAltFmt* alt =
        table.GetZoneList()->Find(rowBand, table.GetColumnHead()->GetHeaderBand())->GetActiveAlternative();
    std::vector<TXCellFmt*> out;
    int32_t x = 0;
    for (uint32_t v : variables) {
      auto* cell = new TXCellFmt();
      EXPECT_TRUE(cell->Init(data.Dictionary()).Succeeded());
      EXPECT_TRUE((v ? cell->InitWithVariable(v, 800, 200, nullptr) : cell->ClearAs(800, 200, nullptr)).Succeeded());
      cell->SetPosition({x, 0});
      x += 800;
      EXPECT_TRUE(alt->AddCell(cell, -1, 0, 0).Succeeded());
      out.push_back(cell);
    }
    return out;
  }
  // Copied into a vector so that a whole list can be compared at once, order included.
  std::vector<uint32_t> Generators(TXSectionFmt* s) {
    std::vector<uint32_t> out;
    for (int i = 0; i < s->GetGenerators().GetSize(); ++i) out.push_back(s->GetGenerators().GetAt(i));
    return out;
  }

  // Members are destroyed in reverse order: the table goes before the report it was initialised
  // with, and the process stays until the end.
  ReportTestProcess process{NextPid()};
  DocumentData data;
  FakeEngine engine;
  FakeSheet sheet;
  std::unique_ptr<_TXReport> report;
  TableFrame table;
  TXSectionFmt* body = nullptr;
  std::vector<TXCellFmt*> titles, cells;
  uint32_t country = 0, city = 0, revenue = 0;
};

TEST_F(VariableReplaceTest, SwappingADimensionWithAMeasureKeepsTheMeasureOutOfTheSections) {
  ASSERT_TRUE(table.GetSortList(0)->AddSort(data.Dictionary(), country, 0).Succeeded());
  // `none` carries no variable, which must make the swap fail before the first cell is touched.
  TXAxisEntry x(-1, 0, 0, country), y(-1, 0, 1, revenue), none;
  EXPECT_FALSE(table.SwapVariables(&x, &none).Succeeded());
  EXPECT_EQ(cells[0]->GetVariable(), country);  // nothing changed
  ASSERT_TRUE(table.SwapVariables(&x, &y).Succeeded());
  EXPECT_EQ(cells[0]->GetVariable(), revenue);
  EXPECT_EQ(cells[1]->GetVariable(), country);
  // The break follows the swap even though the section list below does not: breaks are exchanged
  // without asking the dictionary.
  EXPECT_EQ(table.GetBreakList(0)->GetAt(1)->GetEntries().GetAt(0)->GetVariable(), revenue);
  EXPECT_EQ(table.GetSortList(0)->GetAt(0)->GetVariable(), revenue);
  // Country would have become Revenue, which may be neither a level nor a break carrier, so the
  // entry is removed instead of replaced.
  EXPECT_TRUE(Generators(body).empty());  // a measure may stand in no section

  // A formula over one of the two is rewritten over the other.
  const uint32_t units = data.dictionary.AddProviderVariable("Units", kTXRoleMeasure, kTXDataNumber, "DP1");
  TXFormulaError err;
  const uint32_t sum = data.dictionary.CreateFormulaVariable("=Sum(<Revenue>)", "", err);
  ASSERT_NE(sum, 0u);
  // A third cell in the title line. It holds neither swapped variable itself, so only the
  // rewriting of formulas can change it.
  std::vector<TXCellFmt*> shown = Put(table.GetRowHead()->GetHeaderBand(), {sum});
  TXAxisEntry r(-1, 0, 0, revenue), u(-1, 0, 1, units);
  ASSERT_TRUE(table.SwapVariables(&r, &u).Succeeded());
  const TXVariableEntry* swapped = shown[0]->ResolveVariable();
  ASSERT_NE(swapped, nullptr);
  // No formula of this text existed before, so the swap had to create it in the dictionary.
  EXPECT_EQ(swapped->m_formulaText, "=Sum(<Units>)");
}

TEST_F(VariableReplaceTest, ReplacingFollowsEveryPlaceAndDropsOnlyTheFirstFilter) {
  // Two filters on one variable show that replacing removes the first and leaves the second.
  ASSERT_NE(table.GetFilterList()->AddEntry(country), nullptr);
  ASSERT_NE(table.GetFilterList()->AddEntry(country), nullptr);
  TXAxisEntry holder(-1, 0, 0, country);
  // A replacement of 0 is refused, and the next call still finds Country everywhere.
  EXPECT_FALSE(table.ReplaceVariable(&holder, 0).Succeeded());
  ASSERT_TRUE(table.ReplaceVariable(&holder, city).Succeeded());
  EXPECT_EQ(cells[0]->GetVariable(), city);
  // City takes Country's place in the list rather than being added beside it.
  EXPECT_EQ(Generators(body), std::vector<uint32_t>{city});
  EXPECT_EQ(table.GetBreakList(0)->GetAt(1)->GetEntries().GetAt(0)->GetVariable(), city);
  EXPECT_EQ(table.GetFilterList()->GetCount(), 1);
}

TEST_F(VariableReplaceTest, RemovingTheVariablesOfTwoBreaksRemovesBothWithTheirSections) {
  // Gives the table three sections, head, Country and City, to go with the three breaks added up
  // below.
  ASSERT_TRUE(table.InsertSectionAfter(body, 1).Succeeded());
  TXSectionFmt* inner = table.GetInnermostRowSection();
  ASSERT_TRUE(inner->GetGenerators().Add(city).Succeeded());
  AddBreak(table.GetBreakList(0), {city});
  ASSERT_EQ(table.GetBreakList(0)->GetSize(), 3);
  TXArrayULong gone;
  gone.Add(country);
  gone.Add(city);
  // Both breaks go in a single call. Break 2 is removed first, then break 1; a walk upwards would
  // miss City once Country's removal had moved it down to index 1.
  ASSERT_TRUE(table.RemoveVariablesFromLayout(gone).Succeeded());
  // Only the default break is left, and the chain is back to its head, so breaks and sections
  // still pair up.
  EXPECT_EQ(table.GetBreakList(0)->GetSize(), 1);
  EXPECT_EQ(TXSectionFmt::CountChain(table.GetRowHead()), 1);
  EXPECT_TRUE(Generators(table.GetRowHead()).empty());
  EXPECT_EQ(titles[0]->GetVariable(), 0u);
}

TEST_F(VariableReplaceTest, InsertingPutsTheVariableInTheBodyAndItsFormulaInTheBreakHeader) {
  // Variable 0 has no entry in the dictionary, so nothing is inserted.
  EXPECT_FALSE(table.InsertVariable(0).Succeeded());
  ASSERT_TRUE(table.InsertVariable(city).Succeeded());
  TXReportZoneAltFmt* head =
      table.GetZoneList()->Find(table.GetRowHead()->GetHeaderBand(), table.GetColumnHead()->GetHeaderBand())
          ->GetActiveAlternative();
  TXReportZoneAltFmt* bodyAlt =
      table.GetZoneList()->Find(body->GetHeaderBand(), table.GetColumnHead()->GetHeaderBand())->GetActiveAlternative();
  // Two cells from the fixture plus the inserted one.
  ASSERT_EQ(bodyAlt->GetCellCount(0), 3);
  auto* added = dynamic_cast<TXCellFmt*>(bodyAlt->GetCell(2, 0));
  EXPECT_EQ(added->GetVariable(), city);
  // The model was Revenue's cell at 800 with a width of 800, hence 1600.
  EXPECT_EQ(added->m_position.x, 1600);
  ASSERT_EQ(head->GetCellCount(0), 3);
  const uint32_t formula = dynamic_cast<TXCellFmt*>(head->GetCell(2, 0))->GetVariable();
  ASSERT_NE(formula, 0u);
  // The head section has a successor, so its header band counts as a break header and shows a
  // formula over the variable, not the variable itself.
  EXPECT_EQ(data.dictionary.GetEntry(formula)->m_formulaText, "=<City>");
}

TEST_F(VariableReplaceTest, RemappingRebindsCellsAndDropsTheUnboundOnesWhenAsked) {
  // `first` and `second` are the variables expected in the two body cells afterwards, and
  // `bodyCells` is how many cells remain in the line.
  struct Case {
    std::map<uint32_t, uint32_t> map;
    bool removes;
    uint32_t first, second;
    int bodyCells;
  } cases[] = {
      {{{country, country}, {revenue, revenue}}, true, country, revenue, 2},  // identity: nothing changes
      {{{country, city}}, false, city, 0, 2},                                  // Revenue unbound, kept empty
      {{{country, city}, {revenue, 0}}, true, city, 0, 1},                     // mapped to none: dropped
  };
  for (const Case& c : cases) {
    TableFrame fresh;
    // Each case works on its own copy, so the fixture's table keeps its variables for the
    // collection at the end.
    ASSERT_TRUE(fresh.CopyFrom(table, report.get()).Succeeded());
    TableMapper mapper;
    mapper.map = c.map;
    mapper.removes = c.removes;
    ASSERT_TRUE(fresh.RemapVariables(&mapper).Succeeded());
    // The list is handed over empty even in the cases where cells became unbound.
    ASSERT_NE(mapper.handed, nullptr);
    EXPECT_EQ(mapper.handed->GetSize(), 0);
    TXReportZoneAltFmt* alt = fresh.GetZoneList()
                                  ->Find(fresh.GetInnermostRowSection()->GetHeaderBand(),
                                         fresh.GetColumnHead()->GetHeaderBand())
                                  ->GetActiveAlternative();
    ASSERT_EQ(alt->GetCellCount(0), c.bodyCells);
    EXPECT_EQ(dynamic_cast<TXCellFmt*>(alt->GetCell(0, 0))->GetVariable(), c.first);
    // In the dropping case the line has one cell left, so there is no second one to read.
    if (c.bodyCells > 1) {
      EXPECT_EQ(dynamic_cast<TXCellFmt*>(alt->GetCell(1, 0))->GetVariable(), c.second);
    }
  }
  TXArrayULong shown;
  ASSERT_TRUE(table.CollectVariables(shown).Succeeded());
  // The title cells are blank and add nothing; the two body cells give Country and then Revenue,
  // in line order.
  ASSERT_EQ(shown.GetSize(), 2);
  EXPECT_EQ(shown.GetAt(0), country);
}

}  // namespace
