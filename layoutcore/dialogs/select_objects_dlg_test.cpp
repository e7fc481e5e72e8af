// The object-selection dialog worked as a user would, by the dialog driver
// and by an answer file, over a small dictionary.
#include "layoutcore/dialogs/select_objects_dlg.h"

#include <gtest/gtest.h>

#include <functional>

#include "dataforge/dictionary/variable_dictionnary.h"
#include "widgetkit/answer_file.h"
#include "widgetkit/control.h"
#include "widgetkit/dialog_driver.h"
#include "widgetkit/user_agent.h"
#include "widgetkit/widgetkit.h"

namespace {

// Gives each test a new dictionary of five variables. `vars` keeps their ids in the order they
// were added, so the tests can name a variable by its index, 0 for Country up to 4 for Quantity.
class SelectObjectsDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TXWidgetKit::ResetForTests();
    TXUserAgent::Get().SetLogSink([](const TXString&) {});
    for (const char* name : {"Country", "Region", "Year", "Revenue", "Quantity"})
      vars.push_back(dict.AddProviderVariable(name, 0, 1, "Sales"));
  }
  TXVariableDictionnary dict;
  TXVariableList vars;  // in dictionary order
};

TEST_F(SelectObjectsDlgTest, OkAnswersTheChosenVariablesAndTheDetailsInListOrder) {
  // Put into each output before its getter runs, so a getter that writes without a choice is
  // noticed. In the case table it also means that no variable is expected, as it lies outside the
  // indexes 0 to 4.
  constexpr TXVariable kUntouched = 999;
  struct Case {
    const char* what;
    std::function<void(TXDialogDriver&)> drive;
    int result;
    int masterChosen, columnChosen, rowChosen;
    TXVariable master, column, row;  // indexes into vars, or kUntouched
    std::vector<int> details;
  } cases[] = {
      {"master, column and three details picked out of order",
       [](TXDialogDriver& d) {
         d.Select(TXSelectObjectsDlg::kMasterList, 1);
         d.Select(TXSelectObjectsDlg::kColumnList, 2);
         // The detail rows are picked as 4, 0, 3 but expected as 0, 3, 4.
         d.Select(TXSelectObjectsDlg::kDetailList, 4);
         d.ToggleSelect(TXSelectObjectsDlg::kDetailList, 0);
         d.ToggleSelect(TXSelectObjectsDlg::kDetailList, 3);
         d.PressOK();
       },
       1, 1, 1, 0, 1, 2, kUntouched, {0, 3, 4}},
      {"nothing selected", [](TXDialogDriver& d) { d.PressOK(); }, 1, 0, 0, 0, kUntouched, kUntouched, kUntouched, {}},
      {"a detail taken out again",
       [](TXDialogDriver& d) {
         d.Select(TXSelectObjectsDlg::kRowList, 0);
         d.Select(TXSelectObjectsDlg::kDetailList, 1);
         d.ToggleSelect(TXSelectObjectsDlg::kDetailList, 2);
         // Row 1 was selected and row 2 added to it; toggling row 1 again leaves only row 2.
         d.ToggleSelect(TXSelectObjectsDlg::kDetailList, 1);
         d.PressOK();
       },
       1, 0, 0, 1, kUntouched, kUntouched, 0, {2}},
      {"Cancel keeps nothing",
       [](TXDialogDriver& d) {
         // A master row is selected first, to show that Cancel does not read the list:
         // masterChosen is still expected to be 0.
         d.Select(TXSelectObjectsDlg::kMasterList, 1);
         d.PressCancel();
       },
       -1, 0, 0, 0, kUntouched, kUntouched, kUntouched, {}},
  };
  for (const Case& c : cases) {
    // A new dialog for each case, because choices stay in the object after DoModal.
    TXSelectObjectsDlg dialog(&dict);
    // The script has to be in place before DoModal, which returns only when the dialog has ended.
    TXUserAgent::Get().ScriptDialog(TXSelectObjectsDlg::kTemplateId, c.drive);
    EXPECT_EQ(dialog.DoModal(), c.result) << c.what;
    TXVariable master = kUntouched, column = kUntouched, row = kUntouched;
    EXPECT_EQ(dialog.GetMasterVariable(master), c.masterChosen) << c.what;
    EXPECT_EQ(dialog.GetColumnVariable(column), c.columnChosen) << c.what;
    EXPECT_EQ(dialog.GetRowVariable(row), c.rowChosen) << c.what;
    // Turns an index into the variable's id and lets kUntouched through, since 999 would read past
    // the five elements of `vars`.
    auto expected = [&](TXVariable index) { return index == kUntouched ? kUntouched : vars[index]; };
    EXPECT_EQ(master, expected(c.master)) << c.what;
    EXPECT_EQ(column, expected(c.column)) << c.what;
    EXPECT_EQ(row, expected(c.row)) << c.what;
    // Starts with a foreign element, so the comparison also shows that GetDetailVariables drops
    // what the list held.
    TXVariableList details{kUntouched};
    dialog.GetDetailVariables(details);
    TXVariableList want;
    for (int i : c.details) want.push_back(vars[static_cast<size_t>(i)]);
    EXPECT_EQ(details, want) << c.what;
  }
}

TEST_F(SelectObjectsDlgTest, ShowsTheProgramsTextsAndKeepsKindAndOptions) {
  TXString why;
  // The numbers after the verbs are control ids: 8 is the graph radio, 10 the matrix radio, 11 and
  // 17 are check boxes and 7 is the detail list. Graph is clicked first so that the matrix click
  // has to clear it, and Year is picked before Country to show that the details still come in list
  // order.
  ASSERT_TRUE(TXQueueAnswers("129 click 8\n"
                             "129 click 10\n"
                             "129 click 11\n"
                             "129 click 17\n"
                             "129 pick 7 Year\n"
                             "129 also 7 Country\n"
                             "129 OK\n",
                             why)
                  .Succeeded())
      << why.str();
  TXSelectObjectsDlg dialog(&dict);
  EXPECT_EQ(dialog.DoModal(), 1);
  EXPECT_EQ(dialog.IsGraph(), 0);
  EXPECT_EQ(dialog.IsMatrix(), 1);
  EXPECT_EQ(dialog.GetSortDescending(), 1);
  // Box 16 is not clicked, so its option keeps the initial 0.
  EXPECT_EQ(dialog.GetDoubleDetail(), 0);
  EXPECT_EQ(dialog.GetDisplayOnPages(), 1);
  TXVariableList details;
  dialog.GetDetailVariables(details);
  EXPECT_EQ(details, (TXVariableList{vars[0], vars[2]}));

  // The program's texts replace the resource's, except check box 11's.
  std::vector<TXString> shown;
  TXSelectObjectsDlg again(&dict);
  // The texts are gathered while the dialog runs and compared after it has ended: first the four
  // control texts, then the five rows of the row list.
  TXUserAgent::Get().ScriptDialog(TXSelectObjectsDlg::kTemplateId, [&](TXDialogDriver& d) {
    for (int id : {TXSelectObjectsDlg::kTitle, TXSelectObjectsDlg::kColumnHeading, TXSelectObjectsDlg::kSortDescending,
                   TXSelectObjectsDlg::kDisplayOnPages})
      shown.push_back(d.Find(id)->GetText());
    for (int i = 0; i < d.Find(TXSelectObjectsDlg::kRowList)->GetCount(); ++i)
      shown.push_back(d.Find(TXSelectObjectsDlg::kRowList)->GetItemText(i));
    // The template gives kMultiSelect to the detail list alone among the four.
    EXPECT_TRUE(d.Find(TXSelectObjectsDlg::kDetailList)->IsMultiSelect());
    EXPECT_FALSE(d.Find(TXSelectObjectsDlg::kMasterList)->IsMultiSelect());
    d.PressCancel();
  });
  EXPECT_EQ(again.DoModal(), -1);
  EXPECT_EQ(shown, (std::vector<TXString>{"Select Objects for the Report", "Select one column axis object here",
                                          "Sort Descending", "Display On Pages", "Country", "Region", "Year",
                                          "Revenue", "Quantity"}));
}

}  // namespace
