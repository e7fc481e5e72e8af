// The breaks sheet over a recording adapter: its pages, the tree of
// breaks and values, the options each entry shows and what reaches the
// adapter when the user ticks a box; Apply, OK and Cancel.
#include "layoutcore/dialogs/break_sheet.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "cubestore/typed_value.h"
#include "layoutcore/interact/sort_break_list_adapter.h"
#include "widgetkit/dialog_driver.h"
#include "widgetkit/tree_items.h"
#include "widgetkit/user_agent.h"
#include "widgetkit/widgetkit.h"
#include "win32/win32.h"

namespace {

// Breaks of one or two axes, each a list of variable ids (break 0 the
// block level); break 1 of the first axis, on variable 11, holds two values
// that carry options of their own. Option writes are recorded.
class RecordingAdapter : public TXSortBreakListAdapter {
 public:
  std::vector<std::vector<uint32_t>> axes[2];  // [1] the first axis, [0] the second
  std::vector<TXTypedValue> values{TXTypedValue::FromString("East"), TXTypedValue::FromString("West")};
  bool crosstab = false;
  struct Write {
    int list, index;
    std::vector<int> codes;
  };
  std::vector<Write> writes;
  std::vector<int> commits;

  int GetItemCount(int list) const override { return static_cast<int>(axes[list ? 1 : 0].size()); }
  int GetItemVariableCount(int list, int index) const override {
    return index < GetItemCount(list) ? static_cast<int>(axes[list ? 1 : 0][static_cast<size_t>(index)].size()) : 0;
  }
  uint32_t GetItemVariable(int list, int index, int j) const override {
    return j < GetItemVariableCount(list, index) ? axes[list ? 1 : 0][static_cast<size_t>(index)][static_cast<size_t>(j)] : 0;
  }
  TXSuccess GetVariableName(TXString& text, uint32_t variable) const override {
    text = TXString("V") + TXString::FromLong(variable);
    return TXSuccess::Success();
  }
  void GetItemOptions(int list, int index, int out[kOptionCount]) const override {
    for (int k = 0; k < kOptionCount; ++k) out[k] = k % 2;  // on, off, on, ...
    if (index == 0) {
      for (int k : {3, 5, 7, 10}) out[k] = 2;
    } else {
      for (int k : {4, 8, 9}) out[k] = 2;
      if (GetItemVariableCount(list, index) != 1) out[10] = 2;
    }
  }
  int GetEntryValueCount(int list, int index, int j) const override {
    return list == 1 && j == 0 && GetItemVariableCount(1, index) == 1 && GetItemVariable(1, index, 0) == 11 ? 2 : 0;
  }
  const TXTypedValue* GetEntryValue(int, int, int, int i) const override {
    return &values.at(static_cast<size_t>(i));
  }
  void GetEntryOptions(int, int, int, int, int out[kEntryOptionCount]) const override {
    for (int k = 0; k < kEntryOptionCount; ++k) out[k] = k < 3 ? 0 : 2;
  }
  int GetSelectionPosition(int, int* position) const override {
    if (position) *position = 0;
    return 0;
  }
  TXSuccess SetItemOptions(int list, int index, const int codes[kOptionCount]) override {
    writes.push_back({list, index, std::vector<int>(codes, codes + kOptionCount)});
    return TXSuccess::Success();
  }
  TXSuccess RemoveBreak(int list, int index) override {
    auto& axis = axes[list ? 1 : 0];
    axis.erase(axis.begin() + index);
    return TXSuccess::Success();
  }
  TXSuccess Commit(int recompute) override {
    commits.push_back(recompute);
    return TXSuccess::Success();
  }
  bool IsCrosstab() const override { return crosstab; }
};

class BreakSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TXWin32::ResetForTests();
    TXWidgetKit::ResetForTests();
    TXUserAgent::Get().SetLogSink([](const TXString&) {});
    adapter.axes[1] = {{}, {11}, {12, 13}};
    adapter.axes[0] = {{}, {14}};
  }
  int Run(const std::function<void(TXDialogDriver&)>& script) {
    TXBreaksDlg sheet;
    EXPECT_TRUE(sheet.SetData(&adapter).Succeeded());
    TXUserAgent::Get().ScriptDialogClass("TXBreaksDlg", script);
    return sheet.DoModal();
  }
  // The tree's labels, value items indented by two blanks.
  static std::string Labels(TXDialogDriver& d, int tree) {
    std::string out;
    const TXTreeItems& t = *d.Find(tree)->GetTree();
    for (int i = 0; i < t.GetCount(); ++i)
      out += std::string(t.GetParent(t.ItemAt(i)) != kTXTreeRoot ? "  " : "") + t.GetItemText(t.ItemAt(i)).str() + "|";
    return out;
  }
  static int Selected(TXDialogDriver& d, int tree) {
    const TXTreeItems& t = *d.Find(tree)->GetTree();
    return t.IndexOf(t.GetSelection());
  }
  // "e" enabled and ticked, "o" enabled, not ticked, "d" disabled, for
  // options 1-8 and 11 (9 and 10 are never shown).
  static std::string Options(TXDialogDriver& d, const TXBreaksPage::Ids& ids) {
    std::string out;
    for (int k : {0, 1, 2, 3, 4, 5, 6, 7, 10}) {
      const TXControl* box = d.Find(ids.options[k]);
      out += !box->IsEnabled() ? 'd' : box->GetCheck() ? 'e' : 'o';
    }
    return out;
  }
  RecordingAdapter adapter;
};

TEST_F(BreakSheetTest, ATableHasOnePageACrosstabTwoWithTheSecondIdSet) {
  for (const bool crosstab : {false, true}) {
    adapter.crosstab = crosstab;
    int pages = 0;
    std::string group, tree;
    EXPECT_EQ(Run([&](TXDialogDriver& d) {
                auto& sheet = static_cast<TXPropertySheet&>(d.GetDialog());
                pages = sheet.GetPageCount();
                if (crosstab && d.SelectPage(1)) {
                  group = d.Find(TXBreaksPage::kSecond.group)->GetText().str();
                  tree = Labels(d, TXBreaksPage::kSecond.tree);
                }
                d.PressCancel();
              }),
              2);
    EXPECT_EQ(pages, crosstab ? 2 : 1);
    if (crosstab) {
      EXPECT_EQ(group, "Breaks of the columns");
      EXPECT_EQ(tree, "Block|V14|");
    }
  }
  EXPECT_TRUE(adapter.commits.empty());
}

TEST_F(BreakSheetTest, EachEntryShowsItsOptionsAndTheButtonsItAllows) {
  const TXBreaksPage::Ids& ids = TXBreaksPage::kFirst;
  struct Case {
    int item;           // in the tree: block, V11, East, West, V12, V13
    const char* options;
    bool edit, values;
  } cases[] = {
      {0, "eoededed" "d", false, false},  // block level: options 4, 6, 8, 11 do not apply
      {1, "eoeodoeo" "e", true, true},    // one variable: option 11 applies (on)
      {2, "eeeddddd" "d", true, false},   // a value: its three options
      {4, "eoeodoeo" "d", true, false},   // two variables: no values, no option 11
  };
  std::string tree;
  EXPECT_EQ(Run([&](TXDialogDriver& d) {
              tree = Labels(d, ids.tree);
              for (const Case& c : cases) {
                EXPECT_TRUE(d.Select(ids.tree, c.item)) << c.item;
                EXPECT_EQ(Options(d, ids), c.options) << c.item;
                EXPECT_EQ(d.Find(ids.edit)->IsEnabled(), c.edit) << c.item;
                EXPECT_EQ(d.Find(ids.remove)->IsEnabled(), c.edit) << c.item;
                EXPECT_EQ(d.Find(ids.values)->IsEnabled(), c.values) << c.item;
                EXPECT_TRUE(d.Find(ids.add)->IsEnabled());
                EXPECT_FALSE(d.Find(ids.options[8])->IsVisible());
              }
              d.PressCancel();
            }),
            2);
  EXPECT_EQ(tree, "Block|V11|  East|  West|V12, V13|");
}

TEST_F(BreakSheetTest, TickingWritesTheBreakButNeverFromAValueItem) {
  const TXBreaksPage::Ids& ids = TXBreaksPage::kFirst;
  bool applyAfterValue = true, applyAfterBreak = false;
  EXPECT_EQ(Run([&](TXDialogDriver& d) {
              // A value's options are shown, never written into its break.
              EXPECT_TRUE(d.Select(ids.tree, 2));
              EXPECT_TRUE(d.Click(ids.options[0]));
              EXPECT_TRUE(d.Find(ids.options[0])->GetCheck());  // shown again as stored
              applyAfterValue = static_cast<TXPropertySheet&>(d.GetDialog()).IsApplyEnabled();
              // On the break: option 2 off; what does not apply is passed as 2.
              EXPECT_TRUE(d.Select(ids.tree, 1));
              EXPECT_TRUE(d.Click(ids.options[1]));
              applyAfterBreak = static_cast<TXPropertySheet&>(d.GetDialog()).IsApplyEnabled();
              EXPECT_TRUE(d.PressApply());
              d.PressOK();
            }),
            1);
  EXPECT_FALSE(applyAfterValue);
  EXPECT_TRUE(applyAfterBreak);
  ASSERT_EQ(adapter.writes.size(), 1u);
  EXPECT_EQ(adapter.writes[0].index, 1);
  EXPECT_EQ(adapter.writes[0].codes, (std::vector<int>{0, 0, 0, 1, 2, 1, 0, 1, 2, 2, 0}));
  EXPECT_EQ(adapter.commits, (std::vector<int>{1, 0}));  // Apply, then OK
}

TEST_F(BreakSheetTest, TenEntriesDisableAddAndRemovingTheLastBreakLeavesTheBlockLevel) {
  const TXBreaksPage::Ids& ids = TXBreaksPage::kFirst;
  adapter.axes[1].assign(10, {21});
  adapter.axes[1][0].clear();
  bool addEnabled = true;
  std::string tree;
  for (int n = 0; n < 9; ++n) TXUserAgent::Get().ScriptAnswer(TXQuestionKind::MessageBox, 2);  // removal confirmed
  EXPECT_EQ(Run([&](TXDialogDriver& d) {
              addEnabled = d.Find(ids.add)->IsEnabled();
              for (int n = 9; n >= 1; --n) {
                EXPECT_TRUE(d.Select(ids.tree, n));
                EXPECT_TRUE(d.Click(ids.remove)) << n;
              }
              tree = Labels(d, ids.tree);
              EXPECT_EQ(Selected(d, ids.tree), 0);
              EXPECT_TRUE(d.Find(ids.add)->IsEnabled());
              d.PressCancel();
            }),
            2);
  EXPECT_FALSE(addEnabled);
  EXPECT_EQ(tree, "Block|");
}

}  // namespace
