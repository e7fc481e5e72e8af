// The section target over a break section of the sample report's default
// table, as the program makes it (the report engine loaded by the module
// loader).
#include "layoutcore/formatdlg/items_format_target.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "calcweave/break_descr.h"
#include "calcweave/break_descr_list.h"
#include "calcweave/sort_descr.h"
#include "calcweave/sort_descr_list.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "layoutcore/formatdlg/format_fixture_testing.h"
#include "layoutcore/model/axis_entry.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/report_zone_fmt_list.h"
#include "layoutcore/model/section_cap_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "layoutcore/model/wob_table_block_fmt.h"
#include "layoutcore/model/zone_iterators.h"

namespace {

// Every test starts from a table that SetUp has given a row break on Country. The break is added
// at row section 1, and that section is kept in `section`, so the tests compare the target's
// answers with a section they already know. SetUp stops at the first failed assertion, before a
// null table or section can be used.
class ItemsFormatTargetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sales.Ready());
    table = dynamic_cast<TXWOBTableBlockFmt*>(sales.TableCells().front()->GetOwnerFormat());
    ASSERT_NE(table, nullptr);
    dict = table->GetDictionary();
    country = dict->FindByName("Country");
    region = dict->FindByName("Region");
    TXAxisEntry byCountry(-1, -1, -1, country);
    ASSERT_TRUE(table->AddBreak(0, &byCountry).Succeeded());
    section = TXSectionFmt::GetNth(table->GetRowHead(), 1);
    ASSERT_NE(section, nullptr);
    ASSERT_TRUE(section->HasBreakVar(country));
  }
  // The cells of the section's header and footer bands (every column band).
  std::vector<TXCellFmt*> BandCells() const {
    // Header cells come before footer cells, so the front of the list is the header's first cell
    // whenever the header has one. A missing band, or a column band without a zone, adds nothing,
    // and only the first alternative of each zone is read.
    std::vector<TXCellFmt*> out;
    for (TXSectionCapFmt* band : {section->GetHeaderBand(), section->GetFooterBand()})
      for (TXSectionFmt* c = table->GetColumnHead(); band && c; c = c->GetNext())
        if (TXReportZoneFmt* zone = table->GetZoneList()->Find(band, c->GetHeaderBand())) {
          TXZoneCellIterator it(zone->GetAlternative(0));
          while (TXSectionCapItemFmt* item = it.Next())
            if (auto* cell = dynamic_cast<TXCellFmt*>(item)) out.push_back(cell);
        }
    return out;
  }
  bool BandsShow(TXVariable v) const {
    for (TXCellFmt* cell : BandCells())
      if (cell->GetVariable() == v) return true;
    return false;
  }
  // The target gets one cell of the bands and has to find the row and column sections from it. The
  // list must not be empty, because its front cell is the selection.
  void Attach(TXItemsFormatTarget& target) {
    std::vector<TXCellFmt*> cells = BandCells();
    ASSERT_FALSE(cells.empty());
    ASSERT_TRUE(target.Attach({cells.front()}, sales.controller->GetSelection()).Succeeded());
  }

  LoadedSalesReport sales;
  TXWOBTableBlockFmt* table = nullptr;
  TXVariableDictionnary* dict = nullptr;
  TXVariable country = kTXNoVariable, region = kTXNoVariable;
  TXSectionFmt* section = nullptr;
};

TEST_F(ItemsFormatTargetTest, ChangingTheBreakVariableRewritesSortsBreakAndBandCells) {
  TXItemsFormatTarget target;
  Attach(target);
  EXPECT_EQ(target.GetRowSection(), section);
  EXPECT_EQ(target.HasItemsPage(), 1);
  TXVariable shown = kTXNoVariable;
  TXVariableDictionnary* from = nullptr;
  ASSERT_EQ(target.GetSectionVariable(shown, from), kTXValueOne);
  EXPECT_EQ(shown, country);
  EXPECT_EQ(from, dict);

  // A sort on the break variable, and one on another variable that stays.
  const TXVariable product = dict->FindByName("Product");
  // The checks below read positions 0 and 1, so the sort on Country must go in first and the one
  // on Product second.
  for (TXVariable v : {country, product}) {
    auto* sort = new TXSortDescr;
    ASSERT_TRUE(sort->Init(dict, TXFalse).Succeeded());
    sort->SetVariable(v);
    table->GetSortList(0)->Add(sort);
  }
  // Clears the levels left by the setup, so that the level checked below comes from the calls on
  // the target.
  sales.report->GetFormatRoot()->ResetChangeLevel();

  // Without this the later check that no band shows Country could pass on bands that never showed
  // it.
  ASSERT_TRUE(BandsShow(country));
  // A variable the dictionary does not know is refused: nothing changes.
  target.SetSectionVariable(0x7FFFFF);
  ASSERT_EQ(target.GetSectionVariable(shown, from), kTXValueOne);
  EXPECT_EQ(shown, country);

  target.SetSectionVariable(region);
  EXPECT_EQ(table->GetSortList(0)->GetAt(0)->GetVariable(), region);
  EXPECT_EQ(table->GetSortList(0)->GetAt(1)->GetVariable(), product);
  // Index 1 of the break list belongs to the same break as row section 1 from SetUp. The
  // descriptor and the section each hold the variable, so both are checked for the new one and for
  // the absence of the old one.
  TXBreakDescriptor* brk = table->GetBreakList(0)->GetAt(1);
  EXPECT_FALSE(brk->HasVariable(country));
  EXPECT_TRUE(brk->HasVariable(region));
  EXPECT_TRUE(section->HasBreakVar(region));
  EXPECT_FALSE(section->HasBreakVar(country));
  EXPECT_FALSE(BandsShow(country));
  EXPECT_TRUE(BandsShow(region));
  EXPECT_EQ(table->GetChangeLevel(), TXBlockFmt::kLevelContent);
  // The change so far is in the format only. Passing TXTrue lays the report out again, which the
  // exported text below depends on.
  target.ApplyChanges(TXTrue);
  sales.controller->SetHasWindow(false);  // exported through a controller laid out for it
  const std::string file = ::testing::TempDir() + "items-target.txt";
  ASSERT_TRUE(sales.report->SaveAsText(TXString(file)).Succeeded());
  std::ifstream in(file);
  // The section's footer lines: one text each, now a region's.
  std::vector<std::string> footers;
  // The export has tab-separated fields. A carriage return is cut first, as it would otherwise
  // count as part of the last field.
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string text;
    int filled = 0;
    // Walks the fields and counts those with text, keeping the last one. For a tab, North and a
    // tab (7 characters), the fields are 0 to 0, 1 to 6 and 7 to 7, so filled is 1 and text is
    // North. The `<=` lets the loop see the empty field after a final tab.
    for (size_t start = 0, end; start <= line.size(); start = end + 1) {
      end = std::min(line.find('\t', start), line.size());
      if (end > start) {
        ++filled;
        text = line.substr(start, end - start);
      }
    }
    // A line of one text with no tab at all, such as a title, is not a row of the table and is
    // left out.
    if (filled == 1 && line.find('\t') != std::string::npos) footers.push_back(text);
  }
  // The comparison covers order and number too: one footer for each region and no footer left from
  // the grouping by country.
  EXPECT_EQ(footers, (std::vector<std::string>{"North", "South", "West"}));
}

// The section forms of options A and B, each a flag of its own section;
// only a real change raises the report's level.
TEST_F(ItemsFormatTargetTest, SectionOptionsAreFlagsOfTheirOwnSection) {
  TXItemsFormatTarget target;
  Attach(target);
  TXSectionFmt* column = target.GetColumnSection();
  ASSERT_NE(column, nullptr);
  // Pointers to the getter and setter let one loop run the same steps on all four options, each
  // with the section that owns its flag.
  struct Case {
    int32_t (TXItemsFormatTarget::*get)(int32_t&);
    void (TXItemsFormatTarget::*set)(int32_t);
    TXSectionFmt* owner;
    uint32_t flag;
  };
  // The masks are written out rather than taken from the class, so a changed constant fails here.
  // Row option B, for example, is 0x02 shifted left by 8, which is 0x200.
  const Case cases[] = {
      {&TXItemsFormatTarget::GetRowOptionB, &TXItemsFormatTarget::SetRowOptionB, section, 0x200},
      {&TXItemsFormatTarget::GetRowOptionA, &TXItemsFormatTarget::SetRowOptionA, section, 0x800},
      {&TXItemsFormatTarget::GetColumnOptionB, &TXItemsFormatTarget::SetColumnOptionB, column, 0x400},
      {&TXItemsFormatTarget::GetColumnOptionA, &TXItemsFormatTarget::SetColumnOptionA, column, 0x1000},
  };
  for (const Case& c : cases) {
    sales.report->GetFormatRoot()->ResetChangeLevel();
    // The flag is cleared directly in the section, so each case starts from 0 whatever the default
    // is, and `before` holds the other bits for the comparisons below.
    const uint32_t before = c.owner->GetFlags() & ~c.flag;
    c.owner->SetFlags(before);
    int32_t value = -1;
    EXPECT_EQ((target.*c.get)(value), kTXValueOne);
    EXPECT_EQ(value, 0);
    (target.*c.set)(0);
    // Writing the 0 that is already there must leave the level at 0.
    EXPECT_EQ(sales.report->GetFormatRoot()->GetChangeLevel(), 0) << c.flag;
    (target.*c.set)(1);
    // Comparing the whole word shows that the setter touched its own bit and none of the others.
    EXPECT_EQ(c.owner->GetFlags(), before | c.flag);
    EXPECT_EQ(sales.report->GetFormatRoot()->GetChangeLevel(), TXBlockFmt::kLevelLayoutOption) << c.flag;
    EXPECT_EQ((target.*c.get)(value), kTXValueOne);
    EXPECT_EQ(value, 1);
    (target.*c.set)(0);
    EXPECT_EQ(c.owner->GetFlags(), before);
  }
}

// The body section has no break variable: no items page, the variable does
// not apply and setting one changes nothing.
TEST_F(ItemsFormatTargetTest, ASectionWithoutBreakVariableOffersNoVariable) {
  TXSectionFmt* body = table->GetInnermostRowSection();
  ASSERT_NE(body, nullptr);
  // Makes sure the section has no break variable, whatever the sample report put there.
  body->GetGenerators().RemoveAllVariables();
  TXItemsFormatTarget target;
  // Here the selected object is the section itself instead of a cell, and no selection controller
  // is needed to attach.
  ASSERT_TRUE(target.Attach({body}, nullptr).Succeeded());
  EXPECT_EQ(target.HasItemsPage(), 0);
  TXVariable v = kTXNoVariable;
  TXVariableDictionnary* from = nullptr;
  EXPECT_EQ(target.GetSectionVariable(v, from), kTXValueAbsent);
  target.SetSectionVariable(region);
  EXPECT_FALSE(body->HasBreakVar(region));
  // With no objects there is no first cell or section to start from, so attaching fails.
  EXPECT_TRUE(target.Attach({}, nullptr).Failed());
}

}  // namespace
