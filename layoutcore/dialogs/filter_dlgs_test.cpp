// The filter and breaks commands on the sample table (Country, Revenue),
// their dialogs worked as a user would: the rows the computed report shows
// afterwards, the user action each leaves, the condition answers; once on
// a report of the engine the module loader started.
#include "layoutcore/dialogs/filter_dlgs.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "dataforge/dictionary/condition_dialog.h"
#include "dataforge/dictionary/filter_list.h"
#include "layoutcore/dialogs/break_dlgs.h"
#include "layoutcore/dialogs/break_sheet.h"
#include "layoutcore/document/loaded_report_testing.h"
#include "layoutcore/interact/edit_commands.h"
#include "layoutcore/interact/edit_testing.h"
#include "layoutcore/model/cell_fmt.h"
#include "widgetkit/dialog_driver.h"
#include "widgetkit/tree_items.h"
#include "widgetkit/user_agent.h"

namespace {

using Script = std::function<void(TXDialogDriver&)>;

class FilterCommandsTest : public TXEditFixture {
 protected:
  FilterCommandsTest() : TXEditFixture(982000) {}
  void SetUp() override {
    TXEditFixture::SetUp();
    TXUserAgent::Get().SetLogSink([](const TXString&) {});
    // A table breaks on its first column when that is a dimension: here
    // on Country, one section per country.
    table = breakFirst ? AddTable({1, 4}) : AddTable({4, 1});
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(Countries().size(), 6u);
    ASSERT_TRUE(edit.Attach(controller->GetSelection()).Succeeded());
  }
  // Selects the table's first cell showing the variable.
  void SelectCell(uint32_t variable) {
    std::vector<TXCellFmt*> cells;
    table->CollectCells(cells, false);
    controller->GetSelection()->Clear();
    for (TXCellFmt* cell : cells)
      if (cell->GetVariable() == variable) {
        controller->GetSelection()->Add(cell, RECT{});
        return;
      }
    ADD_FAILURE() << "no cell shows the variable";
  }
  // The countries the computed rows show (the section headers left out).
  std::set<std::string> Countries() {
    std::set<std::string> out;
    for (const std::string& c : Column(breakFirst ? 0 : 1))
      if (!c.empty() && c != "Country") out.insert(c);
    return out;
  }
  // Rows that are a section's header line.
  int HeaderLines() {
    int n = 0;
    for (const auto& row : Rows()) n += !row.empty() && row[0] == (breakFirst ? "Country" : "Revenue");
    return n;
  }
  // The item of the list, or in tree order of the tree, with the text; -1
  // when none.
  static int Item(TXDialogDriver& d, int list, const char* text) {
    const TXTreeItems* tree = d.Find(list)->GetTree();
    if (!tree) return d.Find(list)->FindStringExact(-1, text);
    for (int i = 0; i < tree->GetCount(); ++i)
      if (tree->GetItemText(tree->ItemAt(i)) == text) return i;
    return -1;
  }
  static int TreeCount(TXDialogDriver& d, int tree) { return d.Find(tree)->GetTree()->GetCount(); }
  bool breakFirst = true;
  TXWOBTableBlockFmt* table = nullptr;
  TXEditCommands edit;
};

class BreakCommandsTest : public FilterCommandsTest {
 protected:
  BreakCommandsTest() { breakFirst = false; }  // Revenue, Country: no break yet
};

TEST_F(FilterCommandsTest, TickingTwoCountriesLeavesTheirRowsAndUntickingTheLastBringsThemAllBack) {
  using D = TXFiltersDlg;
  SelectCell(vars[1]);
  // The tree starts empty: Country is added from the picker, then two of
  // its six values are ticked.
  int offered = 0;
  TXUserAgent::Get().ScriptDialog(D::kTemplateId, [&](TXDialogDriver& d) {
    EXPECT_EQ(TreeCount(d, D::kTree), 0);
    EXPECT_FALSE(d.Find(D::kRemove)->IsEnabled());
    EXPECT_TRUE(d.Click(D::kAdd));
    ASSERT_EQ(TreeCount(d, D::kTree), 1);
    offered = d.Find(D::kValues)->GetCount();
    EXPECT_TRUE(d.CheckItem(D::kValues, Item(d, D::kValues, "France"), 1));
    EXPECT_TRUE(d.CheckItem(D::kValues, Item(d, D::kValues, "Spain"), 1));
    EXPECT_TRUE(d.Find(D::kApply)->IsEnabled());
    d.PressOK();
  });
  TXUserAgent::Get().ScriptDialog(TXFilterVariablesDlg::kTemplateId, [](TXDialogDriver& d) {
    EXPECT_TRUE(d.SelectMore(TXFilterVariablesDlg::kTree, Item(d, TXFilterVariablesDlg::kTree, "Country")));
    d.PressOK();
  });
  EXPECT_EQ(ExpectOneStep(true, [&] { return edit.EditFilterValues().Succeeded() ? 1 : 0; }), 1);
  EXPECT_EQ(offered, 6);
  EXPECT_EQ(Countries(), (std::set<std::string>{"France", "Spain"}));

  // Unticking both: the record goes at the last one, the variable stays in
  // the tree, and every row comes back.
  SelectCell(vars[1]);  // the layout dropped the selection
  int treeAfter = 0;
  TXUserAgent::Get().ScriptDialog(D::kTemplateId, [&](TXDialogDriver& d) {
    EXPECT_EQ(Item(d, D::kTree, "Country"), 0);
    EXPECT_EQ(d.Find(D::kValues)->GetItemCheck(Item(d, D::kValues, "France")), 1);
    EXPECT_TRUE(d.CheckItem(D::kValues, Item(d, D::kValues, "France"), 0));
    EXPECT_TRUE(d.CheckItem(D::kValues, Item(d, D::kValues, "Spain"), 0));
    treeAfter = TreeCount(d, D::kTree);
    d.PressOK();
  });
  EXPECT_EQ(ExpectOneStep(true, [&] { return edit.EditFilterValues().Succeeded() ? 1 : 0; }), 1);
  EXPECT_EQ(treeAfter, 1);
  EXPECT_EQ(table->GetFilterList()->GetCount(), 0);
  EXPECT_EQ(Countries().size(), 6u);
}

TEST_F(FilterCommandsTest, ApplyCommitsAndCancelAfterwardsKeepsIt) {
  using D = TXFiltersDlg;
  SelectCell(vars[1]);
  TXFilterEntry* e = table->GetFilterList()->AddEntry(vars[1]);
  e->AddValue(TXTypedValue::FromString("Italy"));
  e->AddValue(TXTypedValue::FromString("Norway"));
  std::vector<std::string> shown;
  TXUserAgent::Get().ScriptDialog(D::kTemplateId, [&](TXDialogDriver& d) {
    // Without show-all only the chosen values stay; ticking refills.
    EXPECT_TRUE(d.Click(D::kShowAll));
    EXPECT_EQ(d.Find(D::kValues)->GetCount(), 2);
    EXPECT_TRUE(d.CheckItem(D::kValues, Item(d, D::kValues, "Italy"), 0));
    for (int i = 0; i < d.Find(D::kValues)->GetCount(); ++i) shown.push_back(d.Find(D::kValues)->GetItemText(i).str());
    EXPECT_TRUE(d.PressApply());
    EXPECT_FALSE(d.Find(D::kApply)->IsEnabled());
    d.PressCancel();
  });
  (void)edit.EditFilterValues();
  EXPECT_EQ(shown, (std::vector<std::string>{"Norway"}));
  EXPECT_EQ(Countries(), (std::set<std::string>{"Norway"}));
}

TEST_F(FilterCommandsTest, TheValuesOfTheCellsVariableAndAnEmptyChoice) {
  using D = TXVariableValuesDlg;
  for (const bool tick : {true, false}) {
    SelectCell(vars[1]);
    TXUserAgent::Get().ScriptDialogClass("TXVariableValuesDlg", [&](TXDialogDriver& d) {
      EXPECT_EQ(d.Find(D::kList)->GetCount(), 6);
      if (tick) EXPECT_TRUE(d.CheckItem(D::kList, Item(d, D::kList, "Portugal"), 1));
      else EXPECT_TRUE(d.CheckItem(D::kList, Item(d, D::kList, "Portugal"), 0));
      d.PressOK();
    });
    // OK with nothing ticked leaves the filter as it was.
    EXPECT_EQ(ExpectOneStep(tick, [&] { return edit.EditFilter().Succeeded() ? 1 : 0; }), 1);
    EXPECT_EQ(Countries(), (std::set<std::string>{"Portugal"})) << tick;
  }
}

TEST_F(FilterCommandsTest, ConditionAnswersBecomeFormulasThroughTheLiteralWriter) {
  const TXVariable day = data.dictionary.AddProviderVariable("Day", kTXRoleDimension, kTXDataDate, "DP1");
  const TXVariableDictionnary& dict = data.dictionary;
  struct Case {
    uint32_t variable;
    const char* answer;
    const char* formula;  // null: refused with a message
  } cases[] = {
      {vars[1], "= Italy", "=<Country> = \"Italy\""},
      {vars[1], "<> say \"hi\"", "=<Country> <> \"say \"\"hi\"\"\""},
      {vars[4], ">= 1000", "=<Revenue> >= 1000"},
      {vars[4], "= 10\"+1", nullptr},  // stays a value: not a number
      {vars[4], "> <Units>", "=<Revenue> > <Units>"},
      {vars[1], "= <Units>", "=<Country> = <Units>"},  // a reference, whatever the type
      {vars[1], "= <Nobody>", nullptr},
      {day, "< 2026-02-28", "=<Day> < '2026-02-28'"},
      {day, "= 2026-02-30", nullptr},  // no such day
      {day, "= <Country>", "=<Day> = <Country>"},
      {vars[1], "Italy", nullptr},
      {vars[1], ">", nullptr},
  };
  for (const Case& c : cases) {
    TXString formula = "unchanged", message;
    const bool made = TXMakeConditionFormula(dict, c.variable, c.answer, formula, message);
    EXPECT_EQ(made, c.formula != nullptr) << c.answer;
    if (made) EXPECT_EQ(formula, c.formula) << c.answer;
    else EXPECT_FALSE(message.IsEmpty()) << c.answer;
  }
}

TEST_F(FilterCommandsTest, AConditionTicksTheValuesThatPassIt) {
  using D = TXFiltersDlg;
  SelectCell(vars[1]);
  table->GetFilterList()->AddEntry(vars[1])->AddValue(TXTypedValue::FromString("Spain"));
  std::vector<std::string> ticked;
  TXUserAgent::Get().ScriptDialog(D::kTemplateId, [&](TXDialogDriver& d) {
    EXPECT_TRUE(d.Click(D::kCondition));  // refused: nothing changes
    EXPECT_TRUE(d.Click(D::kCondition));
    for (int i = 0; i < d.Find(D::kValues)->GetCount(); ++i)
      if (d.Find(D::kValues)->GetItemCheck(i)) ticked.push_back(d.Find(D::kValues)->GetItemText(i).str());
    d.PressOK();
  });
  TXUserAgent::Get().Script({TXQuestionKind::OutsideDialog, 0, "TXConditionDialog", 1, "Italy", {}});  // no operator
  TXUserAgent::Get().ScriptAnswer(TXQuestionKind::MessageBox, 1);
  TXUserAgent::Get().Script({TXQuestionKind::OutsideDialog, 0, "TXConditionDialog", 1, "= Italy", {}});
  EXPECT_TRUE(edit.EditFilterValues().Succeeded());
  EXPECT_EQ(ticked, (std::vector<std::string>{"Italy"}));
  EXPECT_EQ(Countries(), (std::set<std::string>{"Italy"}));
}

TEST_F(BreakCommandsTest, ANewBreakOnCountryMakesASectionPerCountry) {
  // The table breaks on its first column, Revenue: that break goes, and a
  // new one on Country comes at the end.
  const TXBreaksPage::Ids& ids = TXBreaksPage::kFirst;
  SelectCell(vars[4]);
  std::string tree;
  TXUserAgent::Get().ScriptAnswer(TXQuestionKind::MessageBox, 2);  // the removal confirmed
  TXUserAgent::Get().ScriptDialogClass("TXBreaksDlg", [&](TXDialogDriver& d) {
    EXPECT_TRUE(d.Select(ids.tree, 1));
    EXPECT_TRUE(d.Click(ids.remove));
    EXPECT_TRUE(d.Click(ids.add));
    const TXTreeItems& items = *d.Find(ids.tree)->GetTree();
    for (int i = 0; i < items.GetCount(); ++i) tree += items.GetItemText(items.ItemAt(i)).str() + "|";
    EXPECT_EQ(items.IndexOf(items.GetSelection()), 1);  // the new break
    d.PressOK();
  });
  TXUserAgent::Get().ScriptDialog(TXBreakContentsDlg::kTemplateId, [](TXDialogDriver& d) {
    EXPECT_FALSE(d.Find(1)->IsEnabled());  // nothing chosen yet
    EXPECT_FALSE(d.Find(TXBreakContentsDlg::kPosition)->IsEnabled());
    EXPECT_EQ(d.Find(TXBreakContentsDlg::kPosition)->GetValue(), 1);
    EXPECT_TRUE(d.CheckItem(TXBreakContentsDlg::kVariables,
                            Item(d, TXBreakContentsDlg::kVariables, "Country"), 1));
    EXPECT_TRUE(d.Find(1)->IsEnabled());
    d.PressOK();
  });
  EXPECT_EQ(ExpectOneStep(true, [&] { return edit.EditBreaks().Succeeded() ? 1 : 0; }), 1);
  EXPECT_EQ(tree, "Block|Country|");
  EXPECT_EQ(HeaderLines(), 6);
}

// The program's road: a report of the REPORT engine that the module loader
// started keeps one country after the filter command on its table, and an
// export made before the command does not hold back what the next one reads.
TEST_F(FilterCommandsTest, AReportOfTheLoadedEngineKeepsTheTickedValue) {
  TXLoadedReport engine;
  auto* loaded = dynamic_cast<_TXReport*>(engine.Get());
  ASSERT_NE(loaded, nullptr);
  ASSERT_TRUE(loaded->InitNew(data.DataManager(), &sheet).Succeeded());
  TXArrayULong sections, columns;
  columns.Add(vars[1]);
  columns.Add(vars[4]);
  TXWOBTableBlockFmt* made = loaded->BuildTableBlock(sections, columns, POINT{150, 150}, nullptr, nullptr, nullptr, 1);
  ASSERT_NE(made, nullptr);
  TXReportController* c = nullptr;
  ASSERT_TRUE(loaded->CreateController(&c, 0, 1, 0).Succeeded());
  ASSERT_TRUE(c->AttachView(&window).Succeeded());
  ASSERT_TRUE(loaded->UpdateLayout(nullptr).Succeeded());
  auto exported = [&] {
    TXTextWriter text;
    text.Write(c, c->GetRootItemView());
    std::set<std::string> shown;
    for (const auto& row : TXTextRows(text.GetText()))
      if (!row.empty() && !row[0].empty() && row[0] != "Country") shown.insert(row[0]);
    return shown;
  };
  EXPECT_EQ(exported(), (std::set<std::string>{"France", "Italy", "Norway", "Portugal", "Spain", "Sweden"}));
  std::vector<TXCellFmt*> cells;
  made->CollectCells(cells, false);
  for (TXCellFmt* cell : cells)
    if (cell->GetVariable() == vars[1]) {
      c->GetSelection()->Add(cell, RECT{});
      break;
    }
  TXUserAgent::Get().ScriptDialogClass("TXVariableValuesDlg", [](TXDialogDriver& d) {
    EXPECT_TRUE(d.CheckItem(TXVariableValuesDlg::kList, Item(d, TXVariableValuesDlg::kList, "Sweden"), 1));
    d.PressOK();
  });
  TXEditCommands commands;
  ASSERT_TRUE(commands.Attach(c->GetSelection()).Succeeded());
  EXPECT_TRUE(commands.EditFilter().Succeeded());
  ASSERT_TRUE(loaded->UpdateLayout(nullptr).Succeeded());
  EXPECT_EQ(exported(), (std::set<std::string>{"Sweden"}));
}

}  // namespace
